#include "game/autoplay/Bot.h"

#include "game/autoplay/BotEye.h"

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
#include <cstddef>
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

// The name of the frame the part's sprite shows, when it is drawn and not faded out: what a
// player reads off the screen. Empty when nothing is shown.
std::string_view ShownFrame(const engine::GameObject* part, const engine::SpriteRenderer* sprite,
                            SeenObject::ShownName& last) {
    if (!part || !part->ActiveInHierarchy()) {
        return {};
    }
    if (!sprite || !sprite->IsEnabled() || !sprite->Visible || sprite->Color.a <= 0.05f ||
        !sprite->Frames || !sprite->Sprite) {
        return {};
    }
    // Sheets never change once loaded: a frame shown again has the name it had.
    const engine::SpriteAtlas* atlas = sprite->Frames.Value.get();
    const engine::Sprite* frame = sprite->Sprite.Value.get();
    if (last.Atlas != atlas || last.Frame != frame) {
        last = {atlas, frame, atlas->NameOf(frame)};
    }
    return last.Name;
}

BotView::EEmote ShownEmote(const SeenObject& character) {
    using E = BotView::EEmote;
    static constexpr std::pair<const char*, E> ICONS[] = {{"exclamation", E::Exclamation},
                                                          {"question", E::Question},
                                                          {"surprised", E::Surprised},
                                                          {"silent", E::Silent}};
    const std::string_view frame =
        ShownFrame(character.EmotePart, character.EmotePartRenderer, character.EmoteShown);
    for (const auto& [prefix, emote] : ICONS) {
        if (!frame.empty() && frame.starts_with(prefix)) {
            return emote;
        }
    }
    return E::None;
}

bool IsShowingSurprise(const SeenObject& character) {
    return ShownFrame(character.SpritePart, character.SpritePartRenderer, character.SpriteShown)
        .starts_with("surprised");
}

bool IsDrawnMirrored(const SeenObject& character, DirectionX fallback) {
    if (character.SpritePartRenderer) {
        return character.SpritePartRenderer->FlipX;
    }
    return fallback == DirectionX::Right;
}

} // namespace

BotView BotView::Look(engine::Scene& scene) {
    BotView view;
    Look(scene, view);
    return view;
}

void BotView::Look(engine::Scene& scene, BotView& view) {
    using EEmote = BotView::EEmote;
    const SeenStage& stage = SeenObjects(scene);
    view.Clear();
    // The camera says what is on screen, so it is read first: what lies beyond the view is
    // passed over as it is met.
    for (const std::size_t at : stage.StreetCameras) {
        const engine::GameObject* camera = stage.Street[at].Object;
        if (camera->ActiveInHierarchy() && !camera->IsDestroying()) {
            view.CameraX = camera->GetTransform().Position().x;
        }
    }
    auto onScreen = [&view](float x) { return std::abs(x - view.CameraX) <= Bot::VIEW_HALF_WIDTH; };
    std::vector<const SeenObject*> merchants;
    for (const SeenObject& seen : stage.Street) {
        const engine::GameObject* object = seen.Object;
        if (!object->ActiveInHierarchy() || object->IsDestroying()) {
            continue;
        }
        const float x = object->GetTransform().Position().x;
        // Its role was worked out with the lists, so this is one switch, not a test of each
        // kind in turn.
        switch (seen.Role) {
        case SeenObject::ERole::Player: {
            const PlayerController* player = seen.Player;
            view.HasPlayer = true;
            view.PlayerX = x;
            view.IsPlayerFacingRight = player->IsFacingRight();
            view.IsPlayerHiding = player->IsHiding();
            view.PlayerY = object->GetTransform().Position().y;
            break;
        }
        case SeenObject::ERole::Camera:
            break; // read above
        case SeenObject::ERole::Character: {
            const NPC* npc = seen.Character;
            // Off screen only its mouths count, which may reach into the view.
            if (!onScreen(x)) {
                if (!seen.Mouths.empty()) {
                    view.SeeMouths(seen, IsShowingSurprise(seen));
                }
                break;
            }
            Character& c = view.Characters.emplace_back();
            c.X = x;
            c.IsFacingRight = IsDrawnMirrored(seen, npc->FaceDirection);
            c.IsAttacker = seen.HasDamagePart;
            c.Id = object->InstanceId();
            c.IsSurprised = IsShowingSurprise(seen);
            c.Emote = ShownEmote(seen);
            c.IsAware = c.Emote == EEmote::Exclamation;
            c.Look = seen.Look;
            c.IsPursuer = seen.LooksLikePursuer;
            c.IsRiser = seen.LooksLikeRiser;
            c.IsMerchant = seen.HasCannon;
            if (c.IsMerchant) {
                merchants.push_back(&seen);
            }
            view.SeeMouths(seen, c.IsSurprised);
            break;
        }
        case SeenObject::ERole::CandyMover:
            // A candy on a mouse, a gift or a web is noted by the candy movers' part; any other
            // candy lies about.
            if (!view.SeeCandyMover(seen, x) && seen.LooseCandy && onScreen(x)) {
                view.Candies.push_back(x);
            }
            break;
        case SeenObject::ERole::Tree:
            if (onScreen(x)) {
                view.Trees.push_back(x);
            }
            break;
        case SeenObject::ERole::None:
            break;
        }
    }
    view.LookAtTwists(stage, merchants);
    view.KeepCandyMoversOnScreen();
}

