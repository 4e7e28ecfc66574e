// The world finds trigger overlaps by sweeping the colliders' boxes along x. On a busy,
// changing street (boxes and circles, turned and scaled, on bodies of every kind and on none,
// on layers that ignore each other) the overlaps must be exactly those a test of every pair
// with Box2D's own overlap test finds.

#include "PhysicsTestFixture.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <array>
#include <map>
#include <random>

namespace engine::test {
namespace {

// A position or size from the test's own seeded generator, so each run is the same street.
float Between(std::mt19937& random, float lo, float hi) {
    return std::uniform_real_distribution<float>(lo, hi)(random);
}

// Every ordered pair of the objects of which one at least is a trigger, named "a<-b" as the
// tests' listeners name what they hear.
template <typename Check>
void ForEachPairWithATrigger(const std::vector<GameObject*>& live, Check check) {
    for (GameObject* a : live) {
        for (GameObject* b : live) {
            const Collider2D& ca = *a->GetComponent<Collider2D>();
            const Collider2D& cb = *b->GetComponent<Collider2D>();
            if (a != b && (ca.IsTrigger() || cb.IsTrigger())) {
                check(a->Name + "<-" + b->Name, ca, cb);
            }
        }
    }
}

constexpr int IGNORED_A = 8;
constexpr int IGNORED_B = 9;

// Every pair with a trigger, tested directly: other bodies, not both static, layers that
// collide, the older trigger asking first.
int CheckAgainstEveryPair(PhysicsWorld& world) {
    std::vector<b2Fixture*> fixtures;
    for (b2Body* b = world.Box2DWorld().GetBodyList(); b; b = b->GetNext()) {
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
            fixtures.push_back(f);
        }
    }
    int overlaps = 0;
    for (size_t i = 0; i < fixtures.size(); ++i) {
        for (size_t j = i + 1; j < fixtures.size(); ++j) {
            auto* a = reinterpret_cast<Collider2D*>(fixtures[i]->GetUserData().pointer);
            auto* b = reinterpret_cast<Collider2D*>(fixtures[j]->GetUserData().pointer);
            if (!a->IsTrigger() && !b->IsTrigger()) {
                continue;
            }
            const bool isAFirst =
                a->IsTrigger() && (!b->IsTrigger() || a->InstanceId() < b->InstanceId());
            b2Fixture* first = isAFirst ? fixtures[i] : fixtures[j];
            b2Fixture* second = isAFirst ? fixtures[j] : fixtures[i];
            const b2Body* firstBody = first->GetBody();
            const b2Body* secondBody = second->GetBody();
            const bool expected =
                firstBody != secondBody &&
                !(firstBody->GetType() == b2_staticBody &&
                  secondBody->GetType() == b2_staticBody) &&
                world.LayersCollide(a->GetGameObject().Layer, b->GetGameObject().Layer) &&
                b2TestOverlap(first->GetShape(), 0, second->GetShape(), 0,
                              firstBody->GetTransform(), secondBody->GetTransform());
            EXPECT_EQ(a->IsTouching(*b), expected)
                << a->GetGameObject().Name << " and " << b->GetGameObject().Name;
            overlaps += expected ? 1 : 0;
        }
    }
    return overlaps;
}

using TriggerSweepTest = PhysicsTest;

TEST_F(TriggerSweepTest, OverlapsAreThoseOfATestOfEveryPair) {
    World.IgnoreLayerCollision(IGNORED_A, IGNORED_B);
    std::mt19937 random(11);
    std::vector<GameObject*> movers;
    for (int i = 0; i < 60; ++i) {
        GameObject& o = Object("o" + std::to_string(i),
                               {Between(random, -30.0f, 30.0f), Between(random, -2, 2)});
        o.Layer = std::array{0, IGNORED_A, IGNORED_B}[random() % 3];
        o.GetTransform().SetLocalRotation(random() % 2 ? Between(random, 0.0f, 360.0f) : 0.0f);
        o.GetTransform().SetLocalScale(
            {Between(random, 0.5f, 2.0f), Between(random, 0.5f, 2.0f), 1.0f});
        const int kind = static_cast<int>(random() % 4);
        if (kind > 0) {
            Body(o, std::array{Rigidbody2D::BodyType::Static, Rigidbody2D::BodyType::Kinematic,
                               Rigidbody2D::BodyType::Dynamic}[kind - 1]);
        }
        const bool bTrigger = random() % 3 != 0;
        if (random() % 2) {
            Box(o, {Between(random, 0.2f, 4.0f), Between(random, 0.2f, 3.0f)}, bTrigger);
        } else {
            CircleCollider2D& circle = o.AddComponent<CircleCollider2D>();
            circle.SetRadius(Between(random, 0.1f, 1.5f));
            circle.SetIsTrigger(bTrigger);
        }
        if (random() % 4 == 0) {
            GameObject& child = Object(o.Name + "/c", {}, &o.GetTransform());
            child.GetTransform().SetLocalPosition(
                {Between(random, -1, 1), Between(random, -1, 1), 0.0f});
            Box(child, {Between(random, 0.2f, 2.0f), Between(random, 0.2f, 2.0f)}, true);
        }
        if (kind == 2) {
            o.GetComponent<Rigidbody2D>()->SetVelocity({Between(random, -6, 6), 0.0f});
        }
        movers.push_back(&o);
    }
    int overlaps = 0;
    for (int step = 0; step < 120; ++step) {
        GameObject& jumper = *movers[random() % movers.size()];
        MoveTo(jumper, {Between(random, -30.0f, 30.0f), Between(random, -2, 2)});
        Steps(1);
        overlaps += CheckAgainstEveryPair(World);
    }
    EXPECT_GT(overlaps, 500) << "a street busy enough to compare";
}

// Layers that meet only one layer (a character's sight and the player), two layers that meet
// only each other and a layer that meets none, with objects changing layers between steps: the
// overlaps stay those of every pair, each heard beginning once and staying once a step.
TEST_F(TriggerSweepTest, BoxesOnLayersThatMeetOneLayerOnlyFindTheOverlapsOfEveryPair) {
    constexpr int SIGHT = 3;
    constexpr int PLAYER = 4;
    constexpr int LEFT = 5;
    constexpr int RIGHT = 6;
    constexpr int NONE = 7;
    for (int layer = 0; layer < PhysicsWorld::LAYER_COUNT; ++layer) {
        World.IgnoreLayerCollision(SIGHT, layer, layer != PLAYER);
        World.IgnoreLayerCollision(LEFT, layer, layer != RIGHT);
        World.IgnoreLayerCollision(RIGHT, layer, layer != LEFT);
        World.IgnoreLayerCollision(NONE, layer);
    }
    constexpr std::array LAYERS{0, SIGHT, SIGHT, SIGHT, PLAYER, LEFT, RIGHT, NONE};
    std::mt19937 random(17);
    std::vector<GameObject*> all;
    for (int i = 0; i < 50; ++i) {
        GameObject& o =
            Object("o" + std::to_string(i), {Between(random, -15, 15), Between(random, -2, 2)});
        o.Layer = LAYERS[random() % LAYERS.size()];
        const int kind = static_cast<int>(random() % 3);
        if (kind > 0) {
            Body(o, kind == 1 ? Rigidbody2D::BodyType::Kinematic : Rigidbody2D::BodyType::Dynamic);
        }
        if (random() % 2) {
            Box(o, {Between(random, 0.3f, 6.0f), Between(random, 0.3f, 2.0f)}, random() % 3 != 0);
        } else {
            CircleCollider2D& circle = o.AddComponent<CircleCollider2D>();
            circle.SetRadius(Between(random, 0.2f, 2.0f));
            circle.SetIsTrigger(random() % 3 != 0);
        }
        Listen(o);
        all.push_back(&o);
    }
    std::map<std::string, int> open; // enters less exits, by "receiver<-other"
    int overlaps = 0;
    for (int step = 0; step < 200; ++step) {
        MoveTo(*all[random() % all.size()], {Between(random, -15, 15), Between(random, -2, 2)});
        all[random() % all.size()]->Layer = LAYERS[random() % LAYERS.size()];
        Steps(1);
        overlaps += CheckAgainstEveryPair(World);
        // Each overlap is heard beginning once, and stays once a step.
        std::map<std::string, int> stays;
        for (const std::string& line : TakeLines()) {
            const size_t space = line.find(' ');
            const std::string kind = line.substr(0, space);
            open[line.substr(space + 1)] += kind == "Enter" ? 1 : kind == "Exit" ? -1 : 0;
            stays[line.substr(space + 1)] += kind == "Stay" ? 1 : 0;
        }
        for (const auto& [pair, count] : open) {
            EXPECT_TRUE(count == 0 || count == 1) << pair << " at step " << step;
            EXPECT_LE(stays[pair], 1) << pair << " at step " << step;
        }
    }
    EXPECT_GT(overlaps, 300) << "a street busy enough to compare";
}

// What decides whether two boxes may pair changes without new fixtures: bodies switch between
// static, kinematic and dynamic, layers stop or start meeting, objects change layers, some of
// them parts built again on their bodies in the same step. The sweep must read each change
// at the next step and not before it, with nothing else changing to give it away.
TEST_F(TriggerSweepTest, BodyTypesLayersAndTheMatrixChangingBetweenStepsAreSweptAtTheNextStep) {
    using BodyType = Rigidbody2D::BodyType;
    constexpr std::array TYPES{BodyType::Static, BodyType::Kinematic, BodyType::Dynamic};
    constexpr std::array LAYERS{0, 3, 4, 5};
    std::mt19937 random(29);
    std::vector<Rigidbody2D*> bodies;
    std::vector<GameObject*> objects;
    std::vector<GameObject*> parts;
    for (int i = 0; i < 30; ++i) {
        GameObject& o =
            Object("o" + std::to_string(i), {Between(random, -8, 8), Between(random, -1, 1)});
        o.Layer = LAYERS[random() % LAYERS.size()];
        objects.push_back(&o);
        if (i % 3 != 0) {
            bodies.push_back(&Body(o, TYPES[random() % TYPES.size()]));
        }
        Box(o, {Between(random, 0.3f, 3.0f), Between(random, 0.3f, 2.0f)}, random() % 2 == 0);
        if (i % 5 == 1) {
            GameObject& part =
                Object(o.Name + "/p", {Between(random, -1, 1), 0.0f}, &o.GetTransform());
            part.Layer = LAYERS[random() % LAYERS.size()];
            Box(part, {Between(random, 0.3f, 1.0f), Between(random, 0.3f, 1.0f)}, true);
            objects.push_back(&part);
            parts.push_back(&part);
        }
    }
    int overlaps = 0;
    int changed = 0;
    for (int step = 0; step < 300; ++step) {
        switch (step % 4) {
        case 0: {
            Rigidbody2D& body = *bodies[random() % bodies.size()];
            body.SetBodyType(TYPES[random() % TYPES.size()]);
            body.SetVelocity({});
            break;
        }
        case 1: {
            const int a = LAYERS[random() % LAYERS.size()];
            const int b = LAYERS[random() % LAYERS.size()];
            World.IgnoreLayerCollision(a, b, World.LayersCollide(a, b));
            break;
        }
        case 2:
            objects[random() % objects.size()]->Layer = LAYERS[random() % LAYERS.size()];
            break;
        default: {
            GameObject& part = *parts[random() % parts.size()];
            part.GetTransform().SetLocalPosition(
                {Between(random, -1, 1), Between(random, -0.5f, 0.5f), 0.0f});
            part.Layer = LAYERS[random() % LAYERS.size()];
            break;
        }
        }
        std::vector<bool> before;
        for (GameObject* a : objects) {
            for (GameObject* b : objects) {
                before.push_back(
                    a->GetComponent<Collider2D>()->IsTouching(*b->GetComponent<Collider2D>()));
            }
        }
        Steps(1);
        overlaps += CheckAgainstEveryPair(World);
        size_t k = 0;
        for (GameObject* a : objects) {
            for (GameObject* b : objects) {
                changed += before[k++] != a->GetComponent<Collider2D>()->IsTouching(
                                              *b->GetComponent<Collider2D>());
            }
        }
    }
    EXPECT_GT(overlaps, 300) << "a street busy enough to compare";
    EXPECT_GT(changed, 100) << "changes that begin and end overlaps";
}

// The sweep keeps its list, and the order it found overlaps in, from step to step; colliders
// that come, go, switch off and on or change bodies between steps must neither linger in it
// nor be missed, even when a new one takes a destroyed one's memory.
TEST_F(TriggerSweepTest, OverlapsStayThoseOfATestOfEveryPairWhileCollidersComeAndGo) {
    std::mt19937 random(5);
    int made = 0;
    std::vector<GameObject*> live;
    const auto make = [&] {
        GameObject& o = Object("o" + std::to_string(made++),
                               {Between(random, -12, 12), Between(random, -1, 1)});
        const int kind = static_cast<int>(random() % 3);
        if (kind > 0) {
            Body(o, kind == 1 ? Rigidbody2D::BodyType::Kinematic : Rigidbody2D::BodyType::Dynamic);
        }
        Box(o, {Between(random, 0.3f, 3.0f), Between(random, 0.3f, 2.0f)}, random() % 2 == 0);
        Listen(o);
        live.push_back(&o);
    };
    for (int i = 0; i < 30; ++i) {
        make();
    }
    Steps(1);
    std::map<std::string, int> open; // enters less exits, by "receiver<-other"
    int overlaps = 0;
    for (int step = 0; step < 200; ++step) {
        GameObject& picked = *live[random() % live.size()];
        switch (random() % 6) {
        case 0: // gone, and another made (often where the old one lived)
            GetScene().Destroy(picked);
            live.erase(std::find(live.begin(), live.end(), &picked));
            make();
            break;
        case 1: {
            Collider2D& collider = *picked.GetComponent<Collider2D>();
            collider.SetEnabled(!collider.IsEnabled());
            break;
        }
        case 2: // its body switched off or on: the collider changes bodies
            if (Rigidbody2D* body = picked.GetComponent<Rigidbody2D>()) {
                body->SetEnabled(!body->IsEnabled());
            }
            break;
        case 3: {
            Collider2D& collider = *picked.GetComponent<Collider2D>();
            collider.SetIsTrigger(!collider.IsTrigger());
            break;
        }
        default: // only moved, so the list keeps its colliders and order changes
            MoveTo(picked, {Between(random, -12, 12), Between(random, -1, 1)});
            break;
        }
        Steps(1);
        overlaps += CheckAgainstEveryPair(World);
        // Every overlap heard beginning has not been heard ending, and the other way round.
        for (const std::string& line : TakeLines()) {
            const size_t space = line.find(' ');
            const std::string kind = line.substr(0, space);
            open[line.substr(space + 1)] += kind == "Enter" ? 1 : kind == "Exit" ? -1 : 0;
        }
        ForEachPairWithATrigger(
            live, [&](const std::string& pair, const Collider2D& ca, const Collider2D& cb) {
                EXPECT_EQ(open[pair], ca.IsTouching(cb) ? 1 : 0) << pair << " at step " << step;
            });
    }
    EXPECT_GT(overlaps, 300) << "a street busy enough to compare";
}

// Parts moved on their bodies or scaled get new fixtures every few steps, in their old places in
// the sweep's list; parts handed to another body keep their overlaps and are heard by the new
// body. Neither may leave the list with an old shape, body or pose.
TEST_F(TriggerSweepTest, PartsBuiltAgainOnTheirBodiesAreSweptWithTheirNewShapesAndBodies) {
    std::mt19937 random(3);
    std::vector<GameObject*> bodies;
    std::vector<GameObject*> parts;
    for (int i = 0; i < 12; ++i) {
        GameObject& o =
            Object("body" + std::to_string(i), {Between(random, -10, 10), Between(random, -1, 1)});
        Body(o, i % 3 == 0 ? Rigidbody2D::BodyType::Dynamic : Rigidbody2D::BodyType::Kinematic);
        Listen(o);
        bodies.push_back(&o);
        for (int k = 0; k < 2; ++k) {
            GameObject& part =
                Object(o.Name + "/p" + std::to_string(k),
                       {Between(random, -1, 1), Between(random, -1, 1)}, &o.GetTransform());
            Box(part, {Between(random, 0.3f, 1.5f), Between(random, 0.3f, 1.5f)},
                random() % 2 == 0);
            Listen(part);
            parts.push_back(&part);
        }
    }
    for (int i = 0; i < 8; ++i) {
        GameObject& zone =
            Object("zone" + std::to_string(i), {Between(random, -10, 10), Between(random, -1, 1)});
        Box(zone, {Between(random, 0.5f, 3.0f), Between(random, 0.5f, 2.0f)}, true);
        Listen(zone);
    }
    std::vector<Collider2D*> colliders;
    for (b2Body* b = World.Box2DWorld().GetBodyList(); b; b = b->GetNext()) {
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
            colliders.push_back(reinterpret_cast<Collider2D*>(f->GetUserData().pointer));
        }
    }
    Steps(1);
    TakeLines();
    int overlaps = 0;
    for (int step = 0; step < 200; ++step) {
        for (int change = 0; change < 3; ++change) {
            Transform& part = parts[random() % parts.size()]->GetTransform();
            switch (random() % 4) {
            case 0:
                part.SetLocalScale(
                    {Between(random, 0.5f, 2.0f), Between(random, 0.5f, 2.0f), 1.0f});
                break;
            case 1:
                part.SetParent(&bodies[random() % bodies.size()]->GetTransform(), false);
                break;
            default:
                part.SetLocalPosition({Between(random, -2, 2), Between(random, -1, 1), 0.0f});
                break;
            }
        }
        if (step % 10 == 0) {
            MoveTo(*bodies[random() % bodies.size()],
                   {Between(random, -10, 10), Between(random, -1, 1)});
        }
        Steps(1);
        overlaps += CheckAgainstEveryPair(World);
        // A body hears, once a step, each overlap of each part it now carries.
        std::map<std::string, int> heard; // "body<-other"
        for (const std::string& line : TakeLines()) {
            if (line.starts_with("Enter ") || line.starts_with("Stay ")) {
                ++heard[line.substr(line.find(' ') + 1)];
            }
        }
        for (GameObject* body : bodies) {
            const Rigidbody2D* rb = body->GetComponent<Rigidbody2D>();
            for (const Collider2D* other : colliders) {
                int carried = 0;
                for (GameObject* part : parts) {
                    const Collider2D& mine = *part->GetComponent<Collider2D>();
                    carried += mine.GetAttachedRigidbody() == rb && &mine != other &&
                                       (mine.IsTrigger() || other->IsTrigger()) &&
                                       mine.IsTouching(*other)
                                   ? 1
                                   : 0;
                }
                const std::string pair = body->Name + "<-" + other->GetGameObject().Name;
                EXPECT_EQ(heard[pair], carried) << pair << " at step " << step;
            }
        }
    }
    EXPECT_GT(overlaps, 300) << "a street busy enough to compare";
}

