/*
 * Takes the program from its arguments to its exit code. RunGame answers help, version and usage
 * errors before anything is started, then hands the options to a Runner. The Runner starts SDL,
 * builds the engine with its systems and a window (or a recording device when headless), loads the
 * scene, and runs the frame loop until a quit, the frame limit or the screenshot. The game joins
 * in through its GameHooks at fixed points of that path. Order matters at both ends: callbacks and
 * devices are set before the scene loads, and are withdrawn after the loop, before what they point
 * to is destroyed.
 */
#include "engine/app/GameApp.h"

#include "engine/core/MainThreadQueue.h"

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Screen.h"
#include "engine/input/InputSystem.h"
#include "engine/localization/LocalizationComponents.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/ImageFile.h"
#include "engine/render/RecordingRenderDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/Window.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/storage/UserPaths.h"
#include "engine/ui/TextInputArea.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UiComponents.h"
#include "engine/ui/UiResources.h"
#include "engine/ui/UiSystem.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>

#ifndef CANDY_BUILD_ASSETS
#define CANDY_BUILD_ASSETS ""
#endif
#ifndef CANDY_SOURCE_ASSETS
#define CANDY_SOURCE_ASSETS ""
#endif

namespace engine {
namespace {

// Seconds per frame in headless and screenshot runs. It goes with the factor 60 that turns --after
// into a frame number in Loop and in ParseCommandLine; change them together.
constexpr double FIXED_FRAME = 1.0 / 60.0;
constexpr const char* ERROR_LOG_NAME = "errors.log";

// Ends SDL when it leaves scope, also after a failed start. Run declares it before the window and
// the engine, so SDL outlives both.
struct SdlSession {
    bool Ok = false;
    explicit SdlSession(Uint32 flags) { Ok = SDL_Init(flags) == 0; }
    ~SdlSession() { SDL_Quit(); }
};

// Fills out only when the file loads and defines every required axis; otherwise out is untouched
// and error says why. The path comes from the current engine, so Run calls this after building
// one.
bool LoadBindings(InputBindings& out, const std::vector<std::string>& requiredAxes,
                  std::string& error) {
    const std::string path = Engine::Current().ResolveAssetPath("input/bindings.json");
    if (path.empty()) {
        error = "input/bindings.json not found in the asset folders";
        return false;
    }
    InputBindings::LoadResult result = InputBindings::LoadFile(path);
    if (!result.Bindings) {
        error = result.Error;
        return false;
    }
    // A missing axis would start a game whose action is dead without a word.
    for (const std::string& axis : requiredAxes) {
        if (!result.Bindings->Find(axis)) {
            error = path + ": the game reads the axis \"" + axis +
                    "\", which the file does not define (add it to \"axes\")";
            return false;
        }
    }
    out = std::move(*result.Bindings);
    return true;
}

// SDL falls back to drivers that draw into memory when there is no display: an interactive
// run would then be a window nobody sees. Those are only for runs that ask for them.
bool IsInvisibleVideoDriver(const char* driver) {
    const std::string name = driver ? driver : "";
    return name == "offscreen" || name == "dummy";
}

// A variable that is set but empty counts as not chosen.
bool IsVideoDriverChosen() {
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    return chosen && *chosen;
}

constexpr const char* NO_DISPLAY =
    "there is no display to show the game on (DISPLAY and WAYLAND_DISPLAY are not set).\n"
    "To run without one: --headless plays rounds with no window (for example\n"
    "  --headless --autoplay --report json), and SDL_VIDEODRIVER=dummy with\n"
    "  --screenshot FILE.png --after SECONDS takes a picture.";

// Prints the message and hands back the exit code, so that a caller can report and return in one
// statement.
int Fail(const RunError& error) {
    std::fprintf(stderr, "candy-ambush: %s\n", error.Message.c_str());
    return error.ExitCode;
}

// The stamp is in UTC. It takes 15 characters (8 for the day, a dash, 6 for the time) plus the
// terminator, well inside the 32 of the buffer.
std::string TimestampedName(const char* prefix) {
    const std::time_t now = std::time(nullptr);
    char stamp[32];
    std::strftime(stamp, sizeof(stamp), "%Y%m%d-%H%M%S", std::gmtime(&now));
    return std::string(prefix) + stamp + ".png";
}

// Reads back what the device last drew, so the caller draws the frame first.
bool SaveScreenshot(RenderDevice& device, const std::string& path) {
    RenderResult<> saved = SavePng(device.ReadPixels(), path);
    if (!saved.IsOk()) {
        Log::Failure("Screenshot failed: " + saved.Error());
        return false;
    }
    Log::Info("Screenshot saved to " + path);
    return true;
}

// Carries out one run. It keeps references to the options and hooks, so both must outlive it;
// RunGame holds the parsed options until Run has returned.
class Runner {
public:
    Runner(const CommandLine& options, const GameHooks& hooks) : _options(options), _hooks(hooks) {}

