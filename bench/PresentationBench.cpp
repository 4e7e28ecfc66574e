// The shout: setting the speech bubble's text lays it out and refits the background in
// the same call, once per surprise. Alternating texts defeat any "same text" shortcut.

#include "engine/core/Engine.h"
#include "engine/core/SceneLoader.h"
#include "engine/render/RenderSystem.h"
#include "game/GameModule.h"
#include "game/presentation/SpeechBubble.h"

#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <string>

namespace {

// The bubble finds its background and text through paths relative to itself, so the two child
// names have to match the refs.
constexpr const char* BUBBLE_SCENE = R"({"objects": [{"name": "Bubble", "components": [
    {"type": "SpeechBubble", "_spriteRenderer": {"ref": "./Background"},
     "_textLabel": {"ref": "./Text"}, "_padding": [0.6, 0.4]}],
  "children": [
    {"name": "Background", "components": [{"type": "SpriteRenderer", "DrawMode": 1}]},
    {"name": "Text", "components": [{"type": "TextLabel"}]}]}]})";

void BM_SpeechBubbleSetText(benchmark::State& state) {
    engine::Engine engine;
    // Both sets of component types have to be registered before the scene is populated, since the
    // JSON refers to them by name.
    engine::RegisterRenderComponents();
    game::RegisterPresentationComponents();
    std::string error;
    auto description = engine::SceneLoader::ReadText(BUBBLE_SCENE, "bench.scene.json", error);
    engine.SetScene(std::make_unique<engine::Scene>("Bench"));
    if (!description || !engine::SceneLoader::Populate(engine.GetScene(), *description, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    auto* bubble = engine.GetScene().Find("Bubble")->GetComponent<game::SpeechBubble>();
    // The texts differ in one character, a space against a line break. The layout switches between
    // one line and two, so the background needs a different size after each call.
    const std::array<std::string, 2> texts = {"Trick AND Treat!!", "Trick\nAND Treat!!"};
    size_t i = 0;
    for (auto _ : state) {
        // Layout and refit happen inside this call, so the loop needs no engine tick.
        bubble->SetText(texts[i++ % texts.size()]);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SpeechBubbleSetText);

} // namespace
