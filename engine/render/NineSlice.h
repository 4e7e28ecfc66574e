#pragma once
// Geometry for drawing a bordered sprite at any size: the four corners keep their size, the
// edges stretch along their length and the centre stretches both ways. When the drawn size is
// smaller than two borders together, both borders shrink in proportion so nothing overlaps.

#include "engine/render/Sprite.h"

#include <array>

namespace engine {

struct NineSliceMesh {
    static constexpr int VERTEX_COUNT = 16;
    static constexpr int INDEX_COUNT = 54;

    // Local positions (world units, pivot at the origin, y up) on a 4x4 grid, row by row from
    // the bottom: vertex (column c, row r) is at index r * 4 + c.
    std::array<Vector2, VERTEX_COUNT> Positions{};
    // Matching texture coordinates in [0, 1] (v grows downwards in the texture).
    std::array<Vector2, VERTEX_COUNT> Uvs{};

    static constexpr std::array<int, INDEX_COUNT> Indices() {
        std::array<int, INDEX_COUNT> out{};
        int n = 0;
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c) {
                const int bl = r * 4 + c;
                // Both triangles end on the cell's top-left corner (see DrawList).
                const int quad[6] = {bl, bl + 1, bl + 4, bl + 1, bl + 5, bl + 4};
                for (int i : quad) {
                    out[n++] = i;
                }
            }
        }
        return out;
    }
};

// size: the drawn size in world units (negative components are treated as zero).
NineSliceMesh BuildNineSlice(const Sprite& sprite, Vector2 size);

} // namespace engine
