/*
 * Fits a background to a text and switches both on and off as one bubble. SetText sets the label,
 * measures it, sizes the background and then uses SetEnabled to show the result.
 */
#include "game/presentation/SpeechBubble.h"

#include "engine/render/SpriteRenderer.h"
#include "engine/text/TextLabel.h"

namespace game {

void SpeechBubble::VisitFields(engine::FieldVisitor& v) {
    v.Field("_spriteRenderer", _spriteRenderer);
    v.Field("_textLabel", _textLabel);
    v.Field("_padding", _padding);
}

void SpeechBubble::SetText(const std::string& text, bool setEnabled) {
    if (!_textLabel || !_spriteRenderer) {
        return;
    }
    _textLabel->SetText(text);
    // Measured now, not at the end of the frame, so the background fits this text.
    _textLabel->RebuildLayoutNow();
    const engine::Vector2 size = _textLabel->RenderedSize();
    // The padding is the total for both sides: a text 3 wide with a padding of 0.5 gets a
    // background 3.5 wide.
    _spriteRenderer->Size = {size.x + _padding.x, size.y + _padding.y};
    if (setEnabled) {
        SetEnabled(true);
    }
}

// Each part is checked by itself, so a bubble with just one of them set can still be hidden.
void SpeechBubble::SetEnabled(bool bEnabled) {
    if (_spriteRenderer) {
        _spriteRenderer->SetEnabled(bEnabled);
    }
    if (_textLabel) {
        _textLabel->SetEnabled(bEnabled);
    }
}

} // namespace game
