#include "game/round/TemplateKind.h"

#include <nlohmann/json.hpp>

namespace game {

std::optional<NPC::EID> TemplateKind(const engine::TemplateRef& ref) {
    if (!ref.Value || !ref.Value->Description) {
        return std::nullopt;
    }
    const nlohmann::json& root = *ref.Value->Description;
    const auto components = root.find("components");
    if (components == root.end() || !components->is_array()) {
        return std::nullopt;
    }
    for (const nlohmann::json& component : *components) {
        if (!component.is_object()) {
            continue;
        }
        const auto id = component.find("UniqueID");
        if (id != component.end() && id->is_number_integer()) {
            return static_cast<NPC::EID>(id->get<int>());
        }
    }
    return std::nullopt;
}

} // namespace game
