/*
 * Runs an engine with physics, animation, undrawn rendering and silent audio, and builds its
 * scenes from pieces of JSON text. SetUp adds the systems and registers the component types; a
 * test then calls LoadStreet, which joins the template constants, the stage, an optional player
 * and whatever Character or Mouth produced into one scene. From then on Frame moves the game along
 * and the lookups read the live scene, so they need LoadStreet to have run and the named object to
 * exist. The stage instance, the saved data and the seed override are static, which is why
 * TearDown clears the data and the seed again.
 */
#pragma once
// A street for the candy movers: gravity, the stage with its candy, mouse, web and gift
// templates and the removal puff, characters built from settings given as JSON, and
// optionally a player with its hit box. One fixed step per frame; the round is playing.

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/RecordingRenderDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "game/GameModule.h"
#include "game/candy/Candy.h"
#include "game/candy/CandyMoverTally.h"
#include "game/data/DataManager.h"
#include "game/npc/NPC.h"
#include "game/player/PlayerController.h"
#include "game/round/C.h"
#include "game/round/StageManager.h"
#include "game/round/StreetLayers.h"
#include "support/EngineFixture.h"

#include <memory>
#include <string>
#include <vector>

namespace candy_test {

class CandyMoverFixture : public testing_support::EngineFixture {
protected:
    static constexpr double STEP = 0.02; // one fixed step per frame
    static constexpr float GROUND = game::C::GROUND_Y;
    // Where a candy lying on the street has its centre.
    static constexpr float CANDY_Y = game::C::GROUND_Y + 0.2f;

    void SetUp() override {
        EngineFixture::SetUp();
        UseGameAssets();
        auto world = std::make_unique<engine::PhysicsWorld>(engine::Vector2{0.0f, -9.81f});
        // The layers have to be set up here, while the world is still held locally; the next line
        // moves it into the engine.
        game::SetUpStreetLayers(*world); // candies never shove the player's body
        Eng().AddSystem(std::move(world));
        Eng().AddSystem(std::make_unique<engine::AnimationSystem>());
        auto& render = Eng().AddSystem(std::make_unique<engine::RenderSystem>(_device, [] {
            return engine::ScreenRect{0, 0, 1920, 1080};
        }));
        render.SetDrawing(false);
        Eng().AddSystem(std::make_unique<engine::AudioSystem>(engine::AudioEngine::Backend::Null));
        engine::RegisterPhysicsComponents();
        engine::RegisterRenderComponents();
        engine::RegisterAnimationComponents();
        engine::RegisterAudioComponents();
        game::RegisterRoundComponents();
        auto& registry = engine::ComponentRegistry::Global();
        // The registry is global and outlives a single test, so the stage type is added only where
        // an earlier registration has not already done it.
        if (!registry.Has("StageManager")) {
            registry.Register<game::StageManager>("StageManager");
        }
        game::RegisterPlayerComponents();
        game::RegisterNpcComponents();
        game::RegisterCandyComponents();
        // Progress is kept statically, so it is cleared before each test; otherwise Progress and
        // IsCleared would include what an earlier test achieved.
        game::DataManager::Reset();
        game::StageManager::SeedOverride = 12; // the same draws on every run
    }
    void TearDown() override {
        game::DataManager::Reset();
        // The override is static too and would fix the draws of whichever test runs next in the
        // same process.
        game::StageManager::SeedOverride.reset();
        EngineFixture::TearDown();
    }

    // The stage, its templates and extra objects (JSON, comma-separated); with bPlayer a
    // player at playerX whose hit box child is tagged "PlayerHitBox".
    void LoadStreet(const std::string& extraObjects = "", bool bPlayer = false,
                    float playerX = 0.0f) {
        // The stage's component is left open at first so that the player reference can be added;
        // the closing "}]}" then ends the component, the component list and the object. Without a
        // player the reference is left out altogether.
        std::string objects =
            R"({"name": "Stage", "components": [{"type": "StageManager",
            "_candyTemplates": [{"template": "Candy"}], "CandyParticle": {"template": "Puff"},
            "MouseTemplate": {"template": "Mouse"}, "WebTemplate": {"template": "Web"},
            "GlimsaCandyTemplate": {"template": "Gift"})" +
            std::string(bPlayer ? R"(, "PlayerController": {"ref": "Player"})" : "") + "}]}";
        if (bPlayer) {
            // The comma goes in front of each further object, so extraObjects must neither begin
            // nor end with one.
            objects += "," + PlayerObject(playerX);
        }
        if (!extraObjects.empty()) {
            objects += "," + extraObjects;
        }
        // The scene text has two parts: the templates, keyed by the names that the stage refers
        // to, and the objects. A template renamed in one place has to be renamed in the other.
        LoadSceneText(std::string(R"({"templates": {)") + CANDY + "," + GIFT + "," + MOUSE + "," +
                          WEB + R"(, "Puff": {"name": "Puff", "components": []}},
                      "objects": [)" +
                          objects + "]}",
                      std::string(CANDY_SOURCE_ASSETS) + "/scenes/candy-mover-test.scene.json");
        // Only the stage's lists, templates and round flag take part.
        Stage().SetEnabled(false);
        Stage().IsPlaying = true;
        // The count starts at 20, so tests should compare with that and not with zero, and there
        // is something to lose as well as to gain.
        Stage().CollectedCandyCount = 20;
        if (bPlayer) {
            // Possible only after loading, because Player() looks the object up in the scene.
            Player().SetCanBeControlled(true);
        }
    }

