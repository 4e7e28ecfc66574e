/*
 * Runs queued work one piece at a time on its own thread. Post fills _work and PostAfter fills
 * _later, ordered by due time; Loop moves what is due to the back of _work and takes from the
 * front. One mutex guards both lists and _stopping, and each change wakes the thread to look
 * again.
 */
#include "game/platform/ServiceWorker.h"

namespace game::platform {

// _thread is the last member, so the mutex and the lists exist before Loop uses them.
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

bool ServiceWorker::PostAfter(std::chrono::milliseconds delay, std::function<void()> work) {
    {
        std::lock_guard lock(_mutex);
        if (_stopping) {
            return false;
        }
        _later.emplace(std::chrono::steady_clock::now() + delay, std::move(work));
    }
    _changed.notify_one();
    return true;
}

void ServiceWorker::ShutDown() {
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
        _later.clear();
    }
    _changed.notify_one();
    // A thread cannot join itself, so a call from the worker's own work only asks for the stop.
    if (_thread.joinable() && _thread.get_id() != std::this_thread::get_id()) {
        _thread.join();
    }
}

void ServiceWorker::Loop() {
    while (true) {
        std::function<void()> work;
        {
            std::unique_lock lock(_mutex);
            while (true) {
                // Due delayed work joins the queue behind what was posted before it.
                const TimePoint now = std::chrono::steady_clock::now();
                while (!_later.empty() && _later.begin()->first <= now) {
                    _work.push_back(std::move(_later.begin()->second));
                    _later.erase(_later.begin());
                }
                // _stopping counts only once _work is empty, so posted work still runs.
                if (!_work.empty()) {
                    break;
                }
                if (_stopping) {
                    return;
                }
                if (_later.empty()) {
                    _changed.wait(lock);
                } else {
                    // A copy: the wait reads the time again on waking, and ShutDown may have
                    // emptied the list by then.
                    const TimePoint due = _later.begin()->first;
                    _changed.wait_until(lock, due);
                }
            }
            work = std::move(_work.front());
            _work.pop_front();
        }
        // Run with the mutex free, so the work may itself post.
        work();
    }
}

} // namespace game::platform
