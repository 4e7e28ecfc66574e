/*
 * Converts a draw list into device calls in viewport pixels, one for each run of items with the
 * same texture. Render asks the list for its draw order, finds the last item that hides everything
 * before it, and starts there; each item's vertices and indices are appended to shared buffers,
 * which Flush sends whenever the texture changes and once more at the end. HidesViewport runs the
 * same cover search without drawing. Both refill _order before calling LastCover, which reads it.
 */
#include "engine/render/SpriteBatchRenderer.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Out-of-range tints are clamped before scaling, and the added half rounds to nearest: 0.5 becomes
// 127.5 + 0.5 = 128.
std::uint8_t ToByte(float v) {
    const float c = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
    return static_cast<std::uint8_t>(c * 255.0f + 0.5f);
}

} // namespace

// Takes the texture of the items already gathered, so it must run before the batch texture is
// switched. With no indices nothing is drawn or counted, so the call at the first texture change
// costs no device call.
void SpriteBatchRenderer::Flush(const Texture* texture, RenderDevice& device) {
    if (!_indices.empty()) {
        device.DrawGeometry(texture, _vertices, _indices);
        ++_lastDrawCalls;
    }
    _vertices.clear();
    _indices.clear();
}

std::optional<size_t> SpriteBatchRenderer::LastCover(const DrawList& list,
                                                     const Matrix4x4& viewProjection,
                                                     const ScreenRect& viewport) const {
    // Tests at before lowering it, so the unsigned index runs from size - 1 down to 0 without
    // wrapping inside the body.
    for (size_t at = _order.size(); at-- > 0;) {
        const DrawItem& item = list.Items()[_order[at]];
        if (!item.Tex || !item.Tex->IsOpaque() || item.VertexCount != 4) {
            continue;
        }
        float minX = 0, maxX = 0, minY = 0, maxY = 0;
        bool isOpaque = true;
        for (int i = 0; i < 4; ++i) {
            const DrawVertex& v = list.Vertices()[item.FirstVertex + i];
            const Vector2 p =
                NdcToViewport(viewProjection.MultiplyPoint(v.Position).XY(), viewport);
            isOpaque = isOpaque && v.Tint.a >= 1.0f;
            minX = i == 0 ? p.x : std::min(minX, p.x);
            maxX = i == 0 ? p.x : std::max(maxX, p.x);
            minY = i == 0 ? p.y : std::min(minY, p.y);
            maxY = i == 0 ? p.y : std::max(maxY, p.y);
        }
        // Upright (its corners on its box) and over every pixel of the viewport.
        bool isUpright = true;
        // Needs the finished box, hence a second pass. A quad turned by 45 degrees can have a box
        // that spans the viewport while the quad leaves the viewport's corners bare; its own
        // corners are not the box's corners, so it is rejected.
        for (int i = 0; i < 4; ++i) {
            const DrawVertex& v = list.Vertices()[item.FirstVertex + i];
            const Vector2 p =
                NdcToViewport(viewProjection.MultiplyPoint(v.Position).XY(), viewport);
            isUpright = isUpright && (p.x == minX || p.x == maxX) && (p.y == minY || p.y == maxY);
        }
        const bool isOver = minX <= static_cast<float>(viewport.X) &&
                            minY <= static_cast<float>(viewport.Y) &&
                            maxX >= static_cast<float>(viewport.X + viewport.Width) &&
                            maxY >= static_cast<float>(viewport.Y + viewport.Height);
        if (isOpaque && isUpright && isOver && item.IndexCount == 6) {
            return at;
        }
    }
    return std::nullopt;
}

bool SpriteBatchRenderer::HidesViewport(const DrawList& list, const Camera2D& camera,
                                        const ScreenRect& viewport) {
    if (list.IsEmpty() || viewport.IsEmpty()) {
        return false;
    }
    list.DrawOrder(_order);
    return LastCover(list, camera.ViewProjection(), viewport).has_value();
}

void SpriteBatchRenderer::Render(const DrawList& list, const Camera2D& camera,
                                 const ScreenRect& viewport, RenderDevice& device) {
    _lastDrawCalls = 0;
    _vertices.clear();
    _indices.clear();
    if (list.IsEmpty() || viewport.IsEmpty()) {
        return;
    }
    const Matrix4x4 viewProjection = camera.ViewProjection();
    list.DrawOrder(_order);
    device.SetClipRect(viewport);

    const Texture* batchTexture = nullptr;
    // Without a cover this is 0 and the whole list is drawn; with one, the cover itself is the
    // first item drawn.
    const size_t first = LastCover(list, viewProjection, viewport).value_or(0);
    for (size_t at = first; at < _order.size(); ++at) {
        const DrawItem& item = list.Items()[_order[at]];
        const Texture* texture = item.Tex.get();
        if (texture != batchTexture) {
            Flush(batchTexture, device);
            batchTexture = texture;
        }
        // An item's indices count from its own first vertex, so they are shifted by what the batch
        // already holds: after one quad of 4 vertices, 0, 1, 2 become 4, 5, 6.
        const int base = static_cast<int>(_vertices.size());
        for (int i = 0; i < item.VertexCount; ++i) {
            const DrawVertex& v = list.Vertices()[item.FirstVertex + i];
            const Vector3 ndc = viewProjection.MultiplyPoint(v.Position);
            ScreenVertex& out = _vertices.emplace_back();
            // Whole pixels: neighbouring tiles meet exactly, where SDL's software renderer
            // would cut each edge to a pixel on its own and leave a seam between them.
            const Vector2 at = NdcToViewport(ndc.XY(), viewport);
            out.Position = {std::round(at.x), std::round(at.y)};
            out.R = ToByte(v.Tint.r);
            out.G = ToByte(v.Tint.g);
            out.B = ToByte(v.Tint.b);
            out.A = ToByte(v.Tint.a);
            out.Uv = v.Uv;
        }
        for (int i = 0; i < item.IndexCount; ++i) {
            _indices.push_back(base + list.Indices()[item.FirstIndex + i]);
        }
    }
    Flush(batchTexture, device);
    device.SetClipRect(std::nullopt);
}

} // namespace engine
