#pragma once
// The read-only web page of the leaderboards: the top 100 of one board for one period, with
// links that switch the board and the period. Plain HTML and CSS in one document (no
// scripts, no pictures, nothing from elsewhere); every text from players is escaped.

#include "server/Api.h"
#include "service/LeaderboardTypes.h"

#include <string>
#include <vector>

namespace server {

// The periods the page offers, in days (0: all time), as the game's browser does.
inline constexpr int WEB_PERIODS[] = {0, 1, 7, 30, 365};

struct BoardPageRequest {
    int BoardIndex = 0;
    int PeriodDays = 0;
};

struct BoardPageContent {
    std::vector<WebBoard> Boards;
    std::vector<service::LeaderboardEntry> Entries;
    std::string Problem; // shown instead of the table when set
};

std::string RenderBoardPage(const BoardPageRequest& request, const BoardPageContent& content);

std::string EscapeHtml(std::string_view text);

} // namespace server
