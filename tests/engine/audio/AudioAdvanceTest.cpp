// Time that passes unheard (Pump, clips known only by their length) moves every voice exactly
// as mixing moves it: the same positions, the same ends, at every rate, forwards, backwards,
// looping, with pitch changed while it plays, stopped or stolen.

#include "engine/audio/AudioEngine.h"
#include "tests/engine/audio/AudioTestClips.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using engine::AudioClip;
using engine::AudioEngine;
using engine::AudioMixer;
using engine::VoiceId;

namespace {

void ExpectSameVoices(const AudioEngine& heard, const AudioEngine& unheard,
                      const std::vector<VoiceId>& heardVoices,
                      const std::vector<VoiceId>& unheardVoices, int block) {
    ASSERT_EQ(heard.PlayingCount(), unheard.PlayingCount()) << "block " << block;
    for (size_t i = 0; i < heardVoices.size(); ++i) {
        ASSERT_EQ(heard.IsPlaying(heardVoices[i]), unheard.IsPlaying(unheardVoices[i]))
            << "voice " << i << ", block " << block;
        ASSERT_EQ(heard.PositionSeconds(heardVoices[i]), unheard.PositionSeconds(unheardVoices[i]))
            << "voice " << i << ", block " << block;
    }
}

TEST(AudioAdvanceTest, UnheardTimeMovesVoicesAsMixingDoes) {
    constexpr float PITCHES[] = {1.0f, -1.0f, 2.0f, 0.0f, 0.73f, -1.37f, 1.0f / 3.0f};
    // The same plays on both: one mixes every block, the other is pumped, with the clips as
    // samples and as lengths only.
    for (bool bLengthsOnly : {false, true}) {
        std::mt19937 random(5);
        AudioEngine heard{AudioEngine::Backend::Null};
        AudioEngine unheard{AudioEngine::Backend::Null};
        std::vector<VoiceId> heardVoices;
        std::vector<VoiceId> unheardVoices;
        std::vector<float> buffer;
        for (int block = 0; block < 400; ++block) {
            if (random() % 4 == 0) {
                const std::size_t frames = 50 + random() % 5000;
                const float pitch = PITCHES[random() % std::size(PITCHES)];
                const bool bLoop = random() % 3 == 0;
                heardVoices.push_back(heard.Play(audiotest::RampClip(frames),
                                                 AudioMixer::Group::Sfx, 1.0f, pitch, 0.0f, bLoop));
                unheardVoices.push_back(unheard.Play(
                    bLengthsOnly ? AudioClip::LengthOnly(frames) : audiotest::RampClip(frames),
                    AudioMixer::Group::Sfx, 1.0f, pitch, 0.0f, bLoop));
            }
            if (!heardVoices.empty() && random() % 7 == 0) {
                const size_t which = random() % heardVoices.size();
                const float pitch = PITCHES[random() % std::size(PITCHES)];
                heard.SetPitch(heardVoices[which], pitch);
                unheard.SetPitch(unheardVoices[which], pitch);
            }
            // Voices stopped one at a time and all at once leave the pumped side's list of
            // playing voices as they leave the mixed side's.
            if (!heardVoices.empty() && random() % 11 == 0) {
                const size_t which = random() % heardVoices.size();
                heard.Stop(heardVoices[which]);
                unheard.Stop(unheardVoices[which]);
            }
            if (random() % 97 == 0) {
                heard.StopAll();
                unheard.StopAll();
            }
            const std::size_t frames = 1 + random() % 2000;
            buffer.assign(frames * 2, 0.0f);
            ASSERT_TRUE(heard.MixInto(buffer));
            ASSERT_TRUE(unheard.Pump(frames));
            ExpectSameVoices(heard, unheard, heardVoices, unheardVoices, block);
        }
        EXPECT_GT(heardVoices.size(), 50u);
    }
}

TEST(AudioAdvanceTest, AClipKnownByItsLengthPlaysSilentlyForAsLong) {
    AudioEngine audio{AudioEngine::Backend::Null};
    const VoiceId voice = audio.Play(AudioClip::LengthOnly(1000), AudioMixer::Group::Sfx);
    std::vector<float> buffer(2 * 600, 7.0f);
    ASSERT_TRUE(audio.MixInto(buffer));
    for (float sample : buffer) {
        ASSERT_EQ(sample, 0.0f);
    }
    EXPECT_TRUE(audio.IsPlaying(voice));
    ASSERT_TRUE(audio.MixInto(buffer));
    EXPECT_FALSE(audio.IsPlaying(voice)) << "over after its 1000 frames";
}

} // namespace
