/*
 * Connects the game to the engine through one set of hooks, which register components, check
 * options, feed input, supply frame times and report failures. OnStart settles the options, seed
 * and data folder before it starts the services; the per-frame hooks then choose between a replay,
 * a scripted session and the player's own input. The hooks capture nothing, so they share the
 * session and the tape through function-local statics. A run either replays or records, never
 * both, and each has its seed set before the services start.
 */
#include "game/GameModule.h"

#include "engine/core/Engine.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Random.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/storage/UserPaths.h"
#include "engine/ui/UiSystem.h"
#include "game/autoplay/HeadlessSession.h"
#include "game/autoplay/Recording.h"
#include "game/platform/Services.h"
#include "game/round/C.h"
#include "game/round/StageManager.h"
#include "game/round/StreetLayers.h"
#include "game/settings/LocalizeStringPCMobileEvent.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace game {
namespace {

// Built on first use and kept until the program ends, so OnStart, the frame hooks and OnFinish all
// reach the same session.
HeadlessSession& Session() {
    static HeadlessSession session;
    return session;
}

// Recording and replaying a session, windowed or headless.
struct Playback {
    std::optional<RecordingWriter> Writer;
    std::optional<Replayer> Replay;
};

// Both members stay empty unless SetUpPlayback fills one, and the hooks test them to learn whether
// this run replays or records.
Playback& Tape() {
    static Playback playback;
    return playback;
}

// The first match wins: "--rounds 3 --rounds 5" gives 3. A key that comes last has no value after
// it, so the loop stops one short and the option counts as not given.
std::optional<std::string> ExtraValue(const engine::CommandLine& options, const std::string& key) {
    for (size_t i = 0; i + 1 < options.Extra.size(); ++i) {
        if (options.Extra[i] == key) {
            return options.Extra[i + 1];
        }
    }
    return std::nullopt;
}

bool HasExtraFlag(const engine::CommandLine& options, const std::string& flag) {
    for (const std::string& e : options.Extra) {
        if (e == flag) {
            return true;
        }
    }
    return false;
}

// Every random draw of the run follows from this seed, so it is the one a recording keeps.
void UseSeed(std::uint32_t seed) {
    // The generator is seeded now, but the stage manager seeds it again when it is created, so the
    // override must carry the same number. The session gets it too, and all three have to agree
    // for a replay to repeat its recording.
    engine::Random::InitState(seed);
    StageManager::SeedOverride = seed;
    Session().SetSeed(seed);
}

// --data-dir DIR: this run keeps its preferences and embedded services' data in DIR.
bool UseDataDir(const engine::CommandLine& options, engine::RunError& error) {
    const std::optional<std::string> dataDir = ExtraValue(options, "--data-dir");
    if (!dataDir) {
        return true;
    }
    std::error_code problem;
    const std::filesystem::path folder = std::filesystem::absolute(*dataDir, problem);
    if (!problem) {
        std::filesystem::create_directories(folder, problem);
    }
    // A folder that already exists is no error. The directory test covers a path that left no
    // error code but is still not a folder, and the message then says a file is in the way.
    if (problem || !std::filesystem::is_directory(folder)) {
        error = {"--data-dir " + *dataDir + ": cannot use it as the data folder (" +
                     (problem ? problem.message() : std::string("a file is in the way")) +
                     "); give a folder you can write to",
                 engine::CommandLine::EXIT_USAGE};
        return false;
    }
    engine::UserPaths::SetDataDirOverride(folder);
    return true;
}

// The options a replay cannot take, as they were given (the screenshot's own default seed
// is no --seed).
std::vector<std::string> ReplayConflicts(const engine::CommandLine& options) {
    // Gathers every conflict instead of stopping at the first, so the player can correct the
    // command line in one go.
    std::vector<std::string> given;
    for (const char* option : {"--record", "--script", "--title-script", "--submit-name"}) {
        if (ExtraValue(options, option)) {
            given.push_back(option);
        }
    }
    if (HasExtraFlag(options, "--autoplay")) {
        given.push_back("--autoplay");
    }
    if (options.IsSeedGiven) {
        given.push_back("--seed");
    }
    return given;
}

bool SetUpPlayback(const engine::CommandLine& options, engine::RunError& error) {
    const std::optional<std::string> record = ExtraValue(options, "--record");
    const std::optional<std::string> replay = ExtraValue(options, "--replay");
    if (record || replay) {
        // Service results must arrive in the same frames when the recording plays back.
        engine::MainThreadQueue::Instance().SetWaitForPendingWork(true);
    }
    if (replay) {
        RecordingLoadResult loaded = LoadRecording(*replay);
        if (!loaded.IsOk()) {
            // A missing file is a mistake on the command line, so it exits as a usage error and
            // the message names the option. A file that is there but cannot be loaded exits as a
            // failed run.
            error = {loaded.IsMissing ? "--replay " + loaded.Error : loaded.Error,
                     loaded.IsMissing ? engine::CommandLine::EXIT_USAGE
                                      : engine::CommandLine::EXIT_FAILED};
            return false;
        }
        // The replayer has to be in place first, because the seed comes from the recording it
        // holds.
        Tape().Replay.emplace(std::move(*loaded.Value));
        UseSeed(Tape().Replay->Seed());
        Session().SetWatchOnly(true);
        return true;
    }
    if (record) {
        // Without a seed option the clock's count is cut to its low 32 bits. The writer is given
        // the same number the run uses, so even an unseeded run can be played back.
        const std::uint32_t seed = options.Seed.value_or(static_cast<std::uint32_t>(
            std::chrono::system_clock::now().time_since_epoch().count()));
        UseSeed(seed);
        std::string message;
        // The writer is made inside the tape and then opened. If opening fails, OnStart returns
        // false with the message.
        if (!Tape().Writer.emplace().Open(*record, seed, message)) {
            error = {"--record " + message, engine::CommandLine::EXIT_USAGE};
            return false;
        }
    }
    return true;
}

// Keep this text in step with the option lists in Hooks and with the names that ExtraValue and
// HasExtraFlag look up.
constexpr const char* EXTRA_USAGE = R"(
Headless rounds (with --headless):
  --rounds K            play K rounds, pressing the result panel's retry control between them
  --script FILE         timed input: lines "<seconds> stick|press|hold|key|click ..." (see README)
  --title-script FILE   the same at the title, before the first round (seconds since the
                        title showed); start is pressed once it has run out
  --report json         print one JSON object per round on its own line (standard output)
  --autoplay            a built-in bot plays the rounds (also with --screenshot)
  --submit-name NAME    after each round, type NAME into the result panel and press
                        submit; the report waits for the uploads and lists them

Data (windowed or headless):
  --data-dir DIR        keep this run's preferences, achievements and embedded
                        leaderboards in DIR instead of the user's data folder

Recordings (windowed or headless):
  --record FILE         write the seed, every frame's time and its input to FILE
  --replay FILE         play FILE back exactly (its seed, frame times and input); with
                        --headless --report json it prints the same reports as the
                        recorded run
)";

} // namespace

