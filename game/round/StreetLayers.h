#pragma once
// Who touches whom on the street.

namespace engine {
class PhysicsWorld;
}

namespace game {

// Candies bounce on the ground and are picked up by the player's hit box, but never shove
// the player. A character meets the player's body only through its detection zone, so the
// player leaving the character's body or its lunge box is not the player leaving its sight;
// the zone itself looks for nothing but the player's body.
void SetUpStreetLayers(engine::PhysicsWorld& world);

} // namespace game
