#pragma once
// The player's shout bubble: a text over a nine-slice background fitted to the text.

#include "engine/core/Component.h"
#include "engine/core/Fields.h"

#include <string>

namespace engine {
class SpriteRenderer;
class TextLabel;
} // namespace engine

namespace game {

class SpeechBubble : public engine::Component {
public:
    void VisitFields(engine::FieldVisitor& v) override;

    // Shows text with the background fitted to it at once (padding added); with
    // setEnabled false the bubble stays hidden or shown as it was.
    void SetText(const std::string& text, bool setEnabled = true);
    // Shows or hides the background and the text together.
    void SetEnabled(bool bEnabled);

private:
    engine::Handle<engine::SpriteRenderer> _spriteRenderer;
    engine::Handle<engine::TextLabel> _textLabel;
    engine::Vector2 _padding;
};

} // namespace game
