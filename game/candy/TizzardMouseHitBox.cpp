/*
 * Finds its mouse in Awake, searching the parents unless the field already names one, and hands a
 * touched candy to PickUpCandy, whose own checks decide last whether it is taken.
 */
#include "game/candy/TizzardMouseHitBox.h"

#include "engine/physics/Collider2D.h"
#include "game/candy/Candy.h"
#include "game/round/C.h"

namespace game {

void TizzardMouseHitBox::Awake() {
    if (!_mouse) {
        _mouse.Reset(GetGameObject().GetComponentInParent<TizzardMouse>());
    }
}

void TizzardMouseHitBox::OnTriggerEnter2D(engine::Collider2D& other) {
    TizzardMouse* mouse = _mouse.Get();
    if (!mouse || mouse->IsThrown() || mouse->Candy() || !other.CompareTag(C::TAG_CANDY)) {
        return;
    }
    Candy* candy = other.GetGameObject().GetComponent<Candy>();
    if (candy && !candy->IsWithMouse) {
        mouse->PickUpCandy(candy);
    }
}

} // namespace game