void RegisterGameComponents() {
    RegisterRoundComponents();
    RegisterPlayerComponents();
    RegisterNpcComponents();
    RegisterCharacterComponents();
    RegisterCandyComponents();
    RegisterPresentationComponents();
    RegisterLeaderboardComponents();
    RegisterDataComponents();
    RegisterSettingsComponents();
}

void SetUpEngine(engine::Engine& engine) {
    // A system that GetSystem does not find is skipped, so either part of the set-up can run
    // without the other.
    if (auto* world = engine.GetSystem<engine::PhysicsWorld>()) {
        SetUpStreetLayers(*world);
    }
    // The arrows move the player and Space surprises: menus get them only after Tab.
    if (auto* ui = engine.GetSystem<engine::UiSystem>()) {
        ui->SetFocusOnPress(false);
        ui->SetNavigationStartsFocus(false);
    }
}

engine::GameHooks Hooks() {
    engine::GameHooks hooks;
    // Options that take a value belong in this list, and those that stand alone go in ExtraFlags.
    // ExtraValue takes whatever follows an option as its value.
    hooks.ExtraOptionsWithValue = {"--rounds", "--script", "--report", "--record", "--replay"};
    hooks.ExtraOptionsWithValue.push_back("--data-dir");
    hooks.ExtraOptionsWithValue.push_back("--submit-name");
    hooks.ExtraOptionsWithValue.push_back("--title-script");
    hooks.ExtraFlags = {"--autoplay"};
    hooks.ExtraUsage = EXTRA_USAGE;
    hooks.Languages = {"en", "ko", "ja"}; // as in assets/localization/locales.txt
    hooks.RegisterComponents = RegisterGameComponents;
    hooks.RequiredAxes = {engine::Input::HORIZONTAL_AXIS, engine::Input::SPRINT_AXIS,
                          C::AXIS_SURPRISE, C::AXIS_INTERACT, C::AXIS_PAUSE};
    hooks.OnStart = [](engine::Engine& engine, const engine::CommandLine& options,
                       engine::RunError& error) {
        // Checked before any override is set or folder made, so a refused command line leaves
        // nothing behind. With --record and --seed given as well, the message ends in "it takes no
        // --record, --seed".
        if (ExtraValue(options, "--replay")) {
            const std::vector<std::string> conflicts = ReplayConflicts(options);
            if (!conflicts.empty()) {
                std::string named;
                for (const std::string& option : conflicts) {
                    named += (named.empty() ? "" : ", ") + option;
                }
                error = {"--replay plays a recording as it was: it takes no " + named,
                         engine::CommandLine::EXIT_USAGE};
                return false;
            }
        }
        // The stage manager seeds the generator again when it is created; --seed N must win.
        StageManager::SeedOverride = options.Seed;
        // Must come before the services start, since the embedded services keep their data in this
        // folder.
        if (!UseDataDir(options, error)) {
            return false;
        }
        StageManager::LanguageOverride = options.Language;
        SetUpEngine(engine);
        if (!Session().Configure(options, error)) {
            return false;
        }
        // Runs after the plain seed override and after Configure, so the seed of a recording or
        // replay is the last one written to both the stage manager and the session.
        if (!SetUpPlayback(options, error)) {
            return false;
        }
        // The store is made or checked on the services' thread while the scene loads.
        platform::Services::StartFromFiles(platform::Services::StoreOpening::OnServiceThread);
        return true;
    };
    hooks.OnFinish = [](engine::Engine&, engine::RunError& error) {
        // Closing the store (synced writes) overlaps the settings' save that follows.
        platform::Services::CloseStoreSoon();
        // A failed session is reported ahead of a recording that could not be written, as only one
        // error can be returned.
        if (Session().Failure()) {
            error = *Session().Failure();
            return false;
        }
        // OnFrameEnd may have closed the writer already. This call is the one whose result decides
        // whether the run fails.
        if (Tape().Writer && !Tape().Writer->Close()) {
            error = {Tape().Writer->Path() +
                         ": the recording could not be written in full (see the error above)",
                     engine::CommandLine::EXIT_FAILED};
            return false;
        }
        return true;
    };
    hooks.FeedInput = [](engine::Engine& engine) {
        // The replay goes first because the recording already holds the input of its run. Even an
        // active session feeds nothing while one plays.
        if (Tape().Replay) {
            return Tape().Replay->FeedInput(engine::GetInput());
        }
        if (!Session().IsActive()) {
            return false;
        }
        Session().FeedInput(engine, engine::GetInput());
        return true;
    };
    hooks.FrameTime = [](engine::Engine&, double measured) {
        // A replay answers with the recorded time and ignores the measured one, so the speed of
        // this machine does not change the outcome.
        if (Tape().Replay) {
            return Tape().Replay->FrameSeconds();
        }
        // Stores the measured time together with the input current at this moment as one frame.
        // Recording does not alter the answer, which is -1.0 with or without a writer.
        if (Tape().Writer) {
            Tape().Writer->Append(measured, engine::GetInput().CurrentFrame());
        }
        return -1.0;
    };
    hooks.OnFrameEnd = [](engine::Engine& engine) {
        // Texts with a touch wording follow what the player plays with, shown or not.
        LocalizeStringPCMobileEvent::FollowInput(engine::GetInput());
        // The session sees the finished frame before the replay moves on, so it also handles the
        // last recorded frame before the quit below.
        if (Session().IsActive()) {
            Session().AfterFrame(engine);
        }
        if (Tape().Replay) {
            // The frame is ended before the test, so the engine is asked to quit in the same frame
            // that uses up the recording.
            Tape().Replay->EndFrame();
            if (Tape().Replay->IsDone()) {
                engine.Quit();
            }
        }
        // Closes the recording as soon as a quit is requested, without waiting for OnFinish. The
        // result is not looked at here, because OnFinish closes again and reports a failure.
        if (engine.IsQuitRequested() && Tape().Writer) {
            Tape().Writer->Close();
        }
    };
    return hooks;
}

} // namespace game
