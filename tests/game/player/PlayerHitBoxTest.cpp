// Hits, knock-back, trees and candy pickups through the hit box, with real contacts.

#include "PlayerFixture.h"

#include "game/candy/Candy.h"
#include "game/candy/GlimsaCandy.h"
#include "game/data/DataManager.h"
#include "game/presentation/SoundManager.h"

using namespace player_test;
using game::Sound;

namespace {

class PlayerHitBoxTest : public PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        // Achievement progress is kept outside the scene, so it is cleared here to let each test
        // count from zero.
        game::DataManager::Reset();
    }
    // An attack collider at x moving with the given velocity, switched on later.
    static std::string Attack(const std::string& name, const std::string& tag, float x, float vx) {
        // It starts inactive so that the frames run inside LoadStreet cannot land the hit early.
        // As a trigger it does not push the player itself, so the player's motion after a hit
        // comes from the knock-back alone.
        return R"({"name": ")" + name + R"(", "tag": ")" + tag + R"(", "active": false,
            "position": [)" +
               std::to_string(x) + R"(, 0, 0], "components": [
            {"type": "Rigidbody2D", "GravityScale": 0, "Velocity": [)" +
               std::to_string(vx) + R"(, 0]},
            {"type": "BoxCollider2D", "IsTrigger": true, "Size": [0.5, 0.5]}]})";
    }
    // Find has to reach the object while it is still inactive. The contact is then found in the
    // next Frame, not here.
    void SwitchOn(const std::string& name) { GetScene().Find(name)->SetActive(true); }
};

// The push points away from the side where the attack stands: an attack at 0.3 sends the player
// left, one at -0.3 sends it right. The cases expect strength 300 at speed 3 and 500 at speed 10,
// with half of it going upwards.
TEST_F(PlayerHitBoxTest, KnockBackPushesAwayFromTheAttackHarderWhenItIsFast) {
    const struct {
        float AttackX;
        float AttackSpeed;
        float Strength;
    } cases[] = {{0.3f, 3.0f, 300.0f}, {-0.3f, -3.0f, 300.0f}, {0.3f, 10.0f, 500.0f}};
    // Contacts are found after each step, so even the fast attack must still overlap then.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.AttackX * c.AttackSpeed);
        LoadStreet(Attack("Claw", "Damage", c.AttackX, c.AttackSpeed));
        Player().SetCanBeControlled(true);
        // In the next step the fast attack moves 10 * 0.02 = 0.2, from 0.3 to 0.5. Its left edge
        // is then at 0.25, still within the hit box, which reaches to 0.5.
        SwitchOn("Claw");
        Frame(); // the hit lands after this step's contacts
        ASSERT_TRUE(Player().IsBeingDamaged);
        EXPECT_TRUE(Sprite().GetBool("IsBeingDamaged"));
        EXPECT_TRUE(Player().IsInvincible());
        EXPECT_EQ(Stage().HitCount, 1);
        EXPECT_TRUE(IsSoundPlaying(Sound::ESound::Damage));
        Frame(); // the force acts during the next step (mass 1)
        const float direction = c.AttackX > 0.0f ? -1.0f : 1.0f;
        // Force times step over mass 1 gives the speed: 300 * 0.02 = 6 sideways and 3 upwards, or
        // 10 and 5 for the fast attack. Gravity is zero, so nothing else changes the vertical
        // part.
        EXPECT_NEAR(Body().Velocity().x, direction * c.Strength * STEP, 1e-3f);
        EXPECT_NEAR(Body().Velocity().y, 0.5f * c.Strength * STEP, 1e-3f);
        Frame(30);
        EXPECT_EQ(Stage().CollectedCandyCount, 15) << "a quarter of 20 is lost";
        EXPECT_EQ(Stage().HitCount, 1) << "invincible: no second hit";
    }
}

// The same scene runs twice. Under the round's control exactly one hit is expected, costing 5 of
// the 20 candies; without control the count, the candies and the sound must all stay untouched.
TEST_F(PlayerHitBoxTest, NoHitLandsWhileInvincibleOrNotControllable) {
    // A second attack entering during the invincibility after a hit, and an attack on a
    // player the round does not control.
    for (const bool bControlled : {true, false}) {
        SCOPED_TRACE(bControlled);
        LoadStreet(Attack("Claw", "Damage", 0.3f, 0.0f) + "," +
                   Attack("Bite", "DamageEvenHide", -0.3f, 0.0f));
        Player().SetCanBeControlled(bControlled);
        // The play count is a running total, so the test compares it with its value just before
        // the attack.
        const int damageSounds = game::SoundManager::PlayCount(Sound::ESound::Damage);
        SwitchOn("Claw");
        Frame();
        EXPECT_EQ(Player().IsBeingDamaged, bControlled);
        Frame(10);
        SwitchOn("Bite");
        Frame(30);
        EXPECT_EQ(Stage().HitCount, bControlled ? 1 : 0);
        EXPECT_EQ(Stage().CollectedCandyCount, bControlled ? 15 : 20);
        EXPECT_EQ(game::SoundManager::PlayCount(Sound::ESound::Damage) - damageSounds,
                  bControlled ? 1 : 0);
    }
}

