/*
 * Turns the scene into two draw lists each frame, one for the world and one for the canvas, and
 * sends both through one batch to the device. It also supplies the Assets loaders for sprites and
 * atlases, which load through this system's texture cache. Drawing order matters: lists are filled
 * first, pending texture writes are finished next, and only then does the device begin its frame.
 * The canvas comes after the world and so lies on top.
 */
#include "engine/render/RenderSystem.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderers.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/text/TextLabel.h"

#include <algorithm>

namespace engine {
namespace {

RenderSystem* g_current = nullptr;

// Without an engine, or when it resolves the path to nothing, the path is used as given, and a
// later load error then names it.
std::string FullAssetPath(std::string_view path) {
    Engine* engine = Engine::CurrentOrNull();
    std::string full = engine ? engine->ResolveAssetPath(path) : std::string();
    return full.empty() ? std::string(path) : full;
}

std::pair<std::shared_ptr<const SpriteAtlas>, std::string> LoadAtlas(TextureCache& cache,
                                                                     std::string_view path) {
    RenderResult<SpriteAtlas> atlas = SpriteAtlas::Load(cache, FullAssetPath(path));
    if (!atlas.IsOk()) {
        return {nullptr, atlas.Error()};
    }
    return {std::make_shared<const SpriteAtlas>(std::move(atlas.Value())), {}};
}

std::pair<std::shared_ptr<const Sprite>, std::string> LoadSprite(TextureCache& cache,
                                                                 std::string_view path) {
    // "ui/icons#heart" asks for frame "heart" of the sheet "ui/icons"; a path without # is a
    // picture of its own. The first # splits, so a sheet's path cannot contain one.
    const size_t hash = path.find('#');
    if (hash != std::string_view::npos) {
        auto [atlas, error] = Assets::Load<SpriteAtlas>(path.substr(0, hash));
        if (!atlas) {
            return {nullptr, error};
        }
        const Sprite* frame = atlas->Find(path.substr(hash + 1));
        if (!frame) {
            return {nullptr, "sprite sheet '" + std::string(path.substr(0, hash)) +
                                 "' has no frame '" + std::string(path.substr(hash + 1)) + "'"};
        }
        return {std::make_shared<const Sprite>(*frame), {}};
    }
    RenderResult<TexturePtr> texture = cache.Load(FullAssetPath(path));
    if (!texture.IsOk()) {
        return {nullptr, texture.Error()};
    }
    return {std::make_shared<const Sprite>(Sprite::FromTexture(texture.Value())), {}};
}

} // namespace

RenderSystem::RenderSystem(RenderDevice& device, std::function<ScreenRect()> viewport)
    : _device(device), _viewport(std::move(viewport)), _textures(device, "/") {
    // The newest system becomes the current one and its loaders replace those set before. They
    // capture this, so the object must stay where it is until the destructor removes them.
    g_current = this;
    Assets::SetLoader<SpriteAtlas>(
        [this](std::string_view path) { return LoadAtlas(_textures, path); });
    Assets::SetLoader<Sprite>(
        [this](std::string_view path) { return LoadSprite(_textures, path); });
}

RenderSystem::~RenderSystem() {
    // Assets hold textures of this device: they go with it, and so do the loaders that
    // reach this system (unless a newer one has set its own).
    Assets::ClearCache();
    if (g_current == this) {
        g_current = nullptr;
        Assets::SetLoader(typeid(SpriteAtlas), nullptr);
        Assets::SetLoader(typeid(Sprite), nullptr);
    }
}

RenderSystem* RenderSystem::Current() {
    return g_current;
}

// The fixed canvas of 1920 x 1080 units, whatever the output's size. With 540 as half the height,
// half the width is 540 * 16 / 9 = 960, so a centre at (960, 540) puts one corner at (0, 0).
Camera2D RenderSystem::CanvasCamera() {
    Camera2D camera;
    camera.Position = {960.0f, 540.0f, -10.0f};
    camera.OrthographicSize = 540.0f;
    camera.Aspect = 16.0f / 9.0f;
    return camera;
}

void RenderSystem::OnRender() {
    if (_isDrawing) {
        DrawFrame();
        _device.Present();
    }
}

void RenderSystem::DrawFrame() {
    Engine* engine = Engine::CurrentOrNull();
    if (!engine) {
        return;
    }
    _world.Clear();
    _screen.Clear();
    std::vector<ScreenRenderer*> screens;
    for (const auto& object : engine->GetScene().Objects()) {
        if (object->IsDestroying() || !object->ActiveInHierarchy()) {
            continue;
        }
        for (const auto& component : object->Components()) {
            if (!component->IsEnabled() || !component->HasAwakened()) {
                continue;
            }
            // Renderer is tried first, so a component is put in one list at most. Visible is asked
            // only of world renderers.
            if (auto* r = component->As<Renderer>()) {
                if (r->Visible) {
                    r->AppendTo(_world);
                }
            } else if (auto* s = component->As<ScreenRenderer>()) {
                screens.push_back(s);
            }
        }
    }
    // Stable, so items of equal order keep the order in which the scene lists them.
    std::stable_sort(screens.begin(), screens.end(), [](ScreenRenderer* a, ScreenRenderer* b) {
        return a->ScreenOrder() < b->ScreenOrder();
    });
    for (ScreenRenderer* s : screens) {
        s->AppendScreen(_screen);
    }

    // Pictures still being written into their textures are in before anything is drawn,
    // those asked for while the lists were made (a sprite's first frame) too.
    _textures.FinishWrites();
    Camera* camera = Camera::Main();
    // Black covers the whole output and the background only the viewport, which leaves black bars
    // wherever the viewport does not reach.
    _device.BeginFrame(Color::Black());
    const ScreenRect viewport = _viewport();
    _device.FillRect(viewport, camera ? camera->BackgroundColor : ClearColor);
    _lastDrawCalls = 0;
    // A canvas item over the whole picture (the loading cover) hides the world: not drawn.
    if (camera && !_batch.HidesViewport(_screen, CanvasCamera(), viewport)) {
        _batch.Render(_world, camera->View(), viewport, _device);
        _lastDrawCalls = _batch.LastDrawCalls();
    }
    // Both passes share _batch, so the world's count had to be saved before this call.
    _batch.Render(_screen, CanvasCamera(), viewport, _device);
    _lastDrawCalls += _batch.LastDrawCalls();
}

Matrix4x4 WorldMatrix(const Transform& transform) {
    const Affine2D a = transform.LocalToWorld();
    Matrix4x4 m;
    // Translation sits in the last group of four. The 2D transform has no depth, so z is taken
    // from the position separately.
    m.M = {a.A, a.B, 0, 0, a.C, a.D, 0, 0, 0, 0, 1, 0, a.Tx, a.Ty, transform.Position().z, 1};
    return m;
}

void RegisterRenderComponents() {
    ComponentRegistry& r = ComponentRegistry::Global();
    r.Register<SpriteRenderer>("SpriteRenderer");
    r.Register<Camera>("Camera");
    r.Register<ParticleSystem>("ParticleSystem");
    r.Register<TextLabel>("TextLabel");
}

} // namespace engine
