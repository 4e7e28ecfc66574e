/*
 * Turns pointer positions on the base into a horizontal value and hands it to the input system.
 * The pointer callbacks only store the value and the held flag; Update then forwards both, once
 * per call. A release, a loss of interactivity or a disable brings the value back to 0.
 */
#include "engine/ui/Joystick.h"

#include "engine/core/Fields.h"
#include "engine/input/InputSystem.h"
#include "engine/math/Mathf.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Joystick::VisitFields(FieldVisitor& v) {
    v.Field("Range", Range);
    v.Field("Step", Step);
    v.Field("BaseColor", BaseColor);
    v.Field("KnobColor", KnobColor);
    VisitSelectableFields(v);
    VisitGraphicFields(v);
}

float Joystick::ValueAt(Vector2 p) const {
    const UiRect rect = Rect();
    // A base 200 pixels wide with Range 1 has a reach of 100, so a pointer 50 pixels right of the
    // centre gives 0.5. A Range that is not finite and positive counts as 1.
    const float reach = rect.Size.x * 0.5f * (std::isfinite(Range) && Range > 0.0f ? Range : 1.0f);
    if (reach <= 0.0f || !std::isfinite(p.x)) {
        return 0.0f;
    }
    float value = Mathf::Clamp((p.x - rect.Center().x) / reach, -1.0f, 1.0f);
    if (std::isfinite(Step) && Step > 0.0f) {
        // Clamped again because rounding can overshoot: with Step 0.6, a value of 1 rounds to two
        // steps, 1.2.
        value = Mathf::Clamp(std::round(value / Step) * Step, -1.0f, 1.0f);
    }
    return value;
}

void Joystick::OnPointerDown(Vector2 p) {
    _isHeld = true;
    _value = ValueAt(p);
}

void Joystick::OnDrag(Vector2 p) {
    if (_isHeld) {
        _value = ValueAt(p);
    }
}

void Joystick::OnPointerUp(Vector2) {
    _isHeld = false;
    _value = 0.0f;
}

void Joystick::Update() {
    // Held first: whether the canvas groups above allow it walks every ancestor.
    if (_isHeld && !IsInteractable()) {
        OnPointerUp({});
    }
    // Only a dragged stick speaks (and the release that ends a drag): an idle widget
    // leaves the value to other sources, such as a script or a bot.
    if (_isHeld || _wasHeld) {
        GetInput().SetVirtualJoystick(_value, _isHeld);
    }
    // Remembered after sending, so the first Update after a release still passes on the 0.
    _wasHeld = _isHeld;
}

void Joystick::OnDisable() {
    Selectable::OnDisable();
    const bool wasHeld = _isHeld;
    _isHeld = false;
    _value = 0.0f;
    if (wasHeld) {
        GetInput().SetVirtualJoystick(0.0f, false);
    }
}

void Joystick::AppendUi(UiDrawContext& ctx) {
    const UiRect rect = Rect();
    const Vector2 c = rect.Center();
    const float radius = std::min(rect.Size.x, rect.Size.y) * 0.5f;
    const Color state = DrawColor();
    UiMesh::AddRadial(ctx, UiMesh::BuildRadial(c, radius, 0.0f, 1.0f), BaseColor * state);
    const float reach = rect.Size.x * 0.5f * (Range > 0.0f ? Range : 1.0f);
    const float knobRadius = radius * 0.45f;
    // The knob's travel is shortened by its own radius, so its edge, not its centre, stops at the
    // reach: with a reach of 100 and a knob radius of 45 the centre moves at most 55.
    const Vector2 knob{c.x + _value * std::max(0.0f, reach - knobRadius), c.y};
    UiMesh::AddRadial(ctx, UiMesh::BuildRadial(knob, knobRadius, 0.0f, 1.0f), KnobColor * state);
}

} // namespace engine
