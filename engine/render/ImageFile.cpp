#include "engine/render/ImageFile.h"

#include "engine/render/SdlHandles.h"

#include <SDL_image.h>

#include <cstring>

namespace engine {

RenderResult<Image> LoadImageFile(const std::string& path) {
    SdlSurfacePtr loaded(IMG_Load(path.c_str()));
    if (!loaded) {
        return RenderResult<Image>::Fail("cannot read image '" + path + "': " + IMG_GetError());
    }
    SdlSurfacePtr rgba(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (!rgba) {
        return RenderResult<Image>::Fail("cannot convert image '" + path + "': " + SDL_GetError());
    }
    Image image;
    image.Width = rgba->w;
    image.Height = rgba->h;
    image.Rgba.resize(static_cast<size_t>(image.Width) * image.Height * 4);
    const size_t rowBytes = static_cast<size_t>(image.Width) * 4;
    if (SDL_LockSurface(rgba.get()) != 0) {
        return RenderResult<Image>::Fail("cannot lock image '" + path + "': " + SDL_GetError());
    }
    const auto* src = static_cast<const std::uint8_t*>(rgba->pixels);
    for (int y = 0; y < image.Height; ++y) {
        std::memcpy(&image.Rgba[y * rowBytes], src + static_cast<size_t>(y) * rgba->pitch,
                    rowBytes);
    }
    SDL_UnlockSurface(rgba.get());
    return RenderResult<Image>::Ok(std::move(image));
}

RenderResult<> SavePng(const Image& image, const std::string& path) {
    if (image.IsEmpty() ||
        image.Rgba.size() != static_cast<size_t>(image.Width) * image.Height * 4) {
        return RenderResult<>::Fail("cannot save '" + path + "': the image is empty or malformed");
    }
    // SDL only reads from the buffer here, the const_cast does not let it write.
    SdlSurfacePtr surface(SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint8_t*>(image.Rgba.data()), image.Width, image.Height, 32,
        image.Width * 4, SDL_PIXELFORMAT_RGBA32));
    if (!surface) {
        return RenderResult<>::Fail("cannot save '" + path + "': " + SDL_GetError());
    }
    if (IMG_SavePNG(surface.get(), path.c_str()) != 0) {
        return RenderResult<>::Fail("cannot save '" + path + "': " + IMG_GetError());
    }
    return RenderResult<>::Ok();
}

} // namespace engine
