#pragma once
// Controls a whole branch of the UI at once: its opacity multiplies everything below it,
// Interactable switches every widget below it on or off, and without BlocksRaycasts the
// pointer passes through the branch to whatever lies beneath (a faded-out overlay).

#include "engine/core/Component.h"

namespace engine {

class GameObject;

class CanvasGroup final : public Component {
public:
    float Alpha = 1.0f;
    bool Interactable = true;
    bool BlocksRaycasts = true;

    void VisitFields(FieldVisitor& v) override;

    // Over the object and all its ancestors (enabled groups only).
    static float EffectiveAlpha(const GameObject& object);
    static bool AllowsInteraction(const GameObject& object);
    static bool AllowsRaycasts(const GameObject& object);
};

} // namespace engine
