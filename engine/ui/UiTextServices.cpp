// Kept apart from UiResources.cpp: the text renderer's header and the render device's header
// both declare a RenderResult, so they cannot meet in one file.
#include "engine/text/TextRenderer.h"
#include "engine/ui/UiResources.h"

#include <memory>

namespace engine::UiResources {
namespace {

struct TextServices {
    FontLibrary Fonts;
    TextRenderer Renderer{Fonts};
};

std::unique_ptr<TextServices>& Services() {
    static std::unique_ptr<TextServices> services;
    if (!services) {
        services = std::make_unique<TextServices>();
    }
    return services;
}

} // namespace

FontLibrary& Fonts() {
    return Services()->Fonts;
}

TextRenderer& Text() {
    return Services()->Renderer;
}

void ShutdownText() {
    Services().reset();
}

} // namespace engine::UiResources
