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
    bool IsAfterGiven = false;
    std::optional<std::uint32_t> Seed;   // --seed N (SCREENSHOT_SEED for a screenshot)
    bool IsSeedGiven = false;            // Seed came from --seed, not from a default
    std::string Scene = "Stage";         // --scene NAME
    bool Windowed = false;               // --windowed: never switch to full screen
    std::optional<std::string> Language; // --language CODE: this run only, not stored
    std::vector<std::string> Extra;      // options the game handles itself

    static constexpr std::uint32_t SCREENSHOT_SEED = 1; // --screenshot without --seed

    // Exit codes of the program.
    static constexpr int EXIT_OK = 0;
    static constexpr int EXIT_FAILED = 1; // the run failed: a damaged file, no display, ...
    static constexpr int EXIT_USAGE = 2;  // the command line is wrong; nothing was run

    static constexpr const char* USAGE = R"(Usage: candy-ambush [options]

  --headless            run without a window, sound or display, at a fixed 1/60 s per frame
  --frames N            stop after N frames
  --seed N              seed the random generator (runs with the same seed repeat exactly)
  --screenshot FILE.png write the frame shown after --after SECONDS to FILE.png and quit
                        (in a window; seed 1 unless --seed is given)
  --after SECONDS       when to take the screenshot (default 0: the first frame)
  --scene NAME          the scene to start with (default Stage; also Showcase)
  --windowed            keep a window instead of switching to full screen (F11 still toggles)
  --language CODE       show the game in that language for this run, without storing it
  --version             print the version and quit
  --help                print this text and quit
)";

    static constexpr const char* EXIT_CODES = R"(
Exit codes:
  0  the run ended as asked
  1  the run failed: a damaged file (named with its line), no display, a failed save or
     screenshot, a run that ended before its screenshot
  2  the command line is wrong (unknown option, bad value, options that do not go
     together, a scene, file or folder that does not exist); nothing was run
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
