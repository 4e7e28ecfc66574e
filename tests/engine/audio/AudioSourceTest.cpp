/*
 * Plays AudioSource components on the Null backend and judges them by the samples that come out.
 * The fixture adds an audio system to the engine, sources get a generated ramp clip, and Mix pulls
 * stereo frames on request, so the tests decide how many frames are mixed.
 */
#include "support/EngineFixture.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"

#include <vector>

using namespace engine;

namespace {

class AudioSourceTest : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        audio = &Eng().AddSystem(std::make_unique<AudioSystem>(AudioEngine::Backend::Null));
    }
    // A rising ramp, so the direction of play shows in the samples.
    static std::shared_ptr<const AudioClip> Ramp(int frames) {
        std::vector<float> mono(frames);
        for (int i = 0; i < frames; ++i) {
            // Counting from i + 1 keeps the first frame audible: 100 frames run from 0.01 up to
            // 1.0.
            mono[i] = static_cast<float>(i + 1) / frames;
        }
        return AudioClip::FromMono(mono, "ramp");
    }
    std::vector<float> Mix(int frames) {
        // Two floats per frame, interleaved: left at even indexes, right at odd ones.
        std::vector<float> out(static_cast<size_t>(frames) * 2);
        audio->Engine().MixInto(out);
        return out;
    }
    AudioSystem* audio = nullptr;
};

TEST_F(AudioSourceTest, OneShotsOverlapPlayRestartsAndNegativePitchPlaysBackwards) {
    AudioSource& source = GetScene().CreateObject("s").AddComponent<AudioSource>();
    source.Clip.Value = Ramp(100);
    source.SetVolume(0.5f);

    source.PlayOneShot();
    source.PlayOneShot();
    std::vector<float> twice = Mix(10);
    // The ramp starts at 0.01, so two voices at half volume give 0.01. A single one would give
    // 0.005, far outside the tolerance.
    EXPECT_NEAR(twice[0], 2 * 0.5f * 0.01f, 1e-4) << "two one-shots sum";

    source.Stop();
    EXPECT_FALSE(source.IsPlaying());
    Mix(10);

    source.SetPitch(-1.0f);
    source.Play();
    std::vector<float> back = Mix(3);
    // Indexes 0 and 2 are the left samples of the first two frames, so a falling value means the
    // ramp runs backwards.
    EXPECT_GT(back[0], back[2]) << "a negative pitch starts at the end and runs backwards";
    source.Play();
    EXPECT_TRUE(source.IsPlaying());
}

TEST_F(AudioSourceTest, PanReachesTheOneShotsStillPlaying) {
    AudioSource& source = GetScene().CreateObject("s").AddComponent<AudioSource>();
    source.Clip.Value = Ramp(100);
    source.PlayOneShot();
    source.SetPanStereo(1.0f); // all the way right
    const std::vector<float> out = Mix(4);
    EXPECT_FLOAT_EQ(out[0], 0.0f) << "left";
    EXPECT_GT(out[1], 0.0f) << "right";
}

TEST_F(AudioSourceTest, TheSoundEffectsGroupFollowsItsExposedParameter) {
    AudioSource& source = GetScene().CreateObject("s").AddComponent<AudioSource>();
    source.Clip.Value = Ramp(100);
    source.Loop = true;
    ASSERT_TRUE(audio->Mixer().SetFloat("SFXVolume", -80.0f));
    source.Play();
    for (float sample : Mix(50)) {
        EXPECT_EQ(sample, 0.0f);
    }
    // SFXVolume is still at -80 dB, so sound after this switch shows that the source has left the
    // muted group.
    source.Output = AudioSource::EOutput::Music;
    source.Play();
    EXPECT_GT(Mix(50)[20], 0.0f);
}

} // namespace
