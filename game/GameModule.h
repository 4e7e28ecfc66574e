#pragma once
// The game's entry into the engine: its components, options and start-up.

#include "engine/app/GameApp.h"

namespace game {

// How the program runs this game (components to register, extra options).
engine::GameHooks Hooks();

// What the game sets on the engine's systems before its first scene: the street's
// collision layers and how menus take keyboard focus.
void SetUpEngine(engine::Engine& engine);

// Registers every game component; each room registers its own.
void RegisterGameComponents();
void RegisterRoundComponents();
void RegisterPlayerComponents();
void RegisterNpcComponents();
void RegisterCharacterComponents();
void RegisterCandyComponents();
void RegisterPresentationComponents();
void RegisterLeaderboardComponents();
void RegisterDataComponents();
void RegisterSettingsComponents();

} // namespace game
