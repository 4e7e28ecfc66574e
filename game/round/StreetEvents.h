#pragma once
// What happened on the street during this program run, counted where the game does it:
// time stops, reversals, cannon shots, removals, the pursuer's appearances and the
// characters created by kind. Round reports take the difference over a round; the
// tallies outlive scene reloads, like the sound manager's play counts.

#include "game/npc/NPC.h"

#include <map>
#include <string>

namespace game {

struct StreetEvents {
    int TimeStops = 0;
    int Reversals = 0;
    int CannonShots = 0;
    int Exterminations = 0;
    int PursuerAppearances = 0;
    std::map<NPC::EID, int> Spawns;            // characters the spawner created, by kind
    std::map<NPC::EID, std::string> KindNames; // the template each kind came from

    static StreetEvents& Run();
};

} // namespace game
