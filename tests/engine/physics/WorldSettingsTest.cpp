// The layer matrix, area effectors, solid collisions and settings read from scenes.

#include "PhysicsTestFixture.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/SceneLoader.h"
#include "engine/physics/AreaEffector2D.h"
#include "engine/physics/PhysicsComponents.h"

#include <box2d/box2d.h>

namespace engine::test {
namespace {

using BodyType = Rigidbody2D::BodyType;

// One call has to block the pair in both orders: set as 3-5, asked as 5-3. The pair 3-3 stays
// allowed, so ignoring two layers says nothing about objects within one of them.
TEST_F(PhysicsTest, IgnoredLayersNeitherOverlapNorCollide) {
    World.IgnoreLayerCollision(3, 5);
    EXPECT_TRUE(World.GetIgnoreLayerCollision(5, 3));
    EXPECT_TRUE(World.LayersCollide(3, 3));

    GameObject& zone = Object("Zone", {0.0f, 0.0f});
    zone.Layer = 3;
    Box(zone, {2.0f, 2.0f}, true);
    Listen(zone);
    GameObject& ground = Object("Ground", {10.0f, -1.0f});
    ground.Layer = 3;
    Box(ground, {4.0f, 1.0f});
    GameObject& ghost = Object("Ghost", {0.0f, 0.0f});
    ghost.Layer = 5;
    Body(ghost, BodyType::Dynamic);
    Box(ghost, {0.5f, 0.5f});
    Listen(ghost);
    // The ghost sits at the zone's own position, so an empty log here comes from the ignored pair
    // and not from a lack of overlap.
    Steps(1);
    EXPECT_TRUE(Lines.empty());

    MoveTo(ghost, {10.0f, 0.0f}); // falls through the ground of the ignored layer
    ghost.GetComponent<Rigidbody2D>()->SetGravityScale(1.0f);
    Steps(40);
    // Below -2 is more than a unit under the ground object's own y of -1, so the ghost went
    // through and did not come to rest on top.
    EXPECT_LT(ghost.GetTransform().Position().y, -2.0f);
    EXPECT_EQ(Count("Hit Ghost<-Ground"), 0);

    // Passing false lifts the rule again. The ghost goes back to the zone's centre, and the same
    // overlap that was silent before must now be reported.
    World.IgnoreLayerCollision(3, 5, false);
    MoveTo(ghost, {0.0f, 0.0f});
    ghost.GetComponent<Rigidbody2D>()->SetGravityScale(0.0f);
    Steps(1);
    EXPECT_EQ(Count("Enter Zone<-Ghost"), 1);
    ghost.Layer = 5;
    // The pair is ignored while the two still overlap. The next step must end the overlap with an
    // Exit, although the test has not moved the ghost out of the zone.
    World.IgnoreLayerCollision(3, 5, true);
    Steps(1);
    EXPECT_EQ(Count("Exit Zone<-Ghost"), 1);
}

TEST_F(PhysicsTest, ChangingAnObjectsLayerAtRunTimeIsNoticed) {
    // The zone and the thing start on the layer a new object gets. The test counts on that being
    // 0, which is why 0-7 is the pair it blocks.
    World.IgnoreLayerCollision(0, 7);
    GameObject& zone = Object("Zone", {0.0f, 0.0f});
    Box(zone, {2.0f, 2.0f}, true);
    Listen(zone);
    GameObject& thing = Object("Thing", {0.0f, 0.0f});
    Body(thing, BodyType::Kinematic);
    Box(thing, {0.5f, 0.5f});
    Steps(1);
    EXPECT_EQ(Count("Enter Zone<-Thing"), 1);
    // A plain assignment with no call to the world, so the step itself has to find out that the
    // layer differs from the one it used before.
    thing.Layer = 7;
    Steps(1);
    EXPECT_EQ(Count("Exit Zone<-Thing"), 1);
}

TEST_F(PhysicsTest, BadLayerNumbersAreReportedNotUsed) {
    Log::StartCapture();
    // Both numbers are outside the layer range, and the call must sit between StartCapture and
    // StopCapture for its message to be found.
    World.IgnoreLayerCollision(-1, 40);
    Log::StopCapture();
    EXPECT_TRUE(Log::Contains("IgnoreLayerCollision"));
    // One ordinary pair is read back to see that the refused call did not switch it off.
    EXPECT_TRUE(World.LayersCollide(0, 0));
}

// One row of the wind test. ExpectedDirection is a unit vector that already holds the sign of
// Magnitude: -20 at 0 degrees expects (-1, 0), and the test multiplies it by a positive 20.
struct EffectorCase {
    float Magnitude;
    float Angle;
    Vector2 ExpectedDirection;
};

TEST_F(PhysicsTest, AreaEffectorPushesDynamicBodiesInsideAlongItsAngle) {
    for (const EffectorCase& c :
         {EffectorCase{20.0f, 0.0f, {1.0f, 0.0f}}, EffectorCase{-20.0f, 0.0f, {-1.0f, 0.0f}},
          EffectorCase{20.0f, 90.0f, {0.0f, 1.0f}}}) {
        GameObject& wind = Object("Wind", {0.0f, 0.0f});
        Box(wind, {4.0f, 4.0f}, true);
        AreaEffector2D& effector = wind.AddComponent<AreaEffector2D>();
        effector.ForceMagnitude = c.Magnitude;
        effector.ForceAngle = c.Angle;
        GameObject& leaf = Object("Leaf", {0.0f, 0.0f});
        Rigidbody2D& leafBody = Body(leaf, BodyType::Dynamic);
        Box(leaf, {0.2f, 0.2f});
        // Stands inside the same wind box, but is kinematic. Forces do not move kinematic bodies,
        // so its velocity must stay exactly zero.
        GameObject& post = Object("Post", {0.5f, 0.0f});
        Rigidbody2D& postBody = Body(post, BodyType::Kinematic);
        Box(post, {0.2f, 0.2f});
        Steps(1); // the overlap is found
        Steps(1); // and pushes: dv = F / m * dt with mass 1
        const Vector2 v = leafBody.Velocity();
        // One push of 20 over a 0.02 s step gives mass 1 a speed of 0.4. A second push would give
        // 0.8, so this also checks that the force is applied in just one of the two steps.
        EXPECT_NEAR(v.x, c.ExpectedDirection.x * 20.0f * 0.02f, 1e-4f) << c.Angle;
        EXPECT_NEAR(v.y, c.ExpectedDirection.y * 20.0f * 0.02f, 1e-4f) << c.Angle;
        EXPECT_EQ(postBody.Velocity(), Vector2::Zero());
        Destroy(wind);
        Destroy(leaf);
        Destroy(post);
        // Runs before the next row builds objects at the same places. A wind left over from this
        // row would add its own push to the next leaf.
        Steps(1);
    }
}

TEST_F(PhysicsTest, AreaEffectorLeavesBodiesOfIgnoredLayersAlone) {
    World.IgnoreLayerCollision(0, 4);
    GameObject& wind = Object("Wind", {0.0f, 0.0f});
    Box(wind, {4.0f, 4.0f}, true);
    wind.AddComponent<AreaEffector2D>().ForceMagnitude = 10.0f;
    GameObject& leaf = Object("Leaf", {0.0f, 0.0f});
    leaf.Layer = 4;
    Rigidbody2D& body = Body(leaf, BodyType::Dynamic);
    Box(leaf, {0.2f, 0.2f});
    // One step more than the two in which the previous test sees a push, so a velocity of zero
    // means the leaf was spared and not that the check came too early.
    Steps(3);
    EXPECT_EQ(body.Velocity(), Vector2::Zero());
}

TEST_F(PhysicsTest, LandingOnTheGroundReportsACollisionToBothSides) {
    GameObject& ground = Object("Ground", {0.0f, -1.0f});
    ground.Tag = "Ground";
    Box(ground, {20.0f, 1.0f});
    Listen(ground);
    GameObject& player = Object("Player", {0.0f, 1.0f});
    Rigidbody2D& body = Body(player, BodyType::Dynamic, 1.0f);
    Box(player, {1.0f, 1.0f});
    ContactLog& log = Listen(player);
    // Stops at the first hit, so the exact landing step does not matter; the limit of 100 keeps a
    // missed collision from looping for good.
    for (int i = 0; i < 100 && log.Hits.empty(); ++i) {
        Steps(1);
    }
    // Must be an ASSERT, because the next line reads element 0. A size of 1 also means that one
    // landing gives one report, however many contact points it has.
    ASSERT_EQ(log.Hits.size(), 1u);
    const Collision2D& hit = log.Hits[0];
    EXPECT_TRUE(hit.Collider->CompareTag("Ground"));
    // The ground was given a collider and no Rigidbody2D, so the other side's body is null.
    // Handlers have to check for that before using it.
    EXPECT_EQ(hit.Rigidbody, nullptr);
    EXPECT_EQ(hit.OwnCollider->GetAttachedRigidbody(), &body);
    EXPECT_LT(hit.RelativeVelocity.y, -1.0f); // it was falling onto the ground
    // Seen from the player, the normal points up, away from the ground and towards the object that
    // gets the report.
    EXPECT_NEAR(hit.Normal.y, 1.0f, 1e-4f);
    EXPECT_FALSE(hit.ContactPoints.empty());
    EXPECT_EQ(Count("Hit Ground<-Player"), 1);
    Steps(30); // resting contact: no more beginnings
    EXPECT_EQ(log.Hits.size(), 1u);
    EXPECT_TRUE(
        player.GetComponent<BoxCollider2D>()->IsTouching(*ground.GetComponent<BoxCollider2D>()));
}

TEST_F(PhysicsTest, KinematicWalkerPushesACandyButTheyReportNoTimeOfImpactWork) {
    GameObject& walker = Object("Walker", {-3.0f, 0.0f});
    Rigidbody2D& walkerBody = Body(walker, BodyType::Kinematic);
    Box(walker, {1.0f, 1.0f});
    GameObject& candy = Object("Candy", {0.0f, 0.0f});
    Body(candy, BodyType::Dynamic);
    Box(candy, {0.5f, 0.5f});
    Listen(candy);
    walkerBody.SetVelocity({10.0f, 0.0f});
    // 30 steps of 0.02 s at 10 units/s carry the walker 6 units, from x = -3 to 3. That is well
    // past the candy's start at 0, so the candy must have been pushed ahead of it.
    Steps(30);
    EXPECT_EQ(Count("Hit Candy<-Walker"), 1);
    EXPECT_GT(candy.GetTransform().Position().x, 1.0f);
    EXPECT_FALSE(World.Box2DWorld().GetContinuousPhysics());
    // Continuous physics is off in the Box2D world until a body asks to be a bullet. The switch
    // must show at once, with no step in between.
    walkerBody.SetIsBullet(true);
    EXPECT_TRUE(World.Box2DWorld().GetContinuousPhysics());
}

TEST(PhysicsSceneTest, BodySettingsComeFromSceneFilesByNumberOrName) {
    RegisterPhysicsComponents();
    RegisterPhysicsComponents(); // twice is fine
    EXPECT_TRUE(ComponentRegistry::Global().Has("CircleCollider2D"));
    Engine engine;
    engine.AddSystem(std::make_unique<PhysicsWorld>());
    // Mouse gives its body type by name and Crate by number, where 2 has to come out as Static.
    // Keys left out, such as Crate's Mass, must not make the load fail.
    const std::string text = R"({"objects": [
        {"name": "Mouse", "components": [
            {"type": "Rigidbody2D", "BodyType": "Kinematic", "GravityScale": 0,
             "FreezeRotation": true, "Mass": 2, "LinearDrag": 0.5, "IsBullet": false},
            {"type": "CircleCollider2D", "Radius": 0.3, "IsTrigger": true,
             "Offset": [0, 1]}]},
        {"name": "Crate", "components": [
            {"type": "Rigidbody2D", "BodyType": 2},
            {"type": "BoxCollider2D", "Size": [2, 1]},
            {"type": "AreaEffector2D", "ForceMagnitude": 5, "ForceAngle": 45}]}]})";
    std::string error;
    auto description = SceneLoader::ReadText(text, "test.scene.json", error);
    ASSERT_TRUE(description) << error;
    ASSERT_TRUE(SceneLoader::Populate(engine.GetScene(), *description, error)) << error;
    auto* mouse = engine.GetScene().Find("Mouse")->GetComponent<Rigidbody2D>();
    EXPECT_EQ(mouse->GetBodyType(), Rigidbody2D::BodyType::Kinematic);
    EXPECT_TRUE(mouse->FreezeRotation());
    EXPECT_FLOAT_EQ(mouse->LinearDrag(), 0.5f);
    auto* circle = engine.GetScene().Find("Mouse")->GetComponent<CircleCollider2D>();
    EXPECT_TRUE(circle->IsTrigger());
    // Mouse has no position in the text, so the centre's y of 1 comes from the collider's Offset
    // of [0, 1].
    EXPECT_NEAR(circle->Bounds().Center().y, 1.0f, 1e-5f);
    auto* crate = engine.GetScene().Find("Crate")->GetComponent<Rigidbody2D>();
    EXPECT_EQ(crate->GetBodyType(), Rigidbody2D::BodyType::Static);
}

