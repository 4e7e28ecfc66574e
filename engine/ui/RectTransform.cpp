#include "engine/ui/RectTransform.h"

#include "engine/core/Fields.h"

namespace engine {

void RectTransform::VisitFields(FieldVisitor& v) {
    v.Field("AnchorMin", AnchorMin);
    v.Field("AnchorMax", AnchorMax);
    v.Field("Pivot", Pivot);
    v.Field("AnchoredPosition", AnchoredPosition);
    v.Field("SizeDelta", SizeDelta);
}

UiRect RectTransform::Resolve(const UiRect& parent, Vector2 anchorMin, Vector2 anchorMax,
                              Vector2 pivot, Vector2 anchoredPosition, Vector2 sizeDelta) {
    const Vector2 lo{parent.Min.x + anchorMin.x * parent.Size.x,
                     parent.Min.y + anchorMin.y * parent.Size.y};
    const Vector2 hi{parent.Min.x + anchorMax.x * parent.Size.x,
                     parent.Min.y + anchorMax.y * parent.Size.y};
    const Vector2 size{hi.x - lo.x + sizeDelta.x, hi.y - lo.y + sizeDelta.y};
    const Vector2 pivotPoint{lo.x + (hi.x - lo.x) * pivot.x + anchoredPosition.x,
                             lo.y + (hi.y - lo.y) * pivot.y + anchoredPosition.y};
    return {{pivotPoint.x - size.x * pivot.x, pivotPoint.y - size.y * pivot.y}, size};
}

UiRect RectTransform::ParentRect() const {
    for (const Transform* t = GetTransform().Parent(); t; t = t->Parent()) {
        if (const auto* parent = t->GetGameObject().GetComponent<RectTransform>()) {
            return parent->WorldRect();
        }
    }
    return CanvasRect();
}

UiRect RectTransform::WorldRect() const {
    return Resolve(ParentRect(), AnchorMin, AnchorMax, Pivot, AnchoredPosition, SizeDelta);
}

void RectTransform::Stretch() {
    AnchorMin = {0.0f, 0.0f};
    AnchorMax = {1.0f, 1.0f};
    AnchoredPosition = {};
    SizeDelta = {};
}

void RectTransform::Place(Vector2 anchor, Vector2 position, Vector2 size) {
    AnchorMin = anchor;
    AnchorMax = anchor;
    AnchoredPosition = position;
    SizeDelta = size;
}

} // namespace engine
