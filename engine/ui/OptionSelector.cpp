/*
 * Steps through a list of options and draws the current one between two arrows. Clicks on the
 * outer quarters and horizontal moves both end in Step, which wraps the index if asked and passes
 * it to SetValue, the one place that fires the event. The stored index is clamped again on each
 * read, since Options is public and may shrink after the index was set.
 */
#include "engine/ui/OptionSelector.h"

#include "engine/core/Fields.h"

#include <algorithm>
#include <array>

namespace engine {

void OptionSelector::VisitFields(FieldVisitor& v) {
    v.Field("Options", Options);
    v.Field("Value", _value);
    v.Field("IsWrapping", IsWrapping);
    v.Field("BoxColor", BoxColor);
    v.Field("ArrowColor", ArrowColor);
    v.Field("TextColor", TextColor);
    v.Field("FontSize", FontSize);
    VisitSelectableFields(v);
    VisitGraphicFields(v);
    OnValueChanged.VisitFields(v, "onValueChanged");
}

int OptionSelector::Clamp(int index) const {
    return Options.empty() ? -1 : std::clamp(index, 0, static_cast<int>(Options.size()) - 1);
}

void OptionSelector::SetValue(int index) {
    const int clamped = Clamp(index);
    // Compares after clamping, so a request past the end is silent when the last option is already
    // chosen: with three options and index 2, SetValue(9) fires nothing.
    if (clamped != Value()) {
        _value = clamped;
        OnValueChanged.Invoke(_value);
    }
}

void OptionSelector::Step(int delta) {
    const int count = static_cast<int>(Options.size());
    if (count == 0) {
        return;
    }
    int next = Value() + delta;
    if (IsWrapping) {
        // The remainder of a negative number is negative in C++, hence the added count: with three
        // options, stepping back from 0 gives -1, then -1 + 3 = 2. Stepping on from 2 gives 3,
        // then 0.
        next = ((next % count) + count) % count;
    }
    // Without wrapping, next may be one outside the range here; SetValue clamps it, so the ends
    // hold.
    SetValue(next);
}

UiRect OptionSelector::LeftArrowRect() const {
    const UiRect r = Rect();
    return {r.Min, {r.Size.x * 0.25f, r.Size.y}};
}

UiRect OptionSelector::RightArrowRect() const {
    const UiRect r = Rect();
    return {{r.Min.x + r.Size.x * 0.75f, r.Min.y}, {r.Size.x * 0.25f, r.Size.y}};
}

void OptionSelector::OnClick(Vector2 p) {
    if (LeftArrowRect().Contains(p)) {
        Previous();
    } else if (RightArrowRect().Contains(p)) {
        Next();
    }
}

bool OptionSelector::OnMove(Vector2 direction) {
    if (direction.x == 0.0f) {
        return false;
    }
    Step(direction.x > 0.0f ? 1 : -1);
    // Reported as used even when the index could not move, as at the end of a list that does not
    // wrap.
    return true;
}

void OptionSelector::AppendUi(UiDrawContext& ctx) {
    const UiRect rect = Rect();
    const Color state = DrawColor();
    UiMesh::AddRect(ctx, rect, BoxColor * state);
    auto arrow = [&](const UiRect& area, float pointing) {
        const Vector2 c = area.Center();
        // Half the arrow's extent, taken from the shorter side so it fits the area: 100 by 80
        // gives 24. The tip lies that far from the centre on the pointing side.
        const float h = std::min(area.Size.x, area.Size.y) * 0.3f;
        const std::array<DrawVertex, 3> vertices = {
            DrawVertex{{c.x + pointing * h, c.y, 0.0f}, Color::White(), {}},
            DrawVertex{{c.x - pointing * h, c.y + h, 0.0f}, Color::White(), {}},
            DrawVertex{{c.x - pointing * h, c.y - h, 0.0f}, Color::White(), {}}};
        const std::array<int, 3> indices = {0, 1, 2};
        ctx.List.AddTriangles(nullptr, vertices, indices, Matrix4x4::Identity(),
                              ctx.Faded(ArrowColor * state), ctx.SortingOrder);
    };
    arrow(LeftArrowRect(), -1.0f);
    arrow(RightArrowRect(), 1.0f);
    TextStyle style;
    style.PixelSize = std::clamp(FontSize, 1, 512);
    style.Horizontal = TextStyle::HorizontalAlign::Centre;
    style.Vertical = TextStyle::VerticalAlign::Middle;
    _label.SetStyle(style);
    const int index = Clamp(_value);
    // Index -1 means there are no options, so the label is emptied instead of indexing the vector.
    _label.SetText(index < 0 ? std::string() : Options[static_cast<size_t>(index)]);
    _label.Draw(ctx, rect, TextColor * state);
}

} // namespace engine
