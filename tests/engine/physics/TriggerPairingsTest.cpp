// Trigger enter/stay/exit in every pairing the game relies on, including pairs Box2D
// itself never reports (kinematic against kinematic or static, sleeping bodies).

#include "PhysicsTestFixture.h"

namespace engine::test {
namespace {

using BodyType = Rigidbody2D::BodyType;

struct Side {
    bool HasBody;
    BodyType Type;
    bool IsTrigger;
};

struct Pairing {
    const char* Name;
    Side A; // stays at the origin
    Side B; // moved in and out by game code or by its velocity
    bool bMoveByVelocity;
};

class TriggerPairingTest : public PhysicsTest, public ::testing::WithParamInterface<Pairing> {
protected:
    GameObject& Make(const char* name, const Side& side, Vector2 at) {
        GameObject& o = Object(name, at);
        if (side.HasBody) {
            Body(o, side.Type);
        }
        Box(o, {1.0f, 1.0f}, side.IsTrigger);
        Listen(o);
        return o;
    }
};

TEST_P(TriggerPairingTest, EntersStaysAndExitsOnBothSides) {
    const Pairing& p = GetParam();
    Make("A", p.A, {0.0f, 0.0f});
    GameObject& b = Make("B", p.B, {-5.0f, 0.0f});
    Steps(40); // let everything that can fall asleep do so

    EXPECT_TRUE(Lines.empty());
    if (p.bMoveByVelocity) {
        b.GetComponent<Rigidbody2D>()->SetVelocity({10.0f, 0.0f}); // 0.2 per step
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

    Steps(3);
    EXPECT_EQ(Count("Stay A<-B"), 3);
    EXPECT_EQ(Count("Stay B<-A"), 3);
    EXPECT_EQ(Lines.size(), 6u);
    TakeLines();

    MoveTo(b, {5.0f, 0.0f});
    Steps(2);
    EXPECT_EQ(TakeLines(), (std::vector<std::string>{"Exit A<-B", "Exit B<-A"}));
}

const Side DYNAMIC_SOLID{true, BodyType::Dynamic, false};
const Side DYNAMIC_TRIGGER{true, BodyType::Dynamic, true};
const Side KINEMATIC_TRIGGER{true, BodyType::Kinematic, true};
const Side KINEMATIC_SOLID{true, BodyType::Kinematic, false};
const Side STATIC_TRIGGER{false, BodyType::Static, true};
const Side STATIC_SOLID{false, BodyType::Static, false};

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
    GameObject& box = Object("Box", {0.8f, 0.8f}); // corner region: boxes meet, circle not
    Body(box, Rigidbody2D::BodyType::Dynamic);
    Box(box, {0.5f, 0.5f});
    Steps(2);
    EXPECT_TRUE(Lines.empty());
    MoveTo(box, {0.6f, 0.0f});
    Steps(1);
    EXPECT_EQ(Count("Enter Circle<-Box"), 1);
}

} // namespace
} // namespace engine::test
