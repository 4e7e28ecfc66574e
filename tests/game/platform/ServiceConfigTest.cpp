/*
 * Checks how the service settings are built from two JSON layers, the game's own file first and
 * the player's override on top. Most tests write small files to a scratch folder, load them
 * through LoadServiceConfig and look at both the resulting Config and the list of Errors; the last
 * test hands its text straight to ApplyServiceConfigText. A good override changes just the fields
 * it names, while a mistake puts both services back to embedded and keeps the game's boards. An
 * absent override is no error, but an absent game file is.
 */
#include "game/platform/ServiceConfig.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

using namespace game::platform;

namespace {

// This is the real settings file in the source tree, not a copy, so editing it can fail these
// tests: they rely on its four boards and on how it spells its modes.
const std::filesystem::path SHIPPED =
    std::filesystem::path(CANDY_SOURCE_ASSETS) / "services" / "services.json";

class ServiceConfigTest : public ::testing::Test {
protected:
    void SetUp() override {}
    void TearDown() override {}
    // Writing a name again replaces the earlier text, which lets a loop reuse user.json. The
    // stream is a temporary and closes before the path is returned, so the file is complete when
    // it is loaded.
    std::filesystem::path Write(const std::string& name, const std::string& text) {
        std::ofstream(_folder / name) << text;
        return _folder / name;
    }
    // No test creates this file, so its path stands for an absent layer.
    std::filesystem::path NoFile() const { return _folder / "none.json"; }

    testing_support::TempFolder _folder{"candy-config"};
};

} // namespace

TEST_F(ServiceConfigTest, TheShippedSettingsChooseEmbeddedServicesAndNameAllFourBoards) {
    const ServiceConfigResult loaded = LoadServiceConfig(SHIPPED, NoFile());
    ASSERT_TRUE(loaded.Errors.empty()) << loaded.Errors.front();
    EXPECT_EQ(loaded.Config.Backend.Mode, ServiceMode::Embedded);
    EXPECT_EQ(loaded.Config.Leaderboards.Mode, ServiceMode::Embedded);
    EXPECT_FALSE(loaded.Config.Backend.TitleId.empty());
    ASSERT_EQ(loaded.Config.Leaderboards.Boards.size(), 4u);
    // A set drops duplicates, so it reaches four entries only if no two boards share a key.
    std::set<std::string> keys;
    for (const auto& [name, key] : loaded.Config.Leaderboards.Boards) {
        keys.insert(key);
    }
    EXPECT_EQ(keys.size(), 4u) << "each board has a key of its own";
}

TEST_F(ServiceConfigTest, ThePlayersOverrideReplacesOnlyTheFieldsItNames) {
    // The key has the required form of 64 lowercase hex digits, so the override is accepted and
    // its effect can be compared.
    const std::string key(64, 'd');
    const auto user = Write("user.json", R"({"backend": {"mode": "online",
        "endpoint": "https://scores.example.org:8443/api", "caFile": "/etc/ca.pem"},
        "leaderboards": {"boards": {"HobbrinSizeLB": ")" +
                                             key + R"("}}})");
    // The shipped settings are loaded alone as the reference, so the fields left out of the
    // override are compared with what the file really holds.
    const ServiceConfigResult shipped = LoadServiceConfig(SHIPPED, NoFile());
    const ServiceConfigResult loaded = LoadServiceConfig(SHIPPED, user);
    ASSERT_TRUE(loaded.Errors.empty()) << loaded.Errors.front();
    EXPECT_EQ(loaded.Config.Backend.Mode, ServiceMode::Online);
    EXPECT_EQ(loaded.Config.Backend.Endpoint, "https://scores.example.org:8443/api");
    EXPECT_EQ(loaded.Config.Backend.CaFile, "/etc/ca.pem");
    EXPECT_EQ(loaded.Config.Backend.TitleId, shipped.Config.Backend.TitleId);
    EXPECT_EQ(loaded.Config.Leaderboards.Mode, ServiceMode::Embedded);
    // The boards are merged by name: one entry is replaced and its neighbours keep their shipped
    // keys.
    EXPECT_EQ(loaded.Config.Leaderboards.Boards.at("HobbrinSizeLB"), key);
    EXPECT_EQ(loaded.Config.Leaderboards.Boards.at("CollectedCandyLB_Mobile"),
              shipped.Config.Leaderboards.Boards.at("CollectedCandyLB_Mobile"));
}

