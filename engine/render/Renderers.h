#pragma once
// What the render system draws. World renderers append world-space items each frame
// and are seen through the main Camera; screen renderers (UI canvases) append items
// in canvas pixels — a 1920x1080 canvas, origin at the bottom-left, y up — drawn
// after the world, lowest ScreenOrder first.

#include "engine/core/Component.h"
#include "engine/render/DrawList.h"

namespace engine {

class Renderer : public Component {
public:
    bool Visible = true;
    int SortingOrder = 0;

    virtual void AppendTo(DrawList& list) = 0;
};

class ScreenRenderer : public Component {
public:
    virtual void AppendScreen(DrawList& list) = 0;
    virtual int ScreenOrder() const { return 0; }
};

} // namespace engine