TEST_F(TriggerSweepTest, AColliderThatChangesShapeInPlaceIsSweptWithItsNewShape) {
    GameObject& zone = Object("zone", {0.0f, 0.0f});
    BoxCollider2D& box = Box(zone, {1.0f, 1.0f}, true);
    GameObject& post = Object("post", {3.0f, 0.0f});
    Box(post, {1.0f, 1.0f});
    Body(post, Rigidbody2D::BodyType::Kinematic);
    Steps(2);
    EXPECT_FALSE(box.IsTouching(*post.GetComponent<BoxCollider2D>()));
    box.SetSize({8.0f, 1.0f}); // nothing moved, only the shape grew
    Steps(2);
    EXPECT_TRUE(box.IsTouching(*post.GetComponent<BoxCollider2D>()));
    EXPECT_EQ(CheckAgainstEveryPair(World), 1);
}

// A part moved on its body is built again in its place in the sweep's list; a layer changed in
// the same step comes with the new fixture and must be swept with it, both ways.
TEST_F(TriggerSweepTest, APartBuiltAgainOnItsBodyIsSweptOnTheLayerItWasGivenInTheSameStep) {
    constexpr int SIGHT = 3;
    constexpr int WALL = 4;
    World.IgnoreLayerCollision(SIGHT, WALL);
    GameObject& walker = Object("walker", {0.0f, 0.0f});
    Body(walker, Rigidbody2D::BodyType::Kinematic);
    GameObject& eye = Object("walker/eye", {0.2f, 0.0f}, &walker.GetTransform());
    eye.Layer = SIGHT;
    const BoxCollider2D& sight = Box(eye, {2.0f, 1.0f}, true);
    GameObject& wall = Object("wall", {1.0f, 0.0f});
    wall.Layer = WALL;
    const BoxCollider2D& brick = Box(wall, {1.0f, 1.0f});
    Steps(2);
    EXPECT_FALSE(sight.IsTouching(brick));
    for (const auto& [layer, bTouching] : {std::pair{0, true}, std::pair{SIGHT, false}}) {
        eye.GetTransform().SetLocalPosition({eye.GetTransform().LocalPosition().x + 0.1f, 0, 0});
        eye.Layer = layer;
        Steps(1);
        EXPECT_EQ(sight.IsTouching(brick), bTouching) << "on layer " << layer;
        EXPECT_EQ(CheckAgainstEveryPair(World), bTouching ? 1 : 0);
    }
}

