#pragma once
// Turns a frame's DrawList into device calls: world -> screen through the camera's
// view x projection, back-to-front order, and neighbouring items that share a texture merged
// into one call. Keeps its buffers between frames so a steady scene allocates nothing.

#include "engine/render/Camera2D.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderDevice.h"

#include <optional>
#include <vector>

namespace engine {

class SpriteBatchRenderer {
public:
    // Draws inside viewport only (the letterboxed picture area). Items drawn before the last
    // one that covers the whole viewport with opaque pixels (a loading cover) are hidden by it
    // and not drawn.
    void Render(const DrawList& list, const Camera2D& camera, const ScreenRect& viewport,
                RenderDevice& device);
    // Whether some item of list covers the whole viewport with opaque pixels, so that nothing
    // drawn before the list shows.
    bool HidesViewport(const DrawList& list, const Camera2D& camera, const ScreenRect& viewport);

    // Device calls made by the last Render.
    int LastDrawCalls() const { return _lastDrawCalls; }

private:
    void Flush(const Texture* texture, RenderDevice& device);
    // The position in _order of the last item that covers the viewport, if one does.
    std::optional<size_t> LastCover(const DrawList& list, const Matrix4x4& viewProjection,
                                    const ScreenRect& viewport) const;

    std::vector<int> _order;
    std::vector<ScreenVertex> _vertices;
    std::vector<int> _indices;
    int _lastDrawCalls = 0;
};

} // namespace engine
