#pragma once
// The behaviour every character on the street shares: walking along x, turning or
// leaving at the borders, noticing the player, being surprised, standing startled,
// dropping the candies it carries, and going on. Characters with a twist override
// the virtual hooks.

#include "engine/animation/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "game/round/C.h"

#include <cstdint>
#include <string_view>

namespace engine {
class Animator;
class Collider2D;
class Rigidbody2D;
class SpriteRenderer;
} // namespace engine

namespace game {

class PlayerController;

class NPC : public engine::Component {
public:
    // The kind of a character.
    enum class EID : std::int32_t {
        None = 0,
        Torvane = 1,
        Elspar = 2,
        Pellicor = 3,
        Wextra = 4,
        Tubrik = 5,
        Obsel = 6,
        Kravo = 7,
        Drumble = 8,
        Feyrick = 9,
        Cadmire = 10,
        Invola = 11,
        Plenth = 12,
        Zarvin = 13,
        Mossket = 14,
        Hobbrin = 15,
        Pimbly = 16,
        Skellin = 17,
        Trevick = 18,
        Lopsel = 19,
        Tizzard = 20,
        Quesk = 21,
        Glimsa = 22,
        Brekko = 23,
        Kedama = 998,
        Plumkin = 999,
        Yousei0 = 1000,
        Yousei1 = 1001,
        Yousei2 = 1002,
    };
    enum class EState : std::int32_t {
        Idle = 0,
        Walking = 1,
        Surprised = 2,
        Pursuiting = 3,
        Attacking = 4
    };

    // Settings.
    EID UniqueID = EID::None;
    DirectionX FaceDirection = DirectionX::Left;
    bool DropCandiesAtOnce = false;

    NPC();
    void VisitFields(engine::FieldVisitor& v) override;

    // Engine steps.
    void Awake() override;
    void FixedUpdate() override;
    // Only the player's stays are looked at (the engine passes over the others), so no
    // character can look at more.
    void OnTriggerStay2D(engine::Collider2D& other) final;
    void OnTriggerExit2D(engine::Collider2D& other) override;
    void OnDestroy() override;

    // Hooks, in slot order.
    virtual void OnSpawn() {}
    virtual void OnBorderDestroy() {}
    virtual void Face(DirectionX direction);
    virtual bool Surprised(bool isByPlayer);
    virtual void OnSurprised();
    virtual void OnSurpriseRecovery() {}
    virtual void OnAddCandy(int) {}
    virtual void OnDropCandy(int) {}

    void Move();
    void Stop();
    void FacePlayer();
    void TurnAtBorder();
    void CheckBorderDestroy();
    void DropCandies();
    void AddCandy(int amount);

    EState State() const { return _state; }
    void SetState(EState state) { _state = state; }
    bool IsAwareOfPlayer() const { return _isAwareOfPlayer; }
    void SetAwareOfPlayer(bool bAware) { _isAwareOfPlayer = bAware; }
    int CandyCount() const { return _candyCount; }

protected:
    engine::Routine E_DropCandies();

    // The stage's player, when there is a stage and a player.
    PlayerController* FindPlayer() const;
    void SetSpriteFloat(std::string_view name, float value);
    void SetSpriteFloat(engine::AnimatorParameter& parameter, float value);
    void SetSpriteBool(std::string_view name, bool bValue);

    bool _canBeSurprised = true;
    bool _canBeSurprisedAgain = true;
    bool _shouldDetectPlayer = true;
    bool _shouldFacePlayerOnDetection = false;
    bool _isAwareForever = false;
    float _runnerDetectRange = 5.0f;
    float _walkerDetectRange = -1.0f;
    bool _shouldMove = true;
    float _speed = 5.0f;
    bool _shouldTurnAtBorder = false;
    float _surprisedRecoveryDuration = 1.0f;
    int _candyCount = 3;
    engine::Handle<engine::GameObject> _candyDropPoint;
    float _positionZ = 0.0f;
    float _destroyBorderX = 110.0f;

    engine::Rigidbody2D* _rigidbody2D = nullptr;
    engine::SpriteRenderer* _spriteRenderer = nullptr;
    engine::Animator* _spriteAnimator = nullptr;
    // Move sets it every fixed step.
    engine::AnimatorParameter _spriteSpeed{"Speed"};
    engine::Animator* _emoteAnimator = nullptr;
    float _originalSpeed = 5.0f;
    bool _isSurprisedOnce = false;
    float _surprisedRecoveryTime = -1.0f;

private:
    // The rest of a stay once the other collider is the player's, out of line so that the
    // many stays that end at the first checks do not pay for what it keeps.
    [[gnu::noinline]] void LookAtPlayer(engine::Collider2D& player);
    bool NoticesPlayer(const PlayerController& player, float dx) const;
    bool IsPastBorder() const;
    void SpawnCandy(engine::Vector3 position, float maxVerticalForce);

    EState _state = EState::Walking;
    bool _isAwareOfPlayer = false;
};

} // namespace game
