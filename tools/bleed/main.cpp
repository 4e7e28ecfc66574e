// Prepares a drawn picture for the game: gives transparent pixels next to visible ones the
// colour of their neighbours (so filtering draws no dark halo) and writes the result as a
// prepared PNG, which the game inflates straight into its texture format and uploads as it is.
//
//   candy-bleed DRAWN.png OUT.png

#include "engine/render/AlphaBleed.h"
#include "engine/render/ImageFile.h"
#include "engine/render/PngFile.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: candy-bleed DRAWN.png OUT.png\n");
        return 2;
    }
    auto image = engine::LoadImageFile(argv[1], engine::PixelOrder::Rgba);
    if (!image) {
        std::fprintf(stderr, "candy-bleed: %s\n", image.Error().c_str());
        return 1;
    }
    engine::BleedTransparentEdges(image.Value());
    auto written = engine::WritePng(image.Value(), argv[2], true);
    if (!written) {
        std::fprintf(stderr, "candy-bleed: %s\n", written.Error().c_str());
        return 1;
    }
    return 0;
}
