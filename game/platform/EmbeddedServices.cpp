/*
 * Opens the shared store on demand and hands out the two services built on it. GetBackend and
 * GetLeaderboards go through Open, which returns at once when _storage is set; the job from
 * CloseStoreLater clears the three members, so the next request builds them again. _mutex guards
 * these members because Open may be called from threads other than the worker.
 */
#include "game/platform/EmbeddedServices.h"

#include "service/sqlite/SqliteStorage.h"

namespace game::platform {

EmbeddedServices::EmbeddedServices(Settings settings) : _settings(std::move(settings)) {}

EmbeddedServices::~EmbeddedServices() {
    ShutDown();
}

service::Status EmbeddedServices::Open() {
    std::lock_guard lock(_mutex);
    if (_storage) {
        return service::Ok();
    }
    auto opened = service::SqliteStorage::Open(_settings.StoreFile);
    if (!opened) {
        return opened.GetError();
    }
    auto leaderboards =
        std::make_shared<service::LeaderboardService>(opened.Value(), _settings.Clock);
    // The members stay unset until the boards are registered, so after a failure here the next
    // call starts afresh.
    for (const service::BoardInfo& board : _settings.Boards) {
        auto added = leaderboards->AddBoard(board);
        if (!added) {
            return service::MakeError(added.GetError().Code,
                                      "the board " + board.Name +
                                          " cannot be registered: " + added.GetError().Message);
        }
    }
    _storage = opened.Value();
    _leaderboards = std::move(leaderboards);
    _backend = std::make_shared<service::Backend>(_storage, _settings.Clock,
                                                  service::BackendSettings{_settings.TitleId});
    return service::Ok();
}

bool EmbeddedServices::CloseStoreLater() {
    return _worker.Post([this] {
        std::lock_guard lock(_mutex);
        _backend.reset();
        _leaderboards.reset();
        _storage.reset();
    });
}

service::Result<std::shared_ptr<const service::Backend>> EmbeddedServices::GetBackend() {
    if (service::Status opened = Open(); !opened) {
        return opened.GetError();
    }
    // Open has released the mutex by now, as one thread must not lock a std::mutex twice. The
    // returned shared_ptr keeps the back-end object alive after CloseStoreLater has dropped the
    // member.
    std::lock_guard lock(_mutex);
    return _backend;
}

service::Result<std::shared_ptr<const service::LeaderboardService>>
EmbeddedServices::GetLeaderboards() {
    if (service::Status opened = Open(); !opened) {
        return opened.GetError();
    }
    std::lock_guard lock(_mutex);
    return _leaderboards;
}

} // namespace game::platform
