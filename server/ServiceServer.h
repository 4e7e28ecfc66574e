#pragma once
// One running candy-ambush-server: its store, the back-end and the leaderboards on it, the
// API, the per-client rate limit and the HTTPS (or loopback plain-HTTP) listener. Keeps no
// state of its own beyond the rate limiter's counters: sessions, accounts and entries all
// live in the database, so any number of instances can serve one PostgreSQL database.
//
// Stop() (any thread, e.g. on SIGTERM) stops taking connections; requests under way
// finish and are answered, then Run() returns.

#include "server/ServerConfig.h"
#include "service/Clock.h"
#include "service/Result.h"
#include "service/Storage.h"

#include <memory>
#include <string>

namespace server {

class ServiceServer {
public:
    // Opens the settings' database, unless a store is handed in (tests).
    static service::Result<std::unique_ptr<ServiceServer>>
    Create(const ServerSettings& settings, std::shared_ptr<service::Storage> storage = nullptr,
           std::shared_ptr<const service::Clock> clock = nullptr);
    ~ServiceServer();
    ServiceServer(const ServiceServer&) = delete;
    ServiceServer& operator=(const ServiceServer&) = delete;

    // The port listened on (the chosen one when the settings asked for port 0).
    int Port() const;
    // Serves until Stop(); false when listening failed.
    bool Run();
    bool IsRunning() const;
    void Stop();

    const std::shared_ptr<service::Storage>& Storage() const;

    struct Parts;

private:
    explicit ServiceServer(std::unique_ptr<Parts> parts);
    std::unique_ptr<Parts> _parts;
};

// The TLS private key's PEM text: from the file, else from CANDY_SERVER_TLS_KEY.
service::Result<std::string> ReadTlsKey(const std::string& keyFile);

// Makes a board with a new public key (for --create-board); prints nothing itself.
service::Result<std::string> CreateBoard(const ServerSettings& settings, const std::string& name);

} // namespace server
