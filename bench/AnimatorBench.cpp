// One frame of 100 animated objects sharing one definition: parameters set by name, then Update.

#include "engine/animation/AnimatorControllerLoader.h"
#include "engine/animation/AnimatorInstance.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using namespace engine::animation;

// A walking character: a few parameters, a sprite-frame walk cycle and a bobbing body.
constexpr const char* CHARACTER = R"({
    "parameters": [{"name": "Speed", "type": "float"}, {"name": "IsSurprised", "type": "bool"},
                   {"name": "IsAttacking", "type": "bool"}, {"name": "Exclamation", "type": "trigger"}],
    "clips": [
        {"name": "Walk", "tracks": [
            {"path": "Sprite", "property": "sprite", "keys": [
                {"time": 0, "value": "walk_0"}, {"time": 0.1, "value": "walk_1"},
                {"time": 0.2, "value": "walk_2"}, {"time": 0.3, "value": "walk_3"}]},
            {"path": "Sprite", "property": "position.y", "keys": [
                {"time": 0, "value": 0}, {"time": 0.2, "value": 0.05}, {"time": 0.4, "value": 0}]}]},
        {"name": "Idle", "tracks": [
            {"path": "Sprite", "property": "sprite", "keys": [{"time": 0, "value": "idle"}]}]},
        {"name": "Surprised", "length": 0.6, "tracks": [
            {"path": "Sprite", "property": "scale.y", "keys": [
                {"time": 0, "value": 1}, {"time": 0.1, "value": 1.2}, {"time": 0.3, "value": 1}]}]}],
    "states": [{"name": "Idle", "clip": "Idle"}, {"name": "Walk", "clip": "Walk"},
               {"name": "Surprised", "clip": "Surprised", "loop": false}],
    "transitions": [
        {"from": "*", "to": "Surprised", "conditions": [{"parameter": "IsSurprised", "op": "true"}]},
        {"from": "Idle", "to": "Walk", "conditions": [{"parameter": "Speed", "op": "greater", "value": 0.1}]},
        {"from": "Walk", "to": "Idle", "conditions": [{"parameter": "Speed", "op": "less", "value": 0.1}]},
        {"from": "Surprised", "to": "Idle", "exitTime": 1,
         "conditions": [{"parameter": "IsSurprised", "op": "false"}]}]})";

// Takes the place of real sprites so that the time measured is the animators' own. It keeps no
// state, which is why one instance can serve 100 animators. DoNotOptimize makes the compiler treat
// the values handed over as used.
class NullTarget : public IAnimationTarget {
public:
    void SetSpriteFrame(std::string_view, std::string_view frame) override {
        benchmark::DoNotOptimize(frame.data());
    }
    void SetFloat(std::string_view, AnimationTrack::Property, float value) override {
        benchmark::DoNotOptimize(value);
    }
    void SetActive(std::string_view, bool bActive) override { benchmark::DoNotOptimize(bActive); }
};

void BM_Update100Animators(benchmark::State& state) {
    // Loaded once, outside the timed loop, and then passed to all 100 instances, so parsing the
    // JSON is not part of the result.
    const auto controller = AnimatorControllerLoader::FromString(CHARACTER, "bench").Controller;
    NullTarget target;
    std::vector<AnimatorInstance> animators;
    animators.reserve(100);
    for (int i = 0; i < 100; ++i) {
        animators.emplace_back(controller);
        animators.back().SetTarget(&target);
        // The starting offsets run from 0 for the first animator to 1.287 seconds for the last
        // (0.013 * 99), so the animators do not cross their key times in the same frame.
        animators.back().Update(0.013f * static_cast<float>(i)); // spread the phases
    }
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        for (std::size_t i = 0; i < animators.size(); ++i) {
            AnimatorInstance& a = animators[i];
            // Speed flips between 1 and 0 every 30 frames, on either side of the 0.1 threshold of
            // the Idle and Walk transitions. Adding i shifts the flip: animator 0 gets 0 from
            // frame 30, animator 10 already from frame 20.
            a.SetFloat("Speed", ((frame + static_cast<int>(i)) / 30) % 2 == 0 ? 1.0f : 0.0f);
            // True for one frame in 97 per animator. The 100 animators cover 100 consecutive sums,
            // so at least one of them is surprised in any frame.
            a.SetBool("IsSurprised", (frame + static_cast<int>(i)) % 97 == 0);
            a.Update(1.0f / 60.0f);
        }
        benchmark::ClobberMemory();
    }
    // An item is one animator's update, so items per second counts animators, not frames.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(animators.size()));
}
BENCHMARK(BM_Update100Animators);

} // namespace
