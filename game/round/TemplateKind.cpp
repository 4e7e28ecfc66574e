#include "game/round/TemplateKind.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <utility>
#include <vector>

namespace game {
namespace {

std::optional<NPC::EID> ReadKind(const nlohmann::json& root) {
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

// The spawner asks for the kind of every template on every spawn. A description never
// changes once it is read (it is shared as const), so its kind is kept per description;
// each kept one is held alive, so its address cannot come back as another's.
struct KeptKind {
    std::shared_ptr<const nlohmann::json> Description;
    std::optional<NPC::EID> Kind;
};
constexpr std::size_t MAX_KEPT_KINDS = 64; // scene loads bring new descriptions

} // namespace

std::optional<NPC::EID> TemplateKind(const engine::TemplateRef& ref) {
    if (!ref.Value || !ref.Value->Description) {
        return std::nullopt;
    }
    static std::vector<KeptKind> kept;
    const std::shared_ptr<const nlohmann::json>& description = ref.Value->Description;
    for (const KeptKind& k : kept) {
        if (k.Description == description) {
            return k.Kind;
        }
    }
    if (kept.size() >= MAX_KEPT_KINDS) {
        kept.clear();
    }
    kept.push_back({description, ReadKind(*description)});
    return kept.back().Kind;
}

} // namespace game
