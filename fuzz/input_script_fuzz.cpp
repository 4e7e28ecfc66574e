// Input scripts (--script FILE): lines are checked one by one, and a script that reads is
// in time order.

#include "FuzzSupport.h"

#include "game/autoplay/InputScript.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(fuzz::AsText(data, size));
    const game::InputScriptResult script = game::ParseInputScript(text, "fuzz");
    if (!script.IsOk()) {
        FUZZ_CHECK(script.Actions.empty());
        FUZZ_CHECK(script.Error.starts_with("fuzz:"));
        return 0;
    }
    FUZZ_CHECK(std::is_sorted(script.Actions.begin(), script.Actions.end(),
                              [](const auto& a, const auto& b) { return a.Time < b.Time; }));
    game::CheckScriptAxes(script.Actions, "fuzz",
                          [](const std::string& name) { return name == "Surprise"; });
    game::CheckScriptControls(script.Actions, "fuzz",
                              [](const std::string& name) { return name == "Start Button"; });
    return 0;
}
