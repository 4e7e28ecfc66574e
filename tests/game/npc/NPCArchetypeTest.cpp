/*
 * Checks how runners and attackers depart from the plain character when they are surprised: a
 * runner turns away from the player and keeps moving, an attacker turns toward the player and
 * lunges. Each test loads a one-character street from JSON, puts a player object at a chosen x,
 * calls Surprised and then steps time to moments picked from the configured durations. The player
 * must be placed before the surprise, since its position decides which way the character turns.
 * The cached player pointer belongs to the current street and has to be cleared before another one
 * is loaded in the same test.
 */
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/data/DataManager.h"
#include "game/npc/NPCAttacker.h"
#include "game/npc/NPCRunner.h"
#include "game/npc/StreetFixture.h"

#include <cmath>
#include <string>

namespace {

using game::DirectionX;
using game::NPC;

// Adds a player that can be placed at will, and short ways to read a character's position and
// speed.
class NPCArchetypeTest : public testing_support::StreetFixture {
protected:
    // The player stands still at x (a plain object: only its position matters here).
    void PlacePlayer(float x) {
        // The first call creates the player and hands it to the stage; later calls only move it. A
        // second street in the same test therefore needs _player set to null first.
        if (!_player) {
            engine::GameObject& object = GetScene().CreateObject("Player");
            _player = &object.AddComponent<game::PlayerController>();
            Stage().PlayerController.Reset(_player);
        }
        _player->GetTransform().SetPosition({x, 0.0f, 0.0f});
    }
    float X(const std::string& name) { return Object(name).GetTransform().Position().x; }
    float VelocityX(const std::string& name) {
        return Object(name).GetComponent<engine::Rigidbody2D>()->Velocity().x;
    }

