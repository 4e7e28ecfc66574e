/*
 * Recognises when two triangles form an axis-aligned rectangle with a single tint, and turns them
 * into pixel edges plus texture coordinates. AsUprightQuad works by elimination: four distinct
 * corners, equal tints, a real area, each corner in its own place, matching texture coordinates,
 * and a shared diagonal. TexelEdge then maps such a coordinate to a whole texel.
 */
#include "engine/render/UprightQuad.h"

#include <cmath>

namespace engine {
namespace {

bool SameTint(const ScreenVertex& a, const ScreenVertex& b) {
    return a.R == b.R && a.G == b.G && a.B == b.B && a.A == b.A;
}

// The pixel-centre rule for an edge at x: the first pixel whose centre lies at or past it.
int SnapEdge(float x) {
    // An edge at 10.5 gives 10, since that pixel's centre lies on it, while 10.6 gives 11.
    return static_cast<int>(std::ceil(x - 0.5f));
}

} // namespace

bool AsUprightQuad(std::span<const ScreenVertex> vertices, const int* sixIndices,
                   UprightQuad& out) {
    // The four distinct corners, and which of them both triangles use.
    int corners[4];
    int count = 0;
    for (int i = 0; i < 6; ++i) {
        const int index = sixIndices[i];
        if (index < 0 || static_cast<size_t>(index) >= vertices.size()) {
            return false;
        }
        bool isKnown = false;
        for (int k = 0; k < count; ++k) {
            isKnown = isKnown || corners[k] == index;
        }
        if (!isKnown) {
            // A fifth distinct index means the triangles share fewer than two corners.
            if (count == 4) {
                return false;
            }
            corners[count++] = index;
        }
    }
    if (count != 4) {
        return false;
    }
    const ScreenVertex& first = vertices[static_cast<size_t>(corners[0])];
    float xa = first.Position.x;
    float ya = first.Position.y;
    float xb = xa;
    float yb = ya;
    for (int k = 1; k < 4; ++k) {
        const ScreenVertex& v = vertices[static_cast<size_t>(corners[k])];
        if (!SameTint(v, first)) {
            return false;
        }
        xa = std::fmin(xa, v.Position.x);
        xb = std::fmax(xb, v.Position.x);
        ya = std::fmin(ya, v.Position.y);
        yb = std::fmax(yb, v.Position.y);
    }
    // Written as negated comparisons so that NaN bounds are rejected along with zero width or
    // height.
    if (!(xa < xb) || !(ya < yb)) {
        return false;
    }
    // Every corner of the rectangle once, texture coordinates following the axes.
    bool seen[2][2] = {{false, false}, {false, false}};
    float u[2] = {0, 0};
    float v[2] = {0, 0};
    for (int k = 0; k < 4; ++k) {
        const ScreenVertex& c = vertices[static_cast<size_t>(corners[k])];
        // Exact comparison is intended: a corner even slightly off the bounds marks a turned or
        // skewed shape.
        const int side = c.Position.x == xa ? 0 : (c.Position.x == xb ? 1 : -1);
        const int level = c.Position.y == ya ? 0 : (c.Position.y == yb ? 1 : -1);
        if (side < 0 || level < 0 || seen[side][level]) {
            return false;
        }
        seen[side][level] = true;
        // Both corners on one side must agree on u, and both on one level on v; otherwise the
        // texture is rotated or sheared and no plain rectangle copy could reproduce it.
        if (seen[side][1 - level] && u[side] != c.Uv.x) {
            return false;
        }
        if (seen[1 - side][level] && v[level] != c.Uv.y) {
            return false;
        }
        u[side] = c.Uv.x;
        v[level] = c.Uv.y;
    }
    // The triangles must share a diagonal, or they do not cover the rectangle.
    int shared[2];
    // Indices 0,1,2 and 0,2,3 share 0 and 2. A repeated index can fill both slots with the same
    // corner, which the position test below rejects.
    int sharedCount = 0;
    for (int i = 0; i < 3; ++i) {
        for (int j = 3; j < 6; ++j) {
            if (sixIndices[i] == sixIndices[j] && sharedCount < 2) {
                shared[sharedCount++] = sixIndices[i];
            }
        }
    }
    if (sharedCount != 2) {
        return false;
    }
    const ScreenVertex& s0 = vertices[static_cast<size_t>(shared[0])];
    const ScreenVertex& s1 = vertices[static_cast<size_t>(shared[1])];
    if (s0.Position.x == s1.Position.x || s0.Position.y == s1.Position.y) {
        return false;
    }
    // out is written only once every test has passed, so a false return leaves it unchanged.
    out.X0 = SnapEdge(xa);
    out.X1 = SnapEdge(xb);
    out.Y0 = SnapEdge(ya);
    out.Y1 = SnapEdge(yb);
    out.ULeft = u[0];
    out.URight = u[1];
    out.VTop = v[0];
    out.VBottom = v[1];
    out.R = first.R;
    out.G = first.G;
    out.B = first.B;
    out.A = first.A;
    return true;
}

int TexelEdge(float coordinate, int size) {
    // Rounding undoes the float error of dividing by the size: 0.25 of 64 texels is 16, and a
    // product of 15.9999 also gives 16.
    return static_cast<int>(std::lround(coordinate * static_cast<float>(size)));
}

} // namespace engine