    // A character with the NPC-family component `type` and its settings, standing on the
    // street, with a sprite and an emote; extra children as JSON.
    static std::string Character(const std::string& name, float x, const std::string& type,
                                 const std::string& settings = "",
                                 const std::string& children = "") {
        // The settings are members without a leading comma, for example "\"_speed\": 2", and are
        // added behind "_positionZ"; the children are whole objects separated by commas. Nothing
        // is escaped, so a name with a quote in it would break the JSON. The box is 2 high with
        // its centre 1 up, so it stands on the character's position.
        return R"({"name": ")" + name + R"(", "tag": "NPC", "layer": 10, "position": [)" +
               std::to_string(x) + ", " + std::to_string(GROUND) + R"(, 0], "components": [
                 {"type": "Rigidbody2D", "BodyType": "Kinematic"},
                 {"type": "BoxCollider2D", "IsTrigger": true, "Size": [0.8, 2], "Offset": [0, 1]},
                 {"type": ")" +
               type + R"(", "_positionZ": 1)" + (settings.empty() ? "" : ", " + settings) +
               R"(}], "children": [)" + SpriteChild() + "," + EmoteChild() +
               (children.empty() ? "" : "," + children) + "]}";
    }
    static std::string SpriteChild() {
        // The same sheet is used for every type of character built here, so these tests say
        // nothing about a character's own art.
        return R"({"name": "Sprite", "components": [{"type": "SpriteRenderer",
                   "Frames": "art/characters/elspar/sheet.json"},
                   {"type": "Animator", "Controller": "animation/npc_sprite.controller.json"}]})";
    }
    static std::string EmoteChild() {
        return R"({"name": "Emote", "components": [{"type": "SpriteRenderer",
                   "Frames": "art/emotes/sheet.json"},
                   {"type": "Animator", "Controller": "animation/npc_emote.controller.json"}]})";
    }
    // A mouth as a child: a CandyDestroyer storing into the object at `owner` (a scene
    // path; empty for none).
    static std::string Mouth(const std::string& owner, float width = 2.0f) {
        // With an empty owner the setting is left out entirely, which gives a mouth that has no
        // character to store into.
        const std::string store =
            owner.empty() ? "" : R"(, "_npcToStoreCandy": {"ref": ")" + owner + R"("})";
        // The box is 1 high with its centre at 0.5. On a character standing on the street it
        // reaches from the ground to 1 above it, which covers a candy lying at CANDY_Y, 0.2 up.
        return R"({"name": "Mouth", "components": [
                   {"type": "BoxCollider2D", "IsTrigger": true, "Size": [)" +
               std::to_string(width) + R"(, 1], "Offset": [0, 0.5]},
                   {"type": "CandyDestroyer")" +
               store + R"(},
                   {"type": "AudioSource", "Clip": "sounds/chomp.wav"}]})";
    }

    // A candy on the street (still untouchable for its first 0.3 s).
    game::Candy& DropCandy(float x, float y = CANDY_Y) {
        // The stage lists a single candy template, so the random choice comes out as "Candy" here.
        // The returned reference is good only while the object exists; hold a Handle where the
        // candy may be removed.
        engine::GameObject& object =
            engine::Instantiate(Stage().GetRandomCandyTemplate(), {x, y, 0});
        return *object.GetComponent<game::Candy>();
    }

    void Frame(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            Step(1, STEP);
        }
    }
    // Adding 0.5 rounds to the nearest frame. A quotient such as 0.3 / 0.02 may come out a hair
    // under 15, and plain truncation would then run 14 frames.
    void FramesFor(double seconds) { Frame(static_cast<int>(seconds / STEP + 0.5)); }
    void StepUntilFrames(double gameTime) {
        // Game time is a sum of many small steps and can end just under the target; the 1e-9
        // margin prevents one frame too many.
        while (Now() < gameTime - 1e-9) {
            Frame();
        }
    }

    game::StageManager& Stage() { return *game::StageManager::Instance; }
    engine::GameObject& Object(const std::string& name) { return *GetScene().Find(name); }
    template <class T>
    T& Get(const std::string& name) {
        T* component = Object(name).GetComponent<T>();
        EXPECT_NE(component, nullptr) << name;
        return *component;
    }
    template <class T>
    std::vector<T*> All() {
        std::vector<T*> found;
        for (const auto& object : GetScene().Objects()) {
            // An object marked for destruction can still be in the scene's list, so it is left out
            // here and does not count as present.
            if (T* c = object->GetComponent<T>(); c && !object->IsDestroying()) {
                found.push_back(c);
            }
        }
        return found;
    }
    int Puffs() {
        int count = 0;
        for (const auto& object : GetScene().Objects()) {
            // The puff template has no components, so its name is the only thing to know it by.
            count += (object->Name == "Puff" && !object->IsDestroying()) ? 1 : 0;
        }
        return count;
    }
    static bool IsGone(const engine::Handle<game::Candy>& candy) {
        // The handle is tested first because an empty one must not be followed. The second half
        // covers a candy that is marked for removal but still there.
        return !candy || candy->GetGameObject().IsDestroying();
    }

    game::PlayerController& Player() { return Get<game::PlayerController>("Player"); }
    int Progress(game::ArchievementInfo::EID id) {
        return game::DataManager::GetArchievementProgress(id).CurrentProgress;
    }
    bool IsCleared(game::ArchievementInfo::EID id) {
        return game::DataManager::GetArchievementProgress(id).bCleared;
    }
    float X(const std::string& name) { return Object(name).GetTransform().Position().x; }

    engine::RecordingRenderDevice _device;

