// Sprite sheets (assets/art/*/sheet.json): every frame that reads fits its sheet and draws
// with texture coordinates inside it.

#include "FuzzSupport.h"

#include "engine/render/DrawList.h"
#include "engine/render/SpriteAtlas.h"

#include <cmath>
#include <memory>

namespace {

// Parse is trusted with nothing here: each name it lists must resolve through Find, and its
// rectangle must start at zero or above and have an area. The sprite then goes through both
// drawing paths, plain and nine-slice.
void Draw(const engine::SpriteAtlas& atlas) {
    for (const std::string& name : atlas.Names()) {
        const engine::Sprite* sprite = atlas.Find(name);
        FUZZ_CHECK(sprite != nullptr);
        FUZZ_CHECK(sprite->Rect.X >= 0 && sprite->Rect.Y >= 0 && !sprite->Rect.IsEmpty());
        // Without a texture there is no width or height to compare with, so only the checks above
        // apply.
        if (sprite->Tex) {
            FUZZ_CHECK(sprite->Rect.X + sprite->Rect.Width <= sprite->Tex->Width());
            FUZZ_CHECK(sprite->Rect.Y + sprite->Rect.Height <= sprite->Tex->Height());
        }
        engine::DrawList list;
        list.AddSprite(*sprite, engine::Matrix4x4::Identity());
        list.AddNineSlice(*sprite, {2.0f, 1.0f}, engine::Matrix4x4::Identity(), {});
        for (const engine::DrawVertex& v : list.Vertices()) {
            if (sprite->Tex) {
                FUZZ_CHECK(v.Uv.x >= 0.0f && v.Uv.x <= 1.0f && v.Uv.y >= 0.0f && v.Uv.y <= 1.0f);
            }
            FUZZ_CHECK(!std::isnan(v.Position.x) && !std::isnan(v.Position.y));
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Static, so one 512 by 256 texture serves every input: a frame at X 500 may be at most 12
    // wide.
    static const engine::TexturePtr sheet = std::make_shared<engine::Texture>(512, 256, 1);
    const std::string_view text = fuzz::AsText(data, size);
    // Each text is parsed twice, once against the sheet's size and once with a null texture.
    for (const engine::TexturePtr& texture : {sheet, engine::TexturePtr()}) {
        const engine::RenderResult<engine::SpriteAtlas> atlas =
            engine::SpriteAtlas::Parse(text, texture);
        if (atlas.IsOk()) {
            Draw(atlas.Value());
        }
    }
    // The result is dropped: the call only has to return on any text.
    engine::SpriteAtlas::ImageName(text);
    return 0;
}
