#pragma once
// A built-in player for unattended rounds. It sees only what a player sees on screen (the
// characters near the camera, which way they face, their emotes, candies on the ground,
// the trees) and answers with what a player could do: push the on-screen stick and press
// "Surprise" or "Interact". It sneaks up on characters from behind, surprises those in
// reach in front of it, walks over candies, hides behind a tree from an attacker that is
// close and facing it, and otherwise wanders the street. It steps out from under falling
// stars, hides from the pursuer (or buys a shot from the cannon merchant when it can pay),
// and reads a mirrored picture as a player would. It runs for a gift candy, meets
// mice that carry candies its way (a touch takes the candy back), leaves alone candies that
// lie in an eater's open mouth, and hides from an incoming web when a tree is near enough
// (else it backs away from it). Its own choices use its own
// generator, so the game's random sequence is the same with or without it.

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class GameObject;
class Scene;
} // namespace engine

namespace game {

struct SeenObject;
struct SeenStage;

// One look at the screen.
struct BotView {
    // The icon over a character's head.
    enum class EEmote { None, Exclamation, Question, Surprised, Silent };

    struct Character {
        std::uint64_t Id = 0; // which one it is, as a player tells them apart by eye
        float X = 0.0f;
        bool IsFacingRight = false;
        bool IsAttacker = false;  // carries something that hurts ("Damage" child)
        bool IsSurprised = false; // showing its surprised pose
        bool IsAware = false;     // showing the exclamation mark: it has seen the player
        EEmote Emote = EEmote::None;
        std::string Look;        // which character it looks like (its picture's sheet)
        bool IsPursuer = false;  // the hunter in crimson
        bool IsRiser = false;    // the one that comes up out of the ground
        bool IsMerchant = false; // the man with the cannon

        bool operator==(const Character&) const = default;
    };
    // A falling star, as drawn.
    struct Star {
        std::uint64_t Id = 0;
        float X = 0.0f;
        float Y = 0.0f;

        bool operator==(const Star&) const = default;
    };
    // The cannon merchant, when he is on screen.
    struct Shop {
        bool IsSeen = false;
        float X = 0.0f;
        bool IsOffering = false; // his price bubble shows
        int Price = 0;           // the price the bubble reads

        bool operator==(const Shop&) const = default;
    };

    // A candy riding on a mouse, which runs the way it is drawn facing.
    struct CarriedCandy {
        float X = 0.0f;
        bool IsMovingRight = false;

        bool operator==(const CarriedCandy&) const = default;
    };
    // A flying web, drawn facing the way it flies.
    struct Web {
        float X = 0.0f;
        bool IsFlyingRight = false;

        bool operator==(const Web&) const = default;
    };
    // An eater's mouth: where candies vanish, unless its owner is startled.
    struct Mouth {
        float Left = 0.0f;
        float Right = 0.0f;
        bool IsEating = true;

        bool operator==(const Mouth&) const = default;
    };

    bool HasPlayer = false;
    float PlayerX = 0.0f;
    bool IsPlayerFacingRight = false;
    bool IsPlayerHiding = false;
    float CameraX = 0.0f;
    std::vector<Character> Characters;
    std::vector<float> Candies; // lying about (gifts included), not carried
    std::vector<float> Trees;
    float PlayerY = 0.0f;
    bool IsMirrored = false; // the picture is drawn mirrored: every x above is as drawn
    int CandyCount = -1;     // what the candy counter shows; -1 while it is hidden
    std::vector<Star> Stars;
    Shop Merchant;

    std::vector<float> Gifts; // the shining special candies among Candies
    std::vector<CarriedCandy> CarriedCandies;
    std::vector<Web> Webs;
    std::vector<Mouth> Mouths;

    bool operator==(const BotView&) const = default;

    // Makes it what a fresh view is, its lists keeping their room (a field added above is
    // reset there too).
    void Clear();
    // Reads the stage as drawn this frame.
    static BotView Look(engine::Scene& scene);
    // The same into a view kept from frame to frame: it ends as a fresh look would make it,
    // but its lists keep their room, so looking allocates nothing once they have grown.
    static void Look(engine::Scene& scene, BotView& into);
    // What the candy movers show: candies on mice, gifts, webs in flight, eaters' mouths.
    // True when the object needs no more looking at (a carried candy, a web); a gift is
    // noted and still counts as a candy lying about.
    bool SeeCandyMover(const SeenObject& seen, float x);
    void SeeMouths(const SeenObject& character, bool bIsSurprised);
    // Keeps only what lies within the camera's view.
    void KeepCandyMoversOnScreen();
    // The same street as it is, from a view of the mirrored picture (and the other way).
    BotView Mirrored() const;

private:
    // The parts of the screen the street's twists add (BotTwists.cpp); merchants are the
    // stage's objects of the merchants among Characters, in the same order.
    void LookAtTwists(const SeenStage& stage, const std::vector<const SeenObject*>& merchants);
};

struct BotCommand {
    float Stick = 0.0f; // the on-screen stick's horizontal value
    bool IsSurprisePressed = false;
    bool IsInteractPressed = false;

