/*
 * Each frame passes the input to PlayerDevice, then shows or fades the touch controls according to
 * the device it reports. IsOverControls is the test lent to PlayerDevice for mouse positions. Show
 * runs only when the wanted state differs from _isShown.
 */
#include "game/player/TouchControlsVisibility.h"

#include "engine/input/InputSystem.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "game/player/PlayerDevice.h"

namespace game {

void TouchControlsVisibility::VisitFields(engine::FieldVisitor& v) {
    v.Field("_touchControls", _touchControls);
    v.Field("_group", _group);
    v.Field("_joystick", _joystick);
}

void TouchControlsVisibility::Update() {
    PlayerDevice::Observe(engine::GetInput(),
                          [this](engine::Vector2 p) { return IsOverControls(p); });
    // A stick held by the mouse while the keyboard shouts is the pointer in use.
    if (_joystick && _joystick->IsHeld()) {
        // Must follow Observe, whose key events would otherwise have the last word this frame.
        PlayerDevice::Use(PlayerDevice::EDevice::Pointer);
    }
    const bool bPointer = PlayerDevice::Current() == PlayerDevice::EDevice::Pointer;
    if (bPointer != _isShown) {
        Show(bPointer);
    }
}

bool TouchControlsVisibility::IsOverControls(engine::Vector2 canvasPoint) const {
    if (!_touchControls) {
        return false;
    }
    // Only direct children are tested, and inactive ones are skipped, so a control the stage has
    // switched off does not attract the mouse.
    for (engine::Transform* child : _touchControls->GetTransform().Children()) {
        const auto* rect = child->GetGameObject().GetComponent<engine::RectTransform>();
        if (child->GetGameObject().ActiveSelf() && rect &&
            rect->WorldRect().Contains(canvasPoint)) {
            return true;
        }
    }
    return false;
}

void TouchControlsVisibility::Show(bool bShow) {
    // Recorded even without a group, so Update does not call again every frame.
    _isShown = bShow;
    if (engine::CanvasGroup* group = _group.Get()) {
        group->Alpha = bShow ? 1.0f : 0.0f;
        group->Interactable = bShow;
        group->BlocksRaycasts = bShow;
    }
}

} // namespace game
