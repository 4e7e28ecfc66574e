/*
 * Builds a small street scene from JSON text and drives the engine one fixed step at a time, so a
 * test can set something up, run frames and read the outcome. SetUp adds the engine systems and
 * registers the component types; LoadStreet then loads the scene, gives the animators their
 * parameters and starts the game. The accessors look objects up in the current scene, so they work
 * only once LoadStreet has run. Key events wait in a queue until the next Frame hands them to the
 * input state, while the stick value goes there directly.
 */
#pragma once
// A street for player tests: a ground line, the stage with a candy template, the sound
// effects, and the player with its sprites, emote, bubble, bar, trigger zone and hit
// box (two colliders, as in the stage: hiding switches off the first). Input is fed frame by frame
// through the engine's input system.

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorControllerLoader.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/RadialProgress.h"
#include "engine/ui/UiComponents.h"
#include "game/GameModule.h"
#include "game/npc/NPC.h"
#include "game/player/PlayerController.h"
#include "game/presentation/SoundManager.h"
#include "game/round/StageManager.h"
#include "support/EngineFixture.h"

#include <memory>
#include <string>
#include <vector>

namespace player_test {

// Counts the surprise requests it gets; otherwise a plain character.
class CountingNPC : public game::NPC {
public:
    // Goes up before the base class answers, so requests that NPC::Surprised turns down are
    // counted too.
    int Requests = 0;
    bool Surprised(bool isByPlayer) override {
        ++Requests;
        return NPC::Surprised(isByPlayer);
    }
};

// SetUp parses this text. Key tests send Space and E through Press and Release, while movement
// tests drive the stick with SetStick instead of the arrow keys.
inline constexpr const char* BINDINGS = R"({"axes": [
    {"name": "Horizontal", "positive": ["Right"], "negative": ["Left"]},
    {"name": "Surprise", "positive": ["Space"]},
    {"name": "Interact", "positive": ["E"]}]})";

class PlayerFixture : public testing_support::EngineFixture {
protected:
    // These four values repeat the numbers written into the player's JSON in LoadStreet
    // (_sprintSpeed, _sneakSpeed and moveBorder). The tests compute expected speeds and positions
    // from them, so change both places together.
    static constexpr float SPRINT = 10.0f;
    static constexpr float SNEAK = 4.0f;
    static constexpr float LEFT_BORDER = -20.0f;
    static constexpr float RIGHT_BORDER = 20.0f;
    // Fifty frames make a second, so Frame(30) lasts 0.6 s, and a sprint at 10 covers 0.2 units
    // per frame.
    static constexpr double STEP = 0.02; // one fixed step per frame

    void SetUp() override {
        EngineFixture::SetUp();
        UseGameAssets();
        // Without gravity the player stays at the height where it was loaded, and vertical speed
        // comes only from what a test does. Tests about landing set their own gravity afterwards.
        Eng().AddSystem(std::make_unique<engine::PhysicsWorld>(engine::Vector2{0.0f, 0.0f}));
        Eng().AddSystem(std::make_unique<engine::AnimationSystem>());
        Eng().AddSystem(std::make_unique<engine::AudioSystem>(engine::AudioEngine::Backend::Null));
        auto bindings = engine::InputBindings::Parse(BINDINGS, "player-test-bindings.json");
        // A failed assertion leaves SetUp at once, so the bindings below are not dereferenced
        // after a parse error.
        ASSERT_TRUE(bindings.IsOk()) << bindings.Error;
        // Borrowed from the input system, which the engine owns; Frame and SetStick write through
        // this pointer.
        input = &Eng().AddSystem(std::make_unique<engine::InputSystem>(*bindings.Bindings)).State();

        engine::RegisterPhysicsComponents();
        engine::RegisterRenderComponents();
        engine::RegisterAnimationComponents();
        engine::RegisterAudioComponents();
        engine::RegisterUiComponents();
        game::RegisterRoundComponents();
        auto& registry = engine::ComponentRegistry::Global();
        // The registry is global and outlasts a single test, so the types registered by hand here
        // are added only if an earlier SetUp has not done so already.
        if (!registry.Has("StageManager")) {
            registry.Register<game::StageManager>("StageManager");
        }
        game::RegisterNpcComponents();
        game::RegisterCandyComponents();
        game::RegisterPresentationComponents();
        game::RegisterPlayerComponents();
        if (!registry.Has("CountingNPC")) {
            registry.Register<CountingNPC>("CountingNPC");
        }
    }

