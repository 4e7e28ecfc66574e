#pragma once
// The game's entry into the engine: its components, options and start-up.

#include "engine/app/GameApp.h"

namespace game {

// How the program runs this game (components to register, extra options).
engine::GameHooks Hooks();

} // namespace game
