/*
 * Turns batches of screen triangles into SDL draw calls and pictures into SDL textures. The
 * constructor asks SDL what kind of renderer it got, and the answer picks the path from then on: a
 * GPU back end gets plain triangles and uploads, the software renderer gets rectangle copies and
 * writes into locked texture memory. Stretched or mirrored sprites on the software path come from
 * a cache that is aged and trimmed only when Present ends the frame. The methods share SDL's state
 * and put it back: the draw blend mode returns to BLEND, and textures return to untinted blending.
 */
#include "engine/render/SdlRenderDevice.h"

#include "engine/core/Log.h"
#include "engine/render/AlphaBleed.h"
#include "engine/render/UprightQuad.h"

#include <algorithm>
#include <cstdlib>

#include <cstddef>

namespace engine {

namespace {

// Clamps first, because a value outside 0 to 1 would not fit the byte. Adding 0.5 rounds to the
// nearest step, so 0.5 becomes 128.
std::uint8_t ToByte(float v) {
    const float c = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
    return static_cast<std::uint8_t>(c * 255.0f + 0.5f);
}

SDL_Rect ToSdl(const ScreenRect& r) {
    return {r.X, r.Y, r.Width, r.Height};
}

} // namespace

// The device owns the renderer but not the window, so the window has to outlive the device.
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
        // Reached when software was asked for and when the accelerated attempt left the handle
        // null. Vsync is not requested here, so bVsync matters to the accelerated renderer only.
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
    // The renderer draws into the surface's memory without owning it. Declared after the surface,
    // it is destroyed first on an early return, and the device's members keep the same order.
    SdlRendererPtr renderer(SDL_CreateSoftwareRenderer(surface.get()));
    if (!renderer) {
        return Result::Fail(std::string("cannot create a software renderer: ") + SDL_GetError());
    }
    return Result::Ok(std::make_unique<SdlRenderDevice>(std::move(renderer), std::move(surface)));
}

