// Bodies and transforms keeping each other up to date, forces, and body settings.

#include "PhysicsTestFixture.h"

#include <functional>

namespace engine::test {
namespace {

using BodyType = Rigidbody2D::BodyType;
// Has to equal the length of one fixture step, since the expected values below are computed from
// it: a speed of 15 moves a body 15 * 0.02 = 0.3 per step.
constexpr float DT = 0.02f;

TEST_F(PhysicsTest, FallingBodyWritesItsPoseToTheObject) {
    GameObject& o = Object("Ball", {0.0f, 10.0f});
    Rigidbody2D& body = Body(o, BodyType::Dynamic, 1.0f);
    Steps(10);
    const Vector2 v = body.Velocity();
    // Ten steps of gravity give -9.81 * 10 * 0.02 = -1.962.
    EXPECT_NEAR(v.y, -9.81f * 10 * DT, 1e-3f);
    EXPECT_FLOAT_EQ(o.GetTransform().Position().y, body.Position().y);
    EXPECT_LT(o.GetTransform().Position().y, 10.0f);
}

TEST_F(PhysicsTest, GameCodeMovingAnObjectTeleportsAndWakesItsSleepingBody) {
    GameObject& ground = Object("Ground", {0.0f, 0.0f});
    Box(ground, {20.0f, 1.0f});
    GameObject& o = Object("Candy", {0.0f, 1.0f});
    Rigidbody2D& body = Body(o, BodyType::Dynamic, 1.0f);
    Box(o, {0.5f, 0.5f});
    // The candy's underside starts at 0.75 and the ground's top is at 0.5, so 80 steps, 1.6
    // seconds, leave time to land and fall asleep. The assertion after it matters because waking
    // proves nothing about a body that never slept.
    Steps(80);
    ASSERT_FALSE(body.IsAwake());
    MoveTo(o, {3.0f, 5.0f});
    Steps(1);
    EXPECT_TRUE(body.IsAwake());
    EXPECT_NEAR(body.Position().x, 3.0f, 1e-5f);
    EXPECT_LT(body.Position().y, 5.0f); // falling again from the new place
}

TEST_F(PhysicsTest, ABodyWhoseObjectLeavesItsParentGoesWhereTheObjectNowIs) {
    GameObject& parent = Object("Parent", {5, 0});
    // X stands exactly where its parent does, so its local position is zero. Detached with that
    // local position kept, it jumps from world x = 5 to 0, and the body has to follow although
    // nobody set a position.
    GameObject& x = Object("X", {5, 0}, &parent.GetTransform());
    Rigidbody2D& body = Body(x, Rigidbody2D::BodyType::Kinematic);
    Box(x, {1, 1}, true);
    Steps(1);
    x.GetTransform().SetParent(nullptr, false); // its local place is now its world place
    Steps(2);
    EXPECT_NEAR(body.Position().x, 0.0f, 1e-5f);
}

TEST_F(PhysicsTest, KinematicChildFollowsItsMovingParentWithinTheSameStep) {
    GameObject& mouse = Object("Mouse", {0.0f, 0.0f});
    Rigidbody2D& mouseBody = Body(mouse, BodyType::Kinematic);
    GameObject& candy = Object("Candy", {0.0f, -2.0f}, &mouse.GetTransform());
    candy.GetTransform().SetLocalPosition({0.0f, -2.0f, 0.0f});
    Rigidbody2D& candyBody = Body(candy, BodyType::Kinematic);
    Box(candy, {0.5f, 0.5f}, true);
    GameObject& destroyer = Object("Destroyer", {1.0f, -2.0f});
    Box(destroyer, {0.5f, 0.5f}, true);
    Listen(destroyer);

    mouseBody.SetVelocity({15.0f, 0.0f}); // 0.3 per step
    // After this step the candy's right edge is at 0.3 + 0.25 = 0.55, still short of the
    // destroyer's left edge at 0.75. The contact therefore belongs to the second step, and would
    // come a step late if the child's body lagged behind its parent.
    Steps(1);
    EXPECT_NEAR(candyBody.Position().x, 0.3f, 1e-4f);
    EXPECT_NEAR(candyBody.Position().y, -2.0f, 1e-4f);
    Steps(1);
    // At x = 0.6 the candy (0.35..0.85) reaches the destroyer (0.75..1.25) this step.
    EXPECT_EQ(Count("Enter Destroyer<-Candy"), 1);
}

// Two bodies on one object: the pose one writes back moves the object, and the other follows
// within the same step, as a body below a moved parent does.
TEST_F(PhysicsTest, ASecondBodyOnAnObjectFollowsTheFirstWithinTheSameStep) {
    GameObject& cart = Object("Cart", {0.0f, 0.0f});
    Rigidbody2D& driven = Body(cart, BodyType::Kinematic);
    Rigidbody2D& carried = Body(cart, BodyType::Kinematic);
    // Only the first body gets a velocity, so the second can reach 0.3 only by following the
    // object's transform.
    driven.SetVelocity({15.0f, 0.0f}); // 0.3 per step
    Steps(1);
    EXPECT_NEAR(cart.GetTransform().Position().x, 0.3f, 1e-4f);
    EXPECT_NEAR(carried.Position().x, 0.3f, 1e-4f);
}

TEST_F(PhysicsTest, ForceActsOverOneStepWhileImpulseActsAtOnce) {
    GameObject& a = Object("A", {0.0f, 0.0f});
    Rigidbody2D& pushed = Body(a, BodyType::Dynamic);
    pushed.SetMass(2.0f);
    GameObject& b = Object("B", {5.0f, 0.0f});
    Rigidbody2D& kicked = Body(b, BodyType::Dynamic);
    kicked.SetMass(2.0f);

    // With mass 2 the force adds 300 / 2 * 0.02 = 3 to the x speed, and only once a step has run.
    // The impulse adds 60 / 2 = 30 straight away, with no step length involved. The y check also
    // relies on these bodies having no gravity, which would take about 0.2 off the expected 1.5.
    pushed.AddForce({300.0f, 150.0f});
    kicked.AddForce({60.0f, 30.0f}, Rigidbody2D::ForceMode::Impulse);
    EXPECT_EQ(pushed.Velocity(), Vector2::Zero());
    EXPECT_NEAR(kicked.Velocity().x, 30.0f, 1e-3f);
    Steps(1);
    EXPECT_NEAR(pushed.Velocity().x, 300.0f / 2.0f * DT, 1e-4f);
    EXPECT_NEAR(pushed.Velocity().y, 150.0f / 2.0f * DT, 1e-4f);
    Steps(1); // a force lasts one step only
    EXPECT_NEAR(pushed.Velocity().x, 300.0f / 2.0f * DT, 1e-4f);
    EXPECT_NEAR(kicked.Velocity().x, 30.0f, 1e-3f);
}

TEST_F(PhysicsTest, GravityScaleScalesTheFall) {
    struct Case {
        float Scale;
    };
    // Zero must leave the ball hanging and a negative scale must make it rise: -1 gives +0.981
    // after five steps.
    for (Case c : {Case{0.0f}, Case{1.0f}, Case{2.5f}, Case{-1.0f}}) {
        GameObject& o = Object("Ball", {0.0f, 0.0f});
        Rigidbody2D& body = Body(o, BodyType::Dynamic, c.Scale);
        Steps(5);
        EXPECT_NEAR(body.Velocity().y, -9.81f * c.Scale * 5 * DT, 1e-3f) << c.Scale;
        // Removed before the next case creates its ball with the same name at the same place.
        Destroy(o);
    }
}

TEST_F(PhysicsTest, FrozenRotationIgnoresTorqueAndResetRotationSticks) {
    GameObject& o = Object("Mouse", {0.0f, 0.0f});
    Rigidbody2D& body = Body(o, BodyType::Dynamic);
    Box(o, {1.0f, 1.0f});
    // Shows first that this torque does turn the body, so the zero rotation after freezing cannot
    // come from a torque too weak to matter.
    body.AddTorque(50.0f);
    Steps(3);
    EXPECT_GT(std::fabs(o.GetTransform().Rotation()), 1.0f);

    // The angle and the leftover spin are cleared before freezing, so the body is held at exactly
    // 0. The object's rotation is checked before any step, which means SetRotation must reach the
    // transform at once.
    body.SetRotation(0.0f);
    body.SetAngularVelocity(0.0f);
    body.SetFreezeRotation(true);
    EXPECT_EQ(o.GetTransform().Rotation(), 0.0f);
    body.AddTorque(50.0f);
    Steps(3);
    EXPECT_EQ(o.GetTransform().Rotation(), 0.0f);
    EXPECT_EQ(body.Rotation(), 0.0f);
}

TEST_F(PhysicsTest, BodyTypeChangesAtRunTimeKeepVelocityAndStopGravity) {
    GameObject& o = Object("Mouse", {0.0f, 10.0f});
    Rigidbody2D& body = Body(o, BodyType::Dynamic, 1.0f);
    body.SetVelocity({4.0f, 3.0f});
    Steps(1);
    // Land: place on the street, keep the horizontal speed, become kinematic.
    MoveTo(o, {o.GetTransform().Position().x, -5.62f});
    // A kinematic body ignores gravity but keeps moving at its velocity, so the vertical part has
    // to go. The remaining speed of about 2.8 would lift the object some 0.56 in the ten steps
    // below.
    body.SetVelocity({body.Velocity().x, 0.0f});
    body.SetBodyType(BodyType::Kinematic);
    Steps(10);
    EXPECT_NEAR(o.GetTransform().Position().y, -5.62f, 1e-5f);
    EXPECT_NEAR(body.Velocity().x, 4.0f, 1e-5f);
    // Static is the one change here that drops the velocity; the switch to kinematic kept 4 along
    // x.
    body.SetBodyType(BodyType::Static);
    EXPECT_EQ(body.Velocity(), Vector2::Zero());
}

TEST_F(PhysicsTest, MassIsTheBodysUnlessItFollowsTheColliders) {
    GameObject& o = Object("Box", {0.0f, 0.0f});
    Rigidbody2D& body = Body(o, BodyType::Dynamic);
    BoxCollider2D& box = Box(o, {2.0f, 2.0f});
    // Adding a collider leaves the mass alone until auto mass is turned on.
    EXPECT_FLOAT_EQ(body.Mass(), 1.0f);
    body.SetMass(3.0f);
    EXPECT_FLOAT_EQ(body.Mass(), 3.0f);
    body.SetUseAutoMass(true);
    EXPECT_NEAR(body.Mass(), 4.0f, 1e-4f); // area 4 at density 1
    // Read back without a step, so changing the density has to recompute the mass immediately.
    box.SetDensity(0.5f);
    EXPECT_NEAR(body.Mass(), 2.0f, 1e-4f);
}

TEST_F(PhysicsTest, ScaleOfTheObjectScalesItsShape) {
    GameObject& o = Object("Wide", {1.0f, 0.0f});
    o.GetTransform().SetLocalScale({2.0f, 3.0f, 1.0f});
    BoxCollider2D& box = Box(o, {1.0f, 1.0f});
    // The offset is scaled along with the shape: the centre is at 1 + 0.5 * 2 = 2 and the box
    // covers x from 1 to 3 and y from -1.5 to 1.5. The two points below lie just inside a corner
    // and just outside the left edge.
    box.SetOffset({0.5f, 0.0f});
    const Bounds2D b = box.Bounds();
    EXPECT_NEAR(b.Center().x, 2.0f, 1e-4f);
    EXPECT_NEAR(b.Size().x, 2.0f, 1e-4f);
    EXPECT_NEAR(b.Size().y, 3.0f, 1e-4f);
    EXPECT_TRUE(box.OverlapPoint({2.9f, 1.4f}));
    EXPECT_FALSE(box.OverlapPoint({0.9f, 0.0f}));
}

TEST_F(PhysicsTest, MovingABodilessColliderKeepsWhatRestsOnItTouchingAndWakesIt) {
    GameObject& ground = Object("Ground", {0.0f, 0.0f});
    Box(ground, {20.0f, 1.0f});
    Listen(ground);
    // Placed to touch from the start: the ground's top is at 0.5 and half the ball's height is
    // 0.25.
    GameObject& ball = Object("Ball", {0.0f, 0.75f});
    Rigidbody2D& body = Body(ball, BodyType::Dynamic, 1.0f);
    Box(ball, {0.5f, 0.5f});
    Listen(ball);
    Steps(60);
    ASSERT_EQ(Count("Hit Ball<-Ground"), 1);
    ASSERT_FALSE(body.IsAwake());
    // Empties the log, so the counts after the slide see only new hits. A contact that was dropped
    // and made again by moving the ground would show up there as a second hit.
    TakeLines();
    const float restingY = ball.GetTransform().Position().y;

    // A sliding platform: moved a little every step, always under the ball.
    for (int i = 1; i <= 10; ++i) {
        MoveTo(ground, {0.01f * static_cast<float>(i), 0.0f});
        Steps(1);
    }
    EXPECT_EQ(Count("Hit Ball<-Ground"), 0);
    EXPECT_EQ(Count("Hit Ground<-Ball"), 0);
    EXPECT_NEAR(ball.GetTransform().Position().y, restingY, 1e-3f);

    // The ball has to be asleep again, otherwise its fall would not show that moving the ground
    // wakes it.
    Steps(60);
    ASSERT_FALSE(body.IsAwake());
    MoveTo(ground, {0.0f, -5.0f}); // pulled away: the sleeping ball must fall
    Steps(20);
    // At rest the ball is near 0.75. Twenty steps are 0.4 seconds of free fall, about 0.8 units,
    // which takes it well below 0.5.
    EXPECT_LT(ball.GetTransform().Position().y, 0.5f);
}

// A change made to a parent or its child between two steps, with the centre and size the child's
// collider must then have in world space. The child starts at (1, 0) with a box of 2 by 1.
struct BodilessChange {
    const char* Name;
    std::function<void(GameObject& parent, GameObject& child)> Change;
    Vector2 Centre;
    Vector2 Size;
};

// GoogleTest finds this overload by argument type and uses it to show the parameter by name
// instead of as raw bytes.
void PrintTo(const BodilessChange& c, std::ostream* os) {
    *os << c.Name;
}

class BodilessColliderTest : public PhysicsTest,
                             public ::testing::WithParamInterface<BodilessChange> {};

TEST_P(BodilessColliderTest, FollowsItsTransformAtTheNextStep) {
    const BodilessChange& c = GetParam();
    GameObject& parent = Object("Parent", {0.0f, 0.0f});
    GameObject& child = Object("Child", {1.0f, 0.0f}, &parent.GetTransform());
    BoxCollider2D& box = Box(child, {2.0f, 1.0f});
    // Settles the collider in its old place first, so the next step has to notice the change
    // rather than build the shape fresh.
    Steps(1);
    c.Change(parent, child);
    Steps(1);
    const Bounds2D b = box.Bounds();
    EXPECT_NEAR(b.Center().x, c.Centre.x, 1e-4f);
    EXPECT_NEAR(b.Center().y, c.Centre.y, 1e-4f);
    EXPECT_NEAR(b.Size().x, c.Size.x, 1e-4f);
    EXPECT_NEAR(b.Size().y, c.Size.y, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, BodilessColliderTest,
    ::testing::Values(BodilessChange{"Moved",
                                     [](GameObject&, GameObject& o) {
                                         o.GetTransform().SetPosition({3.0f, 2.0f, 0.0f});
                                     },
                                     {3.0f, 2.0f},
                                     {2.0f, 1.0f}},
                      BodilessChange{
                          "Turned",
                          [](GameObject&, GameObject& o) { o.GetTransform().SetRotation(90.0f); },
                          {1.0f, 0.0f},
                          {1.0f, 2.0f}},
                      BodilessChange{"Scaled",
                                     [](GameObject&, GameObject& o) {
                                         // Only the width is scaled, 2 * 3 = 6, and the centre
                                         // stays put because the box has no offset.
                                         o.GetTransform().SetLocalScale({3.0f, 1.0f, 1.0f});
                                     },
                                     {1.0f, 0.0f},
                                     {6.0f, 1.0f}},
                      BodilessChange{"ParentMovedAndTurned",
                                     [](GameObject& p, GameObject&) {
                                         // The child's local (1, 0) turns to (0, 1) and the parent
                                         // adds 5, giving (0, 6). The quarter turn also swaps the
                                         // box's width and height.
                                         p.GetTransform().SetPosition({0.0f, 5.0f, 0.0f});
                                         p.GetTransform().SetRotation(90.0f);
                                     },
                                     {0.0f, 6.0f},
                                     {1.0f, 2.0f}},
                      BodilessChange{"ParentScaledAfterAMove",
                                     [](GameObject& p, GameObject& o) {
                                         // Both transforms change before one step. The child stays
                                         // at (2, 0), as doubling y leaves 0 at 0, while the box
                                         // grows from 2 by 1 to 2 by 2.
                                         o.GetTransform().SetPosition({2.0f, 0.0f, 0.0f});
                                         p.GetTransform().SetLocalScale({1.0f, 2.0f, 1.0f});
                                     },
                                     {2.0f, 0.0f},
                                     {2.0f, 2.0f}}),
    [](const ::testing::TestParamInfo<BodilessChange>& info) {
        // The name becomes part of the test's name, so it must be unique and made of letters,
        // digits or underscores.
        return std::string(info.param.Name);
    });

TEST_F(PhysicsTest, BadNumbersFromGameCodeAreRefusedWithoutBreakingTheWorld) {
    GameObject& o = Object("Ball", {0.0f, 0.0f});
    Rigidbody2D& body = Body(o, BodyType::Dynamic);
    Box(o, {1.0f, 0.0f}); // no area at all
    const float nan = std::nanf("");
    // A NaN or infinite value taken into the simulation would spread through every later
    // calculation. The velocity and force must leave the body at rest, and the NaN place given to
    // the object must not reach the body's position.
    body.SetVelocity({nan, 0.0f});
    body.AddForce({1.0f / 0.0f, 0.0f});
    MoveTo(o, {nan, 0.0f});
    Steps(2);
    EXPECT_TRUE(std::isfinite(body.Position().x));
    // The exact zero also depends on the body having no gravity, since two steps have passed.
    EXPECT_EQ(body.Velocity(), Vector2::Zero());
}

// Runs one small scene in an engine of its own, so nothing carries over between calls, and returns
// the final positions in creation order. They are copied out while the engine still exists,
// because the collected pointers refer to bodies that its scene owns.
std::vector<Vector2> RunStreet() {
    Engine engine;
    engine.AddSystem(std::make_unique<PhysicsWorld>());
    Scene& scene = engine.GetScene();
    GameObject& ground = scene.CreateObject("Ground");
    ground.GetTransform().SetPosition({0.0f, -6.0f, 0.0f});
    ground.AddComponent<BoxCollider2D>().SetSize({100.0f, 1.0f});
    std::vector<Rigidbody2D*> candies;
    for (int i = 0; i < 12; ++i) {
        GameObject& c = scene.CreateObject("Candy");
        // Neighbours are 0.3 apart in x and at least 1 apart in y, so circles of radius 0.25 start
        // without overlapping. Their x speeds cycle through -1, 0 and 1, which sends them across
        // each other's paths.
        c.GetTransform().SetPosition({i * 0.3f - 2.0f, static_cast<float>(i % 4), 0.0f});
        Rigidbody2D& body = c.AddComponent<Rigidbody2D>();
        body.SetVelocity({(i % 3) - 1.0f, 2.0f});
        c.AddComponent<CircleCollider2D>().SetRadius(0.25f);
        candies.push_back(&body);
    }
    // 200 ticks of 0.02 are four seconds of simulated time.
    for (int i = 0; i < 200; ++i) {
        engine.Tick(0.02);
    }
    std::vector<Vector2> out;
    for (Rigidbody2D* body : candies) {
        out.push_back(body->Position());
    }
    return out;
}

TEST(PhysicsDeterminismTest, TwoRunsGiveIdenticalPositions) {
    const std::vector<Vector2> first = RunStreet();
    const std::vector<Vector2> second = RunStreet();
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i) {
        // Compared with == and no tolerance, since the same input must give the same result rather
        // than a close one.
        EXPECT_EQ(first[i], second[i]) << i;
    }
    // The first candy starts at y = 0 and moves upward. Without this check, two runs in which
    // nothing moved would also count as identical.
    EXPECT_LT(first[0].y, 0.0f); // they did fall
}

} // namespace
} // namespace engine::test
