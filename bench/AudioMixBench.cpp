// Cost of one audio block: what the device callback spends per 1024 frames (21 ms at 48 kHz).

#include "engine/audio/AudioEngine.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

std::shared_ptr<const engine::AudioClip> ToneClip(double seconds) {
    std::size_t frames = static_cast<std::size_t>(seconds * engine::AudioClip::SAMPLE_RATE);
    std::vector<float> samples(frames * 2);
    for (std::size_t i = 0; i < frames; ++i) {
        float s = 0.3f * static_cast<float>(std::sin(0.05 * static_cast<double>(i)));
        samples[2 * i] = s;
        samples[2 * i + 1] = -s;
    }
    return engine::AudioClip::FromStereo(std::move(samples));
}

// range(0): voices; range(1): 1 = every voice at pitch 1, 0 = mixed rates, some backwards.
void BM_MixBlock(benchmark::State& state) {
    engine::AudioEngine audio(engine::AudioEngine::Backend::Null);
    auto clip = ToneClip(2.0);
    const bool bUnity = state.range(1) == 1;
    for (int v = 0; v < state.range(0); ++v) {
        float pitch = bUnity ? 1.0f : (v % 3 == 0 ? -0.75f : 0.5f + 0.07f * static_cast<float>(v));
        audio.Play(clip,
                   v % 4 == 0 ? engine::AudioMixer::Group::Music : engine::AudioMixer::Group::Sfx,
                   0.5f, pitch, -1.0f + 0.06f * static_cast<float>(v), true);
    }
    std::vector<float> buffer(1024 * 2);
    for (auto _ : state) {
        audio.MixInto(buffer);
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 1024);
}
BENCHMARK(BM_MixBlock)->Args({32, 0})->Args({32, 1})->Args({64, 0});

// The game thread's side of a one-shot: queue it, and let the mixer pick it up.
void BM_PlayOneShot(benchmark::State& state) {
    engine::AudioEngine audio(engine::AudioEngine::Backend::Null);
    auto clip = ToneClip(0.01);
    for (auto _ : state) {
        benchmark::DoNotOptimize(audio.Play(clip, engine::AudioMixer::Group::Sfx));
        audio.Update();
    }
}
BENCHMARK(BM_PlayOneShot);

} // namespace
