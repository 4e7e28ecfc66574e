/*
 * Exercises routines, the coroutines a component starts and the engine resumes frame by frame,
 * against a clock the fixture steps by hand. Small components record when they resume, and the
 * tests compare those records after a known amount of game time. Much of it concerns endings: a
 * routine must stop when it is stopped, or when its object is destroyed or switched off, without
 * upsetting other routines.
 */
#include "support/EngineFixture.h"

#include "engine/core/Component.h"

#include <vector>

using namespace engine;

namespace {

class Ticker : public Component {
public:
    std::vector<double> Marks;
    // Each wait begins when the one before has ended, so the marks lie at least a second apart and
    // drift by up to a frame per wait.
    Routine EverySecond(int count) {
        for (int i = 0; i < count; ++i) {
            co_await WaitForSeconds{1.0f};
            Marks.push_back(Time::NowPrecise());
        }
    }
    // Takes a pointer because the test changes the flag after the routine has started; the flag
    // has to outlive the wait. The mark of -1 cannot be confused with a time.
    Routine UntilFlag(const bool* flag) {
        co_await WaitUntil{[flag] { return *flag; }};
        Marks.push_back(-1.0);
    }
};

using RoutineTest = testing_support::EngineFixture;

TEST_F(RoutineTest, WaitsGameSecondsAndStandsStillWhileTimeIsStopped) {
    auto& t = GetScene().CreateObject("t").AddComponent<Ticker>();
    t.StartRoutine(t.EverySecond(3));
    StepUntil(1.5);
    ASSERT_EQ(t.Marks.size(), 1u);
    EXPECT_GE(t.Marks[0], 1.0);
    // A wait ends on the first frame at or after its due time, hence up to one frame late; the
    // tiny extra absorbs rounding.
    EXPECT_LT(t.Marks[0], 1.0 + FRAME + 1e-9);

    Eng().GetClock().SetTimeScale(0.0f);
    Step(600);
    EXPECT_EQ(t.Marks.size(), 1u) << "time scale 0 freezes the wait";

    // At scale 50 a frame of 1/60 second advances the game by about 0.83 seconds. From 1.5 the
    // clock reaches about 2.33, 3.17 and 4.0, which is enough for the second and third marks.
    Eng().GetClock().SetTimeScale(50.0f);
    Step(3); // 2.5 game seconds
    EXPECT_EQ(t.Marks.size(), 3u);
}

TEST_F(RoutineTest, RunsAtOnceUpToItsFirstWait) {
    struct Immediate : Component {
        int Before = 0, After = 0;
        Routine Go() {
            ++Before;
            co_await NextFrame{};
            ++After;
        }
    };
    auto& c = GetScene().CreateObject("c").AddComponent<Immediate>();
    c.StartRoutine(c.Go());
    EXPECT_EQ(c.Before, 1);
    EXPECT_EQ(c.After, 0);
    Step();
    EXPECT_EQ(c.After, 1);
}

TEST_F(RoutineTest, EndsWithItsObjectAndNeverResumesAfterDestructionOrDeactivation) {
    struct Case {
        const char* Name;
        // A plain function pointer is enough, since the lambdas in the table capture nothing.
        void (*End)(GameObject&);
    };
    const Case cases[] = {
        {"destroyed", [](GameObject& o) { Destroy(o); }},
        {"switched off", [](GameObject& o) { o.SetActive(false); }},
        {"parent switched off",
         [](GameObject& o) { o.GetTransform().Parent()->GetGameObject().SetActive(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        GameObject& parent = GetScene().CreateObject("parent");
        GameObject& o = GetScene().CreateObject("o", &parent.GetTransform());
        auto& t = o.AddComponent<Ticker>();
        // After the destroyed case the references o and t dangle, so this handle decides whether
        // they may be used again.
        const Handle<GameObject> object(&o);
        RoutineHandle h = t.StartRoutine(t.EverySecond(5));
        StepUntil(Now() + 1.1);
        ASSERT_EQ(t.Marks.size(), 1u);
        c.End(o);
        Step();
        EXPECT_FALSE(Eng().Routines().IsRunning(h));
        if (object.Exists()) {
            // Both are switched on because the cases turned off different ones; an object is
            // active only while its parent is too.
            o.SetActive(true);
            parent.SetActive(true);
            // Three more seconds would add marks if the routine, which still had four waits to go,
            // had survived.
            StepUntil(Now() + 3.0);
            EXPECT_EQ(t.Marks.size(), 1u) << "switching back on does not revive the routine";
        }
        Destroy(parent);
        Step();
    }
}

TEST_F(RoutineTest, AWaitConditionMayStartStopOrSwitchOffRoutinesWithoutDisturbingOthers) {
    struct Busy : Component {
        int Started = 0;
        Routine Short() {
            ++Started;
            co_await NextFrame{};
        }
        Routine StartsMany() {
            // The condition is evaluated while the scheduler goes through its routines, so the
            // eight starts change the list being walked.
            co_await WaitUntil{[this] {
                for (int i = 0; i < 8; ++i) {
                    StartRoutine(Short()); // grows the scheduler's list mid-check
                }
                return true;
            }};
        }
        Routine SwitchesItselfOff() {
            // Returning true after switching the object off puts the two in conflict: the
            // condition is met, but the routine has ended and must not resume.
            co_await WaitUntil{[this] {
                GetGameObject().SetActive(false);
                return true;
            }};
            ++Started; // never: its object went off
        }
    };
    auto& quitter = GetScene().CreateObject("quitter").AddComponent<Busy>();
    auto& waiter = GetScene().CreateObject("waiter").AddComponent<Ticker>();
    quitter.StartRoutine(quitter.SwitchesItselfOff());
    waiter.StartRoutine(waiter.EverySecond(1));
    Step(2);
    EXPECT_EQ(quitter.Started, 0);
    EXPECT_TRUE(waiter.Marks.empty()) << "the other's wait is untouched";
    // StepUntil takes an absolute game time, so this passes the waiter's one-second mark, counted
    // from its start at 0.
    StepUntil(1.1);
    EXPECT_EQ(waiter.Marks.size(), 1u);

    auto& starter = GetScene().CreateObject("starter").AddComponent<Busy>();
    starter.StartRoutine(starter.StartsMany());
    Step(2);
    EXPECT_EQ(starter.Started, 8);
}

TEST_F(RoutineTest, StopsOneOrAllAndWaitsForConditionsAndOtherRoutines) {
    auto& t = GetScene().CreateObject("t").AddComponent<Ticker>();
    bool flag = false;
    RoutineHandle a = t.StartRoutine(t.EverySecond(10));
    RoutineHandle b = t.StartRoutine(t.UntilFlag(&flag));
    t.StopRoutine(a);
    EXPECT_FALSE(t.IsRoutineRunning(a));
    EXPECT_TRUE(t.IsRoutineRunning(b));
    // Two seconds would have given the stopped routine at least one mark, so an empty list proves
    // the stop.
    StepUntil(2.0);
    EXPECT_TRUE(t.Marks.empty());
    flag = true;
    Step();
    EXPECT_EQ(t.Marks, (std::vector<double>{-1.0}));

    struct Parent : Component {
        int Done = 0;
        Routine Outer(Ticker& child) {
            // Awaiting the returned handle suspends this routine until the child routine ends.
            // Done then copies the number of marks, which is 2 if the child finished first and
            // less if it did not.
            co_await child.StartRoutine(child.EverySecond(2));
            Done = static_cast<int>(child.Marks.size());
        }
    };
    auto& p = t.GetGameObject().AddComponent<Parent>();
    t.Marks.clear();
    p.StartRoutine(p.Outer(t));
    StepUntil(Now() + 2.5);
    EXPECT_EQ(p.Done, 2) << "awaiting a routine resumes after it ended";

    t.StartRoutine(t.EverySecond(10));
    t.StopAllRoutines();
    StepUntil(Now() + 2.0);
    // The two marks come from the awaited routine; the one stopped straight after its start adds
    // none.
    EXPECT_EQ(t.Marks.size(), 2u);
}

TEST_F(RoutineTest, DestroyingItsOwnObjectFromInsideARoutineIsSafe) {
    struct SelfDestruct : Component {
        int Steps = 0;
        Routine Go() {
            ++Steps;
            // Destruction is put off, so the object can still be used for the rest of this step.
            // Switching it off next ends the routine while its own body is on the call stack,
            // which is the case under test.
            Destroy(GetGameObject());
            GetGameObject().SetActive(false);
            co_await NextFrame{};
            ++Steps;
        }
    };
    auto& c = GetScene().CreateObject("c").AddComponent<SelfDestruct>();
    int* steps = &c.Steps;
    c.StartRoutine(c.Go());
    // Read before any frame is stepped, while the component still exists; after the steps below
    // the pointer dangles, so the later checks ask the scene and the scheduler instead.
    EXPECT_EQ(*steps, 1);
    Step(2);
    EXPECT_TRUE(GetScene().Objects().empty());
    EXPECT_EQ(Eng().Routines().RunningCount(), 0u);
}

} // namespace
