/*
 * Sends each request, by method and path, to one handler, which reads the body or query through
 * wire, calls the back-end, the leaderboards or the storage, and writes the result as JSON; only
 * the web page answers in HTML. A JSON handler stops at the first step that fails and returns its
 * error through Failure. Handle then labels the response with a route: the path itself for fixed
 * routes, a template for board entries and "(unknown)" for the rest, so that board keys and
 * arbitrary paths stay out of the label. Handlers keep no state between requests in this object.
 */
#include "server/Api.h"

#include "server/WebPage.h"
#include "service/Wire.h"

#include <algorithm>

namespace server {
namespace wire = service::wire;
namespace {

constexpr const char* ENTRIES_ROUTE = "/v1/leaderboards/{key}/entries";

ApiResponse Json(std::string body) {
    ApiResponse response;
    response.Body = std::move(body);
    return response;
}

// The ticket of "Authorization: Bearer <ticket>"; empty when there is none.
std::string BearerTicket(const ApiRequest& request) {
    // An unset Header function counts as an absent header.
    const std::string header = request.Header ? request.Header("Authorization") : std::string();
    constexpr std::string_view PREFIX = "Bearer ";
    // The length test uses <=, so a header that ends right after the prefix counts as having no
    // ticket.
    if (header.size() <= PREFIX.size() || header.compare(0, PREFIX.size(), PREFIX) != 0) {
        return {};
    }
    return header.substr(PREFIX.size());
}

// A missing parameter gives the fallback, but one that is present and unreadable gives an error,
// so callers must test the result before taking its value.
service::Result<std::int32_t> QueryNumber(const ApiRequest& request, const char* name,
                                          std::int32_t fallback) {
    const auto found = request.Query.find(name);
    if (found == request.Query.end()) {
        return fallback;
    }
    return wire::ReadQueryNumber(name, found->second);
}

// The board key of /v1/leaderboards/KEY/entries; empty when the path is not one.
std::string BoardKeyOf(const std::string& path) {
    const std::string prefix = wire::BOARDS_PATH;
    const std::string suffix = wire::ENTRIES_SUFFIX;
    // The <= demands at least one character of key, and testing the length first keeps the size
    // subtractions from wrapping below zero. For /v1/leaderboards/abc/entries the cut at both ends
    // leaves "abc".
    if (path.size() <= prefix.size() + suffix.size() || path.compare(0, prefix.size(), prefix) ||
        path.compare(path.size() - suffix.size(), suffix.size(), suffix)) {
        return {};
    }
    return path.substr(prefix.size(), path.size() - prefix.size() - suffix.size());
}

} // namespace

// Only Health uses the storage directly; the other handlers go through the back-end or the
// leaderboards.
Api::Api(std::shared_ptr<service::Storage> storage, std::shared_ptr<const service::Backend> backend,
         std::shared_ptr<const service::LeaderboardService> leaderboards,
         std::vector<WebBoard> webBoards)
    : _storage(std::move(storage)), _backend(std::move(backend)),
      _leaderboards(std::move(leaderboards)), _webBoards(std::move(webBoards)) {}

ApiResponse Api::Failure(int status, std::string_view code, std::string_view message) {
    ApiResponse response;
    response.Status = status;
    response.Body = wire::ErrorBody(code, message);
    return response;
}

// Takes both the HTTP status and the code name from the service's error code, so a handler only
// has to pass its error on.
ApiResponse Api::Failure(const service::Error& error) {
    return Failure(service::HttpStatus(error.Code), service::CodeName(error.Code), error.Message);
}

ApiResponse Api::Handle(const ApiRequest& request) const {
    // HEAD is answered like GET, and the response built here still carries the full body.
    const bool bGet = request.Method == "GET" || request.Method == "HEAD";
    const bool bPost = request.Method == "POST";
    ApiResponse response;
    // Empty for any path that is not a board's entries, which makes both entries branches below
    // pass it by.
    const std::string boardKey = BoardKeyOf(request.Path);
    if (request.Path == wire::LOGIN_PATH && bPost) {
        response = Login(request);
    } else if (request.Path == wire::DATA_PATH && bGet) {
        response = GetData(request);
    } else if (request.Path == wire::DATA_PATH && bPost) {
        response = UpdateData(request);
    } else if (request.Path == wire::STATISTICS_PATH && bPost) {
        response = UpdateStatistics(request);
    } else if (request.Path == wire::STATISTIC_LEADERBOARD_PATH && bGet) {
        response = StatisticLeaderboard(request);
    } else if (!boardKey.empty() && bPost) {
        response = Upload(request, boardKey);
        response.Route = ENTRIES_ROUTE;
        return response;
    } else if (!boardKey.empty() && bGet) {
        response = Entries(request, boardKey);
        response.Route = ENTRIES_ROUTE;
        return response;
    } else if (request.Path == wire::HEALTH_PATH && bGet) {
        response = Health();
    } else if ((request.Path == "/" || request.Path == "/boards") && bGet) {
        response = WebPage(request);
    } else {
        // A known path with a method it does not take ends here too, so a GET on the login path
        // also gives 404.
        response = Failure(404, wire::UNKNOWN_API_CODE,
                           "there is no " + request.Method + " " + request.Path +
                               " here; the API is under /v1/ (see the server's README section)");
        response.Route = "(unknown)";
        return response;
    }
    response.Route = request.Path;
    return response;
}

// Unlike the other handlers that call the back-end, this one reads no ticket.
ApiResponse Api::Login(const ApiRequest& request) const {
    auto login = wire::ReadLogin(request.Body);
    if (!login) {
        return Failure(login.GetError());
    }
    auto result = _backend->LoginWithCustomId(login.Value());
    if (!result) {
        return Failure(result.GetError());
    }
    return Json(wire::WriteLoginResult(result.Value()));
}

ApiResponse Api::GetData(const ApiRequest& request) const {
    // A missing ticket goes on as an empty string, and the verdict is left to the back-end.
    auto data = _backend->GetPlayerData(BearerTicket(request));
    if (!data) {
        return Failure(data.GetError());
    }
    return Json(wire::WritePlayerData(data.Value()));
}

ApiResponse Api::UpdateData(const ApiRequest& request) const {
    // The ticket first: a stranger learns nothing about what a body would have done.
    const std::string ticket = BearerTicket(request);
    if (auto session = _backend->CheckTicket(ticket); !session) {
        return Failure(session.GetError());
    }
    auto update = wire::ReadDataUpdate(request.Body);
    if (!update) {
        return Failure(update.GetError());
    }
    // The session found above only guards the reading of the body. The update takes the ticket
    // again and can still fail by itself, so its result is tested too.
    if (auto done = _backend->UpdatePlayerData(ticket, update.Value()); !done) {
        return Failure(done.GetError());
    }
    return Json("{}");
}

ApiResponse Api::UpdateStatistics(const ApiRequest& request) const {
    const std::string ticket = BearerTicket(request);
    // Same order as in UpdateData: ticket, body, write. A request with both a bad ticket and a
    // malformed body gets the ticket's error.
    if (auto session = _backend->CheckTicket(ticket); !session) {
        return Failure(session.GetError());
    }
    auto updates = wire::ReadStatisticsUpdate(request.Body);
    if (!updates) {
        return Failure(updates.GetError());
    }
    if (auto done = _backend->UpdateStatistics(ticket, updates.Value()); !done) {
        return Failure(done.GetError());
    }
    return Json("{}");
}

ApiResponse Api::StatisticLeaderboard(const ApiRequest& request) const {
    const auto name = request.Query.find("statistic");
    auto start = QueryNumber(request, "start", 0);
    auto max = QueryNumber(request, "max", 10);
    // Both numbers have been read by now; if both are bad, the error for start is the one
    // reported.
    if (!start) {
        return Failure(start.GetError());
    }
    if (!max) {
        return Failure(max.GetError());
    }
    // A missing statistic name reaches the back-end as an empty string instead of being refused
    // here.
    auto entries = _backend->GetStatisticLeaderboard(
        BearerTicket(request), name == request.Query.end() ? std::string() : name->second,
        start.Value(), max.Value());
    if (!entries) {
        return Failure(entries.GetError());
    }
    return Json(wire::WriteStatisticEntries(entries.Value()));
}

ApiResponse Api::Upload(const ApiRequest& request, const std::string& boardKey) const {
    auto upload = wire::ReadUpload(request.Body);
    if (!upload) {
        return Failure(upload.GetError());
    }
    // The board comes from the path, replacing whatever ReadUpload left in this field, and must be
    // set before the upload is handed on.
    upload.Value().BoardKey = boardKey;
    auto receipt = _leaderboards->Upload(upload.Value());
    if (!receipt) {
        return Failure(receipt.GetError());
    }
    return Json(wire::WriteReceipt(receipt.Value()));
}

ApiResponse Api::Entries(const ApiRequest& request, const std::string& boardKey) const {
    auto skip = QueryNumber(request, "skip", 0);
    auto take = QueryNumber(request, "take", 100);
    auto period = QueryNumber(request, "periodDays", 0);
    // Pointers let one loop test the three results without copying them. The first bad one in the
    // order skip, take, periodDays is reported, and Value() is only reached when all three are
    // good.
    for (const auto* number : {&skip, &take, &period}) {
        if (!*number) {
            return Failure(number->GetError());
        }
    }
    service::EntryQuery query;
    query.BoardKey = boardKey;
    query.PlayerIdentity = request.Header ? request.Header(wire::IDENTITY_HEADER) : std::string();
    query.Skip = skip.Value();
    query.Take = take.Value();
    query.PeriodDays = period.Value();
    auto entries = _leaderboards->GetEntries(query);
    if (!entries) {
        return Failure(entries.GetError());
    }
    return Json(wire::WriteEntries(entries.Value()));
}

ApiResponse Api::Health() const {
    // One cheap read proves the database answers.
    auto found = _storage->FindBoard(std::string(64, '0'));
    // Only whether the read succeeded counts; what it found is not looked at.
    if (!found) {
        return Failure(503, "unavailable",
                       "the database does not answer: " + found.GetError().Message);
    }
    return Json(R"({"status":"ok"})");
}

// Odd parameters fall back to defaults instead of failing, and a failed query becomes a message
// within the page, so the response keeps its default status of 200.
ApiResponse Api::WebPage(const ApiRequest& request) const {
    BoardPageRequest page;
    if (const auto board = request.Query.find("board"); board != request.Query.end()) {
        page.BoardIndex = board->second == "1" ? 1 : 0;
    }
    if (const auto period = request.Query.find("period"); period != request.Query.end()) {
        auto days = wire::ReadQueryNumber("period", period->second);
        // An unreadable period becomes 0 here; a readable one that is not among WEB_PERIODS is
        // reset to 0 by the next check.
        page.PeriodDays = days ? days.Value() : 0;
    }
    if (std::find(std::begin(WEB_PERIODS), std::end(WEB_PERIODS), page.PeriodDays) ==
        std::end(WEB_PERIODS)) {
        page.PeriodDays = 0;
    }
    // With one board, board=1 gives 1 >= 1 and falls back to 0. With no boards the index is 0 and
    // still out of range, which is why the list is tested for emptiness before it is indexed
    // below.
    if (page.BoardIndex >= static_cast<int>(_webBoards.size())) {
        page.BoardIndex = 0;
    }
    BoardPageContent content;
    content.Boards = _webBoards;
    if (!_webBoards.empty() &&
        !_webBoards[static_cast<std::size_t>(page.BoardIndex)].PublicKey.empty()) {
        service::EntryQuery query;
        query.BoardKey = _webBoards[static_cast<std::size_t>(page.BoardIndex)].PublicKey;
        query.Take = 100;
        query.PeriodDays = page.PeriodDays;
        auto entries = _leaderboards->GetEntries(query);
        if (entries) {
            content.Entries = std::move(entries.Value());
        } else {
            content.Problem = entries.GetError().Message;
        }
    } else {
        content.Problem = "this board is not registered on this server";
    }
    ApiResponse response;
    response.Body = RenderBoardPage(page, content);
    response.ContentType = "text/html; charset=utf-8";
    // The policy blocks everything except inline styles, so a script, image or outside stylesheet
    // added to the page will not load unless this header is changed with it.
    response.Headers.push_back(
        {"Content-Security-Policy", "default-src 'none'; style-src 'unsafe-inline'"});
    response.Headers.push_back({"X-Content-Type-Options", "nosniff"});
    return response;
}

} // namespace server
