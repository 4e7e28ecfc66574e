/*
 * Turns picture files into Image values and writes Image values out as PNG. Loading goes from
 * bytes to pixels: a PNG is inspected first, a prepared one goes to DecodePreparedPng, and other
 * pictures pass through SDL surfaces whose rows are copied into a tightly packed buffer.
 * LoadImageSize takes a shorter route, inspecting a PNG in mapped memory and returning an Image
 * with dimensions but no pixels. Failures come back as RenderResult messages, and the first one
 * ends the operation.
 */
#include "engine/render/ImageFile.h"

#include "engine/render/PngFile.h"
#include "engine/render/SdlHandles.h"
#include "engine/render/SdlImageLibrary.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace engine {
namespace {

// A whole file mapped read-only, or nothing (a file that cannot be mapped is read instead,
// which words what is wrong with it).
class MappedFile {
public:
    // Leaves the object unmapped when a call fails or the path is not a regular file with content.
    // Empty files are ruled out beforehand because mmap rejects a length of zero.
    explicit MappedFile(const std::string& path) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            return;
        }
        struct stat info {};
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
            void* data =
                ::mmap(nullptr, static_cast<size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
            if (data != MAP_FAILED) {
                // The mapping outlives the descriptor, which is closed below in either case, so
                // address and size are all that must be kept for munmap.
                _data = data;
                _size = static_cast<size_t>(info.st_size);
            }
        }
        ::close(fd);
    }
    // A copy would unmap the same range a second time.
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    ~MappedFile() {
        if (_data) {
            ::munmap(_data, _size);
        }
    }

    bool IsMapped() const { return _data != nullptr; }
    // The span points into the mapping and must not outlive this object. It is empty when nothing
    // was mapped.
    std::span<const std::uint8_t> Bytes() const {
        return {static_cast<const std::uint8_t*>(_data), _size};
    }

private:
    void* _data = nullptr;
    size_t _size = 0;
};

} // namespace

RenderResult<std::vector<std::uint8_t>> ReadImageBytes(const std::string& path) {
    using Result = RenderResult<std::vector<std::uint8_t>>;
    // The deleter closes the file on every return path.
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) {
        return Result::Fail("cannot read image '" + path + "': " + std::strerror(errno));
    }
    std::vector<std::uint8_t> bytes;
    // The size is only a hint for one big read. If seeking fails, bytes stays empty here and the
    // loop below reads the whole file in chunks.
    if (std::fseek(file.get(), 0, SEEK_END) == 0) {
        const long size = std::ftell(file.get());
        std::fseek(file.get(), 0, SEEK_SET);
        // Straight into the vector: going through a buffer copied every picture once more.
        if (size > 0) {
            bytes.resize(static_cast<size_t>(size));
            // Shrinks to what fread delivered, so a file that got shorter leaves no tail of zero
            // bytes.
            bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file.get()));
        }
    }
    // Whatever the size did not tell (a file that grew, or one that cannot seek).
    std::uint8_t buffer[65536];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof(buffer), file.get())) > 0) {
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    // fread returns 0 both at the end of the file and on an error, and ferror tells the two apart.
    // An empty file is therefore a success with no bytes.
    if (std::ferror(file.get())) {
        return Result::Fail("cannot read image '" + path + "': " + std::strerror(errno));
    }
    return Result::Ok(std::move(bytes));
}

namespace {

RenderResult<Image> DecodeWithSdl(const std::vector<std::uint8_t>& bytes, const std::string& path,
                                  PixelOrder order) {
    const SdlImageLibrary& sdlImage = SdlImage();
    if (!sdlImage.IsLoaded()) {
        return RenderResult<Image>::Fail("cannot read image '" + path + "': " + sdlImage.Problem);
    }
    // The stream reads straight from bytes without copying them. The final 1 hands the stream to
    // the loader, which closes it even when loading fails.
    SdlSurfacePtr loaded(
        sdlImage.LoadRw(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1));
    if (!loaded) {
        return RenderResult<Image>::Fail("cannot read image '" + path + "': " + SDL_GetError());
    }
    // RGBA32 names a byte order on any machine, while ARGB8888 names a packed 32-bit value, which
    // lies in memory as blue, green, red, alpha on little-endian ones.
    const Uint32 format =
        order == PixelOrder::Rgba ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_ARGB8888;
    SdlSurfacePtr converted(SDL_ConvertSurfaceFormat(loaded.get(), format, 0));
    if (!converted) {
        return RenderResult<Image>::Fail("cannot convert image '" + path + "': " + SDL_GetError());
    }
    Image image;
    image.Width = converted->w;
    image.Height = converted->h;
    image.Order = order;
    image.Rgba.resize(static_cast<size_t>(image.Width) * image.Height * 4);
    const size_t rowBytes = static_cast<size_t>(image.Width) * 4;
    // Some surfaces only have valid pixels while locked, so the pointer is read after this
    // succeeds.
    if (SDL_LockSurface(converted.get()) != 0) {
        return RenderResult<Image>::Fail("cannot lock image '" + path + "': " + SDL_GetError());
    }
    const auto* src = static_cast<const std::uint8_t*>(converted->pixels);
    // Copied row by row because SDL may pad rows, making pitch larger than rowBytes. At width 3,
    // rowBytes is 12, so row 2 is read from 2 * pitch and written at byte 24.
    for (int y = 0; y < image.Height; ++y) {
        std::memcpy(&image.Rgba[y * rowBytes], src + static_cast<size_t>(y) * converted->pitch,
                    rowBytes);
    }
    SDL_UnlockSurface(converted.get());
    return RenderResult<Image>::Ok(std::move(image));
}

} // namespace

