/*
 * Runs its bound calls on the press itself, provided the button and the canvas groups above it
 * allow interaction then.
 */
#include "engine/ui/PointerDownButton.h"

#include "engine/core/Fields.h"

namespace engine {

void PointerDownButton::VisitFields(FieldVisitor& v) {
    VisitSelectableFields(v);
    VisitGraphicFields(v);
    OnPointerDownEvent.VisitFields(v, "_onPointerDown");
}

void PointerDownButton::OnPointerDown(Vector2) {
    if (IsInteractable()) {
        OnPointerDownEvent.Invoke();
    }
}

} // namespace engine
