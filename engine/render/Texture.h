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
    Texture(int width, int height, std::uint32_t id, SdlTexturePtr native = nullptr)
        : _width(width), _height(height), _id(id), _native(std::move(native)) {}

    int Width() const { return _width; }
    int Height() const { return _height; }
    // Unique per device; lets tests and batching tell textures apart without SDL.
    std::uint32_t Id() const { return _id; }
    SDL_Texture* Native() const { return _native.get(); }

private:
    int _width = 0;
    int _height = 0;
    std::uint32_t _id = 0;
    SdlTexturePtr _native;
};

using TexturePtr = std::shared_ptr<const Texture>;

} // namespace engine
