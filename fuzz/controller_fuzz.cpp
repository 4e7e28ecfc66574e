// Animation controllers (assets/animation/*.controller.json): a controller that loads also
// runs, through every state its transitions reach, without a fault.

#include "FuzzSupport.h"

#include "engine/animation/AnimatorControllerLoader.h"
#include "engine/animation/AnimatorInstance.h"

#include <cmath>

namespace {

// Takes whatever the clips write and checks it is a number the scene can use.
class CheckingTarget final : public engine::animation::IAnimationTarget {
public:
    void SetSpriteFrame(std::string_view, std::string_view) override {}
    void SetFloat(std::string_view, engine::animation::AnimationTrack::Property,
                  float value) override {
        FUZZ_CHECK(!std::isnan(value));
    }
    void SetActive(std::string_view, bool) override {}
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const engine::animation::ControllerLoadResult loaded =
        engine::animation::AnimatorControllerLoader::FromString(fuzz::AsText(data, size),
                                                                "fuzz.controller.json");
    FUZZ_CHECK(loaded.IsOk() == loaded.Error.empty());
    if (!loaded.IsOk()) {
        return 0;
    }
    engine::animation::AnimatorInstance instance(loaded.Controller);
    CheckingTarget target;
    instance.SetTarget(&target);
    // Every parameter set one way, then the other, with frames in between.
    const float steps[] = {0.0f, 1.0f / 60.0f, 0.25f, 3.0f, 1.0f / 60.0f};
    for (int pass = 0; pass < 2; ++pass) {
        for (const auto& parameter : loaded.Controller->Parameters()) {
            instance.SetFloat(parameter.Name, pass ? -1.5f : 2.0f);
            instance.SetInt(parameter.Name, pass ? -1 : 3);
            instance.SetBool(parameter.Name, pass == 0);
            instance.SetTrigger(parameter.Name);
        }
        for (float dt : steps) {
            instance.Update(dt);
            FUZZ_CHECK(std::isfinite(instance.StateTime()));
        }
    }
    return 0;
}
