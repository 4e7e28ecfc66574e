/*
 * Sets which physics layers ignore each other, by switching pairs off in the given world.
 */
#include "game/round/StreetLayers.h"

#include "engine/physics/PhysicsWorld.h"
#include "game/round/C.h"

namespace game {

void SetUpStreetLayers(engine::PhysicsWorld& world) {
    constexpr int LAYER_COUNT = 32;
    world.IgnoreLayerCollision(C::LAYER_CANDY, C::LAYER_PLAYER);
    world.IgnoreLayerCollision(C::LAYER_NPC, C::LAYER_PLAYER);
    for (int layer = 0; layer < LAYER_COUNT; ++layer) {
        // The flag is false only for the player, so that one pair stays on.
        world.IgnoreLayerCollision(C::LAYER_NPC_SIGHT, layer, layer != C::LAYER_PLAYER);
        world.IgnoreLayerCollision(C::LAYER_WIND, layer, layer != C::LAYER_CANDY);
    }
}

} // namespace game