SdlRenderDevice::SdlRenderDevice(SdlRendererPtr renderer, SdlSurfacePtr target)
    : _target(std::move(target)), _renderer(std::move(renderer)) {
    SDL_RendererInfo info{};
    // Asked of SDL instead of the caller, because CreateForWindow may have fallen back to
    // software. If the query fails, the device counts as hardware and the maximums stay 0, which
    // the size checks read as no limit.
    if (SDL_GetRendererInfo(_renderer.get(), &info) == 0) {
        _isSoftware = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
        _name = info.name != nullptr ? info.name : "";
        _maxTextureWidth = info.max_texture_width;
        _maxTextureHeight = info.max_texture_height;
    }
    // Untextured quads in DrawSoftware rely on this mode to blend their alpha, so code that
    // changes it has to set it back.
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
    // Without blending the colour replaces what is there, alpha included, instead of mixing with
    // the picture below.
    SDL_SetRenderDrawBlendMode(_renderer.get(), SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(_renderer.get(), ToByte(color.r), ToByte(color.g), ToByte(color.b),
                           ToByte(color.a));
    SDL_RenderFillRect(_renderer.get(), &r);
    SDL_SetRenderDrawBlendMode(_renderer.get(), SDL_BLENDMODE_BLEND);
}

void SdlRenderDevice::SetClipRect(std::optional<ScreenRect> rect) {
    // Kept beside SDL's own clip because DrawSoftware, through VisibleRect, uses it to skip quads
    // before any scaled copy is made for them.
    _clip = rect;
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
    if (_isSoftware) {
        DrawSoftware(texture, vertices, indices);
    } else {
        DrawTriangles(texture, vertices, indices);
    }
}

ScreenRect SdlRenderDevice::VisibleRect() const {
    const ScreenRect out = OutputRect();
    if (!_clip) {
        return out;
    }
    const int x0 = std::max(out.X, _clip->X);
    const int y0 = std::max(out.Y, _clip->Y);
    const int x1 = std::min(out.X + out.Width, _clip->X + _clip->Width);
    const int y1 = std::min(out.Y + out.Height, _clip->Y + _clip->Height);
    // Disjoint rectangles would give negative sizes, hence the floor of 0. With an 800 pixel wide
    // output and a clip at X 700 of width 200, x0 is 700, x1 is 800 and the width is 100.
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// Walks the indices and looks for pairs of triangles that AsUprightQuad accepts as one rectangle.
// Rejected triangles stay pending and go out as one run just before the next quad, which keeps the
// painting order. For a loose triangle followed by a quad, i = 0 is rejected, i = 3 matches,
// flush(3) draws indices 0 to 2 and pending becomes 9.
void SdlRenderDevice::DrawSoftware(const Texture* texture, std::span<const ScreenVertex> vertices,
                                   std::span<const int> indices) {
    SDL_Texture* native = texture != nullptr ? texture->Native() : nullptr;
    const ScreenRect visible = VisibleRect();
    const int width = texture != nullptr ? texture->Width() : 0;
    const int height = texture != nullptr ? texture->Height() : 0;
    size_t pending = 0; // first index of triangles not drawn yet
    const auto flush = [&](size_t end) {
        if (end > pending) {
            DrawTriangles(texture, vertices, indices.subspan(pending, end - pending));
        }
    };
    size_t i = 0;
    while (i + 3 <= indices.size()) {
        UprightQuad quad;
        if (i + 6 > indices.size() || !AsUprightQuad(vertices, &indices[i], quad)) {
            i += 3; // a triangle of something else: drawn as such, in order
            continue;
        }
        flush(i);
        i += 6;
        // Moved on before the checks below can skip the quad; otherwise the next flush would draw
        // a skipped quad as triangles.
        pending = i;
        // X1 and Y1 are exclusive edges, so a quad that only touches the visible area has no pixel
        // in it and counts as outside.
        const bool isOutside = quad.IsEmpty() || quad.X1 <= visible.X ||
                               quad.X0 >= visible.X + visible.Width || quad.Y1 <= visible.Y ||
                               quad.Y0 >= visible.Y + visible.Height;
        if (isOutside) {
            continue;
        }
        const SDL_Rect dst{quad.X0, quad.Y0, quad.X1 - quad.X0, quad.Y1 - quad.Y0};
        // Without a native texture the quad is a plain rectangle in its tint, blended by the draw
        // blend mode.
        if (native == nullptr) {
            SDL_SetRenderDrawColor(_renderer.get(), quad.R, quad.G, quad.B, quad.A);
            SDL_RenderFillRect(_renderer.get(), &dst);
            continue;
        }
        const int left = TexelEdge(quad.ULeft, width);
        const int right = TexelEdge(quad.URight, width);
        const int top = TexelEdge(quad.VTop, height);
        const int bottom = TexelEdge(quad.VBottom, height);
        // SDL wants a positive source size, so the direction moves into the flip flags. Edges of
        // left 64 and right 32 give x 32, width 32 and a horizontal flip.
        const SDL_Rect src{std::min(left, right), std::min(top, bottom), std::abs(right - left),
                           std::abs(bottom - top)};
        if (src.w == 0 || src.h == 0 || quad.A == 0) {
            continue; // nothing of it shows (a blend with alpha 0 leaves the picture)
        }
        int flip =
            (left > right ? SDL_FLIP_HORIZONTAL : 0) | (top > bottom ? SDL_FLIP_VERTICAL : 0);
        SDL_Texture* drawn = native;
        SDL_Rect from = src;
        if (src.w != dst.w || src.h != dst.h || flip != 0) {
            // If no copy can be made, drawn, from and flip keep their values and SDL stretches the
            // sprite straight into the picture, which is slower but still shows it.
            if (SDL_Texture* copy = ScaledCopy(*texture, src, dst.w, dst.h, flip)) {
                drawn = copy;
                from = {0, 0, dst.w, dst.h};
                flip = 0;
            }
        }
        const bool isTinted = quad.R != 255 || quad.G != 255 || quad.B != 255 || quad.A != 255;
        // With every alpha at 255 blending would give the source colour anyway, so a plain
        // overwrite shows the same picture for less work.
        const bool isCopiedOver = texture->IsOpaque() && quad.A == 255;
        if (isTinted) {
            SDL_SetTextureColorMod(drawn, quad.R, quad.G, quad.B);
            SDL_SetTextureAlphaMod(drawn, quad.A);
        }
        if (isCopiedOver) {
            SDL_SetTextureBlendMode(drawn, SDL_BLENDMODE_NONE);
        }
        const int result = flip == 0
                               ? SDL_RenderCopy(_renderer.get(), drawn, &from, &dst)
                               : SDL_RenderCopyEx(_renderer.get(), drawn, &from, &dst, 0.0, nullptr,
                                                  static_cast<SDL_RendererFlip>(flip));
        if (result != 0) {
            Log::Error(std::string("drawing a sprite failed: ") + SDL_GetError());
        }
        // Settings are taken with the copy: the texture goes back to untinted blending.
        if (isTinted) {
            SDL_SetTextureColorMod(drawn, 255, 255, 255);
            SDL_SetTextureAlphaMod(drawn, 255);
        }
        if (isCopiedOver) {
            SDL_SetTextureBlendMode(drawn, SDL_BLENDMODE_BLEND);
        }
    }
    // Draws the triangles left after the last quad and drops an incomplete one: 11 indices stop at
    // 9.
    flush(indices.size() - indices.size() % 3);
}

SDL_Texture* SdlRenderDevice::ScaledCopy(const Texture& texture, const SDL_Rect& source, int width,
                                         int height, int flip) {
    // Tint is not part of the key, because copies are made untinted and tinted as they are drawn.
    // Size and flip are, so a sprite shown at two sizes has two copies.
    const ScaledKey key{texture.Id(), source.x, source.y, source.w, source.h, width, height, flip};
    auto found = _scaledCopies.find(key);
    if (found != _scaledCopies.end()) {
        // Marks the copy as used in this frame, which keeps ForgetOldScaledCopies from ageing it
        // out.
        found->second.LastFrame = _frame;
        return found->second.Copy.get();
    }
    SDL_Renderer* renderer = _renderer.get();
    SdlTexturePtr copy(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                         SDL_TEXTUREACCESS_TARGET, width, height));
    if (!copy) {
        return nullptr;
    }
    // Stretched as SDL stretches it when blending it straight in, only without the blend.
    SDL_Texture* target = SDL_GetRenderTarget(renderer);
    if (SDL_SetRenderTarget(renderer, copy.get()) != 0) {
        return nullptr;
    }
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
    SDL_RenderClear(renderer);
    // The copy must keep the source's colour and alpha unchanged. Blended onto the cleared target,
    // white at alpha 0.5 would be stored as half grey, and the later draw would halve it again to
    // a quarter.
    SDL_SetTextureBlendMode(texture.Native(), SDL_BLENDMODE_NONE);
    const int drawn = SDL_RenderCopyEx(renderer, texture.Native(), &source, nullptr, 0.0, nullptr,
                                       static_cast<SDL_RendererFlip>(flip));
    SDL_SetTextureBlendMode(texture.Native(), SDL_BLENDMODE_BLEND);
    // Restored before the result is checked, so a failed copy cannot leave the rest of the frame
    // drawing into the cache texture.
    SDL_SetRenderTarget(renderer, target);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    if (drawn != 0) {
        return nullptr;
    }
    SDL_SetTextureBlendMode(copy.get(), SDL_BLENDMODE_BLEND);
    // _scaledPixels is the sum of width times height over all cached copies. Each erase has to
    // subtract the same product, or the budget check drifts.
    _scaledPixels += static_cast<long long>(width) * height;
    SDL_Texture* made = copy.get();
    _scaledCopies.emplace(key, Scaled{std::move(copy), _frame});
    return made;
}

void SdlRenderDevice::ForgetOldScaledCopies() {
    // Copies not drawn for a second go; and while they take more than a few screens' worth of
    // pixels, the ones drawn longest ago.
    constexpr std::uint64_t KEPT_FRAMES = 60;
    const ScreenRect out = OutputRect();
    // Six outputs' worth: 12,441,600 pixels at 1920x1080. The floor of 1 keeps the budget above
    // zero when the output has no size.
    const long long budget = 6LL * std::max(1, out.Width) * std::max(1, out.Height);
    for (auto it = _scaledCopies.begin(); it != _scaledCopies.end();) {
        // A copy last drawn in frame 10 goes once _frame reaches 71. Adding to LastFrame, instead
        // of subtracting from _frame, avoids unsigned wrap-around in the first 60 frames.
        if (it->second.LastFrame + KEPT_FRAMES < _frame) {
            _scaledPixels -= static_cast<long long>(it->first.Width) * it->first.Height;
            it = _scaledCopies.erase(it);
        } else {
            ++it;
        }
    }
    // May also drop copies drawn in the frame just shown, when those alone exceed the budget.
    // ScaledCopy makes them again at their next draw.
    while (_scaledPixels > budget && !_scaledCopies.empty()) {
        auto oldest = std::min_element(
            _scaledCopies.begin(), _scaledCopies.end(),
            [](const auto& a, const auto& b) { return a.second.LastFrame < b.second.LastFrame; });
        _scaledPixels -= static_cast<long long>(oldest->first.Width) * oldest->first.Height;
        _scaledCopies.erase(oldest);
    }
}

void SdlRenderDevice::DrawTriangles(const Texture* texture, std::span<const ScreenVertex> vertices,
                                    std::span<const int> indices) {
    if (indices.size() < 3) {
        return;
    }
    if (_isSoftware && texture != nullptr && texture->Width() > 0 && texture->Height() > 0) {
        // SDL's software triangles read one texel past a texture's far edges when a corner
        // sits on it: keep corners half a texel inside.
        const float maxU = 1.0f - 0.5f / static_cast<float>(texture->Width());
        const float maxV = 1.0f - 0.5f / static_cast<float>(texture->Height());
        // The caller's vertices are read-only, so the clamping works on a scratch copy whose
        // memory is reused. A texture 64 texels wide gives maxU = 1 - 0.5 / 64 = 0.9921875. The
        // whole span is copied even for a short run of triangles, because indices count from its
        // start.
        _clampedVertices.assign(vertices.begin(), vertices.end());
        for (ScreenVertex& v : _clampedVertices) {
            v.Uv.x = std::clamp(v.Uv.x, 0.0f, maxU);
            v.Uv.y = std::clamp(v.Uv.y, 0.0f, maxV);
        }
        vertices = _clampedVertices;
    }
    static_assert(sizeof(SDL_Color) == 4);
    const auto* base = reinterpret_cast<const std::byte*>(vertices.data());
    const int stride = static_cast<int>(sizeof(ScreenVertex));
    const auto* xy = reinterpret_cast<const float*>(base + offsetof(ScreenVertex, Position));
    // Reads the four bytes from R onwards as one SDL_Color, so ScreenVertex has to keep red,
    // green, blue and alpha next to each other in that order.
    const auto* color = reinterpret_cast<const SDL_Color*>(base + offsetof(ScreenVertex, R));
    const auto* uv = reinterpret_cast<const float*>(base + offsetof(ScreenVertex, Uv));
    SDL_Texture* native = texture != nullptr ? texture->Native() : nullptr;
    if (SDL_RenderGeometryRaw(_renderer.get(), native, xy, stride, color, stride, uv, stride,
                              static_cast<int>(vertices.size()), indices.data(),
                              static_cast<int>(indices.size()), sizeof(int)) != 0) {
        Log::Error(std::string("drawing triangles failed: ") + SDL_GetError());
    }
}

// Call it before Present, since SDL does not promise the back buffer's contents afterwards. An
// output without size and a failed read both return an empty image.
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
    // RGBA32 means red, green, blue, alpha in memory order on any machine, and the rows are packed
    // without padding, as the buffer was sized.
    if (SDL_RenderReadPixels(_renderer.get(), nullptr, SDL_PIXELFORMAT_RGBA32, image.Rgba.data(),
                             out.Width * 4) != 0) {
        Log::Error(std::string("reading the picture back failed: ") + SDL_GetError());
        return Image{};
    }
    return image;
}

