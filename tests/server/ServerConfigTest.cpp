// candy-ambush-server's settings: the command line over the config file, the mistakes each
// is refused for (with what to do), and the per-client rate limit's arithmetic.

#include "server/ServerConfig.h"
#include "server/RateLimiter.h"
#include "service/postgresql/PostgresStorage.h"
#include "support/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace server;
using ::testing::HasSubstr;

namespace {

TEST(ServerConfigTest, TheCommandLineWinsOverTheConfigFile) {
    const testing_support::TempFolder folder("candy-config");
    std::ofstream(folder / "server.json")
        << R"({"listen": "127.0.0.1:9000", "plainHttp": true, "db": "sqlite:a.sqlite3",
              "threads": 4, "rateLimit": {"requestsPerSecond": 5, "burst": 9},
              "boards": {"CollectedCandyLB_Mobile": ")"
        << std::string(64, 'a') << R"("}})";
    const ParsedCommandLine parsed =
        ParseCommandLine({"--db", "sqlite:b.sqlite3", "--config", (folder / "server.json").string(),
                          "--threads", "8"});
    ASSERT_EQ(parsed.Error, "");
    EXPECT_EQ(parsed.Settings.ListenHost, "127.0.0.1");
    EXPECT_EQ(parsed.Settings.Port, 9000);
    EXPECT_TRUE(parsed.Settings.bPlainHttp);
    EXPECT_EQ(parsed.Settings.Database, "sqlite:b.sqlite3");
    EXPECT_EQ(parsed.Settings.Threads, 8);
    EXPECT_EQ(parsed.Settings.RateLimit.RequestsPerSecond, 5);
    EXPECT_EQ(parsed.Settings.RateLimit.Burst, 9);
    EXPECT_EQ(parsed.Settings.Boards.at("CollectedCandyLB_Mobile"), std::string(64, 'a'));
}

TEST(ServerConfigTest, MistakesAreRefusedWithWhatToDo) {
    struct Case {
        std::vector<std::string> Arguments;
        std::string Error;
    };
    const std::vector<Case> cases = {
        {{"--listen", "8443"}, "--listen needs HOST:PORT"},
        {{"--listen", "0.0.0.0:70000"}, "--listen needs HOST:PORT"},
        {{"--threads", "many"}, "--threads needs a whole number from 1 to 1024"},
        {{"--threads"}, "--threads needs a value"},
        {{"--board", "Name=xyz"}, "--board needs NAME=KEY"},
        {{"--plain-http"}, "plain HTTP is only served on a loopback address"},
        {{"--listen", "127.0.0.1:1"}, "HTTPS needs a certificate"},
        {{"--config", "/nonexistent/server.json"}, "cannot read '/nonexistent/server.json'"},
        {{"--bogus"}, "unknown option '--bogus'"},
    };
    for (const Case& c : cases) {
        EXPECT_THAT(ParseCommandLine(c.Arguments).Error, HasSubstr(c.Error)) << c.Arguments[0];
    }
    ServerSettings settings;
    EXPECT_THAT(ApplyConfigText(R"({"threads": 0})", settings), HasSubstr("threads: must be"));
    EXPECT_THAT(ApplyConfigText(R"({"rateLimit": {"perHour": 3}})", settings),
                HasSubstr("rateLimit.perHour: unknown field"));
    EXPECT_THAT(ApplyConfigText("[1]", settings), HasSubstr("not a JSON object"));
    EXPECT_EQ(ParseCommandLine({"--help"}).Action, ServerAction::Help);
    EXPECT_EQ(ParseCommandLine({"--create-board", "Weekly"}).BoardName, "Weekly");
}

TEST(ServerConfigTest, PasswordsInsideADatabaseAddressAreRecognised) {
    EXPECT_TRUE(service::PostgresAddressHasPassword("postgresql://me:secret@db/candy"));
    EXPECT_TRUE(service::PostgresAddressHasPassword("host=db password=secret"));
    EXPECT_FALSE(service::PostgresAddressHasPassword("postgresql://me@db:5432/candy"));
    EXPECT_FALSE(service::PostgresAddressHasPassword("postgresql://[::1]:5432/candy"));
    auto refused = service::PostgresStorage::Open("postgresql://me:secret@127.0.0.1:1/x", {});
    ASSERT_FALSE(refused.IsOk());
    EXPECT_THAT(refused.GetError().Message, HasSubstr("holds a password"));
    EXPECT_THAT(refused.GetError().Message, ::testing::Not(HasSubstr("secret")));
}

TEST(RateLimiterTest, BurstsPassThenTheRateAndEachClientCountsAlone) {
    RateLimiter limiter(2, 3);
    const auto start = RateLimiter::Clock::now();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(limiter.Take("10.0.0.1", start), 0);
    }
    EXPECT_EQ(limiter.Take("10.0.0.1", start), 1); // half a second to wait, rounded up
    EXPECT_EQ(limiter.Take("10.0.0.2", start), 0);
    EXPECT_EQ(limiter.Take("10.0.0.1", start + std::chrono::milliseconds(500)), 0);
    EXPECT_GT(limiter.Take("10.0.0.1", start + std::chrono::milliseconds(500)), 0);
    RateLimiter off(0, 1);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(off.Take("x", start), 0);
    }
}

} // namespace
