// The pumpkin stack: three frights with their own candies and speeds, then no more.

#include "game/characters/Trevick.h"
#include "engine/core/SceneLoader.h"
#include "game/characters/CharacterFixture.h"

#include <string>

namespace {

using game::DirectionX;
using game::NPC;

// Startles a Trevick three times and checks the candies, phase, facing and speed after each
// fright, then that a fourth is refused. Each round waits until it walks again and moves the
// player back to its left before the next fright. A second test checks that the loader refuses
// templates whose per-fright lists are incomplete.
class TrevickTest : public characters_test::CharacterFixture {};

TEST_F(TrevickTest, ThreeFrightsDropTheirOwnCandiesSpeedItUpAndTurnItAway) {
    LoadStreet(Cast("Trevick", 0.0f, "Trevick",
                    R"("UniqueID": 18, "_candyCount": 9, "_speed": 3, "DropCandiesAtOnce": true,
                       "_surprisedRecoveryDuration": 0.2, "_candyCounts": [1, 2, 3],
                       "_speedIncreasements": [1, 2, 3])"));
    auto& trevick = Cast<game::Trevick>("Trevick");
    PlacePlayer(-4.0f);
    Step(1);
    // Running totals of the lists 1, 2, 3: candies 1, 1+2=3, 3+3=6, with the _candyCount of 9
    // playing no part. The speeds start from 3: 3+1=4, 4+2=6, 6+3=9.
    const int expectedCandies[] = {1, 3, 6};
    const float expectedSpeeds[] = {4.0f, 6.0f, 9.0f};
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(trevick.Surprised(false)) << i;
        EXPECT_EQ(LiveCandies(), expectedCandies[i]) << "whatever it held before";
        EXPECT_EQ(trevick.Phase(), i + 1);
        // Outlasts the recovery of 0.2 seconds, so it is walking again when its speed is read.
        StepUntil(Now() + 0.3);
        ASSERT_EQ(trevick.State(), NPC::EState::Walking);
        EXPECT_EQ(SpriteAnimator("Trevick").GetInt("Phase"), i + 1);
        EXPECT_EQ(trevick.FaceDirection, DirectionX::Right) << "away from the player";
        EXPECT_FLOAT_EQ(VelocityX("Trevick"), expectedSpeeds[i]);
        // It has walked on, so the player follows to 4 units left of it and right stays the way to
        // flee.
        PlacePlayer(X("Trevick") - 4.0f);
    }
    EXPECT_FALSE(trevick.Surprised(false)) << "a fourth fright fails";
    Step(1);
    EXPECT_TRUE(ChildAnimator("Trevick", "Emote").IsInState("Silent"));
    EXPECT_EQ(LiveCandies(), 6);
}

TEST_F(TrevickTest, ATemplateWithoutThreeEntriesPerListIsRefusedWhenTheSceneLoads) {
    // The first try has a list that is too short, the second leaves one list out altogether.
    for (const char* lists : {R"("_candyCounts": [1, 2], "_speedIncreasements": [1, 2, 3])",
                              R"("_candyCounts": [1, 2, 3])"}) {
        std::string error;
        const auto scene = engine::SceneLoader::ReadText(
            R"({"templates": {"Trevick": {"name": "Trevick", "components": [
                {"type": "Trevick", )" +
                std::string(lists) + R"(}]}}, "objects": []})",
            "street.scene.json", error);
        EXPECT_FALSE(scene.has_value()) << lists;
        EXPECT_NE(error.find("street.scene.json: template 'Trevick'"), std::string::npos) << error;
        EXPECT_NE(error.find("need 3 entries each"), std::string::npos) << error;
    }
}

} // namespace
