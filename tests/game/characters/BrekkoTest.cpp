// The cannon merchant and his cannonball: the offer, the sale, the aim, the shot, and a
// ball that removes only the kinds he hunts.

#include "game/characters/Brekko.h"
#include "engine/physics/Collider2D.h"
#include "game/characters/CharacterFixture.h"
#include "game/characters/DamageNPC.h"
#include "game/round/StreetEvents.h"

#include <string>

namespace {

using game::Brekko;
using game::DirectionX;
using game::NPC;

// A test loads the street through Merchant, then puts hunted characters on the stage's list with
// Listed, since a character that merely stands in the scene is not yet a target. It pays by
// setting the candy count and calls TryInteract, which settles the sale and the aim at once. The
// ball leaves only about a second later, so later results are read after StepUntil.
class BrekkoTest : public characters_test::CharacterFixture {
protected:
    // This is a member of the templates object without outer braces, because LoadCast joins it on
    // after a comma. No gravity keeps the shot level, so its x velocity and position are enough to
    // check it.
    static constexpr const char* BALL = R"("Ball": {"name": "Ball", "components": [
        {"type": "Rigidbody2D", "GravityScale": 0},
        {"type": "CircleCollider2D", "Radius": 0.3, "IsTrigger": true},
        {"type": "SpriteRenderer"}, {"type": "DamageNPC"}]})";

    // The merchant at 0 with his cannon 1.2 to his left, hunting kinds 9 and 10, and the
    // characters given; the player at playerX.
    Brekko& Merchant(const std::string& characters, float playerX = 3.0f) {
        const std::string merchant = Cast("Brekko", 0.0f, "Brekko",
                                          R"("UniqueID": 23, "_shouldMove": false, "_candyCount": 0,
                    "_targetIDs": [9, 10], "_cannonballVelocity": [20, 0],
                    "_cannonTransform": {"ref": "./Cannon"}, "_priceBubble": {"ref": "./Bubble"})",
                                          R"({"name": "Cannon", "position": [-1.2, 0.8, 0]},
                    {"name": "Bubble", "active": false})");
        // The comma goes in only when there are further characters, as an empty string would
        // otherwise leave a trailing comma in the objects array.
        LoadCast(merchant + (characters.empty() ? "" : "," + characters), BALL,
                 R"("CannonballTemplate": {"template": "Ball"}, "Brekko": {"ref": "Brekko"})");
        PlacePlayer(playerX);
        Brekko& brekko = Cast<Brekko>("Brekko");
        // This step runs before the test has listed anyone. A test that needs the offer must step
        // again after Listed.
        Step(1);
        return brekko;
    }
    // A character of kind id at x that stands still.
    static std::string Standing(const std::string& name, float x, int id) {
        return Cast(name, x, "NPC",
                    R"("_shouldMove": false, "_candyCount": 0, "UniqueID": )" + std::to_string(id));
    }
    int Balls() {
        int count = 0;
        // An object marked for destruction can still be in the scene's list, so it is left out of
        // the count.
        for (const auto& object : GetScene().Objects()) {
            count += object->Name == "Ball" && !object->IsDestroying() ? 1 : 0;
        }
        return count;
    }
    // Returns the first live ball, or null before the shot and after the ball is gone, so callers
    // assert on it before reading a component.
    game::DamageNPC* Ball() {
        for (const auto& object : GetScene().Objects()) {
            if (object->Name == "Ball" && !object->IsDestroying()) {
                return object->GetComponent<game::DamageNPC>();
            }
        }
        return nullptr;
    }
    // The position is local to the merchant, so its sign alone tells the side: -1.2 as loaded, 1.2
    // once the cannon is mirrored.
    float CannonX() {
        return Object("Brekko").FindChild("Cannon")->GetTransform().LocalPosition().x;
    }
    bool BubbleShown() { return Object("Brekko").FindChild("Bubble")->ActiveSelf(); }
};

