// Contacts when colliders, objects and bodies come and go, and who hears them.

#include "PhysicsTestFixture.h"

#include <algorithm>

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

TEST_F(ContactLifecycleTest, ExitsOfAColliderSwitchedOffWhilePausedArriveWhenTimeGoesOn) {
    SetUpOverlap();
    Engine_.GetClock().SetTimeScale(0.0f);
    candyBox->SetEnabled(false);
    Steps(10); // frames without fixed steps
    EXPECT_TRUE(Lines.empty());
    Engine_.GetClock().SetTimeScale(1.0f);
    Steps(1);
    EXPECT_EQ(TakeLines(), (std::vector<std::string>{"Exit Zone<-Candy", "Exit Candy<-Zone"}));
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

// Whether a collider's chain holds an object being destroyed is kept while the scene's
// structure stays the same; a new parent that is on its way out must still end its overlaps.
TEST_F(ContactLifecycleTest, AColliderMovedUnderAnObjectBeingDestroyedLeavesAtTheNextStep) {
    SetUpOverlap();
    GameObject& doomed = Object("Doomed", {5.0f, 0.0f});
    GameObject& holder = Object("Holder", {0.5f, 0.0f}, &doomed.GetTransform());
    Destroy(doomed);
    World.Step(static_cast<float>(STEP)); // still the same frame: nothing is gone yet
    EXPECT_EQ(Count("Exit Zone<-Candy"), 0);
    EXPECT_TRUE(zoneBox->IsTouching(*candyBox));
    candy->GetTransform().SetParent(&holder.GetTransform());
    World.Step(static_cast<float>(STEP));
    EXPECT_EQ(Count("Exit Zone<-Candy"), 1);
    EXPECT_EQ(Count("Stay Zone<-Candy"), 1); // only from the step before it moved
    EXPECT_FALSE(zoneBox->IsTouching(*candyBox));
}

// Destroys its object in its first fixed step; removal waits for the end of the frame.
struct DiesInItsFirstFixedStep : Component {
    bool bLeavesACrumb = false; // creates a child with a collider as it dies
    bool IsDone = false;
    void FixedUpdate() override {
        if (IsDone) {
            return;
        }
        IsDone = true;
        Destroy(GetGameObject());
        if (bLeavesACrumb) {
            GameObject& crumb = GetGameObject().GetScene().CreateObject("Crumb", &GetTransform());
            crumb.AddComponent<BoxCollider2D>().SetSize({0.5f, 0.5f});
        }
    }
};

enum class Doomed { Nobody, Candy, CandyLeavingACrumb, Still };

struct DoomedCase {
    const char* Name;
    Side Still; // at the origin
    Doomed Who;
    std::vector<std::string> Expected;
};

void PrintTo(const DoomedCase& c, std::ostream* os) {
    *os << c.Name;
}

class DoomedObjectTest : public PhysicsTest, public ::testing::WithParamInterface<DoomedCase> {};

TEST_P(DoomedObjectTest, StopsTouchingAnythingFromTheNextFixedStep) {
    const DoomedCase& c = GetParam();
    GameObject& still = Make("Still", c.Still, {0.0f, 0.0f});
    GameObject& candy = Object("Candy", {-4.0f, 0.0f});
    Body(candy, BodyType::Dynamic).SetVelocity({50.0f, 0.0f}); // one unit per step
    if (c.Who != Doomed::CandyLeavingACrumb) {
        Box(candy, {0.5f, 0.5f});
    }
    Listen(candy);
    if (c.Who == Doomed::Still) {
        still.AddComponent<DiesInItsFirstFixedStep>();
    } else if (c.Who != Doomed::Nobody) {
        candy.AddComponent<DiesInItsFirstFixedStep>().bLeavesACrumb =
            c.Who == Doomed::CandyLeavingACrumb;
    }
    Engine_.Tick(0.25); // one frame of 12 fixed steps: the candy passes x = 0 in the 4th
    EXPECT_EQ(Lines, c.Expected);
}

const std::vector<std::string> NOTHING;

INSTANTIATE_TEST_SUITE_P(
    Cases, DoomedObjectTest,
    ::testing::Values(
        DoomedCase{
            "NobodyDoomedCandyCrossesTheZone",
            KINEMATIC_TRIGGER,
            Doomed::Nobody,
            {"Enter Still<-Candy", "Enter Candy<-Still", "Exit Still<-Candy", "Exit Candy<-Still"}},
        DoomedCase{"DoomedCandyIntoKinematicZone", KINEMATIC_TRIGGER, Doomed::Candy, NOTHING},
        DoomedCase{"DoomedCandyIntoStaticZone", STATIC_TRIGGER, Doomed::Candy, NOTHING},
        DoomedCase{"DoomedCandyIntoWall", STATIC_SOLID, Doomed::Candy, NOTHING},
        DoomedCase{"CrumbOfADoomedCandyIntoZone", KINEMATIC_TRIGGER, Doomed::CandyLeavingACrumb,
                   NOTHING},
        DoomedCase{"CandyIntoDoomedZone", KINEMATIC_TRIGGER, Doomed::Still, NOTHING},
        DoomedCase{"CandyIntoDoomedWall", STATIC_SOLID, Doomed::Still, NOTHING}),
    [](const ::testing::TestParamInfo<DoomedCase>& info) { return std::string(info.param.Name); });

struct DoomedInOverlapCase {
    const char* Name;
    bool bDestroyTheHitBox;         // else the candy
    std::vector<std::string> Heard; // in the fixed step after the call
};

void PrintTo(const DoomedInOverlapCase& c, std::ostream* os) {
    *os << c.Name;
}

class DoomedInOverlapTest : public ContactLifecycleTest,
                            public ::testing::WithParamInterface<DoomedInOverlapCase> {};

TEST_P(DoomedInOverlapTest, PartnersHearTheExitsOnceAtTheNextFixedStep) {
    const DoomedInOverlapCase& c = GetParam();
    SetUpOverlap();
    // A hit box on a child of the zone's body: the zone hears through it too.
    GameObject& hitBox = Object("HitBox", {0.5f, 0.0f}, &zone->GetTransform());
    Box(hitBox, {0.4f, 0.4f}, true);
    Steps(1);
    ASSERT_EQ(Count("Enter Zone<-Candy"), 1);
    ASSERT_EQ(Count("Enter Candy<-HitBox"), 1);
    TakeLines();

    Destroy(c.bDestroyTheHitBox ? hitBox : *candy);
    Steps(1); // a fixed step, then the end of the frame removes it
    EXPECT_EQ(TakeLines(), c.Heard);
    EXPECT_EQ(World.ColliderCount(), 2u);
    Steps(2);
    EXPECT_EQ(std::count_if(Lines.begin(), Lines.end(),
                            [](const std::string& l) { return l.rfind("Exit ", 0) == 0; }),
              0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DoomedInOverlapTest,
    ::testing::Values(
        // The zone hears both ends: of its own box's overlap and of the hit box's.
        DoomedInOverlapCase{"Candy", false, {"Exit Zone<-Candy", "Exit Zone<-Candy"}},
        // The zone heard the hit box's overlap begin as the body's object: it hears it end;
        // its own box's overlap goes on.
        DoomedInOverlapCase{
            "HitBox",
            true,
            {"Exit Candy<-HitBox", "Exit Zone<-Candy", "Stay Zone<-Candy", "Stay Candy<-Zone"}}),
    [](const ::testing::TestParamInfo<DoomedInOverlapCase>& info) {
        return std::string(info.param.Name);
    });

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

TEST_F(ContactLifecycleTest, AnObjectDestroyedDuringADispatchHearsNothingMoreOfIt) {
    // Zone1's collider is the oldest and Zone2's the youngest, so Zone1 hears first, then the
    // candy, and of the second pair the candy first, then Zone2.
    GameObject& zone1 = Object("Zone1", {0.0f, 0.0f});
    Body(zone1, BodyType::Kinematic);
    Box(zone1, {2.0f, 2.0f}, true);
    ContactLog& first = Listen(zone1);
    candy = &Object("Candy", {1.0f, 0.0f});
    Body(*candy, BodyType::Dynamic);
    Box(*candy, {0.5f, 0.5f});
    Listen(*candy);
    GameObject& zone2 = Object("Zone2", {2.1f, 0.0f});
    Body(zone2, BodyType::Kinematic);
    Box(zone2, {2.0f, 2.0f}, true);
    Listen(zone2);
    first.OnEnter = [this](Collider2D&) { Destroy(*candy); };
    Steps(1);
    // The candy's only listener hears neither of its enters; the zones hear theirs, and their
    // exits when the candy goes at the end of the frame.
    EXPECT_EQ(TakeLines(), (std::vector<std::string>{"Enter Zone1<-Candy", "Enter Zone2<-Candy",
                                                     "Exit Zone1<-Candy", "Exit Zone2<-Candy"}));
}

TEST_F(ContactLifecycleTest, AListenerThatDestroysItsObjectSilencesTheListenersBehindIt) {
    zone = &Object("Zone", {0.0f, 0.0f});
    Body(*zone, BodyType::Kinematic);
    Box(*zone, {2.0f, 2.0f}, true);
    Listen(*zone).OnEnter = [this](Collider2D&) { Destroy(*zone); };
    std::vector<std::string> behind;
    Listen(*zone).Lines = &behind;
    candy = &Object("Candy", {0.5f, 0.0f});
    Body(*candy, BodyType::Dynamic);
    Box(*candy, {0.5f, 0.5f});
    Listen(*candy);
    Steps(1);
    EXPECT_TRUE(behind.empty());
    // The other side still hears the enter: the zone goes only at the end of the frame, and
    // the candy hears its exit then.
    EXPECT_EQ(TakeLines(), (std::vector<std::string>{"Enter Zone<-Candy", "Enter Candy<-Zone",
                                                     "Exit Candy<-Zone"}));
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

TEST_F(ContactLifecycleTest, AChildColliderMovedToAnotherBodyInAnOverlapTellsItsNewBody) {
    GameObject& first = Object("First", {0.0f, 0.0f});
    Body(first, BodyType::Kinematic);
    Listen(first);
    GameObject& second = Object("Second", {0.0f, 0.0f});
    Body(second, BodyType::Kinematic);
    Listen(second);
    GameObject& hitBox = Object("HitBox", {0.0f, 0.0f}, &first.GetTransform());
    Box(hitBox, {1.0f, 1.0f});
    GameObject& zone = Object("Zone", {0.0f, 0.0f});
    Box(zone, {4.0f, 4.0f}, true);
    Listen(zone);
    // Another pair stays untouched meanwhile, so the step is not one where everything changes.
    GameObject& bystander = Object("Bystander", {20.0f, 0.0f});
    Body(bystander, BodyType::Kinematic);
    Listen(bystander);
    GameObject& post = Object("Post", {20.0f, 0.0f});
    Box(post, {1.0f, 1.0f}, true);
    Box(bystander, {1.0f, 1.0f});
    Steps(2);
    EXPECT_EQ(Count("Stay First<-Zone"), 1);
    EXPECT_EQ(Count("Stay Bystander<-Post"), 1);
    TakeLines();

    // The overlap goes on, heard by the body it now moves with.
    hitBox.GetTransform().SetParent(&second.GetTransform());
    Steps(2);
    EXPECT_EQ(Count("Stay Second<-Zone"), 2);
    EXPECT_EQ(Count("Stay First<-Zone"), 0);
    EXPECT_EQ(Count("Enter Second<-Zone"), 0);
    EXPECT_EQ(Count("Stay Zone<-HitBox"), 2);
    EXPECT_EQ(Count("Stay Bystander<-Post"), 2);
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

TEST_F(ContactLifecycleTest, BodySwitchedOffOrOnEndsItsCollidersOverlapsForEveryoneWhoHeard) {
    GameObject& player = Object("Player", {0.0f, 0.0f});
    Rigidbody2D& body = Body(player, BodyType::Dynamic);
    Listen(player);
    GameObject& hitBox = Object("HitBox", {0.0f, 0.0f}, &player.GetTransform());
    Box(hitBox, {1.0f, 1.0f}, true);
    Listen(hitBox);
    GameObject& candyObject = Object("Candy", {0.2f, 0.0f});
    Body(candyObject, BodyType::Kinematic);
    Box(candyObject, {0.5f, 0.5f});
    Listen(candyObject);
    const auto changes = [this] {
        std::vector<std::string> out;
        for (std::string& line : TakeLines()) {
            if (line.rfind("Stay ", 0) != 0) {
                out.push_back(std::move(line));
            }
        }
        return out;
    };
    using Seq = std::vector<std::string>;
    Steps(1);
    ASSERT_EQ(changes(),
              (Seq{"Enter HitBox<-Candy", "Enter Player<-Candy", "Enter Candy<-HitBox"}));

    // Off: the hit box leaves the player's body (exits to all three) and, on a static body of
    // its own, enters again without the player.
    body.SetEnabled(false);
    Steps(2);
    EXPECT_EQ(changes(), (Seq{"Exit HitBox<-Candy", "Exit Player<-Candy", "Exit Candy<-HitBox",
                              "Enter HitBox<-Candy", "Enter Candy<-HitBox"}));

    // On again: it leaves its own body and enters on the player's, heard by the player again.
    body.SetEnabled(true);
    Steps(2);
    EXPECT_EQ(changes(), (Seq{"Exit HitBox<-Candy", "Exit Candy<-HitBox", "Enter HitBox<-Candy",
                              "Enter Player<-Candy", "Enter Candy<-HitBox"}));

    MoveTo(candyObject, {10.0f, 0.0f});
    Steps(2);
    EXPECT_EQ(changes(), (Seq{"Exit HitBox<-Candy", "Exit Player<-Candy", "Exit Candy<-HitBox"}));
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
