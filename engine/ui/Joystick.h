#pragma once
// The on-screen stick. Pressing on its base and dragging sideways gives a horizontal value
// in [-1, 1] (full at Range x half the base's width from the centre); letting go returns it
// to 0. While held it drives the input's virtual joystick, which the player reads through
// GetInput().HorizontalValue().

#include "engine/ui/Selectable.h"

namespace engine {

class Joystick final : public Selectable {
public:
    float Range = 1.0f;
    // Snaps the value to steps of this size (0: no snapping).
    float Step = 0.0f;
    Color BaseColor{1.0f, 1.0f, 1.0f, 0.25f};
    Color KnobColor{1.0f, 1.0f, 1.0f, 0.8f};

    void VisitFields(FieldVisitor& v) override;
    void Update() override;
    void OnDisable() override;

    float Horizontal() const { return _value; }
    bool IsHeld() const { return _isHeld; }
    // The value for a pointer at p (pure: does not change the stick).
    float ValueAt(Vector2 p) const;

    bool WantsDrag() const override { return true; }
    bool IsFocusable() const override { return false; }
    void OnPointerDown(Vector2 p) override;
    void OnDrag(Vector2 p) override;
    void OnPointerUp(Vector2) override;
    void AppendUi(UiDrawContext& ctx) override;

private:
    float _value = 0.0f;
    bool _isHeld = false;
    bool _wasHeld = false;
};

} // namespace engine
