#include "game/autoplay/Bot.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/SpriteRenderer.h"
#include "game/candy/Candy.h"
#include "game/npc/NPC.h"
#include "game/player/PlayerController.h"
#include "game/round/C.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <utility>

namespace game {
namespace {

float Sign(float value) {
    return value < 0.0f ? -1.0f : 1.0f;
}

// True when someone at fromX facing that way has toX in front.
bool Faces(bool bFacingRight, float fromX, float toX) {
    return bFacingRight ? toX > fromX : toX < fromX;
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

// The name of the frame the child's sprite shows, when it is drawn and not faded out: what a
// player reads off the screen. Empty when nothing is shown.
std::string_view ShownFrame(const engine::GameObject& root, std::string_view child) {
    for (const engine::Transform* t : root.GetTransform().Children()) {
        const engine::GameObject& c = t->GetGameObject();
        if (c.Name != child || !c.ActiveInHierarchy()) {
            continue;
        }
        const auto* sprite = c.GetComponent<engine::SpriteRenderer>();
        if (!sprite || !sprite->IsEnabled() || !sprite->Visible || sprite->Color.a <= 0.05f ||
            !sprite->Frames || !sprite->Sprite) {
            return {};
        }
        return sprite->Frames->NameOf(sprite->Sprite.Value.get());
    }
    return {};
}

bool Shows(const engine::GameObject& root, std::string_view child, std::string_view prefix) {
    const std::string_view frame = ShownFrame(root, child);
    return !frame.empty() && frame.starts_with(prefix);
}

BotView::EEmote ShownEmote(const engine::GameObject& object) {
    using E = BotView::EEmote;
    static constexpr std::pair<const char*, E> ICONS[] = {{"exclamation", E::Exclamation},
                                                          {"question", E::Question},
                                                          {"surprised", E::Surprised},
                                                          {"silent", E::Silent}};
    const std::string_view frame = ShownFrame(object, "Emote");
    for (const auto& [prefix, emote] : ICONS) {
        if (!frame.empty() && frame.starts_with(prefix)) {
            return emote;
        }
    }
    return E::None;
}

bool IsDrawnMirrored(const engine::GameObject& object, DirectionX fallback) {
    for (const engine::Transform* child : object.GetTransform().Children()) {
        const engine::GameObject& c = child->GetGameObject();
        if (c.Name == "Sprite") {
            if (const auto* sprite = c.GetComponent<engine::SpriteRenderer>()) {
                return sprite->FlipX;
            }
        }
    }
    return fallback == DirectionX::Right;
}

bool IsSeen(const engine::GameObject& object) {
    return object.ActiveInHierarchy() && !object.IsDestroying();
}

// The objects on the stage with a component of type T, each once, in the scene's order.
template <class T>
void CollectObjectsWith(const engine::Scene& scene, std::vector<const engine::GameObject*>& out) {
    out.clear();
    scene.ForEachObjectOfType<T>([&out](const T& c) {
        const engine::GameObject& object = c.GetGameObject();
        if (IsSeen(object) && (out.empty() || out.back() != &object)) {
            out.push_back(&object);
        }
    });
}

// The trees stand still and keep their tag: they are looked for again only when objects come
// or go, not among every object every frame.
const std::vector<const engine::GameObject*>& TaggedTrees(const engine::Scene& scene) {
    static std::uint64_t seenVersion = 0;
    static std::vector<const engine::GameObject*> trees;
    if (scene.StructureVersion() != seenVersion) {
        trees.clear();
        for (const auto& object : scene.Objects()) {
            if (object->CompareTag(C::TAG_TREE)) {
                trees.push_back(object.get());
            }
        }
        seenVersion = scene.StructureVersion();
    }
    return trees;
}

bool Contains(const std::vector<const engine::GameObject*>& sorted, const engine::GameObject* o) {
    return std::binary_search(sorted.begin(), sorted.end(), o);
}

} // namespace

BotView BotView::Look(engine::Scene& scene) {
    using EEmote = BotView::EEmote;
    using Objects = std::vector<const engine::GameObject*>;
    BotView view;
    // Each object counts as the first of these it is: the player, the camera, a character,
    // a candy, a tree. The last player and camera in the scene's order are the ones seen.
    Objects found;
    Objects counted; // sorted by address: "counted already as something else?"
    const auto countNew = [&counted](Objects& objects) {
        std::erase_if(objects,
                      [&counted](const engine::GameObject* o) { return Contains(counted, o); });
        counted.insert(counted.end(), objects.begin(), objects.end());
        std::sort(counted.begin(), counted.end());
    };
    CollectObjectsWith<PlayerController>(scene, found);
    countNew(found);
    for (const engine::GameObject* object : found) {
        const auto* player = object->GetComponent<PlayerController>();
        view.HasPlayer = true;
        view.PlayerX = object->GetTransform().Position().x;
        view.IsPlayerFacingRight = player->IsFacingRight();
        view.IsPlayerHiding = player->IsHiding();
    }
    CollectObjectsWith<engine::Camera>(scene, found);
    countNew(found);
    for (const engine::GameObject* object : found) {
        view.CameraX = object->GetTransform().Position().x;
    }
    auto onScreen = [&view](float x) { return std::abs(x - view.CameraX) <= Bot::VIEW_HALF_WIDTH; };
    CollectObjectsWith<NPC>(scene, found);
    countNew(found);
    for (const engine::GameObject* object : found) {
        const float x = object->GetTransform().Position().x;
        if (!onScreen(x)) {
            continue;
        }
        Character c;
        c.X = x;
        c.IsFacingRight = IsDrawnMirrored(*object, object->GetComponent<NPC>()->FaceDirection);
        c.IsAttacker = HasDamageChild(*object);
        c.Id = object->InstanceId();
        c.IsSurprised = Shows(*object, "Sprite", "surprised");
        c.Emote = ShownEmote(*object);
        c.IsAware = c.Emote == EEmote::Exclamation;
        view.Characters.push_back(c);
    }
    CollectObjectsWith<Candy>(scene, found);
    countNew(found);
    for (const engine::GameObject* object : found) {
        const float x = object->GetTransform().Position().x;
        if (onScreen(x)) {
            view.Candies.push_back(x);
        }
    }
    for (const engine::GameObject* object : TaggedTrees(scene)) {
        if (object->CompareTag(C::TAG_TREE) && IsSeen(*object) && !Contains(counted, object)) {
            const float x = object->GetTransform().Position().x;
            if (onScreen(x)) {
                view.Trees.push_back(x);
            }
        }
    }
    return view;
}

bool Bot::IsVisible(const BotView& view, float x) const {
    return std::abs(x - view.CameraX) <= VIEW_HALF_WIDTH;
}

const BotView::Character* Bot::Threat(const BotView& view) const {
    const BotView::Character* nearest = nullptr;
    for (const BotView::Character& c : view.Characters) {
        const float distance = std::abs(c.X - view.PlayerX);
        if (!IsVisible(view, c.X) || !c.IsAttacker || c.IsSurprised ||
            distance >= DANGER_DISTANCE || !Faces(c.IsFacingRight, c.X, view.PlayerX)) {
            continue;
        }
        if (!nearest || distance < std::abs(nearest->X - view.PlayerX)) {
            nearest = &c;
        }
    }
    return nearest;
}

const BotView::Character* Bot::SurprisableInFront(const BotView& view) const {
    // A surprise startles everyone in reach, and a startled attacker lunges: a careful
    // player leaves attackers alone, so it holds back while one stands in reach.
    for (const BotView::Character& c : view.Characters) {
        if (c.IsAttacker && IsVisible(view, c.X) &&
            Faces(view.IsPlayerFacingRight, view.PlayerX, c.X) &&
            std::abs(c.X - view.PlayerX) < SURPRISE_REACH + 1.0f) {
            return nullptr;
        }
    }
    for (const BotView::Character& c : view.Characters) {
        if (IsVisible(view, c.X) && !c.IsSurprised && !c.IsAware &&
            Faces(view.IsPlayerFacingRight, view.PlayerX, c.X) &&
            std::abs(c.X - view.PlayerX) < SURPRISE_REACH) {
            return &c;
        }
    }
    return nullptr;
}

// The character worth walking to: near, and best with its back to the player.
const BotView::Character* Bot::NextTarget(const BotView& view) const {
    const BotView::Character* best = nullptr;
    float bestScore = 0.0f;
    for (const BotView::Character& c : view.Characters) {
        if (!IsVisible(view, c.X) || c.IsSurprised || c.IsAware || c.IsAttacker) {
            continue;
        }
        const bool facesPlayer = Faces(c.IsFacingRight, c.X, view.PlayerX);
        const float score = std::abs(c.X - view.PlayerX) + (facesPlayer ? 8.0f : 0.0f);
        if (!best || score < bestScore) {
            best = &c;
            bestScore = score;
        }
    }
    return best;
}

const float* Bot::NearestCandy(const BotView& view) const {
    const float* nearest = nullptr;
    for (const float& x : view.Candies) {
        if (IsVisible(view, x) &&
            (!nearest || std::abs(x - view.PlayerX) < std::abs(*nearest - view.PlayerX))) {
            nearest = &x;
        }
    }
    return nearest;
}

const float* Bot::NearestTree(const BotView& view, float within) const {
    const float* nearest = nullptr;
    for (const float& x : view.Trees) {
        const float distance = std::abs(x - view.PlayerX);
        if (distance <= within && (!nearest || distance < std::abs(*nearest - view.PlayerX))) {
            nearest = &x;
        }
    }
    return nearest;
}

BotCommand Bot::PressSurprise(double now) {
    _nextSurpriseAt = now + SURPRISE_COOLDOWN;
    BotCommand command;
    command.IsSurprisePressed = true;
    return command;
}

BotCommand Bot::PressInteract(double now) {
    _nextInteractAt = now + INTERACT_COOLDOWN;
    BotCommand command;
    command.IsInteractPressed = true;
    return command;
}

BotCommand Bot::Evade(const BotView& view, const BotView::Character& threat, double now) {
    if (view.IsPlayerHiding) {
        return {}; // stay behind the tree until it has passed or turned
    }
    if (const float* tree = NearestTree(view, TREE_SEARCH_DISTANCE)) {
        const float dx = *tree - view.PlayerX;
        if (std::abs(dx) > TREE_REACH) {
            return {Sign(dx) * SPRINT, false, false};
        }
        return CanPressInteract(now) ? PressInteract(now) : BotCommand{};
    }
    const bool canReach = !threat.IsAware && std::abs(threat.X - view.PlayerX) < SURPRISE_REACH &&
                          Faces(view.IsPlayerFacingRight, view.PlayerX, threat.X);
    if (canReach && CanPressSurprise(now)) {
        return PressSurprise(now);
    }
    return {-Sign(threat.X - view.PlayerX) * SPRINT, false, false};
}

BotCommand Bot::Wander(const BotView& view) {
    if (!_hasWanderGoal || std::abs(_wanderGoal - view.PlayerX) < 1.0f) {
        std::uniform_real_distribution<float> goal(-STREET_HALF_WIDTH, STREET_HALF_WIDTH);
        _wanderGoal = goal(_random);
        _hasWanderGoal = true;
    }
    const float speed = view.Characters.empty() ? SPRINT : SNEAK;
    return {Sign(_wanderGoal - view.PlayerX) * speed, false, false};
}

BotView Bot::Remember(const BotView& view) {
    BotView seen = view;
    for (BotView::Character& c : seen.Characters) {
        using E = BotView::EEmote;
        if (c.IsSurprised || c.Emote == E::Surprised || c.Emote == E::Silent) {
            _wary.insert(c.Id);
        } else if (c.Emote == E::Question) {
            _wary.erase(c.Id);
        }
        c.IsAware = c.IsAware || _wary.contains(c.Id);
    }
    return seen;
}

BotCommand Bot::Decide(const BotView& view, double now) {
    return DecideOn(Remember(view), now);
}

BotCommand Bot::DecideOn(const BotView& view, double now) {
    if (!view.HasPlayer) {
        return {};
    }
    if (const BotView::Character* threat = Threat(view)) {
        return Evade(view, *threat, now);
    }
    if (view.IsPlayerHiding) {
        return CanPressInteract(now) ? PressInteract(now) : BotCommand{};
    }
    if (SurprisableInFront(view)) {
        return CanPressSurprise(now) ? PressSurprise(now) : BotCommand{};
    }
    const BotView::Character* target = NextTarget(view);
    const float* candy = NearestCandy(view);
    if (candy &&
        (!target || std::abs(*candy - view.PlayerX) < std::abs(target->X - view.PlayerX))) {
        return {Sign(*candy - view.PlayerX) * SPRINT, false, false};
    }
    if (target) {
        const float dx = target->X - view.PlayerX;
        return {Sign(dx) * (std::abs(dx) > SPRINT_UNTIL ? SPRINT : SNEAK), false, false};
    }
    return Wander(view);
}

} // namespace game
