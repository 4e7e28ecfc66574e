#include "engine/render/TextureCache.h"

#include "engine/core/Log.h"
#include "engine/render/ImageFile.h"

namespace engine {

TextureCache::TextureCache(RenderDevice& device, std::filesystem::path root)
    : _device(device), _root(std::move(root)) {}

std::filesystem::path TextureCache::Resolve(const std::string& assetPath) const {
    const std::filesystem::path p(assetPath);
    return p.is_absolute() ? p : _root / p;
}

RenderResult<TexturePtr> TextureCache::Load(const std::string& assetPath) {
    if (auto it = _textures.find(assetPath); it != _textures.end()) {
        return RenderResult<TexturePtr>::Ok(it->second);
    }
    if (assetPath.empty()) {
        return RenderResult<TexturePtr>::Fail("empty texture path");
    }
    auto image = LoadImageFile(Resolve(assetPath).string());
    if (!image) {
        return RenderResult<TexturePtr>::Fail(image.Error());
    }
    auto texture = _device.CreateTexture(image.Value());
    if (!texture) {
        return RenderResult<TexturePtr>::Fail("texture '" + assetPath + "': " + texture.Error());
    }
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
        _textures.insert_or_assign(name, texture.Value());
    }
    return texture;
}

TexturePtr TextureCache::MissingTexture() {
    if (!_missing) {
        auto made = _device.CreateTexture(MakeCheckerImage());
        // A device that cannot make even this draws untextured quads (null texture).
        _missing = made ? made.Value() : nullptr;
    }
    return _missing;
}

bool TextureCache::IsMissingTexture(const TexturePtr& texture) const {
    return texture != nullptr && texture == _missing;
}

void TextureCache::Clear() {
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
