// Candy Ambush: the game's program.

#include "engine/app/GameApp.h"
#include "game/GameModule.h"
#include "game/platform/Services.h"

int main(int argc, char** argv) {
    const int code = engine::RunGame(argc, argv, game::Hooks());
    // Work already handed to the embedded services (a save at the end of a round) is
    // finished before the program ends; its results are no longer delivered.
    game::platform::Services::ShutDown();
    return code;
}
