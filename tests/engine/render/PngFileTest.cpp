// Prepared pictures decode to exactly the pixels SDL_image reads from the same file, in
// either byte order; and every PNG fault gives one message, whether the pixels are decoded
// (a run that draws) or only checked (a headless run).

#include "engine/render/PngFile.h"
#include "engine/render/ImageFile.h"
#include "engine/render/SdlHandles.h"

#include <SDL_image.h>

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using namespace engine;

namespace {

// The process id in the name keeps test processes running at the same time from overwriting each
// other's files. Creating a directory that is already there is no error, so the tests can each
// call this without caring which runs first.
std::filesystem::path Dir() {
    const auto dir =
        std::filesystem::temp_directory_path() / ("candy_png_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir;
}

// Builds a picture whose channels each follow a different rule of x and y, so a swapped channel, a
// shifted row or a wrong stride changes the bytes and cannot pass as equal.
Image Sample(int width, int height) {
    Image image;
    image.Width = width;
    image.Height = height;
    image.Rgba.resize(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = image.Pixel(x, y);
            // The cast keeps the low byte, so wide pictures wrap: column 37 gives 259, stored as
            // 3.
            p[0] = static_cast<std::uint8_t>(x * 7);
            p[1] = static_cast<std::uint8_t>(y * 13);
            p[2] = static_cast<std::uint8_t>(x ^ y);
            // Alpha is 0 on every third diagonal and wherever x is a multiple of 7, and otherwise
            // a multiple of 40 up to 240. Pixel (3, 1) gets 120 and (2, 1) gets 0. The clear
            // pixels still carry colour, so a decoder that drops colour under zero alpha is
            // noticed.
            p[3] = static_cast<std::uint8_t>((x + y) % 3 == 0 ? 0 : 40 * (x % 7));
        }
    }
    return image;
}

// A file that cannot be opened gives an empty vector, not an error, so callers check the writing
// step first.
std::vector<std::uint8_t> Bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces what the file held. The stream is a temporary, closed at the end of the statement, so
// the bytes are on disk before the caller loads the path.
void Write(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
}

TEST(PngFileTest, ChunkCrcsAreZlibsForEveryLengthAndPlace) {
    // Every length around the 16- and 64-byte steps, from every alignment, of bytes that
    // make every bit count; then whole pictures as built.
    std::mt19937 random(3);
    std::vector<std::uint8_t> bytes(4096 + 64);
    for (auto& b : bytes) {
        b = static_cast<std::uint8_t>(random());
    }
    // Sixteen consecutive starts meet each alignment to 16 bytes, wherever the vector's memory
    // begins. Length 0 is included, and the furthest read ends at 15 + 700 = 715, well inside the
    // buffer.
    for (size_t start = 0; start < 16; ++start) {
        for (size_t length = 0; length <= 700; ++length) {
            const std::span<const std::uint8_t> part(bytes.data() + start, length);
            // An assertion that stops at the first mismatch, because 16 starts times 701 lengths
            // would otherwise report thousands of failures for one mistake.
            ASSERT_EQ(engine::ChunkCrc(part),
                      crc32(0L, part.data(), static_cast<uInt>(part.size())))
                << "from " << start << ", " << length << " bytes";
        }
    }
    // With all-zero data the CRC depends on nothing but its starting value and the length, so an
    // error in either cannot hide behind the content.
    for (const std::uint8_t fill : {0x00, 0xFF}) {
        const std::vector<std::uint8_t> flat(4096, fill);
        EXPECT_EQ(engine::ChunkCrc(flat), crc32(0L, flat.data(), static_cast<uInt>(flat.size())));
    }
    const std::span<const std::uint8_t> all(bytes);
    EXPECT_EQ(engine::ChunkCrc(all), crc32(0L, all.data(), static_cast<uInt>(all.size())));
    size_t pictures = 0;
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(std::string(CANDY_BUILD_ASSETS) + "/art")) {
        if (entry.path().extension() == ".png" && pictures < 8) {
            std::ifstream in(entry.path(), std::ios::binary);
            const std::vector<std::uint8_t> file((std::istreambuf_iterator<char>(in)), {});
            EXPECT_EQ(engine::ChunkCrc(file),
                      crc32(0L, file.data(), static_cast<uInt>(file.size())))
                << entry.path();
            ++pictures;
        }
    }
    // Fails when the art directory holds no PNG, where the loop above would have compared nothing.
    EXPECT_GT(pictures, 0u);
}

TEST(PngFileTest, PreparedPicturesDecodeToWhatSdlImageReads) {
    // From a single pixel, through odd widths, to a row just past 2048 pixels, so that leftovers
    // after any wide decoding step are covered too.
    for (const auto& [width, height] : {std::pair{1, 1}, {37, 5}, {300, 220}, {2049, 3}}) {
        const std::string path = (Dir() / "prepared.png").string();
        ASSERT_TRUE(WritePng(Sample(width, height), path, true).IsOk());
        const std::vector<std::uint8_t> bytes = Bytes(path);
        auto info = InspectPng(bytes, path);
        ASSERT_TRUE(info.IsOk()) << info.Error();
        EXPECT_TRUE(info.Value().IsPrepared);
        // The two flags checked below, set for the prepared file and clear for the plain one, show
        // that two different decoding routes are compared and not one with itself.
        for (PixelOrder order : {PixelOrder::Rgba, PixelOrder::Bgra}) {
            auto fast = LoadImageFile(path, order);
            ASSERT_TRUE(fast.IsOk()) << fast.Error();
            EXPECT_TRUE(fast.Value().IsEdgeBled);
            // The same file through SDL_image: written unprepared, it takes that road.
            const std::string plain = (Dir() / "plain.png").string();
            ASSERT_TRUE(WritePng(Sample(width, height), plain, false).IsOk());
            auto slow = LoadImageFile(plain, order);
            ASSERT_TRUE(slow.IsOk()) << slow.Error();
            EXPECT_FALSE(slow.Value().IsEdgeBled);
            EXPECT_EQ(fast.Value().Width, width);
            // Both buffers hold the bytes in the order asked for, so with Bgra the member named
            // Rgba starts with blue. Comparing whole vectors also catches a wrong height through
            // the length.
            EXPECT_EQ(fast.Value().Rgba, slow.Value().Rgba) << width << "x" << height;
        }
    }
}

