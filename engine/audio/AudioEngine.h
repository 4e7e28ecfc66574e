#pragma once
// What the game talks to for sound: plays clips on a fixed pool of voices through the mixer's
// groups, and controls them while they sound. Every call here belongs to the game thread; they
// only queue commands for the audio thread and read its state back through atomics, so none of
// them waits for the audio thread.
//
// Each Play is a new voice, so repeated one-shots of one clip overlap. When all voices are busy,
// a voice already told to stop is reused first, then the oldest non-looping voice is stolen; if
// every voice is a loop, the new play is refused (an invalid VoiceId). A clip stays alive (the
// engine keeps its shared_ptr) until the audio thread has reported the voice over.
//
// Backends: Device opens the sound card and falls back by itself to Null, with one info line in
// the log, when there is none. With Null nothing is heard and time only moves when the owner
// calls Pump(frames) or MixInto(...); MixInto hands back exactly what would have been heard,
// which is how tests listen. Pump mixes nothing: voices move on and end exactly as mixing
// would move them.

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioRenderer.h"
#include "engine/audio/VoiceId.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace engine {

class SdlAudioDevice;

class AudioEngine {
public:
    enum class Backend { Device, Null };
    static constexpr std::size_t VOICE_COUNT = AudioRenderer::VOICE_COUNT;
    static constexpr float MAX_PITCH = 8.0f; // playback rates are clamped to +-MAX_PITCH

    explicit AudioEngine(Backend backend = Backend::Device);
    ~AudioEngine();
    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

    AudioMixer& Mixer() { return _mixer; }
    const AudioMixer& Mixer() const { return _mixer; }

    // volume is linear (0 silent, 1 as recorded), pitch a playback rate (negative: backwards),
    // pan -1 left .. 1 right. A null clip gives an invalid id.
    VoiceId Play(std::shared_ptr<const AudioClip> clip, AudioMixer::Group group,
                 float volume = 1.0f, float pitch = 1.0f, float pan = 0.0f, bool bLoop = false);
    void Stop(VoiceId voice);
    void StopAll();
    // From the game's side: true from Play until it ends by itself, is stopped or stolen.
    bool IsPlaying(VoiceId voice) const;
    // False when the voice is no longer playing; the change applies from the next mixed block.
    bool SetVolume(VoiceId voice, float volume);
    bool SetPitch(VoiceId voice, float pitch);
    bool SetPan(VoiceId voice, float pan);
    // Seconds into the clip the voice has reached (as of the last mixed block).
    std::optional<double> PositionSeconds(VoiceId voice) const;
    std::size_t PlayingCount() const;

    // Once a frame: lets go of clips whose voices are over. On Null it also applies queued
    // commands, so a game that never pumps still cannot fill the queue.
    void Update();

    // Null backend only (false on a live device, whose thread owns the mixing).
    bool Pump(std::size_t frames);
    // Interleaved stereo; mixes buffer.size() / 2 frames.
    bool MixInto(std::span<float> buffer);

    Backend ActiveBackend() const { return _device ? Backend::Device : Backend::Null; }

private:
    struct Slot {
        std::uint32_t Generation = 0;
        std::shared_ptr<const AudioClip> Clip;
        std::uint64_t StartOrder = 0;
        bool IsLooping = false;
        bool IsStopRequested = false;
    };
    struct RetiredClip {
        std::uint32_t Slot = 0;
        std::uint32_t Generation = 0;
        std::shared_ptr<const AudioClip> Clip;
    };

    bool IsOver(std::uint32_t slot) const;
    const Slot* Live(VoiceId voice) const;
    std::optional<std::uint32_t> ChooseSlot() const;
    bool Send(const AudioCommand& command);
    bool SendToVoice(VoiceId voice, AudioCommand command);
    void ReleaseFinished();

    AudioMixer _mixer;
    AudioRenderer::CommandRing _commands;
    AudioRenderer _renderer;
    std::array<Slot, VOICE_COUNT> _slots;
    std::vector<RetiredClip> _retired;
    std::uint64_t _playCount = 0;
    // What ReleaseFinished last looked at: which clips can go changes only when a voice ends
    // or a play takes a slot.
    std::uint64_t _releasedAtEndCount = ~std::uint64_t{0};
    bool _hasPlayedSinceRelease = false;
    bool _hasReportedFullQueue = false;
    // Last: destroyed first, so the callback has stopped before anything it reads goes away.
    std::unique_ptr<SdlAudioDevice> _device;
};

} // namespace engine
