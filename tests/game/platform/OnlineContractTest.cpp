// One set of cases for every way the game reaches its services: the embedded services,
// candy-ambush-server on SQLite and candy-ambush-server on PostgreSQL (a throw-away
// cluster; skipped with the reason where PostgreSQL is not installed). The game's client
// interfaces are all the cases see, so each backing must give the same answers, the same
// error codes and the same reports.

#include "game/platform/EmbeddedBackendClient.h"
#include "game/platform/EmbeddedLeaderboardClient.h"
#include "game/platform/EmbeddedServices.h"
#include "game/platform/OnlineBackendClient.h"
#include "game/platform/OnlineLeaderboardClient.h"
#include "service/Log.h"
#include "support/EngineFixture.h"
#include "support/PostgresCluster.h"
#include "support/TempFolder.h"
#include "support/TestServer.h"

#include "engine/core/MainThreadQueue.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

using namespace game::platform;
using ::testing::HasSubstr;
using ::testing::StartsWith;
using testing_support::OTHER_BOARD_KEY;
using testing_support::TEST_BOARD_KEY;

namespace {

// Runs each case once for each Backing value and compares what the game's clients report. SetUp
// builds either an in-process service or a test server, and NewBackend and NewBoards then hand out
// clients that match it. The helpers start a call, run Step() so that its handlers fire, and
// return what those handlers captured. Both kinds of service are given the same manual clock, so
// tickets expire and board periods pass only when a case advances it.
enum class Backing { Embedded, ServerOnSqlite, ServerOnPostgresql };

// GoogleTest appends this text to the test name, as in
// Services/OnlineContractTest.StatisticsRankTiesTogether/Embedded, and accepts only letters,
// digits and underscores there. The default branch stands for ServerOnPostgresql and gives the
// function a return value on every path, so a new Backing value needs a case of its own or two
// instances would share a name.
std::string BackingName(const ::testing::TestParamInfo<Backing>& info) {
    switch (info.param) {
    case Backing::Embedded:
        return "Embedded";
    case Backing::ServerOnSqlite:
        return "ServerOnSqlite";
    default:
        return "ServerOnPostgresql";
    }
}

// The name half turns up in the expected error reports, such as "Upload to CollectedCandyLB_Mobile
// failed", so renaming a board here means changing those texts as well.
const LeaderboardReference CANDY_BOARD{"CollectedCandyLB_Mobile", TEST_BOARD_KEY};
const LeaderboardReference SIZE_BOARD{"HobbrinSizeLB_Mobile", OTHER_BOARD_KEY};

class OnlineContractTest : public testing_support::EngineFixture,
                           public ::testing::WithParamInterface<Backing> {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Swallows the service's log lines for the length of a case, since many cases provoke
        // refusals on purpose. TearDown puts the default back with nullptr.
        service::SetLogSink([](service::LogLevel, std::string_view) {});
        // The helpers read their captured results straight after Step(), while the online clients
        // answer from threads of their own. Without this wait a frame could pass before the answer
        // arrived.
        engine::MainThreadQueue::Instance().SetWaitForPendingWork(true);
        if (GetParam() == Backing::Embedded) {
            EmbeddedServices::Settings settings;
            settings.StoreFile = _folder / "backend.sqlite3";
            settings.TitleId = "CandyAmbush";
            settings.Boards = {{TEST_BOARD_KEY, CANDY_BOARD.Name},
                               {OTHER_BOARD_KEY, SIZE_BOARD.Name}};
            settings.Clock = _clock;
            _embedded = std::make_shared<EmbeddedServices>(std::move(settings));
            // Leaves _server null. NewBackend and NewBoards choose their client by whether
            // _embedded is set, so exactly one of the two may be filled in.
            return;
        }
        std::string database = "sqlite:" + (_folder / "server.sqlite3").string();
        if (GetParam() == Backing::ServerOnPostgresql) {
            // A skipped case leaves _server null as well. TearDown copes with that, because
            // clearing empty vectors and resetting null pointers does nothing.
            SKIP_WITHOUT_POSTGRESQL();
            database = testing_support::PostgresCluster::Shared()->Database("contract");
        }
        _server = std::make_unique<testing_support::TestServer>(
            testing_support::TestServer::Settings(database), _clock);
    }
    void TearDown() override {
        // Clients go before the service they talk to, so none is left calling a server that has
        // been destroyed. The log sink is restored only afterwards, which keeps shutdown messages
        // quiet too.
        _backends.clear();
        _boards.clear();
        _server.reset();
        _embedded.reset();
        service::SetLogSink(nullptr);
        EngineFixture::TearDown();
    }

