#pragma once
// A mouth: a trigger that swallows every candy staying in it, once, into a character's
// candy count (which that character drops again when surprised). A surprised character
// does not eat; a mouse thief's mouth takes only the candies its mice carry home.

#include "engine/core/Component.h"
#include "engine/core/Fields.h"

namespace engine {
class AudioSource;
class Collider2D;
} // namespace engine

namespace game {

class NPC;

class CandyDestroyer : public engine::Component {
public:
    // An eaten candy is killed at once and removed this many seconds later.
    static constexpr float EATEN_CANDY_REMOVAL = 0.1f;

    CandyDestroyer();
    void VisitFields(engine::FieldVisitor& v) override;
    void Awake() override;
    // Eats on staying, not on entering: a candy that reaches the player's hit box and a
    // mouth in the same step is the player's (the hit box takes a candy as it enters). Only
    // candies' stays are looked at (the engine passes over the others).
    void OnTriggerStay2D(engine::Collider2D& other) final;

    NPC* StoreCharacter() const { return _npcToStoreCandy.Get(); }

private:
    void Eat(engine::Collider2D& other);

    engine::Handle<NPC> _npcToStoreCandy;
    engine::Handle<engine::AudioSource> _audioSource;
};

} // namespace game
