/*
 * Runs the leaderboard client against services in the same process, with a clock the tests can
 * move and a folder of their own. Upload and Entries each send one request and step one frame, so
 * a test can use the outcome as a plain return value. Much of the checking follows the player
 * identity, which the client keeps in a file: it decides which entry an upload replaces and which
 * entries are marked as the player's own, and it has to survive a new client but not a reset.
 */
#include "game/platform/EmbeddedLeaderboardClient.h"

#include "ServiceClientTestSupport.h"
#include "game/platform/LeaderboardIdentity.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>

using namespace game::platform;
using service_client_test::BOARD_KEY;

namespace {

class EmbeddedLeaderboardClientTest : public service_client_test::ServiceClientFixture {
protected:
    void SetUp() override {
        ServiceClientFixture::SetUp();
        _client = MakeClient();
    }
    void TearDown() override {
        _client.reset();
        ServiceClientFixture::TearDown();
    }

    // Every client made here uses the same identity file, so a second one behaves like a later run
    // of the game.
    std::unique_ptr<EmbeddedLeaderboardClient> MakeClient() {
        return std::make_unique<EmbeddedLeaderboardClient>(_embedded, IdentityFile());
    }
    std::filesystem::path IdentityFile() const { return _folder / LEADERBOARD_IDENTITY_FILE; }

    // Uploads and steps one frame; the rank, or nullopt with the error in _lastError.
    std::optional<int> Upload(const std::string& name, int score,
                              const LeaderboardReference& board = BOARD) {
        std::optional<int> rank;
        _client->UploadEntry(
            board, {name, score, "tag"},
            [&](bool bSuccess, const UploadReceipt& receipt) {
                if (bSuccess) {
                    rank = receipt.Rank;
                }
            },
            [&](const std::string& error) { _lastError = error; });
        Step();
        return rank;
    }

    std::vector<LeaderboardEntry> Entries(int skip = 0, int take = 100, int period = 0) {
        std::vector<LeaderboardEntry> entries;
        _client->GetEntries(
            BOARD, {skip, take, period},
            [&](const std::vector<LeaderboardEntry>& e) { entries = e; },
            [&](const std::string& error) { ADD_FAILURE() << error; });
        Step();
        return entries;
    }

    inline static const LeaderboardReference BOARD{"CollectedCandyLB_Mobile", BOARD_KEY};
    std::unique_ptr<EmbeddedLeaderboardClient> _client;
    // Holds the text of the latest failed upload. A successful one does not clear it, so read it
    // only after an upload that returned nullopt.
    std::string _lastError;
};

} // namespace

TEST_F(EmbeddedLeaderboardClientTest, UploadsAndPagesArriveInTheNextFrameWithTheOwnEntriesMarked) {
    EXPECT_EQ(Upload("Ghost", 120), 1);
    _clock->Advance(1);
    // The 300 takes the place of the 120 instead of joining it, so with Witch's upload the board
    // has two entries, not three.
    EXPECT_EQ(Upload("Ghost", 300), 1) << "the same identity replaces its entry";
    _client->ResetPlayer();
    EXPECT_EQ(Upload("Witch", 300), 1) << "equal scores share the rank";

    const std::vector<LeaderboardEntry> entries = Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].UserName, "Ghost");
    EXPECT_EQ(entries[0].Rank, 1);
    // The mark follows the identity in use when the page is read, so an entry loses it after a
    // reset.
    EXPECT_FALSE(entries[0].IsCurrentPlayer) << "made under the identity before the reset";
    EXPECT_EQ(entries[1].UserName, "Witch");
    EXPECT_EQ(entries[1].Rank, 1);
    EXPECT_TRUE(entries[1].IsCurrentPlayer);
    EXPECT_EQ(entries[1].Extra, "tag");
    EXPECT_EQ(entries[1].UploadTime, static_cast<std::uint64_t>(_clock->NowSeconds()));
}

