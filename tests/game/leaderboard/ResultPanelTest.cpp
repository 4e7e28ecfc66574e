/*
 * Tests the panel that shows a round's result and uploads it under a typed name. Each test sets
 * the round's counts with RoundCounts, submits through the real button and then accepts or refuses
 * the recorded uploads by index, candies at 0 and size at 1. Between those steps it reads which
 * controls can be used, the status line and how often the client's identity was reset. The
 * identity matters because an upload under the same identity replaces the earlier entry, while a
 * reset makes the next upload a new one.
 */
#include "game/leaderboard/ResultPanel.h"

#include "engine/ui/Button.h"
#include "engine/ui/TextField.h"
#include "engine/ui/UIText.h"
#include "game/leaderboard/DeviceEntryTag.h"
#include "game/platform/Sha256.h"
#include "tests/game/leaderboard/LeaderboardFixture.h"

#include <string>

namespace {

using leaderboard_test::LeaderboardFixture;

// The panel finds its parts through these ref paths, so renaming an object means changing its ref
// and the paths in the helpers below as well.
constexpr const char* SCENE = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Result", "components": [{"type": "RectTransform"}, {"type": "ResultPanel",
      "_collectedCandyCountText": {"ref": "Canvas/Result/Candies"},
      "_nameInput": {"ref": "Canvas/Result/Name"}, "_submitButton": {"ref": "Canvas/Result/Submit"},
      "_toTitleButton": {"ref": "Canvas/Result/To Title"},
      "_retryButton": {"ref": "Canvas/Result/Retry"},
      "_statusText": {"ref": "Canvas/Result/Status"}}],
     "children": [
      {"name": "Candies", "components": [{"type": "RectTransform"}, {"type": "UIText"}]},
      {"name": "Name", "components": [{"type": "RectTransform"},
                                      {"type": "TextField", "CharacterLimit": 32}]},
      {"name": "Submit", "components": [{"type": "RectTransform"}, {"type": "UIImage"},
                                        {"type": "Button"}]},
      {"name": "To Title", "components": [{"type": "RectTransform"}, {"type": "UIImage"},
                                          {"type": "Button"}]},
      {"name": "Retry", "components": [{"type": "RectTransform"}, {"type": "UIImage"},
                                       {"type": "Button"}]},
      {"name": "Status", "components": [{"type": "RectTransform"}, {"type": "UIText"}]}]}]}]})";

class ResultPanelTest : public LeaderboardFixture {
protected:
    void SetUp() override {
        LeaderboardFixture::SetUp();
        LoadTexts();
        LoadSceneText(SCENE);
        // Gives the panel a frame to start before a test touches it.
        Step();
    }

    engine::TextField& Name() { return Get<engine::TextField>("Canvas/Result/Name"); }
    engine::Button& Submit() { return Get<engine::Button>("Canvas/Result/Submit"); }
    game::ResultPanel& Panel() { return Get<game::ResultPanel>("Canvas/Result"); }
    std::string Status() { return Get<engine::UIText>("Canvas/Result/Status").Text; }

    // Name field, submit, to title, retry: which can be used.
    std::string Usable() {
        // One digit per control, 1 for usable: "0011" means name and submit are off while to title
        // and retry are on.
        std::string out;
        for (const char* path : {"Canvas/Result/Name", "Canvas/Result/Submit",
                                 "Canvas/Result/To Title", "Canvas/Result/Retry"}) {
            out += Get<engine::Selectable>(path).IsInteractable() ? '1' : '0';
        }
        return out;
    }
    // Sets the name and presses submit with no frame between, so uploads are recorded by the time
    // this returns.
    void SubmitAs(const std::string& name) {
        Name().SetText(name);
        Submit().Press();
    }
    // The panel hides for a new round and shows its result.
    void ShowAgain() {
        // Switching the object off and on is what makes the panel start over: the controls come
        // back and its list of uploads is emptied.
        GetScene().Find("Canvas/Result")->SetActive(false);
        GetScene().Find("Canvas/Result")->SetActive(true);
    }
};

