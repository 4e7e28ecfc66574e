/*
 * Stores a boolean, raises the event after storing a changed value, and draws a square that holds
 * a smaller one while on.
 */
#include "engine/ui/Toggle.h"

#include "engine/core/Fields.h"

#include <algorithm>

namespace engine {

void Toggle::VisitFields(FieldVisitor& v) {
    v.Field("IsOn", _isOn);
    v.Field("BoxColor", BoxColor);
    v.Field("CheckColor", CheckColor);
    VisitSelectableFields(v);
    VisitGraphicFields(v);
    OnValueChanged.VisitFields(v, "onValueChanged");
}

void Toggle::SetIsOn(bool bOn) {
    if (bOn == _isOn) {
        return;
    }
    _isOn = bOn;
    OnValueChanged.Invoke(_isOn);
}

void Toggle::AppendUi(UiDrawContext& ctx) {
    const UiRect rect = Rect();
    const float side = std::min(rect.Size.x, rect.Size.y);
    // The box takes the shorter side and sits at the left edge: a 200 by 40 rectangle gives a 40
    // pixel box with the check inset by 8.
    const UiRect box{{rect.Min.x, rect.Center().y - side * 0.5f}, {side, side}};
    UiMesh::AddRect(ctx, box, BoxColor * DrawColor());
    if (_isOn) {
        UiMesh::AddRect(ctx, box.Inset(side * 0.2f), CheckColor * DrawColor());
    }
}

} // namespace engine
