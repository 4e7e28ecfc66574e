/*
 * Turns the game thread's calls into commands for the renderer and keeps the game's own record of
 * each voice slot. Play picks a slot, queues the command and only then rewrites the slot. Calls
 * that take a voice id check it through Live, which compares its generation with the slot's and
 * with the last one the renderer reported ended. Clips are owned here, in the slots or in _retired
 * once a slot is taken over, until that report arrives. Without a device the ring is drained on
 * the caller's thread, by Update, Pump, MixInto or a Send that finds it full.
 */
#include "engine/audio/AudioEngine.h"

#include "engine/audio/SdlAudioDevice.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr std::size_t PUMP_BLOCK_FRAMES = 1024;

float FiniteOr(float value, float fallback) {
    return std::isfinite(value) ? value : fallback;
}
// NaN and infinity become silence. There is no upper limit, so 2.0 doubles the samples.
float CleanVolume(float volume) {
    return std::max(0.0f, FiniteOr(volume, 0.0f));
}
float CleanPan(float pan) {
    return std::clamp(FiniteOr(pan, 0.0f), -1.0f, 1.0f);
}
// A pitch that is not finite falls back to normal speed, because the renderer adds this value to a
// voice's position for each frame and one NaN would stick there.
float CleanPitch(float pitch) {
    return std::clamp(FiniteOr(pitch, 1.0f), -AudioEngine::MAX_PITCH, AudioEngine::MAX_PITCH);
}

} // namespace

AudioEngine::AudioEngine(Backend backend) : _renderer(_mixer, _commands) {
    _retired.reserve(VOICE_COUNT);
    if (backend != Backend::Device) {
        return;
    }
    // Opened in the body, once the mixer, ring and renderer are built, because the device is
    // handed the renderer to call.
    SdlAudioDevice::OpenResult opened = SdlAudioDevice::Open(_renderer);
    if (opened.Device) {
        _device = std::move(opened.Device);
    } else {
        Log::Info("audio: no output device (" + opened.Error + "), continuing without sound");
    }
}

// Defined here because the header only forward-declares SdlAudioDevice, and unique_ptr needs the
// complete type to delete it.
AudioEngine::~AudioEngine() {
    _device.reset();
}

VoiceId AudioEngine::Play(std::shared_ptr<const AudioClip> clip, AudioMixer::Group group,
                          float volume, float pitch, float pan, bool bLoop) {
    if (!clip) {
        return {};
    }
    ReleaseFinished();
    std::optional<std::uint32_t> chosen = ChooseSlot();
    if (!chosen) {
        return {};
    }
    Slot& slot = _slots[*chosen];
    // Generation 0 is kept for a slot that has never played, which ChooseSlot tests for, so the
    // count steps over it.
    std::uint32_t generation = slot.Generation + 1 == 0 ? 1 : slot.Generation + 1;

    AudioCommand command;
    command.Kind = AudioCommand::Type::Play;
    command.Slot = *chosen;
    command.Generation = generation;
    command.Clip = clip.get();
    command.Group = group;
    command.Volume = CleanVolume(volume);
    command.Pitch = CleanPitch(pitch);
    command.Pan = CleanPan(pan);
    command.IsLooping = bLoop;
    // Sent before the slot is touched: if the queue refuses the command, the voice now in the slot
    // keeps its clip and its id stays good.
    if (!Send(command)) {
        return {};
    }
    // The renderer may read a stolen voice's clip until it takes the new Play, so the clip waits
    // in _retired under its old generation. If generation 6 steals slot 3 from 5, the clip of 5
    // goes once slot 3 reports 5 or later as ended.
    if (slot.Clip && !IsOver(*chosen)) {
        _retired.push_back({*chosen, slot.Generation, std::move(slot.Clip)});
    }
    // The rising play count becomes StartOrder, by which ChooseSlot finds the oldest voice. The
    // fresh Slot also clears an earlier stop request.
    slot = Slot{generation, std::move(clip), ++_playCount, bLoop, false};
    _hasPlayedSinceRelease = true;
    return {*chosen, generation};
}

void AudioEngine::Stop(VoiceId voice) {
    if (!IsPlaying(voice)) {
        return;
    }
    AudioCommand command;
    command.Kind = AudioCommand::Type::Stop;
    // Marked only when the command was queued; after a dropped Stop the voice still sounds and
    // still counts as playing. Once marked, the id is dead for the game at once, even if the audio
    // side has yet to act.
    if (SendToVoice(voice, command)) {
        _slots[voice.Slot].IsStopRequested = true;
    }
}

void AudioEngine::StopAll() {
    AudioCommand command;
    command.Kind = AudioCommand::Type::StopAll;
    if (!Send(command)) {
        return;
    }
    // Unused slots are marked too, which does no harm: ChooseSlot tests for a free slot before it
    // looks at the mark.
    for (Slot& slot : _slots) {
        slot.IsStopRequested = true;
    }
}

bool AudioEngine::IsPlaying(VoiceId voice) const {
    return Live(voice) != nullptr;
}

bool AudioEngine::SetVolume(VoiceId voice, float volume) {
    AudioCommand command;
    command.Kind = AudioCommand::Type::SetVolume;
    command.Volume = CleanVolume(volume);
    return SendToVoice(voice, command);
}

bool AudioEngine::SetPitch(VoiceId voice, float pitch) {
    AudioCommand command;
    command.Kind = AudioCommand::Type::SetPitch;
    command.Pitch = CleanPitch(pitch);
    return SendToVoice(voice, command);
}

bool AudioEngine::SetPan(VoiceId voice, float pan) {
    AudioCommand command;
    command.Kind = AudioCommand::Type::SetPan;
    command.Pan = CleanPan(pan);
    return SendToVoice(voice, command);
}

