/*
 * Turns a sprite-sheet description into a table of named sprites that share one texture. Load
 * reads the file, parses it once, takes the image name from it, fetches that picture through the
 * cache and hands both to FromParsed; Parse enters at that last step with a texture the caller
 * supplies. FromParsed reads the sheet-wide scale first, then passes each frame to ParseFrame, and
 * the first bad frame fails the whole sheet, so a caller gets a complete atlas or an error. Find,
 * NameOf and Names then read the finished table without changing it.
 */
#include "engine/render/SpriteAtlas.h"

#include "engine/core/DataFile.h"
#include "engine/core/JsonInput.h"
#include "engine/render/TextureCache.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

using Json = nlohmann::json;

// Succeeds only when node is an array of exactly count numbers. On failure out may already hold
// some of the values, as with [1, 2, "x"], so callers must give up on the frame rather than read
// it.
bool ReadNumbers(const Json& node, size_t count, float* out) {
    if (!node.is_array() || node.size() != count) {
        return false;
    }
    for (size_t i = 0; i < count; ++i) {
        if (!JsonToFloat(node[i], out[i])) {
            return false;
        }
    }
    return true;
}

// Rectangles are whole pixels of a sheet no larger than this on a side; checked in doubles,
// so no sum below can overflow an int.
constexpr double MAX_SHEET_SIDE = 32768.0;

// NaN fails the comparison with its own floor and infinity fails the upper bound, so a value that
// passes can be cast to int without loss.
bool IsWholePixel(float v) {
    return v == std::floor(v) && v >= 0.0f && v <= MAX_SHEET_SIDE;
}

RenderResult<Sprite> ParseFrame(const Json& frame, const TexturePtr& texture, float ppu,
                                std::string& name) {
    using Result = RenderResult<Sprite>;
    if (!frame.is_object() || !frame.contains("name") || !frame["name"].is_string()) {
        return Result::Fail("a frame has no name");
    }
    name = frame["name"].get<std::string>();
    float rect[4];
    if (!frame.contains("rect") || !ReadNumbers(frame["rect"], 4, rect)) {
        return Result::Fail("frame '" + name + "': rect must be [x, y, w, h]");
    }
    if (!IsWholePixel(rect[0]) || !IsWholePixel(rect[1]) || !IsWholePixel(rect[2]) ||
        !IsWholePixel(rect[3]) || rect[2] == 0.0f || rect[3] == 0.0f) {
        return Result::Fail("frame '" + name +
                            "': rect must be whole pixels [x, y, w, h], w and "
                            "h above 0, each at most 32768");
    }
    // The right and bottom edges are exclusive: x 96 with w 32 gives 128, which fits a sheet 128
    // wide, while x 97 gives 129 and is refused.
    const double right = static_cast<double>(rect[0]) + rect[2];
    const double bottom = static_cast<double>(rect[1]) + rect[3];
    const double sheetWidth = texture ? texture->Width() : MAX_SHEET_SIDE;
    const double sheetHeight = texture ? texture->Height() : MAX_SHEET_SIDE;
    if (right > sheetWidth || bottom > sheetHeight) {
        return Result::Fail("frame '" + name + "': rect lies outside the sheet");
    }
    Sprite s;
    s.Tex = texture;
    s.PixelsPerUnit = ppu;
    s.Rect = {static_cast<int>(rect[0]), static_cast<int>(rect[1]), static_cast<int>(rect[2]),
              static_cast<int>(rect[3])};
    float pivot[2] = {0.5f, 0.5f};
    if (frame.contains("pivot") && !ReadNumbers(frame["pivot"], 2, pivot)) {
        return Result::Fail("frame '" + name + "': pivot must be [x, y]");
    }
    s.Pivot = {pivot[0], pivot[1]};
    float border[4] = {0, 0, 0, 0};
    if (frame.contains("border") && !ReadNumbers(frame["border"], 4, border)) {
        return Result::Fail("frame '" + name + "': border must be [left, bottom, right, top]");
    }
    s.Border = {border[0], border[1], border[2], border[3]};
    // Opposite borders may use up the rect but not overlap: in a rect 20 wide, 10 and 10 pass, 12
    // and 10 fail.
    if (border[0] < 0 || border[1] < 0 || border[2] < 0 || border[3] < 0 ||
        border[0] + border[2] > s.Rect.Width || border[1] + border[3] > s.Rect.Height) {
        return Result::Fail("frame '" + name + "': border does not fit the rect");
    }
    return Result::Ok(s);
}

// An absent or non-string image is a success with an empty name; Load is the one that turns it
// into an error, since a picture is needed there.
RenderResult<std::string> ImageNameOf(const JsonParseResult& parsed) {
    const Json& root = parsed.Value;
    if (!parsed.IsOk() || !root.is_object()) {
        return RenderResult<std::string>::Fail("sprite sheet description is not a JSON object");
    }
    if (!root.contains("image") || !root["image"].is_string()) {
        return RenderResult<std::string>::Ok("");
    }
    return RenderResult<std::string>::Ok(root["image"].get<std::string>());
}

} // namespace

