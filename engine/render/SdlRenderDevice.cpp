#include "engine/render/SdlRenderDevice.h"

#include "engine/core/Log.h"
#include "engine/render/AlphaBleed.h"

#include <cstddef>

namespace engine {

namespace {

std::uint8_t ToByte(float v) {
    const float c = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
    return static_cast<std::uint8_t>(c * 255.0f + 0.5f);
}

SDL_Rect ToSdl(const ScreenRect& r) {
    return {r.X, r.Y, r.Width, r.Height};
}

} // namespace

RenderResult<std::unique_ptr<SdlRenderDevice>>
SdlRenderDevice::CreateForWindow(SDL_Window* window, bool bVsync, bool bSoftware) {
    using Result = RenderResult<std::unique_ptr<SdlRenderDevice>>;
    if (window == nullptr) {
        return Result::Fail("no window to draw into");
    }
    SdlRendererPtr renderer;
    if (!bSoftware) {
        Uint32 flags = SDL_RENDERER_ACCELERATED;
        if (bVsync) {
            flags |= SDL_RENDERER_PRESENTVSYNC;
        }
        renderer.reset(SDL_CreateRenderer(window, -1, flags));
    }
    if (!renderer) {
        renderer.reset(SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE));
    }
    if (!renderer) {
        return Result::Fail(std::string("cannot create a renderer: ") + SDL_GetError());
    }
    return Result::Ok(std::make_unique<SdlRenderDevice>(std::move(renderer), nullptr));
}

RenderResult<std::unique_ptr<SdlRenderDevice>> SdlRenderDevice::CreateOffscreen(int width,
                                                                                int height) {
    using Result = RenderResult<std::unique_ptr<SdlRenderDevice>>;
    if (width <= 0 || height <= 0) {
        return Result::Fail("offscreen size must be positive");
    }
    SdlSurfacePtr surface(
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!surface) {
        return Result::Fail(std::string("cannot create an offscreen surface: ") + SDL_GetError());
    }
    SdlRendererPtr renderer(SDL_CreateSoftwareRenderer(surface.get()));
    if (!renderer) {
        return Result::Fail(std::string("cannot create a software renderer: ") + SDL_GetError());
    }
    return Result::Ok(std::make_unique<SdlRenderDevice>(std::move(renderer), std::move(surface)));
}

SdlRenderDevice::SdlRenderDevice(SdlRendererPtr renderer, SdlSurfacePtr target)
    : _target(std::move(target)), _renderer(std::move(renderer)) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(_renderer.get(), &info) == 0) {
        _isSoftware = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
        _name = info.name != nullptr ? info.name : "";
        _maxTextureWidth = info.max_texture_width;
        _maxTextureHeight = info.max_texture_height;
    }
    SDL_SetRenderDrawBlendMode(_renderer.get(), SDL_BLENDMODE_BLEND);
}

