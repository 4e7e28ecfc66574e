#pragma once
// A service the engine runs at fixed points of every frame (physics, input,
// animation, audio, drawing). Systems are owned by the Engine and run in the
// order they were added.

#include <cstdint>
#include <type_traits>

namespace engine {

class EngineSystem {
public:
    virtual ~EngineSystem() = default;

    virtual void OnFrameBegin() {}    // before any step: read input
    virtual void OnFixedStep() {}     // after the fixed-step callbacks: simulate, dispatch contacts
    virtual void OnFrameStep() {}     // after the frame steps: advance animations
    virtual void OnFrameEnd() {}      // after destruction and scene loads
    virtual void OnRender() {}        // last: draw and present
    virtual void OnSceneUnloaded() {} // every object of the old scene is gone

    // The frame hooks above, by the bit the engine keeps for each: a system handed over as its
    // own class is called only for those that class overrides (most systems have one), one
    // handed over as a base for all of them.
    enum EHooks : std::uint8_t {
        HOOK_FRAME_BEGIN = 1 << 0,
        HOOK_FIXED_STEP = 1 << 1,
        HOOK_FRAME_STEP = 1 << 2,
        HOOK_FRAME_END = 1 << 3,
        HOOK_RENDER = 1 << 4,
        HOOK_COUNT = 5,
        HOOKS_ALL = (1 << HOOK_COUNT) - 1,
    };
    template <class T>
    static constexpr std::uint8_t HooksOf();
};

namespace system_hooks {
// True when T leaves the hook to EngineSystem's empty default. A name T declares anew or an
// override T keeps private read as overridden, so they are called.
template <class T>
concept KeepsFrameBegin = requires {
    requires std::is_same_v<decltype(&T::OnFrameBegin), void (EngineSystem::*)()>;
};
template <class T>
concept KeepsFixedStep = requires {
    requires std::is_same_v<decltype(&T::OnFixedStep), void (EngineSystem::*)()>;
};
template <class T>
concept KeepsFrameStep = requires {
    requires std::is_same_v<decltype(&T::OnFrameStep), void (EngineSystem::*)()>;
};
template <class T>
concept KeepsFrameEnd = requires {
    requires std::is_same_v<decltype(&T::OnFrameEnd), void (EngineSystem::*)()>;
};
template <class T>
concept KeepsRender = requires {
    requires std::is_same_v<decltype(&T::OnRender), void (EngineSystem::*)()>;
};
} // namespace system_hooks

template <class T>
constexpr std::uint8_t EngineSystem::HooksOf() {
    using namespace system_hooks;
    std::uint8_t hooks = 0;
    hooks |= KeepsFrameBegin<T> ? 0 : HOOK_FRAME_BEGIN;
    hooks |= KeepsFixedStep<T> ? 0 : HOOK_FIXED_STEP;
    hooks |= KeepsFrameStep<T> ? 0 : HOOK_FRAME_STEP;
    hooks |= KeepsFrameEnd<T> ? 0 : HOOK_FRAME_END;
    hooks |= KeepsRender<T> ? 0 : HOOK_RENDER;
    return hooks;
}

} // namespace engine