TEST_F(EmbeddedLeaderboardClientTest, EachCallUsesTheIdentityCurrentWhenItWasAskedFor) {
    // Both uploads and the reset between them are asked for in one frame.
    int completions = 0;
    auto counted = [&](bool bSuccess, const UploadReceipt&) { completions += bSuccess ? 1 : 0; };
    _client->UploadEntry(BOARD, {"Before", 10, ""}, counted, nullptr);
    _client->ResetPlayer();
    _client->UploadEntry(BOARD, {"After", 20, ""}, counted, nullptr);
    Step();
    EXPECT_EQ(completions, 2);
    // If the identity were looked up only when the work is carried out, both uploads would run
    // under the one made by the reset, the second would replace the first, and a single entry
    // would remain.
    EXPECT_EQ(Entries().size(), 2u);
}

TEST_F(EmbeddedLeaderboardClientTest, AFailedUploadCompletesWithFalseThenReportsTheError) {
    std::vector<std::string> calls;
    _client->UploadEntry(
        BOARD, {std::string(33, 'n'), 1, ""},
        [&](bool bSuccess, const UploadReceipt&) {
            calls.push_back(bSuccess ? "complete(true)" : "complete(false)");
        },
        [&](const std::string& error) { calls.push_back("error: " + error); });
    Step();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], "complete(false)");
    EXPECT_EQ(calls[1], "error: Upload to CollectedCandyLB_Mobile failed: 413 too_large: the user "
                        "name has 33 characters; at most 32 are allowed");

    // The key has the usual 64 characters but belongs to no board, so the refusal is a 404, and
    // the message carries the name from the reference.
    EXPECT_EQ(Upload("n", 1, {"HobbrinSizeLB_Mobile", std::string(64, 'c')}), std::nullopt);
    EXPECT_EQ(_lastError, "Upload to HobbrinSizeLB_Mobile failed: 404 not_found: there is no board "
                          "with this public key");
    std::string pageError;
    // One entry more than the 100 that Entries asks for by default, and the page is refused as a
    // whole, not shortened.
    _client->GetEntries(BOARD, {0, 101, 0}, nullptr, [&](const std::string& e) { pageError = e; });
    Step();
    EXPECT_NE(pageError.find("Reading CollectedCandyLB_Mobile failed: 413"), std::string::npos)
        << pageError;
}

TEST_F(EmbeddedLeaderboardClientTest, TheIdentityIsKeptInItsOwnFileAcrossRunsAndResets) {
    const std::string first = _client->PlayerIdentity();
    ASSERT_EQ(first.size(), 64u);
    Step(); // the new identity is written by the services' thread
    EXPECT_EQ(LoadLeaderboardIdentity(IdentityFile()).Identity, first);
    // Masks out the read permission for other users, which has to be absent.
    EXPECT_EQ(std::filesystem::status(IdentityFile()).permissions() &
                  std::filesystem::perms::others_read,
              std::filesystem::perms::none);

    EXPECT_EQ(MakeClient()->PlayerIdentity(), first) << "a later run has the same identity";
    _client->ResetPlayer();
    const std::string second = _client->PlayerIdentity();
    EXPECT_NE(second, first);
    // Without this frame the reset identity might not be in the file yet, and the next client
    // could still read the first one.
    Step();
    EXPECT_EQ(MakeClient()->PlayerIdentity(), second);
}

TEST_F(EmbeddedLeaderboardClientTest, ADamagedIdentityFileIsMovedAsideAndReplaced) {
    _client.reset();
    // Lets the services finish writing the first identity; a late write could otherwise replace
    // the damaged text put there next.
    Step();
    std::ofstream(IdentityFile(), std::ios::trunc) << "{\"PlayerIdentity\": \"not hex\"}";
    // Capture has to start before the client is made, because the damage is found and logged while
    // it is being constructed.
    engine::Log::StartCapture();
    _client = MakeClient();
    EXPECT_TRUE(engine::Log::Contains("is damaged"));
    Step();
    int aside = 0;
    for (const auto& entry : std::filesystem::directory_iterator(_folder)) {
        // Adds 1 for each file whose name starts this way; what follows ".corrupt-" is left open.
        aside += entry.path().filename().string().starts_with(
            std::string(LEADERBOARD_IDENTITY_FILE) + ".corrupt-");
    }
    EXPECT_EQ(aside, 1);
    EXPECT_EQ(LoadLeaderboardIdentity(IdentityFile()).Identity, _client->PlayerIdentity());
}
