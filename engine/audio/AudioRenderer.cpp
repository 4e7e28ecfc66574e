/*
 * Holds the voices as the audio side sees them. Render and Advance first apply the queued
 * commands, then move each active voice on by a block, Render adding its samples to the output and
 * Advance moving only its position. After the block a voice either publishes its position or is
 * ended, and the ended generation tells the game side that the clip is free. The voices themselves
 * have no lock, so Render and Advance must not run at the same time; the game side reads back
 * through the atomics.
 */
#include "engine/audio/AudioRenderer.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/RepeatedAdd.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {
namespace {

// Brings a position back into [0, length) for a looping voice.
double Wrap(double position, double length) {
    // fmod keeps the sign, so -1 in a clip of 100 frames stays -1 and becomes 99 below. A tiny
    // negative value can round up to exactly 100 when the length is added, which the last line
    // turns into 0.
    double wrapped = std::fmod(position, length);
    if (wrapped < 0.0) {
        wrapped += length;
    }
    return wrapped >= length ? 0.0 : wrapped;
}

// How many steps from `position` keep it in [0, length - 1), where frame i0 + 1 exists.
std::size_t SafeRun(double position, double step, std::size_t length) {
    double last = static_cast<double>(length) - 1.0;
    // Also covers clips of one frame, where last is 0 and no position has a next frame.
    if (position < 0.0 || position >= last) {
        return 0;
    }
    // The step must not be 0; both callers return before that. From 0 at step 1 in 100 frames,
    // steps is 99 and the run 98, covering frames 0 to 97. Backwards from 10 at step -1, steps is
    // 11 and the run 10, ending on frame 1. The callers take what is left one frame at a time.
    double steps = step > 0.0 ? (last - position) / step : position / -step + 1.0;
    return steps > 2.0 ? static_cast<std::size_t>(steps) - 1 : 0;
}

} // namespace

AudioRenderer::AudioRenderer(const AudioMixer& mixer, CommandRing& commands)
    : _mixer(mixer), _commands(commands) {}

void AudioRenderer::Render(float* out, std::size_t frames) {
    AudioCommand command;
    while (_commands.TryPop(command)) {
        Apply(command);
    }
    // Without output only the commands are applied and the voices stay where they are, which is
    // how the engine empties the queue when it has no device.
    if (frames == 0 || out == nullptr) {
        return;
    }
    // Voices add themselves to the buffer, so it has to start from zero.
    std::memset(out, 0, frames * AudioClip::CHANNELS * sizeof(float));

    std::array<float, AudioMixer::GROUP_COUNT> gains{};
    // Read once per block, so all voices in it share the same levels and a volume change is heard
    // from the next block.
    for (int g = 0; g < AudioMixer::GROUP_COUNT; ++g) {
        gains[g] = _mixer.EffectiveGain(static_cast<AudioMixer::Group>(g));
    }
    for (std::uint32_t slot = 0; slot < VOICE_COUNT; ++slot) {
        Voice& voice = _voices[slot];
        if (!voice.IsActive) {
            continue;
        }
        // A clip that has only a length offers no samples to read, but its voice must still move
        // on and end on time.
        const bool goesOn =
            voice.Clip->HasSamples()
                ? MixVoice(voice, out, frames, gains[static_cast<std::size_t>(voice.Group)])
                : AdvanceVoice(voice, frames);
        if (goesOn) {
            PublishPosition(slot);
        } else {
            End(slot);
        }
    }
}

void AudioRenderer::Advance(std::size_t frames) {
    AudioCommand command;
    while (_commands.TryPop(command)) {
        Apply(command);
    }
    if (frames == 0) {
        return;
    }
    // The playing voices in slot order, as Render visits them; ending one clears only its bit.
    for (std::uint64_t active = _activeSlots; active != 0; active &= active - 1) {
        // The lowest set bit is the next slot. A mask of 20 gives slot 2, then 20 & 19 leaves 16,
        // which gives slot 4.
        const auto slot = static_cast<std::uint32_t>(std::countr_zero(active));
        Voice& voice = _voices[slot];
        if (AdvanceVoice(voice, frames)) {
            PublishPosition(slot);
        } else {
            End(slot);
        }
    }
}

std::uint32_t AudioRenderer::EndedGeneration(std::uint32_t slot) const {
    // Pairs with the release store in End: whoever sees the generation here also sees that the
    // voice has dropped its clip pointer.
    return slot < VOICE_COUNT ? _ended[slot].load(std::memory_order_acquire) : 0;
}

