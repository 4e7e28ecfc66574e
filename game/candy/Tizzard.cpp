/*
 * Spends a stock of mice on the first surprise: OnSurprised calls ReleaseMouse once per mouse and
 * then empties the stock. ReleaseMouse builds a mouse from the stage's template and hands it its
 * owner, direction, launch velocity and lifespan, after which the mouse runs on its own Update.
 */
#include "game/candy/Tizzard.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "game/candy/CandyMoverTally.h"
#include "game/candy/TizzardMouse.h"
#include "game/data/DataManager.h"
#include "game/round/StageManager.h"

namespace game {

void Tizzard::VisitFields(engine::FieldVisitor& v) {
    NPC::VisitFields(v);
    v.Field("_mouseSpawnTransform", _mouseSpawnTransform);
    v.Field("_mouseSpawnCount", _mouseSpawnCount);
    v.Field("_mouseVelocityRange", _mouseVelocityRange);
    v.Field("_mouseLifespan", _mouseLifespan);
}

void Tizzard::Awake() {
    NPC::Awake();
    _releaseSound.Reset(GetComponent<engine::AudioSource>());
}

void Tizzard::OnSurprised() {
    NPC::OnSurprised();
    DataManager::ClearArchievement(ArchievementInfo::EID::YouDidAGoodJob);
    const int count = _mouseSpawnCount;
    for (int i = 0; i < count; ++i) {
        ReleaseMouse();
    }
    if (count > 0) {
        CandyMoverTally::AddMiceReleased(count);
        if (engine::AudioSource* squeak = _releaseSound.Get()) {
            squeak->PlayOneShot();
        }
    }
    // With the stock at 0, a later surprise still runs the base reaction and the achievement call,
    // but releases nothing and stays silent.
    _mouseSpawnCount = 0;
}

void Tizzard::ReleaseMouse() {
    StageManager* stage = StageManager::Instance.Get();
    if (!stage || !stage->MouseTemplate) {
        return;
    }
    const engine::GameObject* spawn = _mouseSpawnTransform.Get();
    const engine::Vector3 at = spawn ? spawn->GetTransform().Position() : GetTransform().Position();
    engine::GameObject& object = engine::Instantiate(stage->MouseTemplate, at, 0.0f);
    // The default range {6, 6, 10, -6} gives vx between -6 and 6 and vy between 6 and 10, so the
    // mice scatter to both sides and start upward.
    const float vx = engine::Random::Range(_mouseVelocityRange.w, _mouseVelocityRange.x);
    const float vy = engine::Random::Range(_mouseVelocityRange.y, _mouseVelocityRange.z);
    TizzardMouse* mouse = object.GetComponent<TizzardMouse>();
    if (!mouse) {
        return;
    }
    mouse->Tizz.Reset(this);
    // A copy, because the mouse needs the direction once the owner no longer exists to be asked.
    mouse->TizzDirectionX = FaceDirection;
    mouse->SetVelocity({vx, vy});
    mouse->Destroy(_mouseLifespan);
}

} // namespace game
