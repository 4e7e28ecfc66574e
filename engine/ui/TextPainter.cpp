/*
 * Caches a string's measured size and its rendered image under separate dirty flags, so measuring
 * never forces a render. A changed text, style or font language sets both flags; Size clears one
 * and Draw the other. Draw runs from rendering through upload to placement, and skips the first
 * two while their results are still current.
 */
#include "engine/ui/TextPainter.h"

#include "engine/core/Log.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/TextRenderer.h"
#include "engine/ui/UiResources.h"

#include <cmath>

namespace engine {

void TextPainter::SetText(std::string_view text) {
    if (text != _text) {
        _text = std::string(text);
        _isSizeDirty = _isImageDirty = true;
    }
}

void TextPainter::SetStyle(const TextStyle& style) {
    if (!(style == _style)) {
        _style = style;
        _isSizeDirty = _isImageDirty = true;
    }
}

void TextPainter::Report(const std::string& error) {
    if (error != _lastError) {
        _lastError = error;
        Log::Error("ui text: " + error);
    }
}

// The language is polled through a counter, so Size and Draw both call this before they rely on
// their cached results.
void TextPainter::FollowFontLanguage() {
    const unsigned generation = UiResources::Fonts().LanguageGeneration();
    if (generation != _fontLanguageGeneration) {
        _fontLanguageGeneration = generation;
        _isSizeDirty = _isImageDirty = true;
    }
}

Vector2 TextPainter::Size() {
    FollowFontLanguage();
    if (_isSizeDirty) {
        const TextSize size = UiResources::Text().Layout().Measure(_text, _style);
        // A failed measurement is reported, but its size is still stored and the flag cleared, so
        // it is not retried until something changes.
        if (!size.IsOk()) {
            Report(size.Error);
        }
        _size = {static_cast<float>(size.Width), static_cast<float>(size.Height)};
        _isSizeDirty = false;
    }
    return _size;
}

Vector2 TextPainter::AnchorPoint(const UiRect& rect, const TextStyle& style) {
    using H = TextStyle::HorizontalAlign;
    using V = TextStyle::VerticalAlign;
    const float fx = style.Horizontal == H::Left     ? 0.0f
                     : style.Horizontal == H::Centre ? 0.5f
                                                     : 1.0f;
    const float fy = style.Vertical == V::Top ? 0.0f : style.Vertical == V::Middle ? 0.5f : 1.0f;
    // Canvas y points up, so Top takes the upper edge, Max().y. For a rectangle from y 100 with
    // height 50, Middle gives 125.
    return {rect.Min.x + rect.Size.x * fx, rect.Max().y - rect.Size.y * fy};
}

void TextPainter::Draw(UiDrawContext& ctx, const UiRect& rect, Color color) {
    if (_text.empty() || !UiResources::Device()) {
        return;
    }
    FollowFontLanguage();
    if (_isImageDirty || !_rendered) {
        TextRenderResult result = UiResources::Text().Render(_text, _style);
        if (!result) {
            Report(result.Error);
            // The image stays dirty after a failure, so the next Draw tries again; Report keeps
            // the same error from being logged each time.
            _rendered.reset();
            return;
        }
        _rendered = std::move(result.Text);
        _isImageDirty = false;
    }
    const std::uint32_t generation = UiResources::DeviceGeneration();
    // A new device generation needs only another upload, because _rendered still holds the pixels.
    if (!_texture || _textureImageId != _rendered->Id || _textureGeneration != generation) {
        _texture = UiResources::Upload(_rendered->Pixels);
        _textureImageId = _rendered->Id;
        _textureGeneration = generation;
    }
    const Vector2 anchor = AnchorPoint(rect, _style);
    // Whole-pixel positions keep the image's texels lined up with canvas pixels.
    const Vector2 topLeft{std::round(anchor.x - static_cast<float>(_rendered->AnchorX)),
                          std::round(anchor.y + static_cast<float>(_rendered->AnchorY))};
    UiMesh::AddTexture(ctx, _texture, topLeft, color);
}

} // namespace engine
