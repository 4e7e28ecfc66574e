// What the bot makes of the street's twists: stars falling out of the sky, the pursuer,
// the cannon merchant's offer, and the mirrored picture of a reversal. Like the rest of
// the bot it goes only by what is drawn: pictures, the price bubble, the candy counter.

#include "game/autoplay/Bot.h"

#include "game/autoplay/BotEye.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/UIText.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace game {
namespace {

constexpr float VIEW_TOP = 7.5f;     // higher up a star is not on screen yet
constexpr float PLAYER_CHEST = 0.8f; // where a falling star would meet the player
constexpr const char* STAR_FRAME = "#star";

float Sign(float value) {
    return value < 0.0f ? -1.0f : 1.0f;
}

bool Faces(bool bFacingRight, float fromX, float toX) {
    return bFacingRight ? toX > fromX : toX < fromX;
}

// The last text a kind of label was read from and what it says: labels are read every frame
// and change far more rarely, and comparing the text costs less than half of reading the
// number again.
struct NumberRead {
    std::string Text;
    bool IsNumber = false; // "" says no number
    int Value = 0;
};

// A whole number a label shows, or fallback.
int NumberShown(const std::string& text, int fallback, NumberRead& last) {
    if (text != last.Text) {
        char* end = nullptr;
        const long value = std::strtol(text.c_str(), &end, 10);
        last.Text = text;
        last.IsNumber = end != text.c_str();
        last.Value = static_cast<int>(value);
    }
    return last.IsNumber ? last.Value : fallback;
}

bool IsDrawnStar(const engine::SpriteRenderer* sprite) {
    return sprite && sprite->IsEnabled() && sprite->Visible &&
           sprite->Sprite.Path.ends_with(STAR_FRAME);
}

} // namespace

void BotView::LookAtTwists(const SeenStage& stage,
                           const std::vector<const SeenObject*>& merchants) {
    for (const SeenObject& seen : stage.Twists) {
        const engine::GameObject* object = seen.Object;
        if (!object->ActiveInHierarchy() || object->IsDestroying()) {
            continue;
        }
        if (IsDrawnStar(seen.Sprite)) {
            const engine::Vector3 at = object->GetTransform().Position();
            if (std::abs(at.x - CameraX) <= Bot::VIEW_HALF_WIDTH && at.y <= VIEW_TOP) {
                Stars.push_back({object->InstanceId(), at.x, at.y});
            }
        } else if (seen.IsCandyCounter) {
            if (const engine::UIText* counter = seen.Text) {
                thread_local NumberRead count;
                CandyCount = NumberShown(counter->Text, -1, count);
            }
        } else if (const engine::Camera* camera = seen.Camera) {
            IsMirrored = camera->GetProjectionMatrix()(0, 0) < 0.0f;
        }
    }
    auto merchant = merchants.begin();
    for (const Character& c : Characters) {
        if (!c.IsMerchant) {
            continue;
        }
        const SeenObject& seen = **merchant++;
        Merchant.IsSeen = true;
        Merchant.X = c.X;
        const engine::GameObject* bubble = seen.PriceBubble;
        Merchant.IsOffering = bubble && bubble->ActiveInHierarchy();
        const engine::TextLabel* label = seen.PriceLabel;
        thread_local NumberRead price;
        Merchant.Price =
            label ? NumberShown(label->Text(), Bot::DEFAULT_PRICE, price) : Bot::DEFAULT_PRICE;
    }
    if (IsMirrored) {
        *this = Mirrored();
        IsMirrored = true;
    }
}

BotView BotView::Mirrored() const {
    BotView out = *this;
    auto mirror = [this](float x) { return 2.0f * CameraX - x; };
    out.IsMirrored = !IsMirrored;
    out.PlayerX = mirror(PlayerX);
    out.IsPlayerFacingRight = !IsPlayerFacingRight;
    for (Character& c : out.Characters) {
        c.X = mirror(c.X);
        c.IsFacingRight = !c.IsFacingRight;
    }
    for (float& x : out.Candies) {
        x = mirror(x);
    }
    for (float& x : out.Trees) {
        x = mirror(x);
    }
    for (Star& star : out.Stars) {
        star.X = mirror(star.X);
    }
    out.Merchant.X = mirror(Merchant.X);
    for (float& x : out.Gifts) {
        x = mirror(x);
    }
    for (CarriedCandy& candy : out.CarriedCandies) {
        candy.X = mirror(candy.X);
        candy.IsMovingRight = !candy.IsMovingRight;
    }
    for (Web& web : out.Webs) {
        web.X = mirror(web.X);
        web.IsFlyingRight = !web.IsFlyingRight;
    }
    for (Mouth& mouth : out.Mouths) {
        const float left = mirror(mouth.Right);
        mouth.Right = mirror(mouth.Left);
        mouth.Left = left;
    }
    return out;
}