RenderResult<TexturePtr> SdlRenderDevice::CreateTexture(const Image& image) {
    bool isOpaque = true;
    // Alpha is the fourth byte in both Rgba and Bgra order, so one scan serves both. It stops at
    // the first pixel that is not fully opaque.
    for (size_t i = 3; i < image.Rgba.size() && isOpaque; i += 4) {
        isOpaque = image.Rgba[i] == 255;
    }
    return Upload(image, isOpaque);
}

RenderResult<TexturePtr> SdlRenderDevice::Upload(const Image& image, bool bOpaque) {
    using Result = RenderResult<TexturePtr>;
    // SDL reads height rows of width * 4 bytes and cannot see where the buffer ends, so the length
    // has to match exactly: 2x2 needs 16 bytes.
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
    // Declared outside the block because pixels may point into it until SDL_UpdateTexture has run.
    std::vector<std::uint8_t> argb;
    if (!image.IsEdgeBled || image.Order != PixelOrder::Bgra) {
        Image bled = image;
        if (!bled.IsEdgeBled) {
            BleedTransparentEdges(bled);
        }
        argb.resize(bled.Rgba.size());
        // An image already in Bgra order that only lacked bleeding has the same format on both
        // sides, so the conversion is a plain copy.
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
    // Ids count up and are not handed out again when a texture goes away, so cached scaled copies
    // of an old texture are not mistaken for those of a new one.
    return Result::Ok(std::make_shared<Texture>(image.Width, image.Height, _nextId++,
                                                std::move(native), bOpaque));
}

RenderResult<TexturePtr> SdlRenderDevice::CreateTextureWritten(int width, int height,
                                                               const PixelWriter& write) {
    using Result = RenderResult<TexturePtr>;
    if (!_isSoftware) {
        Image image;
        image.Width = width;
        image.Height = height;
        // Order and IsEdgeBled are set up front so that Upload passes the bytes on untouched. The
        // writer therefore has to deliver blue, green, red, alpha with its edges already bled.
        image.Order = PixelOrder::Bgra;
        image.IsEdgeBled = true;
        image.Rgba.resize(static_cast<size_t>(std::max(0, width)) * std::max(0, height) * 4);
        bool isOpaque = false;
        if (std::string problem = write(image.Rgba.data(), width * 4, isOpaque); !problem.empty()) {
            return Result::Fail(problem);
        }
        return Upload(image, isOpaque);
    }
    auto begun = BeginTextureWrite(width, height);
    if (!begun) {
        return Result::Fail(begun.Error());
    }
    const TextureWrite target = begun.Value();
    bool isOpaque = false;
    const std::string problem = write(target.Pixels, target.Pitch, isOpaque);
    // Runs before the writer's result is looked at, so the texture is unlocked on failure too. It
    // is then released with the last handle to it.
    EndTextureWrite(*target.Made, isOpaque);
    if (!problem.empty()) {
        return Result::Fail(problem);
    }
    return Result::Ok(target.Made);
}

// Each success has to be followed by EndTextureWrite before the texture is drawn. Pixels and Pitch
// describe locked memory and are valid only until then.
RenderResult<RenderDevice::TextureWrite> SdlRenderDevice::BeginTextureWrite(int width, int height) {
    using Result = RenderResult<TextureWrite>;
    if (!_isSoftware) {
        return RenderDevice::BeginTextureWrite(width, height);
    }
    if (width <= 0 || height <= 0 || (_maxTextureWidth > 0 && width > _maxTextureWidth) ||
        (_maxTextureHeight > 0 && height > _maxTextureHeight)) {
        return Result::Fail("image " + std::to_string(width) + "x" + std::to_string(height) +
                            " is empty or larger than the renderer allows");
    }
    // A streaming texture of the software renderer is its picture's memory: written there,
    // nothing is copied. It stays locked until the writing is done.
    SdlTexturePtr native(SDL_CreateTexture(_renderer.get(), SDL_PIXELFORMAT_ARGB8888,
                                           SDL_TEXTUREACCESS_STREAMING, width, height));
    if (!native) {
        return Result::Fail(std::string("cannot create a texture: ") + SDL_GetError());
    }
    void* pixels = nullptr;
    int pitch = 0;
    // SDL chooses the pitch, and it may be larger than width * 4, so writers have to step from row
    // to row by the returned value.
    if (SDL_LockTexture(native.get(), nullptr, &pixels, &pitch) != 0) {
        return Result::Fail(std::string("cannot write a texture: ") + SDL_GetError());
    }
    SDL_SetTextureBlendMode(native.get(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(native.get(), SDL_ScaleModeLinear);
    // Marked as not opaque until EndTextureWrite reports what was written, because the wrong guess
    // the other way would overwrite the background instead of blending.
    auto made = std::make_shared<Texture>(width, height, _nextId++, std::move(native), false);
    return Result::Ok({std::move(made), static_cast<std::uint8_t*>(pixels), pitch});
}

// Ends what BeginTextureWrite started: the unlock hands the pixels back to SDL, and the opaque
// flag then lets DrawSoftware choose between overwriting and blending.
void SdlRenderDevice::EndTextureWrite(Texture& texture, bool bOpaque) {
    if (_isSoftware && texture.Native()) {
        SDL_UnlockTexture(texture.Native());
    }
    texture.SetOpaque(bOpaque);
}

void SdlRenderDevice::Present() {
    SDL_RenderPresent(_renderer.get());
    // Advanced after the picture is shown, so everything drawn for one picture carries the same
    // frame number, and the trimming below sees those copies as one frame old.
    ++_frame;
    if (!_scaledCopies.empty()) {
        ForgetOldScaledCopies();
    }
}

// Asked of SDL on each call, so a resized window is followed at once. If the query fails, the
// sizes stay 0 and the rectangle is empty.
ScreenRect SdlRenderDevice::OutputRect() const {
    int w = 0;
    int h = 0;
    SDL_GetRendererOutputSize(_renderer.get(), &w, &h);
    return {0, 0, w, h};
}

} // namespace engine
