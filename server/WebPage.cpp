/*
 * Builds the leaderboard web page as one HTML string, from the selected board and period and from
 * content that has already been fetched. RenderBoardPage writes the head with its inline style,
 * then a row of links for the boards, a row for the periods, and last either a message or the
 * table of entries. Text held in the content goes through EscapeHtml on its way in, while markup,
 * period names, numbers and times made here are written as they are. No state is kept between
 * calls.
 */
#include "server/WebPage.h"

#include <ctime>

namespace server {
namespace {

// Zero and any value without a case are labelled "All time", so a period added to WEB_PERIODS
// needs a case here too, or it would show up under that label.
const char* PeriodName(int days) {
    switch (days) {
    case 1:
        return "Today";
    case 7:
        return "This week";
    case 30:
        return "This month";
    case 365:
        return "This year";
    default:
        return "All time";
    }
}

// "Candies" for the collected-candy board, "Eater size" for the eater's: the names the
// game's boards are registered under, made readable.
std::string BoardTitle(const std::string& name) {
    // Searching backwards from position 0 can only match at the very start, which makes this a
    // prefix test: "CollectedCandy7" gets the title, "MyCollectedCandy" does not.
    if (name.rfind("CollectedCandy", 0) == 0) {
        return "Collected candies";
    }
    if (name.rfind("HobbrinSize", 0) == 0) {
        return "Candy eater size";
    }
    return name;
}

std::string UtcTime(std::uint64_t seconds) {
    const std::time_t time = static_cast<std::time_t>(seconds);
    // gmtime_r fills this local struct instead of the shared buffer of gmtime, so pages rendered
    // at the same time cannot mix up their times. Zero seconds gives "1970-01-01 00:00".
    std::tm parts{};
    gmtime_r(&time, &parts);
    char text[32];
    std::strftime(text, sizeof(text), "%Y-%m-%d %H:%M", &parts);
    return text;
}

std::string Link(int board, int period) {
    // The ampersand is already escaped because the result goes straight into an href attribute:
    // Link(2, 7) is followed by the browser as /boards?board=2&period=7.
    return "/boards?board=" + std::to_string(board) + "&amp;period=" + std::to_string(period);
}

constexpr const char* STYLE = R"(
body{margin:0;background:#14112b;color:#f3ecff;font:16px/1.4 "DejaVu Sans",sans-serif}
main{max-width:760px;margin:0 auto;padding:24px 16px 48px}
h1{margin:0 0 4px;font-size:30px;color:#ffb347;letter-spacing:1px}
p.sub{margin:0 0 20px;color:#b9b0d8}
nav{display:flex;flex-wrap:wrap;gap:8px;margin:0 0 12px}
nav a{padding:6px 14px;border-radius:16px;background:#2a2450;color:#e6defc;text-decoration:none}
nav a.on{background:#ff8c1a;color:#1d1433;font-weight:bold}
table{width:100%;border-collapse:collapse;background:#1d1840;border-radius:10px;overflow:hidden}
th,td{padding:7px 12px;text-align:left}
th{background:#2d2659;color:#ffcf8a;font-weight:normal;font-size:14px;text-transform:uppercase}
tr:nth-child(even) td{background:#221c4a}
td.rank,td.score{text-align:right;font-variant-numeric:tabular-nums;width:1%;white-space:nowrap}
td.name{word-break:break-all}
td.time{color:#b9b0d8;white-space:nowrap;font-size:14px}
p.empty{padding:24px;background:#1d1840;border-radius:10px;color:#b9b0d8}
)";

} // namespace

std::string EscapeHtml(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // One pass over the input means that the ampersands of inserted entities are not escaped
    // again. Bytes of multi-byte UTF-8 characters match no case and pass unchanged.
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string RenderBoardPage(const BoardPageRequest& request, const BoardPageContent& content) {
    std::string html = "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
                       "<meta name=\"viewport\" content=\"width=device-width,initial-scale=1\">"
                       "<title>Candy Ambush leaderboards</title><style>";
    html += STYLE;
    html += "</style></head><body><main><h1>Candy Ambush</h1><p class=\"sub\">Leaderboards: the "
            "top 100</p><nav class=\"boards\">";
    for (std::size_t i = 0; i < content.Boards.size(); ++i) {
        const int index = static_cast<int>(i);
        // A board link keeps the current period, and a period link below keeps the current board.
        // A BoardIndex outside the list highlights no board.
        html += "<a href=\"" + Link(index, request.PeriodDays) + "\"" +
                (index == request.BoardIndex ? " class=\"on\"" : "") + ">" +
                EscapeHtml(BoardTitle(content.Boards[i].Name)) + "</a>";
    }
    html += "</nav><nav class=\"periods\">";
    for (int days : WEB_PERIODS) {
        html += "<a href=\"" + Link(request.BoardIndex, days) + "\"" +
                (days == request.PeriodDays ? " class=\"on\"" : "") + ">" + PeriodName(days) +
                "</a>";
    }
    html += "</nav>";
    // A problem takes precedence over entries, so a failed fetch is not shown as an empty board.
    if (!content.Problem.empty()) {
        html += "<p class=\"empty\">" + EscapeHtml(content.Problem) + "</p>";
    } else if (content.Entries.empty()) {
        html += "<p class=\"empty\">No entries in this period yet.</p>";
    } else {
        html += "<table><thead><tr><th>Rank</th><th>Name</th><th>Score</th><th>Uploaded "
                "(UTC)</th></tr></thead><tbody>";
        for (const service::LeaderboardEntry& entry : content.Entries) {
            html += "<tr><td class=\"rank\">" + std::to_string(entry.Rank) +
                    "</td><td class=\"name\">" + EscapeHtml(entry.UserName) +
                    "</td><td class=\"score\">" + std::to_string(entry.Score) +
                    "</td><td class=\"time\">" + UtcTime(entry.UploadedAt) + "</td></tr>";
        }
        html += "</tbody></table>";
    }
    html += "</main></body></html>\n";
    return html;
}

} // namespace server
