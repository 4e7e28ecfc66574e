/*
 * Pins down the order of the engine's steps within a frame, how its clock turns frame times into
 * game time and fixed steps, and which objects get steps at all. Recorder sends a line for each
 * callback through Trace into the fixture's vector, and tests compare that with the expected
 * sequence, so a lost or swapped step shows. They clear the vector between phases to drop lines
 * from setup. The clock tests instead use small local components that write through pointers to
 * the test's own variables.
 */
#include "support/EngineFixture.h"

#include "engine/core/Component.h"

#include <limits>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Null outside a test, when Trace drops its lines; from SetUp to TearDown it points at the running
// test's vector.
std::vector<std::string>* g_trace = nullptr;

void Trace(const std::string& s) {
    if (g_trace) {
        g_trace->push_back(s);
    }
}

class Recorder : public Component {
public:
    explicit Recorder(std::string label = "r") : Label(std::move(label)) {}
    std::string Label;
    void Awake() override { Trace(Label + ".Awake"); }
    void OnEnable() override { Trace(Label + ".OnEnable"); }
    void Start() override {
        Trace(Label + ".Start");
        // A call with zero delay still waits until after this frame's Update, and the routine's
        // line comes only after the next frame's Update.
        Invoke("Call", 0.0f, [this] { Trace(Label + ".DelayedCall"); });
        StartRoutine(Wait());
    }
    void FixedUpdate() override { Trace(Label + ".FixedUpdate"); }
    void Update() override { Trace(Label + ".Update"); }
    void LateUpdate() override { Trace(Label + ".LateUpdate"); }
    void OnDisable() override { Trace(Label + ".OnDisable"); }
    void OnDestroy() override { Trace(Label + ".OnDestroy"); }

    Routine Wait() {
        co_await NextFrame{};
        Trace(Label + ".Routine");
    }
};

class FrameLoopTest : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        g_trace = &trace;
    }
    void TearDown() override {
        // The base goes first so that callbacks run during its teardown still have a live vector
        // to write to.
        EngineFixture::TearDown();
        g_trace = nullptr;
    }
    std::vector<std::string> trace;
};

TEST_F(FrameLoopTest, OneFrameRunsItsStepsInTheDocumentedOrder) {
    GameObject& o = GetScene().CreateObject("o");
    o.AddComponent<Recorder>();
    EXPECT_EQ(trace, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));

    trace.clear();
    Step(1, 0.02); // exactly one fixed step
    EXPECT_EQ(trace, (std::vector<std::string>{"r.Start", "r.FixedUpdate", "r.Update",
                                               "r.DelayedCall", "r.LateUpdate"}));
    trace.clear();
    Step(1, 0.02);
    EXPECT_EQ(trace,
              (std::vector<std::string>{"r.FixedUpdate", "r.Update", "r.Routine", "r.LateUpdate"}));
    trace.clear();
    Destroy(o);
    // A frame time of zero brings no fixed step, so the missing Update and LateUpdate are what
    // shows that the object is passed over.
    Step(1, 0.0);
    EXPECT_EQ(trace, (std::vector<std::string>{"r.OnDisable", "r.OnDestroy"}))
        << "an object handed to Destroy gets no more steps, and goes at the end of the frame";
}

TEST_F(FrameLoopTest, ClockFollowsTheTimeScale) {
    struct Case {
        float Scale;
        int Frames;
        double ExpectedTime;
        std::int64_t ExpectedFixedSteps;
    };
    // A default frame is 1/60 s and a fixed step 0.02 s: 60 frames at scale 1 give 1.0 s and 1.0 /
    // 0.02 = 50 steps. At scale 50 one frame covers 50 / 60 = 0.83 s of game time, yet the full 50
    // s arrive, so the quarter-second cap applies before scaling.
    const Case cases[] = {
        {1.0f, 60, 1.0, 50},
        {0.0f, 60, 0.0, 0},
        {50.0f, 60, 50.0, 2500},
        {0.5f, 120, 1.0, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Scale);
        _engine = std::make_unique<Engine>();
        Eng().GetClock().SetTimeScale(c.Scale);
        int updates = 0;
        struct Counter : Component {
            int* Updates = nullptr;
            void Update() override { ++*Updates; }
        };
        GetScene().CreateObject("c").AddComponent<Counter>().Updates = &updates;
        Step(c.Frames);
        EXPECT_NEAR(Now(), c.ExpectedTime, 1e-6);
        EXPECT_EQ(Eng().GetClock().FixedStepCount(), c.ExpectedFixedSteps);
        EXPECT_EQ(updates, c.Frames) << "frame steps run whatever the time scale";
    }
}

