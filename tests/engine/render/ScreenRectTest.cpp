#include "engine/render/ScreenRect.h"

#include <gtest/gtest.h>

using engine::LetterboxViewport;
using engine::ScreenRect;

TEST(LetterboxViewportTest, KeepsSixteenByNineCentredForAnyWindow) {
    struct Case {
        int W, H;
        ScreenRect Expected;
    };
    const Case cases[] = {
        {1920, 1080, {0, 0, 1920, 1080}},   // exact
        {1280, 720, {0, 0, 1280, 720}},     // smaller, same aspect
        {1920, 1200, {0, 60, 1920, 1080}},  // 16:10: bars top and bottom
        {2560, 1080, {320, 0, 1920, 1080}}, // ultra-wide: bars left and right
        {1001, 601, {0, 19, 1001, 563}},    // odd: 1001*9/16 = 563.06, 38 px of bars
        {802, 451, {0, 0, 801, 451}},       // odd: the spare pixel column goes to the right
        {1000, 1000, {0, 219, 1000, 562}},  // square
        {3, 1000, {0, 499, 3, 1}},          // absurdly narrow still gives a pixel
        {0, 720, {0, 0, 0, 0}},             // minimised
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LetterboxViewport(c.W, c.H, 1920, 1080), c.Expected) << c.W << "x" << c.H;
    }
}

TEST(LetterboxViewportTest, BarsAreNeverNegativeAndPictureFits) {
    for (int w = 1; w < 400; w += 37) {
        for (int h = 1; h < 400; h += 29) {
            const ScreenRect r = LetterboxViewport(w, h, 1920, 1080);
            EXPECT_GE(r.X, 0);
            EXPECT_GE(r.Y, 0);
            EXPECT_LE(r.X + r.Width, w);
            EXPECT_LE(r.Y + r.Height, h);
            EXPECT_TRUE(r.Width == w || r.Height == h) << w << "x" << h;
        }
    }
}
