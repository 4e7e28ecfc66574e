#pragma once
// A picture living on a render device. Sprites share textures, so they are handed out as
// shared pointers; the device that made one must outlive it.

#include "engine/render/SdlHandles.h"

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class Texture {
public:
    // native may be empty: devices that only record calls make textures without pixels.
    // bOpaque: every pixel is fully opaque (drawn untinted, it needs no blending).
    Texture(int width, int height, std::uint32_t id, SdlTexturePtr native = nullptr,
            bool bOpaque = false)
        : _width(width), _height(height), _id(id), _native(std::move(native)), _isOpaque(bOpaque) {}

    int Width() const { return _width; }
    int Height() const { return _height; }
    // Unique per device; lets tests and batching tell textures apart without SDL.
    std::uint32_t Id() const { return _id; }
    SDL_Texture* Native() const { return _native.get(); }
    bool IsOpaque() const { return _isOpaque; }
    // For the device, once pixels written after the texture was made are in.
    void SetOpaque(bool bOpaque) { _isOpaque = bOpaque; }

private:
    int _width = 0;
    int _height = 0;
    std::uint32_t _id = 0;
    SdlTexturePtr _native;
    bool _isOpaque = false;
};

using TexturePtr = std::shared_ptr<const Texture>;

} // namespace engine
