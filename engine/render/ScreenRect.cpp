/*
 * Tries the full output height first and falls back to the full width when the picture would come
 * out too wide.
 */
#include "engine/render/ScreenRect.h"

#include <cstdint>

namespace engine {

ScreenRect LetterboxViewport(int outputWidth, int outputHeight, int referenceWidth,
                             int referenceHeight) {
    if (outputWidth <= 0 || outputHeight <= 0 || referenceWidth <= 0 || referenceHeight <= 0) {
        return {};
    }
    // Integer maths so a given window size always gives the same pixels.
    const std::int64_t widthAtFullHeight =
        static_cast<std::int64_t>(outputHeight) * referenceWidth / referenceHeight;
    ScreenRect r;
    // An 800x800 output with a 1920x1080 reference would need 1422 columns, so the else branch
    // gives 800x450 at Y 175.
    if (widthAtFullHeight <= outputWidth) {
        r.Width = static_cast<int>(widthAtFullHeight);
        r.Height = outputHeight;
    } else {
        r.Width = outputWidth;
        r.Height = static_cast<int>(static_cast<std::int64_t>(outputWidth) * referenceHeight /
                                    referenceWidth);
    }
    // Extreme aspects can round a side down to 0, which would count as empty.
    r.Width = r.Width < 1 ? 1 : r.Width;
    r.Height = r.Height < 1 ? 1 : r.Height;
    r.X = (outputWidth - r.Width) / 2;
    r.Y = (outputHeight - r.Height) / 2;
    return r;
}

} // namespace engine
