// The three characters whose fright reaches the whole street: the clock-keeper, the
// mirror-walker and the star-caller.

#include "game/characters/WorldEffectCharacters.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "game/characters/CharacterFixture.h"
#include "game/round/StreetEvents.h"

#include <string>

namespace {

using game::NPC;

// Startles one character at a time and checks what its fright does to the whole street: time
// stopped, the world reversed or stars brought down. LoadOne builds the street with that character
// at 3 and the player at 0, and Recover waits between two frights. The tests first try a player's
// fright on an aware character, which must be refused and have no effect, and then one that
// succeeds. Effects are read from the stage, from the running event counts or from the star
// objects in the scene.
class WorldEffectCharactersTest : public characters_test::CharacterFixture {
protected:
    // A named entry for the scene's templates. The body and the audio source are needed because
    // the tests read each star's velocity and pitch.
    static constexpr const char* STAR = R"("Star": {"name": "Star", "components": [
        {"type": "Rigidbody2D", "GravityScale": 0},
        {"type": "CircleCollider2D", "Radius": 0.3, "IsTrigger": true},
        {"type": "AudioSource"}]})";

    void LoadOne(const std::string& type, const std::string& settings = "") {
        LoadCast(Cast("Twist", 3.0f, type,
                      R"("_candyCount": 2, "_surprisedRecoveryDuration": 0.2)" +
                          (settings.empty() ? "" : ", " + settings)),
                 STAR, R"("StarTemplate": {"template": "Star"})");
        PlacePlayer(0.0f);
        Step(1);
    }
    // Waits out the fright and the candy drop, so the next try can succeed.
    void Recover() { StepUntil(Now() + 0.7); }
    // Destroyed stars can still be in the object list for a while, so those on their way out are
    // not counted.
    int Stars() {
        int count = 0;
        for (const auto& object : GetScene().Objects()) {
            count += object->Name == "Star" && !object->IsDestroying() ? 1 : 0;
        }
        return count;
    }
};

TEST_F(WorldEffectCharactersTest, TheClockKeeperStopsTimeOnlyOnItsFirstSuccessfulFright) {
    LoadOne("Plenth", R"("_timeStopDuration": 4)");
    auto& plenth = Cast<game::Plenth>("Twist");
    plenth.SetAwareOfPlayer(true);
    EXPECT_FALSE(plenth.Surprised(true)) << "an aware one shrugs the player off";
    EXPECT_FALSE(Stage().IsTimeStopped());

    ASSERT_TRUE(plenth.Surprised(false));
    EXPECT_TRUE(Stage().IsTimeStopped());
    EXPECT_FLOAT_EQ(Stage().TimeStopEndTime(), engine::Time::Now() + 4.0f);
    // Kept so that the second fright can be shown to leave the end time alone. A new stop would
    // move it later.
    const float stopEnd = Stage().TimeStopEndTime();
    Recover();

    // The first fright dropped the 2 candies it held. Refilling it with 2 lets the second one drop
    // as well, which makes 4 on the street.
    plenth.AddCandy(2);
    const int stops = game::StreetEvents::Run().TimeStops;
    ASSERT_TRUE(plenth.Surprised(false));
    Recover();
    EXPECT_EQ(LiveCandies(), 4) << "the second fright still drops its candies";
    EXPECT_FLOAT_EQ(Stage().TimeStopEndTime(), stopEnd);
    EXPECT_EQ(game::StreetEvents::Run().TimeStops, stops);
}

TEST_F(WorldEffectCharactersTest, TheMirrorWalkerReversesTheWorldOnEveryFright) {
    LoadOne("Invola", R"("_reverseDuration": 3)");
    auto& invola = Cast<game::Invola>("Twist");
    // Read before the refused fright, so a final difference of exactly 2 also shows that the
    // refusal was not counted.
    const int before = game::StreetEvents::Run().Reversals;
    invola.SetAwareOfPlayer(true);
    EXPECT_FALSE(invola.Surprised(true));
    EXPECT_FALSE(Stage().IsReversed());

    ASSERT_TRUE(invola.Surprised(false));
    EXPECT_TRUE(Stage().IsReversed());
    EXPECT_FLOAT_EQ(Stage().ReverseEndTime(), engine::Time::Now() + 3.0f);
    Recover();
    ASSERT_TRUE(invola.Surprised(false)) << "again while the reversal still runs";
    // The reversal starts anew and does not add up: a first fright at 0 ends at 3, and one at
    // about 0.7 moves the end to about 3.7, not to 6.
    EXPECT_FLOAT_EQ(Stage().ReverseEndTime(), engine::Time::Now() + 3.0f);
    EXPECT_EQ(game::StreetEvents::Run().Reversals, before + 2);
}

TEST_F(WorldEffectCharactersTest, TheStarCallerBringsDownItsStarsFallingAndTumbling) {
    LoadOne("Wextra", R"("starCount": 4, "_candyCount": 0)");
    auto& wextra = Cast<game::Wextra>("Twist");
    wextra.SetAwareOfPlayer(true);
    EXPECT_FALSE(wextra.Surprised(true));
    EXPECT_EQ(Stars(), 0);

    ASSERT_TRUE(wextra.Surprised(false));
    ASSERT_EQ(Stars(), 4);
    // No step has run since the fright, so these are still the stars' starting values: right above
    // the caller at 3, between 25 and 30 high.
    for (const auto& object : GetScene().Objects()) {
        if (object->Name != "Star") {
            continue;
        }
        const engine::Vector3 at = object->GetTransform().Position();
        EXPECT_FLOAT_EQ(at.x, 3.0f);
        EXPECT_GE(at.y, 25.0f);
        EXPECT_LE(at.y, 30.0f);
        const engine::Vector2 v = object->GetComponent<engine::Rigidbody2D>()->Velocity();
        // Sideways speed may go either way, up to 5. The fall is negated for comparison, so 10 to
        // 15 here means a y velocity of -10 to -15.
        EXPECT_LE(std::abs(v.x), 5.0f);
        EXPECT_GE(-v.y, 10.0f);
        EXPECT_LE(-v.y, 15.0f);
        const float pitch = object->GetComponent<engine::AudioSource>()->GetPitch();
        EXPECT_GE(pitch, 0.7f);
        EXPECT_LE(pitch, 1.0f);
    }
    StepUntil(Now() + 10.1);
    EXPECT_EQ(Stars(), 0) << "stars last ten seconds";
}

TEST_F(WorldEffectCharactersTest, WithoutStarsTheStarCallerIsAPlainCharacter) {
    // No candy count is given, so LoadOne's 2 applies and the fright must still drop them.
    LoadOne("Wextra", R"("starCount": 0)");
    auto& wextra = Cast<game::Wextra>("Twist");
    ASSERT_TRUE(wextra.Surprised(false));
    Recover();
    EXPECT_EQ(Stars(), 0);
    EXPECT_EQ(LiveCandies(), 2);
    EXPECT_EQ(wextra.State(), NPC::EState::Walking);
}

} // namespace
