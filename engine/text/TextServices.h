#pragma once
// The program's one font library and text renderer, shared by world labels and UI
// texts, so every font is opened once and every string image is cached once.

#include "engine/text/FontLibrary.h"
#include "engine/text/TextRenderer.h"

namespace engine {

class TextServices {
public:
    static FontLibrary& Fonts();
    static TextRenderer& Renderer();
};

} // namespace engine