TEST_F(BrekkoTest, FourteenCandiesBuyNothingFifteenBuyAShot) {
    Brekko& brekko = Merchant(Standing("Pursuer", 20.0f, 9));
    Listed("Pursuer");
    Step(1);
    // Being near has to hold first, or the refusal below could come from distance instead of the
    // missing candy.
    ASSERT_TRUE(_player->IsNearBrekko);
    Stage().CollectedCandyCount = 14;
    brekko.TryInteract();
    // 1.2 s is longer than the aim, so a ball wrongly sold for 14 candies would be out by now.
    StepUntil(Now() + 1.2);
    EXPECT_EQ(Balls(), 0);
    EXPECT_EQ(Stage().CollectedCandyCount, 14);
    EXPECT_EQ(brekko.State(), NPC::EState::Idle);

    // The counter is compared with its value before the sale, so shots counted earlier do not
    // matter.
    const int shots = game::StreetEvents::Run().CannonShots;
    Stage().CollectedCandyCount = 15;
    brekko.TryInteract();
    EXPECT_EQ(Stage().CollectedCandyCount, 0);
    EXPECT_EQ(brekko.State(), NPC::EState::Attacking);
    EXPECT_FALSE(BubbleShown()) << "no offer while a shot is under way";
    // The two waits bracket the aim: no ball at 0.9 s, one ball at 1.1 s. The last wait reaches
    // 2.1 s, when the merchant is idle again.
    StepUntil(Now() + 0.9);
    EXPECT_EQ(Balls(), 0) << "a second to aim";
    StepUntil(Now() + 0.2);
    ASSERT_EQ(Balls(), 1);
    EXPECT_TRUE(ChildAnimator("Brekko", "Sprite").IsInState("Attack"));
    EXPECT_EQ(game::StreetEvents::Run().CannonShots, shots + 1);
    StepUntil(Now() + 1.0);
    EXPECT_EQ(brekko.State(), NPC::EState::Idle);
}

TEST_F(BrekkoTest, TheOfferShowsWithinReachWhileAHuntedKindWalksTheStreet) {
    struct Case {
        float PlayerX;
        bool HasTarget;
        bool IsNear;
    };
    // The reach includes its limit on both sides: 5.0 and -5.0 are near, 5.01 is not. In the last
    // case the player is only 1 away, but just the walker of kind 2 is listed. The riser stands in
    // the scene unlisted and does not count.
    for (const Case& c : {Case{5.0f, true, true}, Case{-5.0f, true, true}, Case{5.01f, true, false},
                          Case{1.0f, false, false}}) {
        Merchant(Standing("Riser", 30.0f, 10) + "," + Standing("Walker", 25.0f, 2), c.PlayerX);
        Listed("Walker");
        if (c.HasTarget) {
            Listed("Riser");
        }
        Step(1);
        EXPECT_EQ(_player->IsNearBrekko, c.IsNear) << c.PlayerX;
        EXPECT_EQ(BubbleShown(), c.IsNear) << c.PlayerX;
        // PlacePlayer creates a player only when this is null. Clearing it makes the next Merchant
        // call build one in the newly loaded scene.
        _player = nullptr;
    }
}

TEST_F(BrekkoTest, TheInteractActionReachesTheMerchantOnlyWhenTheStageHasOne) {
    Merchant(Standing("Pursuer", 20.0f, 9));
    Listed("Pursuer");
    Step(1);
    // Two shots' worth, so a sale leaves 15 and cannot be mistaken for an untouched 30 or an empty
    // purse.
    Stage().CollectedCandyCount = 30;
    // The handle is copied before the reset so that the same merchant can be put back for the
    // second half.
    engine::Handle<Brekko> merchant = Stage().Brekko;
    Stage().Brekko.Reset();
    _player->TryInteract();
    EXPECT_EQ(Stage().CollectedCandyCount, 30);
    Stage().Brekko = merchant;
    _player->TryInteract();
    EXPECT_EQ(Stage().CollectedCandyCount, 15);
}

TEST_F(BrekkoTest, OfTwoAtTheSameDistanceTheEarlierListedIsTheTarget) {
    // Both targets are 8 away. Running both list orders rules out a fixed preference for one side
    // or one kind.
    for (bool bLeftFirst : {true, false}) {
        Brekko& brekko = Merchant(Standing("Left", -8.0f, 9) + "," + Standing("Right", 8.0f, 10));
        if (bLeftFirst) {
            Listed("Left");
            Listed("Right");
        } else {
            Listed("Right");
            Listed("Left");
        }
        Stage().CollectedCandyCount = 15;
        brekko.TryInteract();
        const DirectionX expected = bLeftFirst ? DirectionX::Left : DirectionX::Right;
        EXPECT_EQ(brekko.FaceDirection, expected);
        EXPECT_FLOAT_EQ(CannonX(), bLeftFirst ? -1.2f : 1.2f) << "the cannon on that side";
        StepUntil(Now() + 1.05);
        ASSERT_NE(Ball(), nullptr);
        const float vx = Ball()->GetComponent<engine::Rigidbody2D>()->Velocity().x;
        EXPECT_FLOAT_EQ(vx, bLeftFirst ? -20.0f : 20.0f);
        const float ballX = Ball()->GetTransform().Position().x;
        // Negating x on the left lets one bound serve both sides. At 20 units per second the ball
        // has had about 0.05 s to move out from 1.2.
        EXPECT_GE(bLeftFirst ? -ballX : ballX, 1.2f) << "from the muzzle outward";
        _player = nullptr;
    }
}

