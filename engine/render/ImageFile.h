#pragma once
// Reading pictures from disk and writing screenshots. Errors come back as values.

#include "engine/render/Image.h"
#include "engine/render/RenderResult.h"

#include <string>

namespace engine {

// Any format SDL_image reads (PNG for our art), converted to straight-alpha RGBA.
RenderResult<Image> LoadImageFile(const std::string& path);

// Writes a PNG; fails on an image whose pixel buffer does not match its size.
RenderResult<> SavePng(const Image& image, const std::string& path);

} // namespace engine
