// Surprise reach, hiding, candy loss and the timed effects.

#include "PlayerFixture.h"

#include "engine/physics/Collider2D.h"
#include "game/candy/Candy.h"
#include "game/presentation/SoundManager.h"

using namespace player_test;
using game::Sound;

namespace {

class PlayerActionsTest : public PlayerFixture {
protected:
    // Candies already marked for destruction may still be found in the scene, so they are left out
    // of the count.
    int LiveCandies() {
        int count = 0;
        for (auto* candy : GetScene().FindObjectsOfType<game::Candy>()) {
            count += candy->GetGameObject().IsDestroying() ? 0 : 1;
        }
        return count;
    }
};

TEST_F(PlayerActionsTest, SurpriseReachesCharactersInFrontWithinReachOnce) {
    // The player faces left: characters at smaller x are in front.
    LoadStreet(Character("Near", -3.0f) + "," + Character("Far", -9.9f) + "," +
               Character("TooFar", -10.0f) + "," + Character("Behind", 1.0f) + "," +
               Character("Aware", -5.0f) + "," + Character("Startled", -6.0f) + "," +
               R"({"name": "Lamp", "position": [-2, 0, 0], "components": [
                    {"type": "BoxCollider2D", "IsTrigger": true, "Size": [0.5, 0.5]}]})");
    Player().SetCanBeControlled(true);
    Frame();
    Npc("Aware").SetAwareOfPlayer(true);
    Npc("Startled").SetState(game::NPC::EState::Surprised);
    // TooFar and Behind are in the list as well, so being a target is not enough: TrySurprise
    // itself has to judge direction and distance.
    ASSERT_EQ(Player().TargetNPCs.size(), 6u) << "untagged colliders are not targets";
    const int before = Stage().SurpriseCount;

    Player().TrySurprise();
    // Four characters are asked but the count rises by two, for Near and Far. Their neighbour at
    // -10.0 fixes the end of the reach: -9.9 is inside and -10.0 already outside.
    EXPECT_EQ(Stage().SurpriseCount, before + 2);
    EXPECT_EQ(Npc("Near").Requests, 1);
    EXPECT_EQ(Npc("Far").Requests, 1);
    EXPECT_EQ(Npc("TooFar").Requests, 0);
    EXPECT_EQ(Npc("Behind").Requests, 0);
    EXPECT_EQ(Npc("Aware").Requests, 1) << "asked, refused, not counted";
    EXPECT_EQ(Npc("Startled").Requests, 1);
    EXPECT_TRUE(Player().IsSurprising);
    EXPECT_TRUE(IsSoundPlaying(Sound::ESound::Surprise));

    // This call comes in the same frame, while IsSurprising is still set, so no character may be
    // asked again.
    Player().TrySurprise();
    EXPECT_EQ(Npc("Near").Requests, 1) << "refused while a surprise runs";
}

TEST_F(PlayerActionsTest, AttackCollidersMakeTargetsAndLeavingRemovesOneEntry) {
    std::string walker = Character("Walker", -3.0f);
    // Dropping the last character removes the closing brace of the character's JSON so that
    // children can be added; the text appended next closes the object again. This needs Character
    // to end in exactly that brace.
    walker.pop_back();
    walker += R"(, "children": [{"name": "Claw", "tag": "Damage", "position": [-1, 0, 0],
        "components": [{"type": "BoxCollider2D", "IsTrigger": true, "Size": [0.5, 0.5]}]}]})";
    LoadStreet(walker);
    // The list holds one entry per collider, not per character: the walker's own and its claw's
    // both lead to the walker.
    ASSERT_EQ(Player().TargetNPCs.size(), 2u);
    EXPECT_EQ(Player().TargetNPCs[0].Get(), &Npc("Walker"));
    EXPECT_EQ(Player().TargetNPCs[1].Get(), &Npc("Walker"));

    // Switching the claw's collider off counts as leaving, which shows after the next frame. Only
    // one of the two entries may go, or the walker would stop being a target while its own
    // collider is still in range.
    GetScene().Find("Walker/Claw")->GetComponent<engine::Collider2D>()->SetEnabled(false);
    Frame();
    ASSERT_EQ(Player().TargetNPCs.size(), 1u);
    Player().SetCanBeControlled(true);
    Player().TrySurprise();
    EXPECT_EQ(Npc("Walker").Requests, 1);
}