    bool operator==(const BotCommand&) const = default;
};

class Bot {
public:
    static constexpr float VIEW_HALF_WIDTH = 12.5f;
    static constexpr float SURPRISE_REACH = 9.5f; // a little inside the surprise's reach of 10
    static constexpr float SNEAK = 0.7f;
    static constexpr float SPRINT = 1.0f;
    static constexpr float SPRINT_UNTIL = 6.5f; // a sprint is heard within 5 units
    static constexpr float DANGER_DISTANCE = 7.0f;
    static constexpr float TREE_SEARCH_DISTANCE = 5.0f;
    static constexpr float TREE_REACH = 0.6f;
    static constexpr float SURPRISE_COOLDOWN = 1.1f; // a surprise lasts 1 s
    static constexpr float INTERACT_COOLDOWN = 0.4f;
    static constexpr float STREET_HALF_WIDTH = 90.0f;
    static constexpr float STAR_DANGER_HALF_WIDTH = 1.5f; // a star this near the player's x hurts
    static constexpr float STAR_WARNING_SECONDS = 2.0f;
    static constexpr float STAR_FALL_SPEED = 12.0f; // assumed until a star has been seen twice
    static constexpr float PURSUER_CLEAR_DISTANCE = 10.0f;
    static constexpr float MERCHANT_WALK_DISTANCE = 30.0f;
    static constexpr float MERCHANT_REACH = 4.0f; // a little inside his reach of 5
    static constexpr int DEFAULT_PRICE = 15;
    static constexpr float WEB_ALERT_DISTANCE = 16.0f; // about half a second of a web's flight
    static constexpr float WEB_SPEED = 30.0f;
    static constexpr float SPRINT_SPEED = 9.0f; // how fast the player runs

    explicit Bot(std::uint32_t seed) : _random(seed) {}

    // What to do this frame; now is the game time in seconds.
    BotCommand Decide(const BotView& view, double now);
    // The same, using up the view: it is left mirrored back and with the wary characters
    // marked, its lists' room kept for the next look into it.
    BotCommand Decide(BotView&& view, double now);

private:
    // A character that was startled (or shrugged off a try) stays wary without showing
    // it, until its "?" says it lost sight of the player: the bot remembers, as a player
    // would, and counts those as aware.
    void Remember(BotView& view);
    BotCommand DecideOn(const BotView& view, double now);
    bool IsVisible(const BotView& view, float x) const;
    const BotView::Character* Threat(const BotView& view) const;
    const BotView::Character* SurprisableInFront(const BotView& view) const;
    const BotView::Character* NextTarget(const BotView& view) const;
    const float* NearestCandy(const BotView& view) const;
    const float* NearestTree(const BotView& view, float within) const;
    BotCommand Evade(const BotView& view, const BotView::Character& threat, double now);
    // The candy movers' part of the bot (BotCandyMovers.cpp).
    const BotView::Web* IncomingWeb(const BotView& view) const;
    BotCommand DodgeWeb(const BotView& view, const BotView::Web& web, double now);
    bool IsInEatingMouth(const BotView& view, float x) const;
    // Where to run for a candy: a gift first, then a carried candy whose mouse runs this
    // way (a touch takes it back), then the nearest loose candy no mouth is about to eat.
    struct CandyGoal {
        float X = 0.0f;
        bool IsUrgent = false; // a gift or a candy on a mouse: worth more than a character
    };
    std::optional<CandyGoal> ChooseCandy(const BotView& view) const;
    BotCommand Wander(const BotView& view);
    bool CanPressSurprise(double now) const { return now >= _nextSurpriseAt; }
    bool CanPressInteract(double now) const { return now >= _nextInteractAt; }
    BotCommand PressSurprise(double now);
    BotCommand PressInteract(double now);
    // The street's twists (BotTwists.cpp): falling stars, the pursuer, the merchant.
    void RememberTwists(const BotView& view, double now);
    std::optional<BotCommand> DodgeStars(const BotView& view, double now);
    std::optional<BotCommand> AnswerHunt(const BotView& view, double now);
    std::optional<BotCommand> BuyAShot(const BotView& view, double now);
    bool CanAffordAShot(const BotView& view) const;

    std::mt19937 _random;
    double _nextSurpriseAt = 0.0;
    double _nextInteractAt = 0.0;
    bool _hasWanderGoal = false;
    float _wanderGoal = 0.0f;
    // The wary characters' ids, sorted: looked up for every character on screen each frame.
    std::vector<std::uint64_t> _wary;
    struct SeenStar {
        float X = 0.0f;
        float Y = 0.0f;
        double Time = 0.0;
        float VelocityX = 0.0f;
        float VelocityY = -STAR_FALL_SPEED;
    };
    // The stars in view at the last look, by id, and the room of the list before them, into
    // which the next look's are put (a map made afresh every frame allocated for every star).
    std::vector<std::pair<std::uint64_t, SeenStar>> _stars;
    std::vector<std::pair<std::uint64_t, SeenStar>> _starsBefore;
    bool _knowsMerchant = false;
    float _merchantX = 0.0f;
    int _merchantPrice = DEFAULT_PRICE;
};

} // namespace game
