/*
 * Measures a label's text when its size is asked for and puts off the pixels and the texture until
 * it is drawn. RenderedSize and AppendTo both go through RebuildLayoutNow, which returns early
 * while text, style and font language match the last measurement. AppendTo then fills in what is
 * still absent, first the rendered text and then its texture, and adds a sprite to the draw list.
 */
#include "engine/text/TextLabel.h"

#include "engine/core/Log.h"
#include "engine/render/RenderSystem.h"
#include "engine/text/TextServices.h"

namespace engine {

void TextLabel::VisitFields(FieldVisitor& v) {
    // The visitor gets _text itself and so bypasses SetText and its _layoutValid reset.
    // RebuildLayoutNow therefore also compares the text with _renderedText.
    v.Field("Text", _text);
    v.Field("Font", Font);
    v.Field("FontSize", FontSize);
    v.Field("PixelsPerUnit", PixelsPerUnit);
    v.Field("WrapWidth", WrapWidth);
    v.Field("Alignment", Alignment);
    v.Field("Color", Color);
    v.Field("SortingOrder", SortingOrder);
    v.Field("Visible", Visible);
}

TextStyle TextLabel::Style() const {
    TextStyle style;
    style.FontName = Font;
    style.PixelSize = FontSize;
    // World units become text pixels: 2.5 units at 100 pixels per unit wrap at 250. Zero stays
    // zero, which means no wrapping.
    style.WrapWidth = static_cast<int>(WrapWidth * PixelsPerUnit);
    style.Horizontal = Alignment == EAlignment::Left    ? TextStyle::HorizontalAlign::Left
                       : Alignment == EAlignment::Right ? TextStyle::HorizontalAlign::Right
                                                        : TextStyle::HorizontalAlign::Centre;
    style.Vertical = TextStyle::VerticalAlign::Middle;
    return style;
}

void TextLabel::SetText(std::string text) {
    if (text != _text) {
        _text = std::move(text);
        _layoutValid = false;
    }
}

void TextLabel::RebuildLayoutNow() {
    const TextStyle style = Style();
    const unsigned fontLanguage = TextServices::Fonts().LanguageGeneration();
    if (_layoutValid && style == _renderedStyle && _renderedText == _text &&
        fontLanguage == _fontLanguageGeneration) {
        return;
    }
    _fontLanguageGeneration = fontLanguage;
    // Only measured: the pixels are drawn when the label is first drawn (a headless round
    // sizes its bubbles but never draws them, and drawing was most of a new text's cost).
    TextMeasureResult result = TextServices::Renderer().Measure(_text, style);
    // Recorded before the result is checked, so a text that fails is logged once and not measured
    // again on every draw until something changes.
    _renderedStyle = style;
    _renderedText = _text;
    _layoutValid = true;
    _rendered = std::move(result.Drawn);
    _hasLayout = static_cast<bool>(result);
    if (!result) {
        Log::Error("Text on '" + GetGameObject().Name + "': " + result.Error);
        _size = {};
        return;
    }
    const float ppu = PixelsPerUnit > 0.0f ? PixelsPerUnit : 100.0f;
    _size = {static_cast<float>(result.Width) / ppu, static_cast<float>(result.Height) / ppu};
}

Vector2 TextLabel::RenderedSize() {
    RebuildLayoutNow();
    return _size;
}

void TextLabel::AppendTo(DrawList& list) {
    RebuildLayoutNow();
    RenderSystem* render = RenderSystem::Current();
    if (!render || !_hasLayout) {
        return;
    }
    if (!_rendered) {
        _rendered = TextServices::Renderer().Render(_renderedText, _renderedStyle).Text;
    }
    if (!_rendered || _rendered->Pixels.IsEmpty()) {
        return;
    }
    // The id tells whether the texture was made from this rendering. If creation fails,
    // _textureFor keeps its old value and the next draw tries again.
    if (_textureFor != _rendered->Id || !_texture) {
        RenderResult<TexturePtr> texture = render->Device().CreateTexture(_rendered->Pixels);
        if (!texture.IsOk()) {
            return;
        }
        _texture = texture.Value();
        _textureFor = _rendered->Id;
    }
    Sprite sprite = Sprite::FromTexture(_texture, PixelsPerUnit);
    // The anchor (centre of the block for centred text) sits on the object.
    const Image& pixels = _rendered->Pixels;
    // AnchorY counts down from the top while the pivot counts up from the bottom, hence the flip.
    // An anchor at (50, 10) in a 200 by 50 image gives (0.25, 0.8).
    sprite.Pivot = {static_cast<float>(_rendered->AnchorX) / pixels.Width,
                    1.0f - static_cast<float>(_rendered->AnchorY) / pixels.Height};
    DrawList::SpriteOptions options;
    options.Tint = Color;
    options.SortingOrder = SortingOrder;
    list.AddSprite(sprite, WorldMatrix(GetTransform()), options);
}

} // namespace engine