    // A client of the back-end, as a game on its own device would have.
    BackendClient& NewBackend() {
        if (_embedded) {
            _backends.push_back(std::make_unique<EmbeddedBackendClient>(_embedded));
        } else {
            OnlineBackendClient::Settings settings;
            settings.Config.Mode = ServiceMode::Online;
            settings.Config.Endpoint = _server->Endpoint();
            // The number is the count of clients made so far, giving outbox-0, outbox-1 and so on.
            // Two clients in one case therefore never share a file of unsent changes.
            settings.OutboxFile = _folder / ("outbox-" + std::to_string(_backends.size()));
            _backends.push_back(std::make_unique<OnlineBackendClient>(std::move(settings)));
        }
        // The reference stays valid when later calls grow the vector, because the vector moves
        // only the unique_ptrs and not the clients they own. Cases rely on this when they hold
        // several clients at once.
        return *_backends.back();
    }
    LeaderboardClient& NewBoards() {
        // Taken before the new client is added, so the first gets id-0 and the second id-1.
        // Separate identity files are what make two clients count as two players on a board.
        const std::string n = std::to_string(_boards.size());
        if (_embedded) {
            _boards.push_back(
                std::make_unique<EmbeddedLeaderboardClient>(_embedded, _folder / ("id-" + n)));
        } else {
            OnlineLeaderboardClient::Settings settings;
            settings.Config.Mode = ServiceMode::Online;
            settings.Config.Endpoint = _server->Endpoint();
            settings.IdentityFile = _folder / ("id-" + n);
            settings.OutboxFile = _folder / ("board-outbox-" + n);
            _boards.push_back(std::make_unique<OnlineLeaderboardClient>(std::move(settings)));
        }
        return *_boards.back();
    }

    // The error report of a failing back-end call, or nullopt when it succeeded.
    template <class Result, class Call>
    std::optional<std::string> Report(Call call, Result* out = nullptr) {
        std::optional<std::string> report;
        bool bDone = false;
        // Both handlers capture locals of this function by reference, so the answer has to arrive
        // within the Step() below. Result can't be deduced from the call and is named by the
        // caller, while Call is deduced.
        call(
            [&](const Result& result) {
                bDone = true;
                if (out) {
                    *out = result;
                }
            },
            [&](const BackendError& error) {
                bDone = true;
                report = error.GenerateErrorReport();
            });
        Step();
        // A call that never answered would also leave the report empty and look like a success;
        // this check tells the two apart.
        EXPECT_TRUE(bDone);
        return report;
    }

    LoginResult LogIn(BackendClient& client, const std::string& id) {
        LoginResult result;
        auto failed = Report<LoginResult>(
            [&](auto ok, auto bad) {
                // The flag allows the account to be created when the id is unknown. With false,
                // the same call for an unknown id is answered with 404.
                client.LoginWithCustomId({id, true}, ok, bad);
            },
            &result);
        // The streamed text is evaluated only when the expectation fails, so the empty optional is
        // not dereferenced after a successful login.
        EXPECT_FALSE(failed) << *failed;
        return result;
    }

    std::map<std::string, UserDataRecord> Data(BackendClient& client) {
        GetUserDataResult result;
        auto failed = Report<GetUserDataResult>(
            [&](auto ok, auto bad) { client.GetUserData({}, ok, bad); }, &result);
        EXPECT_FALSE(failed) << *failed;
        // An absent Data becomes an empty map, so callers can index the result directly. A key
        // that is missing then yields a default record instead of an exception, and the value
        // comparison fails.
        return result.Data.value_or(std::map<std::string, UserDataRecord>{});
    }

    // An empty result means the save succeeded, which is why cases write ASSERT_FALSE(Save(...))
    // for a save that must work.
    std::optional<std::string> Save(BackendClient& client, std::map<std::string, std::string> data,
                                    std::vector<std::string> remove = {}) {
        return Report<UpdateUserDataResult>([&](auto ok, auto bad) {
            // Moving out of the captured parameters is fine only because Report invokes this
            // lambda once.
            client.UpdateUserData({std::move(data), std::move(remove)}, ok, bad);
        });
    }

