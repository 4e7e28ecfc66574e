#pragma once
// Which back-end and leaderboard service the game talks to, and how: read from the game's
// settings file (assets/services/services.json) and then from the player's own override
// ($XDG_CONFIG_HOME/candy-ambush/services.json), whose fields replace the game's one by
// one. A file with a mistake is reported by file and field and ignored as a whole, and
// both services then run embedded, so a typo never leaves the game without them.

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace game::platform {

enum class ServiceMode { Embedded, Online };

struct BackendConfig {
    ServiceMode Mode = ServiceMode::Embedded;
    std::string TitleId = "CandyAmbush";
    std::string Endpoint; // https://host[:port][/path]; http:// only on the loopback address
    std::string CaFile;   // certificate authority for a self-signed server; empty: the system's

    bool operator==(const BackendConfig&) const = default;
};

struct LeaderboardConfig {
    ServiceMode Mode = ServiceMode::Embedded;
    std::string Endpoint;
    std::string CaFile;
    std::map<std::string, std::string> Boards; // board name -> public key

    bool operator==(const LeaderboardConfig&) const = default;
};

struct ServiceConfig {
    BackendConfig Backend;
    LeaderboardConfig Leaderboards;

    bool operator==(const ServiceConfig&) const = default;
};

// The four boards every configuration names.
inline constexpr std::string_view BOARD_NAMES[] = {
    "CollectedCandyLB", "HobbrinSizeLB", "CollectedCandyLB_Mobile", "HobbrinSizeLB_Mobile"};
inline constexpr const char* SERVICE_CONFIG_FILE = "services.json";

struct ServiceConfigResult {
    ServiceConfig Config;
    std::vector<std::string> Errors; // "file: field: what is wrong"; empty when all is well
};

// Applies one file's text over `config`. On a mistake returns false with "file: field:
// what is wrong" in `error` and leaves `config` as it was.
bool ApplyServiceConfigText(std::string_view text, const std::string& fileName,
                            ServiceConfig& config, std::string& error);

// Reads the game's file (it must exist) and, when present, the player's override. On any
// mistake the result holds the errors and both services are set to embedded.
ServiceConfigResult LoadServiceConfig(const std::filesystem::path& gameFile,
                                      const std::filesystem::path& userFile);

std::string_view ModeName(ServiceMode mode);

} // namespace game::platform
