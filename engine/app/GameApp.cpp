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
#include <ctime>
#include <filesystem>
#include <memory>

#ifndef CANDY_BUILD_ASSETS
#define CANDY_BUILD_ASSETS ""
#endif
#ifndef CANDY_SOURCE_ASSETS
#define CANDY_SOURCE_ASSETS ""
#endif

namespace engine {
namespace {

constexpr double FIXED_FRAME = 1.0 / 60.0;

struct SdlSession {
    bool Ok = false;
    explicit SdlSession(Uint32 flags) { Ok = SDL_Init(flags) == 0; }
    ~SdlSession() { SDL_Quit(); }
};

bool LoadBindings(InputBindings& out, std::string& error) {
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
    out = std::move(*result.Bindings);
    return true;
}

std::string TimestampedName(const char* prefix) {
    const std::time_t now = std::time(nullptr);
    char stamp[32];
    std::strftime(stamp, sizeof(stamp), "%Y%m%d-%H%M%S", std::gmtime(&now));
    return std::string(prefix) + stamp + ".png";
}

bool SaveScreenshot(RenderDevice& device, const std::string& path) {
    RenderResult<> saved = SavePng(device.ReadPixels(), path);
    if (!saved.IsOk()) {
        Log::Error("Screenshot failed: " + saved.Error());
        return false;
    }
    Log::Info("Screenshot saved to " + path);
    return true;
}

class Runner {
public:
    Runner(const CommandLine& options, const GameHooks& hooks) : _options(options), _hooks(hooks) {}

    int Run() {
        const bool wantsWindow = !_options.Headless;
        SdlSession sdl(wantsWindow ? SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER
                                   : SDL_INIT_EVENTS);
        if (!sdl.Ok) {
            std::fprintf(stderr, "candy-ambush: SDL could not start: %s\n", SDL_GetError());
            return 1;
        }
        EngineSettings settings;
        settings.AssetFolders = DefaultAssetFolders();
        Engine engine(settings);
        // Runs at fixed frames repeat exactly: results of other threads arrive in the frame
        // after their request, however fast the machine is (the game may ask for this too).
        MainThreadQueue::Instance().SetWaitForPendingWork(_options.Headless ||
                                                          _options.Screenshot.has_value());
        Random::InitState(_options.Seed.value_or(static_cast<std::uint32_t>(
            std::chrono::system_clock::now().time_since_epoch().count())));

        std::string error;
        InputBindings bindings;
        if (!LoadBindings(bindings, error)) {
            std::fprintf(stderr, "candy-ambush: cannot start: %s\n", error.c_str());
            return 1;
        }
        Input& input = engine.AddSystem(std::make_unique<InputSystem>(std::move(bindings))).State();
        engine.AddSystem(std::make_unique<UiSystem>());
        engine.AddSystem(std::make_unique<PhysicsWorld>());
        engine.AddSystem(std::make_unique<AnimationSystem>());
        const bool silent = _options.Headless || _options.Screenshot.has_value();
        engine.AddSystem(std::make_unique<AudioSystem>(silent ? AudioEngine::Backend::Null
                                                              : AudioEngine::Backend::Device));

        std::unique_ptr<Window> window;
        std::unique_ptr<RecordingRenderDevice> recorder;
        RenderSystem* render = nullptr;
        if (wantsWindow) {
            Window::Settings ws;
            ws.bSoftware = _options.Screenshot.has_value();
            ws.bVsync = !_options.Screenshot.has_value();
            auto created = Window::Create(ws);
            if (!created.IsOk()) {
                std::fprintf(stderr, "candy-ambush: cannot open a window: %s\n",
                             created.Error().c_str());
                return 1;
            }
            window = std::move(created.Value());
            Window* w = window.get();
            render = &engine.AddSystem(
                std::make_unique<RenderSystem>(w->Device(), [w] { return w->Viewport(); }));
            // SDL reports window points; the game's pointer space is canvas pixels
            // (1920x1080, origin bottom-left, y up), whatever the window's size or DPI.
            input.SetPointerMapping([w](Vector2 p) {
                const Vector2 canvas = w->WindowPointToReference(p);
                return Vector2{canvas.x, static_cast<float>(Window::REFERENCE_HEIGHT) - canvas.y};
            });
            // The input method's candidate window opens at the edited field.
            TextInputArea::SetCanvasToWindow([w](const UiRect& canvas) {
                const float height = static_cast<float>(Window::REFERENCE_HEIGHT);
                const Vector2 topLeft =
                    w->ReferenceToWindowPoint({canvas.Min.x, height - canvas.Max().y});
                const Vector2 bottomRight =
                    w->ReferenceToWindowPoint({canvas.Max().x, height - canvas.Min.y});
                return UiRect{topLeft, bottomRight - topLeft};
            });
            // Screenshots keep their window, so the picture has the window's size.
            const bool keepsWindow = _options.Windowed || _options.Screenshot.has_value();
            Screen::SetBackend({[w, keepsWindow](bool bFullScreen) {
                                    if (!keepsWindow) {
                                        w->SetFullscreen(bFullScreen);
                                    }
                                },
                                [w] { return w->IsFullscreen(); }});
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
            render->SetDrawing(false);
            input.SetWindowSize({1920.0f, 1080.0f});
        }
        UiResources::SetDevice(&render->Device());
        RegisterEngineComponents();
        if (_hooks.RegisterComponents) {
            _hooks.RegisterComponents();
        }
        if (_hooks.OnStart && !_hooks.OnStart(engine, _options, error)) {
            std::fprintf(stderr, "candy-ambush: cannot start: %s\n", error.c_str());
            return 1;
        }
        if (!engine.LoadSceneNow(_options.Scene, error)) {
            std::fprintf(stderr, "candy-ambush: cannot start: %s\n", error.c_str());
            return 1;
        }
        const int code = Loop(engine, input, window.get(), *render);
        TextInputArea::SetCanvasToWindow({});
        Screen::SetBackend({});
        PlayerPrefs::Save(); // nothing the player changed is lost at exit
        engine.SetScene(std::make_unique<Scene>("Closing")); // textures go before the device
        UiResources::SetDevice(nullptr);
        return code;
    }

private:
    int Loop(Engine& engine, Input& input, Window* window, RenderSystem& render) {
        const bool fixedFrames = !window || _options.Screenshot.has_value();
        const long screenshotFrame =
            _options.Screenshot ? static_cast<long>(std::llround(_options.ScreenshotAfter * 60.0))
                                : -1;
        Uint64 last = SDL_GetPerformanceCounter();
        for (long frame = 0; !engine.IsQuitRequested(); ++frame) {
            const Uint64 frameStart = SDL_GetPerformanceCounter();
            if (_options.Frames && frame >= *_options.Frames) {
                break;
            }
            if (_beforeFrame) {
                _beforeFrame();
            }
            const bool fed = _hooks.FeedInput && _hooks.FeedInput(engine);
            if (!fed) {
                input.BeginFrame();
            }
            PumpEvents(engine, input, window, render, !fed);

            const Uint64 now = SDL_GetPerformanceCounter();
            double dt = fixedFrames ? FIXED_FRAME
                                    : static_cast<double>(now - last) /
                                          static_cast<double>(SDL_GetPerformanceFrequency());
            last = now;
            if (_hooks.FrameTime) {
                const double chosen = _hooks.FrameTime(engine, dt);
                if (chosen >= 0.0) {
                    dt = chosen;
                }
            }
            if (frame == screenshotFrame) {
                render.SetDrawing(false); // this frame is drawn once, below, and kept
                engine.Tick(dt);
                render.DrawFrame();
                const bool ok = SaveScreenshot(render.Device(), *_options.Screenshot);
                return ok ? 0 : 1;
            }
            engine.Tick(dt);
            if (_hooks.OnFrameEnd) {
                _hooks.OnFrameEnd(engine);
            }
            if (PlayerPrefs::IsDirty()) {
                PlayerPrefs::Save();
            }
            if (window && !fixedFrames) {
                WaitForTargetFrameTime(frameStart);
            }
        }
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
        if (rate <= 0) {
            return;
        }
        const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
        const double spent =
            static_cast<double>(SDL_GetPerformanceCounter() - frameStart) / frequency;
        const double left = 1.0 / rate - spent;
        if (left > 0.001) {
            SDL_Delay(static_cast<Uint32>(left * 1000.0));
        }
    }

