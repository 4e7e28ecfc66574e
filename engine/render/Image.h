#pragma once
// A picture in memory: tightly packed 8-bit rows, four bytes a pixel, straight alpha. The
// bytes are red, green, blue, alpha unless Order says blue, green, red, alpha (what SDL calls
// ARGB8888 on little-endian machines, the format textures are kept in). Text rendering
// produces these and the renderer uploads them as textures.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

enum class PixelOrder : std::uint8_t { Rgba, Bgra };

struct Image {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint8_t> Rgba; // Width * Height * 4 bytes, in Order
    PixelOrder Order = PixelOrder::Rgba;
    // Transparent pixels next to visible ones already carry their colour (AlphaBleed.h).
    bool IsEdgeBled = false;

    bool IsEmpty() const { return Width <= 0 || Height <= 0; }
    std::uint8_t* Pixel(int x, int y) { return &Rgba[(static_cast<size_t>(y) * Width + x) * 4]; }
    const std::uint8_t* Pixel(int x, int y) const {
        return &Rgba[(static_cast<size_t>(y) * Width + x) * 4];
    }
};

} // namespace engine
