/*
 * Rendering and measuring share one path: find the font, build a key from font, style, colour and
 * text, and look for a finished image under it. On a miss both lay the text out, but only Render
 * goes on to draw and to store the image. Drawing passes over the glyphs twice, first to find how
 * far their ink reaches and then to stamp their coverage into an image of that size.
 */
#include "engine/text/TextRenderer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

namespace engine {
namespace {

// Ids start at 1, so the 0 of a default RenderedText never matches a drawn one. The counter is
// shared by all renderers.
std::uint64_t NextImageId() {
    static std::atomic<std::uint64_t> next{1};
    return next++;
}

std::uint8_t ToByte(float channel) {
    const float clamped = std::clamp(std::isfinite(channel) ? channel : 0.0f, 0.0f, 1.0f);
    return static_cast<std::uint8_t>(std::lround(clamped * 255.0f));
}

struct Box {
    int MinX = 0, MinY = 0, MaxX = 0, MaxY = 0; // half-open
};

// Starts from the layout's own rectangle, so the image is never smaller than the layout and grows
// only where ink overhangs. A glyph at X 0 with OffsetX -2 moves MinX to -2.
Box InkBox(GlyphCache& glyphs, const TextLayoutResult& layout) {
    Box box{0, 0, layout.Width, layout.Height};
    for (const PositionedGlyph& glyph : layout.Glyphs) {
        const GlyphBitmap& bitmap = glyphs.Get(*glyph.Face, glyph.CodePoint);
        if (bitmap.IsEmpty()) {
            continue;
        }
        const int left = glyph.X + bitmap.OffsetX;
        const int top = glyph.Baseline + bitmap.OffsetY;
        box.MinX = std::min(box.MinX, left);
        box.MinY = std::min(box.MinY, top);
        box.MaxX = std::max(box.MaxX, left + bitmap.Width);
        box.MaxY = std::max(box.MaxY, top + bitmap.Height);
    }
    return box;
}

// Coverage adds like stacked layers of ink: overlapping glyph edges never lighten.
void Stamp(Image& image, const GlyphBitmap& bitmap, int left, int top, float alphaScale) {
    // Only alpha is written, as Draw has already filled in the colour. There is no bounds check:
    // the bitmap must fit, which holds because Draw sizes the image with InkBox.
    for (int y = 0; y < bitmap.Height; ++y) {
        std::uint8_t* row = image.Pixel(left, top + y);
        const std::uint8_t* coverage = &bitmap.Alpha[static_cast<size_t>(y) * bitmap.Width];
        for (int x = 0; x < bitmap.Width; ++x) {
            const int source = static_cast<int>(std::lround(coverage[x] * alphaScale));
            std::uint8_t& alpha = row[x * 4 + 3];
            // The new ink covers part of what was still transparent: 128 over 128 gives 128 + 128
            // * 127 / 255 = 191. The sum cannot pass 255.
            alpha = static_cast<std::uint8_t>(source + alpha * (255 - source) / 255);
        }
    }
}

// Font name and size enter only through the id of the font found for them. The text goes last,
// after the fixed-size values, so its length cannot blur where a field ends. A new style field
// that changes the pixels or the layout must be added here, or old images would be returned for
// it.
void AppendKey(std::string& key, std::string_view text, const Font& font, const TextStyle& style,
               Color color) {
    const auto appendValue = [&key](const auto& value) {
        key.append(reinterpret_cast<const char*>(&value), sizeof(value));
    };
    key.clear();
    appendValue(font.Id());
    appendValue(style.WrapWidth);
    appendValue(style.Horizontal);
    appendValue(style.Vertical);
    appendValue(style.LineSpacing);
    appendValue(color.r);
    appendValue(color.g);
    appendValue(color.b);
    appendValue(color.a);
    key.append(text);
}

} // namespace

TextRenderer::TextRenderer(FontLibrary& fonts, size_t stringCacheCapacity)
    : _layout(fonts), _strings(stringCacheCapacity) {}

RenderedText TextRenderer::Draw(const TextLayoutResult& layout, Color color) {
    RenderedText out;
    out.Id = NextImageId();
    out.Width = layout.Width;
    out.Height = layout.Height;
    out.LineCount = static_cast<int>(layout.Lines.size());
    // The result still has its own id, but its image stays empty. A layout without glyphs that has
    // a real size goes on and becomes a transparent image.
    if (layout.Glyphs.empty() && (layout.Width == 0 || layout.Height == 0)) {
        return out;
    }
    const Box box = InkBox(_glyphs, layout);
    // The box minimums are at most 0, so the origins are never negative. With MinX -2 the layout
    // starts at pixel 2, and an anchor at 50 moves to 52.
    out.OriginX = -box.MinX;
    out.OriginY = -box.MinY;
    out.AnchorX = out.OriginX + layout.AnchorX;
    out.AnchorY = out.OriginY + layout.AnchorY;

    Image& image = out.Pixels;
    image.Width = box.MaxX - box.MinX;
    image.Height = box.MaxY - box.MinY;
    image.Rgba.assign(static_cast<size_t>(image.Width) * image.Height * 4, 0);
    // Transparent pixels keep the text colour so filtered edges never darken.
    const std::uint8_t rgb[3] = {ToByte(color.r), ToByte(color.g), ToByte(color.b)};
    for (size_t i = 0; i < image.Rgba.size(); i += 4) {
        std::memcpy(&image.Rgba[i], rgb, 3);
    }
    const float alphaScale = std::clamp(std::isfinite(color.a) ? color.a : 0.0f, 0.0f, 1.0f);
    for (const PositionedGlyph& glyph : layout.Glyphs) {
        const GlyphBitmap& bitmap = _glyphs.Get(*glyph.Face, glyph.CodePoint);
        if (!bitmap.IsEmpty()) {
            Stamp(image, bitmap, out.OriginX + glyph.X + bitmap.OffsetX,
                  out.OriginY + glyph.Baseline + bitmap.OffsetY, alphaScale);
        }
    }
    return out;
}

TextMeasureResult TextRenderer::Measure(std::string_view text, const TextStyle& style,
                                        Color color) {
    TextMeasureResult out;
    const FontLookup font = _layout.Fonts().Find(style.FontName, style.PixelSize);
    if (!font) {
        out.Error = font.Error;
        return out;
    }
    AppendKey(_key, text, *font.Value, style, color);
    if (const auto* cached = _strings.Find(_key)) {
        ++_hits;
        // Copying the shared pointer keeps the image alive for the caller even after the cache
        // drops it.
        out.Drawn = *cached;
        out.Width = out.Drawn->Width;
        out.Height = out.Drawn->Height;
        return out;
    }
    // Nothing is stored on this path, so a Render of the same text straight afterwards counts a
    // second miss.
    ++_misses;
    TextLayoutResult layout = _layout.Layout(text, style);
    if (!layout.IsOk()) {
        out.Error = std::move(layout.Error);
        return out;
    }
    out.Width = layout.Width;
    out.Height = layout.Height;
    return out;
}

TextRenderResult TextRenderer::Render(std::string_view text, const TextStyle& style, Color color) {
    const FontLookup font = _layout.Fonts().Find(style.FontName, style.PixelSize);
    if (!font) {
        return {nullptr, font.Error};
    }
    AppendKey(_key, text, *font.Value, style, color);
    if (const auto* cached = _strings.Find(_key)) {
        ++_hits;
        return {*cached, ""};
    }
    ++_misses;
    const TextLayoutResult layout = _layout.Layout(text, style);
    if (!layout.IsOk()) {
        // Failures are not cached, so the next call with this text tries the layout again.
        return {nullptr, layout.Error};
    }
    auto rendered = std::make_shared<const RenderedText>(Draw(layout, color));
    // _key still holds the key built above, since Draw leaves it alone. Cache and caller share one
    // const image.
    _strings.Put(_key, rendered);
    return {std::move(rendered), ""};
}

} // namespace engine
