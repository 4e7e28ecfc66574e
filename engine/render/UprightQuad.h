#pragma once
// Sprites, labels and interface pieces reach the device as two triangles each. On SDL's
// software renderer a quad that stands upright on the screen (edges along the pixel axes,
// one tint) is drawn as a copy of a texture rectangle, which is several times cheaper than two
// triangles and samples the texture the same way everywhere. Its edges are snapped to whole
// pixels by the pixel-centre rule (a pixel belongs to the quad when its centre lies inside),
// so quads that share an edge share it exactly: no seams, no overlaps.

#include "engine/render/RenderDevice.h"

#include <cstdint>
#include <span>

namespace engine {

struct UprightQuad {
    // Whole pixels: columns X0..X1-1 and rows Y0..Y1-1 (empty when it covers no pixel centre).
    int X0 = 0, X1 = 0, Y0 = 0, Y1 = 0;
    // Texture coordinates at the left, right, top and bottom edges.
    float ULeft = 0, URight = 0, VTop = 0, VBottom = 0;
    std::uint8_t R = 255, G = 255, B = 255, A = 255;

    bool IsEmpty() const { return X1 <= X0 || Y1 <= Y0; }
};

// The quad two consecutive triangles (six indices) make, when they make an upright one with
// one tint; false for anything else (turned, skewed, shaded, or not a quad).
bool AsUprightQuad(std::span<const ScreenVertex> vertices, const int* sixIndices, UprightQuad& out);

// The texel edge nearest a texture coordinate (coordinates are texel edges divided by the size).
int TexelEdge(float coordinate, int size);

} // namespace engine
