/*
 * Schedules the removal once, in Awake, with _lifespan as the delay.
 */
#include "game/candy/Lifespan.h"

#include "engine/core/Engine.h"

namespace game {

void Lifespan::Awake() {
    engine::Destroy(GetGameObject(), _lifespan);
}

} // namespace game
