/*
 * Plays clips on an engine with the Null backend and takes the audio side's part itself, by
 * calling MixInto or Pump. Each such call moves the voices on, so the order of plays, changes and
 * mixed blocks decides what a test hears. Ramp clips show which frame was read, as frame i has the
 * left value RampLeft(i); constant clips show gain instead. The tests on ownership hold clips only
 * by weak_ptr and watch when the engine lets go, after Update or Pump.
 */
#include "engine/audio/AudioEngine.h"

#include "engine/core/Log.h"
#include "tests/engine/audio/AudioTestClips.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using audiotest::RampClip;
using audiotest::RampLeft;
using engine::AudioEngine;
using engine::AudioMixer;
using engine::VoiceId;

namespace {

// The framework builds a new fixture for each test, so no voice or mixer level carries over
// between tests. Within a test they do, which is why loops over cases call StopAll first.
class AudioEngineTest : public ::testing::Test {
protected:
    // Mixes `frames` frames and returns the left channel.
    std::vector<float> Left(std::size_t frames) {
        std::vector<float> buffer(frames * 2, 123.0f); // garbage the mixer must overwrite
        // EXPECT and not ASSERT, because ASSERT returns without a value and can't be used in a
        // function that returns one.
        EXPECT_TRUE(Audio.MixInto(buffer));
        std::vector<float> left(frames);
        for (std::size_t i = 0; i < frames; ++i) {
            left[i] = buffer[2 * i];
        }
        return left;
    }
    // Gives the block interleaved, so frame i has its left at 2 * i and its right at 2 * i + 1.
    std::vector<float> Stereo(std::size_t frames) {
        std::vector<float> buffer(frames * 2, 123.0f);
        EXPECT_TRUE(Audio.MixInto(buffer));
        return buffer;
    }
    // The left values of clip frames first, first+step, ... as a ramp clip would give them.
    static std::vector<float> Frames(std::vector<int> indices) {
        std::vector<float> out;
        for (int i : indices) {
            // A negative index stands for silence, so Frames({3, -1}) is the clip's frame 3
            // followed by 0.
            out.push_back(i < 0 ? 0.0f : RampLeft(static_cast<std::size_t>(i)));
        }
        return out;
    }
    static void ExpectNear(const std::vector<float>& got, const std::vector<float>& want) {
        // A failed ASSERT leaves only this helper, not the calling test, but it does keep the loop
        // from reading past the shorter vector.
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i], want[i], 1e-6f) << "frame " << i;
        }
    }

    AudioEngine Audio{AudioEngine::Backend::Null};
};

TEST_F(AudioEngineTest, ForwardPlayGivesTheClipThenSilenceAndEnds) {
    VoiceId voice = Audio.Play(RampClip(4), AudioMixer::Group::Sfx);
    EXPECT_TRUE(Audio.IsPlaying(voice));
    ExpectNear(Left(6), Frames({0, 1, 2, 3, -1, -1}));
    EXPECT_FALSE(Audio.IsPlaying(voice));
    EXPECT_EQ(Audio.PlayingCount(), 0u);
}

TEST_F(AudioEngineTest, NegativePitchFromTheStartPlaysTheSamplesBackwards) {
    // A negative pitch at the start begins on the last frame, 4, since frame 0 would end the voice
    // after one step.
    VoiceId voice = Audio.Play(RampClip(5), AudioMixer::Group::Music, 1.0f, -1.0f);
    ExpectNear(Left(7), Frames({4, 3, 2, 1, 0, -1, -1}));
    EXPECT_FALSE(Audio.IsPlaying(voice));
}

TEST_F(AudioEngineTest, PitchTurningNegativeMidPlayGoesBackFromWhereItIs) {
    VoiceId voice = Audio.Play(RampClip(10), AudioMixer::Group::Music);
    ExpectNear(Left(4), Frames({0, 1, 2, 3}));
    ASSERT_TRUE(Audio.SetPitch(voice, -1.0f));
    // Four mixed frames leave the voice at position 4, which hasn't been heard yet. Turning back
    // therefore plays 4 first, then 3 down to 0, and the voice ends.
    ExpectNear(Left(6), Frames({4, 3, 2, 1, 0, -1}));
    EXPECT_FALSE(Audio.IsPlaying(voice));
}

