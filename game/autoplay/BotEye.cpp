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

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <typeinfo>
#include <utility>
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

// An object drawn by a sprite, and whether its picture was the star's when last looked at.
// What picture an object shows may change in play, so at every change of the structure these
// are looked at again for a star that came or went.
struct Pictured {
    std::uint64_t Serial = 0;
    const engine::GameObject* Object = nullptr;
    const engine::SpriteRenderer* Sprite = nullptr;
    bool IsStar = false;
};

bool IsStarPicture(const engine::SpriteRenderer& sprite) {
    return sprite.Sprite.Path.ends_with(STAR_FRAME);
}

// What the eye makes of one object, or nothing when neither list shows it; an object drawn by
// a sprite is added to `pictured` either way.
bool Examine(const engine::GameObject& object, SeenObject& s, std::vector<Pictured>& pictured) {
    // The first component of each kind, as GetComponent would find it, in one walk over
    // the components: most are none of these kinds, which their class tells at once.
    FirstOfEachKind first;
    for (const auto& component : object.Components()) {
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
    const bool isTree = object.CompareTag(C::TAG_TREE);
    const bool isCandyCounter = object.Name == CANDY_COUNTER;
    // Pictures are given when an object is made; a star comes from the star template.
    const bool mayBeStar = first.Sprite && IsStarPicture(*first.Sprite);
    if (first.Sprite) {
        pictured.push_back({object.Serial(), &object, first.Sprite, mayBeStar});
    }
    if (!mayBeStar && !isCandyCounter && !isTree && !first.Player && !first.Camera &&
        !first.Character && !first.FlyingWeb && !first.LooseCandy) {
        return false;
    }
    s = SeenObject{};
    s.Object = &object;
    s.Serial = object.Serial();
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
    using ERole = SeenObject::ERole;
    s.Role = s.Player                      ? ERole::Player
             : s.Camera                    ? ERole::Camera
             : s.Character                 ? ERole::Character
             : s.FlyingWeb || s.LooseCandy ? ERole::CandyMover
             : s.IsTree                    ? ERole::Tree
                                           : ERole::None;
    if (s.Character) {
        FindAllParts(s);
    }
    return true;
}

bool OnTwists(const SeenObject& s) {
    return s.MayBeStar || s.Camera || s.IsCandyCounter;
}
bool OnStreet(const SeenObject& s) {
    return s.Player || s.Camera || s.Character || s.FlyingWeb || s.LooseCandy || s.IsTree;
}

void FindStreetCameras(SeenStage& seen) {
    seen.StreetCameras.clear();
    for (std::size_t i = 0; i < seen.Street.size(); ++i) {
        if (seen.Street[i].Camera && !seen.Street[i].Player) {
            seen.StreetCameras.push_back(i);
        }
    }
}

void LookAtEverything(const engine::Scene& scene, SeenStage& seen,
                      std::vector<Pictured>& pictured) {
    seen.Street.clear();
    seen.Twists.clear();
    pictured.clear();
    SeenObject s;
    for (const auto& object : scene.Objects()) {
        if (!Examine(*object, s, pictured)) {
            continue;
        }
        if (OnTwists(s)) {
            seen.Twists.push_back(s);
        }
        if (OnStreet(s)) {
            seen.Street.push_back(std::move(s));
        }
    }
    FindStreetCameras(seen);
}

// A few serials, asked after for every object drawn by a sprite at each change of the
// structure: a bit for each serial answers at once where a search of the list took a dozen
// steps. The bits set are cleared when the next serials are given.
class SerialBits {
public:
    void Assign(const std::vector<std::uint64_t>& serials) {
        for (const std::uint64_t serial : _serials) {
            _words[serial >> 6] = 0;
        }
        _serials.assign(serials.begin(), serials.end());
        for (const std::uint64_t serial : _serials) {
            const std::size_t word = serial >> 6;
            if (word >= _words.size()) {
                _words.resize(word + 1, 0);
            }
            _words[word] |= std::uint64_t{1} << (serial & 63);
        }
    }
    bool Contains(std::uint64_t serial) const {
        const std::size_t word = serial >> 6;
        return word < _words.size() && ((_words[word] >> (serial & 63)) & 1) != 0;
    }

private:
    std::vector<std::uint64_t> _words;
    std::vector<std::uint64_t> _serials;
};

// Each list keeps the objects not looked at again, and takes in those looked at again (in
// the scene's order, as `fresh` is), by their place in the scene.
void MergeInto(std::vector<SeenObject>& list, const SerialBits& redone,
               std::vector<SeenObject>& fresh) {
    std::erase_if(list, [&](const SeenObject& s) { return redone.Contains(s.Serial); });
    if (fresh.empty()) {
        return;
    }
    thread_local std::vector<SeenObject> merged;
    merged.clear();
    merged.reserve(list.size() + fresh.size());
    auto a = list.begin();
    auto b = fresh.begin();
    while (a != list.end() || b != fresh.end()) {
        if (b == fresh.end() || (a != list.end() && a->Serial < b->Serial)) {
            merged.push_back(std::move(*a++));
        } else {
            merged.push_back(std::move(*b++));
        }
    }
    list.swap(merged);
}

// Brings the lists up to date with the changes: what was removed leaves them, and each object
// that changed is looked at again, with its ancestors (a character's parts are worked out
// from everything below it).
void LookAtChanges(std::span<const engine::Scene::StructureChange> changes, SeenStage& seen,
                   std::vector<Pictured>& pictured) {
    thread_local std::vector<std::uint64_t> removed;
    thread_local std::vector<std::pair<std::uint64_t, const engine::GameObject*>> changed;
    removed.clear();
    changed.clear();
    for (const auto& change : changes) {
        if (change.Removed) {
            removed.push_back(change.Serial);
        }
    }
    std::sort(removed.begin(), removed.end());
    for (const auto& change : changes) {
        if (change.Removed || std::binary_search(removed.begin(), removed.end(), change.Serial)) {
            continue; // gone by now: not to be read
        }
        for (const engine::GameObject* o = change.Object; o;) {
            changed.emplace_back(o->Serial(), o);
            const engine::Transform* parent = o->GetTransform().Parent();
            o = parent ? &parent->GetGameObject() : nullptr;
        }
    }
    std::sort(changed.begin(), changed.end());
    changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
    const auto isChanged = [](std::uint64_t serial) {
        const auto at =
            std::lower_bound(changed.begin(), changed.end(),
                             std::pair<std::uint64_t, const engine::GameObject*>(serial, nullptr));
        return at != changed.end() && at->first == serial;
    };
    // A removed object's sprite is not to be read: its picture leaves the list first (it would
    // below, with those looked at again), so most changes, which remove nothing, ask nothing
    // of the pictures but their sprites.
    if (!removed.empty()) {
        thread_local SerialBits isRemoved;
        isRemoved.Assign(removed);
        std::erase_if(pictured, [](const Pictured& p) { return isRemoved.Contains(p.Serial); });
    }
    // Pictures that turned into the star's or from it, on objects not changed otherwise (the
    // others are looked at again anyway).
    const std::size_t changedBefore = changed.size();
    for (const Pictured& p : pictured) {
        if (IsStarPicture(*p.Sprite) != p.IsStar && !isChanged(p.Serial)) {
            changed.emplace_back(p.Serial, p.Object);
        }
    }
    if (changed.size() != changedBefore) {
        std::sort(changed.begin(), changed.end());
    }

    thread_local std::vector<std::uint64_t> redone;
    thread_local std::vector<SeenObject> street;
    thread_local std::vector<SeenObject> twists;
    redone.clear();
    street.clear();
    twists.clear();
    redone.assign(removed.begin(), removed.end());
    for (const auto& entry : changed) {
        redone.push_back(entry.first);
    }
    std::sort(redone.begin(), redone.end());
    thread_local SerialBits isRedone;
    isRedone.Assign(redone);
    std::erase_if(pictured, [](const Pictured& p) { return isRedone.Contains(p.Serial); });
    SeenObject s;
    for (const auto& [serial, object] : changed) {
        if (!Examine(*object, s, pictured)) {
            continue;
        }
        if (OnTwists(s)) {
            twists.push_back(s);
        }
        if (OnStreet(s)) {
            street.push_back(std::move(s));
        }
    }
    MergeInto(seen.Street, isRedone, street);
    MergeInto(seen.Twists, isRedone, twists);
    FindStreetCameras(seen);
}

} // namespace

SeenStage SeenObjectsAfresh(const engine::Scene& scene) {
    SeenStage seen;
    std::vector<Pictured> pictured;
    LookAtEverything(scene, seen, pictured);
    return seen;
}

const SeenStage& SeenObjects(const engine::Scene& scene) {
    thread_local const engine::Scene* seenScene = nullptr;
    thread_local std::uint64_t seenVersion = ~std::uint64_t{0};
    thread_local SeenStage seen;
    thread_local std::vector<Pictured> pictured;
    if (&scene == seenScene && scene.StructureVersion() == seenVersion) {
        return seen;
    }
    // A scene answers only for versions it had, so another scene at the same address is
    // looked at afresh.
    std::span<const engine::Scene::StructureChange> changes;
    if (&scene == seenScene && scene.ChangesSince(seenVersion, changes)) {
        LookAtChanges(changes, seen, pictured);
    } else {
        LookAtEverything(scene, seen, pictured);
    }
    seenScene = &scene;
    seenVersion = scene.StructureVersion();
    return seen;
}

} // namespace game
