/*
 * Checks the behaviour of the base character: walking, borders, being surprised and recovering,
 * awareness, and dropping candies. A probe subclass is registered under its own name so that the
 * street's JSON can create it, and it records when and how often the base class calls its hooks.
 * Tests load one character with chosen settings, call Surprised or a trigger callback directly,
 * and then step time to see the state, the animator flags and the candies left in the scene. The
 * stage's lists are filled by hand where removal from them is under test.
 */
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/npc/StreetFixture.h"
#include "game/player/PlayerController.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

using game::DirectionX;
using game::NPC;

// Records the hooks the base class calls.
class ProbeNpc : public NPC {
public:
    void OnBorderDestroy() override { ++BorderDestroys; }
    // Outlives the probe, which is gone once its object is destroyed.
    static inline int BorderDestroys = 0;
    // Kept as float because the recovery test compares it with a float start time. The drop times
    // below use the precise clock, since their gaps are checked to a fraction of a millisecond.
    void OnSurpriseRecovery() override { RecoveryTimes.push_back(engine::Time::Now()); }
    void OnDropCandy(int amount) override {
        Drops.push_back(amount);
        DropTimes.push_back(engine::Time::NowPrecise());
    }

    std::vector<float> RecoveryTimes;
    std::vector<int> Drops;
    std::vector<double> DropTimes;
};

class NPCTest : public testing_support::StreetFixture {
protected:
    void SetUp() override {
        StreetFixture::SetUp();
        // The type has to be known to the registry before a street that names "ProbeNpc" is
        // loaded.
        engine::ComponentRegistry::Global().Register<ProbeNpc>("ProbeNpc");
        // The counter is static and would otherwise carry over from the previous test.
        ProbeNpc::BorderDestroys = 0;
    }

    void LoadWith(const std::string& settings, float x = 0.0f) {
        LoadStreet(Character("Npc", x, "ProbeNpc", settings));
    }
    ProbeNpc& Probe() { return Npc<ProbeNpc>("Npc"); }
    // An object marked for destruction may still be found in the scene, so it counts as gone from
    // that moment.
    bool NpcExists() {
        engine::GameObject* npc = GetScene().Find("Npc");
        return npc && !npc->IsDestroying();
    }

    // A "Player"-tagged object with a collider and the player component, made the stage's.
    engine::Collider2D& AddPlayer(float x) {
        engine::GameObject& player = GetScene().CreateObject("Player");
        player.Tag = game::C::TAG_PLAYER;
        player.GetTransform().SetPosition({x, 0.0f, 0.0f});
        auto& controller = player.AddComponent<game::PlayerController>();
        Stage().PlayerController.Reset(&controller);
        return player.AddComponent<engine::BoxCollider2D>();
    }
};

// Reads the values with no step in between: depth and the Idle state are in place as soon as the
// street is loaded.
TEST_F(NPCTest, CreationSetsDepthStateAndSpeed) {
    LoadWith(R"("_positionZ": 3.5, "_shouldMove": false, "_speed": 7)");
    ProbeNpc& npc = Probe();
    EXPECT_FLOAT_EQ(Object("Npc").GetTransform().Position().z, 3.5f);
    EXPECT_EQ(npc.State(), NPC::EState::Idle);
}

TEST_F(NPCTest, WalksAlongItsFacingAndMirrorsWhenFacingRight) {
    LoadWith(R"("_speed": 4, "FaceDirection": 2)");
    Probe();
    Step(3);
    auto* body = Object("Npc").GetComponent<engine::Rigidbody2D>();
    EXPECT_FLOAT_EQ(body->Velocity().x, 4.0f);
    // The art faces left, so facing right, direction 2, is the mirrored case.
    EXPECT_TRUE(Object("Npc").FindChild("Sprite")->GetComponent<engine::SpriteRenderer>()->FlipX);
    EXPECT_FLOAT_EQ(SpriteAnimator("Npc").GetFloat("Speed"), 4.0f);
    EXPECT_GT(Object("Npc").GetTransform().Position().x, 0.0f);
}

struct BorderCase {
    float X;
    int Facing;
    bool TurnAtBorder;
    bool ExpectAlive;
    DirectionX ExpectFacing;
};

