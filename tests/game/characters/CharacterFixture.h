#pragma once
// A street for the characters with a twist: the stage (disabled round flow, playing),
// a player that stands where a test puts it, facing as told, and characters built from
// settings given as JSON, with animators that know every parameter the cast uses.

#include "engine/audio/AudioSystem.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/GameModule.h"
#include "game/npc/StreetFixture.h"
#include "game/player/PlayerController.h"

#include <string>

namespace characters_test {

class CharacterFixture : public testing_support::StreetFixture {
protected:
    void SetUp() override {
        StreetFixture::SetUp();
        game::RegisterCharacterComponents();
        engine::RegisterAudioComponents();
        // Looks and sheets come from the game's own art: the same systems on an engine
        // that finds it.
        UseGameAssets();
        Eng().AddSystem(std::make_unique<engine::PhysicsWorld>(engine::Vector2{0.0f, 0.0f}));
        Eng().AddSystem(std::make_unique<engine::AnimationSystem>());
    }
    void TearDown() override {
        game::StageManager::SeedOverride.reset();
        StreetFixture::TearDown();
    }

    // The street of LoadStreet, with more templates ("Name": {...}, comma-separated) and
    // more stage settings ("_field": value, ...).
    void LoadCast(const std::string& objects, const std::string& templates = "",
                  const std::string& stageFields = "") {
        std::string text = R"({"templates": {
            "Candy": {"name": "Candy", "tag": "Candy", "components": [
                {"type": "Rigidbody2D", "GravityScale": 0},
                {"type": "CircleCollider2D", "Radius": 0.2},
                {"type": "Candy", "_animator": {"ref": ""}}, {"type": "Animator"}]},
            "Puff": {"name": "Puff", "components": []})";
        if (!templates.empty()) {
            text += "," + templates;
        }
        text += R"(}, "objects": [{"name": "Stage", "components": [{"type": "StageManager",
            "_candyTemplates": [{"template": "Candy"}], "CandyParticle": {"template": "Puff"})";
        if (!stageFields.empty()) {
            text += "," + stageFields;
        }
        text += "}]}";
        if (!objects.empty()) {
            text += "," + objects;
        }
        LoadSceneText(text + "]}");
        Stage().SetEnabled(false);
        Stage().IsPlaying = true;
    }

    // A character root tagged "NPC" with a body, its trigger (also the sight zone), the
    // component and its settings, a "Sprite" child (with a trigger collider, as the
    // attackers' hurting reach) and an "Emote"; extraChildren are appended.
    static std::string Cast(const std::string& name, float x, const std::string& type,
                            const std::string& settings = "",
                            const std::string& extraChildren = "") {
        std::string component = R"({"type": ")" + type + R"(")";
        if (!settings.empty()) {
            component += ", " + settings;
        }
        component += "}";
        return R"({"name": ")" + name + R"(", "tag": "NPC", "position": [)" + std::to_string(x) +
               R"(, 0, 0], "components": [
                 {"type": "Rigidbody2D", "BodyType": "Kinematic"},
                 {"type": "BoxCollider2D", "IsTrigger": true, "Size": [1, 2], "Offset": [0, 1]},
                 )" +
               component + R"(], "children": [
                 {"name": "Sprite", "components": [{"type": "SpriteRenderer"},
                   {"type": "BoxCollider2D", "Size": [1, 1], "Offset": [-1.5, 1],
                    "IsTrigger": true},
                   {"type": "Animator"}]},
                 {"name": "Emote", "components": [{"type": "Animator"}]})" +
               (extraChildren.empty() ? "" : "," + extraChildren) + "]}";
    }

    // The stage's player at x, facing right or left (its sprite mirrored when right).
    game::PlayerController& PlacePlayer(float x, bool bFacingRight = false) {
        if (!_player) {
            engine::GameObject& object = GetScene().CreateObject("Player");
            object.Tag = "Player";
            engine::GameObject& sprite = GetScene().CreateObject("Sprite");
            sprite.GetTransform().SetParent(&object.GetTransform(), false);
            sprite.AddComponent<engine::SpriteRenderer>();
            _player = &object.AddComponent<game::PlayerController>();
            Stage().PlayerController.Reset(_player);
        }
        _player->GetTransform().SetPosition({x, 0.0f, 0.0f});
        _player->GetGameObject()
            .FindChild("Sprite")
            ->GetComponent<engine::SpriteRenderer>()
            ->FlipX = bFacingRight;
        return *_player;
    }

    // Lists a character on the street as the spawner would.
    template <class T = game::NPC>
    T& Listed(const std::string& name) {
        T& npc = Cast<T>(name);
        Stage().NPCInstances.emplace_back(&npc);
        Stage().SpawnedUniqueNPCSet.insert(npc.UniqueID);
        return npc;
    }
    template <class T = game::NPC>
    T& Cast(const std::string& name) {
        T* npc = Object(name).GetComponent<T>();
        EXPECT_NE(npc, nullptr) << name;
        GiveCastAnimators(Object(name));
        return *npc;
    }

    float X(const std::string& name) { return Object(name).GetTransform().Position().x; }
    float VelocityX(const std::string& name) {
        return Object(name).GetComponent<engine::Rigidbody2D>()->Velocity().x;
    }
    bool IsGone(const std::string& name) {
        engine::GameObject* object = GetScene().Find(name);
        return !object || object->IsDestroying();
    }

    // Every parameter of the cast's machines; each trigger leads to a state of its name,
    // so a test reads a fired trigger as the state it reached.
    std::shared_ptr<const engine::animation::AnimatorController> CastController() const {
        const char* text = R"({"parameters": [
            {"name": "Speed", "type": "float"}, {"name": "IsSurprised", "type": "bool"},
            {"name": "IsAttacking", "type": "bool"}, {"name": "IsInPursuit", "type": "bool"},
            {"name": "IsBlind", "type": "bool"}, {"name": "IsFacingRight", "type": "bool"},
            {"name": "Phase", "type": "int"}, {"name": "Exclamation", "type": "bool"},
            {"name": "Question", "type": "trigger"}, {"name": "Surprised", "type": "trigger"},
            {"name": "Silent", "type": "trigger"}, {"name": "WakeUp", "type": "trigger"},
            {"name": "Disappear", "type": "trigger"}, {"name": "Attack", "type": "trigger"}],
          "states": [{"name": "Idle"}, {"name": "WakeUp"}, {"name": "Disappear"},
                     {"name": "Attack"}, {"name": "Silent"}],
          "transitions": [
            {"from": "*", "to": "WakeUp", "conditions": [{"parameter": "WakeUp"}]},
            {"from": "*", "to": "Disappear", "conditions": [{"parameter": "Disappear"}]},
            {"from": "*", "to": "Attack", "conditions": [{"parameter": "Attack"}]},
            {"from": "*", "to": "Silent", "conditions": [{"parameter": "Silent"}]}]})";
        auto result = engine::animation::AnimatorControllerLoader::FromString(text, "cast");
        EXPECT_TRUE(result.IsOk()) << result.Error;
        return result.Controller;
    }

    void GiveCastAnimators(engine::GameObject& object) {
        for (engine::Transform* child : object.GetTransform().Children()) {
            if (auto* animator = child->GetGameObject().GetComponent<engine::Animator>();
                animator && animator->ClipCount() == 0 && animator->CurrentStateName().empty()) {
                animator->SetController(CastController());
            }
        }
    }

    engine::Animator& ChildAnimator(const std::string& name, const std::string& child) {
        return *Object(name).FindChild(child)->GetComponent<engine::Animator>();
    }

    game::PlayerController* _player = nullptr;
};

} // namespace characters_test
