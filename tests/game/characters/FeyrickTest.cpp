// The pursuer: the hunt, the strike in front within range, losing a hidden player and
// turning at the borders.

#include "game/characters/Feyrick.h"
#include "engine/physics/Collider2D.h"
#include "game/characters/CharacterFixture.h"

#include <string>
#include <tuple>

namespace {

using game::DirectionX;
using game::Feyrick;
using game::NPC;

// A hunt is set up in a fixed order: Pursuer loads the street, PlacePlayer puts the player far
// off, and Hunt starts the chase. Stand then sets the distance under test, and a single fixed step
// shows the decision.
class FeyrickTest : public characters_test::CharacterFixture {
protected:
    // A pursuer at x facing left (or right), walking at 5, hunting at 12.
    Feyrick& Pursuer(float x, DirectionX face = DirectionX::Left) {
        // The settings are JSON text, so the direction is written as the enum's number.
        LoadStreet(Cast("Feyrick", x, "Feyrick",
                        R"("UniqueID": 9, "_pursuitSpeed": 12, "_attackRecoveryDuration": 0.5,
                           "FaceDirection": )" +
                            std::to_string(static_cast<int>(face))));
        return Listed<Feyrick>("Feyrick");
    }
    // Hunting: it has seen the player and the next fixed step starts the pursuit.
    void Hunt(Feyrick& feyrick) {
        // Awareness is set directly, so no test depends on the player entering the sight zone.
        feyrick.SetAwareOfPlayer(true);
        FixedStep();
    }
    void FixedStep() { Step(1, 0.02); } // exactly one fixed step
    // Puts the pursuer at exactly 0 and the player dx from it, so distances are exact.
    void Stand(float dx) {
        // The step inside Hunt already moves the pursuer, up to 0.24 at speed 12. Without this
        // reset a case such as -4.99 would not be tested at its exact distance.
        Object("Feyrick").GetTransform().SetPosition({0.0f, 0.0f, 0.0f});
        PlacePlayer(dx);
    }
    // The tree and the nearness flag are set before the call that hides the player. A failed
    // assertion here leaves only this helper, not the calling test.
    void Hide(game::PlayerController& player) {
        engine::GameObject& tree = GetScene().CreateObject("Tree");
        tree.GetTransform().SetPosition(player.GetTransform().Position());
        player.NearbyTree = &tree;
        player.IsNearTree = true;
        player.SetHideBehindTree(true, &tree, false);
        ASSERT_TRUE(player.IsHiding());
    }
};

TEST_F(FeyrickTest, ItWalksUntilItHasSeenThePlayerThenRunsAtPursuitSpeed) {
    Feyrick& feyrick = Pursuer(0.0f);
    // 20 away is well outside striking range, so the chase can be seen without a strike cutting
    // in.
    PlacePlayer(-20.0f);
    Step(2);
    EXPECT_EQ(feyrick.State(), NPC::EState::Walking);
    EXPECT_FLOAT_EQ(VelocityX("Feyrick"), -5.0f);
    EXPECT_FALSE(feyrick.DamageCollider()->IsEnabled());
    Hunt(feyrick);
    EXPECT_EQ(feyrick.State(), NPC::EState::Pursuiting);
    EXPECT_FLOAT_EQ(VelocityX("Feyrick"), -12.0f);
    EXPECT_TRUE(SpriteAnimator("Feyrick").GetBool("IsInPursuit"));
}

struct StrikeCase {
    float PlayerDx; // the player's x minus the pursuer's
    bool IsStruck;
};

class FeyrickStrikeTest : public FeyrickTest, public ::testing::WithParamInterface<StrikeCase> {};

// The hunt starts with the player far off, and only then is the player moved to the case's
// distance. The one step after that must either strike or run on.
TEST_P(FeyrickStrikeTest, StrikesOnlyAPlayerInFrontCloserThanItsRange) {
    const StrikeCase c = GetParam();
    Feyrick& feyrick = Pursuer(0.0f);
    PlacePlayer(-20.0f);
    Hunt(feyrick);
    ASSERT_EQ(feyrick.State(), NPC::EState::Pursuiting);
    Stand(c.PlayerDx);
    FixedStep();
    if (c.IsStruck) {
        EXPECT_EQ(feyrick.State(), NPC::EState::Attacking);
        EXPECT_TRUE(feyrick.DamageCollider()->IsEnabled());
        EXPECT_FLOAT_EQ(feyrick.DamageCollider()->Offset().x, -1.5f) << "on its facing side";
        EXPECT_FLOAT_EQ(VelocityX("Feyrick"), 0.0f);
        EXPECT_TRUE(SpriteAnimator("Feyrick").GetBool("IsAttacking"));
    } else {
        EXPECT_EQ(feyrick.State(), NPC::EState::Pursuiting);
        EXPECT_FALSE(feyrick.DamageCollider()->IsEnabled());
        EXPECT_FLOAT_EQ(VelocityX("Feyrick"), -12.0f) << "it runs on";
    }
}

