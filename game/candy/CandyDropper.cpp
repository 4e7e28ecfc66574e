/*
 * Starts a burst routine whenever the interval has run out and lets it spread its candies over
 * time. DropOne takes a random template from the stage, tosses a copy from this object's position
 * and marks it with its creator and a timed end.
 */
#include "game/candy/CandyDropper.h"

#include "game/candy/CandyToss.h"

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/candy/Candy.h"
#include "game/round/StageManager.h"

namespace game {
namespace {
constexpr float DROP_FORCE_X = 5.0f;
constexpr float DROP_TORQUE = 50.0f;
} // namespace

void CandyDropper::VisitFields(engine::FieldVisitor& v) {
    v.Field("_creator", _creator);
    v.Field("_candyDropInterval", _candyDropInterval);
    v.Field("_candyDropCount", _candyDropCount);
    v.Field("_candyLifespan", _candyLifespan);
    v.Field("_dropForceHorizontal", _dropForceHorizontal);
}

void CandyDropper::Start() {
    _nextDropTime = engine::Time::Now() + _candyDropInterval;
}

void CandyDropper::Update() {
    const float now = engine::Time::Now();
    if (now < _nextDropTime) {
        return;
    }
    StartRoutine(E_DropBurst());
    // Counted from now, not from the time that was due, so a long frame brings one burst rather
    // than several catching up.
    _nextDropTime = now + _candyDropInterval;
}

engine::Routine CandyDropper::E_DropBurst() {
    // Also keeps the division below from running with zero.
    if (_candyDropCount <= 0) {
        co_return;
    }
    // Fixed for the whole burst: 3 candies come about 0.167 seconds apart, and raising the count
    // to 6 midway keeps that gap, so the burst then takes about 1 second.
    const float delay = BURST_SECONDS / static_cast<float>(_candyDropCount);
    // The count is read anew before each candy: raising it mid-burst extends the burst.
    for (int dropped = 0; dropped < _candyDropCount; ++dropped) {
        DropOne();
        co_await engine::WaitForSeconds{delay};
    }
}

void CandyDropper::DropOne() {
    StageManager* stage = StageManager::Instance.Get();
    if (!stage) {
        return;
    }
    const engine::TemplateRef& candyTemplate = stage->GetRandomCandyTemplate();
    if (!candyTemplate) {
        return;
    }
    engine::GameObject& object =
        TossCandy(candyTemplate, GetTransform().Position(),
                  {{-DROP_FORCE_X, DROP_FORCE_X}, _dropForceHorizontal, DROP_TORQUE});
    if (auto* candy = object.GetComponent<Candy>()) {
        candy->Creator = _creator;
        candy->Destroy(_candyLifespan, false);
    }
}

} // namespace game
