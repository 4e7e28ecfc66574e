/*
 * Keeps the one device pointer that UI textures are made on, with a counter that tells widgets
 * when it was set again.
 */
#include "engine/ui/UiResources.h"

#include "engine/core/Log.h"
#include "engine/render/RenderDevice.h"

namespace engine::UiResources {
namespace {

RenderDevice* g_device = nullptr;
std::uint32_t g_generation = 0;

} // namespace

void SetDevice(RenderDevice* device) {
    g_device = device;
    // Counts even when the same device or null is set.
    ++g_generation;
}

RenderDevice* Device() {
    return g_device;
}

std::uint32_t DeviceGeneration() {
    return g_generation;
}

TexturePtr Upload(const Image& image) {
    if (!g_device || image.IsEmpty()) {
        return nullptr;
    }
    auto texture = g_device->CreateTexture(image);
    if (!texture) {
        // A failed upload is logged and becomes null, like having no device.
        Log::Error("ui: cannot make a text texture: " + texture.Error());
        return nullptr;
    }
    return texture.Value();
}

} // namespace engine::UiResources