    int Run() {
        const bool wantsWindow = !_options.Headless;
        // A person is expected to watch and play. A screenshot run has a window too, but may draw
        // it in memory.
        const bool isInteractive = wantsWindow && !_options.Screenshot;
        // Failures of the whole run are kept in the data folder, whatever the game switches off.
        Log::SetErrorFile(UserPaths::DataDir() / ERROR_LOG_NAME);
        // Headless runs start only SDL's events, which need no display and still deliver a quit.
        SdlSession sdl(wantsWindow ? SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER
                                   : SDL_INIT_EVENTS);
        const bool hasNoDisplay = !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY");
        // A missing display shows in two ways: SDL fails to start with neither variable set, or it
        // starts on a driver that draws into memory. A driver chosen through SDL_VIDEODRIVER is
        // taken at its word and skips both tests.
        if (isInteractive && !IsVideoDriverChosen() &&
            ((!sdl.Ok && hasNoDisplay) ||
             (sdl.Ok && IsInvisibleVideoDriver(SDL_GetCurrentVideoDriver())))) {
            return Fail({NO_DISPLAY});
        }
        if (!sdl.Ok) {
            std::fprintf(stderr, "candy-ambush: SDL could not start: %s\n", SDL_GetError());
            return 1;
        }
        // Declared before the engine, so the engine's systems (and the textures they hold) are
        // gone before the window and its renderer.
        std::unique_ptr<Window> window;
        // Stands before the engine for the same reason as the window: the headless render system
        // is given a reference to it.
        std::unique_ptr<RecordingRenderDevice> recorder;
        EngineSettings settings;
        settings.AssetFolders = DefaultAssetFolders();
        Engine engine(settings);
        // Runs at fixed frames repeat exactly: results of other threads arrive in the frame
        // after their request, however fast the machine is (the game may ask for this too).
        MainThreadQueue::Instance().SetWaitForPendingWork(_options.Headless ||
                                                          _options.Screenshot.has_value());
        // The clock is used only without --seed and --screenshot, since parsing has already put a
        // fixed seed in for a screenshot. The cast keeps the low 32 bits of the count, so a
        // headless run needs --seed to repeat.
        Random::InitState(_options.Seed.value_or(static_cast<std::uint32_t>(
            std::chrono::system_clock::now().time_since_epoch().count())));

        std::string error;
        InputBindings bindings;
        if (!LoadBindings(bindings, _hooks.RequiredAxes, error)) {
            std::fprintf(stderr, "candy-ambush: cannot start: %s\n", error.c_str());
            return 1;
        }
        // The reference leads into the system the engine now owns. The window callbacks and the
        // loop below use it, so it must not be kept beyond the engine.
        Input& input = engine.AddSystem(std::make_unique<InputSystem>(std::move(bindings))).State();
        engine.AddSystem(std::make_unique<UiSystem>());
        engine.AddSystem(std::make_unique<PhysicsWorld>());
        engine.AddSystem(std::make_unique<AnimationSystem>());
        // Runs at fixed frames do not follow real time, so they get the audio backend without a
        // device.
        const bool silent = _options.Headless || _options.Screenshot.has_value();
        engine.AddSystem(std::make_unique<AudioSystem>(
            silent ? AudioEngine::Backend::Null : AudioEngine::Backend::Device, silent));

        // Both branches below set this, so it can be dereferenced after them.
        RenderSystem* render = nullptr;
        if (wantsWindow) {
            Window::Settings ws;
            // A screenshot run steps through its frames without waiting, so it asks for software
            // drawing and no vsync.
            ws.bSoftware = _options.Screenshot.has_value();
            ws.bVsync = !_options.Screenshot.has_value();
            auto created = Window::Create(ws);
            if (!created.IsOk()) {
                std::fprintf(stderr, "candy-ambush: cannot open a window: %s\n",
                             created.Error().c_str());
                return 1;
            }
            window = std::move(created.Value());
            // The callbacks below capture this plain pointer. Those held by the engine's systems
            // go with the engine, before the window; those given to TextInputArea and Screen are
            // cleared after the loop.
            Window* w = window.get();
            render = &engine.AddSystem(
                std::make_unique<RenderSystem>(w->Device(), [w] { return w->Viewport(); }));
            // SDL reports window points; the game's pointer space is canvas pixels
            // (1920x1080, origin bottom-left, y up), whatever the window's size or DPI.
            input.SetPointerMapping([w](Vector2 p) {
                const Vector2 canvas = w->WindowPointToReference(p);
                // The window's reference space counts y from the top, so it is turned over: a
                // point 80 below the top of the 1080 high canvas gets y 1000.
                return Vector2{canvas.x, static_cast<float>(Window::REFERENCE_HEIGHT) - canvas.y};
            });
            // The input method's candidate window opens at the edited field.
            TextInputArea::SetCanvasToWindow([w](const UiRect& canvas) {
                const float height = static_cast<float>(Window::REFERENCE_HEIGHT);
                // The same flip the other way. With y up, the upper edge is Max().y: a field from
                // y 100 to 150 on a 1080 high canvas has its top at 930 and its bottom at 980,
                // which keeps the height positive.
                const Vector2 topLeft =
                    w->ReferenceToWindowPoint({canvas.Min.x, height - canvas.Max().y});
                const Vector2 bottomRight =
                    w->ReferenceToWindowPoint({canvas.Max().x, height - canvas.Min.y});
                return UiRect{topLeft, bottomRight - topLeft};
            });
            // Screenshots keep their window, so the picture has the window's size.
            const bool keepsWindow = _options.Windowed || _options.Screenshot.has_value();
            // A request for full screen is dropped when the window is to be kept, but the second
            // callback still tells the window's real state. F11 does not come through here:
            // PumpEvents changes the window directly.
            Screen::SetBackend({[w, keepsWindow](bool bFullScreen) {
                                    if (!keepsWindow) {
                                        w->SetFullscreen(bFullScreen);
                                    }
                                },
                                [w] { return w->IsFullscreen(); }});
            // Asked anew before every frame, so that a resized window reaches the input in the
            // next frame.
            _beforeFrame = [w, &input] {
                const ScreenRect out = w->OutputRect();
                input.SetWindowSize(
                    {static_cast<float>(out.Width), static_cast<float>(out.Height)});
            };
        } else {
            recorder = std::make_unique<RecordingRenderDevice>();
            render = &engine.AddSystem(std::make_unique<RenderSystem>(*recorder, [] {
                return ScreenRect{0, 0, 1920, 1080};
            }));
            // Nothing is drawn, yet the render system is still needed: UiResources takes its
            // device below, and the loop works on it.
            render->SetDrawing(false);
            input.SetWindowSize({1920.0f, 1080.0f});
        }
        // Set before the game's start hook and the scene load, so both find a device in place.
        UiResources::SetDevice(&render->Device());
        RegisterEngineComponents();
        if (_hooks.RegisterComponents) {
            _hooks.RegisterComponents();
        }
        RunError startError;
        // The hook is optional. When it returns false the run ends with its error, before any
        // scene is loaded.
        if (_hooks.OnStart && !_hooks.OnStart(engine, _options, startError)) {
            return Fail(startError);
        }
        if (!engine.LoadSceneNow(_options.Scene, error)) {
            std::fprintf(stderr, "candy-ambush: cannot start: %s\n", error.c_str());
            return 1;
        }
        // The loop's result does not end Run: the finish hook and the last save below happen after
        // a failed screenshot too.
        int code = Loop(engine, input, window.get(), *render);
        // These two callbacks are set through static calls and hold the plain window pointer, so
        // they are emptied while the window still exists.
        TextInputArea::SetCanvasToWindow({});
        Screen::SetBackend({});
        RunError finishError;
        if (_hooks.OnFinish && !_hooks.OnFinish(engine, finishError)) {
            Fail(finishError);
            // The first failure decides the exit code: if the loop gave 1 and the hook fails with
            // 2, the message is printed and the code stays 1. The save below follows the same
            // rule.
            code = code == CommandLine::EXIT_OK ? finishError.ExitCode : code;
        }
        // Nothing the player changed is lost at exit, and a save that fails is no success.
        if (!PlayerPrefs::Save()) {
            std::fprintf(stderr,
                         "candy-ambush: the high score and settings could not be saved to '%s' "
                         "(see the error above)\n",
                         PlayerPrefs::StorePath().string().c_str());
            code = code == CommandLine::EXIT_OK ? CommandLine::EXIT_FAILED : code;
        }
        engine.SetScene(std::make_unique<Scene>("Closing")); // textures go before the device
        // Withdrawn after the scene is gone and before the engine goes with its render system, so
        // no pointer to a destroyed device is left behind.
        UiResources::SetDevice(nullptr);
        return code;
    }

private:
    // Runs the frames and returns 0, or 1 when a requested screenshot was not written. A frame
    // takes input and events first, then works out dt and ticks the engine, then runs the end hook
    // and, in interactive play, waits. window is null in a headless run.
    int Loop(Engine& engine, Input& input, Window* window, RenderSystem& render) {
        const bool fixedFrames = !window || _options.Screenshot.has_value();
        // The frame whose picture is kept, counted from 0: --after 1.5 gives 90, so frames 0 to 89
        // run before it. Without a screenshot it is -1, which no frame number equals.
        const long screenshotFrame =
            _options.Screenshot ? static_cast<long>(std::llround(_options.ScreenshotAfter * 60.0))
                                : -1;
        if (screenshotFrame >= 0) {
            // The frames before the picture are simulated, not drawn: drawing changes no
            // game state, and a software window would spend most of the run on it.
            render.SetDrawing(false);
        }
        Uint64 last = SDL_GetPerformanceCounter();
        for (long frame = 0; !engine.IsQuitRequested(); ++frame) {
            const Uint64 frameStart = SDL_GetPerformanceCounter();
            // Tested before the tick, so --frames 3 runs frames 0, 1 and 2, and --frames 0 runs
            // none.
            if (_options.Frames && frame >= *_options.Frames) {
                break;
            }
            if (_beforeFrame) {
                _beforeFrame();
            }
            // A hook that returns true has supplied this frame's input itself. BeginFrame is then
            // skipped and SDL events are kept from the input, while quit and F11 still work.
            const bool fed = _hooks.FeedInput && _hooks.FeedInput(engine);
            if (!fed) {
                input.BeginFrame();
            }
            // Without a window the only event is a quit (Ctrl+C, a signal), and looking for
            // it costs more than some systems' whole frame: every few frames is soon enough.
            if (window || frame % HEADLESS_FRAMES_PER_EVENT_CHECK == 0) {
                PumpEvents(engine, input, window, !fed);
            }

            const Uint64 now = SDL_GetPerformanceCounter();
            // Measured from this same point in the frame before, so it includes that frame's work
            // and its wait. The first frame measures only from the line before the loop and is
            // close to zero.
            double dt = fixedFrames ? FIXED_FRAME
                                    : static_cast<double>(now - last) /
                                          static_cast<double>(SDL_GetPerformanceFrequency());
            last = now;
            // The hook sees the time worked out above and may replace it. A negative answer keeps
            // that time; zero is a valid choice and ticks the engine without time passing.
            if (_hooks.FrameTime) {
                const double chosen = _hooks.FrameTime(engine, dt);
                if (chosen >= 0.0) {
                    dt = chosen;
                }
            }
            // Drawing was switched off before the loop, so this frame is drawn by the direct call.
            // The return leaves out the end hook for this frame, but Run still finishes and saves.
            if (frame == screenshotFrame) {
                engine.Tick(dt); // drawn once, below, and kept
                render.DrawFrame();
                const bool ok = SaveScreenshot(render.Device(), *_options.Screenshot);
                return ok ? 0 : 1;
            }
            engine.Tick(dt);
            // F12 goes through the input, so a script or a recording can take pictures too.
            if (window && input.GetKeyDown("F12")) {
                SavePicture(render);
            }
            if (_hooks.OnFrameEnd) {
                _hooks.OnFrameEnd(engine);
            }
            PlayerPrefs::SaveSoon();
            // Fixed frames are not paced: they run as fast as the machine allows.
            if (window && !fixedFrames) {
                WaitForTargetFrameTime(frameStart);
            }
        }
        // The screenshot frame returns from inside the loop, so getting here with one requested
        // means that a quit or the frame limit came first.
        if (screenshotFrame >= 0) {
            std::fprintf(stderr,
                         "candy-ambush: the game ended before the screenshot at --after %g s; "
                         "nothing was written\n",
                         _options.ScreenshotAfter);
            return 1;
        }
        return 0;
    }

