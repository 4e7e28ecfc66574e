#pragma once
// The base of everything a canvas draws. A graphic draws inside its object's RectTransform
// rectangle; with IsRaycastTarget it also catches the pointer there, so widgets below it
// (earlier in the hierarchy) do not get the press. Animators fade graphics through the
// AnimatedVisual colour, which is the graphic's Tint.

#include "engine/animation/AnimatedVisual.h"
#include "engine/core/Component.h"
#include "engine/ui/UiMesh.h"

namespace engine {

class UiGraphic : public Component, public AnimatedVisual {
public:
    Color Tint = Color::White();
    bool IsRaycastTarget = true;
    // Set by an interactive widget on the same object (hover, pressed, disabled colours).
    Color StateTint = Color::White();

    // Appends this graphic in canvas pixels; called by the Canvas in hierarchy order.
    virtual void AppendUi(UiDrawContext& ctx) = 0;
    // Drawn after the whole canvas (open dropdown lists).
    virtual void AppendOverlay(UiDrawContext&) {}

    // The rectangle the graphic fills: its RectTransform's, else the whole canvas.
    UiRect Rect() const;
    Color DrawColor() const { return Tint * StateTint; }

    // Final: the Animator writes the Tint straight (AnimatedColorField).
    Color GetAnimatedColor() const final { return Tint; }
    void SetAnimatedColor(const Color& color) final { Tint = color; }
    Color* AnimatedColorField() final { return &Tint; }

protected:
    void VisitGraphicFields(FieldVisitor& v);
};

} // namespace engine
