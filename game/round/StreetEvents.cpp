/*
 * Keeps one tally for the whole program, created on first use.
 */
#include "game/round/StreetEvents.h"

namespace game {

StreetEvents& StreetEvents::Run() {
    static StreetEvents events;
    return events;
}

} // namespace game
