// The real street drawn by SDL's software renderer, as a player without a GPU sees it: the
// game's own scene, systems and bot, twenty seconds into a round, drawn into an offscreen
// picture of 1280x720 or 1920x1080. The same frame is drawn again and again (draw_ms is the
// drawing alone), then a second of play is run with drawing (frame_ms, update and drawing).
// Each run is a child process of its own: the game keeps its session in static state.
//
// Also here: the cold start, from the program's entry to the end of its first frame in a
// window (SDL's dummy video driver, so SDL's software renderer, as on a machine without GPU).

#include "ChildProcess.h"

#include "engine/animation/Animator.h"
#include "engine/app/CommandLine.h"
#include "engine/app/GameApp.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Random.h"
#include "engine/input/InputBindings.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ScreenRect.h"
#include "engine/render/SdlRenderDevice.h"
#include "engine/ui/UiResources.h"
#include "engine/ui/UiSystem.h"
#include "game/GameModule.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Game time per tick, however long the tick really takes, so a slow machine reaches the same
// moment of the round.
constexpr double FRAME = 1.0 / 60.0;
// 60 + 1320 = 1380 frames, which is 23 s of game time at 60 frames a second.
constexpr int WARM_FRAMES = 60 + 60 * 22; // the preparation, the title, 20 s of the round
constexpr int DRAWS = 40;
constexpr int PLAYED_FRAMES = 60;

double Ms(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// Points the saves at a folder named after this process, emptied first in case an earlier process
// had the same id. It has to run before the game starts, and it changes the environment of the
// whole process, which here is a child.
void UseFreshSaves(const char* name) {
    const auto saves =
        std::filesystem::temp_directory_path() / (std::string(name) + std::to_string(getpid()));
    std::filesystem::remove_all(saves);
    setenv("XDG_DATA_HOME", saves.c_str(), 1);
}

struct FrameTimes {
    // Stays false on every early return of DrawStreet, which is how the parent tells a failed run
    // from real times.
    bool Ok = false;
    double BestDrawMs = 0.0;
    double MedianDrawMs = 0.0;
    double MedianFrameMs = 0.0;
    int DrawCalls = 0;
};

// Takes a copy because it sorts. With an even count it returns the upper of the two middle values:
// for 40 draws, index 20, the 21st smallest.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// The program's loop around an offscreen software device, with the bot playing.
FrameTimes DrawStreet(int width, int height) {
    UseFreshSaves("candy-frame-bench-");
    engine::Log::SetEnabled(false);
    FrameTimes times;
    // Only events are initialised: there is no window, and the picture goes to the offscreen
    // device.
    if (SDL_Init(SDL_INIT_EVENTS) != 0) {
        return times;
    }
    auto device = engine::SdlRenderDevice::CreateOffscreen(width, height);
    if (!device) {
        return times;
    }
    {
        // The engine lives in an inner block so that it and its systems are gone before SDL_Quit.
        // The device is declared outside because the render system is given a reference to it.
        engine::EngineSettings settings;
        settings.AssetFolders = engine::DefaultAssetFolders();
        engine::Engine engine(settings);
        engine::MainThreadQueue::Instance().SetWaitForPendingWork(true);
        // Fixed like the --seed 1 passed below, so runs do not differ by their seed.
        engine::Random::InitState(1);
        const auto bindings = engine::InputBindings::LoadFile(
            engine::Engine::Current().ResolveAssetPath("input/bindings.json"));
        if (!bindings.Bindings) {
            return times;
        }
        engine::Input& input =
            engine.AddSystem(std::make_unique<engine::InputSystem>(*bindings.Bindings)).State();
        engine.AddSystem(std::make_unique<engine::UiSystem>());
        engine.AddSystem(std::make_unique<engine::PhysicsWorld>());
        engine.AddSystem(std::make_unique<engine::AnimationSystem>());
        engine.AddSystem(std::make_unique<engine::AudioSystem>(engine::AudioEngine::Backend::Null));
        engine::RenderDevice& out = *device.Value();
        // Both benchmarked sizes have the 16:9 shape of the 1920x1080 reference, so the letterbox
        // has no bars to add and the street fills the picture.
        engine::RenderSystem& render = engine.AddSystem(std::make_unique<engine::RenderSystem>(
            out, [width, height] { return engine::LetterboxViewport(width, height, 1920, 1080); }));
        // No window exists to report a size, so the input is told the size of the picture
        // directly.
        input.SetWindowSize({static_cast<float>(width), static_cast<float>(height)});
        engine::UiResources::SetDevice(&render.Device());
        engine::RegisterEngineComponents();
        engine::GameHooks hooks = game::Hooks();
        // RunGame is not used here, so its preparation is done by hand. Component types are
        // registered before the scene that names them is loaded, and a failed OnStart skips the
        // loading.
        hooks.RegisterComponents();
        const engine::CommandLineResult options =
            engine::ParseCommandLine({"--headless", "--autoplay", "--seed", "1"},
                                     hooks.ExtraOptionsWithValue, hooks.ExtraFlags);
        engine::RunError startError;
        std::string error;
        if (!hooks.OnStart(engine, options.Options, startError) ||
            !engine.LoadSceneNow("Stage", error)) {
            return times;
        }
        // One turn of the loop: input, tick, then the game's end-of-frame hook. When the hook
        // feeds no input, BeginFrame is called in its place so the input still starts a new frame.
        auto frame = [&] {
            if (!hooks.FeedInput(engine)) {
                input.BeginFrame();
            }
            engine.Tick(FRAME);
            hooks.OnFrameEnd(engine);
        };
        // The warm-up only has to reach the right moment of the round; drawing 1380 frames in
        // software would cost time and measure nothing.
        render.SetDrawing(false);
        for (int i = 0; i < WARM_FRAMES; ++i) {
            frame();
        }
        std::vector<double> draws;
        for (int i = 0; i < DRAWS; ++i) {
            const auto start = Clock::now();
            // No tick runs between these draws, so the street stands still and each sample draws
            // the same picture. Present is timed too, because SDL may hold queued drawing back
            // until then.
            render.DrawFrame();
            out.Present();
            draws.push_back(Ms(start, Clock::now()));
        }
        // From here the tick draws as well. Without this the frame times would cover the update
        // alone.
        render.SetDrawing(true);
        std::vector<double> frames;
        for (int i = 0; i < PLAYED_FRAMES; ++i) {
            const auto start = Clock::now();
            frame();
            frames.push_back(Ms(start, Clock::now()));
        }
        times.BestDrawMs = *std::min_element(draws.begin(), draws.end());
        times.MedianDrawMs = Median(draws);
        times.MedianFrameMs = Median(frames);
        // Read after the played frames, so it belongs to the last of them and not to the repeated
        // picture.
        times.DrawCalls = render.LastDrawCalls();
        times.Ok = true;
        // An empty scene takes the street's place while the systems and the UI's device are still
        // there. The device pointer outlives the engine, so it is cleared afterwards.
        engine.SetScene(std::make_unique<engine::Scene>("Closing"));
        engine::UiResources::SetDevice(nullptr);
    }
    SDL_Quit();
    return times;
}

void BM_StreetFrameSoftware(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const int height = width * 9 / 16;
    FrameTimes times;
    for (auto _ : state) {
        const auto drawn = bench::RunInChild([=] { return DrawStreet(width, height); });
        if (!drawn || !drawn->Ok) {
            state.SkipWithError("the street could not be drawn in its child process");
            return;
        }
        times = *drawn;
        // The library expects seconds: a median of 25 ms is passed as 0.025. The reported time is
        // therefore one draw, without the warm-up or the start of the child.
        state.SetIterationTime(times.MedianDrawMs / 1000.0);
    }
    state.counters["draw_ms"] = times.MedianDrawMs;
    state.counters["best_draw_ms"] = times.BestDrawMs;
    state.counters["frame_ms"] = times.MedianFrameMs;
    state.counters["draw_calls"] = times.DrawCalls;
}
BENCHMARK(BM_StreetFrameSoftware)
    ->Arg(1280)
    ->Arg(1920)
    ->ArgName("width")
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond);

