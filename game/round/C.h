#pragma once
// The game's shared constants and identifiers: tags, input axes, animation
// parameters, stored keys, the ground line and a candy's lifespan.

#include <cstdint>
#include <string>

namespace game {

// Horizontal facing and walking direction.
enum class DirectionX : std::int32_t { None = 0, Left = 1, Right = 2 };

class C {
public:
    enum class ELanguage : std::int32_t { English = 0, Korean = 1, Japanese = 2 };

    static constexpr const char* NOW_LOADING = "Girls are preparing...";
    static constexpr const char* HIGH_SCORE_1_2 = "HighScore1.2";
    static constexpr const char* AXIS_INTERACT = "Interact";
    static constexpr const char* AXIS_SURPRISE = "Surprise";
    static constexpr const char* AXIS_PAUSE = "Pause";
    static constexpr const char* TAG_CANDY = "Candy";
    static constexpr const char* TAG_DAMAGE = "Damage";
    static constexpr const char* TAG_DAMAGE_EVEN_HIDE = "DamageEvenHide";
    static constexpr const char* TAG_GROUND = "Ground";
    static constexpr const char* TAG_NPC = "NPC";
    static constexpr const char* TAG_TREE = "Tree";
    static constexpr const char* TAG_PLAYER = "Player";
    static constexpr const char* TAG_PLAYER_HIT_BOX = "PlayerHitBox";
    static constexpr const char* LB_COLLECTED_CANDY = "CollectedCandy";
    static constexpr const char* ARCHIEVEMENT = "Archievement";
    static constexpr const char* IS_ATTACKING = "IsAttacking";
    static constexpr const char* IS_DIZZY = "IsDizzy";
    static constexpr const char* IS_IN_PURSUIT = "IsInPursuit";
    static constexpr const char* IS_SURPRISED = "IsSurprised";
    static constexpr float GROUND_Y = -5.62f; // exactly -5.619999885559082 as a float
    static constexpr float CANDY_LIFESPAN = 10.0f;

    // Collision layers of the street's objects.
    static constexpr int LAYER_CANDY = 8;
    static constexpr int LAYER_PLAYER = 9;
    static constexpr int LAYER_NPC = 10;
    static constexpr int LAYER_PLAYER_HIT_BOX = 11;
    static constexpr int LAYER_NPC_SIGHT = 12; // a character's detection zone
    static constexpr int LAYER_WIND = 13;      // a gust that pushes candies only

    // Left or Right, each with probability one half, from the engine's generator.
    static DirectionX RandomDirectionX();
    // This installation's identity: the device identifier, or a random one kept in
    // the stored preferences under "UniqueId" where the device has none.
    static std::string GetUniqueID();
};

} // namespace game