TEST(PngFileTest, TheBuiltArtIsPreparedAndDecodesToWhatSdlImageReads) {
    int pictures = 0;
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(std::string(CANDY_BUILD_ASSETS) + "/art")) {
        if (entry.path().extension() != ".png") {
            continue;
        }
        const std::string path = entry.path().string();
        auto fast = LoadImageFile(path, PixelOrder::Bgra);
        ASSERT_TRUE(fast.IsOk()) << fast.Error();
        EXPECT_TRUE(fast.Value().IsEdgeBled) << path << " was not prepared by the art build";
        SdlSurfacePtr loaded(IMG_Load(path.c_str()));
        ASSERT_NE(loaded, nullptr) << path;
        // ARGB8888 is a packed 32-bit format with alpha in the high byte, so in little-endian
        // memory its bytes run blue, green, red, alpha, the order asked for above.
        SdlSurfacePtr argb(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
        ASSERT_NE(argb, nullptr);
        // The comparison below walks the surface as one unbroken run of bytes, which holds only
        // when rows have no padding.
        ASSERT_EQ(argb->pitch, argb->w * 4);
        const auto* pixels = static_cast<const std::uint8_t*>(argb->pixels);
        EXPECT_TRUE(std::equal(fast.Value().Rgba.begin(), fast.Value().Rgba.end(), pixels)) << path;
        ++pictures;
    }
    EXPECT_GT(pictures, 10);
}

TEST(PngFileTest, AFaultGivesTheSameMessageDecodedOrOnlyChecked) {
    const auto dir = Dir();
    ASSERT_TRUE(WritePng(Sample(64, 40), (dir / "good.png").string(), true).IsOk());
    const std::vector<std::uint8_t> good = Bytes(dir / "good.png");
    // Offset of the first byte of compressed image data: 8 for the signature, 25 for the whole
    // IHDR chunk, then the text chunk (12 for its length, type and CRC, the keyword, a zero
    // separator and the text), then 8 for the length and type of IDAT. A chunk added before IDAT
    // by the writer would shift it.
    const size_t dataAt = 8 + 25 + 12 + std::string(PNG_PREPARED_KEYWORD).size() + 1 +
                          std::string(PNG_PREPARED_TEXT).size() + 8;
    // Edits a copy, so each case starts from the undamaged file.
    auto changed = [&](auto change) {
        std::vector<std::uint8_t> bytes = good;
        change(bytes);
        return bytes;
    };
    // The end chunk is 12 bytes long, so cutting 12 removes exactly that. In the header case, byte
    // 16 starts the big-endian width and byte 19 is its low byte; 64 fits in that byte, so
    // clearing it makes the width 0 and leaves the header's CRC stale.
    const struct {
        const char* Name;
        std::vector<std::uint8_t> Bytes;
        const char* Expected;
    } cases[] = {
        {"not a picture", {'h', 'e', 'l', 'l', 'o'}, "cannot read image"},
        {"cut in the image data", std::vector(good.begin(), good.begin() + dataAt + 20),
         "cut short"},
        {"no end chunk", std::vector(good.begin(), good.end() - 12), "cut short"},
        {"a flipped bit", changed([&](auto& b) { b[dataAt + 30] ^= 0x10; }),
         "IDAT is damaged (CRC mismatch)"},
        {"a changed header", changed([](auto& b) { b[16 + 3] = 0; }), "IHDR is damaged"},
    };
    for (const auto& c : cases) {
        const std::string path = (dir / "case.png").string();
        Write(path, c.Bytes);
        auto decoded = LoadImageFile(path, PixelOrder::Bgra);
        auto checked = LoadImageSize(path);
        ASSERT_FALSE(decoded.IsOk()) << c.Name;
        ASSERT_FALSE(checked.IsOk()) << c.Name;
        // Whole messages are compared, path included, which works because both calls read the same
        // file.
        EXPECT_EQ(decoded.Error(), checked.Error()) << c.Name;
        EXPECT_NE(decoded.Error().find(path), std::string::npos) << decoded.Error();
        EXPECT_NE(decoded.Error().find(c.Expected), std::string::npos)
            << c.Name << ": " << decoded.Error();
    }
    auto missing = LoadImageSize((dir / "none.png").string());
    ASSERT_FALSE(missing.IsOk());
    EXPECT_EQ(missing.Error(), LoadImageFile((dir / "none.png").string()).Error());
    EXPECT_NE(missing.Error().find("none.png"), std::string::npos);
}

TEST(PngFileTest, CheckingGivesTheSizeWithoutPixels) {
    const std::string path = (Dir() / "size.png").string();
    ASSERT_TRUE(WritePng(Sample(90, 31), path, true).IsOk());
    auto size = LoadImageSize(path);
    ASSERT_TRUE(size.IsOk()) << size.Error();
    EXPECT_EQ(size.Value().Width, 90);
    EXPECT_EQ(size.Value().Height, 31);
    // The size comes back with an empty pixel buffer, so a caller must not index into the result
    // of a check. The edge flag is still filled in.
    EXPECT_TRUE(size.Value().Rgba.empty());
    EXPECT_TRUE(size.Value().IsEdgeBled);
}

} // namespace
