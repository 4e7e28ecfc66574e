/*
 * Schedules named calls on a component, steps the engine through game time, and checks which calls
 * ran and in what order. Caller logs its calls in a list that the tests compare. Pending calls are
 * dropped by name, all together, or along with the component that owns them.
 */
#include "support/EngineFixture.h"

#include "engine/core/Component.h"

#include <string>
#include <vector>

using namespace engine;

namespace {

class Caller : public Component {
public:
    std::vector<std::string> Calls;
    void Shrink() { Calls.push_back("Shrink@" + std::to_string(Time::Now())); }
    void Remove() { Calls.push_back("Remove"); }
};

using DelayedCallsTest = testing_support::EngineFixture;

TEST_F(DelayedCallsTest, RunAtTheirGameTimeInDueOrder) {
    auto& c = GetScene().CreateObject("c").AddComponent<Caller>();
    // Scheduled in the opposite order to their due times, so the result shows sorting by time and
    // not by insertion.
    c.Invoke("Remove", 0.5f, &Caller::Remove);
    c.Invoke("Shrink", 0.2f, &Caller::Shrink);
    EXPECT_TRUE(c.IsInvoking("Shrink"));
    StepUntil(0.19);
    EXPECT_TRUE(c.Calls.empty());
    StepUntil(0.6);
    ASSERT_EQ(c.Calls.size(), 2u);
    // Only the prefix is compared, because the time after the @ depends on which frame ran the
    // call.
    EXPECT_EQ(c.Calls[0].rfind("Shrink@", 0), 0u);
    EXPECT_EQ(c.Calls[1], "Remove");
    EXPECT_FALSE(c.IsInvoking("Shrink"));
}

TEST_F(DelayedCallsTest, CancelByNameCancelsEveryCallOfThatName) {
    auto& c = GetScene().CreateObject("c").AddComponent<Caller>();
    c.Invoke("Shrink", 0.1f, &Caller::Shrink);
    c.Invoke("Shrink", 0.3f, &Caller::Shrink);
    c.Invoke("Remove", 0.2f, &Caller::Remove);
    c.CancelInvoke("Shrink");
    EXPECT_FALSE(c.IsInvoking("Shrink"));
    EXPECT_TRUE(c.IsInvoking("Remove"));
    StepUntil(1.0);
    EXPECT_EQ(c.Calls, (std::vector<std::string>{"Remove"}));

    c.Invoke("Shrink", 0.1f, &Caller::Shrink);
    c.Invoke("Remove", 0.1f, &Caller::Remove);
    c.CancelInvoke();
    StepUntil(2.0);
    // The one entry is the Remove from the first half; cancelling without a name dropped both new
    // calls.
    EXPECT_EQ(c.Calls.size(), 1u);
}

TEST_F(DelayedCallsTest, ACallCanCancelALaterCallDueInTheSameFrame) {
    auto& c = GetScene().CreateObject("c").AddComponent<Caller>();
    c.Invoke("First", 0.1f, [&c] {
        c.Calls.push_back("First");
        c.CancelInvoke("Second");
    });
    // Cancelling goes by the given name, not the function: had this run, it would have logged
    // "Remove".
    c.Invoke("Second", 0.1f, &Caller::Remove);
    StepUntil(0.5);
    EXPECT_EQ(c.Calls, (std::vector<std::string>{"First"}));
}

TEST_F(DelayedCallsTest, FollowTheClockAndDieWithTheirComponent) {
    auto& c = GetScene().CreateObject("c").AddComponent<Caller>();
    c.Invoke("Remove", 1.0f, &Caller::Remove);
    // At time scale zero, 300 steps add no game time, so the call stays pending. It runs later,
    // once the scale is back at one.
    Eng().GetClock().SetTimeScale(0.0f);
    Step(300);
    EXPECT_TRUE(c.Calls.empty());
    Eng().GetClock().SetTimeScale(1.0f);

    auto& doomed = GetScene().CreateObject("d").AddComponent<Caller>();
    bool ran = false;
    doomed.Invoke("X", 0.1f, [&ran] { ran = true; });
    Destroy(doomed.GetGameObject());
    // Goes well past the 0.1 s due time, so the destroyed component's call had every chance to
    // run.
    StepUntil(2.0);
    EXPECT_FALSE(ran);
    EXPECT_EQ(c.Calls, (std::vector<std::string>{"Remove"}));
}

} // namespace
