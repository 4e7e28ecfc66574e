// The services' worker: posted work runs in order, delayed work joins the queue when due,
// and shutting down finishes what was posted and drops retries that are not yet due, even
// while the worker is waiting for one (under the sanitizers this once read freed memory).

#include "game/platform/ServiceWorker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using game::platform::ServiceWorker;
using namespace std::chrono_literals;

TEST(ServiceWorkerTest, PostedWorkRunsInOrderAndDueDelayedWorkJoinsBehindIt) {
    std::mutex mutex;
    std::vector<int> order;
    auto note = [&](int n) {
        std::lock_guard lock(mutex);
        order.push_back(n);
    };
    {
        ServiceWorker worker;
        worker.PostAfter(20ms, [&] { note(3); });
        worker.Post([&] { note(1); });
        worker.Post([&] { note(2); });
        std::this_thread::sleep_for(100ms);
        worker.Post([&] { note(4); });
    }
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
}

TEST(ServiceWorkerTest, ShuttingDownWhileWaitingForARetryDropsItAndFinishesThePosted) {
    for (int round = 0; round < 20; ++round) {
        std::atomic<int> ran{0};
        std::atomic<bool> retried{false};
        ServiceWorker worker;
        worker.PostAfter(1h, [&] { retried = true; });
        std::this_thread::sleep_for(1ms); // the worker is waiting for the retry now
        worker.Post([&] { ++ran; });
        worker.ShutDown();
        EXPECT_EQ(ran.load(), 1) << "a save posted before quitting is still written";
        EXPECT_FALSE(retried.load());
        EXPECT_FALSE(worker.Post([&] { ++ran; })) << "nothing runs after the shutdown";
        worker.ShutDown(); // twice is fine
    }
}

} // namespace
