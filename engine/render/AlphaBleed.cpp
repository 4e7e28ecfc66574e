/*
 * Makes one pass over an RGBA image in place, recolouring pixels of alpha 0 from the visible
 * pixels in the 3x3 block around them, which are read from a copy.
 */
#include "engine/render/AlphaBleed.h"

#include <vector>

namespace engine {

void BleedTransparentEdges(Image& image) {
    // Pixels are reached by coordinates, so a buffer that doesn't match the dimensions is left
    // unchanged. The cast widens the product before it can overflow int.
    if (image.IsEmpty() ||
        image.Rgba.size() != static_cast<size_t>(image.Width) * image.Height * 4) {
        return;
    }
    const Image source = image; // read neighbours from the untouched picture
    for (int y = 0; y < image.Height; ++y) {
        for (int x = 0; x < image.Width; ++x) {
            std::uint8_t* p = image.Pixel(x, y);
            if (p[3] != 0) {
                continue;
            }
            int sum[3] = {0, 0, 0};
            int count = 0;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx;
                    const int ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= image.Width || ny >= image.Height) {
                        continue;
                    }
                    const std::uint8_t* n = source.Pixel(nx, ny);
                    // This also skips the centre pixel, whose alpha is 0.
                    if (n[3] == 0) {
                        continue;
                    }
                    sum[0] += n[0];
                    sum[1] += n[1];
                    sum[2] += n[2];
                    ++count;
                }
            }
            // With no visible neighbour the old colour stays. Reds of 200 and 101 give 301 / 2 =
            // 150, rounded down.
            if (count > 0) {
                for (int c = 0; c < 3; ++c) {
                    p[c] = static_cast<std::uint8_t>(sum[c] / count);
                }
            }
        }
    }
}

} // namespace engine