    // The street with the player at x, plus extra objects (JSON, comma-separated).
    void LoadStreet(const std::string& extraObjects = "", float playerX = 0.0f) {
        // The first BoxCollider2D on the player is its solid body and the second the wide trigger
        // zone. The order matters, because GetComponent is used to reach the body collider alone.
        // The ground's top lies at -6 + 0.5 = -5.5, so the player, two units tall, stands on it at
        // y = -4.5.
        std::string objects = R"(
          {"name": "Stage", "components": [{"type": "StageManager",
             "_candyTemplates": [{"template": "Candy"}], "CandyParticle": {"template": "Puff"}}]},
          {"name": "Ground", "tag": "Ground", "position": [0, -6, 0],
             "components": [{"type": "BoxCollider2D", "Size": [400, 1]}]},
          {"name": "Bar", "components": [{"type": "RadialProgress", "Maximum": 3}]},
          {"name": "Bubble", "components": [{"type": "SpeechBubble"}, {"type": "Animator"}]},
          {"name": "Player", "tag": "Player", "position": [)" +
                              std::to_string(playerX) + R"(, 0, 0], "components": [
             {"type": "Rigidbody2D", "FreezeRotation": true},
             {"type": "BoxCollider2D", "Size": [1, 2]},
             {"type": "BoxCollider2D", "IsTrigger": true, "Size": [40, 4]},
             {"type": "PlayerController", "_sprintSpeed": 10, "_sneakSpeed": 4,
              "moveBorder": [-20, 20], "_hitbox": {"ref": "Player/HitBox"},
              "_radialBar": {"ref": "Bar"}, "_speechBubble": {"ref": "Bubble"}}],
           "children": [
             {"name": "Sprite", "components": [{"type": "SpriteRenderer"}, {"type": "Animator"}]},
             {"name": "Web Sprite", "components": [{"type": "SpriteRenderer"}, {"type": "Animator"}]},
             {"name": "Emote", "components": [{"type": "Animator"}]},
             {"name": "HitBox", "tag": "PlayerHitBox", "components": [
               {"type": "BoxCollider2D", "IsTrigger": true, "Size": [1, 2]},
               {"type": "BoxCollider2D", "IsTrigger": true, "Size": [0.8, 1.8]},
               {"type": "PlayerHitBox"}]}]})";
        // The comma is added only when something follows, since JSON allows none after the last
        // element.
        if (!extraObjects.empty()) {
            objects += "," + extraObjects;
        }
        LoadSceneText(R"({"templateFiles": ["templates/audio.json"], "templates": {
            "Candy": {"name": "Candy", "tag": "Candy", "components": [
                {"type": "Rigidbody2D", "GravityScale": 0},
                {"type": "CircleCollider2D", "Radius": 0.2},
                {"type": "Candy", "_animator": {"ref": ""}}, {"type": "Animator"}]},
            "Puff": {"name": "Puff", "components": []}},
          "objects": [)" + objects +
                          "]}",
                      std::string(CANDY_SOURCE_ASSETS) + "/scenes/player-test.scene.json");
        // The template is not among the two written above but comes from the listed template file.
        // IsSoundPlaying needs the manager to exist.
        GetScene().Instantiate(*GetScene().FindTemplate("SoundManager"), {});
        // Both sprites get the same parameters, because the tests read the same values from each.
        for (const char* child : {"Sprite", "Web Sprite"}) {
            PlayerObject().FindChild(child)->GetComponent<engine::Animator>()->SetController(
                Controller(SPRITE_PARAMETERS));
        }
        EmoteObject().GetComponent<engine::Animator>()->SetController(Controller(EMOTE_PARAMETERS));
        GetScene().Find("Bubble")->GetComponent<engine::Animator>()->SetController(
            Controller(R"({"name": "Shout", "type": "trigger"})"));
        // The stage first fills the street at high speed; let that pass.
        Frame();
        // The limit of 500 frames keeps a time scale that never returns to 1 from hanging the
        // test.
        for (int i = 0; i < 500 && engine::Time::TimeScale() != 1.0f; ++i) {
            Frame();
        }
        Frame();
        engine::Log::SetEnabled(true);
        Stage().StartGame(); // 20 candies, counters at 0
    }

    // A character at x with the given settings, its body collider tagged "NPC".
    static std::string Character(const std::string& name, float x, const std::string& tag = "NPC",
                                 const std::string& settings = "") {
        // The settings land inside the CountingNPC entry, so pass plain JSON members without a
        // leading comma, such as "UniqueID": 1. The text ends with the brace that closes the
        // object; a caller may cut that brace off to append children.
        return R"({"name": ")" + name + R"(", "tag": ")" + tag + R"(", "position": [)" +
               std::to_string(x) + R"(, 0, 0], "components": [
                 {"type": "Rigidbody2D", "GravityScale": 0},
                 {"type": "BoxCollider2D", "IsTrigger": true, "Size": [0.5, 0.5]},
                 {"type": "CountingNPC", "_shouldMove": false, "_shouldDetectPlayer": false,
                  "_candyCount": 0)" +
               (settings.empty() ? "" : ", " + settings) + "}]}";
    }

    // One frame of exactly one fixed step, after feeding this frame's input.
    void Frame(int frames = 1) {
        // Events go in after BeginFrame and before the step, so the step already sees them. The
        // queue is emptied in the first round: Frame(30) after one Press feeds a single key-down,
        // and the key then stays held until Release.
        for (int i = 0; i < frames; ++i) {
            input->BeginFrame();
            for (const auto& event : _pending) {
                input->Apply(event);
            }
            _pending.clear();
            Step(1, STEP);
        }
    }
    void StepUntilFrames(double gameTime) {
        // Game time is a sum of 0.02 steps and carries rounding errors. The small tolerance
        // prevents an extra frame when the sum ends just below the target. A target already
        // reached runs no frame.
        while (Now() < gameTime - 1e-9) {
            Frame();
        }
    }
    // Takes effect without waiting in the queue and holds over the following frames until the next
    // call.
    void SetStick(float value) { input->SetVirtualJoystick(value, true); }
    // Only queued here; the key goes down at the start of the next Frame.
    void Press(SDL_Scancode key) { _pending.push_back(engine::InputEvent::KeyDown(key)); }
    void Release(SDL_Scancode key) { _pending.push_back(engine::InputEvent::KeyUp(key)); }

    game::StageManager& Stage() { return *game::StageManager::Instance; }
    // Found anew on each call, so it follows the scene when a test loads the street again. Don't
    // keep the returned reference across a LoadStreet.
    engine::GameObject& PlayerObject() { return *GetScene().Find("Player"); }
    engine::GameObject& EmoteObject() { return *PlayerObject().FindChild("Emote"); }
    game::PlayerController& Player() {
        return *PlayerObject().GetComponent<game::PlayerController>();
    }
    game::PlayerHitBox& HitBox() {
        return *PlayerObject().FindChild("HitBox")->GetComponent<game::PlayerHitBox>();
    }
    // The hit box's first collider, the one hiding switches off; its second stays on.
    engine::Collider2D& HitBoxCollider() {
        return *PlayerObject().FindChild("HitBox")->GetComponent<engine::Collider2D>();
    }
    // Goes further than hiding, which leaves the second collider on: here every collider of the
    // hit box goes off.
    void SwitchOffHitBox() {
        for (auto* c : PlayerObject().FindChild("HitBox")->GetComponents<engine::Collider2D>()) {
            c->SetEnabled(false);
        }
    }
    engine::Rigidbody2D& Body() { return *PlayerObject().GetComponent<engine::Rigidbody2D>(); }
    engine::Animator& Sprite() {
        return *PlayerObject().FindChild("Sprite")->GetComponent<engine::Animator>();
    }
    engine::Animator& WebSprite() {
        return *PlayerObject().FindChild("Web Sprite")->GetComponent<engine::Animator>();
    }
    engine::SpriteRenderer& SpriteRenderer() {
        return *PlayerObject().FindChild("Sprite")->GetComponent<engine::SpriteRenderer>();
    }
    engine::SpriteRenderer& WebRenderer() {
        return *PlayerObject().FindChild("Web Sprite")->GetComponent<engine::SpriteRenderer>();
    }
    engine::GameObject& BarObject() { return *GetScene().Find("Bar"); }
    // The name must belong to an object made by Character, as the result is dereferenced without a
    // check.
    CountingNPC& Npc(const std::string& name) {
        return *GetScene().Find(name)->GetComponent<CountingNPC>();
    }
    bool IsSoundPlaying(game::Sound::ESound sound) {
        engine::AudioSource* source = game::SoundManager::Instance->SourceOf(sound);
        // A sound that has no source counts as not playing.
        return source && source->IsPlaying();
    }
    float X() { return PlayerObject().GetTransform().Position().x; }

    // Null until SetUp has added the input system.
    engine::Input* input = nullptr;

