#include "support/EngineFixture.h"

#include "engine/render/SpriteRenderer.h"

#include <memory>
#include <string>

using namespace engine;

namespace {

class SpriteRendererFramesTest : public testing_support::EngineFixture {};

// A sheet of frames f0..f(count-1), each at its own place.
std::shared_ptr<const SpriteAtlas> Sheet(int count, int offset) {
    std::string text = R"({"frames": [)";
    for (int i = 0; i < count; ++i) {
        text += (i ? "," : "") + std::string(R"({"name": "f)") + std::to_string(i) +
                R"(", "rect": [)" + std::to_string(4 * (i + offset)) + ", 0, 4, 4]}";
    }
    text += "]}";
    auto parsed = SpriteAtlas::Parse(text, nullptr);
    EXPECT_TRUE(parsed.IsOk());
    return std::make_shared<const SpriteAtlas>(std::move(parsed).Value());
}

TEST_F(SpriteRendererFramesTest, AnimatedFramesAreTheSheetsFramesOfThatName) {
    // Frames asked for by name again and again, in and out of order, come from the sheet the
    // renderer has at the time: another sheet with the same names, one made anew in the first
    // one's place, and the first again.
    GameObject& walker = GetScene().CreateObject("Walker");
    SpriteRenderer& sprite = walker.AddComponent<SpriteRenderer>();
    const auto check = [&](const std::shared_ptr<const SpriteAtlas>& sheet, const char* what) {
        sprite.Frames.Value = sheet;
        for (const int i : {0, 1, 2, 3, 4, 5, 0, 2, 4, 1, 3, 5, 5, 0, 0, 3}) {
            const std::string name = "f" + std::to_string(i);
            ASSERT_TRUE(sprite.SetAnimatedFrame(name)) << what << " " << name;
            EXPECT_EQ(sprite.Sprite.Value.get(), sheet->Find(name)) << what << " " << name;
        }
        EXPECT_FALSE(sprite.SetAnimatedFrame("f9")) << what << ": no such frame";
        EXPECT_EQ(sprite.Sprite.Value.get(), sheet->Find("f3")) << what << ": the last one stays";
    };
    auto first = Sheet(6, 0);
    check(first, "first sheet");
    check(Sheet(6, 10), "second sheet");
    first = Sheet(6, 20);
    check(first, "a new sheet");
    const auto kept = first;
    check(Sheet(6, 30), "another");
    check(kept, "that one again");
    sprite.Frames.Value = nullptr;
    EXPECT_FALSE(sprite.SetAnimatedFrame("f0")) << "no sheet";
}

} // namespace
