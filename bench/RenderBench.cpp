// One frame of world drawing: 300 sprites from a sheet through the camera into SDL's software
// renderer at 1920x1080 (no display needed).
#include "engine/render/SpriteBatchRenderer.h"
#include "engine/render/Window.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

using namespace engine;

namespace {

// Draws four 64-pixel cells side by side, each with an opaque disc on a transparent ground. Red
// rises across the whole width, so the cells differ in colour.
Image Sheet() {
    Image image;
    image.Width = 256;
    image.Height = 64;
    image.Rgba.resize(256 * 64 * 4);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 256; ++x) {
            std::uint8_t* p = image.Pixel(x, y);
            // Distances from the centre of the pixel's own cell: x = 96 gives 96 % 64 - 32 = 0,
            // the middle of the second cell. Comparing squares with 30 * 30 avoids a square root.
            const int dx = x % 64 - 32;
            const int dy = y - 32;
            const bool bInside = dx * dx + dy * dy < 30 * 30;
            p[0] = static_cast<std::uint8_t>(x);
            p[1] = static_cast<std::uint8_t>(y * 4);
            p[2] = 160;
            p[3] = bInside ? 255 : 0;
        }
    }
    return image;
}

// rotationStep 0 keeps every sprite upright (SDL can then copy rectangles).
void FillScene(DrawList& list, const TexturePtr& sheet, int count, float rotationStep) {
    for (int i = 0; i < count; ++i) {
        Sprite sprite = Sprite::FromTexture(sheet, 64);
        // Takes the four cells in turn: sprite 6 uses cell 2, which starts at x = 128.
        sprite.Rect = {(i % 4) * 64, 0, 64, 64};
        // A fixed scatter, the same on every run: x from -8 to 7.9 and y from -4.5 to 4.4. Sprite
        // 5 gets x -5.5 (185 % 160 = 25) and y 4 (265 % 90 = 85).
        const float x = static_cast<float>((i * 37) % 160) / 10.0f - 8.0f;
        const float y = static_cast<float>((i * 53) % 90) / 10.0f - 4.5f;
        DrawList::SpriteOptions options;
        // Three sorting orders and five depths are mixed through the list, so the order of adding
        // is not the drawing order and sorting has real work to do.
        options.SortingOrder = i % 3;
        list.AddSprite(sprite,
                       Matrix4x4::TRS({x, y, static_cast<float>(i % 5)},
                                      rotationStep * static_cast<float>(i % 7), {1.0f, 1.0f, 1.0f}),
                       options);
    }
}

void BM_Draw300SpritesSoftware1080p(benchmark::State& state) {
    // SDL picks its video driver when video starts up, so this has to be set before the window is
    // created.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    Window::Settings settings;
    settings.Width = 1920;
    settings.Height = 1080;
    settings.bSoftware = true;
    // With vsync on, Present could wait for the display, and the result would show the refresh
    // rate instead of the drawing cost.
    settings.bVsync = false;
    settings.bHidden = true;
    auto window = Window::Create(settings);
    if (!window) {
        state.SkipWithError(window.Error().c_str());
        return;
    }
    // A reference to the window's own device, so the window has to live as long as the device is
    // used.
    auto& device = window.Value()->Device();
    const TexturePtr sheet = device.CreateTexture(Sheet()).Value();
    Camera2D camera;
    SpriteBatchRenderer renderer;
    DrawList list;
    for (auto _ : state) {
        // Without this, each pass would add another 300 sprites to those of the frame before.
        list.Clear();
        FillScene(list, sheet, 300, static_cast<float>(state.range(0)));
        window.Value()->BeginFrame(Color::FromRgba8(20, 16, 48));
        renderer.Render(list, camera, window.Value()->Viewport(), device);
        device.Present();
    }
    state.counters["draw_calls"] = renderer.LastDrawCalls();
}
// Argument 0 draws the sprites upright. With 10 they turn by 0 to 60 in steps of 10, and every
// seventh one stays upright.
BENCHMARK(BM_Draw300SpritesSoftware1080p)->Arg(0)->Arg(10)->Unit(benchmark::kMillisecond);

// The engine's share alone: building and sorting the list, transforming to the screen.
void BM_Prepare300Sprites(benchmark::State& state) {
    // Accepts the draw calls and draws nothing, which leaves building, sorting and transforming as
    // the work measured.
    class NullDevice final : public RenderDevice {
    public:
        void BeginFrame(Color) override {}
        void FillRect(const ScreenRect&, Color) override {}
        void SetClipRect(std::optional<ScreenRect>) override {}
        void DrawGeometry(const Texture*, std::span<const ScreenVertex> v,
                          std::span<const int>) override {
            // Marks the vertices as used, so the compiler cannot drop the transforms that produced
            // them.
            benchmark::DoNotOptimize(v.data());
        }
        Image ReadPixels() override { return {}; }
        RenderResult<TexturePtr> CreateTexture(const Image& i) override {
            // Keeps just the image's size and discards its pixels, as nothing here ever samples
            // them.
            return RenderResult<TexturePtr>::Ok(std::make_shared<Texture>(i.Width, i.Height, 1));
        }
        void Present() override {}
        // The same size as the window in the 1080p benchmark, so the sprites are mapped to a
        // screen of equal size in both.
        ScreenRect OutputRect() const override { return {0, 0, 1920, 1080}; }
    } device;
    const TexturePtr sheet = device.CreateTexture(Sheet()).Value();
    Camera2D camera;
    SpriteBatchRenderer renderer;
    DrawList list;
    for (auto _ : state) {
        list.Clear();
        FillScene(list, sheet, 300, 10.0f);
        renderer.Render(list, camera, device.OutputRect(), device);
    }
}
BENCHMARK(BM_Prepare300Sprites)->Unit(benchmark::kMicrosecond);

} // namespace
