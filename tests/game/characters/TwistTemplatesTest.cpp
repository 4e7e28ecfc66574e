// The shipped templates of the characters with a twist and their props, and the merchant
// in the Stage scene: each is its kind and class, carries the parts its behaviour uses,
// and shows only frames its sheets have.

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/physics/AreaEffector2D.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/RecordingRenderDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/text/TextLabel.h"
#include "game/GameModule.h"
#include "game/characters/Brekko.h"
#include "game/characters/Cadmire.h"
#include "game/characters/DamageNPC.h"
#include "game/characters/Feyrick.h"
#include "game/characters/Kedama.h"
#include "game/characters/Pimbly.h"
#include "game/characters/Plumkin.h"
#include "game/characters/Quesk.h"
#include "game/characters/Trevick.h"
#include "game/characters/WorldEffectCharacters.h"
#include "game/round/C.h"
#include "game/round/StreetLayers.h"
#include "support/EngineFixture.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace {

using game::NPC;
using Track = engine::animation::AnimationTrack;

// Spawns the shipped character and prop templates in an engine with drawing, physics, animation
// and audio, and checks them against what the game's code relies on. A table pairs each template
// name with its expected id and a test for its class, and one loop runs every row through the same
// checks. Tags, wind layers and the cannonball get a test of their own. The last test needs no
// engine: it reads the Stage scene as plain JSON and checks how the merchant and the templates are
// wired up.
struct Twist {
    std::string Name;
    NPC::EID Id;
    std::function<bool(const NPC&)> IsItsClass;
};

// Its instances serve as the class checks in the table below. A dynamic_cast also accepts classes
// derived from T, so this asks for the kind and not for the exact type.
template <class T>
bool Is(const NPC& npc) {
    return dynamic_cast<const T*>(&npc) != nullptr;
}

// Id and class are listed separately because a template can carry the right UniqueID on the wrong
// component. A character missing from this table is not covered by the loop over it, so a new one
// needs a row here.
const Twist TWISTS[] = {
    {"Feyrick", NPC::EID::Feyrick, Is<game::Feyrick>},
    {"Plenth", NPC::EID::Plenth, Is<game::Plenth>},
    {"Invola", NPC::EID::Invola, Is<game::Invola>},
    {"Wextra", NPC::EID::Wextra, Is<game::Wextra>},
    {"Trevick", NPC::EID::Trevick, Is<game::Trevick>},
    {"Kedama", NPC::EID::Kedama, Is<game::Kedama>},
    {"Pimbly", NPC::EID::Pimbly, Is<game::Pimbly>},
    {"Quesk", NPC::EID::Quesk, Is<game::Quesk>},
    {"Cadmire", NPC::EID::Cadmire, Is<game::Cadmire>},
    {"Plumkin", NPC::EID::Plumkin, Is<game::Plumkin>},
};

