// The cost of one game frame's worth of input: events in, the player's and pause checks out.
#include "engine/input/Input.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// The shape of the game's controls: a few axes of a few buttons each.
constexpr const char* BINDINGS = R"({"axes": [
    {"name": "Horizontal", "positive": ["Right", "D", "GamepadDPadRight"],
     "negative": ["Left", "A", "GamepadDPadLeft"], "gamepadAxis": "GamepadLeftX"},
    {"name": "Sprint", "positive": ["LeftShift", "RightShift", "GamepadRightShoulder"],
     "gamepadAxis": "GamepadLeftTrigger"},
    {"name": "Surprise", "positive": ["Space", "J", "GamepadA"]},
    {"name": "Interact", "positive": ["E", "K", "Up", "W", "GamepadX"]},
    {"name": "Pause", "positive": ["P", "Escape", "GamepadStart"]}]})";

// If the bindings do not parse, the input gets an empty set, so the benchmark still runs but
// measures lookups without the axes above.
engine::Input MakeInput() {
    auto loaded = engine::InputBindings::Parse(BINDINGS, "bench");
    return engine::Input(loaded.Bindings.value_or(engine::InputBindings{}));
}

void BM_InputFrame(benchmark::State& state) {
    using engine::InputEvent;
    engine::Input input = MakeInput();
    // The axis events in the loop carry the same pad id, 1, so this pad has to be added first.
    input.Apply(InputEvent::PadAdded(1));
    float stick = 0.0f;
    for (auto _ : state) {
        input.BeginFrame();
        // The key goes down here and up again below before anything is asked, so a whole key press
        // falls within one frame.
        input.Apply(InputEvent::KeyDown(SDL_SCANCODE_LEFT));
        input.Apply(InputEvent::PadAxis(1, SDL_CONTROLLER_AXIS_LEFTX, stick));
        input.Apply(InputEvent::PointerMoved({stick * 100.0f, 5.0f}));
        input.Apply(InputEvent::KeyUp(SDL_SCANCODE_LEFT));
        // Moves the stick a little each frame, so the axis and pointer events carry changing
        // values. It climbs by 0.01, and once past 0.9 it starts again from -1.
        stick = stick > 0.9f ? -1.0f : stick + 0.01f;
        benchmark::DoNotOptimize(input.HorizontalValue());
        benchmark::DoNotOptimize(input.GetAxis("Surprise"));
        benchmark::DoNotOptimize(input.GetAxis("Interact"));
        // This and the next call ask for a key by name, while GetButtonDown goes through the Pause
        // binding with its three buttons.
        benchmark::DoNotOptimize(input.GetKeyDown("P"));
        benchmark::DoNotOptimize(input.GetKeyDown("Escape"));
        benchmark::DoNotOptimize(input.GetButtonDown("Pause"));
    }
}
BENCHMARK(BM_InputFrame);

// Times writing and parsing together. The frame is built once and holds a key, a pointer and an
// axis event, so integer and fractional values both pass through the text.
void BM_FrameToTextAndBack(benchmark::State& state) {
    using engine::InputEvent;
    engine::InputFrame frame;
    frame.Events = {InputEvent::KeyDown(SDL_SCANCODE_SPACE), InputEvent::PointerMoved({1, 2}),
                    InputEvent::PadAxis(1, SDL_CONTROLLER_AXIS_LEFTX, 0.5f)};
    for (auto _ : state) {
        auto parsed = engine::InputFrame::FromText(frame.ToText());
        benchmark::DoNotOptimize(parsed);
    }
}
BENCHMARK(BM_FrameToTextAndBack);

} // namespace