    // The target frame rate at most (60 unless the game sets another): vsync usually holds
    // the loop there already, but without it (software drawing, vsync refused, a faster
    // display) the loop would spin a core.
    static void WaitForTargetFrameTime(Uint64 frameStart) {
        const int rate = Screen::TargetFrameRate();
        // A rate of zero or less means no limit.
        if (rate <= 0) {
            return;
        }
        const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
        const double spent =
            static_cast<double>(SDL_GetPerformanceCounter() - frameStart) / frequency;
        // At 60 frames a second with 10 ms spent, about 6.67 ms are left and the cast makes it a
        // delay of 6. A rest of 1 ms or less is not waited for, since SDL_Delay takes whole
        // milliseconds.
        const double left = 1.0 / rate - spent;
        if (left > 0.001) {
            SDL_Delay(static_cast<Uint32>(left * 1000.0));
        }
    }

    // The frame just shown, into the user's pictures folder. Said on the terminal, since
    // the game's log is off in play.
    static void SavePicture(RenderSystem& render) {
        const std::string path =
            (UserPaths::PicturesDir() / TimestampedName("candy-ambush-")).string();
        // Drawn again with no tick in between, so the pixels show the state the game has just
        // reached. A failed save is only reported; the game goes on.
        render.DrawFrame();
        RenderResult<> saved = SavePng(render.Device().ReadPixels(), path);
        if (saved.IsOk()) {
            std::printf("candy-ambush: screenshot saved to %s\n", path.c_str());
            std::fflush(stdout);
        } else {
            std::fprintf(stderr, "candy-ambush: the screenshot could not be saved: %s\n",
                         saved.Error().c_str());
        }
    }

