#pragma once
// Draws text into RGBA images. Two caches keep it cheap enough to redraw a counter every
// frame: glyph bitmaps per face and size, and whole rendered strings (least recently used
// first out). Each rendered string carries an id that changes only when its pixels do, so
// the renderer above can keep the matching texture and skip re-uploading.

#include <cstddef> // before Image.h, which uses size_t without including it

#include "engine/math/Color.h"
#include "engine/render/Image.h"
#include "engine/text/GlyphCache.h"
#include "engine/text/LruCache.h"
#include "engine/text/TextLayout.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

struct RenderedText {
    Image Pixels;         // straight alpha; glyphs in the colour asked for (white by default)
    std::uint64_t Id = 0; // a new id for every newly drawn image, never reused
    int Width = 0;        // laid-out size, which the image may exceed where ink overhangs
    int Height = 0;
    int OriginX = 0; // where the layout's top-left corner sits inside Pixels
    int OriginY = 0;
    int AnchorX = 0; // where the style's anchor sits inside Pixels
    int AnchorY = 0;
    int LineCount = 0;
};

// The size Render gives a text, found without drawing it.
struct TextMeasureResult {
    int Width = 0; // as RenderedText::Width and Height
    int Height = 0;
    std::shared_ptr<const RenderedText> Drawn; // the image already drawn for it, if kept
    std::string Error;                         // set on failure, as Render would give it

    explicit operator bool() const { return Error.empty(); }
};

struct TextRenderResult {
    std::shared_ptr<const RenderedText> Text; // empty on error
    std::string Error;

    explicit operator bool() const { return Text != nullptr; }
};

class TextRenderer {
public:
    static constexpr size_t DEFAULT_STRING_CACHE = 64;

    explicit TextRenderer(FontLibrary& fonts, size_t stringCacheCapacity = DEFAULT_STRING_CACHE);

    // Lays out and draws `text`, or returns the image drawn last time for the same text,
    // style, colour and font face (a language switch picks another face and so redraws).
    TextRenderResult Render(std::string_view text, const TextStyle& style,
                            Color color = Color::White());

    // The laid-out size Render would give, for a caller that may never need the pixels:
    // the image drawn before when the string cache keeps one (a hit), else the layout alone
    // (a miss; nothing is drawn or kept).
    TextMeasureResult Measure(std::string_view text, const TextStyle& style,
                              Color color = Color::White());

    // Draws an existing layout without touching the string cache.
    RenderedText Draw(const TextLayoutResult& layout, Color color = Color::White());

    TextLayout& Layout() { return _layout; }
    const GlyphCache& Glyphs() const { return _glyphs; }
    size_t CachedStrings() const { return _strings.Size(); }
    size_t StringHits() const { return _hits; }
    size_t StringMisses() const { return _misses; }

private:
    TextLayout _layout;
    GlyphCache _glyphs;
    LruCache<std::string, std::shared_ptr<const RenderedText>> _strings;
    std::string _key; // reused to build cache keys without allocating each frame
    size_t _hits = 0;
    size_t _misses = 0;
};

} // namespace engine
