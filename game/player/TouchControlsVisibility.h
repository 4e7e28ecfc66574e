#pragma once
// Shows the on-screen stick and buttons while the player plays by touch (or with the mouse
// on them) and hides them while the keyboard or a gamepad is used, so that on a desktop
// they do not cover the street. It sits on an object that is always active (the canvas):
// the stage switches the controls themselves on and off, and what the player used at the
// title decides how a round begins (PlayerDevice keeps that). Hidden controls are faded out and
// take no presses; a touch anywhere, or the mouse over where they are, brings them back.

#include "engine/core/Component.h"
#include "engine/core/Fields.h"

namespace engine {
class CanvasGroup;
class Joystick;
} // namespace engine

namespace game {

class TouchControlsVisibility : public engine::Component {
public:
    void VisitFields(engine::FieldVisitor& v) override;
    void Update() override;

    bool IsShown() const { return _isShown; }

private:
    bool IsOverControls(engine::Vector2 canvasPoint) const;
    void Show(bool bShow);

    engine::Handle<engine::GameObject> _touchControls;
    engine::Handle<engine::CanvasGroup> _group;
    engine::Handle<engine::Joystick> _joystick;
    bool _isShown = true;
};

} // namespace game
