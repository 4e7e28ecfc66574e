// Input bindings (assets/input/bindings.json, which players are invited to edit): every
// axis that reads has a name, something that feeds it and a dead zone in [0, 1).

#include "FuzzSupport.h"

#include "engine/input/InputBindings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const engine::InputBindings::LoadResult result =
        engine::InputBindings::Parse(fuzz::AsText(data, size), "bindings.json");
    if (!result.IsOk()) {
        FUZZ_CHECK(result.Error.starts_with("bindings.json: "));
        return 0;
    }
    for (const engine::InputAxisBinding& axis : result.Bindings->Axes()) {
        FUZZ_CHECK(!axis.Name.empty());
        FUZZ_CHECK(!axis.Positive.empty() || !axis.Negative.empty() || axis.GamepadAxis);
        FUZZ_CHECK(axis.DeadZone >= 0.0f && axis.DeadZone < 1.0f);
        FUZZ_CHECK(result.Bindings->Find(axis.Name) == &axis);
    }
    return 0;
}