    struct UploadOutcome {
        std::vector<std::string> Order; // "complete:true", "complete:false", "error:<text>"
        UploadReceipt Receipt;
    };
    // Order records every handler call in sequence, so a case can check both which handlers ran
    // and which came first. A success leaves just "complete:true"; a failure leaves
    // "complete:false" followed by the error text.
    UploadOutcome Upload(LeaderboardClient& client, const LeaderboardReference& board,
                         const std::string& name, int score, const std::string& extra = "") {
        UploadOutcome outcome;
        client.UploadEntry(
            board, {name, score, extra},
            [&](bool bSuccess, const UploadReceipt& receipt) {
                outcome.Order.push_back(bSuccess ? "complete:true" : "complete:false");
                outcome.Receipt = receipt;
            },
            [&](const std::string& error) { outcome.Order.push_back("error:" + error); });
        Step();
        return outcome;
    }

    // The query holds rows to skip, rows to take and a period in days, where 0 means no time
    // limit. A failure fails the case unless the caller passes error to receive the text; in both
    // situations the returned page is empty.
    std::vector<LeaderboardEntry> Page(LeaderboardClient& client, const LeaderboardReference& board,
                                       LeaderboardQuery query, std::string* error = nullptr) {
        std::vector<LeaderboardEntry> entries;
        client.GetEntries(
            board, query, [&](const std::vector<LeaderboardEntry>& page) { entries = page; },
            [&](const std::string& text) {
                if (error) {
                    *error = text;
                } else {
                    ADD_FAILURE() << text;
                }
            });
        Step();
        return entries;
    }

    // Declared ahead of the services and clients, so it is destroyed after them and the folder
    // outlives whatever still has files open in it.
    testing_support::TempFolder _folder{"candy-contract"};
    std::shared_ptr<service::ManualClock> _clock = std::make_shared<service::ManualClock>();
    std::shared_ptr<EmbeddedServices> _embedded;
    std::unique_ptr<testing_support::TestServer> _server;
    std::vector<std::unique_ptr<BackendClient>> _backends;
    std::vector<std::unique_ptr<LeaderboardClient>> _boards;
};

TEST_P(OnlineContractTest, TheFirstLoginMakesTheAccountAndLaterOnesFindIt) {
    BackendClient& phone = NewBackend();
    EXPECT_FALSE(phone.IsClientLoggedIn());
    const LoginResult first = LogIn(phone, "device-1");
    EXPECT_TRUE(first.bNewlyCreated);
    EXPECT_EQ(first.PlayerId.size(), 16u);
    EXPECT_TRUE(phone.IsClientLoggedIn());
    // A new client with an outbox of its own knows nothing of the first login, so finding the same
    // PlayerId shows that the account is looked up by the custom id in the service.
    const LoginResult again = LogIn(NewBackend(), "device-1");
    EXPECT_FALSE(again.bNewlyCreated);
    EXPECT_EQ(again.PlayerId, first.PlayerId);
    EXPECT_NE(LogIn(NewBackend(), "device-2").PlayerId, first.PlayerId);
}

TEST_P(OnlineContractTest, ACallAfterTheTicketExpiredLogsInAgainByItself) {
    BackendClient& phone = NewBackend();
    const LoginResult first = LogIn(phone, "device-long-run");
    // Three lifetimes put the ticket well past its end. The save below succeeds without a LogIn
    // call, so the client must have renewed its login by itself.
    _clock->Advance(3 * service::DEFAULT_TICKET_LIFETIME_SECONDS);
    ASSERT_FALSE(Save(phone, {{"Archievement", "after a long night"}}));
    EXPECT_EQ(Data(phone)["Archievement"].Value, "after a long night");
    // Shows that the silent login found the existing account and did not create a second one.
    EXPECT_EQ(LogIn(NewBackend(), "device-long-run").PlayerId, first.PlayerId);
}

