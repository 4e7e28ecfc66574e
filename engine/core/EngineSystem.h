#pragma once
// A service the engine runs at fixed points of every frame (physics, input,
// animation, audio, drawing). Systems are owned by the Engine and run in the
// order they were added.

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
};

} // namespace engine
