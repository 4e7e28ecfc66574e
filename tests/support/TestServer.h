#pragma once
// candy-ambush-server inside the test process: the real ServiceServer (routes, TLS, limits)
// on 127.0.0.1 at a free port, serving on its own thread, stopped and started again on the
// same port and database when a test wants the service to go away and come back.

#include "server/JsonLog.h"
#include "server/ServiceServer.h"
#include "support/Eventually.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace testing_support {

inline const std::string TEST_BOARD_KEY(64, 'b');
inline const std::string OTHER_BOARD_KEY(64, 'c');

class TestServer {
public:
    // Plain HTTP on the loopback address unless the settings name a certificate.
    static server::ServerSettings Settings(const std::string& database) {
        server::ServerSettings settings;
        settings.ListenHost = "127.0.0.1";
        settings.Port = 0;
        settings.bPlainHttp = true;
        settings.Database = database;
        settings.Threads = 64;
        settings.KeepAliveSeconds = 1; // a stop waits for idle connections at most this long
        settings.RateLimit.RequestsPerSecond = 0;
        settings.Boards = {{"CollectedCandyLB_Mobile", TEST_BOARD_KEY},
                           {"HobbrinSizeLB_Mobile", OTHER_BOARD_KEY}};
        return settings;
    }

    explicit TestServer(server::ServerSettings settings,
                        std::shared_ptr<const service::Clock> clock = nullptr)
        : _settings(std::move(settings)), _clock(std::move(clock)) {
        server::SetLogWriter([](std::string_view) {});
        Start();
    }
    ~TestServer() {
        Stop();
        server::SetLogWriter(nullptr);
    }

    bool IsUp() const { return _server != nullptr; }
    int Port() const { return _settings.Port; }
    std::string Endpoint() const {
        return std::string(_settings.bPlainHttp ? "http://127.0.0.1:" : "https://localhost:") +
               std::to_string(_settings.Port);
    }
    const server::ServerSettings& GetSettings() const { return _settings; }

    // Serves again on the same port and database.
    bool Start() {
        auto made = server::ServiceServer::Create(_settings, nullptr, _clock);
        if (!made) {
            ADD_FAILURE() << "the test server does not start: " << made.GetError().Message;
            return false;
        }
        _server = std::move(made.Value());
        _settings.Port = _server->Port();
        _thread = std::thread([server = _server.get()] { server->Run(); });
        Eventually([&] { return _server->IsRunning(); });
        return true;
    }
    // Stops taking requests; those under way are answered first.
    void Stop() {
        if (!_server) {
            return;
        }
        _server->Stop();
        if (_thread.joinable()) {
            _thread.join();
        }
        _server.reset();
    }

private:
    server::ServerSettings _settings;
    std::shared_ptr<const service::Clock> _clock;
    std::unique_ptr<server::ServiceServer> _server;
    std::thread _thread;
};

} // namespace testing_support