TEST_P(OnlineContractTest, CallsBeforeALoginAndLoginsWithoutAnAccountAreRefused) {
    BackendClient& phone = NewBackend();
    auto refused = Save(phone, {{"Archievement", "{}"}});
    ASSERT_TRUE(refused);
    // Only the start is compared, which fixes the method, status and code while leaving the rest
    // of the report open.
    EXPECT_THAT(*refused, StartsWith("UpdateUserData failed: 401 Unauthorized (unauthorized)"));
    auto missing = Report<LoginResult>([&](auto ok, auto bad) {
        phone.LoginWithCustomId({"nobody", false}, ok, bad);
    });
    ASSERT_TRUE(missing);
    EXPECT_THAT(*missing, StartsWith("LoginWithCustomId failed: 404 Not Found (not_found)"));
}

TEST_P(OnlineContractTest, DataRoundTripsLiterallyAndEachPlayerSeesOnlyTheirOwn) {
    BackendClient& mine = NewBackend();
    BackendClient& theirs = NewBackend();
    LogIn(mine, "device-mine");
    LogIn(theirs, "device-theirs");
    // Texts that would change an SQL statement or a page if they were spliced into one.
    const std::string tricky = std::string("{\"a\":\"Robert'); DROP TABLE players;--\",\"b\":\"") +
                               "<script>x</script>\"}\n\t" + std::string(1, '\0') +
                               "End \xea\xb0\x80";
    // The tricky text also holds a NUL, added as std::string(1, '\0') because a plain literal
    // would be cut off there, and a three-byte UTF-8 character. Comparing the whole value later
    // catches truncation as well as changed bytes. The second entry puts SQL into the key rather
    // than the value.
    ASSERT_FALSE(Save(mine, {{"Archievement", tricky}, {"'; DELETE FROM player_data; --", "1"}}));
    ASSERT_FALSE(Save(theirs, {{"Archievement", "theirs"}}));
    auto data = Data(mine);
    ASSERT_EQ(data.size(), 2u);
    EXPECT_EQ(data["Archievement"].Value, tricky);
    EXPECT_EQ(data["'; DELETE FROM player_data; --"].Value, "1");
    EXPECT_EQ(data["Archievement"].LastUpdated, _clock->NowSeconds());
    EXPECT_EQ(Data(theirs)["Archievement"].Value, "theirs");

    // One call both overwrites a key and removes another, and the single record left afterwards
    // shows that both halves took effect.
    ASSERT_FALSE(Save(mine, {{"Archievement", "v2"}}, {"'; DELETE FROM player_data; --"}));
    data = Data(mine);
    ASSERT_EQ(data.size(), 1u);
    EXPECT_EQ(data["Archievement"].Value, "v2");
}

TEST_P(OnlineContractTest, RefusedUpdatesNameTheirLimitAndChangeNothing) {
    BackendClient& phone = NewBackend();
    LogIn(phone, "device-limits");
    ASSERT_FALSE(Save(phone, {{"kept", "1"}}));
    struct Case {
        std::map<std::string, std::string> Data;
        std::string Report;
    };
    // Each case pairs a valid change, "kept" to "2", with one bad entry: a value one byte over 32
    // KiB, a key with a line break, or an empty key. If updates were applied entry by entry,
    // "kept" would no longer be "1" at the end.
    const std::vector<Case> cases = {
        {{{"kept", "2"}, {"big", std::string(32 * 1024 + 1, 'x')}},
         "UpdateUserData failed: 413 Content Too Large (too_large)"},
        {{{"kept", "2"}, {"bad\nkey", "1"}},
         "UpdateUserData failed: 400 Bad Request (invalid_argument)"},
        {{{"kept", "2"}, {"", "1"}}, "UpdateUserData failed: 400 Bad Request (invalid_argument)"},
    };
    for (const Case& c : cases) {
        auto refused = Save(phone, c.Data);
        ASSERT_TRUE(refused);
        EXPECT_THAT(*refused, StartsWith(c.Report));
    }
    auto data = Data(phone);
    EXPECT_EQ(data.size(), 1u);
    EXPECT_EQ(data["kept"].Value, "1");
}