// Provides the systems the templates' components work with, and a scene that has the templates
// loaded but nothing spawned.
class TwistTemplatesTest : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        UseGameAssets();
        Eng().AddSystem(std::make_unique<engine::RenderSystem>(_device, [] {
            return engine::ScreenRect{0, 0, 1920, 1080};
        }));
        auto world = std::make_unique<engine::PhysicsWorld>(engine::Vector2{0.0f, -9.81f});
        // The layer rules are set on this world so that the wind test can ask it which pairs
        // ignore each other.
        game::SetUpStreetLayers(*world);
        // The plain pointer must be taken before the move on the next line, which leaves the
        // unique_ptr empty.
        _world = world.get();
        Eng().AddSystem(std::move(world));
        Eng().AddSystem(std::make_unique<engine::AnimationSystem>());
        Eng().AddSystem(std::make_unique<engine::AudioSystem>(engine::AudioEngine::Backend::Null));
        // Component types have to be registered before the scene text is loaded, because the
        // templates name them by type.
        engine::RegisterEngineComponents();
        game::RegisterGameComponents();
        // The scene has no objects of its own. It only brings in the template file from which
        // Spawn makes its copies.
        LoadSceneText(R"({"templateFiles": ["templates/twists.json"], "objects": []})",
                      std::string(CANDY_SOURCE_ASSETS) + "/scenes/twists-test.scene.json");
    }

    engine::GameObject& Spawn(const std::string& name) {
        auto source = GetScene().FindTemplate(name);
        EXPECT_TRUE(source) << name;
        return GetScene().Instantiate(*source, {0.0f, -5.62f, 0.0f});
    }

    // Every animator under the object shows only frames of the sheet it draws from.
    void ExpectFramesExist(engine::GameObject& object, const std::string& name) {
        // An object without an animator is passed over, but its children are still visited below.
        if (auto* animator = object.GetComponent<engine::Animator>()) {
            auto* renderer = object.GetComponent<engine::SpriteRenderer>();
            // A failed ASSERT leaves only this call of the function, so the walk goes on with the
            // siblings and the test with the next character.
            ASSERT_TRUE(animator->Controller) << name << "/" << object.Name;
            for (size_t i = 0; i < animator->Controller->ClipCount(); ++i) {
                for (const Track& track : animator->Controller->Clip(i)->Tracks) {
                    // Only sprite-frame tracks are looked up in the sheet, so an object whose
                    // clips animate other properties needs neither renderer nor frames.
                    if (track.Target != Track::Property::SpriteFrame) {
                        continue;
                    }
                    ASSERT_TRUE(renderer && renderer->Frames) << name << "/" << object.Name;
                    for (const std::string& frame : track.Frames) {
                        EXPECT_NE(renderer->Frames->Find(frame), nullptr)
                            << name << "/" << object.Name << " shows missing " << frame;
                    }
                }
            }
        }
        // Goes down the whole tree, so animated children such as the emote are checked against
        // their own sheets.
        for (engine::Transform* child : object.GetTransform().Children()) {
            ExpectFramesExist(child->GetGameObject(), name);
        }
    }

    engine::RecordingRenderDevice _device;
    // Does not own the world, which has been handed to the engine. It is kept for asking about
    // layer pairs.
    engine::PhysicsWorld* _world = nullptr;
};

TEST_F(TwistTemplatesTest, EachIsItsKindAndClassAndShowsOnlyFramesItsSheetsHave) {
    for (const Twist& twist : TWISTS) {
        engine::GameObject& root = Spawn(twist.Name);
        Step();
        // Finds the component through its base class, whichever derived class the template uses.
        // The table's check then settles which one it is.
        auto* npc = root.GetComponent<NPC>();
        ASSERT_NE(npc, nullptr) << twist.Name;
        EXPECT_EQ(npc->UniqueID, twist.Id) << twist.Name;
        EXPECT_TRUE(twist.IsItsClass(*npc)) << twist.Name;
        EXPECT_EQ(root.Tag, "NPC") << twist.Name;
        // These children are looked up by name, so renaming one in the template file fails here.
        EXPECT_NE(root.FindChild("Detection"), nullptr) << twist.Name;
        EXPECT_NE(root.FindChild("Emote"), nullptr) << twist.Name;
        ExpectFramesExist(root, twist.Name);
    }
}

