// The candy movers as the Stage scene ships them: each character is its kind and class,
// carries the parts its behaviour uses, shows only frames its own sheet has, walks and
// shows a fright that the bot can read; the stage spawns them and holds the props.

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/RecordingRenderDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/SpriteRenderer.h"
#include "game/GameModule.h"
#include "game/autoplay/Bot.h"
#include "game/candy/CandyAbsorber.h"
#include "game/candy/CandyDestroyer.h"
#include "game/candy/CandyDropper.h"
#include "game/candy/Glimsa.h"
#include "game/candy/GlimsaCandy.h"
#include "game/candy/Hobbrin.h"
#include "game/candy/Mossket.h"
#include "game/candy/Skellin.h"
#include "game/candy/Tizzard.h"
#include "game/candy/TizzardMouse.h"
#include "game/candy/TizzardMouseHitBox.h"
#include "game/candy/Web.h"
#include "game/npc/NPC.h"
#include "game/round/StreetLayers.h"
#include "support/EngineFixture.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using game::NPC;
using Track = engine::animation::AnimationTrack;

// Reads the shipped Stage scene as plain JSON, without an engine, and returns the settings of the
// first StageManager found. A scene that has none gives a null value, which the caller has to test
// for.
nlohmann::json StageManagerSettings() {
    std::ifstream in(std::filesystem::path(CANDY_SOURCE_ASSETS) / "scenes" / "Stage.scene.json");
    const nlohmann::json stage = nlohmann::json::parse(in, nullptr, false);
    for (const auto& object : stage.value("objects", nlohmann::json::array())) {
        for (const auto& component : object.value("components", nlohmann::json::array())) {
            if (component.value("type", "") == "StageManager") {
                // A copy is needed, since the component belongs to a temporary array that value()
                // returned and that ends with the loop.
                nlohmann::json settings = component;
                // The template files are listed on the scene and not on the component, so they are
                // added here under the same key to let one result carry both.
                settings["templateFiles"] = stage.value("templateFiles", nlohmann::json::array());
                return settings;
            }
        }
    }
    return {};
}

// Loads the shipped mover templates into a scene with no objects of its own. There is no stage and
// no player, so a test meets only the characters and props that it spawns itself.
class CandyMoverTemplates : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        UseGameAssets();
        Eng().AddSystem(std::make_unique<engine::RenderSystem>(_device, [] {
            return engine::ScreenRect{0, 0, 1920, 1080};
        }));
        auto world = std::make_unique<engine::PhysicsWorld>(engine::Vector2{0.0f, -9.81f});
        game::SetUpStreetLayers(*world);
        Eng().AddSystem(std::move(world));
        Eng().AddSystem(std::make_unique<engine::AnimationSystem>());
        Eng().AddSystem(std::make_unique<engine::AudioSystem>(engine::AudioEngine::Backend::Null));
        engine::RegisterAudioComponents();
        engine::RegisterPhysicsComponents();
        engine::RegisterRenderComponents();
        engine::RegisterAnimationComponents();
        game::RegisterRoundComponents();
        game::RegisterNpcComponents();
        game::RegisterCandyComponents();
        game::RegisterPlayerComponents();
        // Comes last, when the systems are in place and the component types that the templates
        // name have been registered.
        LoadSceneText(R"({"templateFiles": ["templates/candy_movers.json"], "objects": []})",
                      std::string(CANDY_SOURCE_ASSETS) + "/scenes/candy-movers-test.scene.json");
    }
    engine::GameObject& Spawn(const std::string& name, float x = 0.0f) {
        auto source = GetScene().FindTemplate(name);
        EXPECT_TRUE(source) << name;
        // The street height is written out here and again in the checks on standing height and
        // emote height, so these numbers have to change together.
        return GetScene().Instantiate(*source, {x, -5.62f, 0.0f});
    }
    static engine::GameObject& Part(engine::GameObject& root, const char* path) {
        engine::GameObject* part = root.FindChild(path);
        EXPECT_NE(part, nullptr) << path;
        // Falling back to the root lets the test go on after a missing child: the expectation
        // above has already recorded the failure, and the caller still gets a valid object.
        return part ? *part : root;
    }

    engine::RecordingRenderDevice _device;
};

