/*
 * Draws a progress ring as two radial meshes with the same centre and radii: a full one for the
 * background, then one cut to the current fraction. Both take their shape from RingOf, so they
 * line up at any size.
 */
#include "engine/ui/RadialProgress.h"

#include "engine/core/Fields.h"
#include "engine/math/Mathf.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

struct Ring {
    Vector2 Center;
    float Outer = 0.0f;
    float Inner = 0.0f;
};

Ring RingOf(const UiRect& rect, float thickness) {
    const float outer = std::min(rect.Size.x, rect.Size.y) * 0.5f;
    // A 100 by 60 rectangle with thickness 16 gives radii 30 and 14; a thickness above 30 stops at
    // inner radius 0, a disc.
    const float inner = thickness > 0.0f ? std::max(0.0f, outer - thickness) : 0.0f;
    return {rect.Center(), outer, inner};
}

} // namespace

void RadialProgress::VisitFields(FieldVisitor& v) {
    v.Field("Value", Value);
    v.Field("Maximum", Maximum);
    v.Field("Thickness", Thickness);
    v.Field("BackgroundColor", BackgroundColor);
    VisitGraphicFields(v);
}

float RadialProgress::Fraction() const {
    // Checked before dividing, so a zero maximum or a NaN never reaches the mesh.
    if (!std::isfinite(Value) || !std::isfinite(Maximum) || Maximum <= 0.0f) {
        return 0.0f;
    }
    return Mathf::Clamp01(Value / Maximum);
}

RadialMesh RadialProgress::FillMesh() const {
    const Ring ring = RingOf(Rect(), Thickness);
    return UiMesh::BuildRadial(ring.Center, ring.Outer, ring.Inner, Fraction());
}

void RadialProgress::AppendUi(UiDrawContext& ctx) {
    const Ring ring = RingOf(Rect(), Thickness);
    UiMesh::AddRadial(ctx, UiMesh::BuildRadial(ring.Center, ring.Outer, ring.Inner, 1.0f),
                      BackgroundColor);
    UiMesh::AddRadial(ctx, FillMesh(), DrawColor());
}

} // namespace engine
