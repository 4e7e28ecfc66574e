#pragma once
// A clickable button: a press and a release on it (without dragging off) or Enter / gamepad
// A while focused fires OnClick. Scene files bind calls under "onClick". Its look is the
// image on the same object, tinted by state.

#include "engine/core/SceneEvent.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Button final : public Selectable {
public:
    Event<> OnClickEvent;

    void VisitFields(FieldVisitor& v) override;
    std::function<void()> FindMethod(std::string_view name) override;

    void OnClick(Vector2) override { Press(); }
    void OnSubmit() override { Press(); }
    // Fires the click if the button is interactable.
    void Press();
};

} // namespace engine
