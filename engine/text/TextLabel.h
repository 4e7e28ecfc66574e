#pragma once
// Text drawn in the world at its object (a speech bubble's shout, a floating count).
// Sizes are in text pixels; PixelsPerUnit turns them into world units. The layout can
// be rebuilt at once, so a caller can size something to the text in the same call.

#include "engine/animation/AnimatedVisual.h"
#include "engine/core/Fields.h"
#include "engine/render/Renderers.h"
#include "engine/text/TextStyle.h"

#include <memory>
#include <string>

namespace engine {

struct RenderedText;

class TextLabel final : public Renderer, public AnimatedVisual {
public:
    enum class EAlignment { Left = 0, Center = 1, Right = 2 };

    std::string Font = "Normal";
    int FontSize = 48;            // text pixels
    float PixelsPerUnit = 100.0f; // text pixels per world unit
    float WrapWidth = 0.0f;       // world units; 0: lines break only at '\n'
    EAlignment Alignment = EAlignment::Center;
    engine::Color Color = engine::Color::White();

    void VisitFields(FieldVisitor& v) override;
    void AppendTo(DrawList& list) override;

    const std::string& Text() const { return _text; }
    void SetText(std::string text);
    // Lays the text out now; RenderedSize then answers for the current text.
    void RebuildLayoutNow();
    // The size of the whole text in world units (all lines, every character).
    Vector2 RenderedSize();

    engine::Color GetAnimatedColor() const override { return Color; }
    void SetAnimatedColor(const engine::Color& c) override { Color = c; }
    engine::Color* AnimatedColorField() override { return &Color; }

private:
    TextStyle Style() const;

    std::string _text;
    std::shared_ptr<const RenderedText> _rendered;
    TextStyle _renderedStyle;
    std::string _renderedText;
    std::uint64_t _textureFor = 0;
    std::shared_ptr<const class Texture> _texture;
    bool _layoutValid = false;
    bool _hasLayout = false; // measured without error; _rendered is drawn on first need
    unsigned _fontLanguageGeneration = 0; // the font language the layout was made in
    Vector2 _size;
};

} // namespace engine
