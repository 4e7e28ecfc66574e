// The street characters the Stage scene spawns, built from their shipped templates: each
// one is the kind and class it claims, carries the objects its behaviour looks for, shows
// only frames its own sheet has, walks, and reacts to a fright with its body and its icon.

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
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
#include "game/candy/CandyDropper.h"
#include "game/npc/NPC.h"
#include "game/npc/NPCAttacker.h"
#include "game/npc/NPCRunner.h"
#include "game/player/PlayerController.h"
#include "game/round/StageManager.h"
#include "game/round/StreetLayers.h"
#include "support/EngineFixture.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

using game::NPC;
using Track = engine::animation::AnimationTrack;

// Walker means that both casts in the class test below come back null, so it stands for an NPC
// that is neither a runner nor an attacker.
enum class Kind { Walker, Runner, Attacker };

// One row per character. Name serves three ends: it is the template name, in lower case the art
// folder, and the suffix of the test name, so it must be unique and hold only characters that
// GoogleTest accepts there.
struct Character {
    std::string Name;
    NPC::EID Id;
    Kind Class;
};

// Each row is looked for in the stage's spawn list and also run through every TEST_P in this file,
// so a new row needs a template in characters.json, a sheet in its own folder and an entry in the
// Stage scene.
const std::vector<Character> CHARACTERS = {
    {"Torvane", NPC::EID::Torvane, Kind::Attacker}, {"Elspar", NPC::EID::Elspar, Kind::Walker},
    {"Pellicor", NPC::EID::Pellicor, Kind::Runner}, {"Tubrik", NPC::EID::Tubrik, Kind::Walker},
    {"Kravo", NPC::EID::Kravo, Kind::Walker},       {"Drumble", NPC::EID::Drumble, Kind::Walker},
    {"Zarvin", NPC::EID::Zarvin, Kind::Walker},     {"Lopsel", NPC::EID::Lopsel, Kind::Walker},
    {"Yousei0", NPC::EID::Yousei0, Kind::Walker},   {"Yousei1", NPC::EID::Yousei1, Kind::Walker},
    {"Yousei2", NPC::EID::Yousei2, Kind::Runner},
};

// The layer a template has to name for its root object. The player in the sight test below stands
// on layer 9 instead.
constexpr int LAYER_NPC = 10;

// With exceptions switched off, a file that is absent or malformed gives a discarded value and
// does not throw. Callers have to ask is_discarded() before they read keys from it.
nlohmann::json ReadStage() {
    std::ifstream in(std::filesystem::path(CANDY_SOURCE_ASSETS) / "scenes" / "Stage.scene.json");
    return nlohmann::json::parse(in, nullptr, false);
}

// The template names the stage manager spawns from.
std::vector<std::string> StageCharacterNames() {
    // Reads the file anew and does not test for a discarded value. value() throws on anything that
    // is not an object, so the caller should have checked the scene first, as the test below does.
    const nlohmann::json stage = ReadStage();
    std::vector<std::string> names;
    for (const auto& object : stage.value("objects", nlohmann::json::array())) {
        for (const auto& component : object.value("components", nlohmann::json::array())) {
            if (component.value("type", "") == "StageManager") {
                // Absent keys fall back to an empty array or an empty string, so a stage without a
                // manager yields an empty list, and the tests then fail on the names they look
                // for.
                for (const auto& entry :
                     component.value("_npcTemplates", nlohmann::json::array())) {
                    names.push_back(entry.value("template", ""));
                }
            }
        }
    }
    return names;
}

// Collects frame names from the whole controller and not from the state being played, so a bad
// name is found even in a clip that a test never reaches. The set folds frames shared between
// clips into one entry.
std::set<std::string> SpriteFramesShownBy(const engine::animation::AnimatorController& controller) {
    std::set<std::string> names;
    for (size_t i = 0; i < controller.ClipCount(); ++i) {
        for (const Track& track : controller.Clip(i)->Tracks) {
            // Only tracks that drive the sprite frame count here; clips may also hold tracks for
            // other properties.
            if (track.Target == Track::Property::SpriteFrame) {
                names.insert(track.Frames.begin(), track.Frames.end());
            }
        }
    }
    return names;
}

