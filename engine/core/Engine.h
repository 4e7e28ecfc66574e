#pragma once
// The engine: clock, scene, routines, delayed calls and systems, and the frame loop.
//
// One frame (Tick), in this order:
//   1. the clock advances by the real frame time (capped) times the time scale
//   2. systems' OnFrameBegin (input)
//   3. start steps of new components
//   4. every due fixed step: start steps, fixed-step callbacks, systems' OnFixedStep
//      (the physics step, then its buffered contacts)
//   5. start steps of components created during the fixed steps
//   6. frame steps (Update), then systems' OnFrameStep (animation)
//   7. completions posted by other threads run (MainThreadQueue), then routines
//      whose wait is over resume
//   8. due delayed calls run
//   9. after-frame steps (LateUpdate)
//  10. due timed destruction, then deferred destruction, then a requested scene load
//  11. systems' OnFrameEnd, then OnRender
// Only one Engine exists at a time; Engine::Current() reaches it.

#include "engine/core/DelayedCalls.h"
#include "engine/core/EngineSystem.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace engine {

struct EngineSettings {
    // Folders searched, in order, for assets ("scenes/Stage.scene.json", "art/tree.png").
    std::vector<std::string> AssetFolders;
    double MaxRealFrameTime = Clock::DEFAULT_MAX_REAL_FRAME_TIME;
};

class Engine {
public:
    explicit Engine(EngineSettings settings = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static Engine* CurrentOrNull();

    // Runs one frame covering realSeconds of real time.
    void Tick(double realSeconds);

    Clock& GetClock() { return _clock; }
    Scene& GetScene() { return *_scene; }
    RoutineScheduler& Routines() { return _routines; }
    DelayedCalls& Calls() { return _calls; }

    // Scenes. LoadScene takes effect at the end of the current frame; LoadSceneNow
    // replaces the scene at once (start-up and tests) and reports what went wrong.
    void LoadScene(std::string name);
    bool LoadSceneNow(std::string_view name, std::string& error);
    void SetScene(std::unique_ptr<Scene> scene); // replaces the scene at once
    bool IsSceneUnloading() const { return _isSceneUnloading; }

    // The full path of an asset, searching the asset folders; empty when not found.
    std::string ResolveAssetPath(std::string_view relativePath) const;
    const EngineSettings& Settings() const { return _settings; }

    template <class T>
    T& AddSystem(std::unique_ptr<T> system) {
        T& ref = *system;
        _systems.push_back(std::move(system));
        // Only a system of exactly this class is known to keep the defaults it seems to keep.
        const std::uint8_t hooks = typeid(ref) == typeid(T) ? EngineSystem::HooksOf<T>()
                                                            : std::uint8_t{EngineSystem::HOOKS_ALL};
        for (size_t i = 0; i < _hookSystems.size(); ++i) {
            if ((hooks & (1u << i)) != 0) {
                _hookSystems[i].push_back(&ref);
            }
        }
        return ref;
    }
    template <class T>
    T* GetSystem() const {
        // Game code asks for its systems every frame. Systems are only ever added, so the
        // first of a type stays the first: it is remembered by the engine's serial (never
        // shared by engines one after the other, and changed when the systems go).
        thread_local std::uint64_t foundIn = 0;
        thread_local T* found = nullptr;
        if (foundIn == _serial) {
            return found;
        }
        for (const auto& s : _systems) {
            if (auto* t = dynamic_cast<T*>(s.get())) {
                foundIn = _serial;
                found = t;
                return t;
            }
        }
        return nullptr;
    }

    void Quit() { _quitRequested = true; }
    bool IsQuitRequested() const { return _quitRequested; }

private:
    void ReplaceScene(std::unique_ptr<Scene> scene);
    template <class F>
    void ForEachSystem(F f);
    // Those systems that have the hook, in the order they were added.
    template <class F>
    void ForEachSystem(EngineSystem::EHooks hook, F f);

    EngineSettings _settings;
    Clock _clock;
    RoutineScheduler _routines;
    DelayedCalls _calls;
    std::unique_ptr<Scene> _scene;
    std::vector<std::unique_ptr<EngineSystem>> _systems;
    // Per frame hook (bit i of EngineSystem::EHooks), the systems that have it: most frames
    // would otherwise make some thirty calls to the empty defaults.
    std::array<std::vector<EngineSystem*>, EngineSystem::HOOK_COUNT> _hookSystems;
    std::uint64_t _serial = NextSerial(); // see GetSystem
    static std::uint64_t NextSerial();
    std::optional<std::string> _pendingSceneLoad;
    bool _isSceneUnloading = false;
    bool _quitRequested = false;
};

// Scene names are plain names (letters, digits, '_' and '-', at most MAX_SCENE_NAME): a name
// never reaches outside the asset folders' scenes/.
inline constexpr size_t MAX_SCENE_NAME = 64;
bool IsPlainSceneName(std::string_view name);

// Shorthands for game code: they act on the running engine's scene.
GameObject& Instantiate(const TemplateRef& source, Vector3 position, float rotation = 0.0f);
GameObject& Instantiate(const Template& source, Vector3 position, float rotation = 0.0f);
void Destroy(GameObject& object, float delaySeconds = 0.0f);
void Destroy(Component& component);

namespace SceneManager {
void LoadScene(std::string name);
const std::string& ActiveSceneName();
} // namespace SceneManager

namespace Application {
void Quit();
const char* Version();
} // namespace Application

} // namespace engine
