#pragma once
// The one seam between the engine's drawing code and a graphics back end. Everything arrives
// already in output pixels, so a device needs no knowledge of cameras or sprites.

#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/render/Image.h"
#include "engine/render/RenderResult.h"
#include "engine/render/ScreenRect.h"
#include "engine/render/Texture.h"

#include <cstdint>
#include <optional>
#include <span>

namespace engine {

// One corner of a triangle on the output: pixel position (origin top-left), 8-bit straight
// alpha tint that multiplies the texel, and texture coordinates in [0, 1].
struct ScreenVertex {
    Vector2 Position;
    std::uint8_t R = 255;
    std::uint8_t G = 255;
    std::uint8_t B = 255;
    std::uint8_t A = 255;
    Vector2 Uv;
};

class RenderDevice {
public:
    virtual ~RenderDevice() = default;

    // Clears the whole output and starts a frame.
    virtual void BeginFrame(Color clear) = 0;
    // Fills a rectangle of the output with a colour (no blending).
    virtual void FillRect(const ScreenRect& rect, Color color) = 0;
    // Later drawing stays inside rect; nullopt draws everywhere.
    virtual void SetClipRect(std::optional<ScreenRect> rect) = 0;
    // Triangles (three indices each) blended over the output with straight alpha.
    // A null texture draws the vertex colours alone.
    virtual void DrawGeometry(const Texture* texture, std::span<const ScreenVertex> vertices,
                              std::span<const int> indices) = 0;
    // The pixels drawn so far this frame (call before Present).
    virtual Image ReadPixels() = 0;
    virtual RenderResult<TexturePtr> CreateTexture(const Image& image) = 0;
    // What textures are best made from: pixels in this order, so they need no conversion, or
    // no pixels at all (a device that only records calls takes an image with only a size).
    virtual PixelOrder PreferredPixelOrder() const { return PixelOrder::Rgba; }
    virtual bool NeedsPixels() const { return true; }
    virtual void Present() = 0;
    // Size of the output in pixels (the drawable, not window points, on high-DPI screens).
    virtual ScreenRect OutputRect() const = 0;
};

} // namespace engine