TEST(PhysicsSceneTest, UnknownBodyTypeNamesFailTheLoadWithAMessage) {
    RegisterPhysicsComponents();
    Engine engine;
    engine.AddSystem(std::make_unique<PhysicsWorld>());
    // A name that does not exist, a whole number outside the enum and a fraction. The raw string
    // keeps the inner quotes, so Floating reaches the parser as a JSON string.
    for (const char* value : {R"("Floating")", "7", "1.5"}) {
        const std::string text = std::string(R"({"objects": [{"name": "M", "components": [
            {"type": "Rigidbody2D", "BodyType": )") +
                                 value + "}]}]}";
        std::string error;
        auto description = SceneLoader::ReadText(text, "bad.scene.json", error);
        // Either stage may refuse the value. The && keeps Populate from reading an empty
        // description, and both stages write to the same error string.
        const bool isLoaded =
            description && SceneLoader::Populate(engine.GetScene(), *description, error);
        EXPECT_FALSE(isLoaded) << value;
        EXPECT_NE(error.find("BodyType"), std::string::npos) << error;
        // The message must name the field and also list a valid choice, so that whoever edits the
        // scene can correct it.
        EXPECT_NE(error.find("Kinematic"), std::string::npos) << error;
    }
}

TEST(PhysicsWorldlessTest, ComponentsWithoutAWorldStayInertAndSayWhy) {
    Engine engine;
    GameObject& o = engine.GetScene().CreateObject("Lonely");
    Rigidbody2D& body = o.AddComponent<Rigidbody2D>();
    BoxCollider2D& box = o.AddComponent<BoxCollider2D>();
    // With no body to pass it on to, the velocity has to be kept in the component; it is read back
    // unchanged after the tick.
    body.SetVelocity({1.0f, 0.0f});
    engine.Tick(0.02);
    EXPECT_FALSE(body.HasBody());
    EXPECT_FALSE(box.IsRegistered());
    EXPECT_EQ(body.Velocity(), (Vector2{1.0f, 0.0f}));
}

TEST(PhysicsWorldlessTest, AWorldDestroyedBeforeItsComponentsLeavesThemSafe) {
    Engine engine;
    // Held here and not added to the engine, so that the test can destroy the world while the
    // object and its components live on.
    auto world = std::make_unique<PhysicsWorld>();
    GameObject& o = engine.GetScene().CreateObject("Orphan");
    Rigidbody2D& body = o.AddComponent<Rigidbody2D>();
    o.AddComponent<BoxCollider2D>();
    EXPECT_TRUE(body.HasBody());
    world.reset();
    EXPECT_FALSE(body.HasBody());
    // Deactivating, destroying and ticking each take the components through their shutdown paths
    // after the world has gone. None of them may reach for a Box2D body that no longer exists.
    o.SetActive(false);
    Destroy(o);
    engine.Tick(0.02);
    EXPECT_EQ(PhysicsWorld::Current(), nullptr);
}

} // namespace
} // namespace engine::test