TEST_F(AudioEngineTest, PitchTwoFinishesInHalfTheFrames) {
    VoiceId voice = Audio.Play(RampClip(100), AudioMixer::Group::Sfx, 1.0f, 2.0f);
    // Fifty steps of 2 read frames 0 to 98 and leave the position at 100, the clip's length, so
    // the voice is already over when this block ends.
    std::vector<float> left = Left(50);
    EXPECT_FALSE(Audio.IsPlaying(voice));
    for (std::size_t i = 0; i < left.size(); ++i) {
        EXPECT_NEAR(left[i], RampLeft(2 * i), 1e-6f);
    }
}

TEST_F(AudioEngineTest, FractionalPitchInterpolatesBetweenFrames) {
    Audio.Play(RampClip(4), AudioMixer::Group::Sfx, 1.0f, 0.5f);
    // Half pitch reads positions 0, 0.5 and 1.0: the second output lies midway between frames 0
    // and 1, and the third is frame 1 itself.
    std::vector<float> left = Left(3);
    EXPECT_NEAR(left[1], (RampLeft(0) + RampLeft(1)) / 2.0f, 1e-6f);
    EXPECT_NEAR(left[2], RampLeft(1), 1e-6f);
}

TEST_F(AudioEngineTest, LoopingVoicesWrapInBothDirections) {
    struct Case {
        float Pitch;
        std::vector<int> Expected;
    };
    // With three frames, pitch 2 visits 0, 2, then 4, which wraps to 1, then 3, which wraps to 0.
    // The overshoot is kept; restarting at 0 on each wrap would give 0, 2, 0, 2.
    const Case cases[] = {
        {1.0f, {0, 1, 2, 0, 1, 2, 0, 1}},
        {-1.0f, {2, 1, 0, 2, 1, 0, 2, 1}},
        {2.0f, {0, 2, 1, 0, 2, 1, 0, 2}},
    };
    for (const Case& c : cases) {
        // A loop doesn't end by itself, so the previous case's voice would be added to this one's
        // output.
        Audio.StopAll();
        VoiceId voice =
            Audio.Play(RampClip(3), AudioMixer::Group::Music, 1.0f, c.Pitch, 0.0f, true);
        ExpectNear(Left(8), Frames(c.Expected));
        EXPECT_TRUE(Audio.IsPlaying(voice)) << "pitch " << c.Pitch;
    }
}

// Long clips take the mixer's fast path between the ends; it must agree with plain
// interpolation everywhere, across the loop seam too.
TEST_F(AudioEngineTest, LongLoopsMatchPlainInterpolationAcrossTheSeam) {
    const std::size_t length = 1000;
    for (float pitch : {0.75f, -1.3f, 2.5f, 1.0f}) {
        Audio.StopAll();
        Audio.Play(RampClip(length), AudioMixer::Group::Music, 1.0f, pitch, 0.0f, true);
        std::vector<float> left;
        // 2560 frames in all, enough for each pitch to cross the seam: the slowest, 0.75, still
        // travels 1920 frames through a clip of 1000.
        for (int block = 0; block < 5; ++block) {
            std::vector<float> part = Left(512);
            left.insert(left.end(), part.begin(), part.end());
        }
        double position = pitch < 0.0f ? static_cast<double>(length - 1) : 0.0;
        for (std::size_t f = 0; f < left.size(); ++f) {
            auto i0 = static_cast<std::size_t>(position);
            double t = position - static_cast<double>(i0);
            // The neighbour of the last frame is frame 0, so position 999.5 blends frames 999 and
            // 0 equally.
            double want = RampLeft(i0) + (RampLeft((i0 + 1) % length) - RampLeft(i0)) * t;
            ASSERT_NEAR(left[f], want, 1e-4) << "pitch " << pitch << " frame " << f;
            // Adding the length first keeps the value positive for fmod, which keeps the sign of
            // its first argument. From 0.5 at pitch -1.3, the sum 999.2 is the right place near
            // the end.
            position = std::fmod(position + pitch + static_cast<double>(length),
                                 static_cast<double>(length));
        }
    }
}

