// What the UI costs per frame: a settings-sized canvas drawn with a counter label whose text
// changes every frame, and the UI system routing a frame of pointer movement over it.

#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"
#include "engine/render/RecordingRenderDevice.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "engine/ui/UiResources.h"
#include "engine/ui/UiSystem.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace engine;

// The two raw pointers lead to components inside the scene that TheEngine holds, so they are good
// for as long as the Panel is and must not outlive it.
struct Panel {
    Engine TheEngine;
    Canvas* TheCanvas = nullptr;
    UIText* Counter = nullptr;

    Panel() {
        TheEngine.SetScene(std::make_unique<Scene>("Bench"));
        Scene& scene = TheEngine.GetScene();
        GameObject& root = scene.CreateObject("Canvas");
        TheCanvas = &root.AddComponent<Canvas>();
        // Row i is placed at y = 100 + 45 * i: 100 for the first, 955 for the twentieth.
        for (int i = 0; i < 20; ++i) {
            GameObject& row = scene.CreateObject("Row", &root.GetTransform());
            row.AddComponent<RectTransform>().Place({0, 0}, {960.0f, 100.0f + 45.0f * i},
                                                    {600, 40});
            row.AddComponent<UIImage>();
            // Even rows become sliders, odd ones buttons. The casts give both arms of the ?: one
            // type, without which it would not compile.
            i % 2 ? static_cast<Selectable&>(row.AddComponent<Button>())
                  : static_cast<Selectable&>(row.AddComponent<Slider>());
        }
        GameObject& label = scene.CreateObject("Counter", &root.GetTransform());
        label.AddComponent<RectTransform>().Place({0.5f, 1.0f}, {0, -60}, {400, 80});
        Counter = &label.AddComponent<UIText>();
    }
};

void BM_CanvasWithChangingCounter(benchmark::State& state) {
    RecordingRenderDevice device(1920, 1080);
    // Set before the panel is built and taken back after the inner block has destroyed it, so the
    // panel's whole life falls within the device's.
    UiResources::SetDevice(&device);
    {
        Panel panel;
        DrawList list;
        int frame = 0;
        for (auto _ : state) {
            // A candy counter ticks over every few frames, as it does in play.
            panel.Counter->SetText(std::to_string(frame++ / 4));
            // The list is reused; left full, it would carry the vertices of earlier frames along.
            list.Clear();
            panel.TheCanvas->AppendScreen(list);
            benchmark::DoNotOptimize(list.Vertices().data());
        }
    }
    UiResources::SetDevice(nullptr);
}
BENCHMARK(BM_CanvasWithChangingCounter);

void BM_UiSystemRoutesPointerMovement(benchmark::State& state) {
    Panel panel;
    Input input;
    input.SetWindowSize({1920, 1080});
    UiSystem ui;
    float x = 700;
    for (auto _ : state) {
        input.BeginFrame();
        // Steps of 7 from 700: 1197 still moves on to 1204, which then goes back to 700.
        x = x > 1200 ? 700 : x + 7;
        input.Apply(InputEvent::PointerMoved({x, 600}));
        ui.Process(input);
    }
}
BENCHMARK(BM_UiSystemRoutesPointerMovement);

} // namespace
