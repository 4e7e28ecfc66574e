#pragma once
// One thread that runs the services' work in the order it was posted, so results come back
// in the order they were asked for. Shutting down finishes what was posted (a save asked
// for just before quitting is still written) and then stops the thread; work posted to run
// later (a retry) that is not yet due is dropped then.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace game::platform {

class ServiceWorker {
public:
    ServiceWorker();
    ~ServiceWorker(); // ShutDown()
    ServiceWorker(const ServiceWorker&) = delete;
    ServiceWorker& operator=(const ServiceWorker&) = delete;

    // Runs the work on the worker thread (any thread may post). Work posted after
    // ShutDown is dropped (false).
    bool Post(std::function<void()> work);
    // Runs the work on the worker thread once the delay has passed, after the work posted
    // before it is due; dropped at ShutDown if not yet due.
    bool PostAfter(std::chrono::milliseconds delay, std::function<void()> work);
    // Runs everything already posted, then joins the thread. Safe to call twice.
    void ShutDown();

private:
    using TimePoint = std::chrono::steady_clock::time_point;
    void Loop();

    std::mutex _mutex;
    std::condition_variable _changed;
    std::deque<std::function<void()>> _work;
    std::multimap<TimePoint, std::function<void()>> _later;
    bool _stopping = false;
    std::thread _thread;
};

} // namespace game::platform