TEST_F(AudioEngineTest, PitchZeroHoldsItsPlaceSilently) {
    VoiceId voice = Audio.Play(RampClip(6), AudioMixer::Group::Sfx);
    Left(2);
    Audio.SetPitch(voice, 0.0f);
    // A held voice gives silence, not frame 2 over and over, and it still counts as playing.
    // Playback later resumes at frame 2, so nothing was skipped.
    ExpectNear(Left(3), {0.0f, 0.0f, 0.0f});
    EXPECT_TRUE(Audio.IsPlaying(voice));
    Audio.SetPitch(voice, 1.0f);
    ExpectNear(Left(2), Frames({2, 3}));
}

TEST_F(AudioEngineTest, OneShotsOfTheSameClipOverlap) {
    auto clip = RampClip(6);
    VoiceId first = Audio.Play(clip, AudioMixer::Group::Sfx);
    Left(2);
    VoiceId second = Audio.Play(clip, AudioMixer::Group::Sfx);
    EXPECT_NE(first, second);
    std::vector<float> left = Left(4);
    for (std::size_t i = 0; i < 4; ++i) {
        // The first voice is two frames ahead, so the block is the sum of frames i + 2 and i. It
        // uses up the first voice's six frames and leaves the second with two.
        EXPECT_NEAR(left[i], RampLeft(i + 2) + RampLeft(i), 1e-6f);
    }
    EXPECT_FALSE(Audio.IsPlaying(first));
    EXPECT_TRUE(Audio.IsPlaying(second));
}

TEST_F(AudioEngineTest, StopSilencesAtOnceAndOnlyThatVoice) {
    auto clip = audiotest::ConstantClip(100, 0.25f);
    VoiceId stopped = Audio.Play(clip, AudioMixer::Group::Sfx);
    VoiceId kept = Audio.Play(clip, AudioMixer::Group::Sfx);
    Left(3);
    Audio.Stop(stopped);
    EXPECT_FALSE(Audio.IsPlaying(stopped));
    EXPECT_FALSE(Audio.SetVolume(stopped, 0.5f));
    // Two voices of 0.25 would give 0.5, so hearing 0.25 shows that one is gone and the other is
    // untouched.
    ExpectNear(Left(2), {0.25f, 0.25f});
    EXPECT_TRUE(Audio.IsPlaying(kept));
    Audio.StopAll();
    EXPECT_FALSE(Audio.IsPlaying(kept));
    ExpectNear(Left(2), {0.0f, 0.0f});
}

TEST_F(AudioEngineTest, GroupAtMinusSixDecibelsHalvesTheAmplitude) {
    struct Case {
        const char* Parameter;
        AudioMixer::Group Group;
    };
    const Case cases[] = {
        {"SFXVolume", AudioMixer::Group::Sfx},
        {"BGMVolume", AudioMixer::Group::Music},
        {"MasterVolume", AudioMixer::Group::Sfx},
        {"MasterVolume", AudioMixer::Group::Music},
    };
    for (const Case& c : cases) {
        Audio.StopAll();
        // Levels stay set when voices stop, so all three return to 0 dB; otherwise the reductions
        // of earlier cases would add up.
        for (const char* name : {"SFXVolume", "BGMVolume", "MasterVolume"}) {
            Audio.Mixer().SetFloat(name, 0.0f);
        }
        ASSERT_TRUE(Audio.Mixer().SetFloat(c.Parameter, -6.0f));
        Audio.Play(audiotest::ConstantClip(10, 0.8f), c.Group);
        float heard = Left(1)[0];
        // -6 dB is a factor of 10^(-6/20), about 0.501, so the tolerance of 0.005 covers the
        // difference from a true half.
        EXPECT_NEAR(heard / 0.8f, 0.5f, 0.005f) << c.Parameter;
    }
}

