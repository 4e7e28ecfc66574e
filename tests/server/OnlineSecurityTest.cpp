// What the server refuses, spoken to over plain HTTP on the loopback address: tickets that
// are missing, malformed, unknown, expired or someone else's; bodies, names and pages over
// their limits; malformed JSON; floods (429 with Retry-After). And what it never lets out:
// secrets in its request log, markup from players on its web page.

#include "game/platform/HttpTransport.h"
#include "server/JsonLog.h"
#include "service/Clock.h"
#include "service/LeaderboardService.h"
#include "service/Wire.h"
#include "support/Eventually.h"
#include "support/TempFolder.h"
#include "support/TestServer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <thread>

using game::platform::HttpReply;
using game::platform::HttpTransport;
using ::testing::HasSubstr;
using ::testing::Not;
namespace wire = service::wire;

namespace {

std::mutex gLogMutex;
std::vector<std::string> gLogLines;

void KeepLine(std::string_view line) {
    std::lock_guard lock(gLogMutex);
    gLogLines.emplace_back(line);
}

class OnlineSecurityTest : public ::testing::Test {
protected:
    void SetUp() override {
        Serve(testing_support::TestServer::Settings("sqlite:" + (_folder / "s.sqlite3").string()));
    }
    void TearDown() override {
        _client.reset();
        _server.reset();
    }

    void Serve(server::ServerSettings settings) {
        _client.reset();
        _server.reset();
        _server = std::make_unique<testing_support::TestServer>(std::move(settings), _clock);
        _client =
            std::make_unique<HttpTransport>(game::platform::HttpSettings{_server->Endpoint(), ""});
    }

    HttpReply Send(const std::string& method, const std::string& path, const std::string& body,
                   std::vector<std::string> headers = {}) {
        return _client->Send(method, path, headers, body);
    }

    std::string Ticket(const std::string& customId) {
        const HttpReply reply =
            Send("POST", wire::LOGIN_PATH, wire::WriteLogin({"CandyAmbush", customId, true}));
        EXPECT_EQ(reply.Status, 200) << reply.Body;
        auto login = wire::ReadLoginResult(reply.Body);
        return login ? login.Value().SessionTicket : std::string();
    }

    static std::string Bearer(const std::string& ticket) {
        return "Authorization: Bearer " + ticket;
    }

    static std::string Code(const HttpReply& reply) {
        auto error = wire::ReadErrorBody(reply.Body);
        return error ? error->Code : "(not an error body: " + reply.Body + ")";
    }

