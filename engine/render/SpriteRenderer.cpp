/*
 * Feeds a sprite to the draw list at its object's transform and lets an animation swap that sprite
 * by frame name. AppendTo and LocalSize both choose by DrawMode between the Size field and the
 * sprite's own size, and Bounds builds on LocalSize. SetAnimatedFrame remembers the sheet, sprite
 * and name of its last successful lookup; putting another sprite or sheet in the fields breaks the
 * match, so the next request searches again.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <cmath>

namespace engine {

void SpriteRenderer::VisitFields(FieldVisitor& v) {
    v.Field("Sprite", Sprite);
    v.Field("Frames", Frames);
    v.Field("Color", Color);
    v.Field("FlipX", FlipX);
    v.Field("FlipY", FlipY);
    v.Field("SortingOrder", SortingOrder);
    v.Field("Visible", Visible);
    v.Field("DrawMode", DrawMode);
    v.Field("Size", Size);
}

// Makes its own copy, so the caller's sprite need not outlive the call.
void SpriteRenderer::SetSprite(const engine::Sprite& sprite) {
    Sprite.Value = std::make_shared<const engine::Sprite>(sprite);
}

bool SpriteRenderer::SetAnimatedFrame(std::string_view name) {
    if (!Frames.Value) {
        return false;
    }
    if (Frames.Value.get() == _lastFrameAtlas && Sprite.Value.get() == _lastFrame &&
        _lastFrame != nullptr && name == _lastFrameName) {
        return true; // already showing it (sheets never change)
    }
    // Counted before the result is known, so a failed lookup also moves the number
    // AnimatedFrameState reports, though the sprite stays as it was.
    ++_frameLookups;
    const engine::Sprite* frame = Frames.Value->Find(name);
    if (!frame) {
        return false;
    }
    if (Sprite.Value.get() != frame) {
        // Frames live as long as the atlas asset; share its lifetime instead of copying.
        Sprite.Value = std::shared_ptr<const engine::Sprite>(Frames.Value, frame);
    }
    _lastFrameName.assign(name);
    _lastFrameAtlas = Frames.Value.get();
    _lastFrame = frame;
    return true;
}

void SpriteRenderer::AppendTo(DrawList& list) {
    if (!Sprite.Value) {
        return;
    }
    DrawList::SpriteOptions options;
    options.Tint = Color;
    options.SortingOrder = SortingOrder;
    options.bFlipX = FlipX;
    options.bFlipY = FlipY;
    const Matrix4x4 model = WorldMatrix(GetTransform());
    if (DrawMode == EDrawMode::Sliced) {
        list.AddNineSlice(*Sprite.Value, Size, model, options);
    } else {
        list.AddSprite(*Sprite.Value, model, options);
    }
}

Vector2 SpriteRenderer::LocalSize() const {
    if (DrawMode == EDrawMode::Sliced) {
        return Size;
    }
    return Sprite.Value ? Sprite.Value->WorldSize() : Vector2{};
}

WorldBounds SpriteRenderer::Bounds() const {
    const Vector2 size = LocalSize();
    const Vector2 pivot = Sprite.Value ? Sprite.Value->Pivot : Vector2{0.5f, 0.5f};
    // Mirroring swaps the pivot's distances to the two sides: with pivot.x 0.25 and width 4 the
    // left edge is at -1, and at -3 when flipped.
    const float left = FlipX ? -(1.0f - pivot.x) * size.x : -pivot.x * size.x;
    const float bottom = FlipY ? -(1.0f - pivot.y) * size.y : -pivot.y * size.y;
    const Affine2D m = GetTransform().LocalToWorld();
    const Vector2 corners[4] = {m.Apply({left, bottom}), m.Apply({left + size.x, bottom}),
                                m.Apply({left, bottom + size.y}),
                                m.Apply({left + size.x, bottom + size.y})};
    WorldBounds b{corners[0], corners[0]};
    // Rotation can make any corner the extreme one, so all four are compared.
    for (const Vector2& c : corners) {
        b.Min = {std::min(b.Min.x, c.x), std::min(b.Min.y, c.y)};
        b.Max = {std::max(b.Max.x, c.x), std::max(b.Max.y, c.y)};
    }
    return b;
}

} // namespace engine
