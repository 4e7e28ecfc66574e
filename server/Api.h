#pragma once
// The server's answers, apart from HTTP itself: one request (method, path, query, the
// headers it needs, body) in, one response (status, body, headers) out. The routes and
// bodies are service/Wire.h's; every failure is its JSON error body with the status of its
// code, never a 200 that carries a failure. The session ticket of every back-end call is
// checked by the back-end itself (Backend::CheckTicket), so the player is always the
// ticket's own.

#include "service/Backend.h"
#include "service/LeaderboardService.h"
#include "service/Storage.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace server {

struct ApiRequest {
    std::string Method;
    std::string Path;
    std::map<std::string, std::string> Query;
    std::function<std::string(const std::string& name)> Header; // "" when absent
    std::string Body;
};

struct ApiResponse {
    int Status = 200;
    std::string Body;
    std::string ContentType = "application/json";
    std::vector<std::pair<std::string, std::string>> Headers;
    std::string Route; // the route template for the log ("/v1/leaderboards/{key}/entries")
};

// The boards the web page shows, by the names their keys were registered under.
struct WebBoard {
    std::string Name;
    std::string PublicKey; // empty: not registered on this server
};

class Api {
public:
    Api(std::shared_ptr<service::Storage> storage, std::shared_ptr<const service::Backend> backend,
        std::shared_ptr<const service::LeaderboardService> leaderboards,
        std::vector<WebBoard> webBoards);

    ApiResponse Handle(const ApiRequest& request) const;

    static ApiResponse Failure(int status, std::string_view code, std::string_view message);
    static ApiResponse Failure(const service::Error& error);

private:
    ApiResponse Login(const ApiRequest& request) const;
    ApiResponse GetData(const ApiRequest& request) const;
    ApiResponse UpdateData(const ApiRequest& request) const;
    ApiResponse UpdateStatistics(const ApiRequest& request) const;
    ApiResponse StatisticLeaderboard(const ApiRequest& request) const;
    ApiResponse Upload(const ApiRequest& request, const std::string& boardKey) const;
    ApiResponse Entries(const ApiRequest& request, const std::string& boardKey) const;
    ApiResponse Health() const;
    ApiResponse WebPage(const ApiRequest& request) const;

    std::shared_ptr<service::Storage> _storage;
    std::shared_ptr<const service::Backend> _backend;
    std::shared_ptr<const service::LeaderboardService> _leaderboards;
    std::vector<WebBoard> _webBoards;
};

} // namespace server
