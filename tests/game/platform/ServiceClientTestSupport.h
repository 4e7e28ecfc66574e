#pragma once
// An engine stepped frame by frame plus the embedded services on a scratch folder, with a
// clock the test sets. Frames wait for the services' work (as fixed-frame runs do), so a
// result always arrives in the frame after its request.

#include "game/platform/EmbeddedServices.h"
#include "service/Clock.h"
#include "service/Log.h"
#include "support/EngineFixture.h"
#include "support/TempFolder.h"

#include "engine/core/MainThreadQueue.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace service_client_test {

inline const std::string BOARD_KEY(64, 'b');

class ServiceClientFixture : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        service::SetLogSink([](service::LogLevel, std::string_view) {});
        engine::MainThreadQueue::Instance().SetWaitForPendingWork(true);
        _embedded = MakeEmbedded();
    }
    void TearDown() override {
        _embedded.reset();
        service::SetLogSink(nullptr);
        EngineFixture::TearDown();
    }

    std::shared_ptr<game::platform::EmbeddedServices> MakeEmbedded() {
        game::platform::EmbeddedServices::Settings settings;
        settings.StoreFile = _folder / "backend.sqlite3";
        settings.TitleId = "CandyAmbush";
        settings.Boards = {{BOARD_KEY, "CollectedCandyLB_Mobile"}};
        settings.Clock = _clock;
        return std::make_shared<game::platform::EmbeddedServices>(std::move(settings));
    }

    testing_support::TempFolder _folder{"candy-clients"};
    std::shared_ptr<service::ManualClock> _clock = std::make_shared<service::ManualClock>();
    std::shared_ptr<game::platform::EmbeddedServices> _embedded;
};

} // namespace service_client_test
