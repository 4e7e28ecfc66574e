#include "game/player/TouchControlsVisibility.h"

#include "engine/input/InputSystem.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"

#include <cmath>

namespace game {
namespace {

// A gamepad stick pushed this far is the player reaching for it, not drift.
constexpr float PAD_STICK_USE = 0.5f;

} // namespace

void TouchControlsVisibility::VisitFields(engine::FieldVisitor& v) {
    v.Field("_touchControls", _touchControls);
    v.Field("_group", _group);
    v.Field("_joystick", _joystick);
}

void TouchControlsVisibility::Update() {
    EUse last = EUse::None;
    for (const engine::InputEvent& e : engine::GetInput().CurrentFrame().Events) {
        if (const EUse use = UseOf(e); use != EUse::None) {
            last = use;
        }
    }
    // A stick dragged with the mouse while the keyboard shouts stays up.
    const bool bHeld = _joystick && _joystick->IsHeld();
    if (last == EUse::Pointer) {
        Show(true);
    } else if (last == EUse::KeysOrPad && !bHeld) {
        Show(false);
    }
}

TouchControlsVisibility::EUse TouchControlsVisibility::UseOf(const engine::InputEvent& e) const {
    using Type = engine::InputEvent::Type;
    using Device = engine::InputButton::Device;
    switch (e.Kind) {
    case Type::FingerDown:
    case Type::FingerMove:
        return EUse::Pointer;
    case Type::PointerMove:
        return IsOverControls(e.Position) ? EUse::Pointer : EUse::None;
    case Type::ButtonDown:
        if (e.Button.Source == Device::Mouse) {
            return IsOverControls(e.Position) ? EUse::Pointer : EUse::None;
        }
        return EUse::KeysOrPad;
    case Type::GamepadAxis:
        return std::fabs(e.Value) >= PAD_STICK_USE ? EUse::KeysOrPad : EUse::None;
    default:
        return EUse::None;
    }
}

bool TouchControlsVisibility::IsOverControls(engine::Vector2 canvasPoint) const {
    if (!_touchControls) {
        return false;
    }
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
    _isShown = bShow;
    if (engine::CanvasGroup* group = _group.Get()) {
        group->Alpha = bShow ? 1.0f : 0.0f;
        group->Interactable = bShow;
        group->BlocksRaycasts = bShow;
    }
}

} // namespace game
