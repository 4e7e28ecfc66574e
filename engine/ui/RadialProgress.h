#pragma once
// A round progress bar: a ring (or disc, Thickness 0) filled clockwise from the top by
// Value / Maximum, over a full ring in BackgroundColor. The fill is the Tint.

#include "engine/ui/UiGraphic.h"

namespace engine {

class RadialProgress final : public UiGraphic {
public:
    RadialProgress() { IsRaycastTarget = false; }

    float Value = 0.0f;
    float Maximum = 1.0f;
    float Thickness = 16.0f; // pixels; 0 or less fills a disc
    Color BackgroundColor{0.0f, 0.0f, 0.0f, 0.5f};

    void VisitFields(FieldVisitor& v) override;

    // Value / Maximum in [0, 1]; 0 when Maximum is not positive.
    float Fraction() const;
    RadialMesh FillMesh() const;
    void AppendUi(UiDrawContext& ctx) override;
};

} // namespace engine