// Works on the scene's JSON alone, without the engine. Names are tested for presence, so their
// order and further entries do not matter.
TEST(StageCharactersTest, StageSpawnsEveryCharacterFromTheSharedTemplateFile) {
    const nlohmann::json stage = ReadStage();
    // Has to be fatal: value() on a discarded document would throw on the next line.
    ASSERT_FALSE(stage.is_discarded());
    const auto files = stage.value("templateFiles", nlohmann::json::array());
    EXPECT_NE(std::find(files.begin(), files.end(), "templates/characters.json"), files.end());
    // Other template files add characters of their own (the candy movers' have their test).
    const std::vector<std::string> names = StageCharacterNames();
    for (const Character& c : CHARACTERS) {
        EXPECT_NE(std::find(names.begin(), names.end(), c.Name), names.end()) << c.Name;
    }
    // Then the characters with a twist of their own (tests/game/characters).
    for (const char* name : {"Plenth", "Invola", "Wextra", "Trevick", "Kedama", "Pimbly", "Quesk",
                             "Cadmire", "Plumkin"}) {
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
    }
}

// Builds an engine with rendering, physics and animation, then loads the templates into a scene
// with no objects. Each test spawns the one character named by its parameter.
class CharacterTemplatesTest : public testing_support::EngineFixture,
                               public ::testing::WithParamInterface<Character> {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        UseGameAssets();
        Eng().AddSystem(std::make_unique<engine::RenderSystem>(_device, [] {
            return engine::ScreenRect{0, 0, 1920, 1080};
        }));
        // Gravity is real here, which gives the height check in the walk test its meaning: a body
        // that was not kinematic would drop.
        auto world = std::make_unique<engine::PhysicsWorld>(engine::Vector2{0.0f, -9.81f});
        // The layers are set up while the world is still held here; after the move below, the
        // local pointer is null.
        game::SetUpStreetLayers(*world);
        Eng().AddSystem(std::move(world));
        Eng().AddSystem(std::make_unique<engine::AnimationSystem>());
        // Components are named by strings in the JSON, so their types are registered before the
        // scene text and its templates are loaded.
        engine::RegisterPhysicsComponents();
        engine::RegisterRenderComponents();
        engine::RegisterAnimationComponents();
        game::RegisterRoundComponents();
        game::RegisterNpcComponents();
        game::RegisterCandyComponents();
        game::RegisterPlayerComponents();
        LoadSceneText(R"({"templateFiles": ["templates/characters.json"], "objects": []})",
                      std::string(CANDY_SOURCE_ASSETS) + "/scenes/characters-test.scene.json");
    }

    // Places a copy of the template at street height. The walk test expects the same y of -5.62
    // after a second of movement, so the two numbers change together.
    engine::GameObject& Spawn(float x = 0.0f) {
        auto source = GetScene().FindTemplate(GetParam().Name);
        EXPECT_TRUE(source) << GetParam().Name;
        return GetScene().Instantiate(*source, {x, -5.62f, 0.0f});
    }

    // A child that is not found records a failure and the root is returned in its place, so the
    // caller can go on without a null reference. Later failures in the same test may then be about
    // the root.
    static engine::GameObject& Child(engine::GameObject& root, const char* name) {
        engine::GameObject* child = root.FindChild(name);
        EXPECT_NE(child, nullptr) << name;
        return child ? *child : root;
    }

    engine::RecordingRenderDevice _device;
};

