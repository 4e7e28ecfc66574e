/*
 * Loads pictures into device textures once per asset path and hands out shared pointers to them.
 * Load looks in _textures, then Made picks a route by what the device and file allow: size only, a
 * write queued for later, decoding straight into texture memory, or a full decode. Queued writes
 * stay open until FinishWrites ends them, which Clear and the destructor also call. Get wraps Load
 * for callers that want a texture regardless, replacing a failure with a checker and logging it
 * once per path.
 */
#include "engine/render/TextureCache.h"

#include "engine/core/Log.h"
#include "engine/render/ImageFile.h"
#include "engine/render/PngFile.h"

namespace engine {

namespace {

// The checker, tiled over a texture whose picture could not be written.
void FillWithChecker(const RenderDevice::TextureWrite& target) {
    // The bytes are copied without looking at the channel order: magenta and black have equal red
    // and blue, so swapping those two channels changes nothing.
    const Image checker = TextureCache::MakeCheckerImage();
    for (int y = 0; y < target.Made->Height(); ++y) {
        std::uint8_t* row = target.Pixels + static_cast<std::ptrdiff_t>(y) * target.Pitch;
        for (int x = 0; x < target.Made->Width(); ++x) {
            const std::uint8_t* from = checker.Pixel(x % checker.Width, y % checker.Height);
            std::copy(from, from + 4, row + static_cast<std::ptrdiff_t>(x) * 4);
        }
    }
}

} // namespace

TextureCache::TextureCache(RenderDevice& device, std::filesystem::path root)
    : _device(device), _root(std::move(root)) {}

TextureCache::~TextureCache() {
    FinishWrites();
}

void TextureCache::FinishWrites() {
    if (!_writes.HasWork()) {
        return;
    }
    for (TextureWriteQueue::Done& done : _writes.Finish()) {
        if (!done.Problem.empty()) {
            FillWithChecker(done.Target);
            Log::Failure("cannot read image '" + done.Path + "': " + done.Problem +
                         " (drawing a checker instead)");
        }
        // Each finished write is ended here, even a failed one. The decoder's opaque flag counts
        // only when the decode succeeded, so a checker is passed on as not opaque.
        _device.EndTextureWrite(*done.Target.Made, done.IsOpaque && done.Problem.empty());
    }
}

std::filesystem::path TextureCache::Resolve(const std::string& assetPath) const {
    const std::filesystem::path p(assetPath);
    return p.is_absolute() ? p : _root / p;
}

RenderResult<TexturePtr> TextureCache::Made(const std::string& assetPath, const std::string& path) {
    using Result = RenderResult<TexturePtr>;
    // A picture that cannot be read says so; a device that cannot take it names the asset.
    const auto onDevice = [&assetPath](Result made) {
        return made ? made : Result::Fail("texture '" + assetPath + "': " + made.Error());
    };
    if (!_device.NeedsPixels()) {
        auto size = LoadImageSize(path);
        return size ? onDevice(_device.CreateTexture(size.Value())) : Result::Fail(size.Error());
    }
    auto bytes = ReadImageBytes(path);
    if (!bytes) {
        return Result::Fail(bytes.Error());
    }
    if (LooksLikePng(bytes.Value())) {
        auto info = InspectPng(bytes.Value(), path);
        if (!info) {
            return Result::Fail(info.Error());
        }
        if (info.Value().IsPrepared && _device.CanWriteTexturesLater()) {
            const PngInfo& png = info.Value();
            auto begun = _device.BeginTextureWrite(png.Width, png.Height);
            if (!begun) {
                return onDevice(RenderResult<TexturePtr>::Fail(begun.Error()));
            }
            // Taken before begun is moved into the queue. The caller gets the texture now; a
            // decode problem shows up later as a log line and a checker, not as a failed result.
            TexturePtr made = begun.Value().Made;
            _writes.Push({std::move(bytes.Value()), png, _device.PreferredPixelOrder(),
                          std::move(begun.Value()), path});
            return RenderResult<TexturePtr>::Ok(std::move(made));
        }
        if (info.Value().IsPrepared) {
            // Inflated straight into the texture's memory, in its byte order.
            const PngInfo& png = info.Value();
            const PixelOrder order = _device.PreferredPixelOrder();
            const std::vector<std::uint8_t>& data = bytes.Value();
            // Tells the two failures apart: a decode problem already carries its full message,
            // while a device failure leaves this empty and gets the asset's name from onDevice.
            std::string unreadable;
            auto made = _device.CreateTextureWritten(
                png.Width, png.Height, [&](std::uint8_t* pixels, int pitch, bool& bOpaque) {
                    std::string problem =
                        DecodePreparedPngInto(data, png, order, pixels, pitch, bOpaque);
                    if (!problem.empty()) {
                        unreadable = "cannot read image '" + path + "': " + problem;
                    }
                    return unreadable;
                });
            return unreadable.empty() ? onDevice(std::move(made)) : Result::Fail(unreadable);
        }
    }
    auto image = DecodeImage(bytes.Value(), path, _device.PreferredPixelOrder());
    return image ? onDevice(_device.CreateTexture(image.Value())) : Result::Fail(image.Error());
}

RenderResult<TexturePtr> TextureCache::Load(const std::string& assetPath) {
    if (auto it = _textures.find(assetPath); it != _textures.end()) {
        return RenderResult<TexturePtr>::Ok(it->second);
    }
    if (assetPath.empty()) {
        return RenderResult<TexturePtr>::Fail("empty texture path");
    }
    const std::string path = Resolve(assetPath).string();
    auto texture = Made(assetPath, path);
    if (!texture) {
        return texture;
    }
    // Failures are not stored, so a later Load tries the file again. The key is the path as given:
    // two spellings of one file make two textures.
    _textures.emplace(assetPath, texture.Value());
    return texture;
}

TexturePtr TextureCache::Get(const std::string& assetPath) {
    auto loaded = Load(assetPath);
    if (loaded) {
        return loaded.Value();
    }
    if (_reported.insert(assetPath).second) {
        Log::Failure(loaded.Error() + " (drawing a checker instead)");
    }
    return MissingTexture();
}

RenderResult<TexturePtr> TextureCache::Add(const std::string& name, const Image& image) {
    auto texture = _device.CreateTexture(image);
    if (texture) {
        // An existing entry of that name is replaced; holders of the old pointer keep the old
        // texture.
        _textures.insert_or_assign(name, texture.Value());
    }
    return texture;
}

TexturePtr TextureCache::MissingTexture() {
    // After a failure _missing stays null, so the next call tries again.
    if (!_missing) {
        auto made = _device.CreateTexture(MakeCheckerImage());
        // A device that cannot make even this draws untextured quads (null texture).
        _missing = made ? made.Value() : nullptr;
    }
    return _missing;
}

bool TextureCache::IsMissingTexture(const TexturePtr& texture) const {
    // The null test matters when no checker was made: _missing is then null too, and a null
    // texture would match it.
    return texture != nullptr && texture == _missing;
}

void TextureCache::Clear() {
    // Queued writes are ended before the cache lets go of their textures. The checker is kept, so
    // IsMissingTexture still knows pointers handed out earlier.
    FinishWrites();
    _textures.clear();
    _reported.clear();
}

Image TextureCache::MakeCheckerImage() {
    Image image;
    image.Width = 64;
    image.Height = 64;
    image.Rgba.resize(64 * 64 * 4);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            // Squares of 8 pixels: (0, 0) sums to 0 and is magenta, (8, 0) to 1 and is black, (8,
            // 8) to 2 and is magenta again.
            const bool bMagenta = ((x / 8) + (y / 8)) % 2 == 0;
            std::uint8_t* p = image.Pixel(x, y);
            p[0] = bMagenta ? 255 : 0;
            p[1] = 0;
            p[2] = bMagenta ? 255 : 0;
            p[3] = 255;
        }
    }
    return image;
}

} // namespace engine