TEST_F(PlayerActionsTest, HidingMovesBehindTheTreeAndSurpriseStepsOutFirst) {
    LoadStreet(R"({"name": "Tree", "tag": "Tree", "position": [0.5, 0, 5], "components": [
                    {"type": "BoxCollider2D", "IsTrigger": true, "Size": [1, 4]}]},)" +
               Character("Walker", -3.0f));
    Player().SetCanBeControlled(true);
    Frame();
    ASSERT_TRUE(Player().IsNearTree);

    Player().TryInteract();
    EXPECT_TRUE(Player().IsHiding());
    EXPECT_TRUE(Sprite().GetBool("IsHiding"));
    EXPECT_TRUE(IsSoundPlaying(Sound::ESound::Hide));
    EXPECT_EQ(Body().GetBodyType(), engine::Rigidbody2D::BodyType::Static);
    EXPECT_FALSE(HitBoxCollider().IsEnabled());
    // Hiding takes over the tree's x of 0.5 and sets z just behind it, 5 + 0.01 = 5.01. The body
    // is static and the hit box off until the player steps out.
    const engine::Vector3 hidden = PlayerObject().GetTransform().Position();
    EXPECT_FLOAT_EQ(hidden.x, 0.5f);
    EXPECT_FLOAT_EQ(hidden.z, 5.01f);

    // The same call steps out again and must undo all of it: dynamic body, hit box on and z back
    // to 0.
    Player().TryInteract();
    EXPECT_FALSE(Player().IsHiding());
    EXPECT_EQ(Body().GetBodyType(), engine::Rigidbody2D::BodyType::Dynamic);
    EXPECT_TRUE(HitBoxCollider().IsEnabled());
    EXPECT_FLOAT_EQ(PlayerObject().GetTransform().Position().z, 0.0f);

    Frame(5);
    ASSERT_TRUE(Player().IsNearTree);
    Player().TryInteract();
    ASSERT_TRUE(Player().IsHiding());
    Frame(20);
    // One press of Space does two things within a single frame: it brings the player back to z 0
    // and then starts the surprise, which reaches the walker.
    Press(SDL_SCANCODE_SPACE);
    Frame();
    EXPECT_FALSE(Player().IsHiding());
    EXPECT_FLOAT_EQ(PlayerObject().GetTransform().Position().z, 0.0f);
    EXPECT_TRUE(Player().IsSurprising);
    EXPECT_TRUE(IsSoundPlaying(Sound::ESound::Hide));
    EXPECT_TRUE(IsSoundPlaying(Sound::ESound::Surprise));
    EXPECT_EQ(Npc("Walker").Requests, 1);
}

TEST_F(PlayerActionsTest, APausedPlayerNeitherHidesNorSurprisesAndResumesWithoutAStalePress) {
    LoadStreet(R"({"name": "Tree", "tag": "Tree", "position": [0.5, 0, 5], "components": [
                    {"type": "BoxCollider2D", "IsTrigger": true, "Size": [1, 4]}]},)" +
               Character("Walker", -3.0f));
    Player().SetCanBeControlled(true);
    Frame();
    ASSERT_TRUE(Player().IsNearTree);
    Stage().PauseGame(true);

    // Each key is held for one frame and released for another, so a complete press passes by
    // during the pause.
    Press(SDL_SCANCODE_E);
    Frame();
    Release(SDL_SCANCODE_E);
    Frame();
    EXPECT_FALSE(Player().IsHiding()) << "E while paused";
    Press(SDL_SCANCODE_SPACE);
    Frame();
    Release(SDL_SCANCODE_SPACE);
    Frame();
    EXPECT_FALSE(Player().IsSurprising) << "Space while paused";
    EXPECT_EQ(Npc("Walker").Requests, 0);
    EXPECT_EQ(Stage().SurpriseCount, 0);

    // E pressed during the pause and still held when the game resumes is no new press.
    Press(SDL_SCANCODE_E);
    Frame();
    Stage().PauseGame(false);
    // The key went down during the pause, so these frames see it held but never newly pressed.
    Frame(3);
    EXPECT_FALSE(Player().IsHiding());
    Release(SDL_SCANCODE_E);
    // The release needs a frame of its own; without it the next press would look like the key
    // still being held.
    Frame();
    Press(SDL_SCANCODE_E);
    Frame();
    EXPECT_TRUE(Player().IsHiding()) << "a fresh press after the pause";
}

