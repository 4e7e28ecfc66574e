/*
 * Turns canvas-pixel shapes into textured or plain triangles and appends them to the context's
 * draw list. Rectangles, sprites and textures go through one quad helper, while nine-sliced panels
 * build their own vertex grid. Round shapes take two steps: a mesh is built without any context,
 * then added with a colour. Each shape is tinted through the context's opacity and carries its
 * sorting order.
 */
#include "engine/ui/UiMesh.h"

#include "engine/math/Mathf.h"
#include "engine/render/NineSlice.h"

#include <array>
#include <cmath>
#include <numbers>

namespace engine::UiMesh {
namespace {

// Both triangles end on the top-left corner, nearest the texture's origin (see DrawList).
constexpr std::array<int, 6> QUAD = {0, 1, 3, 1, 2, 3};

// Vertex colours stay white because the tint is passed once per AddTriangles call.
DrawVertex Vertex(Vector2 p, Vector2 uv) {
    return {{p.x, p.y, 0.0f}, Color::White(), uv};
}

// Corners run bottom-left, bottom-right, top-right, top-left, the order QUAD's indices rely on.
// uvMin is the top-left of the cut-out, so the lower corners take uvMax.y.
void AddQuad(UiDrawContext& ctx, const TexturePtr& texture, const UiRect& rect, Vector2 uvMin,
             Vector2 uvMax, Color color) {
    const Vector2 lo = rect.Min;
    const Vector2 hi = rect.Max();
    // Texture v grows downwards, canvas y upwards.
    const std::array<DrawVertex, 4> vertices = {
        Vertex(lo, {uvMin.x, uvMax.y}), Vertex({hi.x, lo.y}, {uvMax.x, uvMax.y}),
        Vertex(hi, {uvMax.x, uvMin.y}), Vertex({lo.x, hi.y}, {uvMin.x, uvMin.y})};
    ctx.List.AddTriangles(texture, vertices, QUAD, Matrix4x4::Identity(), ctx.Faded(color),
                          ctx.SortingOrder);
}

} // namespace

void AddRect(UiDrawContext& ctx, const UiRect& rect, Color color) {
    if (rect.Size.x > 0.0f && rect.Size.y > 0.0f) {
        AddQuad(ctx, nullptr, rect, {0, 0}, {1, 1}, color);
    }
}

void AddSprite(UiDrawContext& ctx, const Sprite& sprite, const UiRect& rect, Color color,
               bool bNineSlice) {
    // A sprite without a texture becomes a plain coloured rectangle; an empty rect also goes to
    // AddRect, which drops it.
    if (!sprite.Tex || rect.Size.x <= 0.0f || rect.Size.y <= 0.0f) {
        AddRect(ctx, rect, color);
        return;
    }
    if (!bNineSlice || sprite.Border.IsZero()) {
        const float tw = static_cast<float>(sprite.Tex->Width());
        const float th = static_cast<float>(sprite.Tex->Height());
        // Pixel rectangle to 0..1 texture coordinates: X 32 and Width 16 in a 64-pixel-wide
        // texture give u from 0.5 to 0.75.
        const Vector2 uvMin{static_cast<float>(sprite.Rect.X) / tw,
                            static_cast<float>(sprite.Rect.Y) / th};
        const Vector2 uvMax{
            (static_cast<float>(sprite.Rect.X) + static_cast<float>(sprite.Rect.Width)) / tw,
            (static_cast<float>(sprite.Rect.Y) + static_cast<float>(sprite.Rect.Height)) / th};
        AddQuad(ctx, sprite.Tex, rect, uvMin, uvMax, color);
        return;
    }
    // One canvas pixel per texture pixel, measured from the bottom-left corner.
    Sprite pixelSprite = sprite;
    pixelSprite.PixelsPerUnit = 1.0f;
    pixelSprite.Pivot = {0.0f, 0.0f};
    const NineSliceMesh mesh = BuildNineSlice(pixelSprite, rect.Size);
    std::array<DrawVertex, NineSliceMesh::VERTEX_COUNT> vertices;
    for (int i = 0; i < NineSliceMesh::VERTEX_COUNT; ++i) {
        // The mesh is laid out from the origin, so rect.Min moves it into place.
        vertices[i] = Vertex(rect.Min + mesh.Positions[i], mesh.Uvs[i]);
    }
    static constexpr auto INDICES = NineSliceMesh::Indices();
    ctx.List.AddTriangles(sprite.Tex, vertices, INDICES, Matrix4x4::Identity(), ctx.Faded(color),
                          ctx.SortingOrder);
}

void AddTexture(UiDrawContext& ctx, const TexturePtr& texture, Vector2 topLeft, Color color) {
    if (!texture) {
        return;
    }
    const Vector2 size{static_cast<float>(texture->Width()), static_cast<float>(texture->Height())};
    // UiRect starts at its lower edge, so the height is taken off: a 20-pixel-high texture at y 50
    // covers y 30 to 50.
    AddQuad(ctx, texture, {{topLeft.x, topLeft.y - size.y}, size}, {0, 0}, {1, 1}, color);
}

RadialMesh BuildRadial(Vector2 center, float outerRadius, float innerRadius, float fraction,
                       int fullCircleSegments) {
    RadialMesh mesh;
    // The mesh stays empty here, and AddRadial skips an empty mesh.
    if (!std::isfinite(fraction) || fraction <= 0.0f || outerRadius <= 0.0f) {
        return mesh;
    }
    fraction = std::min(fraction, 1.0f);
    innerRadius = Mathf::Clamp(innerRadius, 0.0f, outerRadius);
    // Segments scale with the fraction, rounded up: 0.25 of 64 gives 16, and 0.01 gives 0.64 and
    // so 1.
    const int segments =
        std::max(1, static_cast<int>(
                        std::ceil(fraction * static_cast<float>(std::max(3, fullCircleSegments)))));
    const float sweep = 2.0f * std::numbers::pi_v<float> * fraction;
    for (int i = 0; i <= segments; ++i) {
        // Clockwise from twelve o'clock.
        const float angle = std::numbers::pi_v<float> * 0.5f -
                            sweep * static_cast<float>(i) / static_cast<float>(segments);
        const Vector2 dir{std::cos(angle), std::sin(angle)};
        // Each step adds an outer then an inner point, so outer points have even indices and inner
        // ones odd. There is one more pair than segments; a full circle repeats its first pair
        // instead of sharing it.
        mesh.Positions.push_back(center + dir * outerRadius);
        mesh.Positions.push_back(center + dir * innerRadius);
    }
    for (int i = 0; i < segments; ++i) {
        const int o0 = 2 * i;
        const int i0 = o0 + 1;
        const int o1 = o0 + 2;
        const int i1 = o0 + 3;
        // Two triangles per segment; for i = 1 they are 2, 4, 5 and 2, 5, 3. With inner radius 0
        // the second has no area.
        mesh.Indices.insert(mesh.Indices.end(), {o0, o1, i1, o0, i1, i0});
    }
    return mesh;
}

void AddRadial(UiDrawContext& ctx, const RadialMesh& mesh, Color color) {
    if (mesh.Indices.empty()) {
        return;
    }
    std::vector<DrawVertex> vertices;
    vertices.reserve(mesh.Positions.size());
    for (Vector2 p : mesh.Positions) {
        vertices.push_back(Vertex(p, {0, 0}));
    }
    ctx.List.AddTriangles(nullptr, vertices, mesh.Indices, Matrix4x4::Identity(), ctx.Faded(color),
                          ctx.SortingOrder);
}

} // namespace engine::UiMesh
