#pragma once
// The keyboard focus a panel takes as it opens and hands back as it closes. Someone playing
// by keyboard or gamepad keeps a focus to move from: they land on the panel's first control
// and, once it closes, where they were. A pointer player (no focus) is left alone.

#include "engine/core/Object.h"
#include "engine/ui/Selectable.h"

namespace engine {

class GameObject;
class UiSystem;

class FocusHandOver {
public:
    // As panel opens: remembers the focus and moves it to first (when there is one), unless
    // nothing has the focus or it is inside the panel already.
    void Take(const GameObject& panel, Selectable* first);
    // As panel closes (switched off already): the focus goes back where it was, or, when that
    // is gone, is dropped if it was left inside the panel.
    void GiveBack(const GameObject& panel);

    // The running engine's UI system, or nullptr.
    static UiSystem* Ui();
    static bool IsInside(const GameObject& object, const GameObject& ancestor);

private:
    Handle<Selectable> _before;
};

} // namespace engine
