/*
 * Follows a candy from creation to removal: it can't be touched at first, it may be given a timed
 * end or be killed by a pickup, and it leaves a short effect where it goes. The tests load the
 * street first, then make a candy and step simulated time to just before and just after a
 * deadline, so each deadline is pinned from both sides. The second argument of Destroy separates
 * the two endings: false schedules an end that can be cancelled, true kills the candy for good.
 * Where the candy is removed during the test, it is held through a handle, which can still be
 * asked after the object is gone.
 */
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/candy/GlimsaCandy.h"
#include "game/npc/StreetFixture.h"

#include <string>
#include <vector>

namespace {

class CandyTest : public testing_support::StreetFixture {
protected:
    game::Candy& MakeCandy(engine::Vector3 position = {1.0f, 2.0f, 0.0f}) {
        engine::GameObject& object =
            engine::Instantiate(*GetScene().FindTemplate("Candy"), position, 0.0f);
        // IsShrinking reads the "Shrink" flag from this animator, so the controller has to be set
        // before any test looks at it.
        object.GetComponent<engine::Animator>()->SetController(Controller());
        return *object.GetComponent<game::Candy>();
    }
    bool Exists(engine::Handle<game::Candy> candy) { return candy.Exists(); }
    bool IsShrinking(game::Candy& candy) {
        return candy.GetComponent<engine::Animator>()->GetBool("Shrink");
    }
};

TEST_F(CandyTest, CannotBeTouchedDuringItsFirstThreeTenthsOfASecond) {
    LoadStreet();
    // The time is read before the candy is made, so 0.2 and 0.31 fall on either side of the 0.3 s
    // measured from creation.
    const double createdAt = Now();
    game::Candy& candy = MakeCandy();
    auto* collider = candy.GetComponent<engine::Collider2D>();
    EXPECT_FALSE(collider->IsEnabled());
    StepUntil(createdAt + 0.2);
    EXPECT_FALSE(collider->IsEnabled()) << "not collectable 0.2 s after creation";
    StepUntil(createdAt + 0.31);
    EXPECT_TRUE(collider->IsEnabled());
}

// ShrinkSeconds goes to LoadStreet as the length of the shrink. With 0.5 the shrink is longer than
// the 0.1 s left after a pickup, so it has to start at once; with 0.0 it would start only at the
// removal itself, so the flag is still false one step later.
struct PickupCase {
    float ShrinkSeconds;
    bool ExpectShrinkAtOnce;
};
class CandyPickupTest : public CandyTest, public ::testing::WithParamInterface<PickupCase> {};

TEST_P(CandyPickupTest, PickupAfterATimedEndRemovesItATenthOfASecondLater) {
    LoadStreet("", GetParam().ShrinkSeconds);
    engine::Handle<game::Candy> candy(&MakeCandy());
    candy->Destroy(5.0f, false);
    StepUntil(Now() + 2.0);
    ASSERT_TRUE(Exists(candy));
    EXPECT_FALSE(IsShrinking(*candy));
    const double pickedAt = Now();
    // Three of the five seconds are still to run here. The pickup brings the end forward to 0.1 s
    // from now, which the checks at 0.09 and 0.12 enclose.
    candy->Destroy(0.1f, true);
    // The candy counts as dead and its collider is off as soon as the call returns, although the
    // object exists for another tenth of a second.
    EXPECT_FALSE(candy->IsAlive());
    EXPECT_FALSE(candy->GetComponent<engine::Collider2D>()->IsEnabled());
    Step(1);
    EXPECT_EQ(IsShrinking(*candy), GetParam().ExpectShrinkAtOnce);
    StepUntil(pickedAt + 0.09);
    EXPECT_TRUE(Exists(candy));
    StepUntil(pickedAt + 0.12);
    EXPECT_FALSE(Exists(candy));
    // Two ends were scheduled, but a single removal leaves a single effect.
    EXPECT_EQ(Puffs(), 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, CandyPickupTest,
                         ::testing::Values(PickupCase{0.5f, true}, PickupCase{0.0f, false}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(CandyTest, TimedEndShrinksJustBeforeTheRemoval) {
    LoadStreet("", 0.5f);
    engine::Handle<game::Candy> candy(&MakeCandy());
    const double scheduledAt = Now();
    candy->Destroy(2.0f, false);
    // The shrink starts its own length before the end: 2.0 - 0.5 = 1.5 s, between the checks at
    // 1.45 and 1.52.
    StepUntil(scheduledAt + 1.45);
    EXPECT_FALSE(IsShrinking(*candy));
    StepUntil(scheduledAt + 1.52);
    EXPECT_TRUE(IsShrinking(*candy));
    StepUntil(scheduledAt + 1.98);
    EXPECT_TRUE(Exists(candy));
    StepUntil(scheduledAt + 2.02);
    EXPECT_FALSE(Exists(candy));
}

TEST_F(CandyTest, CancelDestroyKeepsTheCandyButNotOnceKilled) {
    LoadStreet();
    engine::Handle<game::Candy> saved(&MakeCandy());
    saved->Destroy(5.0f, false);
    saved->CancelDestroy();
    engine::Handle<game::Candy> killed(&MakeCandy());
    killed->Destroy(0.5f, true);
    killed->CancelDestroy();
    // Neither the cancel nor this longer end may rescue a killed candy. The 8 s below are well
    // short of 30, so finding it gone shows that the 0.5 s end stayed in force.
    killed->Destroy(30.0f, false);
    StepUntil(Now() + 8.0);
    EXPECT_TRUE(Exists(saved));
    EXPECT_FALSE(IsShrinking(*saved));
    EXPECT_FALSE(Exists(killed));
}

TEST_F(CandyTest, EarlierTimedEndStillWinsOverALaterOne) {
    LoadStreet();
    engine::Handle<game::Candy> candy(&MakeCandy());
    const double at = Now();
    candy->Destroy(1.0f, false);
    candy->Destroy(5.0f, false);
    StepUntil(at + 1.05);
    EXPECT_FALSE(Exists(candy));
}

TEST_F(CandyTest, KilledBeforeActivationStaysUntouchable) {
    LoadStreet();
    game::Candy& candy = MakeCandy();
    candy.Destroy(1.0f, true);
    // Half a second is past the 0.3 s at which a candy normally becomes touchable, yet before the
    // removal at 1 s, so the collider can still be read.
    StepUntil(Now() + 0.5);
    EXPECT_FALSE(candy.GetComponent<engine::Collider2D>()->IsEnabled());
}

TEST_F(CandyTest, EveryRemovalLeavesAOneSecondEffectAtItsPosition) {
    LoadStreet();
    MakeCandy({3.0f, -1.0f, 0.0f}).Destroy(0.1f, true);
    // This one bypasses Candy::Destroy, which shows that the effect comes with the removal of the
    // object, however that was asked for.
    engine::Destroy(MakeCandy({-2.0f, 0.0f, 0.0f}).GetGameObject(), 0.1f);
    // Stops at the first step that shows an effect, so removedAt is accurate to a step; the limit
    // of 30 ends the loop if none appears.
    for (int i = 0; i < 30 && Puffs() == 0; ++i) {
        Step(1);
    }
    const double removedAt = Now();
    ASSERT_EQ(Puffs(), 2);
    EXPECT_EQ(LiveCandies(), 0);
    std::vector<float> xs;
    for (const auto& object : GetScene().Objects()) {
        if (object->Name == "Puff") {
            xs.push_back(object->GetTransform().Position().x);
        }
    }
    // The vector comparison is ordered: the effects stand in the scene in the order in which the
    // candies were made.
    EXPECT_EQ(xs, (std::vector<float>{3.0f, -2.0f}));
    StepUntil(removedAt + 0.95);
    EXPECT_EQ(Puffs(), 2);
    StepUntil(removedAt + 1.05);
    EXPECT_EQ(Puffs(), 0);
}

TEST_F(CandyTest, NoEffectWithoutAStageOrWhileTheSceneUnloads) {
    LoadStreet();
    MakeCandy();
    // Loading again unloads the scene that still holds a live candy.
    LoadStreet();
    EXPECT_EQ(Puffs(), 0) << "the old scene's candy left no effect in the new one";

    LoadStreet();
    game::Candy& candy = MakeCandy();
    engine::Destroy(Object("Stage"));
    // The stage must be really gone before the candy is destroyed, hence a step between the two.
    Step(1);
    engine::Destroy(candy.GetGameObject());
    Step(1);
    EXPECT_EQ(Puffs(), 0);
}

TEST_F(CandyTest, GiftCandySetsItsDepthAndVelocity) {
    // Gravity is switched off, so the position and the speed read below come only from the gift's
    // own settings and SetVelocity.
    LoadStreet(R"({"name": "Gift", "position": [1, 2, 0], "components": [
        {"type": "Rigidbody2D", "GravityScale": 0}, {"type": "CircleCollider2D"},
        {"type": "GlimsaCandy", "_posZ": 2.5, "InvincibleTime": 7}]})");
    auto& gift = *Object("Gift").GetComponent<game::GlimsaCandy>();
    EXPECT_FLOAT_EQ(gift.InvincibleTime(), 7.0f);
    EXPECT_FALSE(Object("Gift").GetComponent<engine::Collider2D>()->IsEnabled()) << "a candy";
    Step(1);
    const engine::Vector3 p = Object("Gift").GetTransform().Position();
    EXPECT_FLOAT_EQ(p.z, 2.5f);
    EXPECT_NEAR(p.x, 1.0f, 1e-4f);
    gift.SetVelocity({2.0f, 1.0f});
    Step(1);
    EXPECT_FLOAT_EQ(Object("Gift").GetComponent<engine::Rigidbody2D>()->Velocity().x, 2.0f);
}

} // namespace
