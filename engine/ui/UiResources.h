#pragma once
// What UI widgets share: the device their text textures are made on, and the fonts and text
// renderer. The render system hands over its device at start-up (SetDevice) and takes it
// back (SetDevice(nullptr)) before the device goes away; without a device text is still laid
// out and measured, only not drawn. Textures made on a device must be released before it
// is destroyed (unload the scene first).

#include "engine/render/Image.h"
#include "engine/render/Texture.h"

#include <cstdint>

namespace engine {

class FontLibrary;
class RenderDevice;
class TextRenderer;

namespace UiResources {

void SetDevice(RenderDevice* device);
RenderDevice* Device();
// Grows with every SetDevice, so widgets know their textures belong to an old device.
std::uint32_t DeviceGeneration();
// A texture of image on the current device; null without a device or on failure (logged).
TexturePtr Upload(const Image& image);

// The program's shared font library and text renderer (TextServices).
FontLibrary& Fonts();
TextRenderer& Text();
// The fonts belong to TextServices and live for the program run; nothing to close here.
void ShutdownText();

} // namespace UiResources
} // namespace engine