TEST_P(OnlineContractTest, StatisticsRankTiesTogether) {
    std::vector<std::string> ids = {"a", "b", "c", "d"};
    const std::vector<int> values = {50, 70, 50, 10};
    BackendClient* last = nullptr;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        BackendClient& client = NewBackend();
        LogIn(client, "stat-" + ids[i]);
        auto failed = Report<UpdatePlayerStatisticsResult>([&](auto ok, auto bad) {
            client.UpdatePlayerStatistics({{{"CollectedCandy", values[i]}}}, ok, bad);
        });
        ASSERT_FALSE(failed) << *failed;
        // Gives each player a different update time, so the two values of 50 tie on value alone.
        _clock->Advance(1);
        last = &client;
    }
    GetLeaderboardResult top;
    auto failed = Report<GetLeaderboardResult>(
        [&](auto ok, auto bad) {
            last->GetLeaderboard({"CollectedCandy", 0, 10}, ok, bad);
        },
        &top);
    ASSERT_FALSE(failed) << *failed;
    ASSERT_EQ(top.Leaderboard.size(), 4u);
    std::vector<std::pair<int, int>> ranksAndValues;
    for (const auto& entry : top.Leaderboard) {
        ranksAndValues.push_back({entry.Rank, entry.StatValue});
    }
    // A rank is one more than the number of players with a higher value: 70 is 1, both 50s are 2,
    // and 10 is 4 because three players are ahead. Position is the zero-based row, hence 3 for
    // that last entry.
    EXPECT_EQ(ranksAndValues,
              (std::vector<std::pair<int, int>>{{1, 70}, {2, 50}, {2, 50}, {4, 10}}));
    EXPECT_EQ(top.Leaderboard[3].Position, 3);
    auto tooMany = Report<GetLeaderboardResult>([&](auto ok, auto bad) {
        last->GetLeaderboard({"CollectedCandy", 0, 101}, ok, bad);
    });
    ASSERT_TRUE(tooMany);
    EXPECT_THAT(*tooMany, StartsWith("GetLeaderboard failed: 413 Content Too Large (too_large)"));
}

TEST_P(OnlineContractTest, OneIdentityKeepsOneEntryAndAResetStartsAnother) {
    LeaderboardClient& phone = NewBoards();
    LeaderboardClient& other = NewBoards();
    auto first = Upload(phone, CANDY_BOARD, "Pumpkin", 120, "tag");
    EXPECT_EQ(first.Order, (std::vector<std::string>{"complete:true"}));
    EXPECT_EQ(first.Receipt.Rank, 1);
    EXPECT_EQ(first.Receipt.UploadTime, static_cast<std::uint64_t>(_clock->NowSeconds()));
    _clock->Advance(5);
    // The lower score replaces the 120, as the page below shows with 90: the latest upload counts,
    // not the best. Its empty extra replaces "tag" in the same way.
    EXPECT_EQ(Upload(phone, CANDY_BOARD, "Pumpkin", 90).Order,
              (std::vector<std::string>{"complete:true"}));
    EXPECT_EQ(Upload(other, CANDY_BOARD, "Ghost", 200).Receipt.Rank, 1);

    auto page = Page(phone, CANDY_BOARD, {0, 100, 0});
    ASSERT_EQ(page.size(), 2u);
    EXPECT_EQ(page[0].UserName, "Ghost");
    EXPECT_FALSE(page[0].IsCurrentPlayer);
    EXPECT_EQ(page[1].UserName, "Pumpkin");
    EXPECT_EQ(page[1].Score, 90);
    EXPECT_EQ(page[1].Rank, 2);
    EXPECT_EQ(page[1].Extra, "");
    EXPECT_TRUE(page[1].IsCurrentPlayer);

    // The next upload comes from a new identity, so it adds a third row instead of replacing the
    // 90. The order becomes Ghost 200, Pumpkin 95, Pumpkin 90.
    phone.ResetPlayer();
    Upload(phone, CANDY_BOARD, "Pumpkin", 95);
    page = Page(phone, CANDY_BOARD, {0, 100, 0});
    ASSERT_EQ(page.size(), 3u);
    EXPECT_EQ(page[1].Score, 95);
    EXPECT_TRUE(page[1].IsCurrentPlayer);
    EXPECT_FALSE(page[2].IsCurrentPlayer); // the old identity's entry is no longer "mine"
    EXPECT_TRUE(Page(phone, SIZE_BOARD, {0, 100, 0}).empty());
}

