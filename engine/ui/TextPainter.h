#pragma once
// Draws one piece of text into a rectangle, re-laying it out only when the text or its style
// changes and re-uploading its texture only when its pixels change. Text is drawn white and
// coloured by the vertex tint, so colour changes and fades cost nothing.

#include "engine/text/TextStyle.h"
#include "engine/ui/UiMesh.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

struct RenderedText;

class TextPainter {
public:
    void SetText(std::string_view text);
    void SetStyle(const TextStyle& style);
    const std::string& Text() const { return _text; }
    const TextStyle& Style() const { return _style; }

    // The laid-out size in pixels (works without a device); measured again only after a change.
    Vector2 Size();
    // Places the text in rect by its alignment (top-left, centre, ...). Draws nothing
    // without a device or when the font cannot be opened (logged once per failure).
    void Draw(UiDrawContext& ctx, const UiRect& rect, Color color);
    // The point of rect the text's anchor goes to.
    static Vector2 AnchorPoint(const UiRect& rect, const TextStyle& style);

private:
    void Report(const std::string& error);
    // A language switch picks other font faces: lay out and draw again.
    void FollowFontLanguage();

    std::string _text;
    TextStyle _style;
    bool _isSizeDirty = true;
    bool _isImageDirty = true;
    Vector2 _size;
    std::shared_ptr<const RenderedText> _rendered;
    TexturePtr _texture;
    std::uint64_t _textureImageId = 0;
    std::uint32_t _textureGeneration = 0;
    unsigned _fontLanguageGeneration = 0;
    std::string _lastError;
};

} // namespace engine