    // Not owned: the scene owns the object, so this dangles once that scene is replaced.
    game::PlayerController* _player = nullptr;
};

// FaceDirection 1 is left and 2 is right. The runner starts facing the player at -4 and has to
// turn right to flee. The expected 15 is the default run speed, as the settings give none.
TEST_F(NPCArchetypeTest, RunnerFleesAtRunSpeedEvenWhileStartled) {
    LoadStreet(Character("Runner", 0.0f, "NPCRunner", R"("_candyCount": 0, "FaceDirection": 1)"));
    PlacePlayer(-4.0f);
    auto& runner = Npc<game::NPCRunner>("Runner");
    Step(2);
    ASSERT_TRUE(runner.Surprised(true));
    EXPECT_EQ(runner.FaceDirection, DirectionX::Right);
    Step(3);
    // A plain character stands still in this state; the runner stays in it and moves at full
    // speed.
    EXPECT_EQ(runner.State(), NPC::EState::Surprised);
    EXPECT_FLOAT_EQ(VelocityX("Runner"), 15.0f);
}

// Runs each kind twice, at the title and in a round, to show that both the kind and the round
// decide whether a surprise counts.
TEST_F(NPCArchetypeTest, YouseiAndPellicorSurprisesCountTowardAchievementsOnlyInARound) {
    using A = game::ArchievementInfo::EID;
    // The rows with Counted 0 use ids next to counted ones, 1003 after 1002 and 2 before 3, so a
    // range that is one too wide fails.
    const struct {
        const char* Type;
        int Kind;
        A Achievement;
        int Counted; // per surprise in a round
    } cases[] = {{"NPC", 1000, A::Urameshiya, 1},
                 {"NPC", 1002, A::Urameshiya, 1},
                 {"NPC", 1003, A::Urameshiya, 0},
                 {"NPCRunner", 3, A::EternallyCastrelNosferatu, 1},
                 {"NPCRunner", 2, A::EternallyCastrelNosferatu, 0}};
    for (const auto& c : cases) {
        for (const bool bPlaying : {false, true}) {
            SCOPED_TRACE(std::to_string(c.Kind) + (bPlaying ? " in a round" : " at the title"));
            // Progress is kept in static state that outlives the scene, so each run starts from
            // zero; the reset after the loops keeps the last count from reaching other tests.
            game::DataManager::Reset();
            // The street loaded next replaces the scene that owned the old player, so PlacePlayer
            // must create a new one.
            _player = nullptr;
            LoadStreet(Character("Ghost", 0.0f, c.Type,
                                 R"("_candyCount": 0, "UniqueID": )" + std::to_string(c.Kind)));
            PlacePlayer(-4.0f);
            Stage().IsPlaying = bPlaying;
            Step(1);
            ASSERT_TRUE(Npc("Ghost").Surprised(true));
            EXPECT_EQ(game::DataManager::GetArchievementProgress(c.Achievement).CurrentProgress,
                      bPlaying ? c.Counted : 0);
        }
    }
    game::DataManager::Reset();
}

// With equal positions there is no side to flee from, and the tie goes to the left. Starting out
// facing right makes the turn visible.
TEST_F(NPCArchetypeTest, RunnerWithThePlayerAtItsOwnXTurnsLeft) {
    LoadStreet(Character("Runner", 0.0f, "NPCRunner", R"("_candyCount": 0, "FaceDirection": 2)"));
    PlacePlayer(0.0f);
    auto& runner = Npc<game::NPCRunner>("Runner");
    Step(1);
    ASSERT_TRUE(runner.Surprised(true));
    EXPECT_EQ(runner.FaceDirection, DirectionX::Left);
}

TEST_F(NPCArchetypeTest, RunnerKeepsItsRunSpeedAndFleesAgainAfterRecovering) {
    LoadStreet(
        Character("Runner", 0.0f, "NPCRunner",
                  R"("_candyCount": 0, "_runSpeed": 12, "_surprisedRecoveryDuration": 0.2)"));
    PlacePlayer(-4.0f);
    auto& runner = Npc<game::NPCRunner>("Runner");
    Step(1);
    ASSERT_TRUE(runner.Surprised(false));
    // Recovery takes 0.2 s, so at 0.3 s the runner is walking again, and its speed must still be
    // the run speed.
    StepUntil(Now() + 0.3);
    ASSERT_EQ(runner.State(), NPC::EState::Walking);
    EXPECT_FLOAT_EQ(VelocityX("Runner"), 12.0f) << "walks on at the run speed";
    // The runner has moved since the start, so the player is placed relative to where it is now: 3
    // units to its right, which makes it flee left.
    PlacePlayer(X("Runner") + 3.0f);
    ASSERT_TRUE(runner.Surprised(false));
    EXPECT_EQ(runner.FaceDirection, DirectionX::Left);
    Step(2);
    EXPECT_FLOAT_EQ(VelocityX("Runner"), -12.0f);
}

// ShouldMove decides whether the lunge covers ground. IsMelee decides whether the damage collider
// is on only during the lunge or also before and after it.
struct LungeCase {
    bool ShouldMove;
    bool IsMelee;
};

class NPCAttackerTest : public NPCArchetypeTest, public ::testing::WithParamInterface<LungeCase> {};

// The surprise lasts 0.4 s and the lunge 0.5 s, so the attack runs from 0.4 to 0.9 s. The samples
// at 0.45, 0.85 and 1.0 s fall just after its start, just before its end and after it.
TEST_P(NPCAttackerTest, LungesTowardThePlayerThenReturnsToItsWalk) {
    const LungeCase c = GetParam();
    LoadStreet(Character("Attacker", 0.0f, "NPCAttacker",
                         std::string(R"("_candyCount": 0, "_speed": 3, "_attackSpeed": 6,
                            "_attackDuration": 0.5, "_surprisedRecoveryDuration": 0.4,
                            "_shouldMove": )") +
                             (c.ShouldMove ? "true" : "false") + R"(, "_isMeleeAttacker": )" +
                             (c.IsMelee ? "true" : "false")));
    PlacePlayer(5.0f);
    auto& attacker = Npc<game::NPCAttacker>("Attacker");
    engine::Collider2D* damage = attacker.DamageCollider();
    ASSERT_NE(damage, nullptr);
    // An attacker that is not melee keeps its collider on from the start; a melee one switches it
    // on for the lunge.
    EXPECT_EQ(damage->IsEnabled(), !c.IsMelee);
    Step(1);
    const double surprisedAt = Now();
    ASSERT_TRUE(attacker.Surprised(false));

    StepUntil(surprisedAt + 0.45);
    ASSERT_EQ(attacker.State(), NPC::EState::Attacking);
    EXPECT_TRUE(damage->IsEnabled());
    EXPECT_EQ(attacker.FaceDirection, DirectionX::Right);
    // The art faces left, so a lunge to the right has to mirror the sprite.
    EXPECT_TRUE(
        Object("Attacker").FindChild("Sprite")->GetComponent<engine::SpriteRenderer>()->FlipX);
    EXPECT_TRUE(SpriteAnimator("Attacker").GetBool("IsAttacking"));
    EXPECT_FALSE(SpriteAnimator("Attacker").GetBool("IsSurprised"));
    const float lungeStartX = X("Attacker");
    StepUntil(surprisedAt + 0.85);
    EXPECT_EQ(attacker.State(), NPC::EState::Attacking);
    if (c.ShouldMove) {
        EXPECT_FLOAT_EQ(VelocityX("Attacker"), 6.0f);
        // From 0.45 to 0.85 s is 0.4 s at speed 6, so 2.4 units. The tolerance of 0.15 covers one
        // fixed step of 0.02 s, which is 0.12 units.
        EXPECT_NEAR(X("Attacker") - lungeStartX, 6.0f * 0.4f, 0.15f);
    } else {
        EXPECT_FLOAT_EQ(X("Attacker"), lungeStartX);
    }

    StepUntil(surprisedAt + 1.0);
    EXPECT_EQ(attacker.State(), NPC::EState::Walking);
    // The lunge turned it right, toward the player at 5; afterwards it takes up its earlier
    // direction again.
    EXPECT_EQ(attacker.FaceDirection, DirectionX::Left);
    EXPECT_EQ(damage->IsEnabled(), !c.IsMelee);
    EXPECT_FALSE(SpriteAnimator("Attacker").GetBool("IsAttacking"));
    Step(2);
    if (c.ShouldMove) {
        EXPECT_FLOAT_EQ(VelocityX("Attacker"), -3.0f) << "its earlier speed and direction";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, NPCAttackerTest,
                         ::testing::Values(LungeCase{true, true}, LungeCase{false, true},
                                           LungeCase{true, false}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

// A surprise is refused while the character is still startled but accepted while it lunges, and it
// then restarts both the fright and the attack.
TEST_F(NPCArchetypeTest, SecondSurpriseDuringALungeStartsAFreshOne) {
    LoadStreet(Character("Attacker", 0.0f, "NPCAttacker",
                         R"("_candyCount": 0, "_attackDuration": 0.5,
                            "_surprisedRecoveryDuration": 0.3)"));
    PlacePlayer(5.0f);
    auto& attacker = Npc<game::NPCAttacker>("Attacker");
    Step(1);
    ASSERT_TRUE(attacker.Surprised(false));
    StepUntil(Now() + 0.4);
    ASSERT_EQ(attacker.State(), NPC::EState::Attacking);
    const double again = Now();
    ASSERT_TRUE(attacker.Surprised(false));
    // The first lunge would have ended 0.4 s from here; the new one ends 0.8 s from here.
    StepUntil(again + 0.6);
    // At 0.6 s the first lunge would be over, while the new one, running from 0.3 to 0.8 s after
    // the second surprise, is still under way.
    EXPECT_EQ(attacker.State(), NPC::EState::Attacking);
    StepUntil(again + 0.9);
    EXPECT_EQ(attacker.State(), NPC::EState::Walking);
}

} // namespace
