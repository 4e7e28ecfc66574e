/*
 * A box shows the chosen option, and an overlay lists them all while open. The chosen index and
 * the highlighted row are separate: moving changes only the highlight, and submitting turns it
 * into the value. Indexes pass through Clamp, which copes with an option list that shrank or is
 * empty. Drawing and hit testing both use OptionRect, so rows are hit where they are seen.
 */
#include "engine/ui/Dropdown.h"

#include "engine/core/Fields.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace engine {
namespace {

TextStyle CaptionStyle(int fontSize) {
    TextStyle style;
    style.PixelSize = std::clamp(fontSize, 1, 512);
    style.Horizontal = TextStyle::HorizontalAlign::Left;
    style.Vertical = TextStyle::VerticalAlign::Middle;
    return style;
}

// The side padding is a tenth of the width up to 16: a box 100 wide gets 10, one 300 wide gets 16.
UiRect TextArea(const UiRect& rect) {
    const float pad = std::min(16.0f, rect.Size.x * 0.1f);
    return {{rect.Min.x + pad, rect.Min.y}, {std::max(0.0f, rect.Size.x - 2 * pad), rect.Size.y}};
}

} // namespace

void Dropdown::VisitFields(FieldVisitor& v) {
    v.Field("Options", Options);
    v.Field("Value", _value);
    v.Field("BoxColor", BoxColor);
    v.Field("ListColor", ListColor);
    v.Field("HighlightColor", HighlightColor);
    v.Field("TextColor", TextColor);
    v.Field("FontSize", FontSize);
    VisitSelectableFields(v);
    VisitGraphicFields(v);
    OnValueChanged.VisitFields(v, "onValueChanged");
}

// The empty case must be tested first, because std::clamp needs a lower bound no greater than the
// upper one. Callers read -1 as no option.
int Dropdown::Clamp(int index) const {
    return Options.empty() ? -1 : std::clamp(index, 0, static_cast<int>(Options.size()) - 1);
}

void Dropdown::SetValue(int index) {
    const int clamped = Clamp(index);
    if (clamped != Value()) {
        // The value is stored before the event fires, so listeners already see the new one.
        // Choosing the current value again fires nothing.
        _value = clamped;
        OnValueChanged.Invoke(_value);
    }
}

void Dropdown::SetValueWithoutNotify(int index) {
    _value = Clamp(index);
}

// No event fires even if the value moves: with value 4, a new list of three options leaves it at
// 2.
void Dropdown::SetOptions(std::vector<std::string> options) {
    Options = std::move(options);
    _value = Clamp(std::max(0, _value));
    _highlighted = std::max(0, Clamp(_highlighted));
}

const std::string& Dropdown::CaptionText() const {
    // Static because the function returns a reference. Otherwise the reference points into Options
    // and lasts only until they change.
    static const std::string NONE;
    const int index = Clamp(_value);
    return index < 0 ? NONE : Options[static_cast<size_t>(index)];
}

void Dropdown::Open() {
    if (!Options.empty()) {
        _isOpen = true;
        _highlighted = std::max(0, Clamp(_value));
    }
}

// Y grows upwards. The list opens below if it fits there, or if it fits on neither side. With the
// box at y 100, 40 high and three options, it needs 120, so it opens above: option 0 at 220,
// option 2 at 140.
UiRect Dropdown::OptionRect(int index) const {
    const UiRect box = Rect();
    const float rowHeight = box.Size.y;
    const float listHeight = rowHeight * static_cast<float>(Options.size());
    const bool isBelow =
        box.Min.y - listHeight >= 0.0f || box.Max().y + listHeight > RectTransform::CANVAS_HEIGHT;
    if (isBelow) {
        return {{box.Min.x, box.Min.y - rowHeight * static_cast<float>(index + 1)}, box.Size};
    }
    // Above the box the list still reads downwards: the first option on top.
    const float rowsBelowThis = static_cast<float>(static_cast<int>(Options.size()) - 1 - index);
    return {{box.Min.x, box.Max().y + rowHeight * rowsBelowThis}, box.Size};
}

int Dropdown::OptionAt(Vector2 p) const {
    for (int i = 0; i < static_cast<int>(Options.size()); ++i) {
        if (OptionRect(i).Contains(p)) {
            return i;
        }
    }
    return -1;
}

void Dropdown::OnClick(Vector2) {
    _isOpen ? Close() : Open();
}

void Dropdown::OnSubmit() {
    if (!_isOpen) {
        Open();
        return;
    }
    // Closing comes before SetValue, so its listeners run after the list has closed.
    Close();
    SetValue(_highlighted);
}

bool Dropdown::OnCancel() {
    // Read before Close, so the result tells whether there was a list to cancel.
    const bool wasOpen = _isOpen;
    Close();
    return wasOpen;
}

bool Dropdown::OnMove(Vector2 direction) {
    if (!_isOpen || direction.y == 0.0f) {
        // An open list also claims sideways moves, while a closed one claims none.
        return _isOpen;
    }
    // The list runs downwards from the first option.
    _highlighted = std::max(0, Clamp(_highlighted + (direction.y < 0.0f ? 1 : -1)));
    return true;
}

void Dropdown::OnFocusChanged(bool bFocused) {
    if (!bFocused) {
        Close();
    }
}

void Dropdown::AppendUi(UiDrawContext& ctx) {
    const UiRect rect = Rect();
    const Color state = DrawColor();
    UiMesh::AddRect(ctx, rect, BoxColor * state);
    // A small downward triangle on the right says "this opens" (rows of shrinking bars; a
    // square there reads as a missing glyph).
    const float mark = rect.Size.y * 0.3f;
    constexpr int MARK_ROWS = 6;
    const float rowHeight = mark / MARK_ROWS;
    const float centreX = rect.Max().x - mark * 1.5f;
    for (int row = 0; row < MARK_ROWS; ++row) {
        const float width = mark * 1.2f * static_cast<float>(MARK_ROWS - row) / MARK_ROWS;
        const float top = rect.Center().y + mark * 0.5f - rowHeight * static_cast<float>(row);
        UiMesh::AddRect(ctx, {{centreX - width * 0.5f, top - rowHeight}, {width, rowHeight}},
                        TextColor * state);
    }
    // Style and text are set on each draw, so a changed font size or option shows without a
    // separate update.
    _caption.SetStyle(CaptionStyle(FontSize));
    _caption.SetText(CaptionText());
    _caption.Draw(ctx, TextArea(rect), TextColor * state);
}

void Dropdown::AppendOverlay(UiDrawContext& ctx) {
    Selectable::AppendOverlay(ctx);
    if (!_isOpen) {
        return;
    }
    _rows.resize(Options.size());
    for (int i = 0; i < static_cast<int>(Options.size()); ++i) {
        const UiRect row = OptionRect(i);
        // Rows use their plain colours, without the state tint that the box gets.
        UiMesh::AddRect(ctx, row, i == _highlighted ? HighlightColor : ListColor);
        TextPainter& text = _rows[static_cast<size_t>(i)];
        text.SetStyle(CaptionStyle(FontSize));
        text.SetText(Options[static_cast<size_t>(i)]);
        text.Draw(ctx, TextArea(row), TextColor);
    }
}

} // namespace engine
