#pragma once
// An engine with the game's assets, UI, input and string tables, fresh stored preferences,
// the embedded back-end on a scratch folder and a FakeLeaderboardClient in place of the
// leaderboards, so a test decides when and how every query and upload is answered.

#include "tests/game/leaderboard/FakeLeaderboardClient.h"
#include "tests/game/settings/SettingsFixture.h"

#include "game/platform/DeviceIdentity.h"
#include "game/platform/ServiceConfig.h"
#include "game/platform/Services.h"
#include "game/round/StageManager.h"
#include "service/Log.h"
#include "support/TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace leaderboard_test {

inline const std::string DEVICE_ID = "test-device";

class LeaderboardFixture : public settings_test::SettingsFixture {
protected:
    void SetUp() override {
        SettingsFixture::SetUp();
        game::RegisterLeaderboardComponents();
        service::SetLogSink([](service::LogLevel, std::string_view) {});
        game::platform::ServiceConfig config;
        config.Leaderboards.Boards = {{"CollectedCandyLB_Mobile", std::string(64, 'c')},
                                      {"HobbrinSizeLB_Mobile", std::string(64, 'd')}};
        game::platform::Services::Start(config, _folder);
        auto client = std::make_unique<FakeLeaderboardClient>();
        boards = client.get();
        game::platform::Services::Install(nullptr, std::move(client));
        game::platform::OverrideDeviceUniqueIdentifier(&DEVICE_ID);
    }
    void TearDown() override {
        game::StageManager::Instance.Reset();
        game::platform::OverrideDeviceUniqueIdentifier(nullptr);
        SettingsFixture::TearDown();
        game::platform::Services::ShutDown();
        service::SetLogSink(nullptr);
    }

    // A stage manager that never wakes: it only holds a round's counts.
    game::StageManager& RoundCounts(int collectedCandies, int hobbrinSize) {
        engine::GameObject& holder = GetScene().CreateObject("Round Counts");
        holder.SetActive(false);
        auto& stage = holder.AddComponent<game::StageManager>();
        stage.CollectedCandyCount = collectedCandies;
        stage.HobbrinSize = hobbrinSize;
        game::StageManager::Instance.Reset(&stage);
        return stage;
    }

    template <class T>
    T& Get(const std::string& path) {
        engine::GameObject* object = GetScene().Find(path);
        EXPECT_NE(object, nullptr) << path;
        T* component = object ? object->GetComponent<T>() : nullptr;
        EXPECT_NE(component, nullptr) << path;
        return *component;
    }

    FakeLeaderboardClient* boards = nullptr;
    testing_support::TempFolder _folder{"candy-boards"};
};

} // namespace leaderboard_test