    // Empties SDL's queue. With bFeedInput false the events are still taken out but do not reach
    // the input, so they cannot pile up and arrive in a later frame.
    void PumpEvents(Engine& engine, Input& input, Window* window, bool bFeedInput) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT) {
                engine.Quit();
                continue;
            }
            // Key repeats are left out, or holding F11 would switch back and forth. The press that
            // switches is not passed on to the game. As this skips Screen, it also works under
            // --windowed.
            if (window && event.type == SDL_KEYDOWN && !event.key.repeat) {
                if (event.key.keysym.scancode == SDL_SCANCODE_F11) {
                    window->SetFullscreen(!window->IsFullscreen());
                    continue;
                }
            }
            if (bFeedInput) {
                input.HandleEvent(event);
            }
        }
    }

    static constexpr long HEADLESS_FRAMES_PER_EVENT_CHECK = 8;

    const CommandLine& _options;
    const GameHooks& _hooks;
    // Set by Run only when there is a window; empty otherwise, which Loop tests for.
    std::function<void()> _beforeFrame;
};

} // namespace

void RegisterEngineComponents() {
    RegisterAnimationComponents();
    RegisterRenderComponents();
    RegisterAudioComponents();
    RegisterPhysicsComponents();
    RegisterUiComponents();
    RegisterLocalizationComponents();
    // UI images name their sprites by sheet and frame; sheets load as assets.
    UIImage::SetSpriteSource([](const std::string& sheet, const std::string& frame) {
        auto [atlas, error] = Assets::Load<SpriteAtlas>(sheet);
        if (!atlas) {
            // The cast gives both returns the same type; a bare nullptr would make the lambda's
            // return type ambiguous. A sheet that does not load thus yields no sprite.
            return static_cast<const Sprite*>(nullptr);
        }
        return atlas->Find(frame);
    });
}

