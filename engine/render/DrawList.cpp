#include "engine/render/DrawList.h"

#include "engine/render/NineSlice.h"

#include <algorithm>
#include <numeric>

namespace engine {

namespace {

// Corners: bottom-left, bottom-right, top-right, top-left. Both triangles end on the
// top-left corner, the one nearest the texture's origin: SDL's software renderer multiplies
// a triangle's last texture coordinate by its doubled area in 32 bits, and a street tile
// wider than the screen overflowed there (its houses showed shifted, cut at its edge).
constexpr int QUAD_INDICES[6] = {0, 1, 3, 1, 2, 3};

} // namespace

DrawItem& DrawList::BeginItem(TexturePtr texture, const Matrix4x4& model, int sortingOrder) {
    DrawItem& item = _items.emplace_back();
    item.Tex = std::move(texture);
    item.FirstVertex = static_cast<int>(_vertices.size());
    item.FirstIndex = static_cast<int>(_indices.size());
    item.Depth = model.GetTranslation().z;
    item.SortingOrder = sortingOrder;
    item.Sequence = static_cast<std::uint32_t>(_items.size() - 1);
    return item;
}

void DrawList::AddSprite(const Sprite& sprite, const Matrix4x4& model,
                         const SpriteOptions& options) {
    const Vector2 size = sprite.WorldSize();
    float x0 = -sprite.Pivot.x * size.x;
    float x1 = x0 + size.x;
    float y0 = -sprite.Pivot.y * size.y;
    float y1 = y0 + size.y;
    // Mirroring about the pivot moves each corner, and its texture coordinate with it, to
    // the other side.
    if (options.bFlipX) {
        x0 = -x0;
        x1 = -x1;
    }
    if (options.bFlipY) {
        y0 = -y0;
        y1 = -y1;
    }
    const float texW = sprite.Tex ? static_cast<float>(sprite.Tex->Width()) : 1.0f;
    const float texH = sprite.Tex ? static_cast<float>(sprite.Tex->Height()) : 1.0f;
    // In floats: a rectangle near the ends of int's range must not overflow on the way.
    const ScreenRect& r = sprite.Rect;
    const float x = static_cast<float>(r.X);
    const float y = static_cast<float>(r.Y);
    const float u0 = x / texW;
    const float u1 = (x + static_cast<float>(r.Width)) / texW;
    const float vTop = y / texH;
    const float vBottom = (y + static_cast<float>(r.Height)) / texH;

    DrawItem& item = BeginItem(sprite.Tex, model, options.SortingOrder);
    const Vector2 corners[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    const Vector2 uvs[4] = {{u0, vBottom}, {u1, vBottom}, {u1, vTop}, {u0, vTop}};
    for (int i = 0; i < 4; ++i) {
        _vertices.push_back(
            {model.MultiplyPoint3x4(Vector3(corners[i], 0.0f)), options.Tint, uvs[i]});
    }
    _indices.insert(_indices.end(), std::begin(QUAD_INDICES), std::end(QUAD_INDICES));
    item.VertexCount = 4;
    item.IndexCount = 6;
}

void DrawList::AddNineSlice(const Sprite& sprite, Vector2 size, const Matrix4x4& model,
                            const SpriteOptions& options) {
    const NineSliceMesh mesh = BuildNineSlice(sprite, size);
    DrawItem& item = BeginItem(sprite.Tex, model, options.SortingOrder);
    for (int i = 0; i < NineSliceMesh::VERTEX_COUNT; ++i) {
        Vector2 p = mesh.Positions[i];
        p.x = options.bFlipX ? -p.x : p.x;
        p.y = options.bFlipY ? -p.y : p.y;
        _vertices.push_back({model.MultiplyPoint3x4(Vector3(p, 0.0f)), options.Tint, mesh.Uvs[i]});
    }
    constexpr auto indices = NineSliceMesh::Indices();
    _indices.insert(_indices.end(), indices.begin(), indices.end());
    item.VertexCount = NineSliceMesh::VERTEX_COUNT;
    item.IndexCount = NineSliceMesh::INDEX_COUNT;
}

void DrawList::AddTriangles(TexturePtr texture, std::span<const DrawVertex> localVertices,
                            std::span<const int> indices, const Matrix4x4& model, Color tint,
                            int sortingOrder) {
    DrawItem& item = BeginItem(std::move(texture), model, sortingOrder);
    for (const DrawVertex& v : localVertices) {
        _vertices.push_back({model.MultiplyPoint3x4(v.Position), v.Tint * tint, v.Uv});
    }
    const int count = static_cast<int>(localVertices.size());
    for (int i : indices) {
        // Out-of-range indices would read other items' vertices: drop the triangle corner.
        _indices.push_back(i >= 0 && i < count ? i : 0);
    }
    item.VertexCount = count;
    item.IndexCount = static_cast<int>(indices.size()) / 3 * 3;
    _indices.resize(item.FirstIndex + item.IndexCount);
}

void DrawList::Clear() {
    _items.clear();
    _vertices.clear();
    _indices.clear();
}

std::vector<int> DrawList::DrawOrder() const {
    std::vector<int> order;
    DrawOrder(order);
    return order;
}

void DrawList::DrawOrder(std::vector<int>& out) const {
    out.resize(_items.size());
    std::iota(out.begin(), out.end(), 0);
    std::sort(out.begin(), out.end(), [this](int a, int b) {
        const DrawItem& ia = _items[a];
        const DrawItem& ib = _items[b];
        if (ia.Depth != ib.Depth) {
            return ia.Depth > ib.Depth;
        }
        if (ia.SortingOrder != ib.SortingOrder) {
            return ia.SortingOrder < ib.SortingOrder;
        }
        return ia.Sequence < ib.Sequence;
    });
}

} // namespace engine