// One row of the table that drives the parameterised tests. Name serves as the template's name, as
// the test's suffix and, in lower case, as the folder of the character's art, so all three have to
// agree.
struct Mover {
    std::string Name;
    NPC::EID Id;
    const char* SpritePath; // where its body is drawn
    const char* EmotePath;
    std::function<bool(NPC&)> IsItsClass;
    std::function<void(engine::GameObject&)> CheckParts;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in its messages instead
// of the bytes of the struct. It has to stay in the same namespace as Mover.
void PrintTo(const Mover& m, std::ostream* os) {
    *os << m.Name;
}

// The ASSERT checks leave only this function when they fail; the test that called it carries on
// with the failure recorded.
void CheckMouth(engine::GameObject& root, const char* path) {
    engine::GameObject* mouth = root.FindChild(path);
    ASSERT_NE(mouth, nullptr) << path;
    auto* destroyer = mouth->GetComponent<game::CandyDestroyer>();
    ASSERT_NE(destroyer, nullptr);
    EXPECT_EQ(destroyer->StoreCharacter(), root.GetComponent<NPC>()) << "it eats for itself";
    auto* collider = mouth->GetComponent<engine::Collider2D>();
    ASSERT_NE(collider, nullptr);
    EXPECT_TRUE(collider->IsTrigger());
    EXPECT_NE(mouth->Tag, "NPC") << "the player's reach must not take a mouth for a character";
}

// A row added here goes through all the parameterised tests and must also be among the characters
// that the shipped stage spawns. Most class checks use dynamic_cast, but Obsel's compares typeid:
// it has to be a plain NPC, and a cast to NPC would succeed for every row. Hobbrin's paths run
// through "Sizer", the part that grows.
const std::vector<Mover> MOVERS = {
    {"Hobbrin", NPC::EID::Hobbrin, "Sizer/Sprite", "Sizer/Emote",
     [](NPC& npc) { return dynamic_cast<game::Hobbrin*>(&npc) != nullptr; },
     [](engine::GameObject& root) {
         CheckMouth(root, "Sizer/Mouth");
         EXPECT_NE(root.GetComponentInChildren<game::CandyAbsorber>(), nullptr);
     }},
    {"Obsel", NPC::EID::Obsel, "Sprite", "Emote",
     [](NPC& npc) { return typeid(npc) == typeid(NPC); },
     [](engine::GameObject& root) { CheckMouth(root, "Mouth"); }},
    {"Tizzard", NPC::EID::Tizzard, "Sprite", "Emote",
     [](NPC& npc) { return dynamic_cast<game::Tizzard*>(&npc) != nullptr; },
     [](engine::GameObject& root) {
         CheckMouth(root, "Sack");
         EXPECT_NE(root.FindChild("Mouse Spawn"), nullptr);
         EXPECT_EQ(static_cast<game::Tizzard*>(root.GetComponent<NPC>())->MouseSpawnCount(), 3);
     }},
    {"Mossket", NPC::EID::Mossket, "Sprite", "Emote",
     [](NPC& npc) { return dynamic_cast<game::Mossket*>(&npc) != nullptr; },
     [](engine::GameObject& root) {
         // The dropper has to be found although it is switched off, so the search in the children
         // must include disabled components.
         auto* dropper = root.GetComponentInChildren<game::CandyDropper>();
         ASSERT_NE(dropper, nullptr);
         EXPECT_FALSE(dropper->IsEnabled()) << "the bag spills only once it is startled";
     }},
    {"Glimsa", NPC::EID::Glimsa, "Sprite", "Emote",
     [](NPC& npc) { return dynamic_cast<game::Glimsa*>(&npc) != nullptr; },
     [](engine::GameObject& root) { EXPECT_NE(root.FindChild("Drop Point"), nullptr); }},
    {"Skellin", NPC::EID::Skellin, "Sprite", "Emote",
     [](NPC& npc) { return dynamic_cast<game::Skellin*>(&npc) != nullptr; },
     [](engine::GameObject& root) { EXPECT_EQ(root.FindChild("Sprite")->Tag, "Damage"); }},
};

// Adds the parameter on top of the shared set-up. Keeping it in a class of its own lets the plain
// TEST_F cases below use that set-up without a row of the table.
class CandyMoverTemplatesTest : public CandyMoverTemplates,
                                public ::testing::WithParamInterface<Mover> {};

TEST_P(CandyMoverTemplatesTest, IsItsOwnKindAndClassWithThePartsItsBehaviourUses) {
    const Mover& m = GetParam();
    engine::GameObject& root = Spawn(m.Name);
    // One frame runs before the checks, so they see the character as its own code leaves it and
    // not just as the template describes it.
    Step();
    auto* npc = root.GetComponent<NPC>();
    ASSERT_NE(npc, nullptr);
    EXPECT_EQ(npc->UniqueID, m.Id);
    EXPECT_TRUE(m.IsItsClass(*npc));
    EXPECT_EQ(root.Tag, "NPC");
    auto* body = root.GetComponent<engine::Rigidbody2D>();
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->IsKinematic());
    // Spawn puts the object at z = 0, so a depth strictly between 0 and 2 cannot simply be the
    // spawn position.
    EXPECT_GT(root.GetTransform().Position().z, 0.0f);
    EXPECT_LT(root.GetTransform().Position().z, 2.0f);
    // The emote has to be more than 1 unit above the street, that is, higher than -4.62.
    EXPECT_GT(Part(root, m.EmotePath).GetTransform().Position().y, -5.62f + 1.0f);
    m.CheckParts(root);
}