private:
    static std::string PlayerObject(float x) {
        // The body is a solid box on layer 9, while the hit box is a trigger on a child on layer
        // 11. Both stand on the feet, and the hit box is slightly larger, 0.8 by 1.5 against 0.7
        // by 1.4, so it sticks out beyond the body at the sides and the top.
        return R"({"name": "Player", "tag": "Player", "layer": 9, "position": [)" +
               std::to_string(x) + ", " + std::to_string(GROUND) + R"(, 0], "components": [
             {"type": "Rigidbody2D", "FreezeRotation": true, "GravityScale": 0},
             {"type": "BoxCollider2D", "Size": [0.7, 1.4], "Offset": [0, 0.7]},
             {"type": "PlayerController", "_sprintSpeed": 10, "_sneakSpeed": 4,
              "moveBorder": [-100, 100], "_hitbox": {"ref": "Player"}}],
           "children": [
             {"name": "Sprite", "components": [{"type": "SpriteRenderer"}]},
             {"name": "Web Sprite", "components": [{"type": "SpriteRenderer"}]},
             {"name": "Hit Box", "tag": "PlayerHitBox", "layer": 11, "components": [
               {"type": "BoxCollider2D", "IsTrigger": true, "Size": [0.8, 1.5], "Offset": [0, 0.75]},
               {"type": "PlayerHitBox"}]}]})";
    }

    // Each template constant is one named member of the "templates" object. LoadStreet puts the
    // commas between them, so a constant must not bring its own at either end.
    static constexpr const char* CANDY =
        R"("Candy": {"name": "Candy", "tag": "Candy", "layer": 8, "components": [
        {"type": "Rigidbody2D", "GravityScale": 0},
        {"type": "CircleCollider2D", "Radius": 0.2},
        {"type": "Candy", "_animator": {"ref": ""}},
        {"type": "Animator", "Controller": "animation/candy.controller.json"}]})";
    // Tag, layer, body and collider are the same as the plain candy's; the component type and its
    // depth setting are what set the gift apart.
    static constexpr const char* GIFT =
        R"("Gift": {"name": "Gift", "tag": "Candy", "layer": 8, "components": [
        {"type": "Rigidbody2D", "GravityScale": 0},
        {"type": "CircleCollider2D", "Radius": 0.2},
        {"type": "GlimsaCandy", "_animator": {"ref": ""}, "_posZ": -0.05},
        {"type": "Animator", "Controller": "animation/candy.controller.json"}]})";
    // Unscaled, so a carried candy sits two units under the mouse: the tests place things
    // to match.
    static constexpr const char* MOUSE = R"("Mouse": {"name": "Mouse", "components": [
        {"type": "Rigidbody2D", "GravityScale": 1},
        {"type": "BoxCollider2D", "IsTrigger": true, "Size": [20, 4], "Offset": [0, -1]},
        {"type": "TizzardMouse"}],
      "children": [
        {"name": "Sprite", "components": [
          {"type": "SpriteRenderer", "Frames": "art/mouse/sheet.json"},
          {"type": "Animator", "Controller": "animation/mouse.controller.json"}]},
        {"name": "Hit Box", "components": [{"type": "Rigidbody2D", "BodyType": "Kinematic"},
          {"type": "BoxCollider2D", "IsTrigger": true, "Size": [1, 1], "Offset": [0, 0.2]},
          {"type": "TizzardMouseHitBox"}]}]})";
    // The circle has its centre 0.8 up and a radius of 0.5, so it spans 0.3 to 1.3 above the web's
    // position. That lies within the height of the player's hit box, which goes from 0 to 1.5,
    // when both are at street height.
    static constexpr const char* WEB = R"("Web": {"name": "Web", "components": [
        {"type": "Rigidbody2D", "BodyType": "Kinematic"},
        {"type": "CircleCollider2D", "IsTrigger": true, "Radius": 0.5, "Offset": [0, 0.8]},
        {"type": "Web"}],
      "children": [{"name": "Sprite", "components": [{"type": "SpriteRenderer"}]}]})";
};

} // namespace candy_test
