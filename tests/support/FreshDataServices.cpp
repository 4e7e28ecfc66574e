// Every test starts with the program-long data services as at program start (progress
// store, catalogue, back-end connection), and the back-end connection talks to a back-end
// that never answers. So no test reaches stored data by accident or sees what another test
// saved; tests of the back-end path hand BackendManager a client of their own. The stage
// seeds its street with seed 1 unless a test says otherwise: the street plays on while tests
// drive the player or look at the screens, and a passer-by must not decide a test by chance
// (a courier leaving the street cleared an achievement, a walker knocked the player back).
// Logging is switched back on: the street switches it off while it prepares, and a test that
// stops there would leave every later test's captured log empty.

#include "engine/core/Log.h"
#include "game/data/ArchievementManager.h"
#include "game/data/BackendManager.h"
#include "game/data/DataManager.h"
#include "game/round/StageManager.h"
#include "support/SilentBackendClient.h"

#include <gtest/gtest.h>

namespace {

class FreshDataServices final : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override { Reset(); }
    void OnTestEnd(const ::testing::TestInfo&) override { Reset(); }

private:
    void Reset() {
        game::BackendManager::Reset();
        game::BackendManager::UseClient(&_silent);
        game::DataManager::Reset();
        game::ArchievementManager::Reset();
        game::StageManager::SeedOverride = 1u;
        engine::Log::SetEnabled(true);
    }

    testing_support::SilentBackendClient _silent;
};

const bool registered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshDataServices);
    return true;
}();

} // namespace