TEST_F(ServiceConfigTest, AMistakeNamesFileAndFieldAndTheServicesFallBackToEmbedded) {
    struct Case {
        std::string Text;
        std::string Expected; // after "<file>: "
    };
    // Each text holds a single mistake, since exactly one error is expected per case. The number
    // 1e400 is well-formed JSON but exceeds the largest double, about 1.8e308, and counts as a
    // failed parse.
    const Case cases[] = {
        {"{\"backend\": ", "not valid JSON"},
        {R"({"backend": 1e400})", "not valid JSON"},
        {"[]", "must hold one JSON object"},
        {R"({"backend": {"mode": "cloud"}})", "backend.mode: must be \"embedded\" or \"online\""},
        {R"({"backend": {"mode": 1}})", "backend.mode: must be a text"},
        {R"({"backend": {"titel": "x"}})", "backend.titel: unknown field"},
        {R"({"backend": {"titleId": ""}})", "backend.titleId: the title id is empty"},
        {R"({"leaderbords": {}})", "leaderbords: unknown field"},
        {R"({"leaderboards": {"mode": "online", "endpoint": "http://scores.example.org"}})",
         "leaderboards.endpoint: plain http:// is only allowed to the loopback address"},
        {R"({"leaderboards": {"endpoint": "ftp://x"}})",
         "leaderboards.endpoint: must start with https://"},
        {R"({"backend": {"mode": "online", "endpoint": ""}})",
         "backend.endpoint: the online back-end needs an endpoint"},
        {R"({"leaderboards": {"boards": {"HobbrinSizeLB": "ABC"}}})",
         "leaderboards.boards.HobbrinSizeLB: must be a public key of 64 lowercase hex digits"},
        {R"({"leaderboards": {"boards": {"SpeedLB": ")" + std::string(64, 'a') + R"("}}})",
         "leaderboards.boards.SpeedLB: unknown board"},
    };
    // The game's own file says online, so falling back is visible.
    const auto online = Write("online.json", [] {
        std::ifstream in(SHIPPED);
        std::string text((std::istreambuf_iterator<char>(in)), {});
        // The search is plain text, so it depends on the shipped file writing the mode with
        // exactly one space after the colon.
        const std::string from = "\"mode\": \"embedded\"";
        // The loop ends because a replaced spot no longer contains the searched text.
        for (std::size_t at; (at = text.find(from)) != std::string::npos;) {
            text.replace(at, from.size(), "\"mode\": \"online\"");
        }
        return text;
    }());
    // These two checks guard the setup: had the replacement matched nothing, the mode would still
    // be embedded and the fallback below would prove nothing.
    ASSERT_TRUE(LoadServiceConfig(online, NoFile()).Errors.empty());
    ASSERT_EQ(LoadServiceConfig(online, NoFile()).Config.Backend.Mode, ServiceMode::Online);

    for (const Case& c : cases) {
        const auto user = Write("user.json", c.Text);
        const ServiceConfigResult loaded = LoadServiceConfig(online, user);
        ASSERT_EQ(loaded.Errors.size(), 1u) << c.Text;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test; the message may go on after the expected words.
        EXPECT_EQ(loaded.Errors[0].rfind(user.string() + ": " + c.Expected, 0), 0u)
            << loaded.Errors[0];
        // Both services fall back whichever section holds the mistake: an unknown leaderboard name
        // also takes the back-end from online to embedded.
        EXPECT_EQ(loaded.Config.Backend.Mode, ServiceMode::Embedded) << c.Text;
        EXPECT_EQ(loaded.Config.Leaderboards.Mode, ServiceMode::Embedded) << c.Text;
        EXPECT_EQ(loaded.Config.Leaderboards.Boards.size(), 4u) << "the game's boards stay";
    }
}

TEST_F(ServiceConfigTest, AGameFileWithoutABoardOrAtAllIsReportedToo) {
    const auto partial = Write("partial.json", R"({"leaderboards": {"boards": {}}})");
    ServiceConfigResult loaded = LoadServiceConfig(partial, NoFile());
    // The boards object is empty, yet a single error is expected, and it names CollectedCandyLB.
    ASSERT_EQ(loaded.Errors.size(), 1u);
    EXPECT_NE(loaded.Errors[0].find("leaderboards.boards.CollectedCandyLB: missing"),
              std::string::npos)
        << loaded.Errors[0];
    // With neither file present the absent game file alone is reported, by its path.
    loaded = LoadServiceConfig(NoFile(), NoFile());
    ASSERT_EQ(loaded.Errors.size(), 1u);
    EXPECT_NE(loaded.Errors[0].find(NoFile().string()), std::string::npos);
    EXPECT_EQ(loaded.Config.Backend.Mode, ServiceMode::Embedded);
}

TEST_F(ServiceConfigTest, LoopbackEndpointsMayBePlainHttpForLocalTests) {
    for (const char* endpoint : {"http://127.0.0.1:8080", "http://localhost:9000/api",
                                 "http://[::1]:8080", "https://[::1]:8443"}) {
        ServiceConfig config;
        std::string error;
        EXPECT_TRUE(
            ApplyServiceConfigText(std::string(R"({"backend": {"endpoint": ")") + endpoint + "\"}}",
                                   "f.json", config, error))
            << endpoint << ": " << error;
    }
    for (const char* endpoint :
         {"http://127.0.0.2", "http://localhost.example.org", "https://", "https://host name"}) {
        ServiceConfig config;
        std::string error;
        EXPECT_FALSE(
            ApplyServiceConfigText(std::string(R"({"backend": {"endpoint": ")") + endpoint + "\"}}",
                                   "f.json", config, error))
            << endpoint;
    }
}