// What a shape is in its body's frame is kept with its fixture; the pose is applied anew.
TEST_F(TriggerSweepTest, AShapeKeptWithItsFixtureFollowsItsBodyTurningAndItsOwnChanges) {
    GameObject& zone = Object("zone", {0.0f, 0.0f});
    BoxCollider2D& box = Box(zone, {4.0f, 0.4f}, true);
    Rigidbody2D& turner = Body(zone, Rigidbody2D::BodyType::Kinematic);
    GameObject& post = Object("post", {0.0f, 1.5f});
    CircleCollider2D& circle = post.AddComponent<CircleCollider2D>();
    circle.SetRadius(0.2f);
    Steps(2);
    EXPECT_FALSE(box.IsTouching(circle));
    turner.SetRotation(90.0f); // the long side now points at the post
    Steps(2);
    EXPECT_TRUE(box.IsTouching(circle));
    turner.SetRotation(0.0f);
    Steps(2);
    EXPECT_FALSE(box.IsTouching(circle));
    circle.SetRadius(1.5f); // a new fixture: its centre and radius are read again
    Steps(2);
    EXPECT_TRUE(box.IsTouching(circle));
    circle.SetRadius(0.2f);
    circle.SetOffset({0.0f, -1.2f});
    Steps(2);
    EXPECT_TRUE(box.IsTouching(circle));
    EXPECT_EQ(CheckAgainstEveryPair(World), 1);
}