void Bot::RememberTwists(const BotView& view, double now) {
    const auto byId = [](const std::pair<std::uint64_t, SeenStar>& a,
                         const std::pair<std::uint64_t, SeenStar>& b) { return a.first < b.first; };
    std::vector<std::pair<std::uint64_t, SeenStar>>& stars = _starsBefore;
    stars.clear();
    for (const BotView::Star& star : view.Stars) {
        SeenStar seen{star.X, star.Y, now};
        const auto before =
            std::lower_bound(_stars.begin(), _stars.end(), std::pair{star.Id, SeenStar{}}, byId);
        if (before != _stars.end() && before->first == star.Id) {
            const double dt = now - before->second.Time;
            seen.VelocityX = before->second.VelocityX;
            seen.VelocityY = before->second.VelocityY;
            if (dt > 1e-6) {
                seen.VelocityX = static_cast<float>((star.X - before->second.X) / dt);
                seen.VelocityY = static_cast<float>((star.Y - before->second.Y) / dt);
            }
        }
        stars.emplace_back(star.Id, seen);
    }
    // By id, the first of an id kept, as a map would have them.
    std::stable_sort(stars.begin(), stars.end(), byId);
    stars.erase(std::unique(stars.begin(), stars.end(),
                            [](const auto& a, const auto& b) { return a.first == b.first; }),
                stars.end());
    _stars.swap(stars);
    if (view.Merchant.IsSeen) {
        _knowsMerchant = true;
        _merchantX = view.Merchant.X;
        if (view.Merchant.IsOffering) {
            _merchantPrice = view.Merchant.Price;
        }
    }
}

// A star that will come down on the player within a moment: step out from under it, or
// stay behind (or get behind) a tree, where it misses.
std::optional<BotCommand> Bot::DodgeStars(const BotView& view, double now) {
    const float chest = view.PlayerY + PLAYER_CHEST;
    const SeenStar* danger = nullptr;
    float dangerX = 0.0f;
    for (const auto& [id, star] : _stars) {
        if (star.Y <= chest || star.VelocityY >= -0.1f) {
            continue;
        }
        const float seconds = (star.Y - chest) / -star.VelocityY;
        const float landX = star.X + star.VelocityX * seconds;
        if (seconds < STAR_WARNING_SECONDS &&
            std::abs(landX - view.PlayerX) < STAR_DANGER_HALF_WIDTH) {
            danger = &star;
            dangerX = landX;
        }
    }
    if (!danger) {
        return std::nullopt;
    }
    if (view.IsPlayerHiding) {
        return BotCommand{};
    }
    if (NearestTree(view, TREE_REACH)) {
        return CanPressInteract(now) ? PressInteract(now) : BotCommand{};
    }
    const float away =
        dangerX == view.PlayerX ? -Sign(danger->VelocityX) : Sign(view.PlayerX - dangerX);
    return BotCommand{away * SPRINT, false, false};
}

bool Bot::CanAffordAShot(const BotView& view) const {
    const int price = view.Merchant.IsOffering ? view.Merchant.Price : _merchantPrice;
    return view.CandyCount >= 0 && view.CandyCount >= price;
}

// With the pursuer or a riser on the street and candies to pay: walk to the merchant (if
// he is not far) and buy his shot.
std::optional<BotCommand> Bot::BuyAShot(const BotView& view, double now) {
    if (!CanAffordAShot(view) || NearestTree(view, TREE_REACH)) {
        return std::nullopt; // next to a tree the interact button hides instead
    }
    if (view.Merchant.IsOffering) {
        return CanPressInteract(now) ? PressInteract(now) : BotCommand{};
    }
    const float dx = _merchantX - view.PlayerX;
    if (_knowsMerchant && std::abs(dx) <= MERCHANT_WALK_DISTANCE) {
        return std::abs(dx) > MERCHANT_REACH ? BotCommand{Sign(dx) * SPRINT, false, false}
                                             : BotCommand{};
    }
    return std::nullopt;
}

// The pursuer cannot be startled and runs faster than a sprint: buy it off the street, or
// hide until it has gone past. A riser is answered with a shot when one can be bought;
// otherwise it is an attacker like any other.
std::optional<BotCommand> Bot::AnswerHunt(const BotView& view, double now) {
    const BotView::Character* pursuer = nullptr;
    const BotView::Character* riser = nullptr;
    for (const BotView::Character& c : view.Characters) {
        if (c.IsPursuer && !c.IsSurprised) {
            pursuer = &c;
        } else if (c.IsRiser && !c.IsSurprised) {
            riser = &c;
        }
    }
    if (!pursuer && !riser) {
        return std::nullopt;
    }
    if (!view.IsPlayerHiding) {
        if (const std::optional<BotCommand> buy = BuyAShot(view, now)) {
            return buy;
        }
    }
    if (!pursuer) {
        return std::nullopt;
    }
    const float distance = std::abs(pursuer->X - view.PlayerX);
    const bool bComing = Faces(pursuer->IsFacingRight, pursuer->X, view.PlayerX);
    if (view.IsPlayerHiding) {
        // Out again once it has gone by and walks away.
        if (distance < PURSUER_CLEAR_DISTANCE || bComing) {
            return BotCommand{};
        }
        return std::nullopt;
    }
    if (!bComing && distance >= PURSUER_CLEAR_DISTANCE) {
        return std::nullopt; // walking away from the player: carry on, carefully
    }
    if (const float* tree = NearestTree(view, VIEW_HALF_WIDTH * 2.0f)) {
        const float dx = *tree - view.PlayerX;
        if (std::abs(dx) > TREE_REACH) {
            return BotCommand{Sign(dx) * SPRINT, false, false};
        }
        return CanPressInteract(now) ? PressInteract(now) : BotCommand{};
    }
    return BotCommand{-Sign(pursuer->X - view.PlayerX) * SPRINT, false, false};
}

} // namespace game