TEST_F(AudioEngineTest, MinusEightyDecibelsIsExactSilenceForThatGroupOnly) {
    Audio.Mixer().SetFloat("SFXVolume", -80.0f);
    Audio.Play(audiotest::ConstantClip(10, 0.9f), AudioMixer::Group::Sfx, 1.0f, 1.0f, 0.3f);
    for (float s : Stereo(4)) {
        // Exact equality is intended: plain conversion of -80 dB gives a factor of 0.0001, which
        // would leave a faint 0.00009 of this clip.
        EXPECT_EQ(s, 0.0f);
    }
    Audio.Play(audiotest::ConstantClip(10, 0.5f), AudioMixer::Group::Music);
    // The silenced voice is still playing here, so hearing exactly the music's 0.5 also shows that
    // it adds nothing.
    EXPECT_NEAR(Left(1)[0], 0.5f, 1e-6f);
}

TEST_F(AudioEngineTest, VolumeAndBalancePanScaleTheChannels) {
    struct Case {
        float Volume;
        float Pan;
        float Left;
        float Right;
    };
    // Pan lowers only the far side and leaves the near side at full level: 0.5 gives left 0.5 and
    // right 1, and -0.25 gives right 0.75. The volume then scales both.
    const Case cases[] = {
        {1.0f, 0.0f, 1.0f, 1.0f}, {0.5f, 0.0f, 0.5f, 0.5f}, {1.0f, -1.0f, 1.0f, 0.0f},
        {1.0f, 1.0f, 0.0f, 1.0f}, {1.0f, 0.5f, 0.5f, 1.0f}, {1.0f, -0.25f, 1.0f, 0.75f},
        {1.0f, 7.0f, 0.0f, 1.0f}, // out of range is clamped
    };
    for (const Case& c : cases) {
        Audio.StopAll();
        Audio.Play(audiotest::ConstantClip(10, 0.4f), AudioMixer::Group::Sfx, c.Volume, 1.0f,
                   c.Pan);
        std::vector<float> frame = Stereo(1);
        EXPECT_NEAR(frame[0], 0.4f * c.Left, 1e-6f) << "pan " << c.Pan;
        EXPECT_NEAR(frame[1], 0.4f * c.Right, 1e-6f) << "pan " << c.Pan;
    }
}

TEST_F(AudioEngineTest, ChangesToAPlayingVoiceApplyFromTheNextBlock) {
    VoiceId voice = Audio.Play(audiotest::ConstantClip(100, 0.5f), AudioMixer::Group::Sfx);
    // Mixes one frame first, so the changes below reach a voice that has already been heard and
    // not one still waiting to start.
    Left(1);
    EXPECT_TRUE(Audio.SetVolume(voice, 0.5f));
    EXPECT_TRUE(Audio.SetPan(voice, 1.0f));
    std::vector<float> frame = Stereo(1);
    EXPECT_NEAR(frame[0], 0.0f, 1e-6f);
    EXPECT_NEAR(frame[1], 0.25f, 1e-6f);
}

