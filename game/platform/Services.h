#pragma once
// The game's two hosted-service clients for the whole program run (they outlive scenes):
// made at start-up from the service configuration, reached from the main thread.
//
// Embedded services keep their store in the data folder: backend.sqlite3 (the back-end's
// accounts and data and the leaderboards' boards and entries, one SQLite file) and
// leaderboard-player.json (the leaderboard client's local player identity). A service set
// to online talks to candy-ambush-server instead (OnlineBackendClient,
// OnlineLeaderboardClient) and keeps what it could not send in backend-outbox.json and
// leaderboard-outbox.json there.

#include "game/platform/BackendClient.h"
#include "game/platform/LeaderboardClient.h"
#include "game/platform/ServiceConfig.h"

#include <filesystem>
#include <memory>
#include <string_view>

namespace game::platform {

inline constexpr const char* EMBEDDED_STORE_FILE = "backend.sqlite3";
inline constexpr const char* SERVICE_CONFIG_ASSET = "services/services.json";

class Services {
public:
    // When the embedded store opens. Either way every call on it runs after the opening,
    // and what is wrong with the file goes to the engine's log.
    enum class StoreOpening {
        AtOnce, // in Start(): its reasons are in the log when Start() returns
        // First on the services' thread, so making a new store (a few synced writes) runs
        // beside the scene load; its reasons arrive at the next drain of the main thread's
        // queue (deterministic runs wait for them there; a run that quits before its first
        // frame has none).
        OnServiceThread,
    };

    // Makes the clients for this configuration, with embedded stores in dataDir. Calling it
    // again replaces the clients (after finishing the old ones' work).
    static void Start(const ServiceConfig& config, const std::filesystem::path& dataDir,
                      StoreOpening opening = StoreOpening::AtOnce);
    // Start() with the configuration read from the game's settings file and the player's
    // override (mistakes go to the engine's log) and the engine's data folder.
    static void StartFromFiles(StoreOpening opening = StoreOpening::AtOnce);

    // The clients; StartFromFiles() first if nothing was started (main thread).
    static BackendClient& Backend();
    static LeaderboardClient& Leaderboards();
    static const ServiceConfig& Config();
    // The configured board of that name (an empty key when it is not configured).
    static LeaderboardReference Board(std::string_view name);

    // Tests: use these clients instead (either may be null to keep the current one).
    static void Install(std::unique_ptr<BackendClient> backend,
                        std::unique_ptr<LeaderboardClient> leaderboards);

    // The program is about to end: the embedded store closes on the services' thread once
    // the work handed to them is done, while the main thread goes on (with its own saves);
    // a call after this opens the store again.
    static void CloseStoreSoon();

    // The program is ending: finishes the work already handed to the embedded services
    // (nothing more is delivered) and forgets the clients.
    static void ShutDown();
};

} // namespace game::platform
