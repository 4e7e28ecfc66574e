#pragma once
// A mouse of the mouse thief. Thrown into the air, it lands on the street and then
// decides every SCAN_DELAY seconds where to run: to the nearest candy it has seen (nearest
// when it was seen), home to its owner with a candy, or home slowly with nothing in sight.
// Once its owner has left it runs off the way the owner faced and soon vanishes.

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/math/Vector.h"
#include "game/round/C.h"

#include <limits>
#include <utility>
#include <vector>

namespace engine {
class Animator;
class Collider2D;
class Rigidbody2D;
class SpriteRenderer;
} // namespace engine

namespace game {

class Candy;
class Tizzard;

class TizzardMouse : public engine::Component {
public:
    static constexpr float SCAN_DELAY = 0.2f;
    static constexpr float LIFESPAN_WITHOUT_TIZZ = 10.0f;
    static constexpr engine::Vector2 CANDY_LOCAL_POSITION{0.0f, -2.0f};
    // The shrink animation ends this many seconds before the removal.
    static constexpr float SHRINK_LEAD = 0.001f;
    // Lifetime given to a carried candy that outlives its mouse.
    static constexpr float DROPPED_CANDY_LIFESPAN = 10.0f;

    // Set by the owner when it releases the mouse.
    engine::Handle<Tizzard> Tizz;
    DirectionX TizzDirectionX = DirectionX::Left;

    void VisitFields(engine::FieldVisitor& v) override;
    void Awake() override;
    void Update() override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;
    void OnTriggerExit2D(engine::Collider2D& other) override;

    // Sets the body's velocity and faces the sprite along it.
    void SetVelocity(engine::Vector2 velocity);
    void PickUpCandy(Candy* candy);
    // Ends the mouse lifespan seconds from now, unless an earlier end is due already.
    void Destroy(float lifespan);

    bool IsThrown() const { return _isThrown; }
    game::Candy* Candy() const { return _candy.Get(); }
    float DestroyTime() const { return _destroyTime; }
    // The candies seen, each with its distance when it was seen, in sighting order.
    const std::vector<std::pair<engine::Handle<game::Candy>, float>>& DetectedCandies() const {
        return _detectedCandiesAndDistances;
    }

private:
    void Land();
    void Scan();
    float DirectionTo(float x) const;
    void Shrink();
    // The plain removal; a carried candy is let go first, so it outlives the mouse.
    void Remove();
    void LetGoOfCandy();

    float _velocityWithoutCandy = 30.0f;
    float _velocityWithCandy = 15.0f;
    float _velocityIdle = 5.0f;
    engine::Handle<engine::Rigidbody2D> _rigidbody;
    engine::Handle<engine::SpriteRenderer> _spriteRenderer;
    engine::Handle<engine::Animator> _animator;

    bool _isThrown = true;
    engine::Handle<game::Candy> _candy;
    // How the carried candy was before the mouse took it, to give it back when let go.
    bool _candyWasTrigger = false;
    bool _candyWasDynamic = true;
    bool _candyWasAnimated = true;
    engine::Vector3 _candyLocalScale = engine::Vector3::One();
    std::vector<std::pair<engine::Handle<game::Candy>, float>> _detectedCandiesAndDistances;
    float _nextScanTime = -1.0f;
    float _destroyTime = std::numeric_limits<float>::infinity();
    bool _hasTizzLeft = false;
};

} // namespace game
