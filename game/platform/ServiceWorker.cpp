#include "game/platform/ServiceWorker.h"

namespace game::platform {

ServiceWorker::ServiceWorker() : _thread([this] { Loop(); }) {}

ServiceWorker::~ServiceWorker() {
    ShutDown();
}

bool ServiceWorker::Post(std::function<void()> work) {
    {
        std::lock_guard lock(_mutex);
        if (_stopping) {
            return false;
        }
        _work.push_back(std::move(work));
    }
    _changed.notify_one();
    return true;
}

void ServiceWorker::ShutDown() {
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
    }
    _changed.notify_one();
    if (_thread.joinable() && _thread.get_id() != std::this_thread::get_id()) {
        _thread.join();
    }
}

void ServiceWorker::Loop() {
    while (true) {
        std::function<void()> work;
        {
            std::unique_lock lock(_mutex);
            _changed.wait(lock, [this] { return _stopping || !_work.empty(); });
            if (_work.empty()) {
                return;
            }
            work = std::move(_work.front());
            _work.pop_front();
        }
        work();
    }
}

} // namespace game::platform
