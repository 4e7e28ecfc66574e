// The riser: where it comes up, how it wakes, and the opening that stays behind.

#include "game/characters/Cadmire.h"
#include "engine/core/Random.h"
#include "engine/core/SceneLoader.h"
#include "engine/render/ParticleSystem.h"
#include "game/characters/CharacterFixture.h"

#include <set>
#include <string>

namespace {

using game::DirectionX;
using game::NPC;

// The tests depend on order: the seed is set before the street loads, and the player stands in
// place before the first step, because that step makes the riser come up relative to the player.
class CadmireTest : public characters_test::CharacterFixture {
protected:
    static constexpr const char* GROUND = R"({"name": "Ground", "position": [0.4, 0, 0],
        "components": [{"type": "Animator"}, {"type": "ParticleSystem", "RatePerSecond": 10,
                        "Lifetime": [0.05, 0.05]}]})";

    // It is loaded at 35, far from where it should rise, so its later position shows that it was
    // moved. Fetching it with Cast also gives the Ground animator a controller, which lets the
    // test read Disappear as a state.
    game::Cadmire& Riser() {
        LoadStreet(Cast("Cadmire", 35.0f, "Cadmire",
                        R"("UniqueID": 10, "_candyCount": 0, "_speed": 4, "_wakeUpDelay": 1.5,
                           "_spawnDistanceRange": [6, 9], "FaceDirection": 1)",
                        GROUND));
        return Cast<game::Cadmire>("Cadmire");
    }
    engine::GameObject& Ground() { return *Object("Cadmire").FindChild("Ground"); }
};

TEST_F(CadmireTest, ItRisesNearThePlayerLiesStillWakesAndHopsTowardThePlayersSide) {
    std::set<DirectionX> sides;
    // Seeds are tried until both sides have come up, 39 at the most. The check after the loop
    // fails if one side never did.
    for (std::uint32_t seed = 1; seed < 40 && sides.size() < 2; ++seed) {
        game::StageManager::SeedOverride = seed; // the stage seeds the generator
        game::Cadmire& cadmire = Riser();
        EXPECT_FALSE(Ground().ActiveSelf()) << "no opening before it rises";
        PlacePlayer(-3.0f);
        Step(1);
        const DirectionX side = cadmire.SpawnDirectionX();
        sides.insert(side);
        const bool bLeft = side == DirectionX::Left;
        // Adding 3 subtracts the player's x of -3: a riser at -10 is 7 away, within the 6 to 9 of
        // its settings.
        const float distance = std::abs(X("Cadmire") + 3.0f);
        EXPECT_GE(distance, 6.0f);
        EXPECT_LE(distance, 9.0f);
        EXPECT_EQ(X("Cadmire") < -3.0f, bLeft);
        EXPECT_TRUE(Ground().ActiveSelf());
        EXPECT_NEAR(Ground().GetTransform().LocalPosition().x, bLeft ? -0.4f : 0.4f, 1e-4);
        // On the player's left it must look right to face the player, so the flag equals bLeft.
        EXPECT_EQ(SpriteAnimator("Cadmire").GetBool("IsFacingRight"), bLeft);
        // The world position is kept because Ground is a child of the riser and would move along
        // with it if it stayed attached.
        const engine::Vector3 opening = Ground().GetTransform().Position();

        // 1.4 s and then 1.6 s bracket the wake-up delay of 1.5 s. Waking is a phase of its own:
        // the animation has started, yet IsAwake stays false until later.
        StepUntil(Now() + 1.4);
        EXPECT_FLOAT_EQ(VelocityX("Cadmire"), 0.0f) << "it lies still";
        EXPECT_TRUE(Ground().GetComponent<engine::ParticleSystem>()->IsPlaying());
        StepUntil(Now() + 0.2);
        EXPECT_TRUE(SpriteAnimator("Cadmire").IsInState("WakeUp"));
        EXPECT_FALSE(Ground().GetComponent<engine::ParticleSystem>()->IsPlaying());
        EXPECT_FALSE(cadmire.IsAwake());
        StepUntil(Now() + 1.0);
        ASSERT_TRUE(cadmire.IsAwake());
        EXPECT_EQ(cadmire.FaceDirection, bLeft ? DirectionX::Right : DirectionX::Left);
        EXPECT_TRUE(SpriteAnimator("Cadmire").GetBool("IsInPursuit"));
        EXPECT_TRUE(ChildAnimator("Cadmire", "Ground").IsInState("Disappear"));
        StepUntil(Now() + 1.0);
        EXPECT_FLOAT_EQ(VelocityX("Cadmire"), bLeft ? 4.0f : -4.0f);
        const engine::Vector3 stayed = Ground().GetTransform().Position();
        EXPECT_NEAR(stayed.x, opening.x, 1e-4) << "the opening stays where it was dug";
        _player = nullptr;
    }
    EXPECT_EQ(sides.size(), 2u) << "both sides come up";
}

TEST_F(CadmireTest, ARiserWithoutItsOpeningIsRefusedWhenTheSceneLoads) {
    std::string error;
    // There are no objects in the text, so the refusal comes from the template alone. Ground is
    // present with an Animator but lacks the ParticleSystem the fixture gives it. Looking for the
    // child's name in the error keeps an unrelated load failure from passing.
    const auto scene = engine::SceneLoader::ReadText(
        R"({"templates": {"Cadmire": {"name": "Cadmire", "components": [{"type": "Cadmire"}],
            "children": [{"name": "Ground", "components": [{"type": "Animator"}]}]}},
            "objects": []})",
        "street.scene.json", error);
    EXPECT_FALSE(scene.has_value());
    EXPECT_NE(error.find("child \"Ground\""), std::string::npos) << error;
}

} // namespace
