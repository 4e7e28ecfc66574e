#pragma once
// Reads controller files (engine/animation/FORMAT.md). Every problem comes back as an error
// value naming the source and the offending element, e.g.
//   candy.controller.json: transitions[0] (Idle -> Shrink): conditions[0]: unknown parameter
//   "Shrnk"
// and never as an exception or a crash.

#include "engine/animation/AnimatorController.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace engine::animation {

struct ControllerLoadResult {
    std::shared_ptr<const AnimatorController> Controller; // null exactly when Error is set
    std::string Error;

    bool IsOk() const { return Controller != nullptr; }
};

class AnimatorControllerLoader {
public:
    static ControllerLoadResult FromFile(const std::filesystem::path& path);
    // sourceName is what errors and logs call this definition.
    static ControllerLoadResult FromString(std::string_view text, std::string_view sourceName);
};

} // namespace engine::animation