// The player's flag and the sprite's parameter are stored apart, so both are checked: a hit has to
// clear the two together, or the sprite would go on showing the surprise.
TEST_F(PlayerHitBoxTest, AHitCutsASurpriseShort) {
    LoadStreet(Attack("Claw", "Damage", 0.3f, 0.0f));
    Player().SetCanBeControlled(true);
    Player().TrySurprise();
    ASSERT_TRUE(Player().IsSurprising);
    SwitchOn("Claw");
    Frame();
    ASSERT_TRUE(Player().IsBeingDamaged);
    EXPECT_FALSE(Player().IsSurprising);
    EXPECT_FALSE(Sprite().GetBool("IsSurprising"));
}

// Both candies wait five units away, outside the hit box, and are then moved onto the player one
// after the other. This keeps their effects apart: the plain one must raise only the borrowed
// count, and the gift must bring the invincibility.
TEST_F(PlayerHitBoxTest, AGiftCandyGivesTenSecondsOfInvincibilityAndTubriksCandiesAreBorrowed) {
    LoadStreet(R"({"name": "Gift", "tag": "Candy", "position": [5, 0, 0], "components": [
                    {"type": "Rigidbody2D", "GravityScale": 0},
                    {"type": "CircleCollider2D", "Radius": 0.2},
                    {"type": "GlimsaCandy", "_animator": {"ref": "Gift"}}, {"type": "Animator"}]},
                  {"name": "Sweet", "tag": "Candy", "position": [-5, 0, 0], "components": [
                    {"type": "Rigidbody2D", "GravityScale": 0},
                    {"type": "CircleCollider2D", "Radius": 0.2},
                    {"type": "Candy", "_animator": {"ref": "Sweet"}}, {"type": "Animator"}]})");
    // Switches off the solid body, the first box collider, which would otherwise push the candies
    // away. The hit box is a child with its own colliders and still feels them.
    PlayerObject().GetComponent<engine::BoxCollider2D>()->SetEnabled(false);
    Body().SetGravityScale(0.0f);
    // 20 frames are 0.4 s, longer than the 0.3 s before a candy can be collected.
    Frame(20); // both can be touched now
    // The creator has to be set before the candy touches the player, since the pickup is what
    // counts it as borrowed.
    GetScene().Find("Sweet")->GetComponent<game::Candy>()->Creator = game::NPC::EID::Tubrik;
    GetScene().Find("Sweet")->GetTransform().SetPosition({0.2f, 0.0f, 0.0f});
    Frame(2);
    EXPECT_EQ(
        game::DataManager::GetArchievementProgress(game::ArchievementInfo::EID::BorrowedCandies)
            .CurrentProgress,
        1);
    EXPECT_FALSE(Player().IsInvincible()) << "a plain candy gives no invincibility";

    GetScene().Find("Gift")->GetTransform().SetPosition({-0.2f, 0.0f, 0.0f});
    Frame(2);
    ASSERT_TRUE(Player().IsInvincible());
    // The 20 candies from the start plus the plain one and the gift.
    EXPECT_EQ(Stage().CollectedCandyCount, 22);
    // The gift was picked up during the two frames before this, so up to 0.04 s of its time may
    // have gone. Checking at 9.9 s and 10.1 s leaves room for that on both sides.
    const double start = Now();
    StepUntilFrames(start + 9.9);
    EXPECT_TRUE(Player().IsInvincible());
    StepUntilFrames(start + 10.1);
    EXPECT_FALSE(Player().IsInvincible());
}

