// Components are called only for the steps and contacts their class overrides; any override
// (in the class, in a base between it and Component, kept private, or beside an overload)
// counts, and a component whose class the engine cannot see is called for everything.

#include "support/EngineFixture.h"

#include "engine/core/Component.h"

#include <memory>
#include <string>
#include <vector>

using namespace engine;

namespace {

struct Plain : Component {};
struct Ticking : Component {
    int Updates = 0;
    void Update() override { ++Updates; }
};
struct InheritsTicking : Ticking {};
struct Secret : Component {
    int Fixed = 0;

private:
    void FixedUpdate() override { ++Fixed; }
};
struct Overloaded : Component {
    int Late = 0;
    using Component::LateUpdate;
    void LateUpdate(int times) { Late += times; }
};
struct Toucher : Component {
    void OnTriggerStay2D(Collider2D&) override {}
    void OnCollisionEnter2D(const Collision2D&) override {}
};

TEST(ComponentCallbacksTest, AClassCountsAsCalledForWhatItOverrides) {
    using C = Component;
    const struct {
        const char* Name;
        std::uint8_t Calls;
        std::uint8_t Expected;
    } cases[] = {
        {"plain", C::CallbacksOf<Plain>(), 0},
        {"ticking", C::CallbacksOf<Ticking>(), C::CALLS_UPDATE},
        {"inherits ticking", C::CallbacksOf<InheritsTicking>(), C::CALLS_UPDATE},
        {"private override", C::CallbacksOf<Secret>(), C::CALLS_FIXED_UPDATE},
        {"overload beside the default", C::CallbacksOf<Overloaded>(), C::CALLS_LATE_UPDATE},
        {"contacts", C::CallbacksOf<Toucher>(), C::CALLS_TRIGGER_STAY | C::CALLS_COLLISION_ENTER},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.Calls, c.Expected) << c.Name;
    }
}

using ComponentStepsTest = testing_support::EngineFixture;

TEST_F(ComponentStepsTest, OverridesRunHoweverTheComponentWasMade) {
    GameObject& o = GetScene().CreateObject("o");
    Ticking& added = o.AddComponent<Ticking>();
    InheritsTicking& inherited = o.AddComponent<InheritsTicking>();
    Secret& secret = o.AddComponent<Secret>();
    auto byHand = std::make_unique<Ticking>(); // attached without its class: called for all
    Ticking& attached = static_cast<Ticking&>(o.AttachComponent(std::move(byHand)));
    Step(3, 0.02);
    EXPECT_EQ(added.Updates, 3);
    EXPECT_EQ(inherited.Updates, 3);
    EXPECT_EQ(attached.Updates, 3);
    EXPECT_GE(secret.Fixed, 2);
}

// Each step's pass keeps its list of components from one structure change to the next; the
// lists are made together, passing over objects whose components have none of the steps.
std::vector<std::string>* stepLog = nullptr;
struct Stepper : Component {
    std::string Tag;
    void FixedUpdate() override { stepLog->push_back("F " + Tag); }
    void Update() override { stepLog->push_back("U " + Tag); }
    void LateUpdate() override { stepLog->push_back("L " + Tag); }
};
struct LateOnly : Component {
    std::string Tag;
    void LateUpdate() override { stepLog->push_back("L " + Tag); }
};
struct FixedOnly : Component {
    std::string Tag;
    void FixedUpdate() override { stepLog->push_back("F " + Tag); }
};
struct Spawner : Component {
    GameObject* Target = nullptr;
    bool Done = false;
    void Update() override {
        if (!Done) {
            Done = true;
            Target->AddComponent<LateOnly>().Tag = "spawned";
        }
    }
};

TEST_F(ComponentStepsTest, EachStepRunsInObjectThenComponentOrderAsComponentsComeAndGo) {
    std::vector<std::string> log;
    stepLog = &log;
    const auto frame = [&] {
        log.clear();
        Step(1, 0.02); // exactly one fixed step
        return log;
    };
    using Log = std::vector<std::string>;
    GameObject& a = GetScene().CreateObject("a");
    a.AddComponent<Stepper>().Tag = "a1";
    a.AddComponent<LateOnly>().Tag = "a2";
    GameObject& quiet = GetScene().CreateObject("quiet");
    quiet.AddComponent<Plain>();
    GameObject& b = GetScene().CreateObject("b");
    b.AddComponent<FixedOnly>().Tag = "b1";
    b.AddComponent<Stepper>().Tag = "b2";
    EXPECT_EQ(frame(), (Log{"F a1", "F b1", "F b2", "U a1", "U b2", "L a1", "L a2", "L b2"}));

    // An object that had no steps gains some: it is walked again, in its place.
    quiet.AddComponent<Stepper>().Tag = "q";
    frame(); // q starts here
    EXPECT_EQ(frame(), (Log{"F a1", "F q", "F b1", "F b2", "U a1", "U q", "U b2", "L a1", "L a2",
                            "L q", "L b2"}));

    // Added inside the frame pass: not started, so not in this frame's later pass either.
    Spawner& spawner = b.AddComponent<Spawner>();
    spawner.Target = &a;
    frame();
    EXPECT_EQ(frame(), (Log{"F a1", "F q", "F b1", "F b2", "U a1", "U q", "U b2", "L a1", "L a2",
                            "L spawned", "L q", "L b2"}));

    // Removed: the lists are made again without it, the rest in order.
    Destroy(*a.GetComponent<Stepper>());
    Destroy(*quiet.GetComponent<Stepper>());
    frame();
    EXPECT_EQ(frame(), (Log{"F b1", "F b2", "U b2", "L a2", "L spawned", "L b2"}));
    stepLog = nullptr;
}

} // namespace