TEST_F(BrekkoTest, TheBallPassesOtherKindsAndRemovesTheFirstHuntedOneItTouches) {
    Brekko& brekko = Merchant(Standing("Walker", 5.0f, 2) + "," + Standing("Pursuer", 9.0f, 9) +
                              "," + Standing("Riser", 12.0f, 10));
    Listed("Walker");
    // The riser at 12 is listed before the pursuer at 9, so picking the pursuer shows that
    // distance decides before list order.
    Listed("Riser");
    Listed("Pursuer");
    Stage().CollectedCandyCount = 15;
    brekko.TryInteract(); // aims at the nearest, the pursuer, to the right
    // One second of aim leaves 0.6 s of flight, about 12 units from 1.2. That carries the ball
    // past the riser at 12, so its survival means something.
    StepUntil(Now() + 1.6);
    EXPECT_FALSE(IsGone("Walker")) << "not hunted: passed through";
    EXPECT_TRUE(IsGone("Pursuer"));
    EXPECT_FALSE(IsGone("Riser")) << "a ball hits once";
    EXPECT_EQ(Puffs(), 1) << "sparkles where it hit";
    ASSERT_NE(Ball(), nullptr);
    EXPECT_TRUE(Ball()->HasHit());
    EXPECT_FALSE(Ball()->GetComponent<engine::Collider2D>()->IsEnabled());
    StepUntil(Now() + 2.1);
    EXPECT_EQ(Balls(), 0);
}

TEST_F(BrekkoTest, ATargetGoneFromTheStreetListStaysButSpendsTheBall) {
    Brekko& brekko = Merchant(Standing("Pursuer", 9.0f, 9) + "," + Standing("Riser", 14.0f, 10));
    NPC& pursuer = Listed("Pursuer");
    Stage().CollectedCandyCount = 15;
    brekko.TryInteract();
    auto& list = Stage().NPCInstances;
    // Listed has put this handle in the list, which erase relies on: find must not return end. The
    // sale has already fixed the aim, so the ball still flies at the pursuer.
    list.erase(std::find(list.begin(), list.end(), engine::Handle<NPC>(&pursuer)));
    StepUntil(Now() + 1.6);
    EXPECT_FALSE(IsGone("Pursuer"));
    ASSERT_NE(Ball(), nullptr);
    EXPECT_TRUE(Ball()->HasHit());
    StepUntil(Now() + 0.5);
    EXPECT_FALSE(IsGone("Riser")) << "the spent ball flies on harmlessly";
}

TEST_F(BrekkoTest, AFrightDuringAShotEndsInItsOwnRecovery) {
    Brekko& brekko = Merchant(Standing("Pursuer", 20.0f, 9));
    Listed("Pursuer");
    Stage().CollectedCandyCount = 15;
    brekko.TryInteract();
    // At 1.5 s the ball has left but the shot is not over. The next wait reaches 2.1 s, by which a
    // shot alone would have ended in Idle, and the fright must outlast it. By 1.1 s after the
    // fright began he has recovered.
    StepUntil(Now() + 1.5);
    ASSERT_TRUE(brekko.Surprised(false));
    StepUntil(Now() + 0.6); // the shot's end passes during the fright
    EXPECT_EQ(brekko.State(), NPC::EState::Surprised);
    EXPECT_TRUE(SpriteAnimator("Brekko").GetBool("IsSurprised"));
    StepUntil(Now() + 0.5);
    EXPECT_EQ(brekko.State(), NPC::EState::Idle);
    EXPECT_FALSE(SpriteAnimator("Brekko").GetBool("IsSurprised"));
}

} // namespace
