/*
 * Resolves the rectangle a graphic fills and visits the fields graphics share, which derived
 * classes add from their own VisitFields.
 */
#include "engine/ui/UiGraphic.h"

#include "engine/core/Fields.h"
#include "engine/ui/RectTransform.h"

namespace engine {

UiRect UiGraphic::Rect() const {
    const auto* rect = GetComponent<RectTransform>();
    return rect ? rect->WorldRect() : RectTransform::CanvasRect();
}

void UiGraphic::VisitGraphicFields(FieldVisitor& v) {
    v.Field("Tint", Tint);
    v.Field("IsRaycastTarget", IsRaycastTarget);
}

} // namespace engine
