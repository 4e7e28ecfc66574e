/*
 * Holds the hover, press and focus flags of a widget and turns them into one state and one tint.
 * Setters record the flags, StateGiven ranks them, and ApplyStateTint writes the matching colour
 * to the target graphic. The tint is not refreshed by the setters, so ApplyStateTint has to run
 * after a change for it to show.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/Fields.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiMesh.h"

namespace engine {

bool Selectable::IsInteractable() const {
    return Interactable && CanvasGroup::AllowsInteraction(GetGameObject());
}

Selectable::State Selectable::CurrentState() const {
    return StateGiven(IsInteractable());
}

// The order is the ranking: disabled beats pressed, and pressed beats hovered or focused.
Selectable::State Selectable::StateGiven(bool isInteractable) const {
    if (!isInteractable) {
        return State::Disabled;
    }
    if (_isPressed) {
        return State::Pressed;
    }
    return (_isHovered || _isFocused) ? State::Highlighted : State::Normal;
}

void Selectable::SetFocused(bool bFocused) {
    if (_isFocused != bFocused) {
        _isFocused = bFocused;
        // Runs only on a real change and after the flag is updated, so an override already sees
        // the new IsFocused().
        OnFocusChanged(bFocused);
    }
}

UiGraphic* Selectable::TintTarget() {
    UiGraphic* target = nullptr;
    GetGameObject().ForEachComponent<UiGraphic>([&target](UiGraphic& graphic) {
        // Other selectables on the object are passed over, so one widget does not tint another;
        // the first remaining graphic wins.
        if (!target && !graphic.As<Selectable>()) {
            target = &graphic;
        }
    });
    return target ? target : this;
}

void Selectable::ApplyStateTint() {
    ApplyStateTint(CanvasGroup::AllowsInteraction(GetGameObject()), *TintTarget());
}

void Selectable::ApplyStateTint(bool isAllowedByGroups, UiGraphic& target) {
    Color tint = NormalColor;
    switch (StateGiven(Interactable && isAllowedByGroups)) {
    case State::Normal:
        break;
    case State::Highlighted:
        tint = HighlightedColor;
        break;
    case State::Pressed:
        tint = PressedColor;
        break;
    case State::Disabled:
        tint = DisabledColor;
        break;
    }
    target.StateTint = tint;
}

void Selectable::AppendOverlay(UiDrawContext& ctx) {
    if (!_isFocused || FocusRingWidth <= 0.0f || !IsInteractable()) {
        return;
    }
    // Four bars just outside the widget's rectangle.
    const float w = FocusRingWidth;
    // A negative inset grows the rectangle: with width 6 it moves out by 9, so the 6 pixel bars
    // leave a gap of 3 around the widget.
    const UiRect r = Rect().Inset(-w * 1.5f);
    const Color color = ctx.Faded(FocusRingColor);
    UiMesh::AddRect(ctx, {r.Min, {r.Size.x, w}}, color);
    UiMesh::AddRect(ctx, {{r.Min.x, r.Max().y - w}, {r.Size.x, w}}, color);
    // The side bars start and end one width in, so the corners are not painted twice, which would
    // show with a translucent colour.
    UiMesh::AddRect(ctx, {{r.Min.x, r.Min.y + w}, {w, r.Size.y - 2.0f * w}}, color);
    UiMesh::AddRect(ctx, {{r.Max().x - w, r.Min.y + w}, {w, r.Size.y - 2.0f * w}}, color);
}

void Selectable::OnDisable() {
    _isHovered = false;
    _isPressed = false;
    // Goes through SetFocused rather than clearing the flag, so OnFocusChanged still runs. An
    // override of OnDisable has to call this one, as Joystick does, or the flags stay set.
    SetFocused(false);
}

void Selectable::VisitSelectableFields(FieldVisitor& v) {
    v.Field("Interactable", Interactable);
    v.Field("NormalColor", NormalColor);
    v.Field("HighlightedColor", HighlightedColor);
    v.Field("PressedColor", PressedColor);
    v.Field("DisabledColor", DisabledColor);
    v.Field("FocusRingColor", FocusRingColor);
    v.Field("FocusRingWidth", FocusRingWidth);
}

} // namespace engine