TEST_F(AudioEngineTest, AFullPoolStealsTheOldestOneShotAndNeverALoop) {
    auto clip = audiotest::ConstantClip(1000, 0.001f);
    std::vector<VoiceId> loops;
    // Fills all but two slots with loops; adding 2 to i avoids subtracting from an unsigned count.
    for (std::size_t i = 0; i + 2 < AudioEngine::VOICE_COUNT; ++i) {
        loops.push_back(Audio.Play(clip, AudioMixer::Group::Music, 1, 1, 0, true));
    }
    VoiceId older = Audio.Play(clip, AudioMixer::Group::Sfx);
    VoiceId newer = Audio.Play(clip, AudioMixer::Group::Sfx);
    Left(10);
    ASSERT_EQ(Audio.PlayingCount(), AudioEngine::VOICE_COUNT);

    VoiceId thief = Audio.Play(clip, AudioMixer::Group::Sfx);
    ASSERT_TRUE(thief.IsValid());
    EXPECT_FALSE(Audio.IsPlaying(older));
    EXPECT_TRUE(Audio.IsPlaying(newer));
    // The thief takes the same slot, so a slot number alone can't tell the two voices apart; the
    // whole id must match.
    EXPECT_EQ(thief.Slot, older.Slot);
    // The stale id must not reach the voice now in its slot.
    EXPECT_FALSE(Audio.SetVolume(older, 0.0f));
    for (VoiceId loop : loops) {
        EXPECT_TRUE(Audio.IsPlaying(loop));
    }

    // Frees the last two one-shots and puts loops in their place. With nothing left that may be
    // stolen, the next play must return an invalid id.
    Audio.Stop(newer);
    Audio.Stop(thief);
    loops.push_back(Audio.Play(clip, AudioMixer::Group::Music, 1, 1, 0, true));
    loops.push_back(Audio.Play(clip, AudioMixer::Group::Music, 1, 1, 0, true));
    EXPECT_FALSE(Audio.Play(clip, AudioMixer::Group::Sfx).IsValid()) << "only loops are left";
}

TEST_F(AudioEngineTest, ClipLivesUntilTheAudioSideHasFinishedWithIt) {
    std::weak_ptr<const engine::AudioClip> watch;
    {
        auto clip = RampClip(8);
        watch = clip;
        Audio.Play(clip, AudioMixer::Group::Sfx);
    }
    // The test's own pointer is gone and no block has been mixed yet, so only the engine can be
    // keeping the clip alive.
    Audio.Update();
    EXPECT_FALSE(watch.expired()) << "still queued for the audio side";
    Left(4);
    EXPECT_FALSE(watch.expired()) << "half played";
    Left(4);
    Audio.Update();
    EXPECT_TRUE(watch.expired());
}

// Clips are let go of only when something could have changed which (a voice ended or a
// play took a slot); each must still go at the first look after its voice stops, whichever
// way it stops, with no play in between.
TEST_F(AudioEngineTest, EachClipGoesAtTheFirstLookAfterItsVoiceStops) {
    constexpr std::size_t CLIPS = 10;
    std::vector<std::weak_ptr<const engine::AudioClip>> watch;
    for (std::size_t i = 0; i < CLIPS; ++i) {
        // Lengths are 125, 225 and so on, while blocks are 50 frames. The first clip is still held
        // after 100 frames and must be gone after 150, the first look past its end.
        auto clip = RampClip(100 * (i + 1) + 25); // never ends on a block's edge
        watch.push_back(clip);
        Audio.Play(clip, AudioMixer::Group::Sfx);
    }
    std::size_t mixed = 0;
    while (mixed < 100 * CLIPS + 50) {
        Left(50);
        mixed += 50;
        Audio.Update();
        for (std::size_t i = 0; i < CLIPS; ++i) {
            EXPECT_EQ(watch[i].expired(), mixed > 100 * (i + 1) + 25) << i << " after " << mixed;
        }
    }

    std::weak_ptr<const engine::AudioClip> stopped;
    std::weak_ptr<const engine::AudioClip> rest;
    {
        auto a = RampClip(1000);
        auto b = RampClip(1000);
        stopped = a;
        rest = b;
        const VoiceId voice = Audio.Play(a, AudioMixer::Group::Sfx);
        Audio.Play(b, AudioMixer::Group::Sfx);
        Left(10);
        Audio.Update();
        // A second look with nothing changed in between must not let go of clips that are still
        // playing.
        Audio.Update();
        ASSERT_FALSE(stopped.expired());
        Audio.Stop(voice);
    }
    Audio.Update(); // applies the stop
    EXPECT_TRUE(stopped.expired()) << "stopped";
    EXPECT_FALSE(rest.expired());
    Audio.StopAll();
    // No Update follows the StopAll, so the pump by itself must apply the stop and release the
    // clip.
    EXPECT_TRUE(Audio.Pump(1));
    EXPECT_TRUE(rest.expired()) << "all stopped, let go of by the pump";
}

