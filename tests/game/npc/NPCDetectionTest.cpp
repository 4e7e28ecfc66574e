/*
 * Checks when a standing character becomes aware of the player, through hearing behind it and
 * sight in front of it. Each table row builds a street with the character at x = 0 facing left, a
 * player and a tree, drives the player at a fixed speed for twelve steps, and then compares
 * awareness, the exclamation icon and the facing. The stage must be given the player and the round
 * flag before the steps, as detection depends on both.
 */
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/npc/StreetFixture.h"
#include "game/player/PlayerController.h"

#include <string>

namespace {

using game::DirectionX;
using game::NPC;

// PlayerX is also the signed distance, because the character stands at 0: negative is in front of
// it, positive behind.
struct DetectionCase {
    const char* Name;
    std::string Settings; // the character's, which stands at x = 0 facing left
    float PlayerX;
    float PlayerVelocityX;
    bool bHide;
    bool bPlaying;
    bool ExpectAware;
    DirectionX ExpectFacing;
};

class NPCDetectionTest : public testing_support::StreetFixture,
                         public ::testing::WithParamInterface<DetectionCase> {
protected:
    // Returns two scene objects joined by a comma, the player and a tree at the same x, ready to
    // follow the character in the object list. The sprint speed of 10 and sneak speed of 2 are the
    // velocities the moving cases use.
    static std::string Player(float x) {
        return R"({"name": "Player", "tag": "Player", "position": [)" + std::to_string(x) +
               R"(, 0, 0], "components": [
                 {"type": "Rigidbody2D", "BodyType": "Kinematic", "GravityScale": 0},
                 {"type": "BoxCollider2D", "Size": [1, 1]},
                 {"type": "PlayerController", "_sprintSpeed": 10, "_sneakSpeed": 2,
                  "moveBorder": [-200, 200]}]},
               {"name": "Tree", "position": [)" +
               std::to_string(x) + ", 0, 0]}";
    }
};

TEST_P(NPCDetectionTest, NoticesByHearingThenBySight) {
    const DetectionCase& c = GetParam();
    // The character must not walk, or the distances in the table would no longer hold.
    std::string settings = R"("_shouldMove": false)";
    if (!c.Settings.empty()) {
        settings += ", " + c.Settings;
    }
    LoadStreet(Character("Npc", 0.0f, "NPC", settings) + "," + Player(c.PlayerX));
    NPC& npc = Npc("Npc");
    auto* player = Object("Player").GetComponent<game::PlayerController>();
    Stage().PlayerController.Reset(player);
    Stage().IsPlaying = c.bPlaying;
    if (c.bHide) {
        // The tree is made the nearby one before the player hides behind it, and the assertion
        // confirms that the hiding took effect; otherwise the hidden case would test a visible
        // player.
        player->NearbyTree.Reset(&Object("Tree"));
        player->SetHideBehindTree(true, &Object("Tree"), false);
        ASSERT_TRUE(player->IsHiding());
    }
    auto* body = Object("Player").GetComponent<engine::Rigidbody2D>();
    for (int i = 0; i < 12; ++i) {
        if (!c.bHide) {
            // Written again before each step, so the player has the case's speed at the start of
            // each one. A hiding player is left alone and stays behind its tree.
            body->SetVelocity({c.PlayerVelocityX, 0.0f});
        }
        Step(1);
    }
    EXPECT_EQ(npc.IsAwareOfPlayer(), c.ExpectAware);
    // The icon must agree with the awareness in both directions: it shows when the player is
    // noticed and stays off when not.
    EXPECT_EQ(EmoteAnimator("Npc").GetBool("Exclamation"), c.ExpectAware);
    EXPECT_EQ(npc.FaceDirection, c.ExpectFacing);
}

// The rows work in pairs that differ in one thing. A sprinter at 3 is heard and one at 5.5 is not,
// around a range of 5; both move away, so the far one never comes into range. A walker at 1 is
// heard only once a walker range is set. Standing at -3 is seen, but not when hidden, outside a
// round or with detection off. Hearing alone does not turn the character; the facing setting does.
INSTANTIATE_TEST_SUITE_P(
    Cases, NPCDetectionTest,
    ::testing::Values(DetectionCase{"WalkerBehindIsNeverNoticed", "", 1.0f, 2.0f, false, true,
                                    false, DirectionX::Left},
                      DetectionCase{"SprinterBehindWithinFiveIsHeard", "", 3.0f, 10.0f, false, true,
                                    true, DirectionX::Left},
                      DetectionCase{"SprinterBehindBeyondFiveIsNotHeard", "", 5.5f, 10.0f, false,
                                    true, false, DirectionX::Left},
                      DetectionCase{"StandingPlayerInFrontIsSeen", "", -3.0f, 0.0f, false, true,
                                    true, DirectionX::Left},
                      DetectionCase{"PlayerAtTheSameXIsNotSeen", "", 0.0f, 0.0f, false, true, false,
                                    DirectionX::Left},
                      DetectionCase{"HiddenPlayerInFrontIsNotSeen", "", -3.0f, 0.0f, true, true,
                                    false, DirectionX::Left},
                      DetectionCase{"WalkerWithinTheWalkerRangeIsHeard",
                                    R"("_walkerDetectRange": 4)", 1.0f, 2.0f, false, true, true,
                                    DirectionX::Left},
                      DetectionCase{"NoDetectionOutsideARound", "", -3.0f, 0.0f, false, false,
                                    false, DirectionX::Left},
                      DetectionCase{"NoDetectionWhenSwitchedOff", R"("_shouldDetectPlayer": false)",
                                    -3.0f, 0.0f, false, true, false, DirectionX::Left},
                      DetectionCase{"TurnsTowardAPlayerItHears",
                                    R"("_shouldFacePlayerOnDetection": true)", 3.0f, 10.0f, false,
                                    true, true, DirectionX::Right}),
    [](const ::testing::TestParamInfo<DetectionCase>& info) { return info.param.Name; });

} // namespace