struct StartTimes {
    bool Ok = false;
    double FirstFrameMs = 0.0; // program entry to the end of the first frame
};

StartTimes ColdStart() {
    UseFreshSaves("candy-start-bench-");
    // SDL reads the driver names when it initialises, so both must be set before RunGame.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    StartTimes times;
    Clock::time_point firstFrame;
    engine::GameHooks hooks = game::Hooks();
    // The game's own hook is kept as a copy, since the member is overwritten next. It runs before
    // the clock is read, so its work counts towards the first frame.
    auto onFrameEnd = hooks.OnFrameEnd;
    hooks.OnFrameEnd = [&, onFrameEnd](engine::Engine& engine) {
        onFrameEnd(engine);
        // Only the first call records a time; later frames would leave it unchanged.
        if (!times.Ok) {
            firstFrame = Clock::now();
            times.Ok = true;
        }
    };
    std::vector<std::string> args = {"candy-ambush", "--frames", "1"};
    std::vector<char*> argv;
    // argv points into the strings of args, so args must stay alive and unchanged until RunGame
    // returns.
    for (std::string& a : args) {
        argv.push_back(a.data());
    }
    const auto start = Clock::now();
    engine::RunGame(static_cast<int>(argv.size()), argv.data(), hooks);
    // Measured to the moment noted in the hook, so shutting down is left out. If no frame ended,
    // this number means nothing, and Ok, still false, makes the caller reject it.
    times.FirstFrameMs = Ms(start, firstFrame);
    return times;
}

void BM_ColdStartToFirstFrame(benchmark::State& state) {
    StartTimes times;
    for (auto _ : state) {
        const auto started = bench::RunInChild(ColdStart);
        if (!started || !started->Ok) {
            state.SkipWithError("the game did not start in its child process");
            return;
        }
        times = *started;
        state.SetIterationTime(times.FirstFrameMs / 1000.0);
    }
    state.counters["first_frame_ms"] = times.FirstFrameMs;
}
// One iteration per repetition gives five separate starts, each in a new process with fresh static
// state.
BENCHMARK(BM_ColdStartToFirstFrame)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->Unit(benchmark::kMillisecond);

} // namespace
