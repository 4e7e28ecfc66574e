#pragma once
// Draws a sprite at its object's transform: mirror flags, a tint with alpha, a visible
// switch, and a nine-slice mode stretched to a drawn size. Animators can switch its
// frame by name when it has a sprite sheet ("Frames").

#include "engine/animation/AnimatedVisual.h"
#include "engine/core/Fields.h"
#include "engine/render/Renderers.h"
#include "engine/render/SpriteAtlas.h"

namespace engine {

struct WorldBounds {
    Vector2 Min;
    Vector2 Max;
    Vector2 Center() const { return (Min + Max) * 0.5f; }
    Vector2 Size() const { return Max - Min; }
};

class SpriteRenderer final : public Renderer, public AnimatedVisual {
public:
    enum class EDrawMode { Simple = 0, Sliced = 1 };

    AssetRef<engine::Sprite> Sprite;
    AssetRef<SpriteAtlas> Frames;
    engine::Color Color = engine::Color::White();
    bool FlipX = false;
    bool FlipY = false;
    EDrawMode DrawMode = EDrawMode::Simple;
    Vector2 Size{1.0f, 1.0f}; // world units, used when sliced

    void VisitFields(FieldVisitor& v) override;
    void AppendTo(DrawList& list) override;

    // The drawn rectangle in world space (axis-aligned around any rotation).
    WorldBounds Bounds() const;
    Vector2 LocalSize() const;

    void SetSprite(const engine::Sprite& sprite);
    engine::Color GetAnimatedColor() const override { return Color; }
    void SetAnimatedColor(const engine::Color& c) override { Color = c; }
    engine::Color* AnimatedColorField() override { return &Color; }
    bool SetAnimatedFrame(std::string_view name) override;
    std::uint64_t AnimatedFrameState() const override {
        return Frames.Value.get() == _lastFrameAtlas && Sprite.Value.get() == _lastFrame &&
                       _lastFrame != nullptr
                   ? _frameLookups
                   : 0;
    }

private:
    // The frame an animation last asked for, so asking again every frame finds it at once.
    std::string _lastFrameName;
    const SpriteAtlas* _lastFrameAtlas = nullptr;
    const engine::Sprite* _lastFrame = nullptr;
    // Grows whenever the three above change, so an unchanged count with the sheet and sprite
    // still theirs means the name is still the one asked for last.
    std::uint64_t _frameLookups = 1;
};

} // namespace engine
