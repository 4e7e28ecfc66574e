#pragma once
// The program's options. Parsing never exits or throws: it returns what it found,
// or an error message for the user.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct CommandLine {
    bool Headless = false;
    bool ShowHelp = false;
    bool ShowVersion = false;
    std::optional<long> Frames;            // --frames N: stop after N frames
    std::optional<std::string> Screenshot; // --screenshot FILE.png
    double ScreenshotAfter = 0.0;          // --after SECONDS
    std::optional<std::uint32_t> Seed;     // --seed N
    std::string Scene = "Stage";           // --scene NAME
    bool Windowed = false;                 // --windowed: never switch to full screen
    std::optional<std::string> Language;   // --language CODE: this run only, not stored
    std::vector<std::string> Extra;        // options the game handles itself

    static constexpr std::uint32_t SCREENSHOT_SEED = 1; // --screenshot without --seed

    static constexpr const char* USAGE = R"(Usage: candy-ambush [options]

  --headless            run without a window, sound or display, at a fixed 1/60 s per frame
  --frames N            stop after N frames
  --seed N              seed the random generator (runs with the same seed repeat exactly)
  --screenshot FILE.png write the frame shown after --after SECONDS to FILE.png and quit
                        (in a window; seed 1 unless --seed is given)
  --after SECONDS       when to take the screenshot (default 0: the first frame)
  --scene NAME          the scene to start with (default Stage)
  --windowed            keep a window instead of switching to full screen (F11 still toggles)
  --language CODE       show the game in that language for this run, without storing it
  --version             print the version and quit
  --help                print this text and quit
)";
};

struct CommandLineResult {
    CommandLine Options;
    std::string Error; // empty on success
};

// knownExtra lists options (with a value each) that are passed on in Extra.
CommandLineResult ParseCommandLine(const std::vector<std::string>& args,
                                   const std::vector<std::string>& knownExtraWithValue = {},
                                   const std::vector<std::string>& knownExtraFlags = {});

} // namespace engine
