/*
 * Checks the player identifier and the random choice of direction. The identifier comes from the
 * device if it reports one, and otherwise from a random value kept in the preferences. The fixture
 * gives each test a preferences file of its own and replaces the device's answer, then undoes
 * both.
 */
#include "game/round/C.h"

#include "engine/core/Random.h"
#include "engine/storage/PlayerPrefs.h"
#include "game/platform/DeviceIdentity.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace {

using game::C;

class UniqueIdTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id in the name keeps test programs running at the same time from sharing a
        // file.
        _file = std::filesystem::temp_directory_path() /
                ("candy-uniqueid-" + std::to_string(::getpid()) + ".json");
        std::filesystem::remove(_file);
        engine::PlayerPrefs::UseStore(_file);
    }
    void TearDown() override {
        game::platform::OverrideDeviceUniqueIdentifier(nullptr);
        engine::PlayerPrefs::UseStore({});
        std::filesystem::remove(_file);
    }
    void DeviceReports(const std::string& id) {
        _device = id;
        // The address is handed over, not a copy, so the text must be a member that outlives the
        // calls; TearDown withdraws it before the fixture goes away.
        game::platform::OverrideDeviceUniqueIdentifier(&_device);
    }

    std::filesystem::path _file;
    std::string _device;
};

TEST_F(UniqueIdTest, WithoutADeviceIdOneRandomIdIsStoredAndKeptAcrossRuns) {
    // "n/a" counts as no device identifier and leads to the stored random one.
    DeviceReports("n/a");
    const std::string first = C::GetUniqueID();

    ASSERT_EQ(first.size(), 32u);
    EXPECT_EQ(first.find_first_not_of("0123456789abcdef"), std::string::npos) << first;
    // In 32 hex digits without dashes, index 12 holds the version digit.
    EXPECT_EQ(first[12], '4') << "a version-4 identifier";
    EXPECT_EQ(engine::PlayerPrefs::GetString("UniqueId"), first);
    EXPECT_EQ(C::GetUniqueID(), first);

    // A later run reads the same file.
    ASSERT_TRUE(engine::PlayerPrefs::Save());
    // Switching to no store and back makes the next read come from the saved file instead of
    // memory.
    engine::PlayerPrefs::UseStore({});
    engine::PlayerPrefs::UseStore(_file);
    EXPECT_EQ(C::GetUniqueID(), first);

    // Another device (another store) gets another identifier.
    engine::PlayerPrefs::DeleteKey("UniqueId");
    EXPECT_NE(C::GetUniqueID(), first);
}

TEST_F(UniqueIdTest, ARealDeviceIdWinsOverAStoredOneAndStoresNothing) {
    engine::PlayerPrefs::SetString("UniqueId", "00000000000000000000000000000000");
    DeviceReports("device-id-from-the-platform");
    EXPECT_EQ(C::GetUniqueID(), "device-id-from-the-platform");
    EXPECT_EQ(engine::PlayerPrefs::GetString("UniqueId"), "00000000000000000000000000000000");

    engine::PlayerPrefs::DeleteKey("UniqueId");
    EXPECT_EQ(C::GetUniqueID(), "device-id-from-the-platform");
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("UniqueId"));
}

TEST_F(UniqueIdTest, AnUnreadableStoredIdIsReplaced) {
    DeviceReports("n/a");
    // The key exists but holds a number, not an identifier, so a new one must be made.
    engine::PlayerPrefs::SetInt("UniqueId", 7);
    EXPECT_EQ(C::GetUniqueID().size(), 32u);
}

TEST(RandomDirectionX, LeftOrRightNeverNone) {
    // The fixed seed makes the counts repeatable. About 1000 of each are expected from 2000 draws,
    // so 850 leaves ample room.
    engine::Random::InitState(12345);
    int left = 0;
    int right = 0;
    for (int i = 0; i < 2000; ++i) {
        const game::DirectionX d = C::RandomDirectionX();
        ASSERT_NE(d, game::DirectionX::None);
        (d == game::DirectionX::Left ? left : right) += 1;
    }
    EXPECT_GT(left, 850);
    EXPECT_GT(right, 850);
}

} // namespace
