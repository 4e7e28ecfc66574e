#pragma once
// The base of interactive widgets. The UI system tells a selectable about the pointer
// (press, release, click, drag) and about keyboard or gamepad focus; the selectable answers
// with its behaviour and shows its state by tinting its graphic: the first other graphic on
// its object (a button's image), or itself when it draws itself.

#include "engine/ui/UiGraphic.h"

namespace engine {

class Selectable : public UiGraphic {
public:
    enum class State { Normal, Highlighted, Pressed, Disabled };

    bool Interactable = true;
    Color NormalColor = Color::White();
    Color HighlightedColor{0.88f, 0.88f, 0.88f, 1.0f};
    Color PressedColor{0.7f, 0.7f, 0.7f, 1.0f};
    Color DisabledColor{0.6f, 0.6f, 0.6f, 0.5f};
    // The ring drawn around the widget while it has the keyboard or gamepad focus, over
    // everything on its canvas, so the player sees where Enter goes. Width 0: no ring.
    Color FocusRingColor{1.0f, 0.86f, 0.3f, 1.0f};
    float FocusRingWidth = 6.0f;

    // Its own switch and every canvas group above it.
    bool IsInteractable() const;
    State CurrentState() const;
    bool IsHovered() const { return _isHovered; }
    bool IsPressed() const { return _isPressed; }
    bool IsFocused() const { return _isFocused; }

    // Pointer positions are canvas pixels.
    virtual void OnPointerDown(Vector2) {}
    virtual void OnPointerUp(Vector2) {}
    virtual void OnClick(Vector2) {}
    virtual void OnDrag(Vector2) {}
    // True: keeps the pointer while it is dragged (sliders, sticks, lists). Otherwise a drag
    // past a few pixels hands the pointer to the nearest dragging container (a scroll list).
    virtual bool WantsDrag() const { return false; }
    // Enter / Space / gamepad A while focused.
    virtual void OnSubmit() {}
    // Escape / gamepad B while focused; true when it was used (closing a list).
    virtual bool OnCancel() { return false; }
    // Arrow keys / d-pad while focused; true when the widget used the direction itself.
    virtual bool OnMove(Vector2) { return false; }
    // Whether Tab and arrows stop here.
    virtual bool IsFocusable() const { return true; }
    virtual void OnFocusChanged(bool) {}

    // Kept up to date by the UI system.
    void SetHovered(bool bHovered) { _isHovered = bHovered; }
    void SetPressed(bool bPressed) { _isPressed = bPressed; }
    void SetFocused(bool bFocused);
    // Writes the state colour to the graphic that shows it.
    void ApplyStateTint();
    // The same, for a caller that already knows whether the canvas groups above allow
    // interaction and which graphic shows the state (the UI system's kept tree).
    void ApplyStateTint(bool isAllowedByGroups, UiGraphic& target);
    // The graphic that shows the state: the first other graphic on the object, else itself.
    UiGraphic* TintTarget();

    void AppendUi(UiDrawContext&) override {}
    // The focus ring; widgets with an overlay of their own draw it too.
    void AppendOverlay(UiDrawContext& ctx) override;

protected:
    void VisitSelectableFields(FieldVisitor& v);
    void OnDisable() override;

private:
    State StateGiven(bool isInteractable) const;

    bool _isHovered = false;
    bool _isPressed = false;
    bool _isFocused = false;
};

} // namespace engine
