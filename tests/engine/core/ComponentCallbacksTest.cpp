// Components are called only for the steps and contacts their class overrides; any override
// (in the class, in a base between it and Component, kept private, or beside an overload)
// counts, and a component whose class the engine cannot see is called for everything.

#include "support/EngineFixture.h"

#include "engine/core/Component.h"

#include <memory>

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

} // namespace