TEST_P(CandyMoverTemplatesTest, ShowsOnlyFramesItsOwnSheetHas) {
    const Mover& m = GetParam();
    engine::GameObject& root = Spawn(m.Name);
    Step();
    std::string lower = m.Name;
    for (char& ch : lower) {
        // The cast to unsigned char is needed because tolower is undefined for negative values,
        // which a plain char can hold. "Hobbrin" becomes "hobbrin" and leads to
        // art/characters/hobbrin/sheet.json.
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    }
    auto* renderer = Part(root, m.SpritePath).GetComponent<engine::SpriteRenderer>();
    auto* animator = Part(root, m.SpritePath).GetComponent<engine::Animator>();
    ASSERT_NE(renderer, nullptr);
    ASSERT_NE(animator, nullptr);
    ASSERT_TRUE(animator->Controller);
    EXPECT_EQ(renderer->Frames.Path, "art/characters/" + lower + "/sheet.json");
    ASSERT_TRUE(renderer->Frames);
    // Goes through every track of every clip instead of playing them, so a frame name missing from
    // the sheet shows up even in a state that is seldom reached. Tracks without frames add
    // nothing.
    for (size_t i = 0; i < animator->Controller->ClipCount(); ++i) {
        for (const Track& track : animator->Controller->Clip(i)->Tracks) {
            for (const std::string& frame : track.Frames) {
                EXPECT_NE(renderer->Frames->Find(frame), nullptr) << "missing " << frame;
            }
        }
    }
}

TEST_P(CandyMoverTemplatesTest, WalksAndShowsAFrightTheBotCanRead) {
    const Mover& m = GetParam();
    engine::GameObject& root = Spawn(m.Name, 10.0f);
    StepUntil(Now() + 1.0);
    const float x = root.GetTransform().Position().x;
    // Starting at 10 and walking left for one second, it has to end between 2.5 and 8.5, which
    // allows speeds from 1.5 to 7.5 units a second.
    EXPECT_LT(x, 10.0f - 1.5f);
    EXPECT_GT(x, 10.0f - 7.5f);
    EXPECT_NEAR(root.GetTransform().Position().y, -5.62f, 1e-3f);

    auto* npc = root.GetComponent<NPC>();
    // The fright must be accepted before its pictures can be judged, so a refusal ends the test
    // here.
    ASSERT_TRUE(npc->Surprised(false));
    Step(2);
    auto* body = Part(root, m.SpritePath).GetComponent<engine::Animator>();
    auto* icon = Part(root, m.EmotePath).GetComponent<engine::Animator>();
    EXPECT_TRUE(body->IsInState("Surprised")) << body->CurrentStateName();
    EXPECT_TRUE(icon->IsInState("Surprised")) << icon->CurrentStateName();
    const game::BotView seen = game::BotView::Look(GetScene());
    ASSERT_GE(seen.Characters.size(), 1u);
    // This character is the only one spawned in the scene, so the first entry in the bot's view is
    // the one just startled.
    EXPECT_TRUE(seen.Characters[0].IsSurprised) << "read off the picture";
}

