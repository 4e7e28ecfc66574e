/*
 * Runs the help overlay as a small state machine driven by Update: it waits for a round to be
 * playing, shows once, fades by elapsed time and then stays hidden. While it is up, ShowTexts asks
 * the localization for the lines whenever the device or the language has changed. The answers
 * arrive through callbacks, where Fill puts the bound key names into the text. A flag outside the
 * component keeps later rounds from showing the help again.
 */
#include "game/presentation/HowToPlay.h"

#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/input/KeyNames.h"
#include "engine/localization/Localization.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UIText.h"
#include "game/round/C.h"
#include "game/round/StageManager.h"

#include <algorithm>
#include <utility>

namespace game {
namespace {

// Kept outside the component, so a newly created HowToPlay still knows that the help was shown.
bool& HasShownThisRun() {
    static bool bShown = false;
    return bShown;
}

// "LeftShift" reads "Shift", "GamepadRightShoulder" reads "RB", "GamepadA" reads "A".
std::string DisplayName(std::string_view name) {
    static const std::pair<std::string_view, std::string_view> SHORT[] = {
        {"GamepadRightShoulder", "RB"},
        {"GamepadLeftShoulder", "LB"},
        {"LeftShift", "Shift"},
        {"RightShift", "Shift"},
        {"LeftCtrl", "Ctrl"},
        {"RightCtrl", "Ctrl"},
        {"LeftAlt", "Alt"},
        {"RightAlt", "Alt"}};
    // Whole names are matched before the prefix is cut; otherwise "GamepadLeftShoulder" would come
    // out as "LeftShoulder" instead of "LB".
    for (const auto& [from, to] : SHORT) {
        if (name == from) {
            return std::string(to);
        }
    }
    // The 7 is the length of "Gamepad".
    if (name.starts_with("Gamepad")) {
        name.remove_prefix(7);
    }
    return std::string(name);
}

// The first key (or gamepad button) bound to an axis's side, by its shown name.
std::string BoundName(const engine::Input& input, std::string_view axis, bool bNegative,
                      bool bGamepad) {
    const engine::InputAxisBinding* binding = input.Bindings().Find(axis);
    if (!binding) {
        return "?";
    }
    const auto wanted =
        bGamepad ? engine::InputButton::Device::Gamepad : engine::InputButton::Device::Keyboard;
    // The order of the bindings decides which name is shown when a side has several keys. With no
    // button of the wanted device, the text gets "?".
    for (const engine::InputButton& button : bNegative ? binding->Negative : binding->Positive) {
        if (button.Source == wanted) {
            return DisplayName(engine::KeyNames::NameOf(button));
        }
    }
    return "?";
}

// The search goes on after the inserted value, so a value that contains the placeholder itself
// cannot cause an endless loop. The placeholder must not be empty, since an empty one is found at
// every position.
void Replace(std::string& text, std::string_view placeholder, const std::string& value) {
    for (size_t at = text.find(placeholder); at != std::string::npos;
         at = text.find(placeholder, at + value.size())) {
        text.replace(at, placeholder.size(), value);
    }
}

void SetText(const engine::Handle<engine::UIText>& label, const std::string& text) {
    if (label) {
        label->SetText(text);
    }
}

} // namespace

void HowToPlay::VisitFields(engine::FieldVisitor& v) {
    v.Field("_group", _group);
    v.Field("_titleText", _titleText);
    v.Field("_moveText", _moveText);
    v.Field("_surpriseText", _surpriseText);
    v.Field("_hideText", _hideText);
    v.Field("_tipText", _tipText);
    v.Field("_showSeconds", _showSeconds);
    v.Field("_fadeSeconds", _fadeSeconds);
}

void HowToPlay::ForgetShown() {
    HasShownThisRun() = false;
}

void HowToPlay::Awake() {
    SetAlpha(0.0f);
}

std::string HowToPlay::Fill(const std::string& text, PlayerDevice::EDevice device,
                            const engine::Input& input) {
    const bool bGamepad = device == PlayerDevice::EDevice::Gamepad;
    std::string out = text;
    // Left and right are filled with keyboard names whatever the device, as their last argument is
    // false; left is the negative side of the axis. The other three follow the device.
    Replace(out, "{left}", BoundName(input, "Horizontal", true, false));
    Replace(out, "{right}", BoundName(input, "Horizontal", false, false));
    Replace(out, "{sprint}", BoundName(input, "Sprint", false, bGamepad));
    Replace(out, "{surprise}", BoundName(input, C::AXIS_SURPRISE, false, bGamepad));
    Replace(out, "{interact}", BoundName(input, C::AXIS_INTERACT, false, bGamepad));
    return out;
}

// Clearing _hasTexts is enough to refresh the help: the next ShowTexts then asks for all lines
// again, even though the device is the same.
void HowToPlay::OnEnable() {
    // A new language shows at once, in the new words and the new font face.
    _localeSubscription = engine::Localization::Current().SelectedLocaleChanged().Subscribe(
        [this](const engine::Locale&) { _hasTexts = false; }, this);
}

void HowToPlay::OnDisable() {
    engine::Localization::Current().SelectedLocaleChanged().Unsubscribe(_localeSubscription);
    _localeSubscription = 0;
}

void HowToPlay::ShowText(const engine::Handle<engine::UIText>& label, std::string_view key,
                         PlayerDevice::EDevice device) {
    // Copied now so that the callback can compare it later. If the device changes while request 3
    // is pending, _latestRequest becomes 4 and the late answer no longer matches.
    const std::uint64_t request = _latestRequest;
    engine::Localization::Current()
        .GetLocalizedStringAsync(TABLE, key)
        .OnCompleted(
            [this, label, device, request](const engine::LocalizedStringOperation& operation) {
                if (request == _latestRequest && operation.IsSuccess()) {
                    // The bindings are read when the answer arrives, not when the text was
                    // requested.
                    SetText(label, Fill(operation.Result(), device, engine::GetInput()));
                }
            },
            this);
}

void HowToPlay::ShowTexts(PlayerDevice::EDevice device) {
    // Update calls this every frame while the help is up, so unchanged texts must not be requested
    // again.
    if (_hasTexts && device == _shownDevice) {
        return;
    }
    using D = PlayerDevice::EDevice;
    const bool bPointer = device == D::Pointer;
    // Raised once for the whole set, so the five labels share one number and become outdated
    // together.
    ++_latestRequest; // answers to an earlier device or language are dropped
    ShowText(_titleText, "help.title", device);
    ShowText(_moveText,
             bPointer               ? "help.move.pointer"
             : device == D::Gamepad ? "help.move.gamepad"
                                    : "help.move.keyboard",
             device);
    ShowText(_surpriseText, bPointer ? "help.surprise.pointer" : "help.surprise.keys", device);
    ShowText(_hideText, bPointer ? "help.hide.pointer" : "help.hide.keys", device);
    ShowText(_tipText, "help.tip", device);
    _hasTexts = true;
    _shownDevice = device;
}

void HowToPlay::Update() {
    const StageManager* stage = StageManager::Instance.Get();
    const bool bPlaying = stage && stage->IsPlaying;
    if (!_isShowing) {
        if (HasShownThisRun() || !bPlaying) {
            return;
        }
        // Set when the help starts, not when it ends, so a help cut short by the end of the round
        // does not come back in the next one.
        HasShownThisRun() = true;
        _isShowing = true;
        _startTime = engine::Time::NowPrecise();
    }
    // Subtracted in double and only then narrowed, so a long-running clock does not make the fade
    // coarse.
    const float shown = static_cast<float>(engine::Time::NowPrecise() - _startTime);
    // Keeps the divisions below valid when the fade time is set to 0.
    const float fade = std::max(_fadeSeconds, 0.001f);
    // The smallest of full, fade-in and fade-out wins. With 12 seconds shown and a fade of 0.5,
    // alpha is 0.5 at 0.25 seconds, 1 at 6 seconds and 0.5 again at 11.75.
    const float alpha = std::min({1.0f, shown / fade, (_showSeconds - shown) / fade});
    // Also covers a missing stage, since bPlaying is then false; the code after this return can
    // therefore use the stage pointer unchecked.
    if (!bPlaying || shown >= _showSeconds) {
        _isShowing = false;
        SetAlpha(0.0f);
        return;
    }
    ShowTexts(PlayerDevice::Current());
    // The pause panel is read alone; the help's time stands meanwhile.
    SetAlpha(stage->IsPaused ? 0.0f : std::max(alpha, 0.0f));
}

void HowToPlay::SetAlpha(float alpha) {
    if (engine::CanvasGroup* group = _group.Get()) {
        group->Alpha = alpha;
    }
}

} // namespace game
