// Candy Ambush: the game's program.

#include "engine/app/GameApp.h"
#include "game/GameModule.h"

int main(int argc, char** argv) {
    return engine::RunGame(argc, argv, game::Hooks());
}
