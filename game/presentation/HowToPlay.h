#pragma once
// The how-to-play help: in the first round of a program run it shows, over the street,
// how to move, shout and hide with the controls the player is using (keys, gamepad or the
// on-screen controls, as PlayerDevice tells), and why a character with a "!" cannot be
// surprised. It fades in as the round starts, stays for _showSeconds of game time (it
// waits while the game is paused) and fades out; it follows a change of device while up.
// The texts are the "help.*" rows of the UI string table; {left}, {right}, {sprint},
// {surprise} and {interact} in them are filled in with the keys or gamepad buttons the
// input bindings give, so a rebinding shows in the help.

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "game/player/PlayerDevice.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {
class CanvasGroup;
class Input;
class UIText;
} // namespace engine

namespace game {

class HowToPlay : public engine::Component {
public:
    void VisitFields(engine::FieldVisitor& v) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    bool IsShowing() const { return _isShowing; }
    // The help has not been shown in this program run (tests).
    static void ForgetShown();
    // The help's line for a text with {placeholders}, filled for the device from the bindings.
    static std::string Fill(const std::string& text, PlayerDevice::EDevice device,
                            const engine::Input& input);

private:
    static constexpr const char* TABLE = "UI";

    void ShowTexts(PlayerDevice::EDevice device);
    void ShowText(const engine::Handle<engine::UIText>& label, std::string_view key,
                  PlayerDevice::EDevice device);
    void SetAlpha(float alpha);

    engine::Handle<engine::CanvasGroup> _group;
    engine::Handle<engine::UIText> _titleText;
    engine::Handle<engine::UIText> _moveText;
    engine::Handle<engine::UIText> _surpriseText;
    engine::Handle<engine::UIText> _hideText;
    engine::Handle<engine::UIText> _tipText;
    float _showSeconds = 12.0f;
    float _fadeSeconds = 0.5f;

    bool _isShowing = false;
    double _startTime = 0.0;
    bool _hasTexts = false;
    PlayerDevice::EDevice _shownDevice = PlayerDevice::EDevice::Pointer;
    std::uint64_t _latestRequest = 0;
    std::uint64_t _localeSubscription = 0;
};

} // namespace game
