#pragma once
// A vertical list: its direct children are rows, stacked from the top with Spacing between
// them, each keeping its own height and stretched to the list's width. The list scrolls by
// mouse wheel, by dragging (also when the drag starts on a row's button), by Page Up/Down
// while the pointer is over it, and to bring a focused row into view. Rows not wholly
// inside the list are not drawn and cannot be hit.

#include "engine/ui/Selectable.h"

namespace engine {

class ScrollList final : public Selectable {
public:
    ScrollList() { Tint = Color::Clear(); }

    float Spacing = 8.0f;
    float Padding = 8.0f;
    float WheelStep = 80.0f; // pixels per wheel step

    void VisitFields(FieldVisitor& v) override;

    // Pixels scrolled from the top, in [0, MaxScroll()].
    float ScrollOffset() const { return _offset; }
    void SetScrollOffset(float offset);
    void ScrollBy(float pixels) { SetScrollOffset(_offset + pixels); }
    float ContentHeight() const;
    float MaxScroll() const;
    // Scrolls the least amount that shows rect (a row) whole.
    void ScrollIntoView(const UiRect& rect);
    // Places the rows for the current offset.
    void Layout();

    bool WantsDrag() const override { return true; }
    bool IsFocusable() const override { return false; }
    void OnPointerDown(Vector2 p) override { _lastDrag = p; }
    void OnDrag(Vector2 p) override;
    void AppendUi(UiDrawContext& ctx) override;

private:
    float _offset = 0.0f;
    Vector2 _lastDrag;
};

} // namespace engine