// Gives the names sorted and without duplicates, because the set merges a scene found in several
// asset folders into one entry.
std::vector<std::string> SceneNames(const std::vector<std::string>& assetFolders) {
    std::set<std::string> names;
    const std::string suffix = ".scene.json";
    for (const std::string& folder : assetFolders) {
        // With an error code, opening a folder that does not exist gives an empty range instead of
        // throwing, so such folders are skipped.
        std::error_code ec;
        for (const auto& entry :
             std::filesystem::directory_iterator(std::filesystem::path(folder) / "scenes", ec)) {
            const std::string file = entry.path().filename().string();
            // The name must be longer than the suffix, so a file called just ".scene.json" gives
            // no empty name. "Stage.scene.json" has 16 characters, less 11 for the suffix, which
            // leaves "Stage".
            if (file.size() > suffix.size() && file.ends_with(suffix)) {
                names.insert(file.substr(0, file.size() - suffix.size()));
            }
        }
    }
    return {names.begin(), names.end()};
}

// Checks against the disk what parsing could not: the scene, including the default one, and the
// screenshot's folder. Run before SDL starts, so a mistyped name costs no window. No value means
// nothing was wrong.
std::optional<RunError> CheckNamedThings(const CommandLine& options) {
    const std::vector<std::string> scenes = SceneNames(DefaultAssetFolders());
    if (std::find(scenes.begin(), scenes.end(), options.Scene) == scenes.end()) {
        std::string list;
        for (const std::string& name : scenes) {
            list += (list.empty() ? "" : ", ") + name;
        }
        return RunError{"there is no scene named '" + options.Scene + "'; the scenes are: " +
                            (list.empty() ? std::string("(none found)") : list),
                        CommandLine::EXIT_USAGE};
    }
    if (options.Screenshot) {
        const std::filesystem::path file(*options.Screenshot);
        // "shot.png" has no parent path and goes to the current folder, while "out/shot.png" needs
        // the folder "out". A path ending in a slash has no file name and is refused below.
        const std::filesystem::path folder =
            file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
        std::error_code ec;
        if (file.filename().empty() || !std::filesystem::is_directory(folder, ec)) {
            return RunError{"--screenshot " + *options.Screenshot + ": the folder '" +
                                folder.string() + "' does not exist (create it first)",
                            CommandLine::EXIT_USAGE};
        }
    }
    return std::nullopt;
}