void BotView::Clear() {
    // As a fresh view, field by field: moving the lists out and back around a fresh view
    // cost more than the rest of looking at a quiet street.
    HasPlayer = false;
    PlayerX = 0.0f;
    IsPlayerFacingRight = false;
    IsPlayerHiding = false;
    CameraX = 0.0f;
    Characters.clear();
    Candies.clear();
    Trees.clear();
    PlayerY = 0.0f;
    IsMirrored = false;
    CandyCount = -1;
    Stars.clear();
    Merchant = {};
    Gifts.clear();
    CarriedCandies.clear();
    Webs.clear();
    Mouths.clear();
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
        if ((c.IsAttacker || c.IsPursuer) && IsVisible(view, c.X) &&
            Faces(view.IsPlayerFacingRight, view.PlayerX, c.X) &&
            std::abs(c.X - view.PlayerX) < SURPRISE_REACH + 1.0f) {
            return nullptr;
        }
    }
    for (const BotView::Character& c : view.Characters) {
        if (IsVisible(view, c.X) && !c.IsSurprised && !c.IsAware && !c.IsMerchant &&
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
        if (!IsVisible(view, c.X) || c.IsSurprised || c.IsAware || c.IsAttacker || c.IsMerchant) {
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
        if (IsVisible(view, x) && !IsInEatingMouth(view, x) &&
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
    // The pursuer cannot be startled: a try would only show it where the player is.
    const bool canReach = !threat.IsPursuer && !threat.IsAware &&
                          std::abs(threat.X - view.PlayerX) < SURPRISE_REACH &&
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

void Bot::Remember(BotView& view) {
    for (BotView::Character& c : view.Characters) {
        using E = BotView::EEmote;
        const auto at = std::lower_bound(_wary.begin(), _wary.end(), c.Id);
        const bool bWasWary = at != _wary.end() && *at == c.Id;
        bool bIsWary = bWasWary;
        if (c.IsSurprised || c.Emote == E::Surprised || c.Emote == E::Silent) {
            if (!bWasWary) {
                _wary.insert(at, c.Id);
            }
            bIsWary = true;
        } else if (c.Emote == E::Question) {
            if (bWasWary) {
                _wary.erase(at);
            }
            bIsWary = false;
        }
        c.IsAware = c.IsAware || bIsWary;
    }
}

BotCommand Bot::Decide(const BotView& view, double now) {
    return Decide(BotView(view), now);
}

BotCommand Bot::Decide(BotView&& view, double now) {
    // A mirrored picture is read back into the street it shows; the stick then pushes the
    // player the way the street goes, which on the screen is the other way.
    if (view.IsMirrored) {
        view = view.Mirrored();
    }
    RememberTwists(view, now);
    Remember(view);
    return DecideOn(view, now);
}

BotCommand Bot::DecideOn(const BotView& view, double now) {
    if (!view.HasPlayer) {
        return {};
    }
    if (const std::optional<BotCommand> dodge = DodgeStars(view, now)) {
        return *dodge;
    }
    if (const std::optional<BotCommand> answer = AnswerHunt(view, now)) {
        return *answer;
    }
    if (const BotView::Character* threat = Threat(view)) {
        return Evade(view, *threat, now);
    }
    if (const BotView::Web* web = IncomingWeb(view)) {
        return DodgeWeb(view, *web, now);
    }
    if (view.IsPlayerHiding) {
        return CanPressInteract(now) ? PressInteract(now) : BotCommand{};
    }
    if (SurprisableInFront(view)) {
        return CanPressSurprise(now) ? PressSurprise(now) : BotCommand{};
    }
    const BotView::Character* target = NextTarget(view);
    const std::optional<CandyGoal> candy = ChooseCandy(view);
    if (candy && (candy->IsUrgent || !target ||
                  std::abs(candy->X - view.PlayerX) < std::abs(target->X - view.PlayerX))) {
        return {Sign(candy->X - view.PlayerX) * SPRINT, false, false};
    }
    if (target) {
        const float dx = target->X - view.PlayerX;
        return {Sign(dx) * (std::abs(dx) > SPRINT_UNTIL ? SPRINT : SNEAK), false, false};
    }
    return Wander(view);
}

} // namespace game