    void PumpEvents(Engine& engine, Input& input, Window* window, RenderSystem& render,
                    bool bFeedInput) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT) {
                engine.Quit();
                continue;
            }
            if (window && event.type == SDL_KEYDOWN && !event.key.repeat) {
                if (event.key.keysym.scancode == SDL_SCANCODE_F11) {
                    window->SetFullscreen(!window->IsFullscreen());
                    continue;
                }
                if (event.key.keysym.scancode == SDL_SCANCODE_F12) {
                    render.DrawFrame();
                    SaveScreenshot(
                        render.Device(),
                        (UserPaths::PicturesDir() / TimestampedName("candy-ambush-")).string());
                    continue;
                }
            }
            if (bFeedInput) {
                input.HandleEvent(event);
            }
        }
    }

    const CommandLine& _options;
    const GameHooks& _hooks;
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
            return static_cast<const Sprite*>(nullptr);
        }
        return atlas->Find(frame);
    });
}

std::vector<std::string> DefaultAssetFolders() {
    std::vector<std::string> folders;
    std::error_code ec;
    const auto exe = std::filesystem::canonical("/proc/self/exe", ec);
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

int RunGame(int argc, char** argv, const GameHooks& hooks) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const CommandLineResult parsed =
        ParseCommandLine(args, hooks.ExtraOptionsWithValue, hooks.ExtraFlags);
    if (!parsed.Error.empty()) {
        std::fprintf(stderr, "candy-ambush: %s\n", parsed.Error.c_str());
        return 2;
    }
    const auto& languages = hooks.Languages;
    std::string codes;
    for (const std::string& code : languages) {
        codes += (codes.empty() ? "" : ", ") + code;
    }
    if (parsed.Options.ShowHelp) {
        std::fputs(CommandLine::USAGE, stdout);
        if (!languages.empty()) {
            std::printf("\nLanguages (--language CODE): %s\n", codes.c_str());
        }
        std::fputs(hooks.ExtraUsage.c_str(), stdout);
        return 0;
    }
    if (const auto& language = parsed.Options.Language;
        language && !languages.empty() &&
        std::find(languages.begin(), languages.end(), *language) == languages.end()) {
        std::fprintf(stderr, "candy-ambush: --language needs one of %s, not '%s'\n", codes.c_str(),
                     language->c_str());
        return 2;
    }
    if (parsed.Options.ShowVersion) {
        std::printf("Candy Ambush %s\n", CANDY_VERSION);
        return 0;
    }
    Runner runner(parsed.Options, hooks);
    return runner.Run();
}

} // namespace engine
