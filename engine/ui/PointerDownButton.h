#pragma once
// An on-screen button that acts the moment a pointer (touch or mouse) goes down on it:
// every call bound under "_onPointerDown" runs once per press, in binding order. Release,
// drag and click do nothing more. Not reached by keyboard focus: keys have their own
// bindings, and a focused press button would fire twice.

#include "engine/core/SceneEvent.h"
#include "engine/ui/Selectable.h"

namespace engine {

class PointerDownButton final : public Selectable {
public:
    Event<> OnPointerDownEvent;

    void VisitFields(FieldVisitor& v) override;
    void OnPointerDown(Vector2) override;
    bool IsFocusable() const override { return false; }
};

} // namespace engine
