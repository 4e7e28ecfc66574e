/*
 * Turns a font name and pixel size into an opened Font, or into a message saying why there is
 * none. Find hands over to Open, which checks the request, looks for a font already open under the
 * same name, face and size, and otherwise maps the file, opens the face and calls itself for the
 * named fallback. The fonts read their data straight from the mappings in _mapped, so a mapping
 * has to outlive the fonts opened from it.
 */
#include "engine/text/FontLibrary.h"

#include "engine/core/Log.h"

#include <SDL_ttf.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <system_error>

namespace engine {
namespace {

// Noto CJK collections order their faces Japanese, Korean, Simplified Chinese, ...
constexpr int JAPANESE_FACE = 0;
constexpr int KOREAN_FACE = 1;
constexpr int MAX_FALLBACK_DEPTH = 4;
constexpr int MAX_PIXEL_SIZE = 1024;

} // namespace

// A read-only mapping of a whole file; unmapped when the library goes.
struct FontLibrary::MappedFile {
    void* Data = nullptr;
    std::size_t Size = 0;

    MappedFile(void* data, std::size_t size) : Data(data), Size(size) {}
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    ~MappedFile() { ::munmap(Data, Size); }
};

// Returns null when the file cannot be opened, is empty, is larger than INT_MAX or cannot be
// mapped. Failures are not remembered, so the next request for the path tries again.
const FontLibrary::MappedFile* FontLibrary::Map(const std::filesystem::path& path) {
    if (const auto found = _mapped.find(path); found != _mapped.end()) {
        return found->second.get();
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return nullptr;
    }
    struct stat info {};
    // Starting from MAP_FAILED lets one check below cover both a size that was refused and an mmap
    // that failed. Closing the descriptor does not end the mapping.
    void* data = MAP_FAILED;
    // SDL reads memory of up to INT_MAX bytes.
    if (::fstat(fd, &info) == 0 && info.st_size > 0 && info.st_size <= INT_MAX) {
        data =
            ::mmap(nullptr, static_cast<std::size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    }
    ::close(fd);
    if (data == MAP_FAILED) {
        return nullptr;
    }
    auto mapped = std::make_unique<MappedFile>(data, static_cast<std::size_t>(info.st_size));
    return _mapped.emplace(path, std::move(mapped)).first->second.get();
}

// A failed start is logged here and remembered, and Open then refuses each request. The fallback
// names are looked up when a font is opened, so the order of these registrations does not matter.
FontLibrary::FontLibrary(std::filesystem::path fontRoot) : _fontRoot(std::move(fontRoot)) {
    _isTtfReady = TTF_Init() == 0;
    if (!_isTtfReady) {
        Log::Error(std::string("Fonts: SDL_ttf failed to start: ") + TTF_GetError());
    }
    Register("Fallback", {"truetype/dejavu/DejaVuSans.ttf", false, "", "fonts-dejavu-core"});
    Register("FallbackBold",
             {"truetype/dejavu/DejaVuSans-Bold.ttf", false, "", "fonts-dejavu-core"});
    Register("Normal",
             {"opentype/noto/NotoSansCJK-Regular.ttc", true, "Fallback", "fonts-noto-cjk"});
    Register("Bold",
             {"opentype/noto/NotoSansCJK-Bold.ttc", true, "FallbackBold", "fonts-noto-cjk"});
    Register("Halloween",
             {"truetype/cabinsketch/CabinSketch-Bold.ttf", false, "Bold", "fonts-cabinsketch"});
}

FontLibrary::~FontLibrary() {
    _open.clear(); // every font closes before SDL_ttf shuts down
    if (_isTtfReady) {
        TTF_Quit();
    }
}

void FontLibrary::Register(std::string name, FontDefinition definition) {
    _definitions[std::move(name)] = std::move(definition);
}

bool FontLibrary::Has(std::string_view name) const {
    return _definitions.find(name) != _definitions.end();
}

bool FontLibrary::SetLanguage(std::string_view language) {
    if (language != "en" && language != "ko" && language != "ja") {
        Log::Error("Fonts: unknown language '" + std::string(language) + "', keeping '" +
                   _language + "'");
        return false;
    }
    // The generation moves just on a real change, so setting the current language again returns
    // true without making texts lay out again.
    if (_language != language) {
        _language = language;
        ++_languageGeneration;
    }
    return true;
}

// English has no face of its own and shares the Japanese one.
int FontLibrary::CollectionFace() const {
    return _language == "ko" ? KOREAN_FACE : JAPANESE_FACE;
}

FontLookup FontLibrary::Find(std::string_view name, int pixelSize) {
    return Open(std::string(name), pixelSize, 0);
}

// `depth` counts the fallback steps taken so far: Find starts at 0 and each nested call adds one.
FontLookup FontLibrary::Open(const std::string& name, int pixelSize, int depth) {
    if (!_isTtfReady) {
        return {nullptr, "Fonts: SDL_ttf is not available"};
    }
    const auto definition = _definitions.find(name);
    if (definition == _definitions.end()) {
        return {nullptr, "Fonts: no font named '" + name + "'"};
    }
    if (pixelSize <= 0 || pixelSize > MAX_PIXEL_SIZE) {
        return {nullptr,
                "Fonts: '" + name + "' asked at unusable size " + std::to_string(pixelSize)};
    }
    const FontDefinition& def = definition->second;
    const int face = def.IsLanguageCollection ? CollectionFace() : 0;
    // The key holds the face rather than the language. "Normal" at size 48 is {"Normal", 0, 48} in
    // English and Japanese, and {"Normal", 1, 48} in Korean.
    const OpenKey key{name, face, pixelSize};
    if (const auto open = _open.find(key); open != _open.end()) {
        return {open->second.get(), ""};
    }

    const std::filesystem::path path = _fontRoot / def.File;
    std::error_code error;
    // Checked before opening so that the message can name the package to install; the error_code
    // overload reports a failed check as false instead of throwing.
    if (!std::filesystem::is_regular_file(path, error)) {
        std::string message = "Fonts: '" + name + "' needs " + path.string() + ", which is missing";
        if (!def.Package.empty()) {
            message += " (install " + def.Package + ")";
        }
        return {nullptr, message};
    }
    // A file that cannot be mapped is opened as a file, which also words what is wrong.
    const MappedFile* mapped = Map(path);
    SDL_RWops* source =
        mapped ? SDL_RWFromConstMem(mapped->Data, static_cast<int>(mapped->Size)) : nullptr;
    // The 1 hands `source` to SDL_ttf, which closes it with the font. That frees the stream object
    // but leaves the mapped bytes alone.
    Font::TtfPtr handle(source ? TTF_OpenFontIndexRW(source, 1, pixelSize, face)
                               : TTF_OpenFontIndex(path.c_str(), pixelSize, face));
    if (!handle) {
        return {nullptr, "Fonts: cannot open " + path.string() + " face " + std::to_string(face) +
                             ": " + TTF_GetError()};
    }
    auto font = std::make_unique<Font>(std::move(handle), name, pixelSize, face);
    // A fallback is opened at the same pixel size. One that fails is logged and the font is still
    // returned without it.
    if (!def.Fallback.empty() && depth < MAX_FALLBACK_DEPTH) {
        if (FontLookup fallback = Open(def.Fallback, pixelSize, depth + 1)) {
            font->SetFallback(fallback.Value);
        } else {
            Log::Error(fallback.Error + " (fallback for '" + name + "')");
        }
    }
    Font* result = font.get();
    _open.emplace(key, std::move(font));
    return {result, ""};
}

} // namespace engine
