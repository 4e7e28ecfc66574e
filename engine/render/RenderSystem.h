#pragma once
// Draws the scene each frame: every visible world Renderer through the main Camera,
// then every ScreenRenderer (UI canvases) in canvas pixels on top. It also owns the
// texture cache and registers the loaders of sprite and sprite-sheet assets:
//   "art/world/tree.png"             the whole picture as one sprite
//   "art/items/sheet.json#lollipop"  a named frame of a sprite sheet
//   "art/items/sheet.json"           (as an atlas asset) every frame of the sheet

#include "engine/core/EngineSystem.h"
#include "engine/render/Camera2D.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/SpriteBatchRenderer.h"
#include "engine/render/TextureCache.h"

#include <functional>
#include <memory>

namespace engine {

class RenderSystem final : public EngineSystem {
public:
    // viewport gives the letterboxed picture area of the output each frame.
    RenderSystem(RenderDevice& device, std::function<ScreenRect()> viewport);
    ~RenderSystem() override;

    static RenderSystem* Current();

    RenderDevice& Device() { return _device; }
    TextureCache& Textures() { return _textures; }
    ScreenRect Viewport() const { return _viewport(); }

    // Headless runs keep the system (textures still have sizes) but skip drawing.
    void SetDrawing(bool bDrawing) { _isDrawing = bDrawing; }
    bool IsDrawing() const { return _isDrawing; }
    Color ClearColor = Color::Black();

    // Draws the current scene now (also what OnRender does).
    void DrawFrame();
    void OnRender() override;

    // The camera canvases are drawn with: 1920x1080 canvas pixels, origin bottom-left.
    static Camera2D CanvasCamera();
    int LastDrawCalls() const { return _lastDrawCalls; }

private:
    RenderDevice& _device;
    std::function<ScreenRect()> _viewport;
    TextureCache _textures;
    SpriteBatchRenderer _batch;
    DrawList _world;
    DrawList _screen;
    bool _isDrawing = true;
    int _lastDrawCalls = 0;
};

// The world matrix of a transform, for drawing.
class Transform;
Matrix4x4 WorldMatrix(const Transform& transform);

// Registers SpriteRenderer, Camera, ParticleSystem and TextLabel.
void RegisterRenderComponents();

} // namespace engine
