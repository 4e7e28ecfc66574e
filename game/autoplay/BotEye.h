#pragma once
// What the bot's eye knows of each object of the stage between changes of the scene's
// structure: which of the things it looks for (the player, the camera, characters, candies,
// webs, stars, the candy counter) each object is, found once instead of every frame. Whether
// an object is switched on, where it stands and what it shows are still read every frame.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Camera;
struct Sprite;
class SpriteAtlas;
class Collider2D;
class GameObject;
class Scene;
class SpriteRenderer;
class TextLabel;
class UIText;
} // namespace engine

namespace game {

class Candy;
class GlimsaCandy;
class NPC;
class PlayerController;
class Web;

struct SeenObject {
    const engine::GameObject* Object = nullptr;
    std::uint64_t Serial = 0; // the object's place in the scene's order
    // The object's first component of each kind, or nullptr.
    const PlayerController* Player = nullptr;
    const engine::Camera* Camera = nullptr;
    const NPC* Character = nullptr;
    const Web* FlyingWeb = nullptr;
    const Candy* LooseCandy = nullptr;
    const GlimsaCandy* Gift = nullptr;
    const engine::SpriteRenderer* Sprite = nullptr;
    const engine::UIText* Text = nullptr;
    bool IsTree = false;
    bool IsCandyCounter = false; // the label that shows the candies collected
    bool MayBeStar = false;      // drawn with the star's picture (a star from its template)
    // What the look at the street takes it for, the first of these it is, in this order.
    enum class ERole : std::uint8_t { None, Player, Camera, Character, CandyMover, Tree };
    ERole Role = ERole::None;

    // A character's parts, as its figure is put together (a part is a child, or deeper: a
    // body drawn under a sizer that grows it).
    const engine::GameObject* SpritePart = nullptr;
    const engine::SpriteRenderer* SpritePartRenderer = nullptr;
    const engine::GameObject* EmotePart = nullptr;
    const engine::SpriteRenderer* EmotePartRenderer = nullptr;
    // The name of the frame a part showed when last asked, by the frame it was.
    struct ShownName {
        const engine::SpriteAtlas* Atlas = nullptr;
        const engine::Sprite* Frame = nullptr;
        std::string_view Name;
    };
    mutable ShownName SpriteShown;
    mutable ShownName EmoteShown;
    bool HasDamagePart = false; // carries something that hurts
    bool HasCannon = false;
    std::string Look; // the name of its picture's sheet: which character it looks like
    bool LooksLikePursuer = false;
    bool LooksLikeRiser = false;
    std::vector<const engine::Collider2D*> Mouths;
    // The cannon merchant's price bubble and the label on it that reads the price.
    const engine::GameObject* PriceBubble = nullptr;
    const engine::TextLabel* PriceLabel = nullptr;
};

struct SeenStage {
    // The objects the bot's look at the street sorts (the player, the camera, characters,
    // webs, candies, trees), and those its look at the twists reads (anything drawn by a
    // sprite, the candy counter, the camera); each in the scene's order.
    std::vector<SeenObject> Street;
    std::vector<SeenObject> Twists;
    // Where in Street the cameras are that the look reads as cameras (not the player's).
    std::vector<std::size_t> StreetCameras;
};

// The objects of the scene, in the scene's order. Valid until the scene's structure
// changes (an object or component comes or goes, an object changes its parent or begins its
// destruction). Names, tags and sprite sheets are set when an object is made and never
// change in play, so what depends on them is found once too.
// After a change the lists are brought up to date from the scene's record of what changed,
// or made afresh when it reaches back too little.
const SeenStage& SeenObjects(const engine::Scene& scene);
// The lists made afresh, looking at every object: what SeenObjects must always agree with.
SeenStage SeenObjectsAfresh(const engine::Scene& scene);

} // namespace game
