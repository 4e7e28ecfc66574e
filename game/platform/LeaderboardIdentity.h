#pragma once
// The leaderboard client's local player identity, kept in its own small file in the data
// folder ({"PlayerIdentity": "<64 hex digits>"}), written atomically. It is the client's
// secret: whoever holds it can replace the entries made under it.

#include <filesystem>
#include <string>
#include <string_view>

namespace game::platform {

inline constexpr const char* LEADERBOARD_IDENTITY_FILE = "leaderboard-player.json";

struct LoadedIdentity {
    std::string Identity;
    bool bNeedsSaving = false; // new: there was no usable file
    std::string Problem;       // what was wrong with a damaged file (it was moved aside)
};

// The stored identity; a fresh one when the file is missing or damaged (a damaged file is
// renamed to "<file>.corrupt-<UTC time>" so nothing is lost).
LoadedIdentity LoadLeaderboardIdentity(const std::filesystem::path& file);

// Writes the identity atomically; the error text, empty on success.
std::string SaveLeaderboardIdentity(const std::filesystem::path& file, const std::string& identity);

// The identity in the file's text; empty, with why in `problem`, when there is none.
std::string ReadLeaderboardIdentityText(std::string_view text, std::string& problem);
// The file's text for an identity.
std::string WriteLeaderboardIdentityText(const std::string& identity);

// A fresh identity, or an empty text when the system's random generator fails.
std::string NewLeaderboardIdentity();

} // namespace game::platform
