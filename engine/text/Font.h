#pragma once
// One opened font face at one pixel size, plus the face that fills in glyphs it lacks.
// Layout asks a Font which face draws each code point; the answer is cached because layout
// runs every frame for live counters.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

typedef struct _TTF_Font TTF_Font;

namespace engine {

class Font {
public:
    struct TtfCloser {
        void operator()(TTF_Font* font) const;
    };
    using TtfPtr = std::unique_ptr<TTF_Font, TtfCloser>;

    // How one code point is drawn: by which face, and how far it moves the pen.
    struct GlyphInfo {
        Font* Face = nullptr;
        int Advance = 0;
    };

    Font(TtfPtr font, std::string name, int pixelSize, int faceIndex);
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Unique across the process, so caches can key on it safely.
    std::uint32_t Id() const { return _id; }
    const std::string& Name() const { return _name; }
    int PixelSize() const { return _pixelSize; }
    int FaceIndex() const { return _faceIndex; }
    std::string FamilyName() const;

    int Ascent() const { return _ascent; }
    int Descent() const { return _descent; } // negative: below the baseline
    int Height() const { return _height; }
    int LineSkip() const { return _lineSkip; }

    bool Provides(char32_t codePoint) const;

    // This face if it has the glyph, else the first fallback that does, else this face
    // (which then draws its missing-glyph box).
    const GlyphInfo& Glyph(char32_t codePoint);

    // Pair kerning in pixels; zero when the two are drawn by different faces.
    int Kerning(char32_t left, char32_t right);

    void SetFallback(Font* fallback) { _fallback = fallback; }
    Font* Fallback() const { return _fallback; }

    TTF_Font* Handle() const { return _font.get(); }

private:
    Font* FaceFor(char32_t codePoint);

    TtfPtr _font;
    std::string _name;
    int _pixelSize = 0;
    int _faceIndex = 0;
    std::uint32_t _id = 0;
    int _ascent = 0;
    int _descent = 0;
    int _height = 0;
    int _lineSkip = 0;
    bool _canKern = false;
    Font* _fallback = nullptr;
    std::unordered_map<char32_t, GlyphInfo> _glyphs;
};

} // namespace engine