TEST_F(FrameLoopTest, AStallCoversAtMostAQuarterSecondAndABrokenFrameTimeNone) {
    // 5.0 s is cut to 0.25 s, and 0.25 / 0.02 = 12.5 gives 12 fixed steps with 0.01 s left over.
    Step(1, 5.0);
    EXPECT_NEAR(Now(), 0.25, 1e-9);
    EXPECT_EQ(Eng().GetClock().FixedStepCount(), 12);
    // Infinity adds nothing either; it is not cut to 0.25 s as a long but finite frame is.
    for (double broken : {std::numeric_limits<double>::quiet_NaN(),
                          std::numeric_limits<double>::infinity(), -1.0}) {
        Step(1, broken);
        EXPECT_NEAR(Now(), 0.25, 1e-9) << broken;
    }
    Step(1, 0.05);
    EXPECT_NEAR(Now(), 0.30, 1e-9) << "the clock goes on";
}

TEST_F(FrameLoopTest, InsideAFixedStepNowIsTheStepsTime) {
    std::vector<double> times;
    struct Probe : Component {
        std::vector<double>* Times = nullptr;
        void FixedUpdate() override { Times->push_back(Time::NowPrecise()); }
    };
    GetScene().CreateObject("p").AddComponent<Probe>().Times = &times;
    Step(1, 0.05); // two fixed steps fall into the first 0.05 s
    ASSERT_EQ(times.size(), 2u);
    EXPECT_NEAR(times[0], 0.02, 1e-12);
    EXPECT_NEAR(times[1], 0.04, 1e-12);
    EXPECT_NEAR(Now(), 0.05, 1e-12);
}

TEST_F(FrameLoopTest, SwitchedOffComponentsAndInactiveObjectsGetNoSteps) {
    GameObject& parent = GetScene().CreateObject("parent");
    GameObject& child = GetScene().CreateObject("child", &parent.GetTransform());
    auto& a = parent.AddComponent<Recorder>();
    a.Label = "a";
    auto& b = child.AddComponent<Recorder>();
    b.Label = "b";
    Step(1, 0.02);
    // Drops the first frame's lines, and the Awake and OnEnable that AddComponent ran while the
    // label was still "r".
    trace.clear();

    a.SetEnabled(false);
    parent.SetActive(false);
    // Already off, a is not told again when its object goes inactive; b goes off through its
    // parent.
    EXPECT_EQ(trace, (std::vector<std::string>{"a.OnDisable", "b.OnDisable"}));
    EXPECT_FALSE(child.ActiveInHierarchy());
    trace.clear();
    Step(3, 0.02);
    EXPECT_TRUE(trace.empty());

    parent.SetActive(true);
    // Switching the object on does not undo SetEnabled(false), so a stays off.
    EXPECT_EQ(trace, (std::vector<std::string>{"b.OnEnable"}));
}

TEST_F(FrameLoopTest, CreationStepsWaitUntilAnObjectFirstBecomesActive) {
    GameObject& o = GetScene().CreateObject("o");
    o.SetActive(false);
    o.AddComponent<Recorder>();
    EXPECT_TRUE(trace.empty());
    Step();
    EXPECT_TRUE(trace.empty());

    // Switching on and at once off only to run the creation steps.
    o.SetActive(true);
    o.SetActive(false);
    EXPECT_EQ(trace, (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.OnDisable"}));
    trace.clear();
    Step();
    EXPECT_TRUE(trace.empty()) << "no start step while inactive";
    // OnEnable comes at once from SetActive, while the Start still owed waits for the next frame.
    o.SetActive(true);
    Step(1, 0.02);
    EXPECT_EQ(trace.at(0), "r.OnEnable");
    EXPECT_EQ(trace.at(1), "r.Start");
}

TEST_F(FrameLoopTest, ObjectsCreatedAndDestroyedInsideCallbacksAreSafe) {
    struct Spawner : Component {
        int Spawned = 0;
        void Update() override {
            GameObject& o = GetGameObject().GetScene().CreateObject("spawned");
            o.AddComponent<Recorder>("s" + std::to_string(Spawned++));
            Destroy(o);               // gone at the end of this frame
            Destroy(GetGameObject()); // and so is the spawner
        }
    };
    GetScene().CreateObject("spawner").AddComponent<Spawner>();
    Step();
    Step();
    // No s1 appears because the spawner went at the end of the first frame. Handed to Destroy
    // before its first Start, s0 goes straight from OnEnable to OnDisable.
    EXPECT_EQ(trace, (std::vector<std::string>{"s0.Awake", "s0.OnEnable", "s0.OnDisable",
                                               "s0.OnDestroy"}));
    EXPECT_TRUE(GetScene().Objects().empty());
}

} // namespace
