#pragma once
// Reading pictures from disk and writing screenshots. Errors come back as values.
//
// Pictures the art build prepared (PngFile.h) are inflated straight into the order asked for;
// other files go through SDL_image. Every PNG gets the same structural checks first, so the
// same fault gives the same message whether the pixels are then decoded or not.

#include "engine/render/Image.h"
#include "engine/render/RenderResult.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Any format SDL_image reads (PNG for our art), as straight-alpha pixels in order.
RenderResult<Image> LoadImageFile(const std::string& path, PixelOrder order = PixelOrder::Rgba);

// The picture's size (and whether its edges are bled) after the checks a decode makes, with
// no pixels: for devices that never draw. Only files that are not PNG are decoded for it.
RenderResult<Image> LoadImageSize(const std::string& path);

// The file's bytes, or why they cannot be read ("cannot read image '...': ...").
RenderResult<std::vector<std::uint8_t>> ReadImageBytes(const std::string& path);
// What LoadImageFile does with a file's bytes.
RenderResult<Image> DecodeImage(const std::vector<std::uint8_t>& bytes, const std::string& path,
                                PixelOrder order);

// Writes a PNG; fails on an image whose pixel buffer does not match its size.
RenderResult<> SavePng(const Image& image, const std::string& path);

} // namespace engine
