/*
 * Runs AudioEngine on its Device backend under SDL drivers chosen through the environment. An
 * unknown driver makes it fall back to the Null backend, where the test pumps the audio itself.
 * With the dummy driver a device thread does the mixing, so the test can only wait for the voice
 * to end and then call Update.
 */
#include "engine/audio/AudioEngine.h"

#include "engine/core/Log.h"
#include "tests/engine/audio/AudioTestClips.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

using engine::AudioEngine;
using engine::AudioMixer;

namespace {

// Sets SDL_AUDIODRIVER for one test and puts the old value back.
class AudioDriverScope {
public:
    explicit AudioDriverScope(const char* driver) {
        const char* old = std::getenv("SDL_AUDIODRIVER");
        _hadOld = old != nullptr;
        // Copied into a string because setenv may invalidate the pointer that getenv returned.
        _old = _hadOld ? old : "";
        setenv("SDL_AUDIODRIVER", driver, 1);
    }
    ~AudioDriverScope() {
        if (_hadOld) {
            setenv("SDL_AUDIODRIVER", _old.c_str(), 1);
        } else {
            unsetenv("SDL_AUDIODRIVER");
        }
    }

private:
    // Keeps an unset variable apart from one set to an empty string, since _old is empty in both
    // cases.
    bool _hadOld = false;
    std::string _old;
};

} // namespace

TEST(SdlAudioDevice, WithoutACardTheEngineGoesSilentWithOneInfoLine) {
    AudioDriverScope driver("no-such-driver");
    engine::Log::SetSink([](const engine::LogEntry&) {});
    engine::Log::StartCapture();
    {
        // The engine is destroyed before capture stops, so the single expected line covers its
        // shutdown as well.
        AudioEngine audio(AudioEngine::Backend::Device);
        EXPECT_EQ(audio.ActiveBackend(), AudioEngine::Backend::Null);
        EXPECT_TRUE(audio.Pump(256));
        EXPECT_TRUE(audio.Play(audiotest::RampClip(10), AudioMixer::Group::Sfx).IsValid());
    }
    engine::Log::StopCapture();
    engine::Log::SetSink(nullptr);
    ASSERT_EQ(engine::Log::Captured().size(), 1u);
    EXPECT_EQ(engine::Log::Captured()[0].Level, engine::LogLevel::Info);
}

TEST(SdlAudioDevice, TheDeviceThreadPlaysVoicesToTheirEnd) {
    // Declared before the engine, so the variable is in place when the engine is built and
    // restored only after it is destroyed.
    AudioDriverScope driver("dummy");
    AudioEngine audio(AudioEngine::Backend::Device);
    ASSERT_EQ(audio.ActiveBackend(), AudioEngine::Backend::Device);
    std::vector<float> buffer(64);
    EXPECT_FALSE(audio.MixInto(buffer)) << "the device thread owns the mixing";
    EXPECT_FALSE(audio.Pump(32));

    std::weak_ptr<const engine::AudioClip> watch;
    engine::VoiceId voice;
    {
        // The local pointer ends with this block, leaving only the engine's references to keep the
        // clip alive.
        auto clip = audiotest::RampClip(480); // 10 ms
        watch = clip;
        voice = audio.Play(clip, AudioMixer::Group::Sfx);
    }
    // Not a speed check: generous, it only needs the callback thread to get round to it.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (audio.IsPlaying(voice) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_FALSE(audio.IsPlaying(voice));
    audio.Update();
    // Expiry is checked only after Update, once the engine should hold no reference to the
    // finished voice's clip.
    EXPECT_TRUE(watch.expired());
}