TEST_F(PlayerActionsTest, SurpriseAndInteractInOneFrameSurpriseOnly) {
    LoadStreet(R"({"name": "Tree", "tag": "Tree", "position": [0.5, 0, 5], "components": [
                    {"type": "BoxCollider2D", "IsTrigger": true, "Size": [1, 4]}]})");
    Player().SetCanBeControlled(true);
    Frame();
    ASSERT_TRUE(Player().IsNearTree);
    // Both keys go down before the same frame, and the tree is known to be near, so nothing but
    // the surprise can keep the player from hiding.
    Press(SDL_SCANCODE_SPACE);
    Press(SDL_SCANCODE_E);
    Frame();
    EXPECT_TRUE(Player().IsSurprising);
    EXPECT_FALSE(Player().IsHiding()) << "Interact is not read in a frame that surprises";
}

TEST_F(PlayerActionsTest, ASecondWebRestartsTheWebWithItsOwnEndAndSound) {
    LoadStreet();
    Player().SetCanBeControlled(true);
    const double start = Now();
    // The play count may already include earlier plays, so the test compares the difference.
    const int webSounds = game::SoundManager::PlayCount(Sound::ESound::HitWeb);
    Player().SetCaughtByWeb(3.0f);
    StepUntilFrames(start + 2.0);
    // The first web would end at 3 s. This one starts at 2 s and must last its own 3 s, to 5 s,
    // hence the checks at 4.9 and 5.1.
    Player().SetCaughtByWeb(3.0f);
    EXPECT_EQ(game::SoundManager::PlayCount(Sound::ESound::HitWeb) - webSounds, 2);
    StepUntilFrames(start + 4.9);
    EXPECT_TRUE(WebRenderer().Visible) << "the first web would be over by now";
    EXPECT_TRUE(Sprite().GetBool("IsDizzy"));
    StepUntilFrames(start + 5.1);
    EXPECT_FALSE(WebRenderer().Visible);
    EXPECT_FALSE(Sprite().GetBool("IsDizzy"));
}

TEST_F(PlayerActionsTest, HitsLoseAQuarterOfTheCandiesSpreadOverHalfASecond) {
    LoadStreet();
    SwitchOffHitBox(); // the player would pick its own candies up
    // The loss is a quarter rounded down: 7 / 4 gives 1 and 3 / 4 gives 0. The case that loses
    // five must stay last, because the check after the loop waits for its candies to vanish.
    const struct {
        int Held;
        int Lost;
    } cases[] = {{7, 1}, {3, 0}, {40, 10}, {20, 5}};
    double lastStart = 0.0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Held);
        // Candies dropped in the previous case are cleared first, since they would otherwise be
        // counted in this one.
        for (auto* candy : GetScene().FindObjectsOfType<game::Candy>()) {
            engine::Destroy(candy->GetGameObject());
        }
        Frame();
        Stage().CollectedCandyCount = c.Held;
        EXPECT_EQ(Player().GetCandyDropCount(), c.Lost);
        lastStart = Now();
        // The routine runs up to its first wait as soon as it is started, so one candy is out
        // before any frame has passed.
        HitBox().StartRoutine(Player().DropCandies());
        EXPECT_EQ(LiveCandies(), c.Lost > 0 ? 1 : 0) << "the first candy drops at once";
        // Ten candies over 0.5 s make one every 0.05 s. A frame lasts 0.02 s, so the second candy
        // is still due after two frames and out after three.
        if (c.Lost == 10) {
            Frame(2); // 0.04 s
            EXPECT_EQ(LiveCandies(), 1);
            Frame(1); // 0.06 s
            EXPECT_EQ(LiveCandies(), 2);
        }
        // 26 frames are 0.52 s, enough for the whole spread of half a second.
        Frame(26);
        EXPECT_EQ(LiveCandies(), c.Lost);
        EXPECT_EQ(Stage().CollectedCandyCount, c.Held - c.Lost);
    }
    StepUntilFrames(lastStart + 19.9);
    EXPECT_EQ(LiveCandies(), 5);
    // The last candy drops up to half a second after the first, so its 20 s end later too; 21.5 s
    // leaves room for that.
    StepUntilFrames(lastStart + 21.5);
    EXPECT_EQ(LiveCandies(), 0) << "dropped candies are removed after 20 s";
}