TEST_P(CharacterTemplatesTest, IsItsOwnKindAndClassWithTheObjectsItsBehaviourUses) {
    const Character& c = GetParam();
    engine::GameObject& root = Spawn();
    Step();
    auto* npc = root.GetComponent<NPC>();
    ASSERT_NE(npc, nullptr);
    EXPECT_EQ(npc->UniqueID, c.Id);
    // Both casts are compared with the expected class, so a Walker row fails if its template uses
    // either subclass, and a Runner row fails if it uses the plain NPC.
    EXPECT_EQ(dynamic_cast<game::NPCRunner*>(npc) != nullptr, c.Class == Kind::Runner);
    EXPECT_EQ(dynamic_cast<game::NPCAttacker*>(npc) != nullptr, c.Class == Kind::Attacker);

    EXPECT_EQ(root.Tag, "NPC");
    EXPECT_EQ(root.Layer, LAYER_NPC);
    auto* body = root.GetComponent<engine::Rigidbody2D>();
    ASSERT_NE(body, nullptr);
    // A kinematic body with a trigger collider is not pushed by contacts and does not push back,
    // so characters and the player can pass through one another while overlaps are still reported.
    EXPECT_TRUE(body->IsKinematic());
    auto* bodyCollider = root.GetComponent<engine::BoxCollider2D>();
    ASSERT_NE(bodyCollider, nullptr);
    EXPECT_TRUE(bodyCollider->IsTrigger());

    // The sight zone must not read as a character or a hazard to the player.
    engine::GameObject& detection = Child(root, "Detection");
    auto* sight = detection.GetComponent<engine::BoxCollider2D>();
    ASSERT_NE(sight, nullptr);
    EXPECT_TRUE(sight->IsTrigger());
    EXPECT_NE(detection.Tag, "NPC");
    EXPECT_NE(detection.Tag, "Damage");

    // Drawn behind the player (z 0) and in front of the trees (z 2).
    EXPECT_GT(root.GetTransform().Position().z, 0.0f);
    EXPECT_LT(root.GetTransform().Position().z, 2.0f);

    engine::GameObject& emote = Child(root, "Emote");
    // Both positions are in world space: the icon has to sit more than one unit above the root's
    // origin, clear of the body's base.
    EXPECT_GT(emote.GetTransform().Position().y, root.GetTransform().Position().y + 1.0f);

    auto* dropper = root.GetComponentInChildren<game::CandyDropper>();
    // Tubrik alone carries a dropper. For the other rows the search must come back null, so a
    // dropper copied into another template fails here.
    EXPECT_EQ(dropper != nullptr, c.Id == NPC::EID::Tubrik);
    if (dropper) {
        EXPECT_TRUE(dropper->IsEnabled());
    }
}

// Compares the frame names used by the body's and the icon's controllers with the sheets they are
// drawn from.
TEST_P(CharacterTemplatesTest, ShowsOnlyFramesItsOwnSheetHasAndTheEmoteSheetHasEveryIcon) {
    engine::GameObject& root = Spawn();
    Step();
    // A part with no sheet path stands for the icon, whose atlas is loaded from the shared emotes
    // sheet.
    struct Part {
        const char* Child;
        std::string Sheet;
    };
    // The art folder is the name in lower case: "Torvane" gives
    // "art/characters/torvane/sheet.json".
    const std::string sheet = "art/characters/" + [&] {
        std::string lower = GetParam().Name;
        for (char& ch : lower) {
            // The inner cast matters: std::tolower is undefined for negative values, which a plain
            // char can hold.
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        }
        return lower;
    }() + "/sheet.json";
    for (const Part& part : {Part{"Sprite", sheet}, Part{"Emote", ""}}) {
        engine::GameObject& object = Child(root, part.Child);
        auto* renderer = object.GetComponent<engine::SpriteRenderer>();
        auto* animator = object.GetComponent<engine::Animator>();
        ASSERT_NE(renderer, nullptr) << part.Child;
        ASSERT_NE(animator, nullptr) << part.Child;
        ASSERT_TRUE(animator->Controller) << part.Child << " has no controller";
        std::shared_ptr<const engine::SpriteAtlas> atlas = renderer->Frames.Value;
        if (!part.Sheet.empty()) {
            // The path is compared as well as the frames, because a character that borrowed
            // another's sheet could still find frames of the same name in it.
            EXPECT_EQ(renderer->Frames.Path, part.Sheet);
        } else {
            // Loaded straight from its path, so the icon's frames are checked against the shared
            // sheet whatever the renderer itself refers to.
            auto loaded = engine::Assets::Load<engine::SpriteAtlas>("art/emotes/sheet.json");
            atlas = loaded.first;
        }
        ASSERT_TRUE(atlas) << part.Child;
        for (const std::string& frame : SpriteFramesShownBy(*animator->Controller)) {
            EXPECT_NE(atlas->Find(frame), nullptr) << part.Child << " shows missing " << frame;
        }
    }
}

