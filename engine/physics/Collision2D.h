#pragma once
// What a component learns when its solid collider starts touching another one.

#include "engine/math/Vector.h"

#include <vector>

namespace engine {

class Collider2D;
class GameObject;
class Rigidbody2D;

struct Collision2D {
    Collider2D* Collider = nullptr;     // the other collider
    Rigidbody2D* Rigidbody = nullptr;   // the other collider's body, if it has a component
    Collider2D* OwnCollider = nullptr;  // the receiving side's collider
    Vector2 RelativeVelocity;           // own body's velocity minus the other's, at impact
    Vector2 Normal;                     // points from the other collider towards this one
    std::vector<Vector2> ContactPoints; // world points, one or two

    GameObject& GetGameObject() const; // the other collider's object
};

} // namespace engine