TEST_F(PlayerHitBoxTest, KnockBackEndsOnLandingOnTheGround) {
    LoadStreet(Attack("Claw", "Damage", 0.3f, 0.0f));
    // At -4.5 the player's lower edge is at -5.5, exactly the top of the ground.
    PlayerObject().GetTransform().SetPosition({0.0f, -4.5f, 0.0f});
    // Gravity is needed here, as the fixture's world has none and the player would never come
    // down. With the slow push of 300 it rises at 3 units per second, so at gravity 20 it is back
    // after about 2 * 3 / 20 = 0.3 s.
    engine::PhysicsWorld::Current()->SetGravity({0.0f, -20.0f});
    Player().SetCanBeControlled(true);
    Frame(10);
    // The attack meets the player where it stands on the ground.
    GetScene().Find("Claw")->GetTransform().SetPosition(PlayerObject().GetTransform().Position() +
                                                        engine::Vector3{0.3f, 0.0f, 0.0f});
    SwitchOn("Claw");
    Frame();
    ASSERT_TRUE(Player().IsBeingDamaged);
    const double hit = Now();
    // The limit of three seconds ends the loop if the player never lands; the check below then
    // fails instead of the test hanging.
    while (Player().IsBeingDamaged && Now() < hit + 3.0) {
        Frame();
    }
    EXPECT_FALSE(Player().IsBeingDamaged);
    EXPECT_FALSE(Sprite().GetBool("IsBeingDamaged"));
    // The player already touches the ground when it is hit. This makes sure that the existing
    // contact does not end the knock-back at once.
    EXPECT_GT(Now(), hit + 0.2) << "the player flew before landing";
}

TEST_F(PlayerHitBoxTest, PlainAttacksMissAHiddenPlayerButEvenHideOnesPullItOut) {
    LoadStreet(R"({"name": "Tree", "tag": "Tree", "position": [0, 0, 5], "components": [
                    {"type": "BoxCollider2D", "IsTrigger": true, "Size": [1, 4]}]},)" +
               Attack("Claw", "Damage", 0.6f, 0.0f) + "," +
               Attack("Slam", "DamageEvenHide", 0.6f, 0.0f));
    // Hiding switches off the hit box's first collider; its second still feels contacts.
    Player().SetCanBeControlled(true);
    // The contact with the tree is found during a step, and TryInteract needs IsNearTree to be
    // set.
    Frame();
    ASSERT_TRUE(Player().IsNearTree);
    Player().TryInteract();
    ASSERT_TRUE(Player().IsHiding());
    // The attack's left edge is at 0.6 - 0.25 = 0.35 and the second collider reaches to 0.4, so
    // they do touch. The player has to ignore the hit because of the attack's tag, not for lack of
    // a contact.
    SwitchOn("Claw");
    Frame(3);
    EXPECT_TRUE(Player().IsHiding());
    EXPECT_FALSE(Player().IsBeingDamaged);
    SwitchOn("Slam");
    Frame();
    EXPECT_TRUE(Player().IsBeingDamaged);
    EXPECT_FALSE(Player().IsHiding());
    // Being pulled out also brings the player back from the tree's depth to the street at z = 0.
    EXPECT_FLOAT_EQ(PlayerObject().GetTransform().Position().z, 0.0f);
    EXPECT_TRUE(IsSoundPlaying(Sound::ESound::Hide));
}

// Runs the same hit once in the open and once from hiding, and compares how long the player is in
// the air. The tree stands at the height of the ground here, so the player can reach it while
// standing.
TEST_F(PlayerHitBoxTest, AHitThatReachesBehindATreeKnocksBackLikeAnyOther) {
    double flight[2] = {0.0, 0.0};
    for (const bool bHidden : {false, true}) {
        SCOPED_TRACE(bHidden);
        LoadStreet(R"({"name": "Tree", "tag": "Tree", "position": [0, -4.5, 5], "components": [
                        {"type": "BoxCollider2D", "IsTrigger": true, "Size": [1, 4]}]},)" +
                   Attack("Slam", "DamageEvenHide", 0.6f, 0.0f));
        PlayerObject().GetTransform().SetPosition({0.0f, -4.5f, 0.0f});
        engine::PhysicsWorld::Current()->SetGravity({0.0f, -20.0f});
        Player().SetCanBeControlled(true);
        Frame(20); // standing on the ground
        ASSERT_TRUE(Player().IsNearTree);
        if (bHidden) {
            Player().TryInteract();
            ASSERT_TRUE(Player().IsHiding());
        }
        // Run in both cases, so that hidden and open players have had the same time to settle
        // before the hit.
        Frame(5);
        // Read after hiding, so the attack is placed at the height where the player really is.
        const float groundY = PlayerObject().GetTransform().Position().y;
        GetScene().Find("Slam")->GetTransform().SetPosition({0.6f, groundY, 0.0f});
        SwitchOn("Slam");
        Frame();
        ASSERT_TRUE(Player().IsBeingDamaged);
        EXPECT_FALSE(Player().IsHiding());
        const double hit = Now();
        while (Player().IsBeingDamaged && Now() < hit + 3.0) {
            Frame();
        }
        EXPECT_FALSE(Player().IsBeingDamaged) << "it lands";
        // Index 0 holds the flight from the open, index 1 the one from behind the tree.
        flight[bHidden ? 1 : 0] = Now() - hit;
    }
    EXPECT_GT(flight[0], 0.2) << "the player flies before landing";
    // 0.05 s allows a difference of two frames of 0.02 s, but not three.
    EXPECT_NEAR(flight[1], flight[0], 0.05) << "from behind a tree as far as from the open";
}

