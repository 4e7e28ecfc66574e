#pragma once
// The back-end and the leaderboards running inside the game: one SQLite store in the data
// folder and one worker thread that both embedded clients hand their calls to (so results
// come back in the order they were asked for, whichever service they belong to).
//
// The store opens on first use, or at once with Open(); a store that cannot be opened is
// tried again at the next call, and every call in between reports the reason.

#include "game/platform/ServiceWorker.h"
#include "service/Backend.h"
#include "service/Clock.h"
#include "service/LeaderboardService.h"
#include "service/Storage.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace game::platform {

class EmbeddedServices {
public:
    struct Settings {
        std::filesystem::path StoreFile;        // backend.sqlite3 in the data folder
        std::string TitleId;                    // the back-end's title
        std::vector<service::BoardInfo> Boards; // registered in the store when it opens
        std::shared_ptr<const service::Clock> Clock = std::make_shared<service::SystemClock>();
    };

    explicit EmbeddedServices(Settings settings);
    ~EmbeddedServices(); // ShutDown()
    EmbeddedServices(const EmbeddedServices&) = delete;
    EmbeddedServices& operator=(const EmbeddedServices&) = delete;

    const Settings& GetSettings() const { return _settings; }

    // Opens the store now (any thread); the error when it cannot.
    service::Status Open();
    // The services over the opened store (opening it first when needed).
    service::Result<std::shared_ptr<const service::Backend>> GetBackend();
    service::Result<std::shared_ptr<const service::LeaderboardService>> GetLeaderboards();

    // Runs work on the services' thread, in posting order; false once shut down.
    bool Post(std::function<void()> work) { return _worker.Post(std::move(work)); }
    // Finishes the work already posted and stops the thread.
    void ShutDown() { _worker.ShutDown(); }
    // Closes the store on the services' thread behind the work already posted, without
    // waiting (closing folds its write-ahead log into the store: a few synced writes). A call after
    // it opens the store again. False once shut down.
    bool CloseStoreLater();

private:
    Settings _settings;
    std::mutex _mutex;
    std::shared_ptr<service::Storage> _storage;
    std::shared_ptr<const service::Backend> _backend;
    std::shared_ptr<const service::LeaderboardService> _leaderboards;
    ServiceWorker _worker; // last: its thread stops before the services go
};

} // namespace game::platform
