#pragma once
// A small bindings set shaped like the game's own file, so input tests do not depend on
// later edits of the shipped controls.

#include "engine/input/InputBindings.h"

#include <gtest/gtest.h>

namespace engine::testing {

inline constexpr const char* TEST_BINDINGS = R"({
  "axes": [
    { "name": "Horizontal", "positive": ["Right", "D", "GamepadDPadRight"],
      "negative": ["Left", "A", "GamepadDPadLeft"],
      "gamepadAxis": "GamepadLeftX", "deadZone": 0.2 },
    { "name": "Sprint", "positive": ["LeftShift", "RightShift", "GamepadRightShoulder"],
      "gamepadAxis": "GamepadLeftTrigger", "deadZone": 0.3 },
    { "name": "Surprise", "positive": ["Space", "J", "GamepadA", "MouseLeft"] },
    { "name": "Climb", "negative": ["Down"], "gamepadAxis": "GamepadLeftY", "invert": true,
      "deadZone": 0.5 }
  ]
})";

inline InputBindings MakeTestBindings() {
    auto loaded = InputBindings::Parse(TEST_BINDINGS, "test-bindings.json");
    EXPECT_TRUE(loaded.IsOk()) << loaded.Error;
    return loaded.Bindings.value_or(InputBindings{});
}

} // namespace engine::testing