// Overlaps begin and end all over a busy street in the same steps while others stay: each side
// of every overlap hears of it once a step, its enter first, then stays, then one exit, and the
// world's list of overlaps stays the one a test of every pair gives.
TEST_F(TriggerSweepTest, EveryOverlapIsHeardOnceAStepWhileOthersBeginAndEndAroundIt) {
    std::mt19937 random(23);
    int made = 0;
    std::vector<GameObject*> live;
    const auto make = [&] {
        GameObject& o = Object("o" + std::to_string(made++),
                               {Between(random, -10, 10), Between(random, -1, 1)});
        Body(o, random() % 2 ? Rigidbody2D::BodyType::Kinematic : Rigidbody2D::BodyType::Dynamic);
        Box(o, {Between(random, 0.5f, 3.0f), Between(random, 0.5f, 2.0f)}, random() % 3 != 0);
        Listen(o);
        live.push_back(&o);
    };
    for (int i = 0; i < 24; ++i) {
        make();
    }
    std::map<std::string, bool> wasTouching; // by "receiver<-other"
    int begunWithOthersStaying = 0;
    for (int step = 0; step < 150; ++step) {
        // Several move at once, so pairs begin and end before, between and after those staying.
        for (int k = 0; k < 3; ++k) {
            MoveTo(*live[random() % live.size()],
                   {Between(random, -10, 10), Between(random, -1, 1)});
        }
        if (step % 10 == 9) {
            GameObject& gone = *live[random() % live.size()];
            GetScene().Destroy(gone);
            live.erase(std::find(live.begin(), live.end(), &gone));
            make();
        }
        Steps(1);
        CheckAgainstEveryPair(World);
        std::map<std::string, std::vector<std::string>> heard;
        for (const std::string& line : TakeLines()) {
            const size_t space = line.find(' ');
            heard[line.substr(space + 1)].push_back(line.substr(0, space));
        }
        int begun = 0;
        int stayed = 0;
        std::map<std::string, bool> touching;
        ForEachPairWithATrigger(
            live, [&](const std::string& pair, const Collider2D& ca, const Collider2D& cb) {
                const bool isTouching = ca.IsTouching(cb);
                const bool wasIt = wasTouching[pair];
                touching[pair] = isTouching;
                const std::vector<std::string> expected =
                    isTouching ? std::vector<std::string>{wasIt ? "Stay" : "Enter"}
                    : wasIt    ? std::vector<std::string>{"Exit"}
                               : std::vector<std::string>{};
                EXPECT_EQ(heard[pair], expected) << pair << " at step " << step;
                begun += isTouching && !wasIt ? 1 : 0;
                stayed += isTouching && wasIt ? 1 : 0;
            });
        wasTouching = std::move(touching);
        begunWithOthersStaying += begun > 0 && stayed > 0 ? 1 : 0;
    }
    EXPECT_GT(begunWithOthersStaying, 40) << "steps where overlaps begin beside others staying";
}

