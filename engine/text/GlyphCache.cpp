/*
 * Turns single glyphs into tightly cropped coverage bitmaps and keeps them by font and code point.
 * On a miss, Get calls Rasterise, which has SDL_ttf draw the glyph in white, finds the box of
 * non-transparent pixels and copies their alpha, with offsets that place the box relative to the
 * pen and baseline. Blank or failed glyphs give an empty bitmap, which is cached like the others.
 */
#include "engine/text/GlyphCache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <memory>

namespace engine {
namespace {

struct SurfaceFreer {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFreer>;

// Needs a surface with four bytes per pixel. Rows are stepped by pitch because they may be padded
// beyond the width.
std::uint8_t AlphaAt(const SDL_Surface& surface, int x, int y) {
    const auto* row = static_cast<const std::uint8_t*>(surface.pixels) + y * surface.pitch;
    std::uint32_t pixel = 0;
    SDL_memcpy(&pixel, row + x * 4, 4);
    return static_cast<std::uint8_t>((pixel & surface.format->Amask) >> surface.format->Ashift);
}

struct InkBounds {
    int MinX = 0, MinY = 0, MaxX = -1, MaxY = -1; // inclusive; empty when Max < Min
};

InkBounds FindInk(const SDL_Surface& surface) {
    // The box starts inside out, so the first inked pixel sets all four edges and a blank surface
    // leaves MaxX below MinX.
    InkBounds ink{surface.w, surface.h, -1, -1};
    for (int y = 0; y < surface.h; ++y) {
        for (int x = 0; x < surface.w; ++x) {
            if (AlphaAt(surface, x, y) != 0) {
                ink.MinX = std::min(ink.MinX, x);
                ink.MaxX = std::max(ink.MaxX, x);
                ink.MinY = std::min(ink.MinY, y);
                ink.MaxY = std::max(ink.MaxY, y);
            }
        }
    }
    return ink;
}

} // namespace

GlyphBitmap GlyphCache::Rasterise(Font& face, char32_t codePoint) {
    GlyphBitmap bitmap;
    SurfacePtr rendered(
        TTF_RenderGlyph32_Blended(face.Handle(), codePoint, SDL_Color{255, 255, 255, 255}));
    if (!rendered) {
        return bitmap; // nothing to draw (e.g. a space); the advance still moves the pen
    }
    SurfacePtr surface(SDL_ConvertSurfaceFormat(rendered.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    if (!surface || SDL_LockSurface(surface.get()) != 0) {
        return bitmap;
    }
    const InkBounds ink = FindInk(*surface);
    if (ink.MaxX >= ink.MinX) {
        // SDL_ttf puts the surface's left edge at the pen, or further left when the glyph
        // reaches back past it, and its top edge one ascent above the baseline.
        int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
        TTF_GlyphMetrics32(face.Handle(), codePoint, &minX, &maxX, &minY, &maxY, &advance);
        bitmap.Width = ink.MaxX - ink.MinX + 1;
        bitmap.Height = ink.MaxY - ink.MinY + 1;
        bitmap.OffsetX = std::min(0, minX) + ink.MinX;
        // With an ascent of 40 and the first ink in row 10, the offset is -30: the bitmap starts
        // 30 pixels above the baseline.
        bitmap.OffsetY = ink.MinY - face.Ascent();
        bitmap.Alpha.resize(static_cast<size_t>(bitmap.Width) * bitmap.Height);
        for (int y = 0; y < bitmap.Height; ++y) {
            for (int x = 0; x < bitmap.Width; ++x) {
                bitmap.Alpha[static_cast<size_t>(y) * bitmap.Width + x] =
                    AlphaAt(*surface, ink.MinX + x, ink.MinY + y);
            }
        }
    }
    SDL_UnlockSurface(surface.get());
    return bitmap;
}

const GlyphBitmap& GlyphCache::Get(Font& face, char32_t codePoint) {
    // The font id fills the upper 32 bits and the code point the lower 32. Each Font has its own
    // id, so sizes and faces cannot collide.
    const std::uint64_t key = (static_cast<std::uint64_t>(face.Id()) << 32) | codePoint;
    if (const auto found = _glyphs.find(key); found != _glyphs.end()) {
        return found->second;
    }
    // Emptied before the insert, so the new glyph survives.
    if (_glyphs.size() >= _capacity) {
        _glyphs.clear();
    }
    ++_misses;
    return _glyphs.emplace(key, Rasterise(face, codePoint)).first->second;
}

} // namespace engine
