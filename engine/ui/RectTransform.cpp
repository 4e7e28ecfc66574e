/*
 * Resolves an element's canvas rectangle by recursion: WorldRect asks ParentRect, which asks the
 * nearest ancestor element, up to the canvas. Nothing is cached here, so a changed field shows in
 * the next call.
 */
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

UiRect RectTransform::ParentRect() const {
    for (const Transform* t = GetTransform().Parent(); t; t = t->Parent()) {
        // Ancestors without a RectTransform are passed over.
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
    // Equal anchors span nothing, so SizeDelta becomes the whole size. Pivot is kept, and position
    // places that point.
    AnchorMax = anchor;
    AnchoredPosition = position;
    SizeDelta = size;
}

} // namespace engine
