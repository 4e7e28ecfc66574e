// On the software renderer prepared pictures are inflated into their textures on worker
// threads: once the writes are finished, every texture holds exactly the pixels a decode on
// the spot gives, and a picture whose compressed data is damaged behind valid checksums shows
// the checker, with the reason logged, instead of half a picture. A picture first asked for
// while a frame's lists are made is whole in that frame too (once, half of one was copied
// into a kept stretched copy and stayed so).

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/PngFile.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderers.h"
#include "engine/render/SdlRenderDevice.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"

#include <SDL.h>
#include <zlib.h>

#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace engine;

namespace {

std::vector<std::uint8_t> Bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

Image Sample(int width, int height, bool bOpaque) {
    Image image;
    image.Width = width;
    image.Height = height;
    image.Rgba.resize(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = image.Pixel(x, y);
            p[0] = static_cast<std::uint8_t>(x * 5 + width);
            p[1] = static_cast<std::uint8_t>(y * 11);
            p[2] = static_cast<std::uint8_t>(x ^ y);
            p[3] = bOpaque ? 255 : static_cast<std::uint8_t>((x + y) % 4 == 0 ? 0 : 60 * (x % 5));
        }
    }
    return image;
}

// The rows of a software texture, as its memory holds them.
std::vector<std::uint8_t> PixelsOf(const Texture& texture) {
    void* pixels = nullptr;
    int pitch = 0;
    EXPECT_EQ(SDL_LockTexture(texture.Native(), nullptr, &pixels, &pitch), 0) << SDL_GetError();
    std::vector<std::uint8_t> rows(static_cast<size_t>(texture.Width()) * texture.Height() * 4);
    for (int y = 0; y < texture.Height(); ++y) {
        std::memcpy(rows.data() + static_cast<size_t>(y) * texture.Width() * 4,
                    static_cast<const std::uint8_t*>(pixels) + static_cast<size_t>(y) * pitch,
                    static_cast<size_t>(texture.Width()) * 4);
    }
    SDL_UnlockTexture(texture.Native());
    return rows;
}

class TextureWriteQueueTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        Root = std::filesystem::temp_directory_path() /
               ("candy_texture_writes_" + std::to_string(::getpid()));
        std::filesystem::create_directories(Root);
        auto made = SdlRenderDevice::CreateOffscreen(32, 32);
        ASSERT_TRUE(made.IsOk()) << made.Error();
        Device = std::move(made).Value();
        ASSERT_TRUE(Device->CanWriteTexturesLater());
        Log::StartCapture();
    }
    void TearDown() override {
        Log::StopCapture();
        std::filesystem::remove_all(Root);
    }

    std::filesystem::path Root;
    std::unique_ptr<SdlRenderDevice> Device;
};

TEST_F(TextureWriteQueueTest, EveryPictureIsInItsTextureOnceTheWritesAreFinished) {
    TextureCache cache(*Device, Root);
    std::vector<std::pair<std::string, TexturePtr>> loaded;
    for (int i = 0; i < 24; ++i) {
        const std::string name = "picture" + std::to_string(i) + ".png";
        ASSERT_TRUE(
            WritePng(Sample(40 + i * 9, 17 + i * 5, i % 3 == 0), (Root / name).string(), true)
                .IsOk());
        auto texture = cache.Load(name);
        ASSERT_TRUE(texture.IsOk()) << texture.Error();
        loaded.emplace_back(name, texture.Value());
    }
    cache.FinishWrites();
    for (const auto& [name, texture] : loaded) {
        const std::vector<std::uint8_t> file = Bytes(Root / name);
        auto expected = DecodePreparedPng(file, name, PixelOrder::Bgra);
        ASSERT_TRUE(expected.IsOk()) << expected.Error();
        EXPECT_EQ(PixelsOf(*texture), expected.Value().Rgba) << name;
    }
    for (size_t i = 0; i < loaded.size(); ++i) {
        EXPECT_EQ(loaded[i].second->IsOpaque(), i % 3 == 0) << loaded[i].first;
    }
    EXPECT_TRUE(Log::Captured().empty());
}

