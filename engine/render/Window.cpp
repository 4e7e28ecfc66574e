/*
 * Opens an SDL window with its render device and converts between mouse points, drawable pixels
 * and the fixed reference screen. Create brings up video, window and device in that order, and the
 * destructor takes them down in reverse. The conversions work from the current window and output
 * sizes at each call, so they follow resizing without any stored state.
 */
#include "engine/render/Window.h"

#include "engine/core/Log.h"

namespace engine {

RenderResult<std::unique_ptr<Window>> Window::Create(const Settings& settings) {
    using Result = RenderResult<std::unique_ptr<Window>>;
    if (settings.Width <= 0 || settings.Height <= 0) {
        return Result::Fail("window size must be positive");
    }
    // Made before SDL is touched, so that each failure return below runs the destructor, which
    // releases just what was acquired so far.
    std::unique_ptr<Window> window(new Window());
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return Result::Fail(std::string("cannot start video: ") + SDL_GetError());
    }
    // Set only after a successful start, to keep SDL's count of subsystem starts and quits
    // balanced.
    window->_ownsVideo = true;
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= settings.bHidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    if (settings.bFullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    window->_window.reset(SDL_CreateWindow(settings.Title.c_str(), SDL_WINDOWPOS_CENTERED,
                                           SDL_WINDOWPOS_CENTERED, settings.Width, settings.Height,
                                           flags));
    if (!window->_window) {
        return Result::Fail(std::string("cannot open a window: ") + SDL_GetError());
    }
    auto device = SdlRenderDevice::CreateForWindow(window->_window.get(), settings.bVsync,
                                                   settings.bSoftware);
    if (!device) {
        return Result::Fail(device.Error());
    }
    window->_device = std::move(device).Value();
    // SDL starts with text input on; an input method (Korean, Japanese) would then take the
    // game's keys. Text fields switch it on while they are edited.
    SDL_StopTextInput();
    Log::Info("window " + std::to_string(settings.Width) + "x" + std::to_string(settings.Height) +
              " drawing with '" + window->_device->RendererName() + "'");
    return Result::Ok(std::move(window));
}

Window::~Window() {
    // The renderer belongs to the window, and both need the video subsystem, so this order
    // matters.
    _device.reset();
    _window.reset();
    if (_ownsVideo) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

ScreenRect Window::Viewport() const {
    const ScreenRect out = OutputRect();
    ScreenRect r = LetterboxViewport(out.Width, out.Height, REFERENCE_WIDTH, REFERENCE_HEIGHT);
    return r;
}

float Window::ViewportScale() const {
    const ScreenRect vp = Viewport();
    // A viewport 720 pixels high gives 0.667. An empty one gives 1, so callers can divide by the
    // scale.
    return vp.IsEmpty() ? 1.0f : static_cast<float>(vp.Height) / REFERENCE_HEIGHT;
}

Vector2 Window::WindowPointToReference(Vector2 point) const {
    int pointsW = 0;
    int pointsH = 0;
    SDL_GetWindowSize(_window.get(), &pointsW, &pointsH);
    const ScreenRect out = OutputRect();
    // Drawable pixels per window point: 2560 pixels across 1280 points give 2.
    const float dpi = pointsW > 0 ? static_cast<float>(out.Width) / pointsW : 1.0f;
    const float dpiY = pointsH > 0 ? static_cast<float>(out.Height) / pointsH : 1.0f;
    const ScreenRect vp = Viewport();
    if (vp.IsEmpty()) {
        return {};
    }
    // From points to pixels, then relative to the picture area. With a ratio of 2 and a 2560x1440
    // viewport at the origin, point (640, 360) becomes pixel (1280, 720) and then reference (960,
    // 540). Nothing is clamped, so a point on the bars lands outside the reference range.
    const float px = point.x * dpi - vp.X;
    const float py = point.y * dpiY - vp.Y;
    return {px * REFERENCE_WIDTH / vp.Width, py * REFERENCE_HEIGHT / vp.Height};
}

Vector2 Window::ReferenceToWindowPoint(Vector2 reference) const {
    int pointsW = 0;
    int pointsH = 0;
    SDL_GetWindowSize(_window.get(), &pointsW, &pointsH);
    const ScreenRect out = OutputRect();
    const float dpi = pointsW > 0 ? static_cast<float>(out.Width) / pointsW : 1.0f;
    const float dpiY = pointsH > 0 ? static_cast<float>(out.Height) / pointsH : 1.0f;
    const ScreenRect vp = Viewport();
    const float px = vp.X + reference.x * vp.Width / REFERENCE_WIDTH;
    const float py = vp.Y + reference.y * vp.Height / REFERENCE_HEIGHT;
    // The ratio is 0 when the output has no size, hence the fallback to 1 before dividing.
    return {px / (dpi > 0.0f ? dpi : 1.0f), py / (dpiY > 0.0f ? dpiY : 1.0f)};
}

bool Window::SetFullscreen(bool bFullscreen) {
    if (SDL_SetWindowFullscreen(_window.get(), bFullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) !=
        0) {
        Log::Error(std::string("cannot switch full screen: ") + SDL_GetError());
        return false;
    }
    return true;
}

bool Window::IsFullscreen() const {
    // SDL's desktop flag includes the plain full-screen bit, so the test is true for either mode.
    return (SDL_GetWindowFlags(_window.get()) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void Window::BeginFrame(Color clear) {
    // The whole output is cleared first; filling the viewport afterwards leaves just the bars
    // black.
    _device->BeginFrame(Color::Black());
    _device->FillRect(Viewport(), clear);
}

} // namespace engine
