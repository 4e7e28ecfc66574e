// What the twists' hazards do to the player: a falling star and the pursuer's strike reach
// the player's hit box as hits, and a star misses a player hidden behind a tree.

#include "game/GameModule.h"
#include "game/characters/Feyrick.h"
#include "game/player/PlayerFixture.h"

#include <string>

namespace {

class HazardsTest : public player_test::PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        game::RegisterCharacterComponents();
    }
    // A star as the shipped one is built: a trigger tagged "Damage" on a body falling at 12,
    // switched on once the street is ready (the stage prepares it first).
    static std::string Star(float x, float y) {
        return R"({"name": "Star", "tag": "Damage", "active": false, "position": [)" +
               std::to_string(x) + ", " + std::to_string(y) + R"(, 0], "components": [
                 {"type": "Rigidbody2D", "GravityScale": 0, "Velocity": [0, -12]},
                 {"type": "CircleCollider2D", "IsTrigger": true, "Radius": 0.3}]})";
    }
    void SwitchOnAll(const std::string& name) {
        for (const auto& object : GetScene().Objects()) {
            if (object->Name == name) {
                object->SetActive(true);
            }
        }
    }
};

TEST_F(HazardsTest, AFallingStarHitsThePlayerItComesDownOn) {
    LoadStreet(Star(0.2f, 6.0f) + "," + Star(6.0f, 6.0f));
    Player().SetCanBeControlled(true);
    SwitchOnAll("Star");
    StepUntilFrames(Now() + 1.0);
    EXPECT_EQ(Stage().HitCount, 1) << "the one beside the player misses";
    EXPECT_TRUE(Player().IsBeingDamaged);
    EXPECT_EQ(Stage().CollectedCandyCount, 15) << "a quarter of twenty lost";
}

TEST_F(HazardsTest, AStarMissesAPlayerHiddenBehindATree) {
    LoadStreet(R"({"name": "Tree", "tag": "Tree", "position": [0, 0, 5], "components": [
                    {"type": "BoxCollider2D", "IsTrigger": true, "Size": [1, 4]}]},)" +
               Star(0.0f, 6.0f));
    Player().SetCanBeControlled(true);
    Frame();
    Player().TryInteract();
    ASSERT_TRUE(Player().IsHiding());
    SwitchOnAll("Star");
    StepUntilFrames(Now() + 1.0);
    EXPECT_EQ(Stage().HitCount, 0);
    EXPECT_TRUE(Player().IsHiding());
}

TEST_F(HazardsTest, ThePursuersStrikeIsAHit) {
    LoadStreet(R"({"name": "Feyrick", "tag": "NPC", "active": false, "position": [3, 0, 0],
      "components": [
        {"type": "Rigidbody2D", "BodyType": "Kinematic"},
        {"type": "BoxCollider2D", "IsTrigger": true, "Size": [0.8, 2]},
        {"type": "Feyrick", "UniqueID": 9, "_shouldDetectPlayer": false, "_candyCount": 0}],
      "children": [{"name": "Sprite", "tag": "Damage", "components": [
        {"type": "SpriteRenderer"}, {"type": "Animator"},
        {"type": "BoxCollider2D", "IsTrigger": true, "Size": [4, 1.6], "Offset": [-2, 0]}]}]})");
    Player().SetCanBeControlled(true);
    SwitchOnAll("Feyrick");
    auto* feyrick = GetScene().Find("Feyrick")->GetComponent<game::Feyrick>();
    Stage().PlayerController.Reset(&Player());
    feyrick->SetAwareOfPlayer(true);
    Frame(3);
    EXPECT_EQ(Stage().HitCount, 1);
    EXPECT_TRUE(Player().IsBeingDamaged);
    EXPECT_LT(Body().Velocity().x, 0.0f) << "knocked away from the strike, to the left";
}

} // namespace