TEST_P(CharacterTemplatesTest, WalksLeftWithItsWalkCycle) {
    engine::GameObject& root = Spawn(10.0f);
    StepUntil(Now() + 1.0);
    const float x = root.GetTransform().Position().x;
    // The bounds leave half a unit on each side for stepping: from x = 10, a speed of 2 ends near
    // 8, under the limit of 8.5, and a speed of 7 ends near 3, above the limit of 2.5.
    EXPECT_LT(x, 10.0f - 1.5f); // speeds are 2 to 7 units per second
    EXPECT_GT(x, 10.0f - 7.5f);
    EXPECT_NEAR(root.GetTransform().Position().y, -5.62f, 1e-3f); // kinematic: no falling
    auto* animator = Child(root, "Sprite").GetComponent<engine::Animator>();
    ASSERT_NE(animator, nullptr);
    // The animator's Speed is a magnitude: it is positive although the character moves toward
    // smaller x.
    EXPECT_GT(animator->GetFloat("Speed"), 1.5f);
    EXPECT_TRUE(animator->IsInState("Walk")) << animator->CurrentStateName();
}

TEST_P(CharacterTemplatesTest, FrightShowsOnBodyAndIconThenPasses) {
    engine::GameObject& root = Spawn();
    Step();
    auto* npc = root.GetComponent<NPC>();
    ASSERT_NE(npc, nullptr);
    // The argument says whether the player caused the fright. With false, being aware of the
    // player is no ground for refusal.
    ASSERT_TRUE(npc->Surprised(false));
    // Surprised only sets the animators' parameters; the states asserted below change when the
    // animation system runs.
    Step(2);
    auto* body = Child(root, "Sprite").GetComponent<engine::Animator>();
    auto* icon = Child(root, "Emote").GetComponent<engine::Animator>();
    ASSERT_NE(body, nullptr);
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(body->IsInState("Surprised")) << body->CurrentStateName();
    EXPECT_TRUE(icon->IsInState("Surprised")) << icon->CurrentStateName();
    // And the icon really is the burst, not whichever picture it started with.
    auto* iconSprite = Child(root, "Emote").GetComponent<engine::SpriteRenderer>();
    ASSERT_TRUE(iconSprite && iconSprite->Frames) << "the icon cannot change its picture";
    // Compares addresses: the sprite on show has to be the very entry the atlas holds under
    // "surprised".
    EXPECT_EQ(iconSprite->Sprite.Value.get(), iconSprite->Frames->Find("surprised"));
    const game::BotView seen = game::BotView::Look(GetScene());
    // Exactly one character was spawned, so index 0 below is certain to be it.
    ASSERT_EQ(seen.Characters.size(), 1u);
    EXPECT_TRUE(seen.Characters[0].IsSurprised) << "the bot reads the fright off the picture";
    if (GetParam().Class == Kind::Attacker) {
        // An unchecked cast that relies on the row's Class. The class test above is the one that
        // proves it with dynamic_cast.
        auto* attacker = static_cast<game::NPCAttacker*>(npc);
        ASSERT_NE(attacker->DamageCollider(), nullptr);
        EXPECT_EQ(Child(root, "Sprite").Tag, "Damage");
        // During the fright the body is tagged as damage but its collider is off, so touching a
        // startled attacker does not hurt yet.
        EXPECT_FALSE(attacker->DamageCollider()->IsEnabled());
        // The lunge follows the fright: the rake comes round and hurts.
        StepUntil(Now() + 0.85);
        EXPECT_TRUE(body->IsInState("Attack")) << body->CurrentStateName();
        EXPECT_TRUE(attacker->DamageCollider()->IsEnabled());
    }
    StepUntil(Now() + 3.0);
    // The body is only required to have left the fright, while the icon has one resting state,
    // Hidden, to return to.
    EXPECT_FALSE(body->IsInState("Surprised")) << body->CurrentStateName();
    EXPECT_TRUE(icon->IsInState("Hidden")) << icon->CurrentStateName();
}

