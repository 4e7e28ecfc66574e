/*
 * Builds a street scene from JSON text pieced together out of strings, and hands out the
 * characters and animators in it. SetUp installs the physics and animation systems and registers
 * the component types that the JSON names. LoadStreet has to run before Stage, Object or the
 * helpers built on Object, since these dereference what they look up. A test joins Character
 * strings with commas, passes them to LoadStreet and fetches each one through Npc, which also
 * gives its animators a controller. The shrink time passed to LoadStreet is kept and becomes a
 * clip length when Controller writes its text.
 */
#pragma once
// A small street for character and candy tests: a stage with one candy template and
// a removal effect, characters built from settings given as JSON, and animators
// whose parameters can be read back.

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorControllerLoader.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/RenderSystem.h"
#include "game/GameModule.h"
#include "game/candy/Candy.h"
#include "game/npc/NPC.h"
#include "game/player/PlayerController.h"
#include "game/round/StageManager.h"
#include "support/EngineFixture.h"

#include <memory>
#include <string>

namespace testing_support {

class StreetFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Eng().AddSystem(std::make_unique<engine::PhysicsWorld>(engine::Vector2{0.0f, 0.0f}));
        Eng().AddSystem(std::make_unique<engine::AnimationSystem>());
        engine::RegisterPhysicsComponents();
        engine::RegisterRenderComponents();
        engine::RegisterAnimationComponents();
        game::RegisterRoundComponents();
        game::RegisterPlayerComponents();
        // Registers the type only if the global registry does not hold the name yet, whether from
        // the call just above or from an earlier test in the same process.
        if (!engine::ComponentRegistry::Global().Has("PlayerController")) {
            engine::ComponentRegistry::Global().Register<game::PlayerController>(
                "PlayerController");
        }
        game::RegisterNpcComponents();
        game::RegisterCandyComponents();
    }

    // The stage, the candy template (shrink clip of shrinkSeconds) and extra objects.
    void LoadStreet(const std::string& extraObjects = "", float shrinkSeconds = 0.5f) {
        // Kept for Controller, because the scene text does not contain it. Animators that already
        // have clips keep their old length.
        _shrinkSeconds = shrinkSeconds;
        std::string objects = R"({"name": "Stage", "components": [{"type": "StageManager",
            "_candyTemplates": [{"template": "Candy"}], "CandyParticle": {"template": "Puff"}}]})";
        // extraObjects is one or more JSON objects separated by commas, with none at either end.
        // Adding the comma for an empty string would leave a trailing one in the list.
        if (!extraObjects.empty()) {
            objects += "," + extraObjects;
        }
        LoadSceneText(R"({"templates": {
            "Candy": {"name": "Candy", "tag": "Candy", "components": [
                {"type": "Rigidbody2D", "GravityScale": 0},
                {"type": "CircleCollider2D", "Radius": 0.2},
                {"type": "Candy", "_animator": {"ref": ""}}, {"type": "Animator"}]},
            "Puff": {"name": "Puff", "components": []}},
          "objects": [)" +
                      objects + "]}");
        // The stage's own round flow (preparation, countdown) stays out of these tests:
        // only its lists, templates and round flag are used.
        Stage().SetEnabled(false);
        Stage().IsPlaying = true;
    }

    // A character object with the NPC-family component `type` and its settings.
    static std::string Character(const std::string& name, float x, const std::string& type,
                                 const std::string& settings = "") {
        // The settings are bare JSON members without braces. Type "NPC" with settings "Speed": 2
        // becomes {"type": "NPC", "Speed": 2}.
        std::string component = R"({"type": ")" + type + R"(")";
        if (!settings.empty()) {
            component += ", " + settings;
        }
        component += "}";
        // The name goes in unescaped, and std::to_string writes six decimals, so an x of 1.5 reads
        // 1.500000. SpriteAnimator, EmoteAnimator and GiveAnimators find the children by the names
        // "Sprite" and "Emote", so these have to stay in step.
        return R"({"name": ")" + name + R"(", "position": [)" + std::to_string(x) +
               R"(, 0, 0], "components": [{"type": "Rigidbody2D", "GravityScale": 0},
                 {"type": "BoxCollider2D", "IsTrigger": true, "Size": [20, 4]}, )" +
               component + R"(], "children": [
                 {"name": "Sprite", "components": [{"type": "SpriteRenderer"},
                   {"type": "BoxCollider2D", "Size": [1, 1], "IsTrigger": true},
                   {"type": "Animator"}]},
                 {"name": "Emote", "components": [{"type": "Animator"}]}]})";
    }

    game::StageManager& Stage() { return *game::StageManager::Instance; }
    engine::GameObject& Object(const std::string& name) { return *GetScene().Find(name); }

    // T can be a more specific component than NPC. Calling this again for the same character is
    // harmless, because GiveAnimators passes over animators that already have clips.
    template <class T = game::NPC>
    T& Npc(const std::string& name) {
        T* npc = Object(name).GetComponent<T>();
        EXPECT_NE(npc, nullptr);
        GiveAnimators(Object(name));
        return *npc;
    }

    engine::Animator& SpriteAnimator(const std::string& name) {
        return *Object(name).FindChild("Sprite")->GetComponent<engine::Animator>();
    }
    engine::Animator& EmoteAnimator(const std::string& name) {
        return *Object(name).FindChild("Emote")->GetComponent<engine::Animator>();
    }

    int LiveCandies() const {
        int count = 0;
        for (auto* candy : _engine->GetScene().FindObjectsOfType<game::Candy>()) {
            count += candy ? 1 : 0;
        }
        return count;
    }
    int Puffs() const {
        int count = 0;
        // Puffs are counted by object name because their template has no component to search for.
        // Objects already marked for destruction can still be in the list and are left out.
        for (const auto& object : _engine->GetScene().Objects()) {
            count += (object->Name == "Puff" && !object->IsDestroying()) ? 1 : 0;
        }
        return count;
    }

    // A controller with every parameter characters and candies use, and a shrink clip.
    std::shared_ptr<const engine::animation::AnimatorController> Controller() const {
        // The raw string is broken off to insert the length, so 0.5 becomes "length": 0.500000.
        // The clip has no tracks: it lasts that long but moves nothing.
        const std::string text = R"({"parameters": [
            {"name": "Speed", "type": "float"}, {"name": "IsSurprised", "type": "bool"},
            {"name": "IsAttacking", "type": "bool"}, {"name": "Exclamation", "type": "bool"},
            {"name": "Question", "type": "trigger"}, {"name": "Surprised", "type": "trigger"},
            {"name": "Silent", "type": "trigger"}, {"name": "Shrink", "type": "trigger"}],
          "clips": [{"name": "Shrink", "length": )" +
                                 std::to_string(_shrinkSeconds) + R"(, "tracks": []}],
          "states": [{"name": "Idle"}]})";
        auto result = engine::animation::AnimatorControllerLoader::FromString(text, "test");
        EXPECT_TRUE(result.IsOk()) << result.Error;
        return result.Controller;
    }

    // Only animators without clips receive a controller, so one that a test has set up itself is
    // kept. A child that is not found is skipped. Each animator gets a controller parsed afresh
    // with the shrink time of that moment.
    void GiveAnimators(engine::GameObject& object) {
        for (auto* animator : {object.FindChild("Sprite"), object.FindChild("Emote")}) {
            if (animator) {
                if (auto* a = animator->GetComponent<engine::Animator>();
                    a && a->ClipCount() == 0) {
                    a->SetController(Controller());
                }
            }
        }
    }

    float _shrinkSeconds = 0.5f;
};

} // namespace testing_support
