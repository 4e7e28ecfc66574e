/*
 * Stacks the active child rows from the top and shifts them by a scroll offset. Wheel, drag and
 * focus scrolling change only the offset; the rows move when Layout next runs. ContentHeight and
 * Layout must skip the same children and use the same spacing, or the scroll range no longer fits
 * the rows.
 */
#include "engine/ui/ScrollList.h"

#include "engine/core/Fields.h"
#include "engine/math/Mathf.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace engine {

void ScrollList::VisitFields(FieldVisitor& v) {
    v.Field("Spacing", Spacing);
    v.Field("Padding", Padding);
    v.Field("WheelStep", WheelStep);
    VisitSelectableFields(v);
    VisitGraphicFields(v);
}

float ScrollList::ContentHeight() const {
    float height = Padding;
    bool isFirst = true;
    for (const Transform* child : GetTransform().Children()) {
        const GameObject& row = child->GetGameObject();
        const auto* rect = row.GetComponent<RectTransform>();
        if (!rect || !row.ActiveSelf()) {
            continue;
        }
        // Spacing goes only between rows: heights 50 and 70 with Padding and Spacing 8 give 8 + 50
        // + 8 + 70 + 8 = 144.
        height += (isFirst ? 0.0f : Spacing) + std::max(0.0f, rect->SizeDelta.y);
        isFirst = false;
    }
    return height + Padding;
}

float ScrollList::MaxScroll() const {
    return std::max(0.0f, ContentHeight() - Rect().Size.y);
}

void ScrollList::SetScrollOffset(float offset) {
    _offset = std::isfinite(offset) ? Mathf::Clamp(offset, 0.0f, MaxScroll()) : 0.0f;
}

void ScrollList::ScrollIntoView(const UiRect& rect) {
    const UiRect view = Rect();
    if (rect.Max().y > view.Max().y) {
        // Canvas y grows upwards, so a row past the top edge needs a smaller offset. Padding is
        // added to leave a margin; the clamp may trim it.
        ScrollBy(-(rect.Max().y - view.Max().y + Padding));
    } else if (rect.Min.y < view.Min.y) {
        ScrollBy(view.Min.y - rect.Min.y + Padding);
    }
}

void ScrollList::Layout() {
    // Rows may have been hidden or resized since the offset was set, so it is clamped to the
    // present content first.
    _offset = Mathf::Clamp(_offset, 0.0f, MaxScroll());
    float top = Padding - _offset;
    for (Transform* child : GetTransform().Children()) {
        GameObject& row = child->GetGameObject();
        auto* rect = row.GetComponent<RectTransform>();
        if (!rect || !row.ActiveSelf()) {
            continue;
        }
        const float height = std::max(0.0f, rect->SizeDelta.y);
        rect->AnchorMin = {0.0f, 1.0f};
        rect->AnchorMax = {1.0f, 1.0f};
        rect->Pivot = {0.5f, 1.0f};
        // Measured down from the list's top edge: with Padding 8 and offset 30, top is -22 and the
        // first row starts 22 pixels above that edge.
        rect->AnchoredPosition = {0.0f, -top};
        // The anchors span the full width, so the negative delta leaves Padding free on each side.
        rect->SizeDelta = {-2.0f * Padding, height};
        top += height + Spacing;
    }
}

void ScrollList::OnDrag(Vector2 p) {
    // Dragging up shows rows further down.
    ScrollBy(p.y - _lastDrag.y);
    // Each call scrolls only by the movement since the last one; OnPointerDown sets the starting
    // point.
    _lastDrag = p;
}

void ScrollList::AppendUi(UiDrawContext& ctx) {
    if (Tint.a > 0.0f) {
        UiMesh::AddRect(ctx, Rect(), Tint);
    }
}

} // namespace engine