TEST_P(OnlineContractTest, PeriodsAndPagesFollowTheClock) {
    LeaderboardClient& phone = NewBoards();
    for (int i = 0; i < 5; ++i) {
        LeaderboardClient& player = NewBoards();
        Upload(player, CANDY_BOARD, "P" + std::to_string(i), 100 - i);
        _clock->Advance(service::SECONDS_PER_DAY);
    }
    // Uploaded 5, 4, 3, 2 and 1 days ago: a week holds all, a day only the newest.
    EXPECT_EQ(Page(phone, CANDY_BOARD, {0, 100, 7}).size(), 5u);
    // P4 is exactly one day old at this point and still listed, so the edge of the period is
    // inclusive.
    auto today = Page(phone, CANDY_BOARD, {0, 100, 1});
    ASSERT_EQ(today.size(), 1u);
    EXPECT_EQ(today[0].UserName, "P4");
    // Ranks are counted within the chosen period: P4's 96 is the lowest of the five scores but the
    // only one of the day.
    EXPECT_EQ(today[0].Rank, 1);
    auto second = Page(phone, CANDY_BOARD, {2, 2, 0});
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(second[0].UserName, "P2");
    // Skipping rows does not restart the ranks. P2 is first on this page but third on the board.
    EXPECT_EQ(second[0].Rank, 3);
}

TEST_P(OnlineContractTest, BadUploadsAndPagesFailWithTheSameReportsEverywhere) {
    LeaderboardClient& phone = NewBoards();
    struct Case {
        LeaderboardReference Board;
        std::string Name;
        std::string Extra;
        std::string Error;
    };
    // The last two cases differ in the key alone: 64 hex digits are well formed but match no
    // board, giving 404, while "not-a-key" is rejected for its form with 400.
    const std::vector<Case> cases = {
        {CANDY_BOARD, std::string(33, 'n'), "",
         "Upload to CollectedCandyLB_Mobile failed: 413 too_large"},
        {CANDY_BOARD, "Tab\tName", "",
         "Upload to CollectedCandyLB_Mobile failed: 400 invalid_argument"},
        {CANDY_BOARD, "Fine", std::string(101, 'e'),
         "Upload to CollectedCandyLB_Mobile failed: 413 too_large"},
        {{"CollectedCandyLB", std::string(64, 'f')},
         "Fine",
         "",
         "Upload to CollectedCandyLB failed: 404 not_found"},
        {{"CollectedCandyLB", "not-a-key"},
         "Fine",
         "",
         "Upload to CollectedCandyLB failed: 400 invalid_argument"},
    };
    for (const Case& c : cases) {
        auto outcome = Upload(phone, c.Board, c.Name, 1, c.Extra);
        // Has to be an ASSERT, since the two lines after it index Order[0] and Order[1].
        ASSERT_EQ(outcome.Order.size(), 2u) << c.Error;
        EXPECT_EQ(outcome.Order[0], "complete:false");
        EXPECT_THAT(outcome.Order[1], StartsWith("error:" + c.Error));
    }
    std::string error;
    Page(phone, CANDY_BOARD, {0, 101, 0}, &error);
    EXPECT_THAT(error, StartsWith("Reading CollectedCandyLB_Mobile failed: 413 too_large"));
    // An empty board confirms that none of the refused uploads left an entry behind.
    EXPECT_TRUE(Page(phone, CANDY_BOARD, {0, 100, 0}).empty());
}

TEST_P(OnlineContractTest, UserNamesAreStoredInNfcAndShownLiterally) {
    LeaderboardClient& phone = NewBoards();
    // Here the accent is a separate combining mark, U+0301, after a plain e. NFC joins the two
    // into U+00E9, the bytes c3 a9 expected below, while the markup and quote characters come back
    // unchanged.
    const std::string decomposed = "Ame\xcc\x81lie<b>&'; DROP--";
    EXPECT_EQ(Upload(phone, CANDY_BOARD, decomposed, 7).Order,
              (std::vector<std::string>{"complete:true"}));
    auto page = Page(phone, CANDY_BOARD, {0, 10, 0});
    ASSERT_EQ(page.size(), 1u);
    EXPECT_EQ(page[0].UserName, "Am\xc3\xa9lie<b>&'; DROP--");
}

INSTANTIATE_TEST_SUITE_P(Services, OnlineContractTest,
                         ::testing::Values(Backing::Embedded, Backing::ServerOnSqlite,
                                           Backing::ServerOnPostgresql),
                         BackingName);

} // namespace
