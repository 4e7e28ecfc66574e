#pragma once
// A text label filling its rectangle: font by name ("Normal", "Bold", "Halloween"), pixel
// size, colour (the Tint), alignment inside the rectangle and optional wrapping at the
// rectangle's width. Rendering is cached, so a counter changing every frame only redraws
// when its digits change.

#include "engine/ui/TextPainter.h"
#include "engine/ui/UiGraphic.h"

#include <string>
#include <string_view>

namespace engine {

class UIText final : public UiGraphic {
public:
    enum class Alignment {
        TopLeft,
        Top,
        TopRight,
        Left,
        Centre,
        Right,
        BottomLeft,
        Bottom,
        BottomRight
    };

    UIText() { IsRaycastTarget = false; }

    std::string Text;
    std::string FontName = "Normal";
    int FontSize = 36;
    Alignment Align = Alignment::Centre;
    bool IsWrapping = false;
    float LineSpacing = 1.0f;

    void VisitFields(FieldVisitor& v) override;
    std::function<void()> FindMethod(std::string_view name) override;

    void SetText(std::string_view text) { Text = std::string(text); }
    // Lays the text out now with the current settings, so RenderedSize is up to date in the
    // same call (a speech bubble sized to its words).
    void RebuildLayoutNow();
    // The laid-out text's size in pixels, as of the last rebuild or draw.
    Vector2 RenderedSize() const { return _renderedSize; }
    TextStyle Style() const;

    void AppendUi(UiDrawContext& ctx) override;

private:
    TextPainter _painter;
    Vector2 _renderedSize;
};

} // namespace engine
