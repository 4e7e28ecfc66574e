#pragma once
// A render device over SDL_Renderer. Triangles go through SDL_RenderGeometry, so the same
// code runs on a GPU back end when one is there and on SDL's software renderer otherwise
// (including the dummy video driver used by headless tests).

#include "engine/render/RenderDevice.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class SdlRenderDevice final : public RenderDevice {
public:
    // Draws into a window. Tries an accelerated renderer (with vsync when asked) first and
    // falls back to software; bSoftware skips straight to software for identical pixels.
    static RenderResult<std::unique_ptr<SdlRenderDevice>>
    CreateForWindow(SDL_Window* window, bool bVsync, bool bSoftware);
    // Draws into a memory surface: no video subsystem needed (tools, benchmarks).
    static RenderResult<std::unique_ptr<SdlRenderDevice>> CreateOffscreen(int width, int height);

    void BeginFrame(Color clear) override;
    void FillRect(const ScreenRect& rect, Color color) override;
    void SetClipRect(std::optional<ScreenRect> rect) override;
    void DrawGeometry(const Texture* texture, std::span<const ScreenVertex> vertices,
                      std::span<const int> indices) override;
    Image ReadPixels() override;
    RenderResult<TexturePtr> CreateTexture(const Image& image) override;
    // Textures are ARGB8888: bytes blue, green, red, alpha.
    PixelOrder PreferredPixelOrder() const override { return PixelOrder::Bgra; }
    void Present() override;
    ScreenRect OutputRect() const override;

    bool IsSoftware() const { return _isSoftware; }
    const std::string& RendererName() const { return _name; }
    SDL_Renderer* Native() const { return _renderer.get(); }

    // Made by the factories above.
    SdlRenderDevice(SdlRendererPtr renderer, SdlSurfacePtr target);

private:
    SdlSurfacePtr _target; // only for offscreen devices; outlives the renderer
    SdlRendererPtr _renderer;
    bool _isSoftware = false;
    std::string _name;
    int _maxTextureWidth = 0;
    int _maxTextureHeight = 0;
    std::uint32_t _nextId = 1;
};

} // namespace engine
