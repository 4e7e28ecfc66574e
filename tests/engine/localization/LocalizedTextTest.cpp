// The program's localization service with the game's own tables: labels follow the locale.

#include "engine/localization/LocalizedText.h"

#include "engine/core/MainThreadQueue.h"
#include "engine/localization/Localization.h"
#include "engine/localization/LocalizationComponents.h"
#include "engine/text/TextLabel.h"
#include "engine/text/TextServices.h"
#include "engine/ui/UIText.h"
#include "engine/ui/UiComponents.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// Tests here pick a locale with Select and then call Step, since label texts are only replaced
// during a step. The font language is different: it changes inside Select itself.
class LocalizedTextTest : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        UseGameAssets();
        MainThreadQueue::Instance().SetWaitForPendingWork(true);
        RegisterUiComponents();
        RegisterLocalizationComponents();
        Localization::Current().GetInitializationOperation();
        Step();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test compares labels
        // against tables that never loaded.
        ASSERT_TRUE(Localization::Current().IsInitialized());
    }
    void TearDown() override {
        Select("en"); // the service lives for the program run: leave it as found
        EngineFixture::TearDown();
    }
    static void Select(const std::string& code) {
        Localization::Current().SetSelectedLocale({code, ""});
    }
};

TEST_F(LocalizedTextTest, ALabelShowsItsTextAndFollowsEveryLanguageChange) {
    LoadSceneText(R"({"objects": [
        {"name": "Start", "components": [{"type": "UIText", "Text": "scene text"},
            {"type": "LocalizedText", "String": {"table": "UI", "key": "title.start"}}]}]})");
    UIText& label = *GetScene().Find("Start")->GetComponent<UIText>();
    EXPECT_EQ(label.Text, "scene text") << "nothing is set outside a drain";
    Step();
    EXPECT_EQ(label.Text, "START");
    // The labels start in English, so ending the list with "en" also checks the way back to a
    // language already shown.
    for (const auto& [code, expected] : std::vector<std::pair<std::string, std::string>>{
             {"ko", "게임 시작"}, {"ja", "スタート"}, {"en", "START"}}) {
        Select(code);
        Step();
        EXPECT_EQ(label.Text, expected) << code;
    }
}

TEST_F(LocalizedTextTest, AHiddenLabelCatchesUpWhenShownAndAMissingTextKeepsTheLabel) {
    // "Hidden" has no text of its own and starts inactive, so an empty label later proves that
    // neither the first step nor the language change reached it. "Unknown" is active, but its key
    // is in no table.
    LoadSceneText(R"({"objects": [
        {"name": "Hidden", "active": false, "components": [{"type": "UIText"},
            {"type": "LocalizedText", "String": {"table": "UI", "key": "title.quit"}}]},
        {"name": "Unknown", "components": [{"type": "UIText", "Text": "kept"},
            {"type": "LocalizedText", "String": {"table": "UI", "key": "no.such.text"}}]}]})");
    Step();
    Select("ja");
    Step();
    GameObject& hidden = *GetScene().Find("Hidden");
    EXPECT_EQ(hidden.GetComponent<UIText>()->Text, "") << "inactive: not subscribed";
    // Activation has to fetch the text for the locale selected now, Japanese, although that change
    // happened while the object was inactive.
    hidden.SetActive(true);
    Step();
    EXPECT_EQ(hidden.GetComponent<UIText>()->Text, "終了");
    EXPECT_EQ(GetScene().Find("Unknown")->GetComponent<UIText>()->Text, "kept");
}

TEST_F(LocalizedTextTest, TheFontFaceFollowsTheLocaleAndLabelsLayOutAgainInIt) {
    TextLabel& label = GetScene().CreateObject("label").AddComponent<TextLabel>();
    label.SetText("사탕 キャンディ");
    // Called for its effect: asking for the size lays the text out and fills the renderer's cache,
    // so the counts taken next start from a known state.
    label.RenderedSize();
    TextRenderer& renderer = TextServices::Renderer();
    const size_t drawn = renderer.StringMisses();
    label.RenderedSize();
    EXPECT_EQ(renderer.StringMisses(), drawn) << "an unchanged label is not laid out again";

    // There is no Step between Select and the checks, so the new language and face must be in
    // place as soon as Select returns.
    Select("ko");
    EXPECT_EQ(TextServices::Fonts().Language(), "ko");
    EXPECT_EQ(TextServices::Fonts().CollectionFace(), 1) << "Noto Sans CJK's Korean face";
    label.RenderedSize();
    EXPECT_EQ(renderer.StringMisses(), drawn + 1) << "the same text is drawn in the new face";

    Select("ja");
    EXPECT_EQ(TextServices::Fonts().CollectionFace(), 0) << "the Japanese face";
    // Hits and misses are added up because a new layout counts as one lookup whichever way the
    // cache answers. Checking misses alone, as for Korean, would fail here when the image is
    // found.
    const size_t lookups = renderer.StringHits() + renderer.StringMisses();
    label.RenderedSize();
    EXPECT_EQ(renderer.StringHits() + renderer.StringMisses(), lookups + 1)
        << "laid out again (English shares the Japanese face, so its image is reused)";
}

} // namespace