// The overlaps are kept in the order of their colliders' ids whichever way that order is worked
// out: on a street of a few boxes and on one of hundreds, while boxes come (with ids above all
// others) and go (leaving gaps) between steps, every overlap a test of every pair finds is the
// world's, and each is heard beginning once before it ends.
TEST_F(TriggerSweepTest, OverlapsStayInIdOrderOnStreetsOfFewAndOfManyBoxesWhileTheyComeAndGo) {
    for (const int boxes : {20, 200}) {
        SCOPED_TRACE(std::to_string(boxes) + " boxes");
        std::mt19937 random(static_cast<unsigned>(boxes));
        const float halfLength = static_cast<float>(boxes) * 0.4f;
        int made = 0;
        std::vector<GameObject*> live;
        const auto make = [&] {
            GameObject& o =
                Object("s" + std::to_string(made++),
                       {Between(random, -halfLength, halfLength), Between(random, -1, 1)});
            const int kind = static_cast<int>(random() % 3);
            if (kind > 0) {
                Body(o,
                     kind == 1 ? Rigidbody2D::BodyType::Kinematic : Rigidbody2D::BodyType::Dynamic);
            }
            Box(o, {Between(random, 0.3f, 3.0f), Between(random, 0.3f, 2.0f)}, random() % 2 == 0);
            Listen(o);
            live.push_back(&o);
        };
        for (int i = 0; i < boxes; ++i) {
            make();
        }
        std::map<std::string, int> open; // enters less exits, by "receiver<-other"
        int overlaps = 0;
        for (int step = 0; step < 40; ++step) {
            for (int k = 0; k < 2; ++k) {
                GameObject& gone = *live[random() % live.size()];
                GetScene().Destroy(gone);
                live.erase(std::find(live.begin(), live.end(), &gone));
                make();
                MoveTo(*live[random() % live.size()],
                       {Between(random, -halfLength, halfLength), Between(random, -1, 1)});
            }
            Steps(1);
            overlaps += CheckAgainstEveryPair(World);
            for (const std::string& line : TakeLines()) {
                const size_t space = line.find(' ');
                const std::string kind = line.substr(0, space);
                int& count = open[line.substr(space + 1)];
                count += kind == "Enter" ? 1 : kind == "Exit" ? -1 : 0;
                EXPECT_TRUE(count == 0 || count == 1) << line << " at step " << step;
            }
        }
        EXPECT_GT(overlaps, boxes * 10) << "a street busy enough to compare";
        for (GameObject* o : live) {
            GetScene().Destroy(*o);
        }
        Steps(1);
        TakeLines();
    }
}

} // namespace
} // namespace engine::test
