// Scenes (assets/scenes/<Name>.scene.json) with the templates they hold: read and checked
// against every component, as a load does before it touches the running scene.

#include "SceneFuzzSupport.h"

#include "engine/core/SceneLoader.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::StartSceneEngine();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    const std::optional<engine::SceneDescription> scene =
        engine::SceneLoader::ReadText(std::string(fuzz::AsText(data, size)),
                                      CANDY_SOURCE_ASSETS "/scenes/fuzz.scene.json", error);
    FUZZ_CHECK(scene.has_value() == error.empty());
    return 0;
}
