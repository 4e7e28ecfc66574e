/*
 * Both objects are built on first use, and since Renderer calls Fonts while constructing, the
 * library exists first and is destroyed last.
 */
#include "engine/text/TextServices.h"

namespace engine {

FontLibrary& TextServices::Fonts() {
    static FontLibrary fonts;
    return fonts;
}

TextRenderer& TextServices::Renderer() {
    static TextRenderer renderer(Fonts(), 256);
    return renderer;
}

} // namespace engine
