/*
 * Checks how work posted from other threads reaches the main thread: it is queued, run by a drain
 * in posting order, and finished before waiting routines resume in that frame. The queue is a
 * single shared instance, so a test that closes it has to reset it. Tickets announce work still to
 * come, which lets a drain wait for it.
 */
#include "support/EngineFixture.h"

#include "engine/core/Component.h"
#include "engine/core/MainThreadQueue.h"

#include <atomic>
#include <thread>
#include <vector>

using namespace engine;

namespace {

using MainThreadQueueTest = testing_support::EngineFixture;

class Waiter : public Component {
public:
    // The posted completion sets Done, and the routine awaiting this operation goes on once IsDone
    // reports true.
    struct Flag : AsyncOperation {
        bool Done = false;
        bool IsDone() const override { return Done; }
    };
    Flag Operation;
    std::int64_t ResumedFrame = -1;
    Routine AwaitIt() {
        co_await Operation;
        ResumedFrame = Time::FrameCount();
    }
};

TEST_F(MainThreadQueueTest, CompletionsRunOnTheMainThreadBeforeRoutinesResumeInTheSameFrame) {
    auto& w = GetScene().CreateObject("w").AddComponent<Waiter>();
    w.StartRoutine(w.AwaitIt());
    Step(2);

    const auto mainThread = std::this_thread::get_id();
    std::thread::id ranOn;
    std::int64_t completedFrame = -1;
    auto ticket = MainThreadQueue::Instance().Expect();
    // The ticket is moved into the thread's lambda, which is mutable because posting through the
    // ticket changes the captured copy.
    std::thread worker([&, t = std::move(ticket)]() mutable {
        t.Post([&] {
            ranOn = std::this_thread::get_id();
            completedFrame = Time::FrameCount();
            w.Operation.Done = true;
        });
    });
    // Joining first means the post is already queued, so the -1 below shows that posting alone
    // runs nothing; it also makes reading the variable free of a race.
    worker.join();
    EXPECT_EQ(completedFrame, -1) << "nothing runs outside a drain";
    Step(1);
    EXPECT_EQ(ranOn, mainThread);
    EXPECT_EQ(w.ResumedFrame, completedFrame) << "the awaiting routine resumes in that frame";
}

TEST_F(MainThreadQueueTest, KeepsPostingOrderAndRunsLaterPostsAtTheNextDrain) {
    auto& queue = MainThreadQueue::Instance();
    std::vector<int> order;
    // The nested post lands in the queue while it is being drained. It must wait for the next
    // drain, so the first returns 2 and the second 1.
    queue.Post([&] {
        order.push_back(1);
        queue.Post([&] { order.push_back(3); });
    });
    queue.Post([&] { order.push_back(2); });
    EXPECT_EQ(queue.Drain(), 2);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_EQ(queue.Drain(), 1);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST_F(MainThreadQueueTest, DeterministicDrainWaitsForEveryTicketAndADroppedTicketCountsAsDone) {
    auto& queue = MainThreadQueue::Instance();
    queue.SetWaitForPendingWork(true);
    std::atomic<bool> delivered = false;
    auto slow = queue.Expect();
    auto dropped = queue.Expect();
    EXPECT_EQ(queue.PendingTickets(), 2);
    std::thread worker([&, t = std::move(slow), d = std::move(dropped)]() mutable {
        // The delay makes it likely that the drain starts before the post arrives, so a drain that
        // did not wait would return 0.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        { auto gone = std::move(d); } // a worker that failed without posting
        t.Post([&] { delivered = true; });
    });
    EXPECT_EQ(queue.Drain(), 1);
    EXPECT_TRUE(delivered) << "the drain waited for the slow worker";
    EXPECT_EQ(queue.PendingTickets(), 0);
    worker.join();
}

TEST_F(MainThreadQueueTest, NothingIsDeliveredOnceTheProgramQuits) {
    auto& queue = MainThreadQueue::Instance();
    bool ran = false;
    auto ticket = queue.Expect();
    queue.Post([&] { ran = true; });
    queue.Close();
    ticket.Post([&] { ran = true; });
    queue.Post([&] { ran = true; });
    EXPECT_EQ(queue.Drain(), 0);
    EXPECT_FALSE(ran);
    // Opens the shared queue again for the tests that follow.
    queue.Reset();
}

} // namespace