void SdlRenderDevice::BeginFrame(Color clear) {
    SDL_RenderSetClipRect(_renderer.get(), nullptr);
    SDL_SetRenderDrawBlendMode(_renderer.get(), SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(_renderer.get(), ToByte(clear.r), ToByte(clear.g), ToByte(clear.b),
                           ToByte(clear.a));
    SDL_RenderClear(_renderer.get());
    SDL_SetRenderDrawBlendMode(_renderer.get(), SDL_BLENDMODE_BLEND);
}

void SdlRenderDevice::FillRect(const ScreenRect& rect, Color color) {
    const SDL_Rect r = ToSdl(rect);
    SDL_SetRenderDrawBlendMode(_renderer.get(), SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(_renderer.get(), ToByte(color.r), ToByte(color.g), ToByte(color.b),
                           ToByte(color.a));
    SDL_RenderFillRect(_renderer.get(), &r);
    SDL_SetRenderDrawBlendMode(_renderer.get(), SDL_BLENDMODE_BLEND);
}

void SdlRenderDevice::SetClipRect(std::optional<ScreenRect> rect) {
    if (rect) {
        const SDL_Rect r = ToSdl(*rect);
        SDL_RenderSetClipRect(_renderer.get(), &r);
    } else {
        SDL_RenderSetClipRect(_renderer.get(), nullptr);
    }
}

void SdlRenderDevice::DrawGeometry(const Texture* texture, std::span<const ScreenVertex> vertices,
                                   std::span<const int> indices) {
    if (vertices.empty() || indices.size() < 3) {
        return;
    }
    static_assert(sizeof(SDL_Color) == 4);
    const auto* base = reinterpret_cast<const std::byte*>(vertices.data());
    const int stride = static_cast<int>(sizeof(ScreenVertex));
    const auto* xy = reinterpret_cast<const float*>(base + offsetof(ScreenVertex, Position));
    const auto* color = reinterpret_cast<const SDL_Color*>(base + offsetof(ScreenVertex, R));
    const auto* uv = reinterpret_cast<const float*>(base + offsetof(ScreenVertex, Uv));
    SDL_Texture* native = texture != nullptr ? texture->Native() : nullptr;
    if (SDL_RenderGeometryRaw(_renderer.get(), native, xy, stride, color, stride, uv, stride,
                              static_cast<int>(vertices.size()), indices.data(),
                              static_cast<int>(indices.size()), sizeof(int)) != 0) {
        Log::Error(std::string("drawing triangles failed: ") + SDL_GetError());
    }
}

Image SdlRenderDevice::ReadPixels() {
    const ScreenRect out = OutputRect();
    Image image;
    if (out.IsEmpty()) {
        return image;
    }
    image.Width = out.Width;
    image.Height = out.Height;
    image.Rgba.resize(static_cast<size_t>(out.Width) * out.Height * 4);
    SDL_RenderSetClipRect(_renderer.get(), nullptr);
    if (SDL_RenderReadPixels(_renderer.get(), nullptr, SDL_PIXELFORMAT_RGBA32, image.Rgba.data(),
                             out.Width * 4) != 0) {
        Log::Error(std::string("reading the picture back failed: ") + SDL_GetError());
        return Image{};
    }
    return image;
}

RenderResult<TexturePtr> SdlRenderDevice::CreateTexture(const Image& image) {
    using Result = RenderResult<TexturePtr>;
    if (image.IsEmpty() ||
        image.Rgba.size() != static_cast<size_t>(image.Width) * image.Height * 4) {
        return Result::Fail("cannot make a texture from an empty or malformed image");
    }
    if ((_maxTextureWidth > 0 && image.Width > _maxTextureWidth) ||
        (_maxTextureHeight > 0 && image.Height > _maxTextureHeight)) {
        return Result::Fail("image " + std::to_string(image.Width) + "x" +
                            std::to_string(image.Height) + " is larger than the renderer allows");
    }
    // ARGB8888 is what SDL's software blitters and most GPU back ends handle natively;
    // uploading RGBA bytes as-is would force a format conversion on every draw.
    SdlTexturePtr native(SDL_CreateTexture(_renderer.get(), SDL_PIXELFORMAT_ARGB8888,
                                           SDL_TEXTUREACCESS_STATIC, image.Width, image.Height));
    if (!native) {
        return Result::Fail(std::string("cannot create a texture: ") + SDL_GetError());
    }
    // Prepared art arrives bled and in the texture's byte order: uploaded as it is. Pictures
    // made at run time (text, generated art) are bled and converted here.
    const std::uint8_t* pixels = image.Rgba.data();
    std::vector<std::uint8_t> argb;
    if (!image.IsEdgeBled || image.Order != PixelOrder::Bgra) {
        Image bled = image;
        if (!bled.IsEdgeBled) {
            BleedTransparentEdges(bled);
        }
        argb.resize(bled.Rgba.size());
        const Uint32 from =
            bled.Order == PixelOrder::Rgba ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_ARGB8888;
        if (SDL_ConvertPixels(image.Width, image.Height, from, bled.Rgba.data(), image.Width * 4,
                              SDL_PIXELFORMAT_ARGB8888, argb.data(), image.Width * 4) != 0) {
            return Result::Fail(std::string("cannot upload a texture: ") + SDL_GetError());
        }
        pixels = argb.data();
    }
    if (SDL_UpdateTexture(native.get(), nullptr, pixels, image.Width * 4) != 0) {
        return Result::Fail(std::string("cannot upload a texture: ") + SDL_GetError());
    }
    // Straight alpha: colour * a + destination * (1 - a).
    SDL_SetTextureBlendMode(native.get(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(native.get(), SDL_ScaleModeLinear);
    return Result::Ok(
        std::make_shared<Texture>(image.Width, image.Height, _nextId++, std::move(native)));
}

void SdlRenderDevice::Present() {
    SDL_RenderPresent(_renderer.get());
}

ScreenRect SdlRenderDevice::OutputRect() const {
    int w = 0;
    int h = 0;
    SDL_GetRendererOutputSize(_renderer.get(), &w, &h);
    return {0, 0, w, h};
}

} // namespace engine
