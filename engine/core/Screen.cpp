/*
 * Keeps the last requested screen mode and frame rate in one shared state, and passes mode changes
 * on to a backend when one is installed.
 */
#include "engine/core/Screen.h"

namespace engine::Screen {
namespace {

struct State {
    Backend Installed;
    bool IsFullScreenRequested = false;
    int TargetFrameRate = DEFAULT_TARGET_FRAME_RATE;
};

State& Current() {
    static State state;
    return state;
}

} // namespace

void SetFullScreen(bool bFullScreen) {
    State& state = Current();
    // Stored before the backend runs, so the request stays readable even if the backend keeps its
    // window.
    state.IsFullScreenRequested = bFullScreen;
    if (state.Installed.SetFullScreen) {
        state.Installed.SetFullScreen(bFullScreen);
    }
}

bool IsFullScreen() {
    const State& state = Current();
    return state.Installed.IsFullScreen ? state.Installed.IsFullScreen()
                                        : state.IsFullScreenRequested;
}

bool WasFullScreenRequested() {
    return Current().IsFullScreenRequested;
}

void SetTargetFrameRate(int framesPerSecond) {
    Current().TargetFrameRate = framesPerSecond;
}

int TargetFrameRate() {
    return Current().TargetFrameRate;
}

void SetBackend(Backend backend) {
    // Requests made earlier are not replayed to the new backend.
    Current().Installed = std::move(backend);
}

} // namespace engine::Screen
