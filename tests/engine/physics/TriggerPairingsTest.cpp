// Trigger enter/stay/exit in every pairing the game relies on, including pairs Box2D
// itself never reports (kinematic against kinematic or static, sleeping bodies).

#include "PhysicsTestFixture.h"

#include <tuple>

namespace engine::test {
namespace {

struct Pairing {
    // Becomes the test's name suffix, so it must be unique in the suite and hold only letters,
    // digits and underscores.
    const char* Name;
    Side A; // stays at the origin
    Side B; // moved in and out by game code or by its velocity
    // When true, B needs a Rigidbody2D, since the test calls SetVelocity through the pointer
    // without a check.
    bool bMoveByVelocity;
};

class TriggerPairingTest : public PhysicsTest, public ::testing::WithParamInterface<Pairing> {};

TEST_P(TriggerPairingTest, EntersStaysAndExitsOnBothSides) {
    const Pairing& p = GetParam();
    Make("A", p.A, {0.0f, 0.0f});
    GameObject& b = Make("B", p.B, {-5.0f, 0.0f});
    Steps(40); // let everything that can fall asleep do so

    EXPECT_TRUE(Lines.empty());
    if (p.bMoveByVelocity) {
        b.GetComponent<Rigidbody2D>()->SetVelocity({10.0f, 0.0f}); // 0.2 per step
        // The 1-wide boxes meet when B's centre nears -1, about 4 / 0.2 = 20 steps away. Stepping
        // singly ends the loop in the step of the entry, and the cap of 100 ends it if no entry
        // comes.
        for (int i = 0; i < 100 && Count("Enter A<-B") == 0; ++i) {
            Steps(1);
        }
        b.GetComponent<Rigidbody2D>()->SetVelocity({});
    } else {
        MoveTo(b, {0.3f, 0.0f});
        Steps(1);
    }
    EXPECT_EQ(Count("Enter A<-B"), 1);
    EXPECT_EQ(Count("Enter B<-A"), 1);
    TakeLines();

    // Three steps with two listeners give six lines; checking the total as well rules out a
    // repeated enter, an early exit or a hit.
    Steps(3);
    EXPECT_EQ(Count("Stay A<-B"), 3);
    EXPECT_EQ(Count("Stay B<-A"), 3);
    EXPECT_EQ(Lines.size(), 6u);
    TakeLines();

    MoveTo(b, {5.0f, 0.0f});
    // The second step would expose a repeated exit, and comparing the whole list also fixes the
    // order, A's line before B's.
    Steps(2);
    EXPECT_EQ(TakeLines(), (std::vector<std::string>{"Exit A<-B", "Exit B<-A"}));
}

// Every pairing has at least one trigger and at least one side with a kinematic or dynamic body;
// two static sides have a separate test that expects silence.
INSTANTIATE_TEST_SUITE_P(
    Pairings, TriggerPairingTest,
    ::testing::Values(
        Pairing{"CarriedCandyVsDynamicPlayer", DYNAMIC_SOLID, KINEMATIC_TRIGGER, false},
        Pairing{"PlayerWalksIntoCarriedCandy", KINEMATIC_TRIGGER, DYNAMIC_SOLID, true},
        Pairing{"SightingVsDynamicCandy", KINEMATIC_TRIGGER, DYNAMIC_SOLID, false},
        Pairing{"SightingVsCarriedCandy", KINEMATIC_TRIGGER, KINEMATIC_TRIGGER, false},
        Pairing{"RunningMouseSeesCandy", DYNAMIC_SOLID, KINEMATIC_TRIGGER, true},
        Pairing{"RunningMouseSeesCarriedCandy", KINEMATIC_TRIGGER, KINEMATIC_TRIGGER, true},
        Pairing{"KinematicIntoStaticTrigger", STATIC_TRIGGER, KINEMATIC_SOLID, true},
        Pairing{"KinematicTriggerOverStaticSolid", STATIC_SOLID, KINEMATIC_TRIGGER, false},
        Pairing{"DynamicTriggerVsDynamicTrigger", DYNAMIC_TRIGGER, DYNAMIC_TRIGGER, false}),
    [](const ::testing::TestParamInfo<Pairing>& info) { return std::string(info.param.Name); });

struct SwitchOffPairing {
    const char* Name;
    Side A;
    Side B;
};

// GoogleTest finds this by argument-dependent lookup and prints the name for a failing parameter
// instead of its raw bytes.
void PrintTo(const SwitchOffPairing& p, std::ostream* os) {
    *os << p.Name;
}

// Which side's collider is switched off.
enum class Switched { A, B };

class SwitchOffTest : public PhysicsTest,
                      public ::testing::WithParamInterface<std::tuple<SwitchOffPairing, Switched>> {
};

TEST_P(SwitchOffTest, SwitchingEitherColliderOffGivesOneExitOnEachSideAndOnAgainReenters) {
    const auto& [p, switched] = GetParam();
    GameObject& a = Make("A", p.A, {0.0f, 0.0f});
    GameObject& b = Make("B", p.B, {0.3f, 0.0f});
    Steps(40); // overlapping from the start; what can sleep does
    ASSERT_EQ(Count("Enter A<-B"), 1);
    ASSERT_EQ(Count("Enter B<-A"), 1);
    TakeLines();

    Collider2D& off = *(switched == Switched::A ? a : b).GetComponent<Collider2D>();
    off.SetEnabled(false);
    Steps(3);
    // Both objects stay active, so both hear the exit, once; then nothing.
    EXPECT_EQ(TakeLines(), (std::vector<std::string>{"Exit A<-B", "Exit B<-A"}));

    off.SetEnabled(true);
    // Just one step, as a second would add stay lines and break the exact comparison.
    Steps(1);
    EXPECT_EQ(TakeLines(), (std::vector<std::string>{"Enter A<-B", "Enter B<-A"}));
}

// Six pairings times two switched sides give 12 tests, named like KinematicVsStatic_OffA.
INSTANTIATE_TEST_SUITE_P(
    Pairings, SwitchOffTest,
    ::testing::Combine(
        ::testing::Values(
            SwitchOffPairing{"KinematicVsKinematic", KINEMATIC_TRIGGER, KINEMATIC_TRIGGER},
            SwitchOffPairing{"KinematicVsStatic", KINEMATIC_TRIGGER, STATIC_SOLID},
            SwitchOffPairing{"StaticVsKinematic", STATIC_TRIGGER, KINEMATIC_SOLID},
            SwitchOffPairing{"DynamicVsKinematic", DYNAMIC_SOLID, KINEMATIC_TRIGGER},
            SwitchOffPairing{"DynamicVsStatic", DYNAMIC_SOLID, STATIC_TRIGGER},
            SwitchOffPairing{"DynamicTriggerVsStatic", DYNAMIC_TRIGGER, STATIC_SOLID}),
        ::testing::Values(Switched::A, Switched::B)),
    [](const ::testing::TestParamInfo<std::tuple<SwitchOffPairing, Switched>>& info) {
        return std::string(std::get<0>(info.param).Name) +
               (std::get<1>(info.param) == Switched::A ? "_OffA" : "_OffB");
    });

// The boxes overlap by 0.8 and one is a trigger, so the silence expected here rests on neither
// object having a body.
TEST_F(PhysicsTest, TwoStaticCollidersNeverOverlap) {
    GameObject& a = Object("A", {0.0f, 0.0f});
    Box(a, {1.0f, 1.0f}, true);
    Listen(a);
    GameObject& b = Object("B", {0.2f, 0.0f});
    Box(b, {1.0f, 1.0f}, false);
    Listen(b);
    Steps(3);
    EXPECT_TRUE(Lines.empty());
}

// HitBox has no body of its own and sits under Mouse, so both boxes belong to Mouse's body; the
// smaller lies wholly inside the larger, yet nothing may be heard.
TEST_F(PhysicsTest, CollidersOfOneBodyDoNotTriggerEachOther) {
    GameObject& mouse = Object("Mouse", {0.0f, 0.0f});
    Body(mouse, Rigidbody2D::BodyType::Kinematic);
    Box(mouse, {4.0f, 1.0f}, true); // sighting range
    GameObject& hitBox = Object("HitBox", {0.0f, 0.0f}, &mouse.GetTransform());
    Box(hitBox, {1.0f, 1.0f}, true);
    Listen(mouse);
    Steps(3);
    EXPECT_TRUE(Lines.empty());
}

TEST_F(PhysicsTest, TriggerOverlapIsExactNotJustBoundingBoxes) {
    GameObject& circle = Object("Circle", {0.0f, 0.0f});
    Body(circle, Rigidbody2D::BodyType::Kinematic);
    circle.AddComponent<CircleCollider2D>().SetIsTrigger(true); // radius 0.5
    Listen(circle);
    // The box's nearest corner is at (0.55, 0.55), about 0.78 from the circle's centre and so
    // beyond its radius of 0.5.
    GameObject& box = Object("Box", {0.8f, 0.8f}); // corner region: boxes meet, circle not
    Body(box, Rigidbody2D::BodyType::Dynamic);
    Box(box, {0.5f, 0.5f});
    Steps(2);
    EXPECT_TRUE(Lines.empty());
    // The left edge is now at 0.6 - 0.25 = 0.35, inside the radius, so one step must bring the
    // entry.
    MoveTo(box, {0.6f, 0.0f});
    Steps(1);
    EXPECT_EQ(Count("Enter Circle<-Box"), 1);
}

} // namespace
} // namespace engine::test
