#pragma once
// The running engine's sound: owns the audio engine (a device, or silence when there
// is none), keeps its bookkeeping once per frame and loads WAV clip assets.

#include "engine/audio/AudioEngine.h"
#include "engine/core/EngineSystem.h"

#include <memory>

namespace engine {

class AudioSystem final : public EngineSystem {
public:
    explicit AudioSystem(AudioEngine::Backend backend = AudioEngine::Backend::Device);
    ~AudioSystem() override;

    static AudioSystem* Current();
    AudioEngine& Engine() { return _engine; }
    AudioMixer& Mixer() { return _engine.Mixer(); }

    void OnFrameEnd() override;

private:
    AudioEngine _engine;
};

// Registers AudioSource and the WAV clip loader.
void RegisterAudioComponents();

} // namespace engine
