#include "engine/render/SpriteBatchRenderer.h"

#include <cmath>

namespace engine {

namespace {

std::uint8_t ToByte(float v) {
    const float c = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
    return static_cast<std::uint8_t>(c * 255.0f + 0.5f);
}

} // namespace

void SpriteBatchRenderer::Flush(const Texture* texture, RenderDevice& device) {
    if (!_indices.empty()) {
        device.DrawGeometry(texture, _vertices, _indices);
        ++_lastDrawCalls;
    }
    _vertices.clear();
    _indices.clear();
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
    for (int itemIndex : _order) {
        const DrawItem& item = list.Items()[itemIndex];
        const Texture* texture = item.Tex.get();
        if (texture != batchTexture) {
            Flush(batchTexture, device);
            batchTexture = texture;
        }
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
