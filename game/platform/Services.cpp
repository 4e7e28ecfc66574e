#include "game/platform/Services.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/storage/UserPaths.h"
#include "game/platform/EmbeddedBackendClient.h"
#include "game/platform/EmbeddedLeaderboardClient.h"
#include "game/platform/LeaderboardIdentity.h"
#include "service/Log.h"

#include <thread>

namespace game::platform {
namespace {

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

// The library's lines go to the engine's log, which belongs to the main thread.
void RouteServiceLog() {
    const std::thread::id mainThread = std::this_thread::get_id();
    service::SetLogSink([mainThread](service::LogLevel level, std::string_view message) {
        const engine::LogLevel engineLevel =
            level == service::LogLevel::Error ? engine::LogLevel::Error : engine::LogLevel::Info;
        std::string line = "[Services] " + std::string(message);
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

std::shared_ptr<EmbeddedServices> MakeEmbedded(const ServiceConfig& config,
                                               const std::filesystem::path& dataDir) {
    EmbeddedServices::Settings settings;
    settings.StoreFile = dataDir / EMBEDDED_STORE_FILE;
    settings.TitleId = config.Backend.TitleId;
    for (const auto& [name, key] : config.Leaderboards.Boards) {
        settings.Boards.push_back({key, name});
    }
    auto embedded = std::make_shared<EmbeddedServices>(std::move(settings));
    if (service::Status opened = embedded->Open(); !opened) {
        engine::Log::Error("[Services] The embedded services cannot open their store: " +
                           opened.GetError().Message + " (each call reports this until it opens)");
    }
    return embedded;
}

void ReportOnline(std::string_view service, const std::string& endpoint) {
    engine::Log::Error("[Services] The " + std::string(service) + " is set to online (" + endpoint +
                       "), but this build has no network client; the embedded one is used");
}

} // namespace

void Services::Start(const ServiceConfig& config, const std::filesystem::path& dataDir) {
    Hub& hub = TheHub();
    FinishEmbedded(hub);
    RouteServiceLog();
    hub.Config = config;
    hub.Embedded = MakeEmbedded(config, dataDir);
    if (config.Backend.Mode == ServiceMode::Online) {
        ReportOnline("back-end", config.Backend.Endpoint);
    }
    if (config.Leaderboards.Mode == ServiceMode::Online) {
        ReportOnline("leaderboard service", config.Leaderboards.Endpoint);
    }
    hub.Backend = std::make_unique<EmbeddedBackendClient>(hub.Embedded);
    hub.Leaderboards = std::make_unique<EmbeddedLeaderboardClient>(
        hub.Embedded, dataDir / LEADERBOARD_IDENTITY_FILE);
    hub.bStarted = true;
}

void Services::StartFromFiles() {
    const engine::Engine* engine = engine::Engine::CurrentOrNull();
    const std::string gameFile = engine ? engine->ResolveAssetPath(SERVICE_CONFIG_ASSET) : "";
    const std::filesystem::path userFile = engine::UserPaths::ConfigDir() / SERVICE_CONFIG_FILE;
    ServiceConfigResult loaded = LoadServiceConfig(
        std::filesystem::path(gameFile.empty() ? SERVICE_CONFIG_ASSET : gameFile), userFile);
    for (const std::string& error : loaded.Errors) {
        engine::Log::Error("[Services] " + error + " (using the embedded services)");
    }
    Start(loaded.Config, engine::UserPaths::DataDir());
}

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

LeaderboardReference Services::Board(std::string_view name) {
    const auto& boards = Config().Leaderboards.Boards;
    const auto found = boards.find(std::string(name));
    return {std::string(name), found != boards.end() ? found->second : std::string()};
}

void Services::Install(std::unique_ptr<BackendClient> backend,
                       std::unique_ptr<LeaderboardClient> leaderboards) {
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

void Services::ShutDown() {
    Hub& hub = TheHub();
    FinishEmbedded(hub);
    hub.Backend.reset();
    hub.Leaderboards.reset();
    hub.Embedded.reset();
    hub.bStarted = false;
    service::SetLogSink(nullptr);
}

} // namespace game::platform
