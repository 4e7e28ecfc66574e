// The network clients' TLS: the server's certificate and host name are always checked.
// A test server offers a good certificate (from a test authority the client is told
// about), a self-signed one, an expired one and one for another host; only the first is
// accepted, and a refusal is a network failure with curl's reason, never an answer.

#include "game/platform/HttpTransport.h"
#include "game/platform/OnlineBackendClient.h"
#include "support/EngineFixture.h"
#include "support/TempFolder.h"
#include "support/TestCertificates.h"
#include "support/TestServer.h"

#include "engine/core/MainThreadQueue.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

using namespace game::platform;
using ::testing::HasSubstr;

namespace {

class HttpTransportTest : public ::testing::Test {
protected:
    void SetUp() override {
        _certificates = std::make_unique<testing_support::TestCertificates>(_folder);
    }
    void TearDown() override { _server.reset(); }

    // Starts a TLS server with the given certificate and key, replacing the one before. Its
    // database lies in the test's folder, so servers started one after another in a test use the
    // same file.
    void Serve(const testing_support::TestCertificates::Pair& pair) {
        server::ServerSettings settings =
            testing_support::TestServer::Settings("sqlite:" + (_folder / "s.sqlite3").string());
        settings.bPlainHttp = false;
        settings.CertFile = pair.CertFile;
        settings.KeyFile = pair.KeyFile;
        _server = std::make_unique<testing_support::TestServer>(settings);
    }

    // Makes a new transport for each call, so no open connection is carried over and the
    // certificate is checked afresh. The host is both the address to connect to and the name the
    // certificate has to cover. An empty caFile names no extra authority.
    HttpReply Health(const std::string& caFile, const std::string& host = "localhost") {
        HttpTransport transport(
            {"https://" + host + ":" + std::to_string(_server->Port()), caFile});
        return transport.Send("GET", "/health", {}, "");
    }

