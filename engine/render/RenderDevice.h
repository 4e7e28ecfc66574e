#pragma once
// The one seam between the engine's drawing code and a graphics back end. Everything arrives
// already in output pixels, so a device needs no knowledge of cameras or sprites.

#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/render/Image.h"
#include "engine/render/RenderResult.h"
#include "engine/render/ScreenRect.h"
#include "engine/render/Texture.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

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
    // A texture of width x height whose pixels are written where they will live, edges bled,
    // in PreferredPixelOrder(): write gets the memory (height rows of width * 4 bytes, pitch
    // bytes apart), returns why it failed or nothing, and says whether all came out opaque.
    using PixelWriter = std::function<std::string(std::uint8_t* pixels, int pitch, bool& bOpaque)>;
    virtual RenderResult<TexturePtr> CreateTextureWritten(int width, int height,
                                                          const PixelWriter& write) {
        Image image;
        image.Width = width;
        image.Height = height;
        image.Order = PreferredPixelOrder();
        image.IsEdgeBled = true;
        image.Rgba.resize(static_cast<size_t>(std::max(0, width)) * std::max(0, height) * 4);
        bool isOpaque = false;
        if (std::string problem = write(image.Rgba.data(), width * 4, isOpaque); !problem.empty()) {
            return RenderResult<TexturePtr>::Fail(problem);
        }
        return CreateTexture(image);
    }
    // A texture whose pixels are plain memory, written after it is made (by any thread) and
    // handed back with EndTextureWrite, on the thread that made it, before it is drawn. Only
    // devices that draw from such memory (the software renderer) can: others say no with
    // CanWriteTexturesLater and take CreateTextureWritten.
    struct TextureWrite {
        std::shared_ptr<Texture> Made;
        std::uint8_t* Pixels = nullptr; // height rows of width * 4 bytes
        int Pitch = 0;
    };
    virtual bool CanWriteTexturesLater() const { return false; }
    virtual RenderResult<TextureWrite> BeginTextureWrite(int width, int height) {
        (void)width;
        (void)height;
        return RenderResult<TextureWrite>::Fail("this device cannot write textures later");
    }
    virtual void EndTextureWrite(Texture& texture, bool bOpaque) { texture.SetOpaque(bOpaque); }
    // What textures are best made from: pixels in this order, so they need no conversion, or
    // no pixels at all (a device that only records calls takes an image with only a size).
    virtual PixelOrder PreferredPixelOrder() const { return PixelOrder::Rgba; }
    virtual bool NeedsPixels() const { return true; }
    virtual void Present() = 0;
    // Size of the output in pixels (the drawable, not window points, on high-DPI screens).
    virtual ScreenRect OutputRect() const = 0;
};

} // namespace engine