// A PNG that fails inspection is reported at once and never reaches SDL. One that passes but is
// not prepared falls through to SDL, as do bytes that do not look like a PNG.
RenderResult<Image> DecodeImage(const std::vector<std::uint8_t>& bytes, const std::string& path,
                                PixelOrder order) {
    if (LooksLikePng(bytes)) {
        auto info = InspectPng(bytes, path);
        if (!info) {
            return RenderResult<Image>::Fail(info.Error());
        }
        if (info.Value().IsPrepared) {
            return DecodePreparedPng(bytes, path, order);
        }
    }
    return DecodeWithSdl(bytes, path, order);
}

RenderResult<Image> LoadImageFile(const std::string& path, PixelOrder order) {
    auto bytes = ReadImageBytes(path);
    if (!bytes) {
        return RenderResult<Image>::Fail(bytes.Error());
    }
    return DecodeImage(bytes.Value(), path, order);
}

namespace {

// Fills in only size and edge flag. IsEmpty looks at the dimensions alone, so it can be false for
// this result although Rgba holds nothing and Pixel must not be called.
RenderResult<Image> SizeOfPng(std::span<const std::uint8_t> bytes, const std::string& path) {
    auto info = InspectPng(bytes, path);
    if (!info) {
        return RenderResult<Image>::Fail(info.Error());
    }
    Image image;
    image.Width = info.Value().Width;
    image.Height = info.Value().Height;
    image.IsEdgeBled = info.Value().IsPrepared;
    return RenderResult<Image>::Ok(std::move(image));
}

} // namespace

RenderResult<Image> LoadImageSize(const std::string& path) {
    // A headless start checks every picture it names: a PNG is checked where it lies in the
    // page cache, without being read into memory of its own first.
    if (const MappedFile mapped(path); mapped.IsMapped() && LooksLikePng(mapped.Bytes())) {
        // The mapping lives until the return is complete, and the Image holds plain numbers, so
        // nothing refers to the mapped bytes afterwards.
        return SizeOfPng(mapped.Bytes(), path);
    }
    // Reached when the file could not be mapped or is not a PNG. Reading it again by path also
    // produces the error text for a missing file.
    auto bytes = ReadImageBytes(path);
    if (!bytes) {
        return RenderResult<Image>::Fail(bytes.Error());
    }
    // Other formats reveal their size only through a full decode. The pixel order does not matter,
    // since the pixels are dropped right after.
    if (!LooksLikePng(bytes.Value())) {
        auto decoded = DecodeWithSdl(bytes.Value(), path, PixelOrder::Rgba);
        if (decoded) {
            decoded.Value().Rgba.clear();
            // clear alone keeps the capacity, so the vector is also asked to give its memory back.
            decoded.Value().Rgba.shrink_to_fit();
        }
        return decoded;
    }
    return SizeOfPng(bytes.Value(), path);
}

RenderResult<> SavePng(const Image& image, const std::string& path) {
    // SDL is given a bare pointer and trusts the dimensions, so a short buffer would be read past
    // its end. A 2 x 2 image must hold exactly 16 bytes.
    if (image.IsEmpty() ||
        image.Rgba.size() != static_cast<size_t>(image.Width) * image.Height * 4) {
        return RenderResult<>::Fail("cannot save '" + path + "': the image is empty or malformed");
    }
    // SDL only reads from the buffer here, the const_cast does not let it write.
    SdlSurfacePtr surface(SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint8_t*>(image.Rgba.data()), image.Width, image.Height, 32,
        image.Width * 4,
        image.Order == PixelOrder::Rgba ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_ARGB8888));
    // The surface borrows the image's pixels instead of copying them, and freeing it leaves them
    // alone. The image only has to stay alive until this function returns.
    if (!surface) {
        return RenderResult<>::Fail("cannot save '" + path + "': " + SDL_GetError());
    }
    const SdlImageLibrary& sdlImage = SdlImage();
    if (!sdlImage.IsLoaded()) {
        return RenderResult<>::Fail("cannot save '" + path + "': " + sdlImage.Problem);
    }
    if (sdlImage.SavePng(surface.get(), path.c_str()) != 0) {
        return RenderResult<>::Fail("cannot save '" + path + "': " + SDL_GetError());
    }
    return RenderResult<>::Ok();
}

} // namespace engine