// The suffix makes names such as
// Street/CandyMoverTemplatesTest.WalksAndShowsAFrightTheBotCanRead/Hobbrin. GoogleTest allows only
// letters, digits and underscores there, so a row whose name has a space would need another
// suffix. MOVERS must stay above this line, as its rows are read while the file's globals are set
// up.
INSTANTIATE_TEST_SUITE_P(Street, CandyMoverTemplatesTest, ::testing::ValuesIn(MOVERS),
                         [](const auto& info) { return info.param.Name; });

TEST_F(CandyMoverTemplates, TheEaterGrowsInThePicture) {
    engine::GameObject& root = Spawn("Hobbrin");
    Step();
    auto& hobbrin = *root.GetComponent<game::Hobbrin>();
    const float before = Part(root, "Sizer/Sprite").GetTransform().LossyScale().x;
    // Six candies in single steps must bring the width to 1.3 times what it was, an average of
    // 0.05 for each candy.
    for (int i = 0; i < 6; ++i) {
        hobbrin.AddCandy(1);
    }
    Step();
    EXPECT_NEAR(Part(root, "Sizer/Sprite").GetTransform().LossyScale().x, before * 1.3f, 1e-4f);
    // The world height above the street must be 1.3 times the local height: an icon at a local 2.0
    // would stand 2.6 up. This holds only while the scaled parent itself stays at street level.
    EXPECT_NEAR(Part(root, "Sizer/Emote").GetTransform().Position().y + 5.62f,
                1.3f * (Part(root, "Sizer/Emote").GetTransform().LocalPosition().y), 1e-3f)
        << "his icon rises with his head";
}

TEST_F(CandyMoverTemplates, TheMouseWebAndGiftHaveTheirOwnPartsAndArt) {
    engine::GameObject& mouse = Spawn("Tizzard Mouse");
    engine::GameObject& web = Spawn("Web");
    engine::GameObject& gift = Spawn("Glimsa Candy");
    Step();
    EXPECT_NE(mouse.GetComponent<game::TizzardMouse>(), nullptr);
    EXPECT_NE(mouse.GetComponentInChildren<game::TizzardMouseHitBox>(), nullptr);
    EXPECT_EQ(Part(mouse, "Sprite").GetComponent<engine::SpriteRenderer>()->Frames.Path,
              "art/mouse/sheet.json");
    // The clip is asked for by its index, so the order of clips in the controller matters: another
    // clip put first would be measured instead.
    EXPECT_GT(Part(mouse, "Sprite").GetComponent<engine::Animator>()->ClipLength(0), 0.0f)
        << "its first clip is its shrink";
    EXPECT_NE(web.GetComponent<game::Web>(), nullptr);
    EXPECT_EQ(Part(web, "Sprite").GetComponent<engine::SpriteRenderer>()->Frames.Path,
              "art/web/sheet.json");
    EXPECT_NE(gift.GetComponent<game::GlimsaCandy>(), nullptr);
    EXPECT_EQ(gift.Tag, "Candy");
    EXPECT_GT(gift.GetComponent<engine::Animator>()->ClipLength(0), 0.0f);
}

// Needs no engine or fixture, because it only compares names in the shipped JSON.
TEST(CandyMoversOnTheStage, TheStageSpawnsEveryMoverAndHoldsTheirProps) {
    const nlohmann::json settings = StageManagerSettings();
    ASSERT_FALSE(settings.is_null());
    const auto files = settings["templateFiles"].get<std::vector<std::string>>();
    EXPECT_NE(std::find(files.begin(), files.end(), "templates/candy_movers.json"), files.end());
    std::set<std::string> spawned;
    for (const auto& entry : settings["_npcTemplates"]) {
        // An entry without a template adds an empty name, which matches no mover and does no harm.
        spawned.insert(entry.value("template", ""));
    }
    // Checks one direction only: each mover has to be listed, but the stage may spawn other
    // characters besides.
    for (const Mover& m : MOVERS) {
        EXPECT_TRUE(spawned.contains(m.Name)) << m.Name;
    }
    EXPECT_EQ(settings["WebTemplate"]["template"], "Web");
    // These names must match the templates in candy_movers.json letter for letter; the test before
    // this one spawns the props by the same three names.
    EXPECT_EQ(settings["MouseTemplate"]["template"], "Tizzard Mouse");
    EXPECT_EQ(settings["GlimsaCandyTemplate"]["template"], "Glimsa Candy");
}

} // namespace
