#pragma once
// The game's fonts by name ("Normal", "Bold", "Halloween"), each opened lazily at the pixel
// sizes asked for and kept open until the library goes away. CJK collections hold one face
// per language; the library picks the face for the current language, so Korean text gets
// Korean glyph shapes and Japanese text Japanese ones.

#include "engine/text/Font.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>

namespace engine {

// A font's description. Paths are relative to the library's font root.
struct FontDefinition {
    std::filesystem::path File;
    bool IsLanguageCollection = false; // a .ttc whose face is chosen by language
    std::string Fallback;              // named font drawing glyphs this one lacks; "" none
    std::string Package;               // the Debian package providing the file, for errors
};

// A found font or why not. The pointer is owned by the library and lives as long as it.
struct FontLookup {
    Font* Value = nullptr;
    std::string Error;

    explicit operator bool() const { return Value != nullptr; }
};

class FontLibrary {
public:
    static constexpr const char* DEFAULT_FONT_ROOT = "/usr/share/fonts";

    // Registers the game's standard fonts; nothing is opened yet.
    explicit FontLibrary(std::filesystem::path fontRoot = DEFAULT_FONT_ROOT);
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // Adds or replaces a named font. Sizes already opened under that name keep their file
    // (pointers handed out must stay valid); new sizes use the new definition.
    void Register(std::string name, FontDefinition definition);
    bool Has(std::string_view name) const;

    // "en", "ko" or "ja". Unknown codes are refused with a log line and change nothing.
    bool SetLanguage(std::string_view language);
    const std::string& Language() const { return _language; }
    int CollectionFace() const;
    // Grows whenever the language changes, so laid-out texts know to lay out again.
    unsigned LanguageGeneration() const { return _languageGeneration; }

    // The named font at `pixelSize` for the current language, with its fallbacks attached.
    FontLookup Find(std::string_view name, int pixelSize);

    bool IsReady() const { return _isTtfReady; }

private:
    using OpenKey = std::tuple<std::string, int, int>; // name, face, size

    FontLookup Open(const std::string& name, int pixelSize, int depth);
    // The font file mapped into memory, kept for every size and face opened from it (FreeType
    // reads a file in hundreds of small pieces; from memory they are copies, not calls).
    struct MappedFile;
    const MappedFile* Map(const std::filesystem::path& path);

    std::filesystem::path _fontRoot;
    std::map<std::string, FontDefinition, std::less<>> _definitions;
    std::map<std::filesystem::path, std::unique_ptr<MappedFile>> _mapped; // outlives _open
    std::map<OpenKey, std::unique_ptr<Font>> _open;
    std::string _language = "en";
    unsigned _languageGeneration = 0;
    bool _isTtfReady = false;
};

} // namespace engine
