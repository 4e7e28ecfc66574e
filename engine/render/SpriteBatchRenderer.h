#pragma once
// Turns a frame's DrawList into device calls: world -> screen through the camera's
// view x projection, back-to-front order, and neighbouring items that share a texture merged
// into one call. Keeps its buffers between frames so a steady scene allocates nothing.

#include "engine/render/Camera2D.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderDevice.h"

#include <vector>

namespace engine {

class SpriteBatchRenderer {
public:
    // Draws inside viewport only (the letterboxed picture area).
    void Render(const DrawList& list, const Camera2D& camera, const ScreenRect& viewport,
                RenderDevice& device);

    // Device calls made by the last Render.
    int LastDrawCalls() const { return _lastDrawCalls; }

private:
    void Flush(const Texture* texture, RenderDevice& device);

    std::vector<int> _order;
    std::vector<ScreenVertex> _vertices;
    std::vector<int> _indices;
    int _lastDrawCalls = 0;
};

} // namespace engine
