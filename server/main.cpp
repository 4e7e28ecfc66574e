// candy-ambush-server: the back-end and leaderboard service of Candy Ambush over HTTPS.

#include "server/JsonLog.h"
#include "server/ServerConfig.h"
#include "server/ServiceServer.h"
#include "service/Log.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <pthread.h>
#include <thread>

namespace {

constexpr int EXIT_USAGE = 2;

// SIGTERM and SIGINT are taken by one thread that stops the server gracefully; every other
// thread has them blocked, so no request is cut off by a signal handler.
sigset_t StopSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    return signals;
}

} // namespace

int main(int argc, char** argv) {
    // Writing to a connection that the client has closed raises SIGPIPE, whose default action ends
    // the process. Ignored, it leaves the write to fail with an error instead.
    std::signal(SIGPIPE, SIG_IGN);
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const server::ParsedCommandLine parsed = server::ParseCommandLine(arguments);
    if (!parsed.Error.empty()) {
        std::cerr << "candy-ambush-server: " << parsed.Error << "\n";
        return EXIT_USAGE;
    }
    switch (parsed.Action) {
    case server::ServerAction::Help:
        std::cout << server::UsageText();
        return 0;
    case server::ServerAction::Version:
        std::cout << "candy-ambush-server " << CANDY_VERSION << "\n";
        return 0;
    default:
        break;
    }
    // Set before the board or the server is made, so that messages logged during either already
    // reach the JSON log. Levels other than Error are written as Info.
    service::SetLogSink([](service::LogLevel level, std::string_view message) {
        server::LogEvent(level == service::LogLevel::Error ? server::LogLevel::Error
                                                           : server::LogLevel::Info,
                         "service", {{"message", message}});
    });
    if (parsed.Action == server::ServerAction::CreateBoard) {
        auto key = server::CreateBoard(parsed.Settings, parsed.BoardName);
        if (!key) {
            std::cerr << "candy-ambush-server: the board cannot be made: " << key.GetError().Message
                      << "\n";
            return 1;
        }
        std::cout << key.Value() << "\n";
        return 0;
    }

    const sigset_t signals = StopSignals();
    // New threads inherit the signal mask, so this has to come before the server and the stopper
    // thread are made. A thread with SIGTERM unblocked could take the signal itself and end the
    // process by the default action, and sigwait needs the signals blocked.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    auto made = server::ServiceServer::Create(parsed.Settings);
    if (!made) {
        server::LogEvent(server::LogLevel::Error, "start_failed",
                         {{"message", made.GetError().Message}});
        return 1;
    }
    server::ServiceServer& running = *made.Value();
    // Settles who comes first, the stopper with a real signal or main after Run() has returned.
    // The first exchange gets false and acts; the second gets true and leaves the matter alone.
    std::atomic<bool> bSignalled{false};
    std::thread stopper([&running, &bSignalled, signals] {
        int signal = 0;
        sigwait(&signals, &signal);
        if (bSignalled.exchange(true)) {
            return; // woken by main itself after a failed listen
        }
        server::LogEvent(server::LogLevel::Info, "stopping",
                         {{"signal", signal == SIGTERM ? "SIGTERM" : "SIGINT"}});
        running.Stop();
    });
    server::LogEvent(server::LogLevel::Info, "listening",
                     {{"host", parsed.Settings.ListenHost},
                      {"port", running.Port()},
                      {"tls", !parsed.Settings.bPlainHttp},
                      {"threads", parsed.Settings.Threads}});
    const bool served = running.Run();
    if (!served) {
        server::LogEvent(server::LogLevel::Error, "listen_failed", {});
    }
    // Run() returns once every request under way has been answered.
    if (!bSignalled.exchange(true)) {
        // Without a signal the stopper would still sit in sigwait and the join below would never
        // end. SIGTERM is blocked in that thread, so it only wakes sigwait.
        pthread_kill(stopper.native_handle(), SIGTERM);
    }
    // The stopper uses the server and the flag by reference, so it must have ended before main's
    // locals are destroyed.
    stopper.join();
    server::LogEvent(server::LogLevel::Info, "stopped", {});
    return served ? 0 : 1;
}
