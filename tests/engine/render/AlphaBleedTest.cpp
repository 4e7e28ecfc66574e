/*
 * Runs BleedTransparentEdges on tiny hand-made images and compares the bytes. Transparent pixels
 * next to visible ones must take on their colour while keeping alpha 0, and an image whose data
 * does not fit its size must come back unchanged.
 */
#include "engine/render/AlphaBleed.h"

#include <gtest/gtest.h>

using engine::BleedTransparentEdges;
using engine::Image;

TEST(AlphaBleedTest, TransparentNeighboursTakeTheVisibleColourAndStayInvisible) {
    // 4x1: opaque orange, transparent black, transparent black, opaque blue at half alpha.
    Image image;
    image.Width = 4;
    image.Height = 1;
    image.Rgba = {255, 128, 0, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 200, 128};
    BleedTransparentEdges(image);
    const std::vector<std::uint8_t> expected = {255, 128, 0,   255, 255, 128, 0,   0,
                                                0,   0,   200, 0,   0,   0,   200, 128};
    EXPECT_EQ(image.Rgba, expected);
}

TEST(AlphaBleedTest, AveragesSeveralVisibleNeighboursAndLeavesFarPixelsAlone) {
    Image image;
    image.Width = 3;
    image.Height = 3;
    image.Rgba.assign(3 * 3 * 4, 0);
    auto set = [&](int x, int y, std::uint8_t r, std::uint8_t g) {
        std::uint8_t* p = image.Pixel(x, y);
        p[0] = r;
        p[1] = g;
        p[3] = 255;
    };
    set(0, 0, 200, 0);
    set(2, 0, 0, 100);
    BleedTransparentEdges(image);
    // Only visible neighbours count: red is (200 + 0) / 2 = 100 and green (0 + 100) / 2 = 50. The
    // transparent pixels below would otherwise pull both down.
    EXPECT_EQ(image.Pixel(1, 0)[0], 100); // between both
    EXPECT_EQ(image.Pixel(1, 0)[1], 50);
    EXPECT_EQ(image.Pixel(1, 0)[3], 0);
    EXPECT_EQ(image.Pixel(0, 2)[0], 0); // two rows away from anything visible
}

TEST(AlphaBleedTest, MalformedImageIsLeftUntouched) {
    Image image;
    image.Width = 5;
    image.Height = 5;
    // 5x5 RGBA needs 100 bytes and this has 3.
    image.Rgba = {1, 2, 3};
    BleedTransparentEdges(image);
    EXPECT_EQ(image.Rgba.size(), 3u);
}