AudioRenderer::Position AudioRenderer::PositionOf(std::uint32_t slot) const {
    if (slot >= VOICE_COUNT) {
        return {};
    }
    // Generation and frame share one 64-bit value, so a reader cannot get the frame of one voice
    // with the generation of another.
    std::uint64_t packed = _positions[slot].load(std::memory_order_relaxed);
    return {static_cast<std::uint32_t>(packed >> 32), static_cast<std::uint32_t>(packed)};
}

void AudioRenderer::Apply(const AudioCommand& command) {
    if (command.Kind == AudioCommand::Type::StopAll) {
        for (std::uint32_t slot = 0; slot < VOICE_COUNT; ++slot) {
            End(slot);
        }
        return;
    }
    if (command.Slot >= VOICE_COUNT) {
        return;
    }
    // Handled before Find, because a Play brings a new generation that no voice in the slot has
    // yet.
    if (command.Kind == AudioCommand::Type::Play) {
        Start(command.Slot, command);
        return;
    }
    Voice* voice = Find(command.Slot, command.Generation);
    if (voice == nullptr) {
        return; // already over: a late command for a voice that ended by itself
    }
    switch (command.Kind) {
    case AudioCommand::Type::Stop:
        End(command.Slot);
        break;
    case AudioCommand::Type::SetVolume:
        voice->Volume = command.Volume;
        break;
    case AudioCommand::Type::SetPitch:
        voice->Pitch = command.Pitch;
        break;
    case AudioCommand::Type::SetPan:
        voice->Pan = command.Pan;
        break;
    // Play and StopAll have returned above.
    default:
        break;
    }
}

void AudioRenderer::Start(std::uint32_t slot, const AudioCommand& command) {
    // Must run before the fields are overwritten: End reports the generation still in the voice,
    // and that report lets the game side free the clip of a stolen voice.
    End(slot);
    Voice& voice = _voices[slot];
    voice.Clip = command.Clip;
    voice.Generation = command.Generation;
    voice.Volume = command.Volume;
    voice.Pitch = command.Pitch;
    voice.Pan = command.Pan;
    voice.Group = command.Group;
    voice.IsLooping = command.IsLooping;
    std::size_t length = voice.Clip != nullptr ? voice.Clip->FrameCount() : 0;
    // Backwards playback starts on the last frame: 99 for a clip of 100 frames.
    voice.Position = command.Pitch < 0.0f && length > 0 ? static_cast<double>(length - 1) : 0.0;
    voice.IsActive = true;
    _activeSlots |= std::uint64_t{1} << slot;
    // A missing or empty clip is over at once, but its end must still be reported or the game
    // would count it as playing. End ignores inactive voices, so this comes after IsActive is set.
    if (length == 0) {
        End(slot);
        return;
    }
    PublishPosition(slot);
}

void AudioRenderer::End(std::uint32_t slot) {
    Voice& voice = _voices[slot];
    if (!voice.IsActive) {
        return;
    }
    voice.IsActive = false;
    _activeSlots &= ~(std::uint64_t{1} << slot);
    voice.Clip = nullptr;
    // Stored after the clip pointer is cleared, since the game side may free the clip as soon as
    // it reads this generation.
    _ended[slot].store(voice.Generation, std::memory_order_release);
    // Raised after the generation is stored, so a reader that acquires the new count finds the
    // ended voice too. A separate load and store is enough with a single writer.
    _endCount.store(_endCount.load(std::memory_order_relaxed) + 1, std::memory_order_release);
}

AudioRenderer::Voice* AudioRenderer::Find(std::uint32_t slot, std::uint32_t generation) {
    Voice& voice = _voices[slot];
    return voice.IsActive && voice.Generation == generation ? &voice : nullptr;
}

