// UI texts use the program's one font library and text renderer, so a language switch
// reaches every label and each string image is cached once.
#include "engine/text/TextServices.h"
#include "engine/ui/UiResources.h"

namespace engine::UiResources {

FontLibrary& Fonts() {
    return TextServices::Fonts();
}

TextRenderer& Text() {
    return TextServices::Renderer();
}

void ShutdownText() {}

} // namespace engine::UiResources