TEST_F(ResultPanelTest, TheCandiesAreAlwaysUploadedAndTheEatersSizeOnlyOnceItHasGrown) {
    struct Case {
        int Size;
        size_t Uploads;
    };
    // The size goes up only when it is above 130: 130 gives one upload and 131 gives two. The
    // candies go up in every case.
    for (const Case c : {Case{0, 1}, Case{130, 1}, Case{131, 2}, Case{260, 2}}) {
        SCOPED_TRACE("size " + std::to_string(c.Size));
        // Cleared so that the indexes start at 0 again in each pass.
        boards->Uploads.clear();
        RoundCounts(87, c.Size);
        ShowAgain();
        SubmitAs("Moonlit Owl");
        ASSERT_EQ(boards->Uploads.size(), c.Uploads);
        EXPECT_EQ(boards->Uploads[0].Board.Name, "CollectedCandyLB_Mobile");
        EXPECT_EQ(boards->Uploads[0].Board.PublicKey, std::string(64, 'c'));
        EXPECT_EQ(boards->Uploads[0].Entry.Score, 87);
        if (c.Uploads == 2) {
            EXPECT_EQ(boards->Uploads[1].Board.Name, "HobbrinSizeLB_Mobile");
            EXPECT_EQ(boards->Uploads[1].Entry.Score, c.Size);
            EXPECT_EQ(boards->Uploads[1].Entry.UserName, "Moonlit Owl");
        }
        // Answers everything, so that no upload is still running when the next pass shows the
        // panel again.
        for (size_t i = 0; i < boards->Uploads.size(); ++i) {
            boards->Accept(i, 1);
        }
    }
}

