// The plush doll: a look from its list, and gone a while after its fright.

#include "game/characters/Plumkin.h"
#include "engine/core/Random.h"
#include "engine/core/SceneLoader.h"
#include "engine/render/RecordingRenderDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "game/characters/CharacterFixture.h"

#include <set>
#include <string>

namespace {

// Loads a Plumkin with three possible looks and checks the random choice, the delayed
// disappearance after a fright and the refusal of a template that has no looks. Doll puts this
// list into the settings, and Look reads back the path of the sprite that was picked. The seed has
// to be set before Doll runs, because loading the stage is what seeds the generator.
constexpr const char* LOOKS = R"("_availableSprites": ["art/items/sheet.json#wrapped",
    "art/items/sheet.json#lollipop", "art/items/sheet.json#candy_corn"])";

class PlumkinTest : public characters_test::CharacterFixture {
protected:
    // Looks are sprites: they load through a drawing system.
    void SetUp() override {
        CharacterFixture::SetUp();
        Eng().AddSystem(std::make_unique<engine::RenderSystem>(_device, [] {
            return engine::ScreenRect{0, 0, 1920, 1080};
        }));
    }

    // Extra settings are joined on with a comma, so callers pass them without a leading one.
    void Doll(const std::string& settings = "") {
        LoadStreet(
            Cast("Plumkin", 18.0f, "Plumkin",
                 std::string(R"("UniqueID": 999, "_shouldMove": false, "_candyCount": 0, )") +
                     LOOKS + (settings.empty() ? "" : ", " + settings)));
    }
    std::string Look() {
        const auto* sprite =
            Object("Plumkin").FindChild("Sprite")->GetComponent<engine::SpriteRenderer>();
        return sprite->Sprite.Path;
    }

    engine::RecordingRenderDevice _device;
};

TEST_F(PlumkinTest, EachDollTakesOneOfItsLooksAtRandom) {
    std::set<std::string> looks;
    // Fixed seeds make the outcome repeatable. Comparing whole sets demands that each of the three
    // looks turns up within the 30 tries and that no other one does.
    for (std::uint32_t seed = 1; seed <= 30; ++seed) {
        game::StageManager::SeedOverride = seed; // the stage seeds the generator
        Doll();
        looks.insert(Look());
    }
    EXPECT_EQ(looks, (std::set<std::string>{"art/items/sheet.json#wrapped",
                                            "art/items/sheet.json#lollipop",
                                            "art/items/sheet.json#candy_corn"}));
}

TEST_F(PlumkinTest, AStartledDollIsGoneAfterItsDelay) {
    Doll(R"("_destroyDelay": 2)");
    auto& doll = Cast<game::Plumkin>("Plumkin");
    // The doll has to be in the street list, or the final check for an empty list would prove
    // nothing about its removal.
    Listed<game::Plumkin>("Plumkin");
    Step(1);
    ASSERT_TRUE(doll.Surprised(false));
    const double at = Now();
    // Brackets the delay of 2: still there at 1.9 seconds after the fright, gone at 2.1.
    StepUntil(at + 1.9);
    EXPECT_FALSE(IsGone("Plumkin"));
    StepUntil(at + 2.1);
    EXPECT_TRUE(IsGone("Plumkin"));
    EXPECT_TRUE(Stage().NPCInstances.empty());
}

TEST_F(PlumkinTest, ADollWithoutLooksIsRefusedWhenTheSceneLoads) {
    std::string error;
    // The scene has no objects, so the refusal must come from checking the template itself, before
    // any doll is made.
    const auto scene = engine::SceneLoader::ReadText(
        R"({"templates": {"Plumkin": {"name": "Plumkin", "components": [{"type": "Plumkin"}]}},
            "objects": []})",
        "street.scene.json", error);
    EXPECT_FALSE(scene.has_value());
    EXPECT_NE(error.find("_availableSprites needs at least one look"), std::string::npos) << error;
}

} // namespace
