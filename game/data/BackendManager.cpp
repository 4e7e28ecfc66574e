/*
 * Sends requests to the back-end client and routes each reply to a static handler. Initialize
 * starts the chain: the login's success makes OnLogin ask for the player's data, and OnDataReceive
 * reduces that to plain key and value text and raises the event DataManager listens to. Each
 * callback is wrapped with the generation number current at sending, which ties it to the state it
 * was sent from. That state lives in function-local statics shared by the methods.
 */
#include "game/data/BackendManager.h"

#include "engine/core/Log.h"
#include "game/platform/Services.h"
#include "game/round/C.h"

namespace game {
namespace {

struct Connection {
    bool IsInitialized = false;
    bool IsLoggedIn = false;
    int ConfirmedSaves = 0;
    BM_DataReceiveEvent DataReceived;
};

Connection& TheConnection() {
    static Connection connection;
    return connection;
}

// Bumped by Reset: results of requests sent before it are dropped.
unsigned& Generation() {
    static unsigned generation = 0;
    return generation;
}

// The capture copies the number at sending. A request sent at 0 whose reply comes after Reset made
// it 1 finds 0 != 1, so the old reply cannot touch the new connection state.
template <class Result>
platform::BackendClient::SuccessHandler<Result> Guarded(void (*handler)(const Result&)) {
    return [handler, sent = Generation()](const Result& result) {
        if (sent == Generation()) {
            handler(result);
        }
    };
}

platform::BackendClient::ErrorHandler GuardedError() {
    return [sent = Generation()](const platform::BackendError& error) {
        if (sent == Generation()) {
            BackendManager::OnError(error);
        }
    };
}

platform::BackendClient*& ClientOverride() {
    static platform::BackendClient* client = nullptr;
    return client;
}

// The override is looked up for each request, so UseClient affects only requests sent after it.
platform::BackendClient& Client() {
    platform::BackendClient* client = ClientOverride();
    return client ? *client : platform::Services::Backend();
}

} // namespace

bool BackendManager::IsInitialized() {
    return TheConnection().IsInitialized;
}

bool BackendManager::IsLoggedIn() {
    return TheConnection().IsLoggedIn;
}

BM_DataReceiveEvent& BackendManager::DataReceiveEvent() {
    return TheConnection().DataReceived;
}

void BackendManager::Initialize() {
    Connection& connection = TheConnection();
    if (connection.IsInitialized) {
        return;
    }
    connection.IsInitialized = true;
    Login();
    // SaveData checks only this flag, so it sends from here on. DataManager holds its own saves
    // back until the player's data has come.
    connection.IsLoggedIn = true; // the login is still under way
}

bool BackendManager::Login() {
    platform::LoginWithCustomIdRequest request;
    request.CustomId = C::GetUniqueID();
    request.bCreateAccount = true;
    Client().LoginWithCustomId(request, Guarded(&OnLogin), GuardedError());
    // True means the request was handed over, not that the login succeeded; that shows only when
    // OnLogin or OnError runs.
    return true;
}

void BackendManager::GetData() {
    Client().GetUserData({}, Guarded(&OnDataReceive), GuardedError());
}

void BackendManager::SaveData(const std::map<std::string, std::string>& inData) {
    if (!TheConnection().IsLoggedIn) {
        return;
    }
    platform::UpdateUserDataRequest request;
    request.Data = inData;
    Client().UpdateUserData(request, Guarded(&OnDataUpdate), GuardedError());
}

void BackendManager::SubmitLeaderboard(std::int32_t score) {
    platform::UpdatePlayerStatisticsRequest request;
    request.Statistics.push_back({C::LB_COLLECTED_CANDY, score});
    Client().UpdatePlayerStatistics(request, Guarded(&OnLeaderboardUpdate), GuardedError());
}

void BackendManager::GetLeaderboard() {
    platform::GetLeaderboardRequest request;
    request.StatisticName = C::LB_COLLECTED_CANDY;
    request.StartPosition = 0;
    request.MaxResultsCount = LEADERBOARD_SIZE;
    Client().GetLeaderboard(request, Guarded(&OnLeaderboardGet), GuardedError());
}

void BackendManager::OnLogin(const platform::LoginResult&) {
    GetData();
}

void BackendManager::OnDataReceive(const platform::GetUserDataResult& result) {
    // Without data the subscribers hear nothing, and DataManager goes on waiting.
    if (!result.Data) {
        return;
    }
    BM_DataReceiveEvent& event = TheConnection().DataReceived;
    // Spares the copy below when nobody listens. Data that arrives then is not kept for a later
    // subscriber.
    if (!event.HasSubscribers()) {
        return;
    }
    std::map<std::string, std::string> data;
    for (const auto& [key, record] : *result.Data) {
        data[key] = record.Value;
    }
    event.Invoke(data);
}

void BackendManager::OnDataUpdate(const platform::UpdateUserDataResult&) {
    ++TheConnection().ConfirmedSaves;
    engine::Log::Info(DATA_SAVED);
}

void BackendManager::OnLeaderboardUpdate(const platform::UpdatePlayerStatisticsResult&) {
    engine::Log::Info(LEADERBOARD_SUBMITTED);
}

void BackendManager::OnLeaderboardGet(const platform::GetLeaderboardResult& result) {
    for (const platform::PlayerLeaderboardEntry& entry : result.Leaderboard) {
        engine::Log::Info(std::to_string(entry.Position) + " " + entry.PlayerId + " " +
                          std::to_string(entry.StatValue));
    }
}

void BackendManager::OnError(const platform::BackendError& error) {
    engine::Log::Error(error.GenerateErrorReport());
}

int BackendManager::ConfirmedSaveCount() {
    return TheConnection().ConfirmedSaves;
}

// Clearing the event also drops DataManager's subscription, so DataManager needs its own Reset
// before its Initialize subscribes again. The client override stays in place; only UseClient
// changes it.
void BackendManager::Reset() {
    ++Generation();
    Connection& connection = TheConnection();
    connection.IsInitialized = false;
    connection.IsLoggedIn = false;
    connection.ConfirmedSaves = 0;
    connection.DataReceived.Clear();
}

void BackendManager::UseClient(platform::BackendClient* client) {
    ClientOverride() = client;
}

} // namespace game
