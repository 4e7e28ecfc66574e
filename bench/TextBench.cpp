// Costs of the text paths that run every frame: a live counter and sizing a speech bubble.

#include "engine/text/TextRenderer.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

engine::TextStyle CounterStyle() {
    engine::TextStyle style;
    style.FontName = "Halloween";
    style.PixelSize = 32;
    style.Horizontal = engine::TextStyle::HorizontalAlign::Right;
    return style;
}

// The counter changes every frame, so most frames miss the string cache and draw from
// cached glyphs.
void BM_CounterChangingEveryFrame(benchmark::State& state) {
    engine::FontLibrary fonts;
    engine::TextRenderer renderer(fonts);
    const engine::TextStyle style = CounterStyle();
    int value = 100;
    for (auto _ : state) {
        value = value == 999 ? 100 : value + 1;
        benchmark::DoNotOptimize(renderer.Render(std::to_string(value), style));
    }
}
BENCHMARK(BM_CounterChangingEveryFrame);

// The counter is usually still: every frame is a string-cache hit.
void BM_CounterUnchanged(benchmark::State& state) {
    engine::FontLibrary fonts;
    engine::TextRenderer renderer(fonts);
    const engine::TextStyle style = CounterStyle();
    for (auto _ : state) {
        benchmark::DoNotOptimize(renderer.Render("427", style));
    }
}
BENCHMARK(BM_CounterUnchanged);

void BM_CounterLayoutOnly(benchmark::State& state) {
    engine::FontLibrary fonts;
    engine::TextLayout layout(fonts);
    const engine::TextStyle style = CounterStyle();
    int value = 100;
    for (auto _ : state) {
        value = value == 999 ? 100 : value + 1;
        benchmark::DoNotOptimize(layout.Layout(std::to_string(value), style));
    }
}
BENCHMARK(BM_CounterLayoutOnly);

void MeasureSentence(benchmark::State& state, const char* language, const char* sentence) {
    engine::FontLibrary fonts;
    fonts.SetLanguage(language);
    engine::TextLayout layout(fonts);
    engine::TextStyle style;
    style.PixelSize = 20;
    style.WrapWidth = static_cast<int>(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(layout.Measure(sentence, style));
    }
}

void BM_MeasureSentence(benchmark::State& state) {
    // 40 characters.
    MeasureSentence(state, "en", "Give me a candy or I will scare you now!");
}
BENCHMARK(BM_MeasureSentence)->Arg(0)->Arg(160);

void BM_MeasureJapaneseSentence(benchmark::State& state) {
    // 40 characters.
    MeasureSentence(
        state, "ja",
        "お菓子をくれないといたずらするぞ。今夜はハロウィンだから、みんなで沢山集めよう！");
}
BENCHMARK(BM_MeasureJapaneseSentence)->Arg(0)->Arg(160);

} // namespace
