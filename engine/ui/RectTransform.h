#pragma once
// Where a UI element sits, in canvas pixels, relative to its parent element's rectangle:
// anchors pick a point or a stretch of the parent's rectangle, the size delta adds to the
// anchored span, the pivot is the element's own reference point and the anchored position
// moves that pivot away from the anchors. An element without a parent element resolves
// against the whole canvas (1920x1080). The object's Transform is not used by UI layout.

#include "engine/core/Component.h"
#include "engine/ui/UiRect.h"

namespace engine {

class RectTransform final : public Component {
public:
    static constexpr float CANVAS_WIDTH = 1920.0f;
    static constexpr float CANVAS_HEIGHT = 1080.0f;

    Vector2 AnchorMin{0.5f, 0.5f};
    Vector2 AnchorMax{0.5f, 0.5f};
    Vector2 Pivot{0.5f, 0.5f};
    Vector2 AnchoredPosition;
    Vector2 SizeDelta{100.0f, 100.0f};

    void VisitFields(FieldVisitor& v) override;

    // The rectangle on the canvas, following the chain of parent elements.
    UiRect WorldRect() const;
    // The rectangle this element is laid out in: the parent element's, or the canvas.
    UiRect ParentRect() const;
    // The rectangle for given values inside parent (pure layout maths). Inline: the UI walk
    // places every element with it every frame.
    static UiRect Resolve(const UiRect& parent, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot,
                          Vector2 anchoredPosition, Vector2 sizeDelta) {
        const Vector2 lo{parent.Min.x + anchorMin.x * parent.Size.x,
                         parent.Min.y + anchorMin.y * parent.Size.y};
        const Vector2 hi{parent.Min.x + anchorMax.x * parent.Size.x,
                         parent.Min.y + anchorMax.y * parent.Size.y};
        const Vector2 size{hi.x - lo.x + sizeDelta.x, hi.y - lo.y + sizeDelta.y};
        const Vector2 pivotPoint{lo.x + (hi.x - lo.x) * pivot.x + anchoredPosition.x,
                                 lo.y + (hi.y - lo.y) * pivot.y + anchoredPosition.y};
        return {{pivotPoint.x - size.x * pivot.x, pivotPoint.y - size.y * pivot.y}, size};
    }
    static UiRect CanvasRect() { return {{0.0f, 0.0f}, {CANVAS_WIDTH, CANVAS_HEIGHT}}; }

    // Makes the element stretch over its parent's whole rectangle.
    void Stretch();
    // Anchors the element at one point of its parent with a fixed size.
    void Place(Vector2 anchor, Vector2 position, Vector2 size);
};

} // namespace engine
