#pragma once
// Characters as the bot's view holds them, for the bot's tests to build streets from.

#include "game/autoplay/Bot.h"

namespace bot_test {

inline game::BotView::Character Walker(float x, bool bFacingRight = true) {
    game::BotView::Character c;
    c.X = x;
    c.IsFacingRight = bFacingRight;
    return c;
}

inline game::BotView::Character Attacker(float x, bool bFacingRight) {
    game::BotView::Character c = Walker(x, bFacingRight);
    c.IsAttacker = true;
    return c;
}

} // namespace bot_test
