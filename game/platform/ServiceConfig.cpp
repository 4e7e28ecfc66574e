/*
 * Turns the JSON text of the settings files into a ServiceConfig and refuses whatever it does not
 * recognise. The readers go from the whole object down to single fields; each returns the first
 * Mistake it meets, or nothing, and its caller hands that up at once. ApplyServiceConfigText reads
 * into a copy and replaces the caller's configuration only on success. LoadServiceConfig applies
 * the game's file, then the player's over it, and checks after each what a single field cannot
 * show, such as an online mode without an endpoint.
 */
#include "game/platform/ServiceConfig.h"

#include "engine/storage/FileIO.h"
#include "service/LeaderboardService.h"
#include "service/Limits.h"
#include "service/Text.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <optional>

namespace game::platform {
namespace {

using Json = nlohmann::json;

constexpr std::size_t MAX_CONFIG_BYTES = 1 << 20;

// A mistake found while reading: the field's path and what is wrong with it.
struct Mistake {
    std::string Field;
    std::string What;
};

// Reports the first member whose name is not in the known list. The readers accept absent fields,
// so without this check a misspelt one would pass unnoticed: "mod" inside "backend" comes back as
// field backend.mod. The path is joined straight to the name, so it must be empty or end in a dot.
std::optional<Mistake> RefuseUnknownMembers(const Json& object, const std::string& path,
                                            std::initializer_list<std::string_view> known) {
    for (const auto& [name, value] : object.items()) {
        if (std::find(known.begin(), known.end(), name) == known.end()) {
            std::string list;
            for (std::string_view k : known) {
                list += (list.empty() ? "" : ", ") + std::string(k);
            }
            return Mistake{path + name, "unknown field (known here: " + list + ")"};
        }
    }
    return std::nullopt;
}

// A missing member is no mistake and leaves out untouched, which is how an override replaces
// single fields and keeps the rest. A member that is present must be a string: null is refused,
// while "" is taken and replaces the old value.
std::optional<Mistake> ReadText(const Json& object, const std::string& path, const char* name,
                                std::string& out) {
    const auto found = object.find(name);
    if (found == object.end()) {
        return std::nullopt;
    }
    if (!found->is_string()) {
        return Mistake{path + name, "must be a text"};
    }
    out = found->get<std::string>();
    return std::nullopt;
}

std::optional<Mistake> ReadMode(const Json& object, const std::string& path, ServiceMode& out) {
    std::string mode;
    // ReadText leaves mode empty both when the member is missing and when it is "". Asking first
    // tells them apart: a missing one keeps the old mode, an empty one is refused below.
    const bool present = object.contains("mode");
    if (std::optional<Mistake> mistake = ReadText(object, path, "mode", mode)) {
        return mistake;
    }
    if (!present) {
        return std::nullopt;
    }
    if (mode == "embedded") {
        out = ServiceMode::Embedded;
    } else if (mode == "online") {
        out = ServiceMode::Online;
    } else {
        return Mistake{path + "mode", "must be \"embedded\" or \"online\", not \"" + mode + "\""};
    }
    return std::nullopt;
}

// Exact match only: the IPv6 form needs its brackets, which EndpointProblem keeps, and another
// spelling such as "LOCALHOST" is not accepted.
bool IsLoopbackHost(std::string_view host) {
    return host == "127.0.0.1" || host == "localhost" || host == "[::1]";
}

// https://host[:port][/path], or http:// to the loopback address (local tests only).
std::optional<std::string> EndpointProblem(const std::string& endpoint) {
    std::string_view rest;
    bool bPlain = false;
    if (endpoint.starts_with("https://")) {
        rest = std::string_view(endpoint).substr(8);
    } else if (endpoint.starts_with("http://")) {
        rest = std::string_view(endpoint).substr(7);
        bPlain = true;
    } else {
        return "must start with https://";
    }
    const std::string_view authority = rest.substr(0, rest.find('/'));
    std::string_view host = authority;
    // An IPv6 address has colons of its own, so it is cut after the bracket: "[::1]:8443" gives
    // "[::1]", where cutting at the first colon would leave "[". Other hosts end at the colon, so
    // "localhost:8080" gives "localhost" and ":8080" gives an empty host, refused next.
    if (host.starts_with('[')) {
        host = host.substr(0, host.find(']') == std::string_view::npos ? host.size()
                                                                       : host.find(']') + 1);
    } else {
        host = host.substr(0, host.find(':'));
    }
    if (host.empty()) {
        return "names no host";
    }
    for (char c : endpoint) {
        // The cast matters where char is signed: bytes from 0x80 up would be negative there and
        // count as control characters.
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) {
            return "must not contain spaces or control characters";
        }
    }
    if (bPlain && !IsLoopbackHost(host)) {
        return "plain http:// is only allowed to the loopback address (127.0.0.1, localhost, "
               "[::1]); use https://";
    }
    return std::nullopt;
}

std::optional<Mistake> ReadService(const Json& object, const std::string& path, ServiceMode& mode,
                                   std::string& endpoint, std::string& caFile) {
    if (std::optional<Mistake> mistake = ReadMode(object, path, mode)) {
        return mistake;
    }
    if (std::optional<Mistake> mistake = ReadText(object, path, "endpoint", endpoint)) {
        return mistake;
    }
    // An empty endpoint is let through, since whether one is needed depends on the final mode;
    // CheckEndpoints decides that on the combined configuration.
    if (object.contains("endpoint") && !endpoint.empty()) {
        if (std::optional<std::string> problem = EndpointProblem(endpoint)) {
            return Mistake{path + "endpoint", *problem};
        }
    }
    return ReadText(object, path, "caFile", caFile);
}

// Writes into backend as it goes, so a mistake in a later field leaves the earlier ones changed.
// The caller must pass a copy it can throw away.
std::optional<Mistake> ReadBackend(const Json& object, BackendConfig& backend) {
    const std::string path = "backend.";
    if (!object.is_object()) {
        return Mistake{"backend", "must be an object"};
    }
    if (auto mistake =
            RefuseUnknownMembers(object, path, {"mode", "titleId", "endpoint", "caFile"})) {
        return mistake;
    }
    if (auto mistake = ReadService(object, path, backend.Mode, backend.Endpoint, backend.CaFile)) {
        return mistake;
    }
    if (auto mistake = ReadText(object, path, "titleId", backend.TitleId)) {
        return mistake;
    }
    // Runs even when this file gives no titleId, so the value kept from before, at first the
    // default, is checked too.
    if (service::Status title =
            service::CheckKeyText("title id", backend.TitleId, service::MAX_TITLE_ID_BYTES);
        !title) {
        return Mistake{path + "titleId", title.GetError().Message};
    }
    return std::nullopt;
}

// Adds or replaces entries of the map and removes none: an override naming one board leaves the
// other three keys as they were.
std::optional<Mistake> ReadBoards(const Json& object, std::map<std::string, std::string>& boards) {
    const std::string path = "leaderboards.boards.";
    if (!object.is_object()) {
        return Mistake{"leaderboards.boards", "must be an object of board name to public key"};
    }
    for (const auto& [name, value] : object.items()) {
        if (std::find(std::begin(BOARD_NAMES), std::end(BOARD_NAMES), name) ==
            std::end(BOARD_NAMES)) {
            return Mistake{path + name, "unknown board (the game's boards are CollectedCandyLB, "
                                        "HobbrinSizeLB, CollectedCandyLB_Mobile, "
                                        "HobbrinSizeLB_Mobile)"};
        }
        // The type test comes first because get throws for a value that is not a string, and the
        // try in ApplyServiceConfigText covers only the parsing.
        if (!value.is_string() ||
            !service::LeaderboardService::IsPublicKey(value.get<std::string>())) {
            return Mistake{path + name, "must be a public key of 64 lowercase hex digits"};
        }
        boards[name] = value.get<std::string>();
    }
    return std::nullopt;
}

std::optional<Mistake> ReadLeaderboards(const Json& object, LeaderboardConfig& leaderboards) {
    const std::string path = "leaderboards.";
    if (!object.is_object()) {
        return Mistake{"leaderboards", "must be an object"};
    }
    if (auto mistake =
            RefuseUnknownMembers(object, path, {"mode", "endpoint", "caFile", "boards"})) {
        return mistake;
    }
    if (auto mistake = ReadService(object, path, leaderboards.Mode, leaderboards.Endpoint,
                                   leaderboards.CaFile)) {
        return mistake;
    }
    if (const auto boards = object.find("boards"); boards != object.end()) {
        return ReadBoards(*boards, leaderboards.Boards);
    }
    return std::nullopt;
}

// An online service needs somewhere to go.
std::optional<Mistake> CheckEndpoints(const ServiceConfig& config) {
    // Looks at the combined result, so an override may set just the mode to online and use the
    // endpoint of the game's file.
    if (config.Backend.Mode == ServiceMode::Online && config.Backend.Endpoint.empty()) {
        return Mistake{"backend.endpoint", "the online back-end needs an endpoint"};
    }
    if (config.Leaderboards.Mode == ServiceMode::Online && config.Leaderboards.Endpoint.empty()) {
        return Mistake{"leaderboards.endpoint", "the online leaderboards need an endpoint"};
    }
    return std::nullopt;
}

// The game's own file names every board (an override can only replace keys).
std::optional<Mistake> CheckBoards(const ServiceConfig& config) {
    for (std::string_view name : BOARD_NAMES) {
        if (config.Leaderboards.Boards.count(std::string(name)) == 0) {
            return Mistake{"leaderboards.boards." + std::string(name),
                           "missing: every board needs its public key"};
        }
    }
    return std::nullopt;
}

std::string Describe(const std::filesystem::path& file, const Mistake& mistake) {
    return file.string() + ": " + mistake.Field + ": " + mistake.What;
}

} // namespace

