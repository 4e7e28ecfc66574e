// Template files (assets/scenes/templates/*.json), read the way a scene's "templateFiles"
// names them: from a file beside the scene.

#include "SceneFuzzSupport.h"

#include "engine/core/SceneLoader.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

std::filesystem::path Folder() {
    static const std::filesystem::path folder = [] {
        std::filesystem::path made = std::filesystem::temp_directory_path() /
                                     ("candy-template-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(made / "templates");
        return made;
    }();
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::StartSceneEngine();
    Folder(); // made before the exit handler, so it is still there when the handler runs
    std::atexit([] { std::filesystem::remove_all(Folder()); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path file = Folder() / "templates" / "fuzz.json";
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    std::string error;
    const std::optional<engine::SceneDescription> scene = engine::SceneLoader::ReadText(
        R"({"templateFiles": ["templates/fuzz.json"], "objects": []})",
        (Folder() / "fuzz.scene.json").string(), error);
    FUZZ_CHECK(scene.has_value() == error.empty());
    return 0;
}
