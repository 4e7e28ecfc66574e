// The service configuration: the game's assets/services/services.json and the player's
// override of it. The input is read both ways. A configuration that loads names all four
// boards and an endpoint for every online service, and written out in full, loads the same;
// one that is refused names its file (and the field at fault), leaves both services
// embedded, and an override that is refused changes nothing of the game's file.

#include "FuzzSupport.h"

#include "game/platform/ServiceConfig.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

namespace platform = game::platform;

namespace {

const std::filesystem::path SHIPPED =
    std::filesystem::path(CANDY_SOURCE_ASSETS) / "services" / platform::SERVICE_CONFIG_FILE;

// Every field, as a player would write it.
std::string Written(const platform::ServiceConfig& config) {
    nlohmann::json boards = nlohmann::json::object();
    for (const auto& [name, key] : config.Leaderboards.Boards) {
        boards[name] = key;
    }
    const nlohmann::json json = {{"backend",
                                  {{"mode", platform::ModeName(config.Backend.Mode)},
                                   {"titleId", config.Backend.TitleId},
                                   {"endpoint", config.Backend.Endpoint},
                                   {"caFile", config.Backend.CaFile}}},
                                 {"leaderboards",
                                  {{"mode", platform::ModeName(config.Leaderboards.Mode)},
                                   {"endpoint", config.Leaderboards.Endpoint},
                                   {"caFile", config.Leaderboards.CaFile},
                                   {"boards", boards}}}};
    return json.dump(4);
}

bool IsUsable(const platform::ServiceConfig& config) {
    for (std::string_view name : platform::BOARD_NAMES) {
        if (config.Leaderboards.Boards.count(std::string(name)) == 0) {
            return false;
        }
    }
    return (config.Backend.Mode == platform::ServiceMode::Embedded ||
            !config.Backend.Endpoint.empty()) &&
           (config.Leaderboards.Mode == platform::ServiceMode::Embedded ||
            !config.Leaderboards.Endpoint.empty());
}

bool AllEmbedded(const platform::ServiceConfig& config) {
    return config.Backend.Mode == platform::ServiceMode::Embedded &&
           config.Leaderboards.Mode == platform::ServiceMode::Embedded;
}

void CheckErrorsName(const platform::ServiceConfigResult& result,
                     const std::filesystem::path& file) {
    for (const std::string& error : result.Errors) {
        FUZZ_CHECK(error.starts_with(file.string() + ": "));
        FUZZ_CHECK(error.size() > file.string().size() + 2);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::AsText(data, size);
    const std::filesystem::path file = fuzz::ScratchFolder() / platform::SERVICE_CONFIG_FILE;
    const std::filesystem::path none = fuzz::ScratchFolder() / "no-such-override.json";
    fuzz::WriteFile(file, text);

    // As the game's own file.
    const platform::ServiceConfigResult game = platform::LoadServiceConfig(file, none);
    CheckErrorsName(game, file);
    if (game.Errors.empty()) {
        FUZZ_CHECK(IsUsable(game.Config));
        fuzz::WriteFile(file, Written(game.Config));
        const platform::ServiceConfigResult again = platform::LoadServiceConfig(file, none);
        FUZZ_CHECK(again.Errors.empty());
        FUZZ_CHECK(again.Config == game.Config);
    } else {
        FUZZ_CHECK(AllEmbedded(game.Config));
    }

    // As the player's override of the shipped file.
    fuzz::WriteFile(file, text);
    static const platform::ServiceConfigResult shipped = platform::LoadServiceConfig(SHIPPED, none);
    FUZZ_CHECK(shipped.Errors.empty());
    const platform::ServiceConfigResult user = platform::LoadServiceConfig(SHIPPED, file);
    CheckErrorsName(user, file);
    if (user.Errors.empty()) {
        FUZZ_CHECK(IsUsable(user.Config));
    } else {
        FUZZ_CHECK(user.Config == shipped.Config);
        FUZZ_CHECK(AllEmbedded(user.Config));
    }

    // One file's text over a configuration: all of it, or nothing.
    platform::ServiceConfig config;
    config.Leaderboards.Boards["HobbrinSizeLB"] = std::string(64, 'a');
    const platform::ServiceConfig before = config;
    std::string error;
    if (platform::ApplyServiceConfigText(text, "services.json", config, error)) {
        FUZZ_CHECK(error.empty());
        // The fields it names replace the ones before; a second time changes nothing more.
        platform::ServiceConfig twice = config;
        FUZZ_CHECK(platform::ApplyServiceConfigText(text, "services.json", twice, error));
        FUZZ_CHECK(twice == config);
    } else {
        FUZZ_CHECK(error.starts_with("services.json: "));
        FUZZ_CHECK(config == before);
    }
    return 0;
}
