#pragma once
// The how-to-play help: in the first round of a program run it shows, over the street,
// how to move, shout and hide with the controls the player is using (keys, gamepad or the
// on-screen controls, as PlayerDevice tells), and why a character with a "!" cannot be
// surprised. It fades in as the round starts, stays for _showSeconds of game time (it
// waits while the game is paused) and fades out; it follows a change of device while up.
// The texts live in HowToPlayTexts.h.

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "game/player/PlayerDevice.h"

#include <string>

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
    void Update() override;

    bool IsShowing() const { return _isShowing; }
    // The help has not been shown in this program run (tests).
    static void ForgetShown();
    // The help's line for a text with {placeholders}, filled for the device from the bindings.
    static std::string Fill(const std::string& text, PlayerDevice::EDevice device,
                            const engine::Input& input);

private:
    void ShowTexts(PlayerDevice::EDevice device);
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
};

} // namespace game
