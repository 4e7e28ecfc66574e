// The help names the keys and buttons the bindings give, so a rebinding shows in it.

#include "game/presentation/HowToPlay.h"

#include "engine/input/InputSystem.h"
#include "support/EngineFixture.h"

namespace {

using game::HowToPlay;
using Device = game::PlayerDevice::EDevice;

class HowToPlayTest : public testing_support::EngineFixture {
protected:
    const engine::Input& InputWith(const char* json) {
        auto bindings = engine::InputBindings::Parse(json, "rebound.json");
        EXPECT_TRUE(bindings.IsOk()) << bindings.Error;
        // The input system now belongs to the engine, so the returned state is a reference that
        // lives only as long as the engine does.
        return Eng()
            .AddSystem(std::make_unique<engine::InputSystem>(std::move(*bindings.Bindings)))
            .State();
    }
};

TEST_F(HowToPlayTest, PlaceholdersTakeTheFirstBoundKeyOrButtonOfTheDeviceInUse) {
    const engine::Input& input = InputWith(R"({"axes": [
        {"name": "Horizontal", "positive": ["L", "Right"], "negative": ["H", "Left"]},
        {"name": "Sprint", "positive": ["GamepadLeftShoulder", "RightCtrl"]},
        {"name": "Surprise", "positive": ["GamepadB", "J", "Space"]},
        {"name": "Interact", "positive": ["K"]}]})");
    const std::string text = "{left} {right} {sprint} {surprise} {interact} {surprise}";
    // The first entry that fits the device wins, not the first in the list: Sprint skips its
    // gamepad button and shows RightCtrl as "Ctrl". A repeated placeholder is filled each time.
    EXPECT_EQ(HowToPlay::Fill(text, Device::Keyboard, input), "H L Ctrl J K J");
    // Horizontal has no gamepad button but still shows its keys H and L, while Interact gives "?".
    EXPECT_EQ(HowToPlay::Fill(text, Device::Gamepad, input), "H L LB B ? B")
        << "an action with no gamepad button says so";
    EXPECT_EQ(HowToPlay::Fill("no keys here", Device::Pointer, input), "no keys here");
}

} // namespace