// Guards the link between sight and awareness: walking past the player puts them behind the
// character, but only leaving the zone may end awareness.
TEST_P(CharacterTemplatesTest, KeepsSightOfAPlayerWhoWalksThroughItUntilThePlayerLeavesItsZone) {
    // A round with a player standing in front of the character, on the street's layers.
    LoadSceneText(R"({"templateFiles": ["templates/characters.json"], "objects": [
        {"name": "Stage", "components": [{"type": "StageManager"}]},
        {"name": "Player", "tag": "Player", "layer": 9, "position": [-3, -5.6, 0], "components": [
          {"type": "Rigidbody2D", "BodyType": "Kinematic"},
          {"type": "BoxCollider2D", "Size": [0.7, 1.4], "Offset": [0, 0.7]},
          {"type": "PlayerController", "_sprintSpeed": 9, "_sneakSpeed": 4,
           "moveBorder": [-200, 200]}]}]})",
                  std::string(CANDY_SOURCE_ASSETS) + "/scenes/characters-test.scene.json");
    game::StageManager& stage = *game::StageManager::Instance;
    // The manager is disabled so that it does not run the round itself. IsPlaying is then set by
    // hand, because characters notice the player only during a round.
    stage.SetEnabled(false);
    stage.IsPlaying = true;
    engine::GameObject& player = *GetScene().Find("Player");
    stage.PlayerController.Reset(player.GetComponent<game::PlayerController>());

    engine::GameObject& root = Spawn();
    auto* npc = root.GetComponent<NPC>();
    ASSERT_NE(npc, nullptr);
    // The character spawns at 0 and the player stands at -3, so facing left puts the player in
    // front.
    npc->FaceDirection = game::DirectionX::Left;
    Step(3);
    ASSERT_TRUE(npc->IsAwareOfPlayer()) << "a player standing in front is seen";
    Step(6); // the "!" pops up
    const game::BotView seen = game::BotView::Look(GetScene());
    ASSERT_EQ(seen.Characters.size(), 1u);
    EXPECT_TRUE(seen.Characters[0].IsAware) << "the bot reads the \"!\" off the picture";

    // It walks on, through the standing player, until the player is just behind it: the
    // player never left its zone, so it must not forget.
    const float playerX = player.GetTransform().Position().x;
    const double giveUp = Now() + 5.0;
    // Single steps make a lapse of even one step fail. The target is x below -4.5, which takes
    // 2.25 s at the slowest speed of 2, so the 5 s cap only ends a run that got stuck.
    while (root.GetTransform().Position().x > playerX - 1.5f && Now() < giveUp) {
        Step(1);
        ASSERT_TRUE(npc->IsAwareOfPlayer())
            << "forgot the player at dx " << playerX - root.GetTransform().Position().x;
    }
    // The loop also ends on the time limit, so this tells a real pass from a character that
    // stopped.
    ASSERT_LT(root.GetTransform().Position().x, playerX - 1.5f) << "it never walked past";
    // Forty units to the side is far outside the zone. The steps that follow let physics notice
    // that the overlap has ended.
    player.GetTransform().SetPosition({root.GetTransform().Position().x + 40.0f, -5.6f, 0.0f});
    Step(2);
    EXPECT_FALSE(npc->IsAwareOfPlayer()) << "out of its zone the player is forgotten";
}

INSTANTIATE_TEST_SUITE_P(Street, CharacterTemplatesTest, ::testing::ValuesIn(CHARACTERS),
                         [](const auto& info) { return info.param.Name; });

} // namespace