TEST_F(PlayerActionsTest, SecondDizzinessEndsTheFirstAndDizzinessEndsInMove) {
    LoadStreet();
    Player().SetCanBeControlled(true);
    Player().MakeDizzy(5.0f);
    EXPECT_TRUE(Sprite().GetBool("IsDizzy"));
    // A second call while the player is dizzy ends the dizziness at once instead of prolonging it.
    Player().MakeDizzy(5.0f);
    EXPECT_FALSE(Sprite().GetBool("IsDizzy"));
    EXPECT_FALSE(WebSprite().GetBool("IsDizzy"));

    // The third call finds no dizziness running and starts afresh with its own second. Had the
    // earlier 5 s survived, the flag would still be set at 1.1 s.
    Player().MakeDizzy(1.0f);
    const double start = Now();
    StepUntilFrames(start + 0.9);
    EXPECT_TRUE(Sprite().GetBool("IsDizzy"));
    StepUntilFrames(start + 1.1);
    EXPECT_FALSE(Sprite().GetBool("IsDizzy"));
}

TEST_F(PlayerActionsTest, WebAndDizzinessKeepIsDizzyUntilBothAreOver) {
    LoadStreet();
    Player().SetCanBeControlled(true);
    // The two cases swap the lengths so that each effect outlives the other once.
    const struct {
        float Dizzy;
        float Web;
    } cases[] = {{3.0f, 1.0f}, {1.0f, 3.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Web);
        const double start = Now();
        Player().MakeDizzy(c.Dizzy);
        Player().SetCaughtByWeb(c.Web);
        EXPECT_TRUE(WebRenderer().Visible);
        EXPECT_TRUE(IsSoundPlaying(Sound::ESound::HitWeb));
        StepUntilFrames(start + 2.0);
        EXPECT_TRUE(Sprite().GetBool("IsDizzy")) << "one effect still runs";
        // The web's picture follows the web alone: at 2 s it is gone in the first case and still
        // shown in the second, while IsDizzy holds in both.
        EXPECT_EQ(WebRenderer().Visible, c.Web > 2.0f);
        // By 3.1 s the longer effect has ended as well, which also leaves nothing running when the
        // next case starts.
        StepUntilFrames(start + 3.1);
        EXPECT_FALSE(Sprite().GetBool("IsDizzy"));
        EXPECT_FALSE(WebRenderer().Visible);
    }
}

TEST_F(PlayerActionsTest, LaterInvincibilityReplacesTheEndTimeAndTheBarShowsTheRest) {
    LoadStreet();
    const double start = Now();
    Player().SetInvincible(3.0f);
    EXPECT_TRUE(Player().IsInvincible());
    EXPECT_EQ(SpriteRenderer().Color, game::PlayerController::INVINCIBLE_COLOR);
    StepUntilFrames(start + 1.0);
    // Set at 1 s, the new 10 s replace the old end at 3 s with one at 11 s; the times checked
    // below follow from that.
    Player().SetInvincible(10.0f);
    Frame();
    EXPECT_FALSE(BarObject().ActiveSelf()) << "more time left than the bar can show";
    StepUntilFrames(start + 9.0);
    EXPECT_TRUE(BarObject().ActiveSelf());
    // The bar's value is the time left in seconds, 11 - 9 = 2. The tolerance of 0.03 allows for a
    // frame of 0.02 s.
    EXPECT_NEAR(BarObject().GetComponent<engine::RadialProgress>()->Value, 2.0f, 0.03f);
    StepUntilFrames(start + 10.9);
    EXPECT_TRUE(Player().IsInvincible());
    StepUntilFrames(start + 11.05);
    EXPECT_FALSE(Player().IsInvincible());
    EXPECT_FALSE(BarObject().ActiveSelf());
    EXPECT_EQ(SpriteRenderer().Color, engine::Color::White());

    Player().SetInvincible(10.0f);
    Player().SetInvincible(1.0f);
    // 51 frames are 1.02 s, just past the shorter time.
    Frame(51);
    EXPECT_FALSE(Player().IsInvincible()) << "an earlier end time replaces a later one";
}

} // namespace