// The pursuer faces left, so a negative distance is in front. The range excludes its limit: 5.0 is
// not struck, 4.99 is. At 2.0 the player is close but behind, and at 0 on neither side, so neither
// is struck.
INSTANTIATE_TEST_SUITE_P(Cases, FeyrickStrikeTest,
                         ::testing::Values(StrikeCase{-5.0f, false}, StrikeCase{-4.99f, true},
                                           StrikeCase{-0.5f, true}, StrikeCase{2.0f, false},
                                           StrikeCase{0.0f, false}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(FeyrickTest, AStrikeHoldsItStillForItsLengthThenTheHuntGoesOn) {
    Feyrick& feyrick = Pursuer(0.0f, DirectionX::Right);
    PlacePlayer(30.0f);
    Hunt(feyrick);
    Stand(3.0f);
    FixedStep();
    ASSERT_EQ(feyrick.State(), NPC::EState::Attacking);
    EXPECT_FLOAT_EQ(feyrick.DamageCollider()->Offset().x, 1.5f) << "facing right: to its right";
    const double struckAt = Now();
    const float struckX = X("Feyrick");
    // The player goes 20 ahead, out of range, so that the end of the strike leads back to the
    // chase and not straight into another strike.
    PlacePlayer(X("Feyrick") + 20.0f);
    // 0.45 s and 0.55 s bracket the recovery of 0.5 s given in the settings.
    StepUntil(struckAt + 0.45);
    EXPECT_EQ(feyrick.State(), NPC::EState::Attacking);
    EXPECT_FLOAT_EQ(X("Feyrick"), struckX);
    StepUntil(struckAt + 0.55);
    EXPECT_EQ(feyrick.State(), NPC::EState::Pursuiting);
    EXPECT_FALSE(feyrick.DamageCollider()->IsEnabled());
    EXPECT_FALSE(SpriteAnimator("Feyrick").GetBool("IsAttacking"));
    Step(2);
    EXPECT_FLOAT_EQ(VelocityX("Feyrick"), 12.0f);
}

TEST_F(FeyrickTest, AHidingPlayerIsLostAtTheNextFixedStep) {
    Feyrick& feyrick = Pursuer(0.0f);
    game::PlayerController& player = PlacePlayer(-20.0f);
    Hunt(feyrick);
    ASSERT_EQ(feyrick.State(), NPC::EState::Pursuiting);
    Hide(player);
    FixedStep();
    EXPECT_EQ(feyrick.State(), NPC::EState::Walking);
    EXPECT_FALSE(feyrick.IsAwareOfPlayer());
    EXPECT_FLOAT_EQ(VelocityX("Feyrick"), -5.0f);
    EXPECT_FALSE(SpriteAnimator("Feyrick").GetBool("IsInPursuit"));
    // The player is still hidden, so this checks that renewed awareness alone does not restart the
    // hunt.
    feyrick.SetAwareOfPlayer(true);
    FixedStep();
    EXPECT_EQ(feyrick.State(), NPC::EState::Walking) << "a hidden player is not hunted";
}

TEST_F(FeyrickTest, ItTurnsBackAtBothBordersInsteadOfLeaving) {
    // Past 110 on either side it turns around within one step. At exactly 110 it keeps its
    // direction, so the border itself still counts as street.
    for (const auto& [x, face, turned] :
         {std::tuple{110.5f, DirectionX::Right, DirectionX::Left},
          std::tuple{-110.5f, DirectionX::Left, DirectionX::Right},
          std::tuple{110.0f, DirectionX::Right, DirectionX::Right}}) {
        Feyrick& feyrick = Pursuer(x, face);
        PlacePlayer(0.0f);
        FixedStep();
        EXPECT_EQ(feyrick.FaceDirection, turned) << x;
        EXPECT_FALSE(IsGone("Feyrick")) << x;
        // As PlacePlayer reuses a player that is set, it is cleared here for the scene the next
        // round loads.
        _player = nullptr;
    }
}

TEST_F(FeyrickTest, AStartledPursuerStandsUntilItIsRemoved) {
    Feyrick& feyrick = Pursuer(0.0f);
    PlacePlayer(-20.0f);
    Step(1);
    ASSERT_TRUE(feyrick.Surprised(false));
    // The merchant is idle again 1.1 s after a fright. Here 3 s pass and the pursuer is still
    // startled and motionless, so no recovery of that kind takes place.
    StepUntil(Now() + 3.0);
    EXPECT_EQ(feyrick.State(), NPC::EState::Surprised);
    EXPECT_FLOAT_EQ(VelocityX("Feyrick"), 0.0f);
}

} // namespace
