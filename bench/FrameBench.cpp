// Whole engine frames: the core's own cost with 50 plain components, and the drawing of a
// scene with 300 sprites and 30 text labels (10 of them counters that change every frame),
// both engine-side only (recording device) and into SDL's software renderer at 1280x720.
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/RecordingRenderDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SdlRenderDevice.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/text/TextLabel.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

using namespace engine;

namespace {

// A small, cheap workload for the three update calls. Run in the order written, a frame takes 0 to
// 0.2495 (0.5 * 0.999 - 0.25), and the value levels off near 249.5 instead of growing without
// limit.
struct Busy : Component {
    float Value = 0.0f;
    void FixedUpdate() override { Value += 0.5f; }
    void Update() override { Value *= 0.999f; }
    void LateUpdate() override { Value -= 0.25f; }
};

void BM_CoreFrame50Components(benchmark::State& state) {
    // An empty sink keeps log output out of the timing. The sink is global, so it is cleared again
    // at the end for the benchmarks that follow.
    Log::SetSink([](const LogEntry&) {});
    Engine engine;
    for (int i = 0; i < 50; ++i) {
        engine.GetScene().CreateObject("o" + std::to_string(i)).AddComponent<Busy>();
    }
    for (auto _ : state) {
        engine.Tick(0.02); // one fixed step per frame
    }
    Log::SetSink(nullptr);
}
BENCHMARK(BM_CoreFrame50Components)->Unit(benchmark::kMicrosecond);

// Gives its label a new text on each Update, 0 to 999 and then 0 again, so the text has to be laid
// out afresh. It needs a TextLabel on the same object, because the lookup result is used without a
// check.
struct Counter : Component {
    int Frame = 0;
    void Update() override { GetComponent<TextLabel>()->SetText(std::to_string(Frame++ % 1000)); }
};

// The device passed in has to be the one the render system draws with, since the sheet's texture
// is created on it.
void BuildScene(Engine& engine, RenderDevice& device) {
    Image sheet;
    sheet.Width = sheet.Height = 64;
    // Fills the alpha byte with 200 as well, so the sprites are partly transparent and have to be
    // blended.
    sheet.Rgba.assign(64 * 64 * 4, 200);
    TexturePtr texture = device.CreateTexture(sheet).Value();
    Scene& scene = engine.GetScene();
    GameObject& camera = scene.CreateObject("camera");
    camera.GetTransform().SetPosition({0, 0, -10});
    camera.AddComponent<Camera>().OrthographicSize = 5.4f;
    for (int i = 0; i < 300; ++i) {
        GameObject& o = scene.CreateObject("sprite");
        // Scatters the sprites the same way on every run: x from -9 to 8.9, y from -5 to 4.9, z
        // from 0 to 4. Sprite 5 lands at x -8.5 (185 % 180 = 5) and y 1.5 (265 % 100 = 65).
        o.GetTransform().SetPosition({static_cast<float>((i * 37) % 180) / 10.0f - 9.0f,
                                      static_cast<float>((i * 53) % 100) / 10.0f - 5.0f,
                                      static_cast<float>(i % 5)});
        o.AddComponent<SpriteRenderer>().SetSprite(Sprite::FromTexture(texture, 64));
    }
    for (int i = 0; i < 30; ++i) {
        GameObject& o = scene.CreateObject("label");
        // Six columns and five rows, at z -1 so that the labels are nearer to the camera at -10
        // than the sprites are.
        o.GetTransform().SetPosition({static_cast<float>(i % 6) * 3.0f - 7.5f,
                                      static_cast<float>(i / 6) * 2.0f - 4.0f, -1.0f});
        o.AddComponent<TextLabel>().SetText("Label " + std::to_string(i) + " 사탕");
        if (i < 10) {
            o.AddComponent<Counter>();
        }
    }
}

void BM_Draw300Sprites30Labels(benchmark::State& state) {
    Log::SetSink([](const LogEntry&) {});
    const bool software = state.range(0) == 1;
    // Declared outside the block below so that it outlives the engine, whose render system holds a
    // reference to it and whose sprites hold its texture.
    std::unique_ptr<RenderDevice> device;
    if (software) {
        device = std::move(SdlRenderDevice::CreateOffscreen(1280, 720).Value());
    } else {
        device = std::make_unique<RecordingRenderDevice>();
    }
    {
        Engine engine;
        RenderSystem& render = engine.AddSystem(std::make_unique<RenderSystem>(*device, [] {
            return ScreenRect{0, 0, 1280, 720};
        }));
        BuildScene(engine, *device);
        // One frame before the timed loop keeps first-frame work out of the result.
        engine.Tick(1.0 / 60.0);
        for (auto _ : state) {
            engine.Tick(1.0 / 60.0);
        }
        // Read inside the block, because the render system belongs to the engine and goes with it.
        // The number is that of the last frame, not a sum.
        state.counters["drawCalls"] = render.LastDrawCalls();
    }
    Log::SetSink(nullptr);
}
BENCHMARK(BM_Draw300Sprites30Labels)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("software")
    ->Unit(benchmark::kMillisecond);

} // namespace