std::string_view ModeName(ServiceMode mode) {
    return mode == ServiceMode::Online ? "online" : "embedded";
}

bool ApplyServiceConfigText(std::string_view text, const std::string& fileName,
                            ServiceConfig& config, std::string& error) {
    Json json;
    try {
        json = Json::parse(text);
    } catch (const Json::exception& e) { // a syntax error, or a number too large (1e400)
        error = fileName + ": not valid JSON (" + e.what() + ")";
        return false;
    }
    if (!json.is_object()) {
        error = fileName + ": must hold one JSON object with \"backend\" and \"leaderboards\"";
        return false;
    }
    ServiceConfig updated = config;
    std::optional<Mistake> mistake = RefuseUnknownMembers(json, "", {"backend", "leaderboards"});
    // The non-const operator[] would add a missing member as null, so contains is asked first. A
    // file that leaves a section out keeps that section as it was.
    if (!mistake && json.contains("backend")) {
        mistake = ReadBackend(json["backend"], updated.Backend);
    }
    if (!mistake && json.contains("leaderboards")) {
        mistake = ReadLeaderboards(json["leaderboards"], updated.Leaderboards);
    }
    if (mistake) {
        error = fileName + ": " + mistake->Field + ": " + mistake->What;
        return false;
    }
    config = std::move(updated);
    return true;
}

