// The bot's eye for the candy movers and what it does about them: candies riding on mice,
// gift candies, webs in flight and the mouths of the eaters.

#include "game/autoplay/Bot.h"

#include "game/autoplay/BotEye.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/candy/Candy.h"
#include "game/candy/GlimsaCandy.h"
#include "game/candy/TizzardMouse.h"
#include "game/candy/Web.h"

#include <algorithm>
#include <cmath>

namespace game {
namespace {

// Which way an object is drawn facing: its own sprite, or its "Sprite" child's.
bool IsDrawnFacingRight(const engine::GameObject& object) {
    // The object's own sprite wins, and the child is looked at only when there is none. A flipped
    // picture counts as facing right, so an object with no sprite at all reads as facing left.
    if (const auto* own = object.GetComponent<engine::SpriteRenderer>()) {
        return own->FlipX;
    }
    const engine::GameObject* child = object.FindChild("Sprite");
    const auto* sprite = child ? child->GetComponent<engine::SpriteRenderer>() : nullptr;
    return sprite && sprite->FlipX;
}

// Zero gives 1, so a stick value built from it is a full push one way or the other and never a
// standstill.
float Sign(float value) {
    return value < 0.0f ? -1.0f : 1.0f;
}

} // namespace

bool BotView::SeeCandyMover(const SeenObject& seen, float x) {
    const engine::GameObject& object = *seen.Object;
    if (seen.FlyingWeb) {
        Webs.push_back({x, IsDrawnFacingRight(object)});
        return true;
    }
    if (!seen.LooseCandy) {
        return false;
    }
    // The facing is read from the mouse, since that is what runs. Returning here also keeps a gift
    // on a mouse out of Gifts: it is listed as carried only.
    const engine::Transform* parent = object.GetTransform().Parent();
    if (parent && parent->GetGameObject().GetComponent<TizzardMouse>()) {
        CarriedCandies.push_back({x, IsDrawnFacingRight(parent->GetGameObject())});
        return true;
    }
    if (seen.Gift) {
        Gifts.push_back(x);
    }
    return false;
}

// A startled owner's mouths are still listed, but as not eating, so IsInEatingMouth passes over
// them.
void BotView::SeeMouths(const SeenObject& character, bool bIsSurprised) {
    for (const engine::Collider2D* collider : character.Mouths) {
        const engine::Bounds2D bounds = collider->Bounds();
        Mouths.push_back({bounds.Min.x, bounds.Max.x, !bIsSurprised});
    }
}

void BotView::KeepCandyMoversOnScreen() {
    // CameraX must already be set: with the camera at 10, x from -2.5 to 22.5 stays.
    const auto offScreen = [this](float x) { return std::abs(x - CameraX) > Bot::VIEW_HALF_WIDTH; };
    std::erase_if(Gifts, offScreen);
    std::erase_if(CarriedCandies, [&](const CarriedCandy& c) { return offScreen(c.X); });
    std::erase_if(Webs, [&](const Web& w) { return offScreen(w.X); });
    // A mouth is a span, so one cut by the screen's edge stays with its full width.
    std::erase_if(Mouths, [&](const Mouth& m) { return offScreen(m.Left) && offScreen(m.Right); });
}

// The result points into view.Webs, so it holds only while that list is unchanged.
const BotView::Web* Bot::IncomingWeb(const BotView& view) const {
    const BotView::Web* nearest = nullptr;
    for (const BotView::Web& web : view.Webs) {
        const float dx = view.PlayerX - web.X;
        // With the player at 0, a web at -10 flying right gives dx 10 and is coming; once past, or
        // exactly level, it no longer counts.
        const bool isComing = web.IsFlyingRight ? dx > 0.0f : dx < 0.0f;
        if (isComing && std::abs(dx) < WEB_ALERT_DISTANCE &&
            (!nearest || std::abs(dx) < std::abs(view.PlayerX - nearest->X))) {
            nearest = &web;
        }
    }
    return nearest;
}

// Behind a tree a web passes by; without one in time, backing away buys a moment.
BotCommand Bot::DodgeWeb(const BotView& view, const BotView::Web& web, double now) {
    if (view.IsPlayerHiding) {
        return {};
    }
    const float webDistance = std::abs(view.PlayerX - web.X);
    if (const float* tree = NearestTree(view, TREE_SEARCH_DISTANCE)) {
        const float dx = *tree - view.PlayerX;
        if (std::abs(dx) <= TREE_REACH) {
            return CanPressInteract(now) ? PressInteract(now) : BotCommand{};
        }
        // Compares the run to the tree with the web's flight to the player: a tree 3 away takes
        // 0.33 s, so a web 12 away (0.4 s) leaves time, while one 9 away (0.3 s) does not.
        if (std::abs(dx) / SPRINT_SPEED < webDistance / WEB_SPEED) {
            return {Sign(dx) * SPRINT, false, false};
        }
    }
    return {Sign(view.PlayerX - web.X) * SPRINT, false, false};
}

bool Bot::IsInEatingMouth(const BotView& view, float x) const {
    return std::any_of(view.Mouths.begin(), view.Mouths.end(), [x](const BotView::Mouth& m) {
        return m.IsEating && x >= m.Left && x <= m.Right;
    });
}

std::optional<Bot::CandyGoal> Bot::ChooseCandy(const BotView& view) const {
    const auto nearest = [&view](float a, float b) {
        return std::abs(a - view.PlayerX) < std::abs(b - view.PlayerX);
    };
    std::optional<float> best;
    for (float x : view.Gifts) {
        if (IsVisible(view, x) && !IsInEatingMouth(view, x) && (!best || nearest(x, *best))) {
            best = x;
        }
    }
    // Any gift that qualifies ends the choice here, however near a mouse is; past this point best
    // is still empty for the next loop.
    if (best) {
        return CandyGoal{*best, true};
    }
    for (const BotView::CarriedCandy& c : view.CarriedCandies) {
        const float dx = view.PlayerX - c.X;
        // Unlike with a web, a mouse level with the player counts as coming, as touching it is the
        // aim.
        const bool isComing = c.IsMovingRight ? dx >= 0.0f : dx <= 0.0f;
        if (IsVisible(view, c.X) && isComing && (!best || nearest(c.X, *best))) {
            best = c.X;
        }
    }
    if (best) {
        return CandyGoal{*best, true};
    }
    if (const float* loose = NearestCandy(view)) {
        return CandyGoal{*loose, false};
    }
    return std::nullopt;
}

} // namespace game
