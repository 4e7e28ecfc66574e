/*
 * Wraps one opened SDL_ttf face and answers, for a code point, which face in its fallback chain
 * draws it and how far the pen moves. The constructor reads the line metrics once. Glyph asks
 * FaceFor the first time it sees a code point and keeps the answer, and Kerning builds on those
 * kept faces, so a fallback attached later does not change code points already looked up.
 */
#include "engine/text/Font.h"

#include <SDL_ttf.h>

#include <atomic>

namespace engine {
namespace {

std::uint32_t NextFontId() {
    static std::atomic<std::uint32_t> next{1};
    return next++;
}

// A chain longer than this is a configuration loop, not a real fallback list.
constexpr int MAX_FALLBACK_DEPTH = 8;

} // namespace

void Font::TtfCloser::operator()(TTF_Font* font) const {
    if (font != nullptr) {
        TTF_CloseFont(font);
    }
}

// `font` must hold an open face, since the metrics are read from it here.
Font::Font(TtfPtr font, std::string name, int pixelSize, int faceIndex)
    : _font(std::move(font)), _name(std::move(name)), _pixelSize(pixelSize), _faceIndex(faceIndex),
      _id(NextFontId()) {
    _ascent = TTF_FontAscent(_font.get());
    _descent = TTF_FontDescent(_font.get());
    _height = TTF_FontHeight(_font.get());
    _lineSkip = TTF_FontLineSkip(_font.get());
    _canKern = TTF_GetFontKerning(_font.get()) != 0;
}

std::string Font::FamilyName() const {
    const char* family = TTF_FontFaceFamilyName(_font.get());
    const char* style = TTF_FontFaceStyleName(_font.get());
    std::string result = family != nullptr ? family : "";
    if (style != nullptr) {
        result += ' ';
        result += style;
    }
    return result;
}

bool Font::Provides(char32_t codePoint) const {
    return TTF_GlyphIsProvided32(_font.get(), codePoint) != 0;
}

// Tries at most eight faces, this one included.
Font* Font::FaceFor(char32_t codePoint) {
    Font* face = this;
    for (int depth = 0; face != nullptr && depth < MAX_FALLBACK_DEPTH; ++depth) {
        if (face->Provides(codePoint)) {
            return face;
        }
        face = face->_fallback;
    }
    return this;
}

const Font::GlyphInfo& Font::Glyph(char32_t codePoint) {
    const auto found = _glyphs.find(codePoint);
    if (found != _glyphs.end()) {
        return found->second;
    }
    // If the metrics call fails, Advance stays 0 and that answer is cached too.
    GlyphInfo info;
    info.Face = FaceFor(codePoint);
    int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
    if (TTF_GlyphMetrics32(info.Face->Handle(), codePoint, &minX, &maxX, &minY, &maxY, &advance) ==
        0) {
        info.Advance = advance;
    }
    // Later inserts do not move unordered_map elements, so earlier references stay valid.
    return _glyphs.emplace(codePoint, info).first->second;
}

int Font::Kerning(char32_t left, char32_t right) {
    Font* leftFace = Glyph(left).Face;
    if (leftFace != Glyph(right).Face || !leftFace->_canKern) {
        return 0;
    }
    return TTF_GetFontKerningSizeGlyphs32(leftFace->Handle(), left, right);
}

} // namespace engine
