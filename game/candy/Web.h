#pragma once
// The web a web thrower launches: it flies at a constant speed and catches the player's
// hit box, slowing the player for a while, unless the player hides behind a tree. It
// leaves the candy sparkle wherever it ends.

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/math/Vector.h"

namespace engine {
class Collider2D;
class Rigidbody2D;
class SpriteRenderer;
struct Collision2D;
} // namespace engine

namespace game {

class Web : public engine::Component {
public:
    static constexpr float PARTICLE_LIFETIME = 1.0f;

    void VisitFields(engine::FieldVisitor& v) override;
    void Awake() override;
    void OnCollisionEnter2D(const engine::Collision2D& collision) override;
    // The player's hit box is a trigger, so a touch arrives as a trigger entry.
    void OnTriggerEnter2D(engine::Collider2D& other) override;
    void OnDestroy() override;

    // Sets the body's velocity and faces the sprite along it.
    void SetVelocity(engine::Vector2 velocity);

private:
    void TryCatch(engine::Collider2D& other);

    float _slowDuration = 5.0f;
    engine::Handle<engine::Rigidbody2D> _rigidbody;
    engine::Handle<engine::SpriteRenderer> _spriteRenderer;
    bool _hasCaught = false;
};

} // namespace game
