/*
 * Turns the wind around at spawn for a character facing right, changing the collider's offset, its
 * sprite and the effector's force together so that zone, picture and push agree.
 */
#include "game/characters/Quesk.h"

#include "engine/physics/AreaEffector2D.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/SpriteRenderer.h"

namespace game {

void Quesk::VisitFields(engine::FieldVisitor& v) {
    NPC::VisitFields(v);
    v.Field("_windCollider", _windCollider);
    v.Field("_windEffector", _windEffector);
}

void Quesk::OnSpawn() {
    if (FaceDirection != DirectionX::Right) {
        return;
    }
    // The current values are flipped rather than set to fixed ones, so an offset of -3 becomes 3
    // and a second call would turn the wind back.
    if (_windCollider) {
        const engine::Vector2 offset = _windCollider->Offset();
        _windCollider->SetOffset({-offset.x, offset.y});
        // The gusts drawn on the wind's own object turn with it.
        if (auto* gust = _windCollider->GetComponent<engine::SpriteRenderer>()) {
            gust->FlipX = !gust->FlipX;
        }
    }
    if (_windEffector) {
        _windEffector->ForceMagnitude = -_windEffector->ForceMagnitude;
    }
}

} // namespace game