std::optional<double> AudioEngine::PositionSeconds(VoiceId voice) const {
    if (!IsPlaying(voice)) {
        return std::nullopt;
    }
    AudioRenderer::Position position = _renderer.PositionOf(voice.Slot);
    // Until the renderer takes the Play, the slot still publishes the position of the voice that
    // held it before, so the generation must match before the frame is used. Frame 24000 then
    // gives 0.5 seconds.
    if (position.Generation != voice.Generation) {
        return 0.0; // queued, not mixed yet
    }
    return static_cast<double>(position.Frame) / AudioClip::SAMPLE_RATE;
}

std::size_t AudioEngine::PlayingCount() const {
    std::size_t count = 0;
    for (std::uint32_t i = 0; i < VOICE_COUNT; ++i) {
        // An unused slot has generation 0, which IsOver counts as ended, so it adds nothing.
        count += IsPlaying({i, _slots[i].Generation}) ? 1 : 0;
    }
    return count;
}

void AudioEngine::Update() {
    // Rendering no frames applies the queued commands and moves no voice. With a device this is
    // skipped, since its thread drains the ring.
    if (!_device) {
        _renderer.Render(nullptr, 0);
    }
    ReleaseFinished();
}

bool AudioEngine::Pump(std::size_t frames) {
    if (_device) {
        return false;
    }
    // Nothing listens to pumped time: the voices move on as mixing would move them, in the
    // same blocks, without a sound being made.
    while (frames > 0) {
        // The last block may be shorter: 2500 frames go as 1024, 1024 and 452.
        std::size_t block = std::min(frames, PUMP_BLOCK_FRAMES);
        _renderer.Advance(block);
        frames -= block;
    }
    ReleaseFinished();
    return true;
}

bool AudioEngine::MixInto(std::span<float> buffer) {
    if (_device) {
        return false;
    }
    // The division drops an odd trailing float: a buffer of 5 gets 2 frames and its last element
    // is left as it was.
    _renderer.Render(buffer.data(), buffer.size() / AudioClip::CHANNELS);
    ReleaseFinished();
    return true;
}

bool AudioEngine::IsOver(std::uint32_t slot) const {
    return _renderer.EndedGeneration(slot) >= _slots[slot].Generation;
}

// Gives null for an id that is invalid, out of range, from an earlier use of the slot, told to
// stop or already over. The range check must come before the id indexes _slots.
const AudioEngine::Slot* AudioEngine::Live(VoiceId voice) const {
    if (!voice.IsValid() || voice.Slot >= VOICE_COUNT) {
        return nullptr;
    }
    const Slot& slot = _slots[voice.Slot];
    if (slot.Generation != voice.Generation || slot.IsStopRequested || IsOver(voice.Slot)) {
        return nullptr;
    }
    return &slot;
}

std::optional<std::uint32_t> AudioEngine::ChooseSlot() const {
    std::optional<std::uint32_t> stopped;
    std::optional<std::uint32_t> oldestOneShot;
    for (std::uint32_t i = 0; i < VOICE_COUNT; ++i) {
        const Slot& slot = _slots[i];
        if (slot.Generation == 0 || IsOver(i)) {
            return i;
        }
        auto older = [&](const std::optional<std::uint32_t>& best) {
            return !best || slot.StartOrder < _slots[*best].StartOrder;
        };
        // Tested before looping, so a loop that was told to stop can be reused like any other
        // stopped voice.
        if (slot.IsStopRequested) {
            if (older(stopped)) {
                stopped = i;
            }
        } else if (!slot.IsLooping && older(oldestOneShot)) {
            oldestOneShot = i;
        }
    }
    // Empty when all the slots hold loops that nobody has stopped; Play then gives an invalid id.
    return stopped ? stopped : oldestOneShot;
}

bool AudioEngine::Send(const AudioCommand& command) {
    if (_commands.TryPush(command)) {
        return true;
    }
    if (!_device) {
        // Nobody else consumes the queue on Null: apply what is waiting, then retry.
        _renderer.Render(nullptr, 0);
        if (_commands.TryPush(command)) {
            return true;
        }
    }
    // Logged once in the engine's life, as the flag is not cleared; later drops show only in the
    // return value.
    if (!_hasReportedFullQueue) {
        Log::Error("audio: command queue full, dropping sound commands");
        _hasReportedFullQueue = true;
    }
    return false;
}

// Takes the command by value and fills in the address, so callers set just the kind and the one
// value it carries.
bool AudioEngine::SendToVoice(VoiceId voice, AudioCommand command) {
    if (!IsPlaying(voice)) {
        return false;
    }
    command.Slot = voice.Slot;
    command.Generation = voice.Generation;
    return Send(command);
}

void AudioEngine::ReleaseFinished() {
    // Read before the slots: a voice that ends while they are looked at is seen next time.
    const std::uint64_t endCount = _renderer.EndCount();
    // Called from each Play and Update, so the scan of all slots is skipped when no voice has
    // ended and none has started since the last one.
    if (endCount == _releasedAtEndCount && !_hasPlayedSinceRelease) {
        return;
    }
    _releasedAtEndCount = endCount;
    _hasPlayedSinceRelease = false;
    std::erase_if(_retired, [&](const RetiredClip& retired) {
        // Generations count up within a slot, so a report for 6 also frees a clip retired under 5.
        return _renderer.EndedGeneration(retired.Slot) >= retired.Generation;
    });
    for (std::uint32_t i = 0; i < VOICE_COUNT; ++i) {
        if (_slots[i].Clip && IsOver(i)) {
            // The generation stays in the slot, and the next Play counts on from it. The clip is
            // let go here, on the game's side; the renderer holds plain pointers and frees
            // nothing.
            _slots[i].Clip.reset();
        }
    }
}

} // namespace engine
