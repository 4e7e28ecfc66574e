// Stick deflection, web slowdown, the vertical ramp, borders, held and pressed actions.

#include "PlayerFixture.h"

using namespace player_test;

namespace {

// Each test starts with a controllable player at 0 and a tree covering 0 to 1, which overlaps the
// right half of the hit box. Control is given after loading, because it is set on the player
// object of that scene.
class PlayerMovementTest : public PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        LoadStreet(R"({"name": "Tree", "tag": "Tree", "position": [0.5, 0, 5],
                       "components": [{"type": "BoxCollider2D", "IsTrigger": true,
                                       "Size": [1, 4]}]})");
        Player().SetCanBeControlled(true);
    }
};

// Speed is a magnitude; the test multiplies it by the sign of the push, so each row covers both
// directions.
struct DeflectionCase {
    float Deflection;
    bool bWebbed;
    float Speed;
    bool bSneaking;
};

// Below 0.2 the player stands. The points from 0.2 to 0.6 fit a sneak share of twice the
// deflection minus 0.2: 0.35 gives 0.5, so 4 * 0.5 = 2 units per second. Above that the speed
// stays at full sneak, and only a full 1.0 sprints. A web multiplies the result by 0.3.
TEST_F(PlayerMovementTest, StickDeflectionChoosesStandWalkSneakOrSprint) {
    const DeflectionCase cases[] = {
        {0.19f, false, 0.0f, true},         {0.2f, false, 0.2f * SNEAK, true},
        {0.35f, false, 0.5f * SNEAK, true}, {0.6f, false, SNEAK, true},
        {0.999f, false, SNEAK, true},       {1.0f, false, SPRINT, false},
        {1.0f, true, 0.3f * SPRINT, false}, {0.35f, true, 0.3f * 0.5f * SNEAK, true},
    };
    for (const DeflectionCase& c : cases) {
        for (const float sign : {1.0f, -1.0f}) {
            SCOPED_TRACE(testing::Message()
                         << "deflection " << sign * c.Deflection << " web " << c.bWebbed);
            if (c.bWebbed) {
                Player().SetCaughtByWeb(100.0f);
            }
            SetStick(sign * c.Deflection);
            Frame();
            EXPECT_NEAR(Body().Velocity().x, sign * c.Speed, 1e-4f);
            EXPECT_EQ(Sprite().GetBool("IsSneaking"), c.bSneaking);
            EXPECT_EQ(WebSprite().GetBool("IsSneaking"), c.bSneaking);
            // A standing player keeps its old facing, so the direction can only be checked when it
            // moves.
            if (c.Speed > 0.0f) {
                EXPECT_EQ(Player().IsFacingRight(), sign > 0.0f);
                EXPECT_EQ(WebRenderer().FlipX, sign > 0.0f);
            }
            EXPECT_EQ(Player().IsMoving(), c.Speed >= 0.1f);
            // The limit is 9.5, so a full push in a web, at 3 units per second, does not count as
            // running.
            EXPECT_EQ(Player().IsRunning(), c.Speed >= 0.95f * SPRINT);
            EXPECT_NEAR(Sprite().GetFloat("Speed"), Body().Velocity().x, 1e-4f);
            Player().SetCaughtByWeb(0.0f);
            Frame(); // the web ends in the next controlled step
            PlayerObject().GetTransform().SetPosition({0.0f, 0.0f, 0.0f});
        }
    }
}

TEST_F(PlayerMovementTest, DeadZoneKeepsFacingAndSmallPushesScaleTheVerticalSpeed) {
    // Turns the player right first, so that the push of -0.15 below would show up if the dead zone
    // turned it.
    SetStick(1.0f);
    Frame();
    ASSERT_TRUE(Player().IsFacingRight());
    const struct {
        float Deflection;
        bool bWebbed;
        float VerticalShare;
    } cases[] = {{0.05f, false, 1.0f},
                 {-0.15f, false, 0.1f},
                 {0.15f, true, 0.3f * 0.1f},
                 {0.0f, true, 0.3f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Deflection);
        Player().SetCaughtByWeb(c.bWebbed ? 100.0f : 0.0f);
        Frame(); // the web, when switched off, ends here
        // Set again for each case, because a controlled step scales the vertical speed it finds.
        // The results are -4, -0.4, -0.12 and -1.2.
        Body().SetVelocity({0.0f, -4.0f});
        SetStick(c.Deflection);
        Frame();
        EXPECT_FLOAT_EQ(Body().Velocity().x, 0.0f);
        EXPECT_NEAR(Body().Velocity().y, -4.0f * c.VerticalShare, 1e-4f);
        EXPECT_TRUE(Player().IsFacingRight()) << "the dead zone never turns the sprites";
    }
}