    testing_support::TempFolder _folder{"candy-security"};
    std::shared_ptr<service::ManualClock> _clock = std::make_shared<service::ManualClock>();
    std::unique_ptr<testing_support::TestServer> _server;
    std::unique_ptr<HttpTransport> _client;
};

TEST_F(OnlineSecurityTest, EveryBackEndCallChecksItsTicket) {
    const std::string good = Ticket("device-a");
    const std::string expiredOne = Ticket("device-old");
    _clock->Advance(24 * 60 * 60);
    struct Route {
        std::string Method;
        std::string Path;
        std::string Body;
    };
    const std::vector<Route> routes = {
        {"GET", wire::DATA_PATH, ""},
        {"POST", wire::DATA_PATH, wire::WriteDataUpdate({{{"k", "v"}}, {}})},
        {"POST", wire::STATISTICS_PATH, wire::WriteStatisticsUpdate({{"CollectedCandy", 5}})},
        {"GET", std::string(wire::STATISTIC_LEADERBOARD_PATH) + "?statistic=CollectedCandy", ""},
    };
    const std::vector<std::pair<std::string, std::vector<std::string>>> tickets = {
        {"none", {}},
        {"not bearer", {"Authorization: Basic " + good}},
        {"malformed", {Bearer("'; DROP TABLE sessions; --")}},
        {"unknown", {Bearer(std::string(64, 'a'))}},
        {"expired", {Bearer(expiredOne)}},
    };
    for (const Route& route : routes) {
        for (const auto& [what, headers] : tickets) {
            const HttpReply reply = Send(route.Method, route.Path, route.Body, headers);
            EXPECT_EQ(reply.Status, 401) << route.Method << " " << route.Path << " " << what;
            EXPECT_EQ(Code(reply), "unauthorized") << route.Path << " " << what;
        }
        EXPECT_EQ(Send(route.Method, route.Path, route.Body, {Bearer(Ticket("device-a"))}).Status,
                  200)
            << route.Path;
    }
}

TEST_F(OnlineSecurityTest, APlayersTicketReachesOnlyTheirOwnData) {
    const std::string a = Ticket("device-a");
    const std::string b = Ticket("device-b");
    ASSERT_EQ(Send("POST", wire::DATA_PATH, wire::WriteDataUpdate({{{"Archievement", "B's"}}, {}}),
                   {Bearer(b)})
                  .Status,
              200);
    // The body cannot name another player: the ticket alone says whose data it is.
    const std::string sneaky =
        R"({"playerId":"someone-else","set":{"Archievement":"A's"},"remove":[]})";
    ASSERT_EQ(Send("POST", wire::DATA_PATH, sneaky, {Bearer(a)}).Status, 200);
    auto dataOf = [&](const std::string& ticket) {
        return wire::ReadPlayerData(Send("GET", wire::DATA_PATH, "", {Bearer(ticket)}).Body)
            .Value();
    };
    EXPECT_EQ(dataOf(a).at("Archievement").Value, "A's");
    EXPECT_EQ(dataOf(b).at("Archievement").Value, "B's");
    EXPECT_EQ(dataOf(b).size(), 1u);
}

TEST_F(OnlineSecurityTest, OversizedAndMalformedRequestsGetTheirStatusAndAJsonBody) {
    const std::string ticket = Ticket("device-a");
    const std::string board = wire::EntriesPath(testing_support::TEST_BOARD_KEY);
    const std::string identity = service::LeaderboardService::NewPlayerIdentity().Value();
    struct Case {
        std::string What;
        std::string Method;
        std::string Path;
        std::string Body;
        int Status;
        std::string Code;
    };
    const std::vector<Case> cases = {
        {"body over 1 MiB", "POST", wire::DATA_PATH, std::string(2 << 20, 'x'), 413, "too_large"},
        {"name of 33", "POST", board,
         wire::WriteUpload({"", identity, std::string(33, 'n'), 1, "", true}), 413, "too_large"},
        {"page of 101", "GET", board + "?take=101", "", 413, "too_large"},
        {"address too long", "GET", board + "?skip=" + std::string(10000, '1'), "", 414,
         "too_large"},
        {"not JSON", "POST", board, "{\"score\":", 400, "invalid_argument"},
        {"not UTF-8", "POST", board, "{\"userName\":\"\xff\"}", 400, "invalid_argument"},
        {"score as text", "POST", board,
         R"({"playerIdentity":")" + identity + R"(","userName":"a","score":"12"})", 400,
         "invalid_argument"},
        {"score beyond 32 bits", "POST", board,
         R"({"playerIdentity":")" + identity + R"(","userName":"a","score":4294967296})", 400,
         "invalid_argument"},
        {"skip not a number", "GET", board + "?skip=1e3", "", 400, "invalid_argument"},
        {"unknown board", "GET", wire::EntriesPath(std::string(64, 'd')), "", 404, "not_found"},
        {"unknown route", "DELETE", wire::DATA_PATH, "", 404, "not_found"},
    };
    for (const Case& c : cases) {
        const HttpReply reply = Send(c.Method, c.Path, c.Body, {Bearer(ticket)});
        EXPECT_EQ(reply.Status, c.Status) << c.What << ": " << reply.Body;
        EXPECT_EQ(Code(reply), c.Code) << c.What;
    }
}

TEST_F(OnlineSecurityTest, AFloodFromOneAddressGets429WithRetryAfter) {
    server::ServerSettings settings =
        testing_support::TestServer::Settings("sqlite:" + (_folder / "flood.sqlite3").string());
    settings.RateLimit = {2, 5};
    Serve(settings);
    int refused = 0;
    int retryAfter = 0;
    for (int i = 0; i < 30; ++i) {
        const HttpReply reply = Send("GET", wire::HEALTH_PATH, "");
        if (reply.Status == 429) {
            ++refused;
            retryAfter = reply.RetryAfterSeconds;
            EXPECT_EQ(Code(reply), wire::RATE_LIMITED_CODE);
        }
    }
    EXPECT_GE(refused, 20);
    EXPECT_GE(retryAfter, 1);
}

TEST_F(OnlineSecurityTest, RequestLogsHoldNoTicketsIdentitiesOrCustomIds) {
    server::SetLogWriter(KeepLine);
    const std::string ticket = Ticket("my-secret-device");
    const std::string identity = service::LeaderboardService::NewPlayerIdentity().Value();
    Send("GET", wire::DATA_PATH, "", {Bearer(ticket)});
    Send("POST", wire::EntriesPath(testing_support::TEST_BOARD_KEY),
         wire::WriteUpload({"", identity, "Pumpkin", 3, "", true}));
    Send("GET", wire::EntriesPath(testing_support::TEST_BOARD_KEY) + "?take=5", "",
         {std::string(wire::IDENTITY_HEADER) + ": " + identity});
    // A request's line is written just after its answer has gone out.
    testing_support::Eventually([] {
        std::lock_guard lock(gLogMutex);
        return gLogLines.size() >= 4;
    });
    server::SetLogWriter([](std::string_view) {});
    std::lock_guard lock(gLogMutex);
    ASSERT_GE(gLogLines.size(), 4u);
    for (const std::string& line : gLogLines) {
        EXPECT_THAT(line, Not(HasSubstr(ticket)));
        EXPECT_THAT(line, Not(HasSubstr(identity)));
        EXPECT_THAT(line, Not(HasSubstr("my-secret-device")));
        const nlohmann::json json = nlohmann::json::parse(line, nullptr, false);
        ASSERT_TRUE(json.is_object()) << line;
        EXPECT_TRUE(json.contains("time") && json.contains("level") && json.contains("event"));
    }
}

TEST_F(OnlineSecurityTest, TheWebPageEscapesWhatPlayersTyped) {
    const std::string identity = service::LeaderboardService::NewPlayerIdentity().Value();
    ASSERT_EQ(Send("POST", wire::EntriesPath(testing_support::TEST_BOARD_KEY),
                   wire::WriteUpload({"", identity, "<script>alert(1)</script>", 3, "", true}))
                  .Status,
              200);
    const HttpReply page = Send("GET", "/boards?board=0&period=0", "");
    EXPECT_EQ(page.Status, 200);
    EXPECT_THAT(page.Body, HasSubstr("&lt;script&gt;alert(1)&lt;/script&gt;"));
    EXPECT_THAT(page.Body, Not(HasSubstr("<script>")));
    EXPECT_THAT(page.Body, Not(HasSubstr("http://")));
    EXPECT_THAT(page.Body, Not(HasSubstr("https://")));
}

} // namespace
