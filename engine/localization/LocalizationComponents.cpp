/*
 * Registers the localized text and dropdown components by name in the global registry, taking the
 * presence of the first as the sign that both are there.
 */
#include "engine/localization/LocalizationComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/localization/LocalizedDropdown.h"
#include "engine/localization/LocalizedText.h"

namespace engine {

void RegisterLocalizationComponents() {
    ComponentRegistry& registry = ComponentRegistry::Global();
    if (registry.Has("LocalizedText")) {
        return;
    }
    registry.Register<LocalizedText>("LocalizedText");
    registry.Register<LocalizedDropdown>("LocalizedDropdown");
}

} // namespace engine
