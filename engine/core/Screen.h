#pragma once
// The screen as game code sees it: full screen or a window, and the frame rate the
// program loop holds itself to. The loop installs the backend; without one (tests,
// headless runs) the requests are only remembered, so they can still be read back.

#include <functional>

namespace engine::Screen {

constexpr int DEFAULT_TARGET_FRAME_RATE = 60;

// Asks for borderless full screen (true) or a window. The program may keep its window
// (a run with --windowed, screenshots) and then only remembers the request.
void SetFullScreen(bool bFullScreen);
// What the screen shows now: with a backend its real state, else the last request.
bool IsFullScreen();
// The last full-screen request (false before any).
bool WasFullScreenRequested();

// Frames per second the loop waits for at most; 0 or less: as fast as it can.
void SetTargetFrameRate(int framesPerSecond);
int TargetFrameRate();

struct Backend {
    std::function<void(bool bFullScreen)> SetFullScreen;
    std::function<bool()> IsFullScreen;
};
// Installed by the program loop; an empty backend removes it.
void SetBackend(Backend backend);

} // namespace engine::Screen