RenderResult<SpriteAtlas> SpriteAtlas::Parse(std::string_view text, TexturePtr texture) {
    return FromParsed(ParseJson(text), std::move(texture));
}

RenderResult<SpriteAtlas> SpriteAtlas::FromParsed(const JsonParseResult& parsed,
                                                  TexturePtr texture) {
    using Result = RenderResult<SpriteAtlas>;
    const Json& root = parsed.Value;
    if (!parsed.IsOk() || !root.is_object()) {
        return Result::Fail("sprite sheet description is not a JSON object" +
                            (parsed.IsOk() ? std::string() : " (" + parsed.Error + ")"));
    }
    float ppu = 100.0f;
    if (root.contains("pixelsPerUnit")) {
        // Below a thousandth of a pixel per unit a sprite would be wider than a float holds.
        if (!JsonToFloat(root["pixelsPerUnit"], ppu) || ppu < MIN_PIXELS_PER_UNIT) {
            return Result::Fail("pixelsPerUnit must be a number of at least 0.001");
        }
    }
    if (!root.contains("frames") || !root["frames"].is_array()) {
        return Result::Fail("sprite sheet description has no frames list");
    }
    SpriteAtlas atlas;
    // Kept beside the frames so Tex works even for a sheet with an empty frames list, which is
    // accepted.
    atlas._texture = texture;
    for (const Json& frame : root["frames"]) {
        std::string name;
        auto sprite = ParseFrame(frame, texture, ppu, name);
        if (!sprite) {
            return Result::Fail(sprite.Error());
        }
        // emplace leaves an existing entry alone and reports false, so a repeated name is an error
        // instead of silently losing one of the two frames.
        if (!atlas._frames.emplace(name, sprite.Value()).second) {
            return Result::Fail("frame '" + name + "' appears twice");
        }
    }
    return Result::Ok(std::move(atlas));
}

RenderResult<std::string> SpriteAtlas::ImageName(std::string_view text) {
    return ImageNameOf(ParseJson(text));
}

RenderResult<SpriteAtlas> SpriteAtlas::Load(TextureCache& cache, const std::string& jsonAssetPath) {
    using Result = RenderResult<SpriteAtlas>;
    const std::filesystem::path jsonPath = cache.Root() / jsonAssetPath;
    DataFileResult read = ReadDataFile(jsonPath);
    if (!read.IsOk()) {
        return Result::Fail(read.IsMissing
                                ? "cannot open sprite sheet description '" + jsonPath.string() + "'"
                                : read.Error);
    }
    // Parsed once for both the image's name and the frames: sheets are read as a scene loads.
    const JsonParseResult parsed = ParseJson(read.Text);
    auto image = ImageNameOf(parsed);
    if (!image) {
        return Result::Fail(jsonAssetPath + ": " + image.Error());
    }
    if (image.Value().empty()) {
        return Result::Fail(jsonAssetPath + ": no \"image\" named");
    }
    // The image name is relative to the description's folder: sheets/a.json naming a.png gives
    // sheets/a.png. The generic form uses forward slashes, so the cache key does not depend on the
    // platform's separator.
    const std::string imagePath =
        (std::filesystem::path(jsonAssetPath).parent_path() / image.Value()).generic_string();
    auto texture = cache.Load(imagePath);
    if (!texture) {
        return Result::Fail(jsonAssetPath + ": " + texture.Error());
    }
    auto atlas = FromParsed(parsed, texture.Value());
    if (!atlas) {
        return Result::Fail(jsonAssetPath + ": " + atlas.Error());
    }
    return atlas;
}

size_t SpriteAtlas::NameHash::operator()(std::string_view name) const {
    size_t hash = 14695981039346656037ull; // FNV-1a: frame names are short
    for (const char c : name) {
        // The cast stops a negative char from being sign-extended, which would flip the high bits
        // of the hash.
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    }
    return hash;
}

const Sprite* SpriteAtlas::Find(std::string_view name) const {
    auto it = _frames.find(name);
    return it != _frames.end() ? &it->second : nullptr;
}

// Compares addresses, not contents, so a copy of a frame gives an empty name. The walk is linear
// in the number of frames, and the view points at the key stored in the table.
std::string_view SpriteAtlas::NameOf(const Sprite* frame) const {
    for (const auto& [name, sprite] : _frames) {
        if (&sprite == frame) {
            return name;
        }
    }
    return {};
}

std::vector<std::string> SpriteAtlas::Names() const {
    std::vector<std::string> names;
    for (const auto& [name, sprite] : _frames) {
        names.push_back(name);
    }
    // The table's own order is unspecified; sorting makes the list repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace engine
