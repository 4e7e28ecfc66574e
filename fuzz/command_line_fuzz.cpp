// The command line: arguments are the input's NUL-separated parts. Parsing never fails
// without a message, and what it accepts keeps its promises (a plain scene name, a finite
// --after, a seed for every screenshot).

#include "FuzzSupport.h"

#include "engine/app/CommandLine.h"
#include "engine/core/Engine.h"
#include "game/GameModule.h"
#include "game/autoplay/HeadlessSession.h"

#include <cmath>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const engine::GameHooks hooks = game::Hooks();
    std::vector<std::string> args;
    std::string current;
    for (char c : fuzz::AsText(data, size)) {
        if (c == '\0') {
            args.push_back(std::move(current));
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty()) {
        args.push_back(std::move(current));
    }
    const engine::CommandLineResult parsed =
        engine::ParseCommandLine(args, hooks.ExtraOptionsWithValue, hooks.ExtraFlags);
    if (!parsed.Error.empty()) {
        return 0;
    }
    const engine::CommandLine& o = parsed.Options;
    FUZZ_CHECK(engine::IsPlainSceneName(o.Scene));
    FUZZ_CHECK(std::isfinite(o.ScreenshotAfter) && o.ScreenshotAfter >= 0.0);
    FUZZ_CHECK(!o.IsAfterGiven || o.Screenshot);
    FUZZ_CHECK(!o.Screenshot || (o.Seed && !o.Headless));
    FUZZ_CHECK(!o.Frames || *o.Frames >= 0);
    // The headless session's own options (a script would be read from disk: left out).
    for (const std::string& extra : o.Extra) {
        if (extra == "--script") {
            return 0;
        }
    }
    game::HeadlessSession session;
    session.SetOutput([](const std::string&) {});
    engine::RunError error;
    if (!session.Configure(o, error)) {
        FUZZ_CHECK(!error.Message.empty());
        FUZZ_CHECK(error.ExitCode == engine::CommandLine::EXIT_USAGE);
    }
    return 0;
}
