#include "game/autoplay/BotEye.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/UIText.h"
#include "game/candy/Candy.h"
#include "game/candy/GlimsaCandy.h"
#include "game/candy/Web.h"
#include "game/npc/NPC.h"
#include "game/player/PlayerController.h"
#include "game/round/C.h"

#include <cstdint>
#include <string_view>

namespace game {
namespace {

constexpr const char* CANDY_COUNTER = "Candy Count";
constexpr std::string_view STAR_FRAME = "#star";

bool HasDamageChild(const engine::GameObject& object) {
    for (const engine::Transform* child : object.GetTransform().Children()) {
        const engine::GameObject& c = child->GetGameObject();
        if (c.CompareTag(C::TAG_DAMAGE) || HasDamageChild(c)) {
            return true;
        }
    }
    return false;
}

// A part of a figure by name, breadth first: a child, or deeper.
const engine::GameObject* FindPart(const engine::GameObject& root, std::string_view name) {
    std::vector<const engine::GameObject*> level{&root};
    while (!level.empty()) {
        std::vector<const engine::GameObject*> next;
        for (const engine::GameObject* at : level) {
            for (const engine::Transform* t : at->GetTransform().Children()) {
                const engine::GameObject& c = t->GetGameObject();
                if (c.Name == name) {
                    return &c;
                }
                next.push_back(&c);
            }
        }
        level = std::move(next);
    }
    return nullptr;
}

// The name of the sheet the character's picture comes from ("feyrick" for
// art/characters/feyrick/sheet.json).
std::string LookOf(const engine::GameObject& object) {
    const engine::GameObject* sprite = object.FindChild("Sprite");
    const auto* renderer = sprite ? sprite->GetComponent<engine::SpriteRenderer>() : nullptr;
    if (!renderer) {
        return {};
    }
    const std::string& sheet = renderer->Frames.Path;
    const size_t end = sheet.rfind('/');
    if (end == std::string::npos) {
        return {};
    }
    const size_t start = sheet.rfind('/', end - 1);
    return sheet.substr(start == std::string::npos ? 0 : start + 1,
                        end - (start == std::string::npos ? 0 : start + 1));
}

// An eater's mouth may sit under its body's sizer: the whole figure is looked through, but
// not what hangs under a mouth.
std::vector<const engine::Collider2D*> MouthsOf(const engine::GameObject& character) {
    std::vector<const engine::Collider2D*> mouths;
    std::vector<const engine::GameObject*> open{&character};
    while (!open.empty()) {
        const engine::GameObject* at = open.back();
        open.pop_back();
        for (const engine::Transform* t : at->GetTransform().Children()) {
            const engine::GameObject& child = t->GetGameObject();
            if (child.Name == "Mouth") {
                if (const auto* collider = child.GetComponent<engine::Collider2D>()) {
                    mouths.push_back(collider);
                }
            } else {
                open.push_back(&child);
            }
        }
    }
    return mouths;
}

void FindParts(SeenObject& s) {
    const engine::GameObject& object = *s.Object;
    s.SpritePart = FindPart(object, "Sprite");
    s.SpritePartRenderer =
        s.SpritePart ? s.SpritePart->GetComponent<engine::SpriteRenderer>() : nullptr;
    s.EmotePart = FindPart(object, "Emote");
    s.EmotePartRenderer =
        s.EmotePart ? s.EmotePart->GetComponent<engine::SpriteRenderer>() : nullptr;
    s.HasDamagePart = HasDamageChild(object);
    s.HasCannon = object.FindChild("Cannon") != nullptr;
    s.Look = LookOf(object);
    s.Mouths = MouthsOf(object);
}

} // namespace

const SeenStage& SeenObjects(const engine::Scene& scene) {
    // Scene structure versions are never shared, not even by one scene after another, so
    // the version alone says whether the list is still this scene's as it stands.
    thread_local std::uint64_t seenVersion = ~std::uint64_t{0};
    thread_local SeenStage seen;
    if (scene.StructureVersion() == seenVersion) {
        return seen;
    }
    seen.Street.clear();
    seen.Twists.clear();
    for (const auto& object : scene.Objects()) {
        SeenObject s;
        s.Object = object.get();
        s.Player = object->GetComponent<PlayerController>();
        s.Camera = object->GetComponent<engine::Camera>();
        s.Character = object->GetComponent<NPC>();
        s.FlyingWeb = object->GetComponent<Web>();
        s.LooseCandy = object->GetComponent<Candy>();
        s.Gift = object->GetComponent<GlimsaCandy>();
        s.Sprite = object->GetComponent<engine::SpriteRenderer>();
        s.Text = object->GetComponent<engine::UIText>();
        s.IsTree = object->CompareTag(C::TAG_TREE);
        s.IsCandyCounter = object->Name == CANDY_COUNTER;
        // Pictures are given when an object is made; a star comes from the star template.
        s.MayBeStar = s.Sprite && s.Sprite->Sprite.Path.ends_with(STAR_FRAME);
        if (s.Character) {
            FindParts(s);
        }
        if (s.MayBeStar || s.Camera || s.IsCandyCounter) {
            seen.Twists.push_back(s);
        }
        if (s.Player || s.Camera || s.Character || s.FlyingWeb || s.LooseCandy || s.IsTree) {
            seen.Street.push_back(std::move(s));
        }
    }
    seenVersion = scene.StructureVersion();
    return seen;
}

} // namespace game
