#pragma once
// Runs a game on the engine: makes the window (or none), the systems, loads the first
// scene and drives frames until the game quits.
//
//   windowed   real frame times, vsync, F11 full screen, F12 screenshot
//   headless   no window, sound or display; fixed 1/60 s frames
//   screenshot fixed 1/60 s frames in a window (also SDL_VIDEODRIVER=dummy); writes the
//              frame shown after --after seconds to a PNG and quits

#include "engine/app/CommandLine.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Engine;

// Why a run stops early: the message for the user and the exit code (CommandLine::EXIT_*).
struct RunError {
    std::string Message;
    int ExitCode = CommandLine::EXIT_FAILED;
};

struct GameHooks {
    // Options the game reads itself (each followed by a value), and flags.
    std::vector<std::string> ExtraOptionsWithValue;
    std::vector<std::string> ExtraFlags;
    std::string ExtraUsage;
    // The codes --language accepts (the game's locales); empty: any code.
    std::vector<std::string> Languages;
    // Input axes the game reads: a bindings file without one of them is refused by name.
    std::vector<std::string> RequiredAxes;
    // Registers the game's components (called once, before any scene loads).
    std::function<void()> RegisterComponents;
    // After the engine and its systems exist, before the first scene loads. Return
    // false (with a message and exit code) to stop.
    std::function<bool(Engine&, const CommandLine&, RunError& error)> OnStart;
    // After the last frame. Return false (with a message and exit code) when the run failed
    // after all (a bad line in an input script, a recording that could not be written).
    std::function<bool(Engine&, RunError& error)> OnFinish;
    // After every frame (the headless runner's reports, bots, recorders).
    std::function<void(Engine&)> OnFrameEnd;
    // Before each frame's input is read: scripted or replayed input goes in here.
    // Return true when it fed the input frame itself (SDL events are then ignored).
    std::function<bool(Engine&)> FeedInput;
    // The real frame time to use (replays), or a negative value for the loop's own.
    std::function<double(Engine&, double measured)> FrameTime;
};

// The whole program: parses the command line, runs, and returns the exit code.
int RunGame(int argc, char** argv, const GameHooks& hooks);

// Registers every engine component by name and lets UI images find their sprites.
void RegisterEngineComponents();

// Folders searched for assets: next to the executable, then the build and source trees.
std::vector<std::string> DefaultAssetFolders();

// The names of the scenes found in the asset folders' scenes/, sorted.
std::vector<std::string> SceneNames(const std::vector<std::string>& assetFolders);

// What the command line names that does not exist (a scene, the folder of a screenshot),
// as an error with CommandLine::EXIT_USAGE; nothing when all is there.
std::optional<RunError> CheckNamedThings(const CommandLine& options);

} // namespace engine
