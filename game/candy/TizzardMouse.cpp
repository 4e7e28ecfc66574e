/*
 * Runs a mouse through its life: in the air Update only waits for the ground, then Land makes it a
 * kinematic runner and Scan picks its direction and speed at intervals. The trigger callbacks feed
 * _detectedCandiesAndDistances, which Scan sorts and prunes. PickUpCandy saves how the candy was
 * before changing it, and LetGoOfCandy puts that back. Destroy schedules Shrink and Remove, and an
 * earlier end replaces a later one.
 */
#include "game/candy/TizzardMouse.h"

#include "engine/animation/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/candy/Candy.h"
#include "game/candy/Tizzard.h"

#include <algorithm>
#include <cmath>

namespace game {

void TizzardMouse::VisitFields(engine::FieldVisitor& v) {
    v.Field("_velocityWithoutCandy", _velocityWithoutCandy);
    v.Field("_velocityWithCandy", _velocityWithCandy);
    v.Field("_velocityIdle", _velocityIdle);
    v.Field("_rigidbody", _rigidbody);
    v.Field("_spriteRenderer", _spriteRenderer);
    v.Field("_animator", _animator);
}

void TizzardMouse::Awake() {
    // A template that names none of these uses the mouse's own body and its "Sprite".
    if (!_rigidbody) {
        _rigidbody.Reset(GetComponent<engine::Rigidbody2D>());
    }
    engine::GameObject* sprite = GetGameObject().FindChild("Sprite");
    if (!_spriteRenderer && sprite) {
        _spriteRenderer.Reset(sprite->GetComponent<engine::SpriteRenderer>());
    }
    if (!_animator && sprite) {
        _animator.Reset(sprite->GetComponent<engine::Animator>());
    }
}

void TizzardMouse::Update() {
    if (_isThrown) {
        if (GetTransform().Position().y <= C::GROUND_Y) {
            Land();
        }
        return;
    }
    // The flag lets this run once. Destroy can only shorten the life: with 15 seconds left the
    // mouse now has 10, with 8 left it keeps 8.
    if (!_hasTizzLeft && !Tizz.Exists()) {
        _hasTizzLeft = true;
        Destroy(LIFESPAN_WITHOUT_TIZZ);
    }
    // _nextScanTime starts at -1, so the first scan comes with the first update after the landing.
    if (engine::Time::Now() > _nextScanTime) {
        Scan();
    }
    engine::Rigidbody2D* body = _rigidbody.Get();
    engine::SpriteRenderer* sprite = _spriteRenderer.Get();
    // At zero sideways speed the sprite keeps its last facing.
    if (body && sprite && body->Velocity().x != 0.0f) {
        sprite->FlipX = body->Velocity().x > 0.0f;
    }
}

// Down on the street: exactly on the ground line, still running sideways, no longer
// falling or tumbling.
void TizzardMouse::Land() {
    engine::Transform& transform = GetTransform();
    const engine::Vector3 at = transform.Position();
    transform.SetPosition({at.x, C::GROUND_Y, at.z});
    transform.SetRotation(0.0f);
    if (engine::Rigidbody2D* body = _rigidbody.Get()) {
        body->SetVelocity({body->Velocity().x, 0.0f});
        // A kinematic body is not pulled by gravity, so the mouse stays on the ground line and
        // moves by the velocity it is given.
        body->SetBodyType(engine::Rigidbody2D::BodyType::Kinematic);
        body->SetAngularVelocity(0.0f);
        body->SetFreezeRotation(true);
    }
    _isThrown = false;
    if (engine::Animator* animator = _animator.Get()) {
        animator->SetBool("IsThrown", false);
    }
}

// The result is never 0: equal positions give left. An empty-handed mouse that reaches its owner
// therefore keeps passing to and fro, covering about 1 unit between scans at the default idle
// speed of 5.
float TizzardMouse::DirectionTo(float x) const {
    return x > GetTransform().Position().x ? 1.0f : -1.0f;
}

// The velocity chosen here holds until the next scan, so the mouse may overrun its goal and turn
// back. Each branch sets both direction and speed.
void TizzardMouse::Scan() {
    _nextScanTime = engine::Time::Now() + SCAN_DELAY;
    float direction = 0.0f;
    float speed = 0.0f;
    const Tizzard* owner = Tizz.Get();
    // Without an owner the sighted candies no longer matter; a carried one only decides the speed.
    if (!owner) {
        direction = TizzDirectionX == DirectionX::Left ? -1.0f : 1.0f;
        speed = _candy ? _velocityWithCandy : _velocityWithoutCandy;
    } else if (_candy) {
        direction = DirectionTo(owner->GetTransform().Position().x);
        speed = _velocityWithCandy;
    } else {
        // The nearest when seen, not the nearest now; equal distances in sighting order.
        std::stable_sort(_detectedCandiesAndDistances.begin(), _detectedCandiesAndDistances.end(),
                         [](const auto& a, const auto& b) { return a.second < b.second; });
        // A listed candy may have been taken by another mouse or have ended since it was seen.
        const auto isGone = [](const std::pair<engine::Handle<game::Candy>, float>& entry) {
            const game::Candy* candy = entry.first.Get();
            return !candy || candy->IsWithMouse || !candy->IsAlive();
        };
        // Pruning stops at the first candy still available; stale entries behind it stay until
        // they come to the front.
        while (!_detectedCandiesAndDistances.empty() && isGone(_detectedCandiesAndDistances[0])) {
            _detectedCandiesAndDistances.erase(_detectedCandiesAndDistances.begin());
        }
        if (!_detectedCandiesAndDistances.empty()) {
            const game::Candy& target = *_detectedCandiesAndDistances.front().first;
            direction = DirectionTo(target.GetTransform().Position().x);
            speed = _velocityWithoutCandy;
        } else {
            direction = DirectionTo(owner->GetTransform().Position().x);
            speed = _velocityIdle;
        }
    }
    if (engine::Rigidbody2D* body = _rigidbody.Get()) {
        body->SetVelocity({direction * speed, 0.0f});
    }
}

// Sightings are recorded in the air too, so a mouse can land with a goal already known. The
// distance is horizontal and is not updated: a candy seen at 4 stays ahead of one seen at 6
// wherever the mouse runs.
void TizzardMouse::OnTriggerEnter2D(engine::Collider2D& other) {
    if (!other.CompareTag(C::TAG_CANDY)) {
        return;
    }
    game::Candy* candy = other.GetGameObject().GetComponent<game::Candy>();
    if (!candy || candy->IsWithMouse) {
        return;
    }
    const float distance =
        std::fabs(candy->GetTransform().Position().x - GetTransform().Position().x);
    _detectedCandiesAndDistances.emplace_back(candy, distance);
}

void TizzardMouse::OnTriggerExit2D(engine::Collider2D& other) {
    if (!other.CompareTag(C::TAG_CANDY)) {
        return;
    }
    const engine::Handle<game::Candy> candy(other.GetGameObject().GetComponent<game::Candy>());
    // Erases every entry of this candy, so a repeated sighting leaves nothing behind.
    std::erase_if(_detectedCandiesAndDistances,
                  [&candy](const auto& entry) { return entry.first == candy; });
}

// Unlike Update, this also sets the facing at zero sideways speed, to left.
void TizzardMouse::SetVelocity(engine::Vector2 velocity) {
    if (engine::Rigidbody2D* body = _rigidbody.Get()) {
        body->SetVelocity(velocity);
    }
    if (engine::SpriteRenderer* sprite = _spriteRenderer.Get()) {
        sprite->FlipX = velocity.x > 0.0f;
    }
}

// Does nothing if the mouse already carries a candy or this one is unavailable. The former body
// type, trigger flag, animator state and local scale must each be read before they are
// overwritten, since LetGoOfCandy restores from them.
void TizzardMouse::PickUpCandy(game::Candy* candy) {
    if (_candy || !candy || candy->IsWithMouse || !candy->IsAlive()) {
        return;
    }
    auto* collider = candy->GetComponent<engine::Collider2D>();
    if (collider && !collider->IsEnabled()) {
        return; // taken by someone else in this step, or not touchable yet
    }
    _candy.Reset(candy);
    if (auto* body = candy->GetComponent<engine::Rigidbody2D>()) {
        _candyWasDynamic = body->IsDynamic();
        body->SetBodyType(engine::Rigidbody2D::BodyType::Kinematic);
        body->SetVelocity({0.0f, 0.0f});
        body->SetAngularVelocity(0.0f);
    }
    if (collider) {
        _candyWasTrigger = collider->IsTrigger();
        // As a trigger the carried candy pushes nothing aside.
        collider->SetIsTrigger(true);
    }
    // Riding on the mouse, the candy keeps the size it had on the street; its own
    // animation (which sets its scale) rests meanwhile.
    if (auto* animator = candy->GetComponent<engine::Animator>()) {
        _candyWasAnimated = animator->IsEnabled();
        animator->SetEnabled(false);
    }
    engine::Transform& candyTransform = candy->GetTransform();
    // The world scale has to be read before SetParent, after which it would include the mouse's
    // own scale.
    const engine::Vector2 candyScale = candyTransform.LossyScale();
    const engine::Vector2 mouseScale = GetTransform().LossyScale();
    _candyLocalScale = candyTransform.LocalScale();
    candyTransform.SetParent(&GetTransform(), false);
    candyTransform.SetLocalPosition({CANDY_LOCAL_POSITION.x, CANDY_LOCAL_POSITION.y, 0.0f});
    // Dividing cancels the parent's scale: a candy of world scale 0.5 on a mouse of scale 2 gets
    // 0.25 locally and still shows at 0.5. A zero scale would divide by zero, so it skips this.
    if (mouseScale.x != 0.0f && mouseScale.y != 0.0f) {
        candyTransform.SetLocalScale(
            {candyScale.x / mouseScale.x, candyScale.y / mouseScale.y, _candyLocalScale.z});
    }
    candy->IsWithMouse = true;
    candy->CancelDestroy();
}

// _destroyTime starts at infinity, so the first finite call takes effect. With an end set for time
// 20, a call at 5 for 10 seconds moves it to 15, while the same call at 12 would mean 22 and is
// ignored.
void TizzardMouse::Destroy(float lifespan) {
    const float now = engine::Time::Now();
    if (now + lifespan >= _destroyTime) {
        return;
    }
    _destroyTime = now + lifespan;
    // A Shrink left from the former end could otherwise fire again before the new removal.
    CancelInvoke("Shrink");
    const float shrinkLength = _animator ? _animator->ClipLength(0) : 0.0f;
    // A lifespan of 20 and a clip of 1 second start the shrink after 18.999 seconds. If the clip
    // is longer than the lifespan, the delay is held at 0 and the removal cuts the animation
    // short.
    Invoke("Shrink", std::max(0.0f, lifespan - shrinkLength - SHRINK_LEAD), &TizzardMouse::Shrink);
    Invoke("Remove", lifespan, &TizzardMouse::Remove);
}

void TizzardMouse::Shrink() {
    if (engine::Animator* animator = _animator.Get()) {
        animator->SetTrigger("Shrink");
    }
}

void TizzardMouse::Remove() {
    LetGoOfCandy();
    engine::Destroy(GetGameObject());
}

// A candy the player could still take must not vanish with the mouse: it drops to the
// street as it was and gets the ending a dropped candy has.
void TizzardMouse::LetGoOfCandy() {
    game::Candy* candy = _candy.Get();
    // A candy that is already ending is left as it is, still attached to the mouse.
    if (!candy || !candy->IsAlive() || candy->GetGameObject().IsDestroying()) {
        return;
    }
    _candy.Reset();
    engine::Transform& candyTransform = candy->GetTransform();
    // The candy must be detached before Remove destroys the mouse, because a child goes with its
    // parent. Its world position is kept, and the next line puts back the saved scale.
    candyTransform.SetParent(nullptr, true);
    candyTransform.SetLocalScale(_candyLocalScale);
    if (auto* body = candy->GetComponent<engine::Rigidbody2D>(); body && _candyWasDynamic) {
        body->SetBodyType(engine::Rigidbody2D::BodyType::Dynamic);
    }
    if (auto* collider = candy->GetComponent<engine::Collider2D>()) {
        collider->SetIsTrigger(_candyWasTrigger);
    }
    if (auto* animator = candy->GetComponent<engine::Animator>()) {
        animator->SetEnabled(_candyWasAnimated);
    }
    // From here on other mice can take it again.
    candy->IsWithMouse = false;
    candy->Destroy(DROPPED_CANDY_LIFESPAN, false);
}

} // namespace game
