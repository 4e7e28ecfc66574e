/*
 * Answers what the groups above an object allow by walking from the object to the root on each
 * call. Nothing is cached, so changed fields count at the next question. With no enabled group the
 * answers are full opacity and true.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/Fields.h"
#include "engine/math/Mathf.h"

#include <cmath>

namespace engine {
namespace {

// The object's own groups are visited too, then each ancestor's.
template <class F>
void ForEachGroup(const GameObject& object, F f) {
    for (const Transform* t = &object.GetTransform(); t; t = t->Parent()) {
        t->GetGameObject().ForEachComponent<CanvasGroup>([&f](const CanvasGroup& group) {
            if (group.IsEnabled()) {
                f(group);
            }
        });
    }
}

} // namespace

void CanvasGroup::VisitFields(FieldVisitor& v) {
    v.Field("Alpha", Alpha);
    v.Field("Interactable", Interactable);
    v.Field("BlocksRaycasts", BlocksRaycasts);
}

float CanvasGroup::EffectiveAlpha(const GameObject& object) {
    float alpha = 1.0f;
    ForEachGroup(object, [&](const CanvasGroup& g) {
        // Two nested groups at 0.5 give 0.25. A value that is not finite counts as 1, so it cannot
        // spoil the product.
        alpha *= std::isfinite(g.Alpha) ? Mathf::Clamp01(g.Alpha) : 1.0f;
    });
    return alpha;
}

bool CanvasGroup::AllowsInteraction(const GameObject& object) {
    bool allowed = true;
    // One group that says no is enough, and an inner group cannot switch interaction back on.
    ForEachGroup(object, [&](const CanvasGroup& g) { allowed = allowed && g.Interactable; });
    return allowed;
}

bool CanvasGroup::AllowsRaycasts(const GameObject& object) {
    bool allowed = true;
    ForEachGroup(object, [&](const CanvasGroup& g) { allowed = allowed && g.BlocksRaycasts; });
    return allowed;
}

} // namespace engine
