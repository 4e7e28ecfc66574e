#pragma once
// Makes the localization components known to scene files. Safe to call any number of times.

namespace engine {

void RegisterLocalizationComponents();

} // namespace engine
