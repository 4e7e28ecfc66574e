/*
 * Keeps a list of the bodies of candies inside the trigger and pushes each toward the centre every
 * physics step. Enter adds an entry, exit removes one, and FixedUpdate drops bodies that no longer
 * exist before it uses the rest.
 */
#include "game/candy/CandyAbsorber.h"

#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/round/C.h"

#include <algorithm>

namespace game {

void CandyAbsorber::OnTriggerEnter2D(engine::Collider2D& other) {
    if (other.CompareTag(C::TAG_CANDY)) {
        _candiesInRange.emplace_back(other.GetAttachedRigidbody());
    }
}

void CandyAbsorber::OnTriggerExit2D(engine::Collider2D& other) {
    if (!other.CompareTag(C::TAG_CANDY)) {
        return;
    }
    const engine::Handle<engine::Rigidbody2D> body(other.GetAttachedRigidbody());
    if (auto it = std::find(_candiesInRange.begin(), _candiesInRange.end(), body);
        it != _candiesInRange.end()) {
        _candiesInRange.erase(it);
    }
}

void CandyAbsorber::FixedUpdate() {
    // Entries of removed candies never see an exit: they go here.
    std::erase_if(_candiesInRange, [](const auto& body) { return !body.Exists(); });
    const engine::Vector3 centre = GetTransform().Position();
    for (const auto& entry : _candiesInRange) {
        // Needs no null check, because dead handles were erased above.
        engine::Rigidbody2D* body = entry.Get();
        const engine::Vector3 at = body->GetTransform().Position();
        // At magnitude 10, a candy 3 units right of the centre gets a horizontal force of -30.
        body->AddForce({(centre.x - at.x) * magnitude, (centre.y - at.y) * magnitude});
    }
}

} // namespace game