TEST_F(PlayerMovementTest, BordersHoldThePlayerOnBothSidesButLetItMoveInward) {
    for (const float side : {-1.0f, 1.0f}) {
        SCOPED_TRACE(side);
        const float border = side < 0.0f ? LEFT_BORDER : RIGHT_BORDER;
        PlayerObject().GetTransform().SetPosition({border + side * 0.5f, 0.0f, 0.0f});
        SetStick(side);
        Frame(20);
        // Put back on the border each step, then one step of sprint beyond it.
        EXPECT_NEAR(X(), border + side * SPRINT * STEP, 1e-3f);
        SetStick(-side);
        Frame(10);
        // Ten frames inward cover about 2 units. The check asks for nine steps, 1.8 units, and so
        // leaves one step for coming back from beyond the border.
        EXPECT_LT(std::fabs(X()), std::fabs(border) - 9.0f * SPRINT * STEP);
    }
}

TEST_F(PlayerMovementTest, UncontrolledPlayerIsNotMovedButStillClamped) {
    Player().SetCanBeControlled(false);
    EXPECT_FALSE(EmoteObject().ActiveSelf());
    SetStick(1.0f);
    Frame(5);
    EXPECT_FLOAT_EQ(Body().Velocity().x, 0.0f);
    PlayerObject().GetTransform().SetPosition({LEFT_BORDER - 1.0f, 0.0f, 0.0f});
    Body().SetVelocity({-3.0f, 0.0f});
    Frame();
    EXPECT_FLOAT_EQ(Body().Velocity().x, 0.0f);
    // The speed is cleared as well, so the player rests on the border itself, without the 0.2
    // overshoot of a controlled sprint.
    EXPECT_NEAR(X(), LEFT_BORDER, 1e-4f);
}

TEST_F(PlayerMovementTest, InteractActsOncePerPress) {
    Frame();
    ASSERT_TRUE(Player().IsNearTree);
    EXPECT_TRUE(EmoteObject().GetComponent<engine::Animator>()->GetBool("CanInteract"));
    Press(SDL_SCANCODE_E);
    // If a held key acted in every frame, 30 frames would toggle hiding an even number of times
    // and leave the player outside the tree.
    Frame(30);
    EXPECT_TRUE(Player().IsHiding()) << "held: one interaction, not one per frame";
    EXPECT_FALSE(EmoteObject().GetComponent<engine::Animator>()->GetBool("CanInteract"));
    Release(SDL_SCANCODE_E);
    Frame();
    EXPECT_TRUE(Player().IsHiding());
    Press(SDL_SCANCODE_E);
    Frame();
    EXPECT_FALSE(Player().IsHiding()) << "a new press leaves the tree";
}

TEST_F(PlayerMovementTest, HeldSurpriseRestartsEachSecondAndFreezesSpeed) {
    // Loading again replaces the street from SetUp, so control has to be given to the new player
    // too. The walker stands to the left, where the stick turns the player.
    LoadStreet(Character("Walker", -3.0f));
    Player().SetCanBeControlled(true);
    SetStick(-0.7f);
    Frame(3);
    ASSERT_NEAR(Sprite().GetFloat("Speed"), -SNEAK, 1e-4f);

    const double start = Now();
    Press(SDL_SCANCODE_SPACE);
    Frame();
    EXPECT_TRUE(Player().IsSurprising);
    EXPECT_TRUE(Sprite().GetBool("IsSurprising"));
    // Stopping at 3.5 s puts the count half a second away from both the fourth surprise and the
    // next one.
    StepUntilFrames(start + 3.5);
    EXPECT_EQ(Npc("Walker").Requests, 4) << "surprises at 0, 1, 2 and 3 seconds";
    EXPECT_FLOAT_EQ(Body().Velocity().x, 0.0f) << "a surprise only turns";
    EXPECT_NEAR(Sprite().GetFloat("Speed"), -SNEAK, 1e-4f) << "Speed keeps its last value";

    Release(SDL_SCANCODE_SPACE);
    // The last surprise began at 3 s and runs for a second, so releasing the key at 3.5 s does not
    // cut it short. At 4.1 s it is over.
    StepUntilFrames(start + 4.1);
    EXPECT_FALSE(Player().IsSurprising);
    EXPECT_FALSE(Sprite().GetBool("IsSurprising"));
    EXPECT_NEAR(Sprite().GetFloat("Speed"), -SNEAK, 1e-4f) << "walking on after the surprise";
}

} // namespace
