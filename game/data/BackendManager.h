#pragma once
// The game's connection to its hosted back-end (through platform::Services::Backend()):
// logs the player in with the installation's identity, creating the account on first use,
// fetches the player's per-player data once after that login and hands it, key -> value
// text, to the subscribers of DataReceiveEvent (the progress store), and writes data
// entries on request. Two operations on the "CollectedCandy" statistic are offered as well
// (submit a value, write the top ten to the log); the game's own leaderboards are another
// service.
//
// Static: it lives for the whole program run and survives scene reloads. Every call
// returns at once; its result arrives later on the main thread. Errors are written to the
// log ("LoginWithCustomId failed: ...") and change nothing else; nothing is retried.

#include "game/data/DataEvent.h"
#include "game/platform/BackendClient.h"

#include <cstdint>
#include <map>
#include <string>

namespace game {

using BM_DataReceiveEvent = DataEvent<const std::map<std::string, std::string>&>;

class BackendManager {
public:
    static constexpr const char* DATA_SAVED = "[Backend] Data saved.";
    static constexpr const char* LEADERBOARD_SUBMITTED = "[Backend] Leaderboard submit success.";
    static constexpr int LEADERBOARD_SIZE = 10;

    static bool IsInitialized();
    // True from the moment Initialize sent the login, whatever becomes of it.
    static bool IsLoggedIn();
    static BM_DataReceiveEvent& DataReceiveEvent();

    // Once per program run: sends the login (later calls do nothing).
    static void Initialize();
    static bool Login();
    // Asks for all the player's data; sent by the login's success.
    static void GetData();
    // Writes each entry as per-player data (nothing is sent before Initialize).
    static void SaveData(const std::map<std::string, std::string>& inData);
    static void SubmitLeaderboard(std::int32_t score);
    static void GetLeaderboard();

    // Result handlers, called on the main thread by the back-end client.
    static void OnLogin(const platform::LoginResult& result);
    static void OnDataReceive(const platform::GetUserDataResult& result);
    static void OnDataUpdate(const platform::UpdateUserDataResult& result);
    static void OnLeaderboardUpdate(const platform::UpdatePlayerStatisticsResult& result);
    static void OnLeaderboardGet(const platform::GetLeaderboardResult& result);
    static void OnError(const platform::BackendError& error);

    // Data saves the back-end has confirmed in this program run (round reports).
    static int ConfirmedSaveCount();

    // Forgets everything, as at program start; results of calls made before are ignored
    // (tests).
    static void Reset();
    // Talks to this client instead of platform::Services::Backend(); nullptr: the
    // services' own again (tests). The client must outlive its use.
    static void UseClient(platform::BackendClient* client);
};

} // namespace game
