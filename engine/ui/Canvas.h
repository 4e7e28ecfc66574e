#pragma once
// The root of a piece of UI: draws its object and everything below it onto the 1920x1080
// canvas in hierarchy order (later siblings on top), then overlays such as open dropdown
// lists. Canvases with a higher SortOrder draw over lower ones and get the pointer first.
// A canvas below another canvas is simply part of the outer one (drawn once, by it).

#include "engine/render/Renderers.h"
#include "engine/ui/UiTree.h"

#include <vector>

namespace engine {

class Canvas final : public ScreenRenderer {
public:
    int SortOrder = 0;

    // Every canvas that has woken and is not destroyed yet, in no particular order: the UI
    // system reads this each frame instead of searching the whole scene for canvases.
    static const std::vector<Canvas*>& Live();
    ~Canvas() override;

    void VisitFields(FieldVisitor& v) override;
    void Awake() override;
    void OnDestroy() override;
    void AppendScreen(DrawList& list) override;
    int ScreenOrder() const override { return SortOrder; }

    // True when an enabled canvas above this one already draws it.
    bool IsNested() const;
    // The canvas's elements in drawing order (rebuilt on every call).
    const std::vector<UiNode>& CollectNodes();
    // The same elements, appended to out (the UI system's list of every canvas).
    void AppendNodes(std::vector<UiNode>& out);

private:
    std::vector<UiNode> _nodes;
    UiTreeCache _tree;
};

} // namespace engine