private:
    // A bare list of JSON elements; Controller puts the brackets round it.
    static constexpr const char* SPRITE_PARAMETERS = R"(
        {"name": "Speed", "type": "float"}, {"name": "IsSneaking", "type": "bool"},
        {"name": "IsDizzy", "type": "bool"}, {"name": "IsSurprising", "type": "bool"},
        {"name": "IsHiding", "type": "bool"}, {"name": "IsBeingDamaged", "type": "bool"})";
    static constexpr const char* EMOTE_PARAMETERS = R"({"name": "CanInteract", "type": "bool"})";

    // Wraps the parameters in the smallest controller the tests need: one state with an empty clip
    // and no transitions. The animators can then hold the values the player writes without
    // changing state.
    static std::shared_ptr<const engine::animation::AnimatorController>
    Controller(const std::string& parameters) {
        auto result = engine::animation::AnimatorControllerLoader::FromString(
            R"({"parameters": [)" + parameters +
                R"(], "clips": [{"name": "Idle", "tracks": []}], "states": [{"name": "Idle"}]})",
            "player-test");
        // EXPECT rather than ASSERT, because ASSERT can only be used in functions that return
        // nothing.
        EXPECT_TRUE(result.IsOk()) << result.Error;
        return result.Controller;
    }

    // Key events for the next frame, applied in the order they were queued.
    std::vector<engine::InputEvent> _pending;
};

} // namespace player_test
