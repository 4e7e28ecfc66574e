// A dropdown's options in the selected language, with the game's own tables.

#include "engine/localization/LocalizedDropdown.h"

#include "engine/core/MainThreadQueue.h"
#include "engine/localization/Localization.h"
#include "engine/localization/LocalizationComponents.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/UiComponents.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// The fixture gives each test a fresh scene, while the service behind Localization::Current() is
// shared, so SetUp waits until it is ready and TearDown puts the locale back for whatever runs
// next.
class LocalizedDropdownTest : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        UseGameAssets();
        // Set before initialization is requested, because the single Step below has to complete
        // it.
        MainThreadQueue::Instance().SetWaitForPendingWork(true);
        RegisterUiComponents();
        RegisterLocalizationComponents();
        Localization::Current().GetInitializationOperation();
        Step();
        ASSERT_TRUE(Localization::Current().IsInitialized());
    }
    void TearDown() override {
        Localization::Current().SetSelectedLocale({"en", ""}); // as found
        EngineFixture::TearDown();
    }
};

TEST_F(LocalizedDropdownTest, OptionsFollowTheLanguageAndTheChoiceStays) {
    LoadSceneText(R"({"objects": [{"name": "Period", "components": [
        {"type": "Dropdown", "Options": ["all", "today", "kept"]},
        {"type": "LocalizedDropdown", "Options": [
            {"table": "Leaderboard", "key": "browser.period.all"},
            {"table": "Leaderboard", "key": "browser.period.today"},
            {"table": "Leaderboard", "key": "no.such.text"}]}]}]})");
    Dropdown& dropdown = *GetScene().Find("Period")->GetComponent<Dropdown>();
    int changes = 0;
    // Listening starts before the first translation, so neither that, nor SetValueWithoutNotify,
    // nor the switch to Japanese may raise a notification.
    dropdown.OnValueChanged.AddListener([&](int) { ++changes; });
    Step();
    EXPECT_EQ(dropdown.Options, (std::vector<std::string>{"All time", "Today", "kept"}))
        << "a text found nowhere keeps the scene's";
    // Index 1 is "Today" in English. After the switch the index must still be 1 and the caption
    // must be the new text at that index, so the choice is held by position and not by its
    // wording.
    dropdown.SetValueWithoutNotify(1);
    Localization::Current().SetSelectedLocale({"ja", ""});
    Step();
    EXPECT_EQ(dropdown.Options, (std::vector<std::string>{"すべての期間", "今日", "kept"}));
    EXPECT_EQ(dropdown.Value(), 1);
    EXPECT_EQ(dropdown.CaptionText(), "今日");
    EXPECT_EQ(changes, 0) << "a new language is not a choice";
}

} // namespace
