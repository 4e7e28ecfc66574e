/*
 * Turns a small JSON file into a player identity and back, and makes a new identity when the file
 * gives none. Loading reads the text, parses it and checks its form; a failure at any of these
 * steps leads to the file being renamed and a new identity being made. Loading does not write the
 * new identity: the caller has to look at bNeedsSaving and call the save function itself. An empty
 * string stands for "no identity" throughout.
 */
#include "game/platform/LeaderboardIdentity.h"

#include "engine/storage/FileIO.h"
#include "service/LeaderboardService.h"

#include <nlohmann/json.hpp>

#include <ctime>
#include <system_error>

namespace game::platform {
namespace {

constexpr const char* IDENTITY_MEMBER = "PlayerIdentity";
// The text written below takes 85 bytes for a 64-digit identity, so this bound leaves ample room.
constexpr std::size_t MAX_FILE_BYTES = 4096;

std::string UtcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    char stamp[32];
    // 5 March 2024, 07:08:09 UTC gives "20240305-070809": 15 characters and the terminator, well
    // within the 32.
    std::strftime(stamp, sizeof(stamp), "%Y%m%d-%H%M%S", &parts);
    return stamp;
}

} // namespace

std::string ReadLeaderboardIdentityText(std::string_view text, std::string& problem) {
    // The last argument turns exceptions off, so malformed text comes back as a discarded value
    // that the next line tests.
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        problem = "not a JSON object";
        return {};
    }
    const auto found = json.find(IDENTITY_MEMBER);
    if (found == json.end() || !found->is_string()) {
        problem = std::string("no text member \"") + IDENTITY_MEMBER + "\"";
        return {};
    }
    const std::string identity = found->get<std::string>();
    if (!service::LeaderboardService::IsPlayerIdentity(identity)) {
        problem = std::string("\"") + IDENTITY_MEMBER + "\" is not 64 lowercase hex digits";
        return {};
    }
    return identity;
}

std::string WriteLeaderboardIdentityText(const std::string& identity) {
    // A braced pair whose first item is a string becomes an object member, so this dumps one
    // object and not an array.
    return nlohmann::json{{IDENTITY_MEMBER, identity}}.dump();
}

std::string NewLeaderboardIdentity() {
    auto identity = service::LeaderboardService::NewPlayerIdentity();
    return identity ? identity.Value() : std::string();
}

LoadedIdentity LoadLeaderboardIdentity(const std::filesystem::path& file) {
    LoadedIdentity loaded;
    const engine::ReadResult read = engine::ReadTextFile(file, MAX_FILE_BYTES);
    // A missing file is an ordinary first start: Problem stays empty and nothing is renamed.
    if (read.IsMissing) {
        loaded.Identity = NewLeaderboardIdentity();
        loaded.bNeedsSaving = true;
        return loaded;
    }
    // Starts as the read error; when the read succeeded, the parser puts its own reason here
    // instead.
    std::string problem = read.Error;
    if (read.IsOk()) {
        loaded.Identity = ReadLeaderboardIdentityText(read.Text, problem);
        if (!loaded.Identity.empty()) {
            return loaded;
        }
    }
    std::error_code error;
    const std::filesystem::path aside = file.string() + ".corrupt-" + UtcStamp();
    // The error_code overload reports a failed rename without throwing, and its result decides
    // both the message and bNeedsSaving below.
    std::filesystem::rename(file, aside, error);
    loaded.Problem = "'" + file.string() + "' is damaged (" + problem + ")" +
                     (error ? "; it could not be moved aside: " + error.message()
                            : "; it was moved aside to '" + aside.string() + "'");
    loaded.Identity = NewLeaderboardIdentity();
    loaded.bNeedsSaving = !error; // never write over a file that is still in the way
    return loaded;
}

std::string SaveLeaderboardIdentity(const std::filesystem::path& file,
                                    const std::string& identity) {
    const engine::WriteResult written =
        engine::WriteFileAtomically(file, WriteLeaderboardIdentityText(identity));
    if (!written.IsOk()) {
        return written.Error;
    }
    std::error_code error;
    // Replaces the whole mode with owner read and write (0600), so other accounts on the machine
    // cannot read the identity.
    std::filesystem::permissions(
        file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
        std::filesystem::perm_options::replace, error);
    return {};
}

} // namespace game::platform
