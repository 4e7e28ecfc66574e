/*
 * Builds a TextStyle from the label's public fields and passes it with the text to a TextPainter
 * at each draw, leaving the painter to notice whether anything changed.
 */
#include "engine/ui/UIText.h"

#include "engine/core/Fields.h"

#include <algorithm>
#include <cmath>

namespace engine {

void UIText::VisitFields(FieldVisitor& v) {
    v.Field("Text", Text);
    v.Field("FontName", FontName);
    v.Field("FontSize", FontSize);
    v.Field("Align", Align);
    v.Field("IsWrapping", IsWrapping);
    v.Field("LineSpacing", LineSpacing);
    VisitGraphicFields(v);
}

std::function<void()> UIText::FindMethod(std::string_view name) {
    if (name == "RebuildLayoutNow") {
        return [this] { RebuildLayoutNow(); };
    }
    return {};
}

TextStyle UIText::Style() const {
    TextStyle style;
    style.FontName = FontName;
    style.PixelSize = std::clamp(FontSize, 1, 512);
    // Clamping does not repair a NaN, so spacing that is not finite falls back to 1.
    style.LineSpacing = std::isfinite(LineSpacing) ? std::clamp(LineSpacing, 0.1f, 10.0f) : 1.0f;
    const int align = std::clamp(static_cast<int>(Align), 0, 8);
    // Alignment lists three columns for each of three rows, so the remainder is the column and the
    // quotient the row: BottomLeft is 6, giving 0 and 2. Reordering the enum would break this.
    style.Horizontal = static_cast<TextStyle::HorizontalAlign>(align % 3);
    style.Vertical = static_cast<TextStyle::VerticalAlign>(align / 3);
    if (IsWrapping) {
        style.WrapWidth = std::max(1, static_cast<int>(Rect().Size.x));
    }
    return style;
}

void UIText::RebuildLayoutNow() {
    _painter.SetStyle(Style());
    _painter.SetText(Text);
    _renderedSize = _painter.Size();
}

void UIText::AppendUi(UiDrawContext& ctx) {
    RebuildLayoutNow();
    _painter.Draw(ctx, Rect(), DrawColor());
}

} // namespace engine