TEST_F(AudioEngineTest, StolenClipIsKeptUntilTheAudioSideDropsIt) {
    std::weak_ptr<const engine::AudioClip> watch;
    {
        auto clip = RampClip(1000);
        watch = clip;
        for (std::size_t i = 0; i < AudioEngine::VOICE_COUNT; ++i) {
            Audio.Play(clip, AudioMixer::Group::Sfx);
        }
    }
    // Makes the audio side take up the first clip's voices; the plays below then take their slots
    // while it may still be reading that clip.
    Left(1);
    auto other = RampClip(1000);
    for (std::size_t i = 0; i < AudioEngine::VOICE_COUNT; ++i) {
        Audio.Play(other, AudioMixer::Group::Sfx); // steals every voice, queued only
    }
    EXPECT_FALSE(watch.expired());
    // Mixing applies the queued plays and so drops the old clip from the audio side; the Update
    // after it may then release it.
    Left(1);
    Audio.Update();
    EXPECT_TRUE(watch.expired());
}

TEST_F(AudioEngineTest, PositionFollowsTheMixedFrames) {
    VoiceId voice = Audio.Play(audiotest::ConstantClip(48000, 0.1f), AudioMixer::Group::Music);
    EXPECT_EQ(Audio.PositionSeconds(voice), 0.0);
    ASSERT_TRUE(Audio.Pump(4800));
    ASSERT_TRUE(Audio.PositionSeconds(voice).has_value());
    // 4800 frames at 48000 a second are 0.1 s, a tenth of this clip, so the voice is still playing
    // when it is asked.
    EXPECT_NEAR(*Audio.PositionSeconds(voice), 0.1, 1e-4);
    Audio.Stop(voice);
    EXPECT_FALSE(Audio.PositionSeconds(voice).has_value());
}

TEST_F(AudioEngineTest, NeverPumpedNullEngineDoesNotFillItsQueue) {
    engine::Log::SetSink([](const engine::LogEntry&) {});
    engine::Log::StartCapture();
    auto clip = RampClip(10);
    VoiceId last;
    // Makes 10000 calls with no block mixed and no Update between them, so nothing from outside
    // gives the engine a chance to empty its queue.
    for (int i = 0; i < 5000; ++i) {
        last = Audio.Play(clip, AudioMixer::Group::Sfx);
        Audio.SetPitch(last, 1.5f);
    }
    engine::Log::StopCapture();
    // The log is shared by the whole program, so the silent sink would otherwise outlast this
    // test.
    engine::Log::SetSink(nullptr);
    EXPECT_TRUE(last.IsValid());
    EXPECT_TRUE(Audio.IsPlaying(last));
    EXPECT_FALSE(engine::Log::Contains("queue full"));
}

TEST_F(AudioEngineTest, BadArgumentsAreRefusedOrTamed) {
    EXPECT_FALSE(Audio.Play(nullptr, AudioMixer::Group::Sfx).IsValid());
    EXPECT_FALSE(Audio.IsPlaying(VoiceId{}));
    EXPECT_FALSE(Audio.IsPlaying(VoiceId{9999, 1}));
    EXPECT_FALSE(Audio.SetPitch(VoiceId{9999, 1}, 1.0f));
    VoiceId voice =
        Audio.Play(audiotest::ConstantClip(10, 0.5f), AudioMixer::Group::Sfx, NAN, INFINITY, NAN);
    std::vector<float> frame = Stereo(1);
    EXPECT_EQ(frame[0], 0.0f) << "a NaN volume is silence";
    // The infinite pitch must not carry the voice past the end of its ten frames in a single step.
    EXPECT_TRUE(Audio.IsPlaying(voice));
    VoiceId empty = Audio.Play(engine::AudioClip::FromStereo({}), AudioMixer::Group::Sfx);
    // A clip with no frames has nothing to play, so its voice must be over after one mixed block
    // and the mix must cope with the zero length.
    Left(1);
    EXPECT_FALSE(Audio.IsPlaying(empty));
}

} // namespace
