/*
 * Checks a text that has one wording for keyboard players and another for touch players, and
 * follows both the chosen language and the input last used. The component writes into a UIText and
 * raises an event with the same string, and the tests compare both with what the string tables
 * give. Texts arrive asynchronously, so a step has to run before a result is read.
 */
#include "game/settings/LocalizeStringPCMobileEvent.h"

#include "engine/ui/UIText.h"
#include "tests/game/settings/SettingsFixture.h"

#include <string>
#include <vector>

namespace {

using game::LocalizeStringPCMobileEvent;

class LocalizeStringPCMobileEventTest : public settings_test::SettingsFixture {
protected:
    void SetUp() override {
        SettingsFixture::SetUp();
        // The play style is static and outlives a scene, so it is set before the component loads
        // and put back in TearDown.
        LocalizeStringPCMobileEvent::SetPlayStyle(LocalizeStringPCMobileEvent::EPlayStyle::Desktop);
        LoadTexts();
        LoadSceneText(R"({"objects": [{"name": "Hint", "components": [{"type": "UIText"},
            {"type": "LocalizeStringPCMobileEvent",
             "_pcLocalizedString": {"table": "UI", "key": "pause.controls.desktop"},
             "_mobileLocalizedString": {"table": "UI", "key": "pause.controls.touch"},
             "_updateString": [{"ref": "Hint"}]}]}]})");
        auto* event = GetScene().Find("Hint")->GetComponent<LocalizeStringPCMobileEvent>();
        // Added after loading but before the first step, early enough to hear the first text as
        // well.
        event->OnLocalizationLoadComplete.AddListener(
            [this](const std::string& text) { _raised.push_back(text); });
        Step();
    }
    void TearDown() override {
        LocalizeStringPCMobileEvent::SetPlayStyle(LocalizeStringPCMobileEvent::EPlayStyle::Desktop);
        SettingsFixture::TearDown();
    }
    std::string Shown() { return GetScene().Find("Hint")->GetComponent<engine::UIText>()->Text; }
    // Asks the tables directly, without the component, so the expected wording is not repeated
    // here. The step lets the request finish before its result is read.
    std::string Own(const char* key, const char* code) {
        LocalizedStringOperation text = Texts().GetLocalizedStringAsync("UI", key, {code, ""});
        Step();
        return text.Result();
    }
    using LocalizedStringOperation = engine::LocalizedStringOperation;
    std::vector<std::string> _raised;
};

TEST_F(LocalizeStringPCMobileEventTest, ALanguageChangeRaisesTheTextAgainInTheNewLanguage) {
    const std::string english = Own("pause.controls.desktop", "en");
    // Exactly one entry: steps without a change of language or input do not raise the text again.
    ASSERT_EQ(_raised, std::vector<std::string>{english});
    EXPECT_EQ(Shown(), english);
    Select("ko");
    Step();
    const std::string korean = Own("pause.controls.desktop", "ko");
    EXPECT_EQ(Shown(), korean);
    EXPECT_EQ(_raised, (std::vector<std::string>{english, korean}));
    // Without this, a table giving the same text for both languages would let the checks above
    // pass.
    EXPECT_NE(korean, english);
}

TEST_F(LocalizeStringPCMobileEventTest, TheTouchWordingShowsFromTheFirstTouchUntilAKeyIsUsed) {
    Frame({engine::InputEvent::Finger(engine::InputEvent::Type::FingerDown, 1, {100, 100})});
    // Frame brings the touch in; this further step lets the other wording load.
    Step();
    EXPECT_EQ(Shown(), Own("pause.controls.touch", "en"));
    Frame({engine::InputEvent::KeyDown(SDL_SCANCODE_LEFT)});
    Step();
    EXPECT_EQ(Shown(), Own("pause.controls.desktop", "en"));
}

} // namespace
