/*
 * Stores geometry and fills for the current frame only, while clears and counters add up over
 * frames. The clip rectangle also outlasts a frame and is copied into each draw call.
 */
#include "engine/render/RecordingRenderDevice.h"

namespace engine {

void RecordingRenderDevice::BeginFrame(Color clear) {
    Calls.clear();
    Fills.clear();
    Clears.push_back(clear);
}

void RecordingRenderDevice::FillRect(const ScreenRect& rect, Color color) {
    Fills.emplace_back(rect, color);
}

void RecordingRenderDevice::DrawGeometry(const Texture* texture,
                                         std::span<const ScreenVertex> vertices,
                                         std::span<const int> indices) {
    // The spans belong to the caller, so their contents are copied. Id 0 can stand for no texture
    // because _nextId starts at 1.
    Calls.push_back({texture != nullptr ? texture->Id() : 0u,
                     std::vector<ScreenVertex>(vertices.begin(), vertices.end()),
                     std::vector<int>(indices.begin(), indices.end()), _clip});
}

Image RecordingRenderDevice::ReadPixels() {
    Image image;
    image.Width = _output.Width;
    image.Height = _output.Height;
    // Nothing was rasterised, so the picture has the output's size and all bytes zero.
    image.Rgba.assign(static_cast<size_t>(image.Width) * image.Height * 4, 0);
    return image;
}

RenderResult<TexturePtr> RecordingRenderDevice::CreateTexture(const Image& image) {
    if (image.IsEmpty()) {
        return RenderResult<TexturePtr>::Fail("cannot make a texture from an empty image");
    }
    ++TexturesCreated;
    return RenderResult<TexturePtr>::Ok(
        std::make_shared<Texture>(image.Width, image.Height, _nextId++));
}

} // namespace engine
