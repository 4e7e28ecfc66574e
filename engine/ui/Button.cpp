/*
 * Clicks, submits and the bound "Press" method all end in Press, which fires the event only while
 * the button is active, enabled and interactable.
 */
#include "engine/ui/Button.h"

#include "engine/core/Fields.h"

namespace engine {

void Button::VisitFields(FieldVisitor& v) {
    VisitSelectableFields(v);
    VisitGraphicFields(v);
    OnClickEvent.VisitFields(v, "onClick");
}

// The callable keeps a plain pointer to this button and must not outlive it. Unknown names give an
// empty function.
std::function<void()> Button::FindMethod(std::string_view name) {
    if (name == "Press") {
        return [this] { Press(); };
    }
    return {};
}

void Button::Press() {
    if (IsActiveAndEnabled() && IsInteractable()) {
        OnClickEvent.Invoke();
    }
}

} // namespace engine
