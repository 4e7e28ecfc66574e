#pragma once
// Makes every UI component known to scene files by its class name. Safe to call any
// number of times.

namespace engine {

void RegisterUiComponents();

} // namespace engine
