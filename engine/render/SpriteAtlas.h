#pragma once
// Named frames cut from one sprite-sheet texture, so animations switch frames by name.
//
// The sheet's description is a small JSON file beside the picture:
//   { "image": "candies.png", "pixelsPerUnit": 100,
//     "frames": [ { "name": "wrapped", "rect": [x, y, w, h],
//                   "pivot": [0.5, 0.5], "border": [left, bottom, right, top] } ] }
// rect is in whole pixels from the top-left and must lie inside the sheet; pivot (default
// centre) and border (default none) are optional per frame, pixelsPerUnit (default 100, at
// least 0.001) per sheet.

#include "engine/render/RenderResult.h"
#include "engine/render/Sprite.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class TextureCache;
struct JsonParseResult;

class SpriteAtlas {
public:
    static constexpr float MIN_PIXELS_PER_UNIT = 0.001f;

    // Checks every frame against the texture's size. texture may be null (sizes unchecked).
    static RenderResult<SpriteAtlas> Parse(std::string_view json, TexturePtr texture);
    // The "image" field of a parsed description (empty when absent).
    static RenderResult<std::string> ImageName(std::string_view json);
    // Reads the description at jsonAssetPath and its picture through cache, both relative to
    // the cache's root; the picture is found beside the description.
    static RenderResult<SpriteAtlas> Load(TextureCache& cache, const std::string& jsonAssetPath);

    const Sprite* Find(std::string_view name) const;
    // The name of the frame Find handed out at that address; empty for any other pointer.
    std::string_view NameOf(const Sprite* frame) const;
    // Sorted by name.
    std::vector<std::string> Names() const;
    size_t Size() const { return _frames.size(); }
    const TexturePtr& Tex() const { return _texture; }

private:
    static RenderResult<SpriteAtlas> FromParsed(const JsonParseResult& parsed, TexturePtr texture);

    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view name) const;
    };

    TexturePtr _texture;
    // Hashed: animations ask for a frame by name whenever they switch frames. The nodes stay
    // where they are as the table grows, so the addresses Find hands out stay good.
    std::unordered_map<std::string, Sprite, NameHash, std::equal_to<>> _frames;
};

} // namespace engine
