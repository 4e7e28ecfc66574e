#pragma once
// Rasterised glyphs as coverage bitmaps, kept per (face, size, code point) so drawing a
// string only rasterises characters it has not seen before.

#include "engine/text/Font.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace engine {

struct GlyphBitmap {
    int Width = 0;
    int Height = 0;
    int OffsetX = 0;                 // left edge of the bitmap relative to the pen
    int OffsetY = 0;                 // top edge relative to the baseline (negative: above it)
    std::vector<std::uint8_t> Alpha; // Width * Height coverage values

    bool IsEmpty() const { return Width <= 0 || Height <= 0; }
};

class GlyphCache {
public:
    // Past this many glyphs the cache starts over rather than growing without bound.
    static constexpr size_t DEFAULT_CAPACITY = 4096;

    explicit GlyphCache(size_t capacity = DEFAULT_CAPACITY) : _capacity(capacity) {}

    // The glyph as drawn by `face` (a font's missing-glyph box if it has none). The
    // reference stays valid until the next Get.
    const GlyphBitmap& Get(Font& face, char32_t codePoint);

    size_t Size() const { return _glyphs.size(); }
    size_t Misses() const { return _misses; }
    void Clear() { _glyphs.clear(); }

    static GlyphBitmap Rasterise(Font& face, char32_t codePoint);

private:
    size_t _capacity;
    size_t _misses = 0;
    std::unordered_map<std::uint64_t, GlyphBitmap> _glyphs;
};

} // namespace engine
