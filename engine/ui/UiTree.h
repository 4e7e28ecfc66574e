#pragma once
// A canvas's visible elements flattened in drawing order (parents before children, earlier
// siblings before later ones), each with what its ancestors decide for it: opacity and
// whether it catches the pointer. Drawing and pointer routing walk the same list, so what
// is seen on top is what gets the press.

#include "engine/ui/UiRect.h"

#include <vector>

namespace engine {

class GameObject;

struct UiNode {
    GameObject* Object = nullptr;
    UiRect Rect;
    float Alpha = 1.0f;
    bool BlocksRaycasts = true;
};

namespace UiTree {

// Appends root and its active descendants. Scroll lists lay out their rows first; rows
// not wholly inside their list are left out with everything below them.
void Collect(GameObject& root, std::vector<UiNode>& out);

} // namespace UiTree
} // namespace engine
