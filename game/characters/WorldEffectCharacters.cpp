/*
 * Ties an effect on the whole street to a character's fright. Each class overrides Surprised, lets
 * NPC::Surprised decide whether the fright takes, acts only when that returns true, and passes the
 * result back to the caller. The effects go through the StageManager; without one the fright still
 * counts but the effect is left out.
 */
#include "game/characters/WorldEffectCharacters.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/round/StageManager.h"

namespace game {
namespace {

// A star appears this high above the street, tumbling, and falls with a little drift.
constexpr float STAR_HEIGHT_MIN = 25.0f;
constexpr float STAR_HEIGHT_MAX = 30.0f;
constexpr float STAR_LIFETIME = 10.0f;
// Used as a symmetric range, from -5 to 5, so a star may drift either way.
constexpr float STAR_DRIFT = 5.0f;
constexpr float STAR_FALL_MIN = 10.0f;
constexpr float STAR_FALL_MAX = 15.0f;
constexpr float STAR_TORQUE = 200.0f;
constexpr float STAR_PITCH_MIN = 0.7f;
constexpr float STAR_PITCH_MAX = 1.0f;

} // namespace

void Plenth::VisitFields(engine::FieldVisitor& v) {
    NPC::VisitFields(v);
    v.Field("_timeStopDuration", _timeStopDuration);
}

bool Plenth::Surprised(bool isByPlayer) {
    const bool result = NPC::Surprised(isByPlayer);
    if (result && !_haveStoppedTime) {
        if (StageManager* stage = StageManager::Instance.Get()) {
            stage->StopTime(_timeStopDuration);
        }
        // Set even when there was no stage, so the first fright uses up the one stop either way.
        _haveStoppedTime = true;
    }
    return result;
}

void Invola::VisitFields(engine::FieldVisitor& v) {
    NPC::VisitFields(v);
    v.Field("_reverseDuration", _reverseDuration);
}

bool Invola::Surprised(bool isByPlayer) {
    const bool result = NPC::Surprised(isByPlayer);
    // No flag is kept here: each fright that takes asks for another _reverseDuration.
    if (result) {
        if (StageManager* stage = StageManager::Instance.Get()) {
            stage->ReversePower(_reverseDuration);
        }
    }
    return result;
}

void Wextra::VisitFields(engine::FieldVisitor& v) {
    NPC::VisitFields(v);
    v.Field("starCount", starCount);
}

bool Wextra::Surprised(bool isByPlayer) {
    if (!NPC::Surprised(isByPlayer)) {
        return false;
    }
    // A count of zero or less drops nothing, yet the fright still reports true.
    for (int i = 0; i < starCount; ++i) {
        DropStar();
    }
    return true;
}

void Wextra::DropStar() {
    StageManager* stage = StageManager::Instance.Get();
    if (!stage || !stage->StarTemplate) {
        return;
    }
    const engine::Vector3 own = GetTransform().Position();
    const float height = engine::Random::Range(STAR_HEIGHT_MIN, STAR_HEIGHT_MAX);
    const float angle = engine::Random::Range(0.0f, 360.0f);
    // The height is a world y, not added to the character's own: for a character at x 4 the star
    // starts at x 4 and a y between 25 and 30.
    engine::GameObject& star =
        engine::Instantiate(stage->StarTemplate, {own.x, height, own.z}, angle);
    engine::Destroy(star, STAR_LIFETIME);
    if (auto* body = star.GetComponent<engine::Rigidbody2D>()) {
        const float drift = engine::Random::Range(-STAR_DRIFT, STAR_DRIFT);
        const float fall = engine::Random::Range(STAR_FALL_MIN, STAR_FALL_MAX);
        // The fall is drawn as a positive speed and negated to point down, so 12 becomes -12.
        body->SetVelocity({drift, -fall});
        body->AddTorque(engine::Random::Range(-STAR_TORQUE, STAR_TORQUE));
    }
    if (auto* audio = star.GetComponent<engine::AudioSource>()) {
        audio->SetPitch(engine::Random::Range(STAR_PITCH_MIN, STAR_PITCH_MAX));
    }
}

} // namespace game
