#pragma once
// A render device over SDL_Renderer. Triangles go through SDL_RenderGeometry, so the same
// code runs on a GPU back end when one is there and on SDL's software renderer otherwise
// (including the dummy video driver used by headless tests). On the software renderer,
// upright quads with one tint are drawn as texture copies snapped to whole pixels, and
// those outside the clip rectangle not at all (UprightQuad.h).

#include "engine/render/RenderDevice.h"

#include <map>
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
    // On the software renderer, straight into the texture's own pixels.
    RenderResult<TexturePtr> CreateTextureWritten(int width, int height,
                                                  const PixelWriter& write) override;
    bool CanWriteTexturesLater() const override { return _isSoftware; }
    RenderResult<TextureWrite> BeginTextureWrite(int width, int height) override;
    void EndTextureWrite(Texture& texture, bool bOpaque) override;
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
    // image as a texture; bOpaque: every pixel of it is fully opaque.
    RenderResult<TexturePtr> Upload(const Image& image, bool bOpaque);
    void DrawTriangles(const Texture* texture, std::span<const ScreenVertex> vertices,
                       std::span<const int> indices);
    void DrawSoftware(const Texture* texture, std::span<const ScreenVertex> vertices,
                      std::span<const int> indices);
    // Where drawing lands: the clip rectangle within the output.
    ScreenRect VisibleRect() const;
    // The part of a texture stretched (and mirrored) once to the size it is drawn at, kept
    // while it is drawn so frames copy it pixel for pixel; null when none can be made.
    SDL_Texture* ScaledCopy(const Texture& texture, const SDL_Rect& source, int width, int height,
                            int flip);
    void ForgetOldScaledCopies();

    SdlSurfacePtr _target; // only for offscreen devices; outlives the renderer
    SdlRendererPtr _renderer;
    bool _isSoftware = false;
    std::string _name;
    int _maxTextureWidth = 0;
    int _maxTextureHeight = 0;
    std::uint32_t _nextId = 1;
    std::optional<ScreenRect> _clip;
    std::vector<ScreenVertex> _clampedVertices; // scratch of the software triangle path
    struct ScaledKey {
        std::uint32_t Texture = 0;
        int X = 0, Y = 0, W = 0, H = 0; // the part of the texture
        int Width = 0, Height = 0;      // drawn at
        int Flip = 0;
        auto operator<=>(const ScaledKey&) const = default;
    };
    struct Scaled {
        SdlTexturePtr Copy;
        std::uint64_t LastFrame = 0;
    };
    std::map<ScaledKey, Scaled> _scaledCopies; // after the renderer: destroyed before it
    std::uint64_t _frame = 0;
    long long _scaledPixels = 0;
};

} // namespace engine
