/*
 * Canvases register themselves in a shared list on waking and leave it on destruction. To draw, a
 * canvas rebuilds its node list from the tree cache and walks it twice, once for the graphics and
 * once for their overlays. A nested canvas collects no nodes and so draws nothing itself.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/Fields.h"
#include "engine/ui/UiGraphic.h"

#include <algorithm>

namespace engine {
namespace {

std::vector<Canvas*>& LiveCanvases() {
    static std::vector<Canvas*> canvases;
    return canvases;
}

} // namespace

const std::vector<Canvas*>& Canvas::Live() {
    return LiveCanvases();
}

void Canvas::VisitFields(FieldVisitor& v) {
    v.Field("SortOrder", SortOrder);
}

void Canvas::Awake() {
    LiveCanvases().push_back(this);
}

void Canvas::OnDestroy() {
    std::erase(LiveCanvases(), this);
}

Canvas::~Canvas() {
    std::erase(LiveCanvases(), this); // also one destroyed without its destruction step
}

// The walk starts at the parent, so the canvas does not count as its own outer one. Disabled
// canvases above are ignored.
bool Canvas::IsNested() const {
    for (const Transform* t = GetTransform().Parent(); t; t = t->Parent()) {
        bool isInside = false;
        t->GetGameObject().ForEachComponent<Canvas>(
            [&isInside](const Canvas& outer) { isInside = isInside || outer.IsEnabled(); });
        if (isInside) {
            return true;
        }
    }
    return false;
}

// The reference is to _nodes, which the next call or AppendScreen overwrites.
const std::vector<UiNode>& Canvas::CollectNodes() {
    _nodes.clear();
    AppendNodes(_nodes);
    return _nodes;
}

void Canvas::AppendNodes(std::vector<UiNode>& out) {
    if (!IsNested()) {
        _tree.Collect(GetGameObject(), out);
    }
}

void Canvas::AppendScreen(DrawList& list) {
    CollectNodes();
    auto each = [&](auto draw) {
        for (const UiNode& node : _nodes) {
            UiDrawContext ctx{list, node.Alpha, SortOrder};
            node.Object->ForEachComponent<UiGraphic>([&](UiGraphic& graphic) {
                if (graphic.IsEnabled() && node.Alpha > 0.0f) {
                    draw(graphic, ctx);
                }
            });
        }
    };
    // The overlay pass must come second, so that an open list also covers elements later in the
    // hierarchy.
    each([](UiGraphic& g, UiDrawContext& ctx) { g.AppendUi(ctx); });
    each([](UiGraphic& g, UiDrawContext& ctx) { g.AppendOverlay(ctx); });
}

} // namespace engine
