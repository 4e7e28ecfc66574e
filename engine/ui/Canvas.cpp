#include "engine/ui/Canvas.h"

#include "engine/core/Fields.h"
#include "engine/ui/UiGraphic.h"

namespace engine {

void Canvas::VisitFields(FieldVisitor& v) {
    v.Field("SortOrder", SortOrder);
}

const std::vector<UiNode>& Canvas::CollectNodes() {
    _nodes.clear();
    UiTree::Collect(GetGameObject(), _nodes);
    return _nodes;
}

void Canvas::AppendScreen(DrawList& list) {
    CollectNodes();
    auto each = [&](auto draw) {
        for (const UiNode& node : _nodes) {
            UiDrawContext ctx{list, node.Alpha, SortOrder};
            for (UiGraphic* graphic : node.Object->GetComponents<UiGraphic>()) {
                if (graphic->IsEnabled() && node.Alpha > 0.0f) {
                    draw(*graphic, ctx);
                }
            }
        }
    };
    each([](UiGraphic& g, UiDrawContext& ctx) { g.AppendUi(ctx); });
    each([](UiGraphic& g, UiDrawContext& ctx) { g.AppendOverlay(ctx); });
}

} // namespace engine