    // Declared first so that it is destroyed last, after the members that use files in it.
    testing_support::TempFolder _folder{"candy-tls"};
    std::unique_ptr<testing_support::TestCertificates> _certificates;
    std::unique_ptr<testing_support::TestServer> _server;
};

TEST_F(HttpTransportTest, AServerCertificateFromTheConfiguredAuthorityIsAccepted) {
    // Both names are needed, because the second request below addresses the server by its IP
    // address.
    Serve(_certificates->Server("good", {"localhost", "127.0.0.1"}));
    const HttpReply reply = Health(_certificates->CaFile());
    EXPECT_EQ(reply.Status, 200) << reply.Problem;
    EXPECT_EQ(reply.Body, R"({"status":"ok"})");
    EXPECT_EQ(Health(_certificates->CaFile(), "127.0.0.1").Status, 200);
}

TEST_F(HttpTransportTest, SelfSignedExpiredAndWrongHostCertificatesAreRefused) {
    struct Case {
        const char* What;
        testing_support::TestCertificates::Pair Pair;
        std::string CaFile;
    };
    // The two numbers are the validity limits in seconds from now: -3600 to 86400 runs from an
    // hour ago until a day ahead, -86400 * 3 to -86400 ended yesterday, and 86400 to 86400 * 3
    // starts tomorrow. The final true makes the certificate self-signed. The last case has a good
    // certificate whose authority the client has not been told about.
    const std::vector<Case> cases = {
        {"self-signed, system authorities",
         _certificates->Server("self", {"localhost"}, -3600, 86400, true), ""},
        {"self-signed, another authority",
         _certificates->Server("self2", {"localhost"}, -3600, 86400, true),
         _certificates->CaFile()},
        {"expired", _certificates->Server("expired", {"localhost"}, -86400 * 3, -86400),
         _certificates->CaFile()},
        {"not yet valid", _certificates->Server("future", {"localhost"}, 86400, 86400 * 3),
         _certificates->CaFile()},
        {"another host", _certificates->Server("other", {"scores.example.org"}),
         _certificates->CaFile()},
        {"no authority known", _certificates->Server("unknown", {"localhost"}), ""},
    };
    for (const Case& c : cases) {
        Serve(c.Pair);
        const HttpReply reply = Health(c.CaFile);
        // A status of 0 means that no HTTP answer came at all, which sets a refused certificate
        // apart from an error sent by the server.
        EXPECT_EQ(reply.Status, 0) << c.What;
        EXPECT_FALSE(reply.IsAnswer()) << c.What;
        EXPECT_FALSE(reply.Problem.empty()) << c.What;
        // Serve builds the new server before its assignment destroys the old one, so without this
        // line two servers would briefly have the same database file open.
        _server.reset();
    }
}

TEST_F(HttpTransportTest, ARefusedCertificateReachesTheGameAsANetworkFailure) {
    Serve(_certificates->Server("self", {"localhost"}, -3600, 86400, true));
    // Swallows the log output while the expected failure happens; the null sink further down ends
    // that.
    engine::Log::SetSink([](const engine::LogEntry&) {});
    auto engine = std::make_unique<engine::Engine>();
    // Has the tick wait for the request still under way, so one is enough to deliver the error.
    engine::MainThreadQueue::Instance().SetWaitForPendingWork(true);
    std::string report;
    {
        // The inner block destroys the client while the engine still exists. No authority is set
        // in the configuration, so nothing vouches for the self-signed certificate.
        OnlineBackendClient::Settings settings;
        settings.Config.Endpoint = "https://localhost:" + std::to_string(_server->Port());
        settings.OutboxFile = _folder / "outbox.json";
        OnlineBackendClient client(settings);
        client.LoginWithCustomId({"device", true}, nullptr, [&](const BackendError& error) {
            report = error.GenerateErrorReport();
        });
        engine->Tick(1.0 / 60);
    }
    engine.reset();
    engine::Log::SetSink(nullptr);
    EXPECT_THAT(report, HasSubstr("LoginWithCustomId failed: 0 No Response (network)"));
    EXPECT_THAT(report, HasSubstr("certificate"));
}

TEST_F(HttpTransportTest, PlainHttpToATlsPortGetsNoAnswer) {
    Serve(_certificates->Server("good", {"localhost"}));
    HttpTransport transport({"http://127.0.0.1:" + std::to_string(_server->Port()), ""});
    const HttpReply reply = transport.Send("GET", "/health", {}, "");
    // Rules out a successful reply only; how exactly the request fails is left open.
    EXPECT_NE(reply.Status, 200);
}

TEST_F(HttpTransportTest, RequestsShareOneKeptAliveConnection) {
    Serve(_certificates->Server("good", {"localhost"}));
    // A single transport is kept for all four requests, unlike in Health. The first has to open
    // the connection, and each of the other three has to find it still open.
    HttpTransport transport(
        {"https://localhost:" + std::to_string(_server->Port()), _certificates->CaFile()});
    EXPECT_FALSE(transport.Send("GET", "/health", {}, "").bReusedConnection);
    for (int i = 0; i < 3; ++i) {
        const HttpReply reply = transport.Send("GET", "/health", {}, "");
        EXPECT_EQ(reply.Status, 200);
        EXPECT_TRUE(reply.bReusedConnection) << "request " << i;
    }
}

TEST(HttpTransportTimeout, AServerThatNeverAnswersTimesOut) {
    // A socket that takes connections (the kernel completes them) but never reads or writes.
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    // Zeroed, so the port is 0 and the system picks a free one at bind; getsockname then writes
    // the chosen port back into the same structure.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_EQ(::listen(listener, 4), 0);
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    // The connection itself succeeds, as the listener's backlog takes it, so what runs out is the
    // wait for an answer.
    HttpTransport transport({"http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)), "",
                             std::chrono::milliseconds(1000), std::chrono::milliseconds(300)});
    const auto start = std::chrono::steady_clock::now();
    const HttpReply reply = transport.Send("GET", "/health", {}, "");
    const auto waited = std::chrono::steady_clock::now() - start;
    ::close(listener);
    EXPECT_FALSE(reply.IsAnswer());
    EXPECT_THAT(reply.Problem, HasSubstr("Timeout"));
    // Well above the two limits together, 1000 ms and 300 ms, so a slow machine still passes while
    // a transport that ignored them would not.
    EXPECT_LT(waited, std::chrono::seconds(3));
}

TEST(HttpTransportQuery, ValuesAreEscaped) {
    // The space, &, = and / become %20, %26, %3D and %2F, while letters and digits stay. The é is
    // two bytes in UTF-8, C3 and A9, and each is escaped separately.
    EXPECT_EQ(EscapeQueryValue("Collected Candy&x=1/é"), "Collected%20Candy%26x%3D1%2F%C3%A9");
}

TEST(HttpTransportRetryAfter, TheSecondsOfTheHeaderOrNoneWhenItGivesNoUsableNumber) {
    // The header's name matches in either case, blanks before the number are optional, a plus sign
    // is accepted and text after the digits is ignored, so "+30 seconds" gives 30. The largest
    // 32-bit int, 2147483647, still counts, and one more gives 0. A result of 0 therefore stands
    // for a real zero as well as for a negative number, a date, an empty value or another header.
    const std::pair<const char*, int> cases[] = {
        {"Retry-After: 120\r\n", 120},
        {"retry-after:7", 7},
        {"RETRY-AFTER: \t+30 seconds\r\n", 30},
        {"Retry-After: 2147483647\r\n", 2147483647},
        {"Retry-After: 0\r\n", 0},
        {"Retry-After: -5\r\n", 0},
        {"Retry-After: Wed, 21 Oct 2015 07:28:00 GMT\r\n", 0},
        {"Retry-After: 2147483648\r\n", 0}, // too large for the seconds: no advice
        {"Retry-After: 1242949672970\r\n", 0},
        {"Retry-After:", 0},
        {"Content-Length: 12\r\n", 0},
    };
    for (const auto& [line, seconds] : cases) {
        EXPECT_EQ(RetryAfterSeconds(line), seconds) << line;
    }
}

} // namespace
