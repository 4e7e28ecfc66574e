/*
 * Drives the game frame by frame: Tick advances the clock, then steps the scene, the systems, the
 * routines and the delayed calls in a fixed order. A scene change asked for with LoadScene waits
 * in _pendingSceneLoad until the frame's steps and destruction are done, while LoadSceneNow and
 * SetScene act at once; all of them swap scenes through ReplaceScene. The free functions at the
 * end forward to the current engine or to the object's own scene.
 */
#include "engine/core/Engine.h"

#include "engine/core/JsonInput.h"

#include "engine/core/MainThreadQueue.h"

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/SceneLoader.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <bit>

namespace engine {
namespace {
Engine* g_current = nullptr;
}

Engine::Engine(EngineSettings settings)
    : _settings(std::move(settings)), _scene(std::make_unique<Scene>("Empty")) {
    if (g_current) {
        Log::Error("A second Engine was created; the newest one is current");
    }
    g_current = this;
    MainThreadQueue::Instance().Reset(); // results meant for an earlier engine are gone
    _clock.SetMaxRealFrameTime(_settings.MaxRealFrameTime);
}

Engine::~Engine() {
    // The scene goes first, while routines, delayed calls and systems still exist for whatever its
    // objects do as they are unloaded.
    _isSceneUnloading = true;
    _scene->UnloadAll();
    _isSceneUnloading = false;
    _routines.Clear();
    _calls.Clear();
    _serial = NextSerial(); // what GetSystem remembered is about to go
    // These lists hold plain pointers into _systems, so they are emptied before the owners are.
    for (auto& systems : _hookSystems) {
        systems.clear();
    }
    _systems.clear();
    MainThreadQueue::Instance().Close(); // nothing is delivered once the program quits
    // An older engine destroyed after a newer one was created must leave the newer one current.
    if (g_current == this) {
        g_current = nullptr;
    }
}

std::uint64_t Engine::NextSerial() {
    static std::atomic<std::uint64_t> serial{0};
    // The first serial is 1, so the 0 that GetSystem's foundIn starts with matches no engine.
    return serial.fetch_add(1, std::memory_order_relaxed) + 1;
}

Engine& Engine::Current() {
    // Needs a live Engine; code that may run without one asks CurrentOrNull.
    return *g_current;
}
Engine* Engine::CurrentOrNull() {
    return g_current;
}

template <class F>
void Engine::ForEachSystem(F f) {
    // Walks by index and reads the size again each time, since f may add a system and a growing
    // vector would invalidate iterators.
    for (size_t i = 0; i < _systems.size(); ++i) {
        f(*_systems[i]);
    }
}

// The hook must be a single bit, whose position picks the list: HOOK_FRAME_STEP is 1 << 2, so
// countr_zero gives 2.
template <class F>
void Engine::ForEachSystem(EngineSystem::EHooks hook, F f) {
    // A system added by a hook is in the list by the time the walk reaches its place.
    const std::vector<EngineSystem*>& systems = _hookSystems[std::countr_zero(unsigned{hook})];
    for (size_t i = 0; i < systems.size(); ++i) {
        f(*systems[i]);
    }
}

void Engine::Tick(double realSeconds) {
    _clock.BeginFrame(realSeconds);
    ForEachSystem(EngineSystem::HOOK_FRAME_BEGIN, [](EngineSystem& s) { s.OnFrameBegin(); });
    _scene->RunStartSteps();

    // Runs as often as the clock has fixed steps due, possibly not at all. Start steps are
    // repeated inside, so a component created in one fixed step is started before the next.
    while (_clock.NextFixedStep()) {
        _scene->RunStartSteps();
        _scene->RunFixedSteps();
        ForEachSystem(EngineSystem::HOOK_FIXED_STEP, [](EngineSystem& s) { s.OnFixedStep(); });
        _clock.EndFixedStep();
    }

    _scene->RunStartSteps();
    _scene->RunFrameSteps();
    ForEachSystem(EngineSystem::HOOK_FRAME_STEP, [](EngineSystem& s) { s.OnFrameStep(); });
    MainThreadQueue::Instance().Drain();
    _routines.ResumeDue(_clock.Now(), _clock.FrameCount());
    _calls.RunDue(_clock.Now());
    _scene->RunAfterFrameSteps();

    _scene->RunDueTimedDestruction(_clock.Now());
    _scene->FlushDestruction();
    if (_pendingSceneLoad) {
        // The name is moved out and the request cleared before loading, so a LoadScene made during
        // the load is kept for the next frame instead of being wiped.
        std::string name = std::move(*_pendingSceneLoad);
        _pendingSceneLoad.reset();
        std::string error;
        if (!LoadSceneNow(name, error)) {
            Log::Failure("LoadScene(\"" + name + "\") failed: " + error);
        }
    }
    ForEachSystem(EngineSystem::HOOK_FRAME_END, [](EngineSystem& s) { s.OnFrameEnd(); });
    ForEachSystem(EngineSystem::HOOK_RENDER, [](EngineSystem& s) { s.OnRender(); });
}

void Engine::LoadScene(std::string name) {
    // A second request in the same frame replaces the first.
    _pendingSceneLoad = std::move(name);
}

void Engine::ReplaceScene(std::unique_ptr<Scene> scene) {
    _isSceneUnloading = true;
    _scene->UnloadAll();
    _isSceneUnloading = false;
    ForEachSystem([](EngineSystem& s) { s.OnSceneUnloaded(); });
    // The old Scene object, already unloaded, lives until this assignment, so during
    // OnSceneUnloaded GetScene still returns it and not the new one.
    _scene = std::move(scene);
}

void Engine::SetScene(std::unique_ptr<Scene> scene) {
    ReplaceScene(std::move(scene));
}

bool IsPlainSceneName(std::string_view name) {
    if (name.empty() || name.size() > MAX_SCENE_NAME) {
        return false;
    }
    return std::all_of(name.begin(), name.end(), [](char c) {
        // Dots and slashes fail here, so "../Stage" is refused before it becomes part of a path.
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_' || c == '-';
    });
}

bool Engine::LoadSceneNow(std::string_view name, std::string& error) {
    if (!IsPlainSceneName(name)) {
        error = "'" + std::string(name) + "' is not a scene name (letters, digits, '_' or '-')";
        return false;
    }
    const std::string relative = "scenes/" + std::string(name) + ".scene.json";
    const std::string path = ResolveAssetPath(relative);
    if (path.empty()) {
        error = "scene file '" + relative + "' not found in the asset folders";
        return false;
    }
    std::vector<std::string> templateErrors;
    std::optional<SceneDescription> description =
        SceneLoader::ReadFileToBuild(path, templateErrors, error);
    if (!description) {
        return false;
    }
    // Built before it runs, so a scene with a problem never replaces the running one.
    auto scene = std::make_unique<Scene>(std::string(name));
    // The callback below moves the unique_ptr into the engine, but the Scene itself stays at the
    // same address, so this reference remains valid for the rest of the build.
    Scene& building = *scene;
    const bool isBuilt = SceneLoader::BuildScene(
        building, *description, templateErrors, [&] { ReplaceScene(std::move(scene)); }, error);
    ReleaseJson(description->Objects); // the scene's objects are built: some 200 KB of tree
    return isBuilt;
}

std::string Engine::ResolveAssetPath(std::string_view relativePath) const {
    if (!Assets::IsAssetPath(relativePath)) {
        return {};
    }
    // The first folder that has the path wins, so earlier folders override later ones. With
    // folders "mods" and "assets", "art/tree.png" is tried as "mods/art/tree.png", then
    // "assets/art/tree.png".
    for (const std::string& folder : _settings.AssetFolders) {
        // Joined as a path joins them (a separator unless the folder is empty or ends in one)
        // and asked of the file system as text: making paths of both split each into its
        // parts, most of what finding an asset cost.
        std::string candidate = folder;
        // An empty folder gets no slash, which would turn the relative path into one from the file
        // system's root.
        if (!candidate.empty() && candidate.back() != '/') {
            candidate += '/';
        }
        candidate.append(relativePath);
        struct stat status {};
        if (::stat(candidate.c_str(), &status) == 0) {
            return candidate;
        }
    }
    return {};
}

GameObject& Instantiate(const TemplateRef& source, Vector3 position, float rotation) {
    return Engine::Current().GetScene().Instantiate(source, position, rotation);
}

GameObject& Instantiate(const Template& source, Vector3 position, float rotation) {
    return Engine::Current().GetScene().Instantiate(source, position, rotation);
}

void Destroy(GameObject& object, float delaySeconds) {
    // Goes through the object's own scene, which need not be the engine's current one, for
    // instance while a new scene is still being built.
    object.GetScene().Destroy(object, delaySeconds);
}

void Destroy(Component& component) {
    component.GetGameObject().GetScene().Destroy(component);
}

namespace SceneManager {
void LoadScene(std::string name) {
    Engine::Current().LoadScene(std::move(name));
}
const std::string& ActiveSceneName() {
    return Engine::Current().GetScene().Name();
}
} // namespace SceneManager

namespace Application {
void Quit() {
    Engine::Current().Quit();
}
const char* Version() {
    return CANDY_VERSION;
}
} // namespace Application

} // namespace engine
