#pragma once
// The game's own PNG files, read fast, and the checks every PNG gets before it is used.
//
// The art build writes every picture once more after drawing it (tools/bleed): 8-bit RGBA,
// rows unfiltered, transparent edges already bled (see AlphaBleed.h), and a text chunk that
// says so. Such a file is inflated straight into the pixel order the device wants, with no
// other copy; any other PNG is left to SDL_image (InspectPng says which is which).
//
// InspectPng checks a whole file without decoding pixels: the signature, the header, every
// chunk's length and CRC, image data present, the end chunk last. A run that never draws
// (headless) reads only this, so a missing, cut or damaged picture stops it with the same
// message a run that draws would give; only the decoding is skipped.

#include "engine/render/Image.h"
#include "engine/render/RenderResult.h"

#include <cstdint>
#include <span>
#include <string>

namespace engine {

struct PngInfo {
    int Width = 0;
    int Height = 0;
    int BitDepth = 0;
    int ColorType = 0;
    // Written by the art build: 8-bit RGBA, unfiltered rows, edges bled.
    bool IsPrepared = false;
};

// The keyword and text of the chunk the art build writes.
inline constexpr const char* PNG_PREPARED_KEYWORD = "candy-ambush";
inline constexpr const char* PNG_PREPARED_TEXT = "rgba8 unfiltered edges-bled";

bool LooksLikePng(std::span<const std::uint8_t> bytes);
// name is what messages call the file.
RenderResult<PngInfo> InspectPng(std::span<const std::uint8_t> bytes, const std::string& name);
// Only for prepared files (InspectPng said IsPrepared); the image comes out IsEdgeBled.
RenderResult<Image> DecodePreparedPng(std::span<const std::uint8_t> bytes, const std::string& name,
                                      PixelOrder order);
// The same, written straight into memory that holds info.Height rows of info.Width * 4 bytes,
// pitch bytes apart (a texture's own pixels). Empty on success, else why it failed. bOpaque
// says whether every pixel came out fully opaque.
std::string DecodePreparedPngInto(std::span<const std::uint8_t> bytes, const PngInfo& info,
                                  PixelOrder order, std::uint8_t* pixels, int pitch, bool& bOpaque);
// The CRC-32 of PNG chunks (and zlib's crc32(0, ...)). Checking every chunk is most of what a
// headless start does with its pictures, so machines with carry-less multiply fold 64 bytes
// a step; others and the last few bytes go through zlib.
std::uint32_t ChunkCrc(std::span<const std::uint8_t> bytes);

// Writes image (RGBA order) as a prepared file when bEdgeBled, else as a plain RGBA PNG with
// unfiltered rows.
RenderResult<> WritePng(const Image& image, const std::string& path, bool bEdgeBled);

} // namespace engine
