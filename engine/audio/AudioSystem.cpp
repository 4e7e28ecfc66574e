/*
 * Keeps one audio system reachable through a static pointer and turns AudioSource calls into calls
 * on its engine. A source stores no playing state, only voice ids: one for Play, a list for
 * PlayOneShot. Setters keep the value for later plays and pass it on to the voices already
 * started. Without a current system, plays do nothing and IsPlaying is false.
 */
#include "engine/audio/AudioSystem.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Fields.h"

#include <algorithm>

namespace engine {
namespace {
// Not owned. The system constructed last is the current one.
AudioSystem* g_current = nullptr;
}

AudioSystem::AudioSystem(AudioEngine::Backend backend, bool bNeverHeard)
    : _engine(backend), _isNeverHeard(bNeverHeard) {
    g_current = this;
}

AudioSystem::~AudioSystem() {
    _engine.StopAll();
    // A newer system may have taken the pointer, which must then survive the end of this one.
    if (g_current == this) {
        g_current = nullptr;
    }
}

AudioSystem* AudioSystem::Current() {
    return g_current;
}

void AudioSystem::OnFrameEnd() {
    if (_engine.ActiveBackend() == AudioEngine::Backend::Null) {
        // Without a device, silent time still passes, so one-shots end as they would.
        const double real = engine::Engine::Current().GetClock().RealDeltaTime();
        // Clamped before the cast, since converting a negative double to size_t is undefined. At
        // 48 kHz, 0.01 s pumps 480 frames.
        _engine.Pump(static_cast<std::size_t>(std::max(0.0, real) * AudioClip::SAMPLE_RATE));
    }
    _engine.Update();
}

void AudioSource::VisitFields(FieldVisitor& v) {
    v.Field("Clip", Clip);
    v.Field("Output", Output);
    // Binds the member and not SetVolume, so a value written here is heard from the next play on;
    // pitch and pan work alike.
    v.Field("Volume", _volume);
    v.Field("Pitch", _pitch);
    v.Field("PanStereo", _pan);
    v.Field("Loop", Loop);
    v.Field("PlayOnAwake", PlayOnAwake);
}

void AudioSource::Awake() {
    if (PlayOnAwake) {
        Play();
    }
}

void AudioSource::OnDisable() {
    // Ends one-shots too. Awake runs once, so PlayOnAwake does not restart the sound when the
    // source is enabled again.
    Stop();
}

AudioMixer::Group AudioSource::Group() const {
    switch (Output) {
    case EOutput::Music:
        return AudioMixer::Group::Music;
    case EOutput::Master:
        return AudioMixer::Group::Master;
    default:
        return AudioMixer::Group::Sfx;
    }
}

// Drops the ids of ended one-shots, so the list does not grow with each shot over the source's
// life.
void AudioSource::Forget() {
    AudioSystem* audio = AudioSystem::Current();
    if (!audio) {
        _oneShots.clear();
        return;
    }
    _oneShots.erase(std::remove_if(_oneShots.begin(), _oneShots.end(),
                                   [audio](VoiceId v) { return !audio->Engine().IsPlaying(v); }),
                    _oneShots.end());
}

void AudioSource::Play() {
    AudioSystem* audio = AudioSystem::Current();
    // Returns before the Stop below, so without a clip an earlier play keeps sounding.
    if (!audio || !Clip.Value) {
        return;
    }
    audio->Engine().Stop(_voice);
    // Output and Loop are read only here; changing them later leaves the running voice as it is.
    _voice = audio->Engine().Play(Clip.Value, Group(), _volume, _pitch, _pan, Loop);
}

void AudioSource::PlayOneShot() {
    AudioSystem* audio = AudioSystem::Current();
    if (!audio || !Clip.Value) {
        return;
    }
    Forget();
    // Passes false for looping even when Loop is set.
    _oneShots.push_back(audio->Engine().Play(Clip.Value, Group(), _volume, _pitch, _pan, false));
}

void AudioSource::Stop() {
    AudioSystem* audio = AudioSystem::Current();
    if (!audio) {
        return;
    }
    audio->Engine().Stop(_voice);
    for (VoiceId v : _oneShots) {
        audio->Engine().Stop(v);
    }
    _oneShots.clear();
    _voice = {};
}

bool AudioSource::IsPlaying() const {
    AudioSystem* audio = AudioSystem::Current();
    if (!audio) {
        return false;
    }
    if (audio->Engine().IsPlaying(_voice)) {
        return true;
    }
    return std::any_of(_oneShots.begin(), _oneShots.end(),
                       [audio](VoiceId v) { return audio->Engine().IsPlaying(v); });
}

void AudioSource::SetVolume(float volume) {
    _volume = volume;
    if (AudioSystem* audio = AudioSystem::Current()) {
        audio->Engine().SetVolume(_voice, volume);
        // Ids of ended shots may still be listed; their generation keeps them from touching a
        // newer voice in the same slot.
        for (VoiceId v : _oneShots) {
            audio->Engine().SetVolume(v, volume);
        }
    }
}

void AudioSource::SetPitch(float pitch) {
    _pitch = pitch;
    if (AudioSystem* audio = AudioSystem::Current()) {
        audio->Engine().SetPitch(_voice, pitch);
        for (VoiceId v : _oneShots) {
            audio->Engine().SetPitch(v, pitch);
        }
    }
}

void AudioSource::SetPanStereo(float pan) {
    _pan = pan;
    if (AudioSystem* audio = AudioSystem::Current()) {
        audio->Engine().SetPan(_voice, pan);
        for (VoiceId v : _oneShots) {
            audio->Engine().SetPan(v, pan);
        }
    }
}

void RegisterAudioComponents() {
    ComponentRegistry::Global().Register<AudioSource>("AudioSource");
    Assets::SetLoader<AudioClip>(
        [](std::string_view path) -> std::pair<std::shared_ptr<const AudioClip>, std::string> {
            Engine* engine = Engine::CurrentOrNull();
            const std::string full = engine ? engine->ResolveAssetPath(path) : std::string(path);
            if (full.empty()) {
                return {nullptr, "sound '" + std::string(path) + "' not found"};
            }
            // Looked up at each load and not at registration, so the system may be created after
            // this function has run.
            const AudioSystem* audio = AudioSystem::Current();
            AudioClip::LoadResult loaded = audio && audio->IsNeverHeard()
                                               ? AudioClip::LoadWavLength(full)
                                               : AudioClip::LoadWav(full);
            return {loaded.Clip, loaded.Error};
        });
}

} // namespace engine
