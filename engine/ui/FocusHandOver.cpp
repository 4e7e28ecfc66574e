/*
 * Keeps one handle to the widget that had the focus, taken as a panel opens and used up as it
 * closes. Calls come in pairs, Take and then GiveBack, and both do nothing without a running UI
 * system.
 */
#include "engine/ui/FocusHandOver.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/UiSystem.h"

namespace engine {

UiSystem* FocusHandOver::Ui() {
    Engine* engine = Engine::CurrentOrNull();
    return engine ? engine->GetSystem<UiSystem>() : nullptr;
}

bool FocusHandOver::IsInside(const GameObject& object, const GameObject& ancestor) {
    // Starts at the object itself, so a focused panel counts as inside itself.
    for (const Transform* t = &object.GetTransform(); t; t = t->Parent()) {
        if (&t->GetGameObject() == &ancestor) {
            return true;
        }
    }
    return false;
}

void FocusHandOver::Take(const GameObject& panel, Selectable* first) {
    UiSystem* ui = Ui();
    if (!ui || !ui->Focused() || IsInside(ui->Focused()->GetGameObject(), panel)) {
        return;
    }
    _before.Reset(ui->Focused());
    if (first) {
        ui->SetFocus(first);
    }
}

void FocusHandOver::GiveBack(const GameObject& panel) {
    UiSystem* ui = Ui();
    if (!ui) {
        return;
    }
    Selectable* previous = _before.Get();
    // Emptied before the focus moves, so a repeated call cannot restore the same widget again.
    _before.Reset();
    if (previous && previous->IsActiveAndEnabled()) {
        ui->SetFocus(previous);
    } else if (ui->Focused() && IsInside(ui->Focused()->GetGameObject(), panel)) {
        ui->SetFocus(nullptr);
    }
}

} // namespace engine