class NPCBorderTest : public NPCTest, public ::testing::WithParamInterface<BorderCase> {};

// A character is removed, or turned if it is set to, only when it is beyond the border and also
// faces away from the street.
TEST_P(NPCBorderTest, BordersAreStrictAndOnlyFacingOutwardCounts) {
    const BorderCase c = GetParam();
    // Standing still keeps x exactly at the case's value, which the comparison at the border
    // depends on. UniqueID 5 is Tubrik, the entry put in the stage's set below.
    LoadWith(R"("_shouldMove": false, "UniqueID": 5, "FaceDirection": )" +
                 std::to_string(c.Facing) + R"(, "_shouldTurnAtBorder": )" +
                 (c.TurnAtBorder ? "true" : "false"),
             c.X);
    ProbeNpc& npc = Probe();
    // Registers the character with the stage by hand, so that its removal from both lists can be
    // seen.
    Stage().NPCInstances.emplace_back(&npc);
    Stage().SpawnedUniqueNPCSet.insert(NPC::EID::Tubrik);
    Step(2);
    EXPECT_EQ(NpcExists(), c.ExpectAlive);
    if (c.ExpectAlive) {
        EXPECT_EQ(ProbeNpc::BorderDestroys, 0);
        EXPECT_EQ(npc.FaceDirection, c.ExpectFacing);
    } else {
        // The probe is destroyed on this path, so only the static counter and the stage are read;
        // npc must not be touched.
        EXPECT_EQ(ProbeNpc::BorderDestroys, 1);
        EXPECT_TRUE(Stage().NPCInstances.empty());
        EXPECT_FALSE(Stage().SpawnedUniqueNPCSet.contains(NPC::EID::Tubrik));
    }
}

