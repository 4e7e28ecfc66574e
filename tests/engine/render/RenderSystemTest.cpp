// What a render system leaves behind when it goes: no asset loader that reaches it.

#include "engine/render/RenderSystem.h"

#include "engine/core/Fields.h"

#include "engine/render/RecordingRenderDevice.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteAtlas.h"

#include <gtest/gtest.h>

namespace {

TEST(RenderSystemTest, PicturesAskedForAfterItIsGoneAreAnErrorNotAVisitToTheDeadSystem) {
    {
        // Locals die in reverse order, so the system goes before the device it was given a
        // reference to.
        engine::RecordingRenderDevice device;
        engine::RenderSystem system(device, [] { return engine::ScreenRect{0, 0, 64, 64}; });
        // Without this check, the null after the scope could also mean that the system had never
        // registered itself.
        EXPECT_EQ(engine::RenderSystem::Current(), &system);
    }
    EXPECT_EQ(engine::RenderSystem::Current(), nullptr);
    // The text "no loader" shows that the request stopped at the lookup, before any file was read.
    auto [atlas, atlasError] = engine::Assets::Load<engine::SpriteAtlas>("art/ui/sheet.json");
    EXPECT_EQ(atlas, nullptr);
    EXPECT_NE(atlasError.find("no loader"), std::string::npos) << atlasError;
    auto [sprite, spriteError] = engine::Assets::Load<engine::Sprite>("art/ui/panel.png");
    EXPECT_EQ(sprite, nullptr);
    EXPECT_NE(spriteError.find("no loader"), std::string::npos) << spriteError;
}

} // namespace