TEST_F(TwistTemplatesTest, TheHurtingPartsAreTaggedAndTheWindMeetsOnlyCandies) {
    engine::GameObject& feyrick = Spawn("Feyrick");
    engine::GameObject& cadmire = Spawn("Cadmire");
    engine::GameObject& quesk = Spawn("Quesk");
    engine::GameObject& star = Spawn("Star");
    Step();
    EXPECT_EQ(feyrick.FindChild("Sprite")->Tag, game::C::TAG_DAMAGE);
    EXPECT_FALSE(feyrick.GetComponent<game::Feyrick>()->DamageCollider()->IsEnabled())
        << "live only in a strike";
    EXPECT_EQ(cadmire.FindChild("Sprite/Bite")->Tag, game::C::TAG_DAMAGE);
    EXPECT_EQ(star.Tag, game::C::TAG_DAMAGE) << "a star hurts, but misses a hidden player";
    EXPECT_NE(star.GetComponent<engine::AudioSource>(), nullptr);
    const engine::GameObject* wind = quesk.FindChild("Wind");
    ASSERT_NE(wind, nullptr);
    // The reference written in the template must lead to the collider on this copy's own Wind
    // child, which is why the two pointers are compared.
    EXPECT_EQ(quesk.GetComponent<game::Quesk>()->WindCollider(),
              wind->GetComponent<engine::BoxCollider2D>());
    EXPECT_LT(wind->GetComponent<engine::AreaEffector2D>()->ForceMagnitude, 0.0f)
        << "built facing left, it blows to the left";
    // Goes through all 32 layers: the pair must be ignored for each one but the candy layer, so
    // the expected value is false there and true elsewhere. A wind that also met the player's
    // layer would fail on that layer's number.
    for (int layer = 0; layer < 32; ++layer) {
        EXPECT_EQ(_world->GetIgnoreLayerCollision(wind->Layer, layer),
                  layer != game::C::LAYER_CANDY)
            << layer;
    }
    auto* ball = Spawn("Cannonball").GetComponent<game::DamageNPC>();
    ASSERT_NE(ball, nullptr);
    EXPECT_TRUE(ball->TargetIDs.empty()) << "the merchant fills them as he fires";
}

TEST(StageMerchantTest, TheStageHasItsMerchantAndItsTemplates) {
    std::ifstream in(std::filesystem::path(CANDY_SOURCE_ASSETS) / "scenes" / "Stage.scene.json");
    // With exceptions turned off, a file that is absent or malformed gives a discarded value
    // instead of throwing, and the check for an object below reports it.
    const nlohmann::json stage = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(stage.is_object());
    // Both pointers lead into the parsed document, so they are valid only while it lives. Null
    // means the entry was not found.
    const nlohmann::json* manager = nullptr;
    const nlohmann::json* brekko = nullptr;
    for (const auto& object : stage["objects"]) {
        if (object.value("name", "") == "Brekko") {
            brekko = &object;
        }
        // The document is const, and reading an absent key with [] is not allowed there, so
        // objects without components must be skipped first.
        if (!object.contains("components")) {
            continue;
        }
        for (const auto& component : object["components"]) {
            if (component.value("type", "") == "StageManager") {
                manager = &component;
            }
        }
    }
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(brekko, nullptr);
    // The whole value is compared, so the entry has to be exactly this reference, with no further
    // keys.
    EXPECT_EQ((*manager)["Brekko"], nlohmann::json({{"ref", "Brekko"}}));
    EXPECT_EQ((*manager)["_feyrickTemplate"], nlohmann::json({{"template", "Feyrick"}}));
    EXPECT_EQ((*manager)["StarTemplate"], nlohmann::json({{"template", "Star"}}));
    EXPECT_EQ((*manager)["CannonballTemplate"], nlohmann::json({{"template", "Cannonball"}}));
    const auto& components = (*brekko)["components"];
    const auto merchant = std::find_if(components.begin(), components.end(), [](const auto& c) {
        return c.value("type", "") == "Brekko";
    });
    ASSERT_NE(merchant, components.end());
    EXPECT_EQ((*merchant)["_price"], 15);
    const std::vector<int> targets = (*merchant)["_targetIDs"];
    // Only these two have to be among the targets. The list may hold others and in any order.
    for (NPC::EID wanted : {NPC::EID::Feyrick, NPC::EID::Cadmire}) {
        EXPECT_NE(std::find(targets.begin(), targets.end(), static_cast<int>(wanted)),
                  targets.end())
            << "the pursuer and the riser are worth a shot";
    }
}

} // namespace