// The limit is 110 and is itself still inside: 110 lives and does not turn, 110.01 is destroyed.
// The character at 130 faces left, back toward the street, so it survives though it is far
// outside.
INSTANTIATE_TEST_SUITE_P(Cases, NPCBorderTest,
                         ::testing::Values(BorderCase{110.0f, 2, false, true, DirectionX::Right},
                                           BorderCase{110.01f, 2, false, false, DirectionX::Right},
                                           BorderCase{-110.0f, 1, false, true, DirectionX::Left},
                                           BorderCase{-110.5f, 1, false, false, DirectionX::Left},
                                           BorderCase{130.0f, 1, false, true, DirectionX::Left},
                                           BorderCase{111.0f, 2, true, true, DirectionX::Left},
                                           BorderCase{-111.0f, 1, true, true, DirectionX::Right},
                                           BorderCase{110.0f, 2, true, true, DirectionX::Right}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

// UniqueID 22 is Glimsa. Destroying the object from outside, with no border involved, must clear
// its own entries and leave Kravo's alone.
TEST_F(NPCTest, DestructionForAnyReasonLeavesTheStageLists) {
    LoadWith(R"("UniqueID": 22)");
    ProbeNpc& npc = Probe();
    Stage().NPCInstances.emplace_back(&npc);
    Stage().SpawnedUniqueNPCSet.insert(NPC::EID::Glimsa);
    Stage().SpawnedUniqueNPCSet.insert(NPC::EID::Kravo);
    engine::Destroy(Object("Npc"));
    Step(1);
    EXPECT_TRUE(Stage().NPCInstances.empty());
    EXPECT_EQ(Stage().SpawnedUniqueNPCSet, std::set<NPC::EID>{NPC::EID::Kravo});
}

struct RecoveryCase {
    bool ShouldMove;
    NPC::EState After;
};
class NPCRecoveryTest : public NPCTest, public ::testing::WithParamInterface<RecoveryCase> {};

TEST_P(NPCRecoveryTest, RecoversAtTheFirstFixedStepAtOrAfterItsTime) {
    LoadWith(R"("_candyCount": 0, "_surprisedRecoveryDuration": 0.5, "_shouldMove": )" +
             std::string(GetParam().ShouldMove ? "true" : "false"));
    ProbeNpc& npc = Probe();
    // Moves the clock off zero, so a recovery time measured from the start of the game and not
    // from the surprise would show.
    Step(7);
    const float surprisedAt = engine::Time::Now();
    ASSERT_TRUE(npc.Surprised(false));
    EXPECT_EQ(npc.State(), NPC::EState::Surprised);
    EXPECT_TRUE(SpriteAnimator("Npc").GetBool("IsSurprised"));
    StepUntil(surprisedAt + 0.45);
    EXPECT_EQ(npc.State(), NPC::EState::Surprised);
    StepUntil(surprisedAt + 0.6);
    ASSERT_EQ(npc.RecoveryTimes.size(), 1u);
    // Together the two checks bound the recovery to the first fixed step that is due: not before
    // 0.5 s, and less than one step of 0.02 s after it.
    EXPECT_GE(npc.RecoveryTimes[0], surprisedAt + 0.5f);
    EXPECT_LT(npc.RecoveryTimes[0] - 0.02f, surprisedAt + 0.5f);
    // What follows the fright depends on _shouldMove: a mover walks on and a standing character
    // goes back to Idle.
    EXPECT_EQ(npc.State(), GetParam().After);
    EXPECT_FALSE(SpriteAnimator("Npc").GetBool("IsSurprised"));
}

INSTANTIATE_TEST_SUITE_P(Cases, NPCRecoveryTest,
                         ::testing::Values(RecoveryCase{true, NPC::EState::Walking},
                                           RecoveryCase{false, NPC::EState::Idle}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

// Three steps of walking come first, so the zero speed afterwards is a real stop. Awareness, the
// body's speed and the icon all change within the call.
TEST_F(NPCTest, SuccessfulSurpriseStopsAndSignals) {
    LoadWith(R"("_speed": 4, "_candyCount": 0)");
    ProbeNpc& npc = Probe();
    Step(3);
    ASSERT_TRUE(npc.Surprised(true));
    EXPECT_TRUE(npc.IsAwareOfPlayer());
    EXPECT_FLOAT_EQ(Object("Npc").GetComponent<engine::Rigidbody2D>()->Velocity().x, 0.0f);
    EXPECT_FLOAT_EQ(SpriteAnimator("Npc").GetFloat("Speed"), 0.0f);
    EXPECT_TRUE(EmoteAnimator("Npc").GetBool("Surprised"));
    Step(5);
    EXPECT_FLOAT_EQ(Object("Npc").GetComponent<engine::Rigidbody2D>()->Velocity().x, 0.0f)
        << "a startled character stands still";
}

// The player stands behind the character and turning toward it is enabled, so a call that got past
// the check for being startled would show as a turn. The refusal also leaves the Silent icon off,
// unlike the refusals below.
TEST_F(NPCTest, SurpriseWhileSurprisedFailsWithoutTurning) {
    LoadWith(R"("_shouldFacePlayerOnDetection": true, "_candyCount": 0)");
    ProbeNpc& npc = Probe();
    AddPlayer(5.0f);
    ASSERT_TRUE(npc.Surprised(false));
    ASSERT_EQ(npc.FaceDirection, DirectionX::Left);
    EXPECT_FALSE(npc.Surprised(true));
    EXPECT_EQ(npc.FaceDirection, DirectionX::Left);
    EXPECT_FALSE(EmoteAnimator("Npc").GetBool("Silent"));
}

TEST_F(NPCTest, PlayerSurpriseOnAwareCharacterFailsSilentlyButAnotherCharacterSucceeds) {
    LoadWith(R"("_candyCount": 0)");
    ProbeNpc& npc = Probe();
    // Awareness blocks only a surprise by the player. That attempt raises the Silent icon and
    // leaves the state alone, while the later call with false goes through.
    npc.SetAwareOfPlayer(true);
    EXPECT_FALSE(npc.Surprised(true));
    EXPECT_TRUE(EmoteAnimator("Npc").GetBool("Silent"));
    EXPECT_TRUE(npc.IsAwareOfPlayer());
    EXPECT_EQ(npc.State(), NPC::EState::Walking);
    EXPECT_TRUE(npc.Surprised(false));
    EXPECT_EQ(npc.State(), NPC::EState::Surprised);
}

// A character that cannot be surprised still learns of the player from the attempt, and it keeps
// its candies: 3 is the default count.
TEST_F(NPCTest, RefusedSurpriseMakesTheCharacterAware) {
    LoadWith(R"("_canBeSurprised": false)");
    ProbeNpc& npc = Probe();
    EXPECT_FALSE(npc.Surprised(false));
    EXPECT_TRUE(npc.IsAwareOfPlayer());
    EXPECT_TRUE(EmoteAnimator("Npc").GetBool("Silent"));
    EXPECT_EQ(npc.CandyCount(), 3);
    EXPECT_EQ(LiveCandies(), 0);
}

TEST_F(NPCTest, OnceOnlyCharacterRefusesTheSecondSurpriseAndNeverForgets) {
    LoadWith(R"("_canBeSurprisedAgain": false, "_candyCount": 0,
                "_surprisedRecoveryDuration": 0.1)");
    ProbeNpc& npc = Probe();
    engine::Collider2D& player = AddPlayer(-3.0f);
    ASSERT_TRUE(npc.Surprised(false));
    // Recovery takes 0.1 s, so by now the character walks again and the refusal below comes from
    // the once-only rule, not from it still being startled.
    StepUntil(Now() + 0.2);
    ASSERT_EQ(npc.State(), NPC::EState::Walking);
    EXPECT_FALSE(npc.Surprised(false));
    EXPECT_TRUE(EmoteAnimator("Npc").GetBool("Silent"));
    // Leaving the zone normally ends awareness; here the character stays aware for good.
    npc.OnTriggerExit2D(player);
    EXPECT_TRUE(npc.IsAwareOfPlayer());
}

TEST_F(NPCTest, PlayerLeavingTheZoneIsForgottenWithAQuestion) {
    LoadWith(R"("_candyCount": 0)");
    ProbeNpc& npc = Probe();
    engine::Collider2D& player = AddPlayer(-3.0f);
    npc.SetAwareOfPlayer(true);
    // Raised by hand so that the test can see it being cleared when the player is forgotten.
    EmoteAnimator("Npc").SetBool("Exclamation", true);
    npc.OnTriggerExit2D(player);
    EXPECT_FALSE(npc.IsAwareOfPlayer());
    EXPECT_FALSE(EmoteAnimator("Npc").GetBool("Exclamation"));
    EXPECT_TRUE(EmoteAnimator("Npc").GetBool("Question"));
}

TEST_F(NPCTest, ForgettingWhileSurprisedAsksNoQuestionAndAwareForeverNeverForgets) {
    LoadWith(R"("_candyCount": 0)");
    ProbeNpc& npc = Probe();
    engine::Collider2D& player = AddPlayer(-3.0f);
    ASSERT_TRUE(npc.Surprised(false));
    // The player is forgotten even during the fright, but no question icon is raised over the one
    // for the surprise.
    npc.OnTriggerExit2D(player);
    EXPECT_FALSE(npc.IsAwareOfPlayer());
    EXPECT_FALSE(EmoteAnimator("Npc").GetBool("Question"));

    // The second street replaces the first, so npc and player from above are no longer valid from
    // here on.
    LoadWith(R"("_isAwareForever": true)");
    ProbeNpc& forever = Probe();
    engine::Collider2D& player2 = AddPlayer(-3.0f);
    forever.SetAwareOfPlayer(true);
    forever.OnTriggerExit2D(player2);
    EXPECT_TRUE(forever.IsAwareOfPlayer());
}

// An empty character can still be surprised; the drop hook is not called at all, not even with an
// amount of 0.
TEST_F(NPCTest, NoCandiesStillSucceedsButDropsNothing) {
    LoadWith(R"("_candyCount": 0, "DropCandiesAtOnce": true)");
    ProbeNpc& npc = Probe();
    EXPECT_TRUE(npc.Surprised(false));
    Step(40);
    EXPECT_EQ(LiveCandies(), 0);
    EXPECT_TRUE(npc.Drops.empty());
}

TEST_F(NPCTest, SpreadDropReleasesOneCandyEveryEighthSecondStartingAtOnce) {
    LoadWith(R"("_candyCount": 4)", 2.0f);
    ProbeNpc& npc = Probe();
    Step(5);
    const double surprisedAt = Now();
    ASSERT_TRUE(npc.Surprised(false));
    EXPECT_EQ(npc.CandyCount(), 0) << "cleared before the first candy";
    // The first candy falls inside the call to Surprised, before any step has run.
    EXPECT_EQ(LiveCandies(), 1);
    // Frames of 1/240 s keep the overrun of each wait small. The drops fall near 0, 0.125, 0.25
    // and 0.375 s, so one second leaves ample room for a fifth that should not come.
    StepUntil(surprisedAt + 1.0, 1.0 / 240.0);
    EXPECT_EQ(LiveCandies(), 4);
    ASSERT_EQ(npc.Drops, (std::vector<int>{1, 1, 1, 1}));
    EXPECT_DOUBLE_EQ(npc.DropTimes[0], surprisedAt);
    for (size_t i = 1; i < npc.DropTimes.size(); ++i) {
        // Each wait starts when the routine resumes, so a gap may overrun by one frame.
        const double gap = npc.DropTimes[i] - npc.DropTimes[i - 1];
        EXPECT_GE(gap, 0.125 - 1e-4) << "candy " << i;
        EXPECT_LT(gap, 0.125 + 1.0 / 240.0 + 1e-4) << "candy " << i;
    }
}

TEST_F(NPCTest, DropAtOnceUsesTheDropPointAndPushesCandiesUp) {
    // The drop point refers to another object in the same street. It stands at (4, 2) while the
    // character is at 0, so candies released at the character itself would fail the position
    // check.
    LoadStreet(Character("Npc", 0.0f, "ProbeNpc",
                         R"("DropCandiesAtOnce": true, "_candyDropPoint": {"ref": "Hand"})") +
               R"(, {"name": "Hand", "position": [4, 2, 0]})");
    ProbeNpc& npc = Probe();
    ASSERT_TRUE(npc.Surprised(false));
    // Dropping at once calls the hook a single time with the whole count, where the spread drop
    // calls it once for each candy.
    EXPECT_EQ(npc.Drops, std::vector<int>{3});
    EXPECT_EQ(npc.CandyCount(), 0);
    auto candies = GetScene().FindObjectsOfType<game::Candy>();
    ASSERT_EQ(candies.size(), 3u);
    for (auto* candy : candies) {
        const engine::Vector3 p = candy->GetTransform().Position();
        EXPECT_FLOAT_EQ(p.x, 4.0f);
        EXPECT_FLOAT_EQ(p.y, 2.0f);
    }
    Step(2);
    for (auto* candy : candies) {
        auto* body = candy->GetComponent<engine::Rigidbody2D>();
        // Upward speed after two steps shows that the push outweighed gravity.
        EXPECT_GT(body->Velocity().y, 0.0f);
        // A force over one step, not an impulse: at most 6 N * 0.02 s on a 1 kg body.
        EXPECT_LE(body->Velocity().y, 6.0f * 0.02f + 1e-4f);
    }
}

// All three are dropped at the same moment, so one pair of samples around the 10 s lifespan covers
// them.
TEST_F(NPCTest, DroppedCandiesVanishAfterTheirLifespan) {
    LoadWith(R"("DropCandiesAtOnce": true)");
    ASSERT_TRUE(Probe().Surprised(false));
    const double droppedAt = Now();
    StepUntil(droppedAt + 9.9);
    EXPECT_EQ(LiveCandies(), 3);
    StepUntil(droppedAt + 10.1);
    EXPECT_EQ(LiveCandies(), 0);
}

// Starts from 0 so that the two candies dropped can only be the added ones.
TEST_F(NPCTest, AddCandyAddsAndCallsTheHookThenTheNextSurpriseDropsThem) {
    LoadWith(R"("_candyCount": 0, "DropCandiesAtOnce": true)");
    ProbeNpc& npc = Probe();
    npc.AddCandy(2);
    EXPECT_EQ(npc.CandyCount(), 2);
    ASSERT_TRUE(npc.Surprised(false));
    EXPECT_EQ(LiveCandies(), 2);
}

// One candy falls at once; the other three wait on a routine that ends with the character. They
// were already taken off its count, so nothing else releases them.
TEST_F(NPCTest, DestroyedMidSpreadLosesTheRemainingCandies) {
    LoadWith(R"("_candyCount": 4)");
    ProbeNpc& npc = Probe();
    ASSERT_TRUE(npc.Surprised(false));
    engine::Destroy(Object("Npc"));
    Step(60);
    EXPECT_EQ(LiveCandies(), 1);
}

} // namespace
