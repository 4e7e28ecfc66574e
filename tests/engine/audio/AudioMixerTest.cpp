/*
 * Pins down how decibel levels turn into linear gains, and how named parameters set and report the
 * level of a mixer group. The tests that set levels each build their own mixer, write through
 * SetFloat, and read back through GetFloat, GetVolumeDb or EffectiveGain.
 */
#include "engine/audio/AudioMixer.h"

#include <gtest/gtest.h>

#include <cmath>

using engine::AudioMixer;

TEST(AudioMixer, DecibelsBecomeGains) {
    struct Case {
        float Db;
        float Gain;
    };
    const Case cases[] = {
        {0.0f, 1.0f},         {-6.0f, 0.501187f}, {-20.0f, 0.1f},  {6.0f, 1.995262f},
        {-79.9f, 1.0116e-4f}, {-80.0f, 0.0f},     {-200.0f, 0.0f},
    };
    for (const Case& c : cases) {
        // The tolerance scales with the expected gain. At -79.9 dB it is about 1.1e-8, whereas a
        // fixed 1e-4 would also accept complete silence there.
        EXPECT_NEAR(AudioMixer::DbToGain(c.Db), c.Gain, c.Gain * 1e-4f + 1e-9f) << c.Db;
    }
    // Exact equality, because -80 dB is a cut-off: 10^(-80/20) would give 0.0001, not zero.
    EXPECT_EQ(AudioMixer::DbToGain(-80.0f), 0.0f);
}

TEST(AudioMixer, ParametersReachTheirGroupsAndReadBack) {
    AudioMixer mixer;
    ASSERT_TRUE(mixer.SetFloat("SFXVolume", -12.0f));
    ASSERT_TRUE(mixer.SetFloat("BGMVolume", -3.0f));
    ASSERT_TRUE(mixer.SetFloat("MasterVolume", -6.0f));
    EXPECT_EQ(mixer.GetVolumeDb(AudioMixer::Group::Sfx), -12.0f);
    EXPECT_EQ(mixer.GetVolumeDb(AudioMixer::Group::Music), -3.0f);
    float value = 0.0f;
    ASSERT_TRUE(mixer.GetFloat("MasterVolume", value));
    EXPECT_EQ(value, -6.0f);
    // Groups route into Master, so its level multiplies theirs.
    EXPECT_NEAR(mixer.EffectiveGain(AudioMixer::Group::Sfx), std::pow(10.0f, -18.0f / 20.0f),
                1e-6f);
    EXPECT_NEAR(mixer.EffectiveGain(AudioMixer::Group::Master), std::pow(10.0f, -6.0f / 20.0f),
                1e-6f);
}

TEST(AudioMixer, UnknownParameterNamesChangeNothing) {
    AudioMixer mixer;
    float value = 42.0f;
    // Near misses: empty, wrong case, trailing space, and the group's name where the parameter is
    // called BGMVolume.
    for (const char* name : {"", "sfxvolume", "SFXVolume ", "Volume", "MusicVolume"}) {
        EXPECT_FALSE(mixer.SetFloat(name, -30.0f)) << '"' << name << '"';
        EXPECT_FALSE(mixer.GetFloat(name, value)) << '"' << name << '"';
    }
    // 42 is a marker: a failed GetFloat must leave the caller's variable untouched.
    EXPECT_EQ(value, 42.0f);
    for (AudioMixer::Group g :
         {AudioMixer::Group::Master, AudioMixer::Group::Sfx, AudioMixer::Group::Music}) {
        EXPECT_EQ(mixer.GetVolumeDb(g), 0.0f);
    }
}

TEST(AudioMixer, LevelsAreClampedSoMutingReadsBackExactly) {
    AudioMixer mixer;
    float value = 0.0f;
    mixer.SetFloat("SFXVolume", -80.0f);
    mixer.GetFloat("SFXVolume", value);
    EXPECT_EQ(value, -80.0f); // a mute can be recognised by comparing with -80
    mixer.SetFloat("SFXVolume", -1000.0f);
    mixer.GetFloat("SFXVolume", value);
    EXPECT_EQ(value, AudioMixer::SILENCE_DB);
    mixer.SetFloat("SFXVolume", 300.0f);
    mixer.GetFloat("SFXVolume", value);
    EXPECT_EQ(value, AudioMixer::MAX_DB);
    // NaN compares false with every number, so a clamp built on comparisons needs care to end at
    // silence.
    mixer.SetFloat("SFXVolume", NAN);
    mixer.GetFloat("SFXVolume", value);
    EXPECT_EQ(value, AudioMixer::SILENCE_DB);
}
