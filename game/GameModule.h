#pragma once
// The game's entry into the engine: registers every game component so that
// scenes and templates can name them.

namespace game {

const char* GameTitle();

} // namespace game
