#pragma once
// A rectangle cut out of a texture, with the point it is placed by (pivot), its scale in the
// world (pixels per unit) and, for panels, the borders that keep their size when stretched.

#include "engine/math/Vector.h"
#include "engine/render/ScreenRect.h"
#include "engine/render/Texture.h"

namespace engine {

// Widths of the nine-slice border in texture pixels; all zero for ordinary sprites.
struct SpriteBorder {
    float Left = 0.0f;
    float Bottom = 0.0f;
    float Right = 0.0f;
    float Top = 0.0f;

    constexpr bool IsZero() const {
        return Left == 0.0f && Bottom == 0.0f && Right == 0.0f && Top == 0.0f;
    }
    constexpr bool operator==(const SpriteBorder&) const = default;
};

struct Sprite {
    TexturePtr Tex;
    // Pixels of Tex (origin top-left, y down, as in the image file).
    ScreenRect Rect;
    // Placement point as a fraction of Rect measured from its bottom-left corner (y up):
    // (0.5, 0.5) is the centre, (0.5, 0) the middle of the bottom edge.
    Vector2 Pivot{0.5f, 0.5f};
    float PixelsPerUnit = 100.0f;
    SpriteBorder Border;

    // The whole texture as one sprite.
    static Sprite FromTexture(TexturePtr texture, float pixelsPerUnit = 100.0f,
                              Vector2 pivot = {0.5f, 0.5f}) {
        Sprite s;
        s.Rect = texture ? ScreenRect{0, 0, texture->Width(), texture->Height()} : ScreenRect{};
        s.Tex = std::move(texture);
        s.PixelsPerUnit = pixelsPerUnit;
        s.Pivot = pivot;
        return s;
    }

    // Size at scale 1 in world units.
    Vector2 WorldSize() const {
        const float ppu = PixelsPerUnit > 0.0f ? PixelsPerUnit : 1.0f;
        return {static_cast<float>(Rect.Width) / ppu, static_cast<float>(Rect.Height) / ppu};
    }
};

} // namespace engine
