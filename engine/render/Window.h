#pragma once
// The game's window. The picture is composed for a 1920x1080 reference screen and scaled to
// whatever size the window has, keeping 16:9 with black bars (letterboxing). Sizes are in
// drawable pixels, which differ from window points on high-DPI screens.
//
// Works headless: with SDL_VIDEODRIVER=dummy and bSoftware the pixels are those the software
// renderer draws under a real X server.

#include "engine/render/SdlRenderDevice.h"

#include <memory>
#include <string>

namespace engine {

class Window {
public:
    static constexpr int REFERENCE_WIDTH = 1920;
    static constexpr int REFERENCE_HEIGHT = 1080;

    struct Settings {
        std::string Title = "Candy Ambush";
        int Width = 1280; // window points
        int Height = 720;
        bool bFullscreen = false;
        bool bVsync = true;
        bool bSoftware = false; // skip GPU renderers
        bool bHidden = false;
    };

    static RenderResult<std::unique_ptr<Window>> Create(const Settings& settings);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SdlRenderDevice& Device() { return *_device; }
    SDL_Window* Native() const { return _window.get(); }

    // The whole drawable area.
    ScreenRect OutputRect() const { return _device->OutputRect(); }
    // The 16:9 picture area inside it.
    ScreenRect Viewport() const;
    // Reference-screen pixels per drawable pixel is 1 / this.
    float ViewportScale() const;
    // A window point (mouse position) -> reference-screen coordinates (0..1920, 0..1080).
    Vector2 WindowPointToReference(Vector2 point) const;
    // The other way: reference-screen coordinates -> a window point.
    Vector2 ReferenceToWindowPoint(Vector2 reference) const;

    // Borderless desktop full screen; false returns to a window. Errors are logged.
    bool SetFullscreen(bool bFullscreen);
    bool IsFullscreen() const;
    // Clears the bars black and the picture area with clear.
    void BeginFrame(Color clear);

private:
    Window() = default;

    bool _ownsVideo = false; // first member: the video subsystem is released last
    SdlWindowPtr _window;
    std::unique_ptr<SdlRenderDevice> _device;
};

} // namespace engine
