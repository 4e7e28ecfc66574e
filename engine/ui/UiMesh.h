#pragma once
// Small pieces of UI geometry appended to a DrawList in canvas pixels: plain or textured
// rectangles, nine-sliced panels and ring or disc segments for round widgets.

#include "engine/render/DrawList.h"
#include "engine/ui/UiRect.h"

#include <vector>

namespace engine {

// What every UI drawing call needs: where to put items, the opacity inherited from canvas
// groups and the canvas's sorting order.
struct UiDrawContext {
    DrawList& List;
    float Alpha = 1.0f;
    int SortingOrder = 0;

    Color Faded(Color c) const { return {c.r, c.g, c.b, c.a * Alpha}; }
};

// A ring segment (or a disc with inner radius 0) as triangles, starting at the top and
// running clockwise over `fraction` of a full turn.
struct RadialMesh {
    std::vector<Vector2> Positions;
    std::vector<int> Indices;
};

namespace UiMesh {

constexpr int FULL_CIRCLE_SEGMENTS = 64;

void AddRect(UiDrawContext& ctx, const UiRect& rect, Color color);
// The sprite's cut-out stretched over rect; with a border it is nine-sliced (borders keep
// their pixel size).
void AddSprite(UiDrawContext& ctx, const Sprite& sprite, const UiRect& rect, Color color,
               bool bNineSlice);
// A whole image-sized texture with its top-left corner at topLeft (text).
void AddTexture(UiDrawContext& ctx, const TexturePtr& texture, Vector2 topLeft, Color color);

RadialMesh BuildRadial(Vector2 center, float outerRadius, float innerRadius, float fraction,
                       int fullCircleSegments = FULL_CIRCLE_SEGMENTS);
void AddRadial(UiDrawContext& ctx, const RadialMesh& mesh, Color color);

} // namespace UiMesh
} // namespace engine