// Adds the voice to the block, blending linearly between neighbouring frames, and returns false
// once the voice is over. AdvanceVoice takes the same steps without samples; a change to how the
// position moves here must be made there too.
bool AudioRenderer::MixVoice(Voice& voice, float* out, std::size_t frames, float gain) const {
    const double step = voice.Pitch;
    // Also keeps a zero step away from the division in SafeRun. The voice stays active until it is
    // stopped or given another pitch.
    if (step == 0.0) {
        return true; // held in place, silent
    }
    const float* samples = voice.Clip->Samples().data();
    const std::size_t length = voice.Clip->FrameCount();
    const double end = static_cast<double>(length);
    const float pan = std::clamp(voice.Pan, -1.0f, 1.0f);
    // Pan only turns down the far side: 0.5 gives left 0.5 and right 1, and the centre leaves both
    // at full level.
    const float gainLeft = voice.Volume * gain * std::min(1.0f, 1.0f - pan);
    const float gainRight = voice.Volume * gain * std::min(1.0f, 1.0f + pan);

    double position = voice.Position;
    std::size_t f = 0;
    while (f < frames) {
        // Checked on each turn of the outer loop, so neither path below starts outside the clip.
        // It also catches a loop that left the clip at the end of the last block.
        if (position >= end || position < 0.0) {
            if (!voice.IsLooping) {
                return false;
            }
            position = Wrap(position, end);
        }
        // Frames ahead whose both neighbours lie inside the clip need no edge checks; keep one
        // frame of margin against rounding in the running sum.
        std::size_t run = SafeRun(position, step, length);
        run = std::min(run, frames - f);
        for (std::size_t k = 0; k < run; ++k, ++f) {
            // Position 2.25 gives frame 2 and t 0.25, so the left output is a quarter of the way
            // from frame 2 to frame 3.
            auto i0 = static_cast<std::size_t>(position);
            float t = static_cast<float>(position - static_cast<double>(i0));
            const float* a = samples + 2 * i0;
            out[2 * f] += (a[0] + (a[2] - a[0]) * t) * gainLeft;
            out[2 * f + 1] += (a[1] + (a[3] - a[1]) * t) * gainRight;
            position += step;
        }
        // After a run the position has to pass the edge check again before another frame is read.
        if (run > 0 || f >= frames) {
            continue;
        }
        std::size_t i0 = static_cast<std::size_t>(position);
        float t = static_cast<float>(position - static_cast<double>(i0));
        // In a loop of 100 frames, position 99.5 lies halfway between frame 99 and frame 0.
        std::size_t i1 = i0 + 1 < length ? i0 + 1 : 0;
        // Past the last frame a one-shot fades towards silence; a loop towards its first frame.
        bool hasNext = i0 + 1 < length || voice.IsLooping;
        float left1 = hasNext ? samples[2 * i1] : 0.0f;
        float right1 = hasNext ? samples[2 * i1 + 1] : 0.0f;
        out[2 * f] += (samples[2 * i0] + (left1 - samples[2 * i0]) * t) * gainLeft;
        out[2 * f + 1] += (samples[2 * i0 + 1] + (right1 - samples[2 * i0 + 1]) * t) * gainRight;
        position += step;
        ++f;
    }
    voice.Position = position;
    // A one-shot that reached its end with the block is over now, not one block later.
    return voice.IsLooping || (position < end && position >= 0.0);
}

// Walks the position as MixVoice does, with the same runs and wrapping, so a voice ends in the
// same block whether it is mixed or not.
bool AudioRenderer::AdvanceVoice(Voice& voice, std::size_t frames) const {
    const double step = voice.Pitch;
    if (step == 0.0) {
        return true;
    }
    const std::size_t length = voice.Clip->FrameCount();
    const double end = static_cast<double>(length);
    double position = voice.Position;
    std::size_t f = 0;
    while (f < frames) {
        if (position >= end || position < 0.0) {
            if (!voice.IsLooping) {
                return false;
            }
            position = Wrap(position, end);
        }
        std::size_t run = SafeRun(position, step, length);
        run = std::min(run, frames - f);
        // Whole steps from a whole position add up exactly, so they are taken at once; any
        // other rate rounds as the mixer's step-by-step sum does (RepeatedAdd.h).
        if (std::trunc(step) == step && std::trunc(position) == position) {
            // From 10 at step 2, a run of 100 lands on 210 in one go.
            position += static_cast<double>(run) * step;
        } else {
            position = RepeatedlyAdded(position, step, run);
        }
        f += run;
        if (run > 0 || f >= frames) {
            continue;
        }
        // Near an edge the position moves one frame at a time, as in MixVoice, so the check at the
        // top sees each step.
        position += step;
        ++f;
    }
    voice.Position = position;
    return voice.IsLooping || (position < end && position >= 0.0);
}

void AudioRenderer::PublishPosition(std::uint32_t slot) {
    const Voice& voice = _voices[slot];
    // Between blocks a loop played backwards can stand below 0, and converting a negative double
    // to an unsigned integer is undefined, so the value is clamped first. The fraction is dropped.
    double clamped = std::clamp(voice.Position, 0.0, 4294967295.0);
    // The generation takes the upper 32 bits and the frame the lower, the layout PositionOf takes
    // apart.
    std::uint64_t packed =
        (static_cast<std::uint64_t>(voice.Generation) << 32) | static_cast<std::uint32_t>(clamped);
    _positions[slot].store(packed, std::memory_order_relaxed);
}

} // namespace engine
