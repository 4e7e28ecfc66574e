#pragma once
// One frame's world-space drawing, collected from everything visible and then handed to a
// renderer. Items are drawn back to front: larger z (farther) first, then lower sorting order
// first, then in the order they were added.

#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/render/Sprite.h"

#include <cstdint>
#include <span>
#include <vector>

namespace engine {

struct DrawVertex {
    Vector3 Position; // world space
    Color Tint;
    Vector2 Uv;
};

struct DrawItem {
    TexturePtr Tex; // may be null: vertex colours only
    int FirstVertex = 0;
    int VertexCount = 0;
    int FirstIndex = 0;
    int IndexCount = 0; // indices are relative to FirstVertex
    float Depth = 0.0f; // world z of the item's origin
    int SortingOrder = 0;
    std::uint32_t Sequence = 0; // insertion order
};

class DrawList {
public:
    struct SpriteOptions {
        Color Tint = Color::White();
        int SortingOrder = 0;
        bool bFlipX = false; // mirrored about the pivot
        bool bFlipY = false;
    };

    // The sprite's rectangle, scaled by its pixels per unit, placed by its pivot, then
    // transformed by model (for example Matrix4x4::TRS of the object).
    void AddSprite(const Sprite& sprite, const Matrix4x4& model, const SpriteOptions& options);
    void AddSprite(const Sprite& sprite, const Matrix4x4& model) {
        AddSprite(sprite, model, SpriteOptions{});
    }

    // A bordered sprite stretched to size (world units, before model).
    void AddNineSlice(const Sprite& sprite, Vector2 size, const Matrix4x4& model,
                      const SpriteOptions& options);

    // Any triangles: local vertices transformed by model, tints multiplied by tint.
    void AddTriangles(TexturePtr texture, std::span<const DrawVertex> localVertices,
                      std::span<const int> indices, const Matrix4x4& model, Color tint,
                      int sortingOrder);

    void Clear();
    bool IsEmpty() const { return _items.empty(); }
    const std::vector<DrawItem>& Items() const { return _items; }
    const std::vector<DrawVertex>& Vertices() const { return _vertices; }
    const std::vector<int>& Indices() const { return _indices; }

    // Item indices in drawing order (back to front).
    std::vector<int> DrawOrder() const;
    // The same, reusing out's storage.
    void DrawOrder(std::vector<int>& out) const;

private:
    DrawItem& BeginItem(TexturePtr texture, const Matrix4x4& model, int sortingOrder);

    std::vector<DrawItem> _items;
    std::vector<DrawVertex> _vertices;
    std::vector<int> _indices;
};

} // namespace engine
