#pragma once
// How a piece of text should look and sit: which font, how big, where it wraps and how its
// lines line up. Plain data, so a label can keep one and compare it cheaply.

#include <string>

namespace engine {

struct TextStyle {
    enum class HorizontalAlign { Left, Centre, Right };
    enum class VerticalAlign { Top, Middle, Bottom };

    std::string FontName = "Normal";
    int PixelSize = 24;
    int WrapWidth = 0; // pixels; 0 or less: lines only break at '\n'
    HorizontalAlign Horizontal = HorizontalAlign::Left;
    VerticalAlign Vertical = VerticalAlign::Top;
    float LineSpacing = 1.0f; // multiple of the font's line distance

    bool operator==(const TextStyle&) const = default;
};

} // namespace engine
