// Contacts when colliders, objects and bodies come and go, and who hears them.

#include "PhysicsTestFixture.h"

namespace engine::test {
namespace {

using BodyType = Rigidbody2D::BodyType;

class ContactLifecycleTest : public PhysicsTest {
protected:
    // A kinematic trigger "Zone" overlapping a dynamic "Candy"; both listen.
    void SetUpOverlap() {
        zone = &Object("Zone", {0.0f, 0.0f});
        Body(*zone, BodyType::Kinematic);
        zoneBox = &Box(*zone, {2.0f, 2.0f}, true);
        Listen(*zone);
        candy = &Object("Candy", {0.5f, 0.0f});
        Body(*candy, BodyType::Dynamic);
        candyBox = &Box(*candy, {0.5f, 0.5f});
        Listen(*candy);
        Steps(1);
        ASSERT_EQ(TakeLines(),
                  (std::vector<std::string>{"Enter Zone<-Candy", "Enter Candy<-Zone"}));
    }

    GameObject* zone = nullptr;
    GameObject* candy = nullptr;
    BoxCollider2D* zoneBox = nullptr;
    BoxCollider2D* candyBox = nullptr;
};

TEST_F(ContactLifecycleTest, SwitchingAColliderOffEndsItsOverlapOnceAndOnAgainReenters) {
    SetUpOverlap();
    candyBox->SetEnabled(false);
    Steps(3);
    // Both objects are active, so both hear it; only once, then nothing.
    EXPECT_EQ(TakeLines(), (std::vector<std::string>{"Exit Zone<-Candy", "Exit Candy<-Zone"}));
    EXPECT_FALSE(zoneBox->IsTouching(*candyBox));

    candyBox->SetEnabled(true);
    Steps(1);
    EXPECT_EQ(TakeLines(), (std::vector<std::string>{"Enter Zone<-Candy", "Enter Candy<-Zone"}));
}

TEST_F(ContactLifecycleTest, DeactivatedObjectHearsNothingButTheOtherSideGetsItsExit) {
    SetUpOverlap();
    candy->SetActive(false);
    Steps(2);
    EXPECT_EQ(TakeLines(), (std::vector<std::string>{"Exit Zone<-Candy"}));
    candy->SetActive(true);
    Steps(1);
    EXPECT_EQ(Count("Enter Zone<-Candy"), 1);
}

TEST_F(ContactLifecycleTest, DestroyedObjectLeavesWithOneExitBeforeItIsGone) {
    SetUpOverlap();
    Destroy(*candy);
    Steps(1); // destruction happens at the end of this frame
    Steps(2);
    EXPECT_EQ(Count("Exit Zone<-Candy"), 1);
    EXPECT_EQ(Count("Exit Candy<-Zone"), 0);
    EXPECT_EQ(Count("Stay Candy<-Zone"), 0); // marked objects hear nothing more
    EXPECT_EQ(World.ColliderCount(), 1u);
    EXPECT_EQ(World.BodyCount(), 1u);
}

TEST_F(ContactLifecycleTest, DestroyingFromInsideAContactCallbackIsSafe) {
    SetUpOverlap();
    // A second candy enters; the zone destroys whatever enters, and itself too.
    GameObject& other = Object("Other", {-0.5f, 0.0f});
    Body(other, BodyType::Dynamic);
    Box(other, {0.5f, 0.5f});
    zone->GetComponent<ContactLog>()->OnEnter = [this](Collider2D& c) {
        Destroy(c.GetGameObject());
        Destroy(*zone);
    };
    Steps(1);
    EXPECT_EQ(Count("Enter Zone<-Other"), 1);
    Steps(3);
    EXPECT_EQ(GetScene().Find("Other"), nullptr);
    EXPECT_EQ(GetScene().Find("Zone"), nullptr);
    EXPECT_EQ(Count("Stay Candy<-Zone"), 1); // in the same dispatch, before the zone went
    EXPECT_EQ(World.BodyCount(), 1u);
}

TEST_F(ContactLifecycleTest, ColliderSwitchedOffInACallbackGetsNoFurtherContactsThatStep) {
    // The player's pick-up: the first contact switches the candy off; a second listener
    // of the same step must not count it again.
    GameObject& candyObject = Object("Candy", {0.0f, 0.0f});
    Body(candyObject, BodyType::Kinematic);
    BoxCollider2D& candyCollider = Box(candyObject, {0.5f, 0.5f}, true);
    for (const char* name : {"HitBoxA", "HitBoxB"}) {
        GameObject& o = Object(name, {0.1f, 0.0f});
        Body(o, BodyType::Dynamic);
        Box(o, {1.0f, 1.0f});
        Listen(o).OnEnter = [](Collider2D& c) { c.SetEnabled(false); };
    }
    Steps(2);
    EXPECT_EQ(Count("Enter HitBoxA<-Candy"), 1);
    EXPECT_EQ(Count("Enter HitBoxB<-Candy"), 0);
    EXPECT_EQ(Count("Exit HitBoxA<-Candy"), 1);
    EXPECT_EQ(Count("Exit HitBoxB<-Candy"), 0); // never entered, so never leaves
    EXPECT_FALSE(candyCollider.IsRegistered());
}

TEST_F(ContactLifecycleTest, TriggerFlagChangesTurnContactsIntoOverlapsAndBack) {
    GameObject& ground = Object("Ground", {0.0f, 0.0f});
    BoxCollider2D& groundBox = Box(ground, {10.0f, 1.0f});
    Listen(ground);
    GameObject& ball = Object("Ball", {0.0f, 0.6f});
    Body(ball, BodyType::Dynamic, 1.0f);
    Box(ball, {0.5f, 0.5f});
    Listen(ball);
    Steps(60); // comes to rest and falls asleep on the ground
    EXPECT_EQ(Count("Hit Ball<-Ground"), 1);
    EXPECT_FALSE(ball.GetComponent<Rigidbody2D>()->IsAwake());
    TakeLines();

    groundBox.SetIsTrigger(true);
    Steps(1);
    EXPECT_EQ(Count("Enter Ball<-Ground"), 1);
    EXPECT_EQ(Count("Enter Ground<-Ball"), 1);
    Steps(30); // the ball wakes and falls through
    EXPECT_LT(ball.GetTransform().Position().y, 0.0f);

    MoveTo(ball, {0.0f, 0.0f});
    groundBox.SetIsTrigger(false);
    Steps(1);
    EXPECT_EQ(Count("Exit Ball<-Ground"), 1);
}

TEST_F(ContactLifecycleTest, ChildColliderBelongsToTheAncestorsBodyAndBothObjectsHear) {
    GameObject& player = Object("Player", {0.0f, 0.0f});
    Rigidbody2D& playerBody = Body(player, BodyType::Dynamic);
    Listen(player);
    GameObject& middle = Object("Middle", {0.0f, 0.0f}, &player.GetTransform());
    GameObject& hitBox = Object("HitBox", {0.0f, 0.0f}, &middle.GetTransform());
    hitBox.GetTransform().SetLocalPosition({2.0f, 1.0f, 0.0f});
    BoxCollider2D& box = Box(hitBox, {1.0f, 1.0f});
    Listen(hitBox);
    EXPECT_EQ(box.GetAttachedRigidbody(), &playerBody);
    EXPECT_EQ(World.BodyCount(), 1u);
    // The fixture sits where the child is, relative to the body.
    EXPECT_NEAR(box.Bounds().Center().x, 2.0f, 1e-4f);
    EXPECT_NEAR(box.Bounds().Center().y, 1.0f, 1e-4f);

    GameObject& tree = Object("Tree", {2.5f, 1.0f});
    Box(tree, {1.0f, 3.0f}, true);
    Steps(1);
    EXPECT_EQ(Count("Enter HitBox<-Tree"), 1);
    EXPECT_EQ(Count("Enter Player<-Tree"), 1);
    // The body moves the child collider with it.
    playerBody.SetVelocity({-50.0f, 0.0f});
    Steps(5);
    EXPECT_EQ(Count("Exit HitBox<-Tree"), 1);
    EXPECT_EQ(Count("Exit Player<-Tree"), 1);
    EXPECT_NEAR(hitBox.GetTransform().Position().x, player.GetTransform().Position().x + 2.0f,
                1e-3f);
}

TEST_F(ContactLifecycleTest, CollidersFindANewBodyWhenBodiesComeAndGo) {
    GameObject& o = Object("Thing", {1.0f, 2.0f});
    BoxCollider2D& box = Box(o, {1.0f, 1.0f});
    EXPECT_EQ(box.GetAttachedRigidbody(), nullptr); // a static body of its own
    EXPECT_EQ(World.BodyCount(), 0u);
    Rigidbody2D& body = Body(o, BodyType::Dynamic, 1.0f);
    EXPECT_EQ(box.GetAttachedRigidbody(), &body);
    Steps(5);
    EXPECT_LT(o.GetTransform().Position().y, 2.0f);
    body.SetEnabled(false);
    EXPECT_EQ(box.GetAttachedRigidbody(), nullptr);
    EXPECT_TRUE(box.IsRegistered());
    const float y = o.GetTransform().Position().y;
    Steps(5);
    EXPECT_EQ(o.GetTransform().Position().y, y);
}

TEST_F(ContactLifecycleTest, TriggerOffsetAndSizeChangesTakeEffect) {
    GameObject& a = Object("A", {0.0f, 0.0f});
    Body(a, BodyType::Kinematic);
    BoxCollider2D& trigger = Box(a, {1.0f, 1.0f}, true);
    Listen(a);
    GameObject& b = Object("B", {3.0f, 0.0f});
    Body(b, BodyType::Dynamic);
    Box(b, {1.0f, 1.0f});
    Steps(1);
    EXPECT_TRUE(Lines.empty());
    trigger.SetOffset({2.5f, 0.0f});
    Steps(1);
    EXPECT_EQ(Count("Enter A<-B"), 1);
    trigger.SetOffset({0.0f, 0.0f});
    trigger.SetSize({3.0f, 1.0f}); // reaches x = 1.5 only
    Steps(1);
    EXPECT_EQ(Count("Exit A<-B"), 1);
}

} // namespace
} // namespace engine::test
