#pragma once
// A picture in memory: tightly packed 8-bit RGBA rows, straight alpha.
// Text rendering produces these and the renderer uploads them as textures.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

struct Image {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint8_t> Rgba; // Width * Height * 4 bytes

    bool IsEmpty() const { return Width <= 0 || Height <= 0; }
    std::uint8_t* Pixel(int x, int y) { return &Rgba[(static_cast<size_t>(y) * Width + x) * 4]; }
    const std::uint8_t* Pixel(int x, int y) const {
        return &Rgba[(static_cast<size_t>(y) * Width + x) * 4];
    }
};

} // namespace engine
