/*
 * Holds the shared link table, created on the first call, so registration code can fill it in
 * whatever order it runs.
 */
#include "game/round/StageLinks.h"

namespace game {

StageLinks& StageLinks::Current() {
    static StageLinks links;
    return links;
}

} // namespace game
