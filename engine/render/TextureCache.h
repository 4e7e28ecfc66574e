#pragma once
// Textures by asset path, loaded once. A missing or broken picture never stops the game: Get
// logs the reason once per path and hands out a loud magenta checker instead.
// The cache holds a reference to its device, which must outlive it.

#include "engine/render/RenderDevice.h"
#include "engine/render/TextureWriteQueue.h"

#include <filesystem>
#include <map>
#include <set>
#include <string>

namespace engine {

class TextureCache {
public:
    // Relative asset paths are looked up below root.
    TextureCache(RenderDevice& device, std::filesystem::path root);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The texture, or why it could not be loaded. Successes are cached. On a device that
    // takes pixels later (the software renderer) a prepared picture's pixels are inflated on
    // worker threads and are in after FinishWrites; one whose compressed data turns out
    // damaged then (its structure and checksums were checked here) shows the checker, with
    // the reason logged.
    RenderResult<TexturePtr> Load(const std::string& assetPath);
    // Waits for the pictures still being written into their textures. Call before drawing.
    void FinishWrites();
    // Never null: the texture, or the missing-texture checker (error logged once per path).
    TexturePtr Get(const std::string& assetPath);
    // Adds a picture made in memory (text, generated art) under a name of its choosing.
    RenderResult<TexturePtr> Add(const std::string& name, const Image& image);

    TexturePtr MissingTexture();
    bool IsMissingTexture(const TexturePtr& texture) const;
    void Clear();
    size_t Size() const { return _textures.size(); }
    const std::filesystem::path& Root() const { return _root; }

    // 64x64, 8x8-pixel magenta/black checker: impossible to mistake for real art.
    static Image MakeCheckerImage();

private:
    std::filesystem::path Resolve(const std::string& assetPath) const;
    // The texture from the file at path, decoded once into the device's own memory when the
    // device takes pixels at all.
    RenderResult<TexturePtr> Made(const std::string& assetPath, const std::string& path);

    RenderDevice& _device;
    std::filesystem::path _root;
    std::map<std::string, TexturePtr, std::less<>> _textures;
    std::set<std::string, std::less<>> _reported;
    TexturePtr _missing;
    TextureWriteQueue _writes;
};

} // namespace engine