TEST_F(TextureWriteQueueTest, DamagedDataBehindGoodChecksumsShowsTheCheckerAndSaysWhy) {
    const std::string path = (Root / "damaged.png").string();
    ASSERT_TRUE(WritePng(Sample(64, 48, true), path, true).IsOk());
    std::vector<std::uint8_t> bytes = Bytes(path);
    // Garble the compressed stream of the first IDAT chunk and give the chunk a fresh CRC,
    // so the file's structure checks out and only inflating finds the fault.
    size_t at = 8;
    while (std::memcmp(bytes.data() + at + 4, "IDAT", 4) != 0) {
        at += 12 + (static_cast<size_t>(bytes[at]) << 24 | bytes[at + 1] << 16 |
                    bytes[at + 2] << 8 | bytes[at + 3]);
    }
    const size_t length = static_cast<size_t>(bytes[at]) << 24 | bytes[at + 1] << 16 |
                          bytes[at + 2] << 8 | bytes[at + 3];
    for (size_t i = 2; i < length; ++i) {
        bytes[at + 8 + i] = static_cast<std::uint8_t>(0xA5 ^ i);
    }
    const uLong crc = crc32(0, bytes.data() + at + 4, static_cast<uInt>(length + 4));
    for (int b = 0; b < 4; ++b) {
        bytes[at + 8 + length + b] = static_cast<std::uint8_t>(crc >> (24 - 8 * b));
    }
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));

    TextureCache cache(*Device, Root);
    auto texture = cache.Load("damaged.png");
    ASSERT_TRUE(texture.IsOk()) << "the structure and checksums are sound: " << texture.Error();
    cache.FinishWrites();

    const std::vector<std::uint8_t> pixels = PixelsOf(*texture.Value());
    const Image checker = TextureCache::MakeCheckerImage();
    for (int y = 0; y < 48; y += 7) {
        for (int x = 0; x < 64; x += 5) {
            const std::uint8_t* want = checker.Pixel(x % 64, y % 64);
            EXPECT_EQ(0,
                      std::memcmp(pixels.data() + (static_cast<size_t>(y) * 64 + x) * 4, want, 4))
                << "at " << x << "," << y;
        }
    }
    EXPECT_FALSE(texture.Value()->IsOpaque()) << "the checker is drawn like any picture";
    ASSERT_EQ(Log::Captured().size(), 1u);
    EXPECT_EQ(Log::Captured()[0].Level, LogLevel::Failure);
    EXPECT_NE(Log::Captured()[0].Message.find("damaged.png"), std::string::npos)
        << Log::Captured()[0].Message;
    EXPECT_NE(Log::Captured()[0].Message.find("checker"), std::string::npos);
}

TEST_F(TextureWriteQueueTest, ACacheGoneBeforeAnyDrawingLeavesNothingHalfWritten) {
    // Textures still held elsewhere outlive the cache: their pixels are in when it goes.
    std::vector<TexturePtr> kept;
    {
        TextureCache cache(*Device, Root);
        for (int i = 0; i < 8; ++i) {
            const std::string name = "early" + std::to_string(i) + ".png";
            ASSERT_TRUE(WritePng(Sample(300, 200, false), (Root / name).string(), true).IsOk());
            kept.push_back(cache.Load(name).Value());
        }
    }
    const std::vector<std::uint8_t> file = Bytes(Root / "early7.png");
    EXPECT_EQ(PixelsOf(*kept.back()),
              DecodePreparedPng(file, "early7.png", PixelOrder::Bgra).Value().Rgba);
}

// A renderer that asks for its picture only when it is first drawn.
class DrawsALatePicture final : public Renderer {
public:
    std::string Path;
    void AppendTo(DrawList& list) override {
        auto loaded = RenderSystem::Current()->Textures().Load(Path);
        ASSERT_TRUE(loaded.IsOk()) << loaded.Error();
        // Stretched: the software device draws it from a copy it makes (and keeps) at once.
        // 1024 pixels in 64: the software device draws it from a copy it makes (and keeps)
        // at once.
        list.AddSprite(Sprite::FromTexture(loaded.Value(), 1600.0f), Matrix4x4::Identity());
    }
};

class LatePictureTest : public testing_support::EngineFixture {
protected:
    // Outlives the engine, whose render system holds textures of it.
    std::unique_ptr<SdlRenderDevice> Device;
};

TEST_F(LatePictureTest, APictureFirstAskedForWhileAFrameIsDrawnIsWholeInThatFrame) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    const auto root = std::filesystem::temp_directory_path() /
                      ("candy_late_picture_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root);
    // Large and noisy, so that inflating it takes longer than drawing the frame.
    Image picture = Sample(1024, 1024, true);
    std::uint32_t noise = 12345;
    for (std::uint8_t& byte : picture.Rgba) {
        noise = noise * 1664525u + 1013904223u;
        byte = static_cast<std::uint8_t>(byte | 0x0F) & static_cast<std::uint8_t>(noise >> 24);
    }
    for (std::size_t i = 3; i < picture.Rgba.size(); i += 4) {
        picture.Rgba[i] = 255;
    }
    for (int y = 256; y < 768; ++y) {
        for (int x = 256; x < 768; ++x) {
            std::uint8_t* p = picture.Pixel(x, y);
            p[0] = 250;
            p[1] = 20;
            p[2] = 30;
            p[3] = 255;
        }
    }
    ASSERT_TRUE(WritePng(picture, (root / "late.png").string(), true).IsOk());
    auto made = SdlRenderDevice::CreateOffscreen(64, 64);
    ASSERT_TRUE(made.IsOk()) << made.Error();
    Device = std::move(made).Value();
    auto& render = Eng().AddSystem(std::make_unique<RenderSystem>(*Device, [] {
        return ScreenRect{0, 0, 64, 64};
    }));
    GameObject& camera = GetScene().CreateObject("Camera");
    camera.AddComponent<Camera>().OrthographicSize = 0.32f; // 64 px show 0.64 units
    camera.GetTransform().SetPosition({0.0f, 0.0f, -10.0f});
    GameObject& shown = GetScene().CreateObject("Late");
    shown.AddComponent<DrawsALatePicture>().Path = (root / "late.png").string();
    Step();

    render.DrawFrame();
    const Image frame = Device->ReadPixels();
    const std::uint8_t* centre = frame.Pixel(32, 32);
    EXPECT_NEAR(centre[0], 250, 2) << "the picture is drawn, not the empty texture";
    EXPECT_NEAR(centre[1], 20, 2);
    EXPECT_NEAR(centre[2], 30, 2);
    std::filesystem::remove_all(root);
}

} // namespace
