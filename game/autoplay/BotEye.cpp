#include "game/autoplay/BotEye.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/UIText.h"
#include "game/candy/Candy.h"
#include "game/candy/GlimsaCandy.h"
#include "game/candy/Web.h"
#include "game/npc/NPC.h"
#include "game/player/PlayerController.h"
#include "game/round/C.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace game {
namespace {

constexpr const char* CANDY_COUNTER = "Candy Count";
constexpr std::string_view STAR_FRAME = "#star";

// The kinds of component the eye looks for, as bits.
constexpr std::uint8_t KIND_PLAYER = 1 << 0;
constexpr std::uint8_t KIND_CAMERA = 1 << 1;
constexpr std::uint8_t KIND_CHARACTER = 1 << 2;
constexpr std::uint8_t KIND_WEB = 1 << 3;
constexpr std::uint8_t KIND_CANDY = 1 << 4;
constexpr std::uint8_t KIND_GIFT = 1 << 5;
constexpr std::uint8_t KIND_SPRITE = 1 << 6;
constexpr std::uint8_t KIND_TEXT = 1 << 7;

using engine::Component;

std::uint8_t KindsOfClass(Component& component) {
    std::uint8_t kinds = 0;
    kinds |= component.As<PlayerController>() ? KIND_PLAYER : 0;
    kinds |= component.As<engine::Camera>() ? KIND_CAMERA : 0;
    kinds |= component.As<NPC>() ? KIND_CHARACTER : 0;
    kinds |= component.As<Web>() ? KIND_WEB : 0;
    kinds |= component.As<Candy>() ? KIND_CANDY : 0;
    kinds |= component.As<GlimsaCandy>() ? KIND_GIFT : 0;
    kinds |= component.As<engine::SpriteRenderer>() ? KIND_SPRITE : 0;
    kinds |= component.As<engine::UIText>() ? KIND_TEXT : 0;
    return kinds;
}

// Which of the kinds a component is depends on its class alone, so it is worked out once per
// class and kept by the class's type_info (the same class may have more than one, from
// different libraries: each is kept and each gives the same answer).
std::uint8_t KindsOf(Component& component) {
    struct Entry {
        const std::type_info* Class = nullptr;
        std::uint8_t Kinds = 0;
    };
    constexpr std::size_t SLOTS = 256; // a power of two, well above the game's component classes
    thread_local std::array<Entry, SLOTS> classes{};
    const std::type_info* type = &typeid(component);
    std::size_t at = (reinterpret_cast<std::uintptr_t>(type) >> 4) & (SLOTS - 1);
    for (std::size_t probes = 0; probes < SLOTS; ++probes, at = (at + 1) & (SLOTS - 1)) {
        Entry& entry = classes[at];
        if (entry.Class == type) {
            return entry.Kinds;
        }
        if (entry.Class == nullptr) {
            entry = {type, KindsOfClass(component)};
            return entry.Kinds;
        }
    }
    return KindsOfClass(component); // the table is full: work it out every time
}

struct FirstOfEachKind {
    const PlayerController* Player = nullptr;
    const engine::Camera* Camera = nullptr;
    const NPC* Character = nullptr;
    const Web* FlyingWeb = nullptr;
    const Candy* LooseCandy = nullptr;
    const GlimsaCandy* Gift = nullptr;
    const engine::SpriteRenderer* Sprite = nullptr;
    const engine::UIText* Text = nullptr;
};

template <class T>
void TakeFirst(const T*& first, Component& component, std::uint8_t kinds, std::uint8_t kind) {
    if (!first && (kinds & kind) != 0) {
        first = component.As<T>();
    }
}

bool HasDamageChild(const engine::GameObject& object) {
    for (const engine::Transform* child : object.GetTransform().Children()) {
        const engine::GameObject& c = child->GetGameObject();
        if (c.CompareTag(C::TAG_DAMAGE) || HasDamageChild(c)) {
            return true;
        }
    }
    return false;
}

// The parts of a figure by name, breadth first: each the first child of that name, or the
// first deeper down, level by level. The queue is kept from one figure to the next.
struct Parts {
    const engine::GameObject* Sprite = nullptr;
    const engine::GameObject* Emote = nullptr;
};
Parts FindParts(const engine::GameObject& root) {
    thread_local std::vector<const engine::GameObject*> queue;
    queue.clear();
    queue.push_back(&root);
    Parts parts;
    for (std::size_t next = 0; next < queue.size() && !(parts.Sprite && parts.Emote); ++next) {
        for (const engine::Transform* t : queue[next]->GetTransform().Children()) {
            const engine::GameObject& c = t->GetGameObject();
            if (!parts.Sprite && c.Name == "Sprite") {
                parts.Sprite = &c;
            } else if (!parts.Emote && c.Name == "Emote") {
                parts.Emote = &c;
            }
            queue.push_back(&c);
        }
    }
    return parts;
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

void FindAllParts(SeenObject& s) {
    const engine::GameObject& object = *s.Object;
    const Parts parts = FindParts(object);
    s.SpritePart = parts.Sprite;
    s.SpritePartRenderer =
        s.SpritePart ? s.SpritePart->GetComponent<engine::SpriteRenderer>() : nullptr;
    s.EmotePart = parts.Emote;
    s.EmotePartRenderer =
        s.EmotePart ? s.EmotePart->GetComponent<engine::SpriteRenderer>() : nullptr;
    s.HasDamagePart = HasDamageChild(object);
    s.HasCannon = object.FindChild("Cannon") != nullptr;
    s.Look = LookOf(object);
    s.LooksLikePursuer = s.Look == "feyrick";
    s.LooksLikeRiser = s.Look == "cadmire";
    s.Mouths = MouthsOf(object);
    s.PriceBubble = object.FindChild("Price Bubble");
    const engine::GameObject* price = s.PriceBubble ? s.PriceBubble->FindChild("Price") : nullptr;
    s.PriceLabel = price ? price->GetComponent<engine::TextLabel>() : nullptr;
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
    seen.StreetCameras.clear();
    for (const auto& object : scene.Objects()) {
        // The first component of each kind, as GetComponent would find it, in one walk over
        // the components: most are none of these kinds, which their class tells at once.
        FirstOfEachKind first;
        for (const auto& component : object->Components()) {
            const std::uint8_t kinds = KindsOf(*component);
            if (kinds == 0) {
                continue;
            }
            Component& c = *component;
            TakeFirst(first.Player, c, kinds, KIND_PLAYER);
            TakeFirst(first.Camera, c, kinds, KIND_CAMERA);
            TakeFirst(first.Character, c, kinds, KIND_CHARACTER);
            TakeFirst(first.FlyingWeb, c, kinds, KIND_WEB);
            TakeFirst(first.LooseCandy, c, kinds, KIND_CANDY);
            TakeFirst(first.Gift, c, kinds, KIND_GIFT);
            TakeFirst(first.Sprite, c, kinds, KIND_SPRITE);
            TakeFirst(first.Text, c, kinds, KIND_TEXT);
        }
        const bool isTree = object->CompareTag(C::TAG_TREE);
        const bool isCandyCounter = object->Name == CANDY_COUNTER;
        // Pictures are given when an object is made; a star comes from the star template.
        const bool mayBeStar = first.Sprite && first.Sprite->Sprite.Path.ends_with(STAR_FRAME);
        if (!mayBeStar && !isCandyCounter && !isTree && !first.Player && !first.Camera &&
            !first.Character && !first.FlyingWeb && !first.LooseCandy) {
            continue; // neither list shows it
        }
        SeenObject s;
        s.Object = object.get();
        s.Player = first.Player;
        s.Camera = first.Camera;
        s.Character = first.Character;
        s.FlyingWeb = first.FlyingWeb;
        s.LooseCandy = first.LooseCandy;
        s.Gift = first.Gift;
        s.Sprite = first.Sprite;
        s.Text = first.Text;
        s.IsTree = isTree;
        s.IsCandyCounter = isCandyCounter;
        s.MayBeStar = mayBeStar;
        if (s.Character) {
            FindAllParts(s);
        }
        if (s.MayBeStar || s.Camera || s.IsCandyCounter) {
            seen.Twists.push_back(s);
        }
        if (s.Player || s.Camera || s.Character || s.FlyingWeb || s.LooseCandy || s.IsTree) {
            if (s.Camera && !s.Player) {
                seen.StreetCameras.push_back(seen.Street.size());
            }
            seen.Street.push_back(std::move(s));
        }
    }
    seenVersion = scene.StructureVersion();
    return seen;
}

} // namespace game
