/*
 * Gives each doll a random look when it wakes and, once it is startled, schedules its removal
 * after _destroyDelay.
 */
#include "game/characters/Plumkin.h"

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/render/SpriteRenderer.h"

namespace game {

void Plumkin::VisitFields(engine::FieldVisitor& v) {
    NPC::VisitFields(v);
    v.Field("_destroyDelay", _destroyDelay);
    v.Field("_availableSprites", _availableSprites);
}

std::string Plumkin::CheckSettings() const {
    return _availableSprites.empty() ? "_availableSprites needs at least one look" : "";
}

void Plumkin::Awake() {
    NPC::Awake();
    if (_availableSprites.empty()) {
        return;
    }
    // The upper bound must be exclusive: with three looks the index has to stay within 0 to 2. An
    // empty list has already returned above, leaving the sprite as it was.
    const int index = engine::Random::Range(0, static_cast<int>(_availableSprites.size()));
    if (_spriteRenderer) {
        _spriteRenderer->Sprite = _availableSprites[static_cast<size_t>(index)];
    }
}

void Plumkin::OnSurprised() {
    NPC::OnSurprised();
    engine::Destroy(GetGameObject(), _destroyDelay);
}

} // namespace game