TEST_F(ResultPanelTest, TheNameGoesAsTypedAndEveryEntryCarriesTheDeviceTag) {
    RoundCounts(20, 0);
    SubmitAs("  Night Owl ");
    ASSERT_EQ(boards->Uploads.size(), 1u);
    EXPECT_EQ(boards->Uploads[0].Entry.UserName, "  Night Owl ") << "never trimmed";
    const std::string tag = boards->Uploads[0].Entry.Extra;
    // The tag is the SHA-256 of the device's identifier, which the fixture fixes to a known text.
    // 256 bits at 4 bits per hex digit make the 64 characters checked below.
    EXPECT_EQ(tag, game::platform::Sha256::HexDigest(leaderboard_test::DEVICE_ID));
    EXPECT_EQ(tag.size(), 64u);
    EXPECT_EQ(tag.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(game::DeviceEntryTag(), tag);
}

TEST_F(ResultPanelTest, AnEmptyNameSubmitsNothing) {
    RoundCounts(20, 0);
    SubmitAs("");
    EXPECT_TRUE(boards->Uploads.empty());
    // All four controls stay on, since no upload started that they would have to wait for.
    EXPECT_EQ(Usable(), "1111");
}

TEST_F(ResultPanelTest, NothingLeadsAwayDuringAnUploadAndOnlyLeavingRemainsAfterASuccess) {
    RoundCounts(140, 0);
    SubmitAs("Sleepy Bat");
    // Checked with no Step in between: the controls lock during the press itself, which leaves no
    // frame for a second submit.
    EXPECT_EQ(Usable(), "0000") << "to title (and retry) wait for the upload";
    EXPECT_TRUE(Panel().IsUploading());
    Step();
    EXPECT_EQ(Status(), "Sending your score…");

    // The 4 is the rank the service reports; the panel keeps it in its list of uploads.
    boards->Accept(0, 4);
    EXPECT_EQ(Usable(), "0011") << "the score is in: the name and submit stay off";
    EXPECT_EQ(boards->Resets, 1) << "the next round's upload makes a new entry";
    EXPECT_FALSE(Panel().IsUploading());
    ASSERT_EQ(Panel().Uploads().size(), 1u);
    EXPECT_TRUE(Panel().Uploads()[0].IsSuccess);
    EXPECT_EQ(Panel().Uploads()[0].Rank, 4);
    Step();
    EXPECT_EQ(Status(), "Your score is on the leaderboard!");

    // Showing the panel again is what turns name and submit back on; the success alone leaves them
    // off.
    ShowAgain(); // the next round's result
    EXPECT_EQ(Usable(), "1111");
    EXPECT_TRUE(Panel().Uploads().empty());
    SubmitAs("Sleepy Bat");
    ASSERT_EQ(boards->Uploads.size(), 2u);
    // The fake numbers identities from 0, so 1 means exactly one reset came before this upload.
    EXPECT_EQ(boards->Uploads[1].Identity, 1) << "under the new identity";
}

TEST_F(ResultPanelTest, AFailedUploadIsLoggedAndTheRetryUsesTheSameIdentity) {
    RoundCounts(60, 0);
    SubmitAs("Crafty Imp");
    // A refusal ends the upload too, so every control comes back, and the identity is not reset.
    boards->Refuse(0, "UploadEntry failed: 500 Internal Server Error (storage_failure): busy");
    EXPECT_EQ(Usable(), "1111") << "retry or leave";
    EXPECT_EQ(boards->Resets, 0);
    EXPECT_TRUE(engine::Log::Contains("storage_failure"));
    ASSERT_EQ(Panel().Uploads().size(), 1u);
    EXPECT_FALSE(Panel().Uploads()[0].IsSuccess);
    EXPECT_NE(Panel().Uploads()[0].Error.find("busy"), std::string::npos);
    Step();
    EXPECT_EQ(Status(), "Your score could not be sent. Try again.");

    // Pressed without typing again: the name is still in the field after a failure.
    Submit().Press();
    ASSERT_EQ(boards->Uploads.size(), 2u);
    EXPECT_EQ(boards->Uploads[1].Identity, 0) << "replaces whatever the first one left";
    boards->Accept(1, 9);
    EXPECT_EQ(boards->Resets, 1);
}

TEST_F(ResultPanelTest, OneOfTwoUploadsFailingLeavesEverythingUsableAndTheIdentityKept) {
    for (const bool bSizeFirst : {false, true}) {
        SCOPED_TRACE(bSizeFirst ? "the size answers first" : "the candies answer first");
        boards->Uploads.clear();
        boards->Resets = 0;
        // 195 is above the size limit, so this round has two uploads and one can fail while the
        // other succeeds.
        RoundCounts(60, 195);
        ShowAgain();
        SubmitAs("Glowing Ghost");
        ASSERT_EQ(boards->Uploads.size(), 2u);
        // Both orders are tried because the outcome must not depend on which board answers last.
        if (bSizeFirst) {
            boards->Refuse(1, "the size board is away");
            boards->Accept(0, 3);
        } else {
            boards->Accept(0, 3);
            // With the candies in and the size still out, name and submit are off. The refusal
            // that follows has to turn them on again, or the player could not retry.
            EXPECT_EQ(Usable(), "0011");
            boards->Refuse(1, "the size board is away");
        }
        EXPECT_EQ(Usable(), "1111");
        // The identity is reset only when every upload of the round got in. A reset after the
        // accepted candies would make the retry add a second candy entry.
        EXPECT_EQ(boards->Resets, 0) << "a retry replaces the candy entry instead of adding one";
    }
}

TEST_F(ResultPanelTest, AnAnswerAfterThePanelIsGoneChangesNothingButTheIdentity) {
    RoundCounts(60, 0);
    SubmitAs("Tiny Raven");
    engine::Destroy(*GetScene().Find("Canvas"));
    // Lets the destruction take effect, so the answer below finds no panel.
    Step();
    boards->Accept(0, 2);
    // The reset does not depend on the panel: the score is stored, so the next round needs a new
    // identity even if the player has already left.
    EXPECT_EQ(boards->Resets, 1);
}

} // namespace