// 159 and 160 lie on either side of the limit. What counts is the number held when the hit lands:
// a quarter of 160 is 40, so a check made after the loss would see only 120.
TEST_F(PlayerHitBoxTest, TorvaneClearsDestructionOnlyFrom160Candies) {
    for (const int held : {159, 160}) {
        SCOPED_TRACE(held);
        game::DataManager::Reset();
        std::string torvane = Character("Torvane", 3.0f, "NPC", R"("UniqueID": 1)");
        // Cuts off the closing brace of the character so that the children can be added; the text
        // appended next closes it again.
        torvane.pop_back();
        // The club's position is relative to its parent: 3.0 - 2.4 puts it at 0.6, where its left
        // edge at 0.35 overlaps the hit box. The character's own collider stays well away from the
        // player.
        torvane += R"(, "children": [{"name": "Club", "tag": "Damage", "position": [-2.4, 0, 0],
            "active": false, "components": [{"type": "BoxCollider2D", "IsTrigger": true,
            "Size": [0.5, 0.5]}]}]})";
        LoadStreet(torvane);
        Player().SetCanBeControlled(true);
        // Must come after LoadStreet, whose StartGame sets the count to 20.
        Stage().CollectedCandyCount = held;
        GetScene().Find("Torvane/Club")->SetActive(true);
        Frame();
        ASSERT_TRUE(Player().IsBeingDamaged);
        EXPECT_EQ(game::DataManager::GetArchievementProgress(
                      game::ArchievementInfo::EID::ImYourDestruction)
                      .bCleared,
                  held >= 160);
    }
}

// The oak covers -0.5 to 0.5 and the elm -0.2 to 0.8, so the player at 0 touches both. The player
// remembers one tree, and the end of contact with either clears it, even though the other is still
// touched.
TEST_F(PlayerHitBoxTest, LeavingAnyTreeForgetsTheNearbyTree) {
    LoadStreet(R"({"name": "Oak", "tag": "Tree", "position": [0, 0, 5], "components": [
                    {"type": "BoxCollider2D", "IsTrigger": true, "Size": [1, 4]}]},
                  {"name": "Elm", "tag": "Tree", "position": [0.3, 0, 5], "components": [
                    {"type": "BoxCollider2D", "IsTrigger": true, "Size": [1, 4]}]})");
    Frame();
    ASSERT_TRUE(Player().IsNearTree);
    GetScene().Find("Elm")->SetActive(false);
    Frame();
    EXPECT_FALSE(Player().IsNearTree) << "the oak is still in reach but forgotten";
    EXPECT_FALSE(Player().NearbyTree);
}

TEST_F(PlayerHitBoxTest, ACandyCountsOnceEvenWithTwoContactsInOneStep) {
    LoadStreet();
    // Only the hit box may touch the candy: a solid body would push it away.
    PlayerObject().GetComponent<engine::BoxCollider2D>()->SetEnabled(false);
    Body().SetGravityScale(0.0f);
    // A second trigger on the hit box gives two contacts with the candy in one step.
    auto& second = PlayerObject().FindChild("HitBox")->AddComponent<engine::BoxCollider2D>();
    second.SetIsTrigger(true);
    // The same size as the hit box's first collider, so the candy at 0.2 lies within both during
    // the same step.
    second.SetSize({1.0f, 2.0f});
    engine::GameObject& candy =
        GetScene().Instantiate(*GetScene().FindTemplate("Candy"), {0.2f, 0.0f, 0.0f});
    // Marks the candy for the achievement checked below, which must also go up by just one.
    candy.GetComponent<game::Candy>()->IsWithMouse = true;
    const int before = Stage().CollectedCandyCount;
    // 18 frames are 0.36 s, three more than the 15 needed to reach 0.3 s. The candy stays in the
    // scene for a moment after it is counted, so these extra frames would also show it being
    // counted again.
    Frame(18); // collectable after 0.3 s, found at the next step
    EXPECT_EQ(Stage().CollectedCandyCount, before + 1);
    EXPECT_TRUE(IsSoundPlaying(Sound::ESound::Candy));
    EXPECT_EQ(
        game::DataManager::GetArchievementProgress(game::ArchievementInfo::EID::TinyLittleWorkers)
            .CurrentProgress,
        1);
    // Six more frames are 0.12 s, just past the delay before removal.
    Frame(6);
    EXPECT_EQ(GetScene().FindObjectsOfType<game::Candy>().size(), 0u) << "removed 0.1 s later";
}

} // namespace
