// Candy Ambush: starts the engine, loads the stage and runs it in a window or headless.

#include "engine/app/CommandLine.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

std::vector<std::string> AssetFolders(const char* argv0) {
    std::vector<std::string> folders;
    std::error_code ec;
    const auto exe = std::filesystem::canonical("/proc/self/exe", ec);
    if (!ec) {
        folders.push_back((exe.parent_path() / "assets").string());
    }
    (void)argv0;
    folders.push_back(CANDY_BUILD_ASSETS);
    folders.push_back(CANDY_SOURCE_ASSETS);
    return folders;
}

int RunHeadless(engine::Engine& engine, const engine::CommandLine& options) {
    constexpr double FRAME = 1.0 / 60.0;
    const long frames = options.Frames.value_or(600);
    for (long i = 0; i < frames && !engine.IsQuitRequested(); ++i) {
        engine.Tick(FRAME);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const engine::CommandLineResult parsed = engine::ParseCommandLine(args);
    if (!parsed.Error.empty()) {
        std::fprintf(stderr, "candy-ambush: %s\n", parsed.Error.c_str());
        return 2;
    }
    const engine::CommandLine& options = parsed.Options;
    if (options.ShowHelp) {
        std::fputs(engine::CommandLine::USAGE, stdout);
        return 0;
    }
    if (options.ShowVersion) {
        std::printf("Candy Ambush %s\n", CANDY_VERSION);
        return 0;
    }

    engine::EngineSettings settings;
    settings.AssetFolders = AssetFolders(argv[0]);
    engine::Engine engine(settings);
    engine::Random::InitState(options.Seed.value_or(
        static_cast<std::uint32_t>(std::chrono::system_clock::now().time_since_epoch().count())));

    std::string error;
    if (!engine.LoadSceneNow(options.Scene, error)) {
        std::fprintf(stderr, "candy-ambush: cannot start: %s\n", error.c_str());
        return 1;
    }
    return RunHeadless(engine, options);
}