ServiceConfigResult LoadServiceConfig(const std::filesystem::path& gameFile,
                                      const std::filesystem::path& userFile) {
    ServiceConfigResult result;
    std::string error;
    const engine::ReadResult game = engine::ReadTextFile(gameFile, MAX_CONFIG_BYTES);
    if (!game.IsOk()) {
        result.Errors.push_back(gameFile.string() + ": " + game.Error);
    } else if (!ApplyServiceConfigText(game.Text, gameFile.string(), result.Config, error)) {
        result.Errors.push_back(error);
    } else if (std::optional<Mistake> mistake = CheckBoards(result.Config)) {
        result.Errors.push_back(Describe(gameFile, *mistake));
    } else if (std::optional<Mistake> mistake = CheckEndpoints(result.Config)) {
        result.Errors.push_back(Describe(gameFile, *mistake));
    }
    const engine::ReadResult user = engine::ReadTextFile(userFile, MAX_CONFIG_BYTES);
    // A missing override is normal and adds no error; one that exists but cannot be read does. It
    // is read even after the game's file failed, so mistakes in both files are reported together.
    if (!user.IsMissing) {
        // A second copy, because CheckEndpoints can still refuse a file that
        // ApplyServiceConfigText accepted; the game's settings must then stay.
        ServiceConfig withUser = result.Config;
        if (!user.IsOk()) {
            result.Errors.push_back(userFile.string() + ": " + user.Error);
        } else if (!ApplyServiceConfigText(user.Text, userFile.string(), withUser, error)) {
            result.Errors.push_back(error);
        } else if (std::optional<Mistake> mistake = CheckEndpoints(withUser)) {
            result.Errors.push_back(Describe(userFile, *mistake));
        } else {
            result.Config = std::move(withUser);
        }
    }
    // One mistake in either file switches both services to embedded. The other fields stay, as the
    // embedded services still take their title id and boards from them.
    if (!result.Errors.empty()) {
        result.Config.Backend.Mode = ServiceMode::Embedded;
        result.Config.Leaderboards.Mode = ServiceMode::Embedded;
    }
    return result;
}

} // namespace game::platform
