#include "engine/render/NineSlice.h"

#include <algorithm>

namespace engine {

namespace {

// Shrinks a pair of borders so together they never exceed the length.
void FitBorders(float length, float& low, float& high) {
    const float total = low + high;
    if (total > length && total > 0.0f) {
        const float k = length / total;
        low *= k;
        high *= k;
    }
}

} // namespace

NineSliceMesh BuildNineSlice(const Sprite& sprite, Vector2 size) {
    size.x = std::max(0.0f, size.x);
    size.y = std::max(0.0f, size.y);
    const float ppu = sprite.PixelsPerUnit > 0.0f ? sprite.PixelsPerUnit : 1.0f;
    float left = sprite.Border.Left / ppu;
    float right = sprite.Border.Right / ppu;
    float bottom = sprite.Border.Bottom / ppu;
    float top = sprite.Border.Top / ppu;
    FitBorders(size.x, left, right);
    FitBorders(size.y, bottom, top);

    const float x0 = -sprite.Pivot.x * size.x;
    const float y0 = -sprite.Pivot.y * size.y;
    const float xs[4] = {x0, x0 + left, x0 + size.x - right, x0 + size.x};
    const float ys[4] = {y0, y0 + bottom, y0 + size.y - top, y0 + size.y};

    const float texW = sprite.Tex ? static_cast<float>(sprite.Tex->Width()) : 1.0f;
    const float texH = sprite.Tex ? static_cast<float>(sprite.Tex->Height()) : 1.0f;
    // In floats: a rectangle near the ends of int's range must not overflow on the way.
    const float rx = static_cast<float>(sprite.Rect.X);
    const float ry = static_cast<float>(sprite.Rect.Y);
    const float rw = static_cast<float>(sprite.Rect.Width);
    const float rh = static_cast<float>(sprite.Rect.Height);
    const float us[4] = {rx / texW, (rx + sprite.Border.Left) / texW,
                         (rx + rw - sprite.Border.Right) / texW, (rx + rw) / texW};
    // Rows go up in the world and down in the texture.
    const float vs[4] = {(ry + rh) / texH, (ry + rh - sprite.Border.Bottom) / texH,
                         (ry + sprite.Border.Top) / texH, ry / texH};

    NineSliceMesh mesh;
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            mesh.Positions[row * 4 + col] = {xs[col], ys[row]};
            mesh.Uvs[row * 4 + col] = {us[col], vs[row]};
        }
    }
    return mesh;
}

} // namespace engine