// Lists candidates without testing that they exist. A program at /opt/game/bin/candy gives
// /opt/game/bin/assets, then /opt/game/assets, followed by the folders set at build time if they
// are not empty.
std::vector<std::string> DefaultAssetFolders() {
    std::vector<std::string> folders;
    std::error_code ec;
    const auto exe = std::filesystem::canonical("/proc/self/exe", ec);
    // When the program's own path cannot be read, only the folders set at build time remain.
    if (!ec) {
        folders.push_back((exe.parent_path() / "assets").string());
        folders.push_back((exe.parent_path().parent_path() / "assets").string());
    }
    if (*CANDY_BUILD_ASSETS) {
        folders.push_back(CANDY_BUILD_ASSETS);
    }
    if (*CANDY_SOURCE_ASSETS) {
        folders.push_back(CANDY_SOURCE_ASSETS);
    }
    return folders;
}

// Expects argc to be at least 1, since the first entry is skipped as the program's name. The
// checks go from cheap to costly, and whichever answers first decides the exit code.
int RunGame(int argc, char** argv, const GameHooks& hooks) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const CommandLineResult parsed =
        ParseCommandLine(args, hooks.ExtraOptionsWithValue, hooks.ExtraFlags);
    if (!parsed.Error.empty()) {
        return Fail({parsed.Error, CommandLine::EXIT_USAGE});
    }
    const auto& languages = hooks.Languages;
    std::string codes;
    for (const std::string& code : languages) {
        codes += (codes.empty() ? "" : ", ") + code;
    }
    // Comes before the language and scene checks, so help is printed even if those values are
    // wrong.
    if (parsed.Options.ShowHelp) {
        std::fputs(CommandLine::USAGE, stdout);
        if (!languages.empty()) {
            std::printf("\nLanguages (--language CODE): %s\n", codes.c_str());
        }
        std::fputs(hooks.ExtraUsage.c_str(), stdout);
        std::fputs(CommandLine::EXIT_CODES, stdout);
        return CommandLine::EXIT_OK;
    }
    // A game that lists no languages has nothing to compare with, so any code passes here.
    if (const auto& language = parsed.Options.Language;
        language && !languages.empty() &&
        std::find(languages.begin(), languages.end(), *language) == languages.end()) {
        std::fprintf(stderr, "candy-ambush: --language needs one of %s, not '%s'\n", codes.c_str(),
                     language->c_str());
        return 2;
    }
    if (parsed.Options.ShowVersion) {
        std::printf("Candy Ambush %s\n", CANDY_VERSION);
        return CommandLine::EXIT_OK;
    }
    // Placed after --help and --version, so both work even where no scene can be found.
    if (std::optional<RunError> problem = CheckNamedThings(parsed.Options)) {
        return Fail(*problem);
    }
    Runner runner(parsed.Options, hooks);
    return runner.Run();
}

} // namespace engine
