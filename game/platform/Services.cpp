/*
 * Builds and owns the one pair of clients, embedded or online, through which the game reaches the
 * back-end and the leaderboards. The state is in a single Hub; the accessors start it from the
 * settings files on first use, unless Start or Install came before. Start winds up the old
 * services and clients before it makes new ones, and after ShutDown the next accessor call starts
 * everything again. The service library's log lines are routed to the engine's log on the thread
 * that called Start.
 */
#include "game/platform/Services.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/storage/UserPaths.h"
#include "game/platform/EmbeddedBackendClient.h"
#include "game/platform/EmbeddedLeaderboardClient.h"
#include "game/platform/LeaderboardIdentity.h"
#include "game/platform/OnlineBackendClient.h"
#include "game/platform/OnlineLeaderboardClient.h"
#include "game/platform/Outbox.h"
#include "service/Log.h"

#include <thread>
#include <vector>

namespace game::platform {
namespace {

// Embedded is shared by the clients that run embedded and is null when both are online. The two
// clients are null until the hub is started and again after ShutDown.
struct Hub {
    bool bStarted = false;
    ServiceConfig Config;
    std::shared_ptr<EmbeddedServices> Embedded;
    std::unique_ptr<BackendClient> Backend;
    std::unique_ptr<LeaderboardClient> Leaderboards;
};

Hub& TheHub() {
    // What the services' thread uses must outlive the hub, which is made after them.
    engine::MainThreadQueue::Instance();
    // As the initialiser of a static the call runs only once, on the first TheHub(); run each
    // time, it would remove the sink that RouteServiceLog sets.
    static const bool sinkFirst = (service::SetLogSink(nullptr), true);
    (void)sinkFirst;
    static Hub hub;
    return hub;
}

void EnsureStarted() {
    if (!TheHub().bStarted) {
        Services::StartFromFiles();
    }
}

struct LogLine {
    engine::LogLevel Level;
    std::string Text;
};

// Set on the services' thread while it opens the store there: the library's lines of the
// opening are kept to be written together with its outcome.
thread_local std::vector<LogLine>* t_openingLines = nullptr;

// The library's lines go to the engine's log, which belongs to the main thread.
void RouteServiceLog() {
    // Whichever thread calls this is taken as the main thread, so Start has to be called there.
    const std::thread::id mainThread = std::this_thread::get_id();
    service::SetLogSink([mainThread](service::LogLevel level, std::string_view message) {
        const engine::LogLevel engineLevel =
            level == service::LogLevel::Error ? engine::LogLevel::Error : engine::LogLevel::Info;
        std::string line = "[Services] " + std::string(message);
        // The pointer is per thread, so only lines from the opening thread are held back; others
        // go their usual way meanwhile.
        if (t_openingLines) {
            t_openingLines->push_back({engineLevel, std::move(line)});
            return;
        }
        if (std::this_thread::get_id() == mainThread) {
            engine::Log::Write(engineLevel, line);
            return;
        }
        engine::MainThreadQueue::Instance().Post(
            [engineLevel, line = std::move(line)] { engine::Log::Write(engineLevel, line); });
    });
}

void FinishEmbedded(Hub& hub) {
    if (hub.Embedded) {
        hub.Embedded->ShutDown();
    }
}

constexpr const char* STORE_FAILURE = "[Services] The embedded services cannot open their store: ";
constexpr const char* STORE_FAILURE_AFTER = " (each call reports this until it opens)";

std::shared_ptr<EmbeddedServices> MakeEmbedded(const ServiceConfig& config,
                                               const std::filesystem::path& dataDir,
                                               Services::StoreOpening opening) {
    EmbeddedServices::Settings settings;
    settings.StoreFile = dataDir / EMBEDDED_STORE_FILE;
    settings.TitleId = config.Backend.TitleId;
    for (const auto& [name, key] : config.Leaderboards.Boards) {
        settings.Boards.push_back({key, name});
    }
    auto embedded = std::make_shared<EmbeddedServices>(std::move(settings));
    if (opening == Services::StoreOpening::OnServiceThread) {
        // The worker belongs to the services and stops before they go, so the pointer
        // outlives this work. What the opening has to say is written as the log stood now:
        // the game switches its notices off once its round starts, which is before the first
        // drain, and a damaged store must still be reported.
        auto ticket = std::make_shared<engine::MainThreadQueue::Ticket>(
            engine::MainThreadQueue::Instance().Expect());
        EmbeddedServices* services = embedded.get();
        const bool bLogWasOn = engine::Log::IsEnabled();
        const bool bPosted = embedded->Post([services, ticket, bLogWasOn] {
            std::vector<LogLine> lines;
            // Points at a local, so it has to be cleared before lines is moved from or goes out of
            // scope.
            t_openingLines = &lines;
            const service::Status opened = services->Open();
            t_openingLines = nullptr;
            if (!opened) {
                lines.push_back({engine::LogLevel::Error,
                                 STORE_FAILURE + opened.GetError().Message + STORE_FAILURE_AFTER});
            }
            // Both ways out post the ticket once, with nullptr when the opening had nothing to
            // say.
            if (lines.empty()) {
                ticket->Post(nullptr);
                return;
            }
            ticket->Post([lines = std::move(lines), bLogWasOn] {
                const bool bLogIsOn = engine::Log::IsEnabled();
                engine::Log::SetEnabled(bLogWasOn);
                for (const LogLine& line : lines) {
                    engine::Log::Write(line.Level, line.Text);
                }
                engine::Log::SetEnabled(bLogIsOn);
            });
        });
        // If the work was not accepted, the store is opened below on the calling thread, as for
        // the other way of opening.
        if (bPosted) {
            return embedded;
        }
    }
    // A failed opening is logged and the services are returned all the same, so the embedded
    // clients still have an object to call.
    if (service::Status opened = embedded->Open(); !opened) {
        engine::Log::Error(STORE_FAILURE + opened.GetError().Message + STORE_FAILURE_AFTER);
    }
    return embedded;
}

std::unique_ptr<BackendClient> MakeBackend(const ServiceConfig& config,
                                           const std::filesystem::path& dataDir,
                                           const std::shared_ptr<EmbeddedServices>& embedded) {
    if (config.Backend.Mode == ServiceMode::Online) {
        OnlineBackendClient::Settings settings;
        settings.Config = config.Backend;
        settings.OutboxFile = dataDir / BACKEND_OUTBOX_FILE;
        engine::Log::Info("[Services] The back-end is online: " + config.Backend.Endpoint);
        return std::make_unique<OnlineBackendClient>(std::move(settings));
    }
    // embedded is not null here: Start makes the services when either mode is embedded.
    return std::make_unique<EmbeddedBackendClient>(embedded);
}

std::unique_ptr<LeaderboardClient>
MakeLeaderboards(const ServiceConfig& config, const std::filesystem::path& dataDir,
                 const std::shared_ptr<EmbeddedServices>& embedded) {
    if (config.Leaderboards.Mode == ServiceMode::Online) {
        OnlineLeaderboardClient::Settings settings;
        settings.Config = config.Leaderboards;
        settings.IdentityFile = dataDir / LEADERBOARD_IDENTITY_FILE;
        settings.OutboxFile = dataDir / LEADERBOARD_OUTBOX_FILE;
        engine::Log::Info("[Services] The leaderboards are online: " +
                          config.Leaderboards.Endpoint);
        return std::make_unique<OnlineLeaderboardClient>(std::move(settings));
    }
    // The same identity file as the online client gets, so changing the mode keeps the path.
    return std::make_unique<EmbeddedLeaderboardClient>(embedded,
                                                       dataDir / LEADERBOARD_IDENTITY_FILE);
}

} // namespace

void Services::Start(const ServiceConfig& config, const std::filesystem::path& dataDir,
                     StoreOpening opening) {
    Hub& hub = TheHub();
    FinishEmbedded(hub);
    // The old clients finish their work (online ones keep what they could not send).
    hub.Backend.reset();
    hub.Leaderboards.reset();
    RouteServiceLog();
    hub.Config = config;
    const bool bAnyEmbedded = config.Backend.Mode == ServiceMode::Embedded ||
                              config.Leaderboards.Mode == ServiceMode::Embedded;
    hub.Embedded = bAnyEmbedded ? MakeEmbedded(config, dataDir, opening) : nullptr;
    // Made only now that the old clients are gone: with the same dataDir, old and new online
    // clients would otherwise share the outbox files.
    hub.Backend = MakeBackend(config, dataDir, hub.Embedded);
    hub.Leaderboards = MakeLeaderboards(config, dataDir, hub.Embedded);
    hub.bStarted = true;
}

void Services::StartFromFiles(StoreOpening opening) {
    const engine::Engine* engine = engine::Engine::CurrentOrNull();
    // Without an engine, or when the asset is not resolved, the asset name itself is used as the
    // path.
    const std::string gameFile = engine ? engine->ResolveAssetPath(SERVICE_CONFIG_ASSET) : "";
    const std::filesystem::path userFile = engine::UserPaths::ConfigDir() / SERVICE_CONFIG_FILE;
    ServiceConfigResult loaded = LoadServiceConfig(
        std::filesystem::path(gameFile.empty() ? SERVICE_CONFIG_ASSET : gameFile), userFile);
    // Errors do not stop the start: the loaded configuration then has both modes set to embedded.
    for (const std::string& error : loaded.Errors) {
        engine::Log::Error("[Services] " + error + " (using the embedded services)");
    }
    Start(loaded.Config, engine::UserPaths::DataDir(), opening);
}

// The reference lasts only until Start, Install or ShutDown replaces or destroys the client, so
// fetch it again rather than keep it.
BackendClient& Services::Backend() {
    EnsureStarted();
    return *TheHub().Backend;
}

LeaderboardClient& Services::Leaderboards() {
    EnsureStarted();
    return *TheHub().Leaderboards;
}

const ServiceConfig& Services::Config() {
    EnsureStarted();
    return TheHub().Config;
}

// A name the configuration lacks gives a reference with an empty key. That can happen after the
// game's file failed to load, because the boards may then be missing.
LeaderboardReference Services::Board(std::string_view name) {
    const auto& boards = Config().Leaderboards.Boards;
    const auto found = boards.find(std::string(name));
    return {std::string(name), found != boards.end() ? found->second : std::string()};
}

void Services::Install(std::unique_ptr<BackendClient> backend,
                       std::unique_ptr<LeaderboardClient> leaderboards) {
    // A null argument leaves that client as it is, so the hub must be started to have one. With
    // both given no settings are read, and Config() returns what the hub already holds.
    if (!backend || !leaderboards) {
        EnsureStarted();
    }
    Hub& hub = TheHub();
    hub.bStarted = true;
    if (backend) {
        hub.Backend = std::move(backend);
    }
    if (leaderboards) {
        hub.Leaderboards = std::move(leaderboards);
    }
}

void Services::CloseStoreSoon() {
    Hub& hub = TheHub();
    if (hub.Embedded) {
        hub.Embedded->CloseStoreLater();
    }
}

void Services::ShutDown() {
    Hub& hub = TheHub();
    FinishEmbedded(hub);
    // Online clients send what was asked for if the network answers within a moment, and
    // keep the rest in their outboxes for the next run.
    hub.Backend.reset();
    hub.Leaderboards.reset();
    hub.Embedded.reset();
    hub.bStarted = false;
    // Removed last, so lines logged while the clients and services wind up are still routed.
    service::SetLogSink(nullptr);
}

} // namespace game::platform
