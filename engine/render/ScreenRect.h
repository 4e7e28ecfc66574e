#pragma once
// Integer rectangles in pixels: screen areas (viewports) and texture regions.
// Origin at the top-left, y grows downwards, as on the screen and in image files.

namespace engine {

struct ScreenRect {
    int X = 0;
    int Y = 0;
    int Width = 0;
    int Height = 0;

    constexpr bool IsEmpty() const { return Width <= 0 || Height <= 0; }
    constexpr bool Contains(int px, int py) const {
        return px >= X && py >= Y && px < X + Width && py < Y + Height;
    }
    constexpr bool operator==(const ScreenRect&) const = default;
};

// The largest rectangle of the reference aspect that fits the output, centred, with black bars
// on the two sides that are left over (letterbox or pillarbox). Odd left-overs put the extra
// pixel on the right / bottom bar. An empty output or reference gives an empty rectangle.
ScreenRect LetterboxViewport(int outputWidth, int outputHeight, int referenceWidth,
                             int referenceHeight);

} // namespace engine
