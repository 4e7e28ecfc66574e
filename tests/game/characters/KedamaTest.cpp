// The shy fluff ball: blind while it and the player look at each other, fast once startled.

#include "game/characters/Kedama.h"
#include "game/characters/CharacterFixture.h"
#include "game/data/DataManager.h"

#include <string>

namespace {

using game::DirectionX;
using game::NPC;

// Puts one Kedama on a street, stands the player at a chosen spot and facing, and checks when the
// creature goes blind, when it walks on and how fast it runs once startled. Shy builds the street
// and returns the component, PlacePlayer sets the other half of the gaze, and a Step lets the two
// react before anything is read. The player is given control before that first step, because a
// player without control does not hold the gaze.
class KedamaTest : public characters_test::CharacterFixture {
protected:
    game::Kedama& Shy(float x, DirectionX face) {
        // The facing goes into the settings as the enum's integer value. Each call loads a street,
        // so a test that needs a second Kedama has to fetch the reference again.
        LoadStreet(Cast("Kedama", x, "Kedama",
                        R"("UniqueID": 998, "_candyCount": 0, "_speed": 4, "FaceDirection": )" +
                            std::to_string(static_cast<int>(face))));
        return Cast<game::Kedama>("Kedama");
    }
    // Reads the animator's flag, not the component's own IsBlind(), so a test can check that state
    // and animation agree.
    bool IsBlind() { return SpriteAnimator("Kedama").GetBool("IsBlind"); }
};

struct GazeCase {
    float KedamaX;
    DirectionX KedamaFace;
    float PlayerX;
    bool IsPlayerFacingRight;
    bool IsBlind;
};

class KedamaGazeTest : public KedamaTest, public ::testing::WithParamInterface<GazeCase> {};

TEST_P(KedamaGazeTest, StandsBlindExactlyWhileTheTwoLookAtEachOtherWithinThirtyUnits) {
    const GazeCase c = GetParam();
    game::Kedama& kedama = Shy(c.KedamaX, c.KedamaFace);
    PlacePlayer(c.PlayerX, c.IsPlayerFacingRight).SetCanBeControlled(true);
    Step(1, 0.0); // a frame without movement: the distance stays exact
    EXPECT_EQ(kedama.IsBlind(), c.IsBlind);
    EXPECT_EQ(IsBlind(), c.IsBlind);
    // Movement needs steps with time in them. The absolute value is compared because the rows face
    // both ways, so a seeing Kedama walks at either -4 or 4.
    Step(2);
    EXPECT_FLOAT_EQ(std::abs(VelocityX("Kedama")), c.IsBlind ? 0.0f : 4.0f);
}

// The last three rows share one spot: at distance zero only the facings decide, so opposite
// facings count as a gaze and equal ones do not.
INSTANTIATE_TEST_SUITE_P(Cases, KedamaGazeTest,
                         ::testing::Values(GazeCase{29.9f, DirectionX::Left, 0.0f, true, true},
                                           GazeCase{30.0f, DirectionX::Left, 0.0f, true, false},
                                           GazeCase{10.0f, DirectionX::Left, 0.0f, false, false},
                                           GazeCase{-10.0f, DirectionX::Left, 0.0f, true, false},
                                           GazeCase{-10.0f, DirectionX::Right, 0.0f, false, true},
                                           GazeCase{0.0f, DirectionX::Left, 0.0f, true, true},
                                           GazeCase{0.0f, DirectionX::Right, 0.0f, false, true},
                                           GazeCase{0.0f, DirectionX::Right, 0.0f, true, false}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(KedamaTest, ItWalksOnAtItsFormerSpeedWhenThePlayerTurnsHidesOrLosesControl) {
    // Pass 0 turns the player away, pass 1 hides it behind a tree and pass 2 takes its control.
    // Each starts from a fresh street and a gaze that is known to hold.
    for (int way = 0; way < 3; ++way) {
        game::Kedama& kedama = Shy(10.0f, DirectionX::Left);
        game::PlayerController& player = PlacePlayer(0.0f, true);
        player.SetCanBeControlled(true);
        Step(1, 0.0);
        ASSERT_TRUE(kedama.IsBlind());
        if (way == 0) {
            PlacePlayer(0.0f, false);
        } else if (way == 1) {
            engine::GameObject& tree = GetScene().CreateObject("Tree");
            player.NearbyTree = &tree;
            player.SetHideBehindTree(true, &tree, false);
        } else {
            player.SetCanBeControlled(false);
        }
        Step(1);
        EXPECT_FALSE(kedama.IsBlind()) << way;
        EXPECT_FALSE(IsBlind()) << way;
        Step(2);
        EXPECT_FLOAT_EQ(VelocityX("Kedama"), -4.0f) << way;
        // The next pass loads a new street, so the fixture must not go on using this pass's
        // player.
        _player = nullptr;
    }
}

TEST_F(KedamaTest, StartledItRunsFromThePlayerAndStaysFastAlsoWhenStartledWhileBlind) {
    // The progress lives in DataManager and not in the scene, so it is cleared first for the count
    // below to be exactly 1.
    game::DataManager::Reset();
    game::Kedama& kedama = Shy(10.0f, DirectionX::Left);
    PlacePlayer(0.0f, true).SetCanBeControlled(true);
    Step(1, 0.0);
    ASSERT_TRUE(kedama.IsBlind());
    ASSERT_TRUE(kedama.Surprised(false));
    EXPECT_FALSE(IsBlind()) << "it looks up to run";
    EXPECT_EQ(game::DataManager::GetArchievementProgress(game::ArchievementInfo::EID::ShyKedama)
                  .CurrentProgress,
              1);
    // The player is at 0 and the Kedama at 10, so running away means turning right, with a
    // positive velocity.
    Step(2);
    EXPECT_EQ(kedama.State(), NPC::EState::Surprised);
    EXPECT_EQ(kedama.FaceDirection, DirectionX::Right);
    EXPECT_FLOAT_EQ(VelocityX("Kedama"), 20.0f) << "runs while startled";
    // Waits past the end of the fright: the speed has to stay 20 and not drop back to the 4 it was
    // built with.
    StepUntil(Now() + 1.1);
    ASSERT_EQ(kedama.State(), NPC::EState::Walking);
    EXPECT_FLOAT_EQ(kedama.Speed(), 20.0f);
    EXPECT_FALSE(IsBlind());
    game::DataManager::Reset();
}

} // namespace
