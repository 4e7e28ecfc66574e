#pragma once
// The running engine's sound: owns the audio engine (a device, or silence when there
// is none), keeps its bookkeeping once per frame and loads WAV clip assets.

#include "engine/audio/AudioEngine.h"
#include "engine/core/EngineSystem.h"

#include <memory>

namespace engine {

class AudioSystem final : public EngineSystem {
public:
    // bNeverHeard: a run nobody listens to (headless, screenshots) loads clips as lengths
    // only, after the same checks; they play silently for as long as they would sound.
    explicit AudioSystem(AudioEngine::Backend backend = AudioEngine::Backend::Device,
                         bool bNeverHeard = false);
    ~AudioSystem() override;

    static AudioSystem* Current();
    AudioEngine& Engine() { return _engine; }
    AudioMixer& Mixer() { return _engine.Mixer(); }
    bool IsNeverHeard() const { return _isNeverHeard; }

    void OnFrameEnd() override;

private:
    AudioEngine _engine;
    bool _isNeverHeard = false;
};

// Registers AudioSource and the WAV clip loader.
void RegisterAudioComponents();

} // namespace engine
