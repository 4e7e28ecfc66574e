#include "engine/storage/PlayerPrefs.h"

#include "StorageTestSupport.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/storage/UserPaths.h"

#include <gtest/gtest.h>

using engine::PlayerPrefs;
using engine::PreferenceStore;
using storage_test::TempFolder;

namespace {

// Points the shared store into a scratch folder and the data folder with it, so nothing here
// can reach the real user folder even if a test opened the default store.
class PlayerPrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::UserPaths::SetDataDirOverride(_folder / "data");
        PlayerPrefs::UseStore(_folder / "prefs.json");
    }
    void TearDown() override {
        PlayerPrefs::UseStore({});
        engine::UserPaths::SetDataDirOverride({});
    }

    TempFolder _folder;
};

} // namespace

TEST_F(PlayerPrefsTest, ForwardsToTheStoreAndSavesToItsFile) {
    EXPECT_EQ(PlayerPrefs::StorePath(), _folder / "prefs.json");
    PlayerPrefs::SetInt("HighScore", 150);
    PlayerPrefs::SetFloat("Volume", 0.75f);
    PlayerPrefs::SetString("Name", "Mo");
    EXPECT_TRUE(PlayerPrefs::IsDirty());
    EXPECT_EQ(PlayerPrefs::GetInt("HighScore"), 150);
    EXPECT_EQ(PlayerPrefs::GetFloat("HighScore", 9.0f), 9.0f);
    EXPECT_TRUE(PlayerPrefs::HasKey("Name"));
    PlayerPrefs::DeleteKey("Name");
    EXPECT_EQ(PlayerPrefs::GetString("Name", "none"), "none");
    ASSERT_TRUE(PlayerPrefs::Save());
    EXPECT_FALSE(PlayerPrefs::IsDirty());

    PreferenceStore onDisk(_folder / "prefs.json");
    EXPECT_EQ(onDisk.GetInt("HighScore"), 150);
    EXPECT_EQ(onDisk.GetFloat("Volume"), 0.75f);
    EXPECT_FALSE(onDisk.HasKey("Name"));
}

TEST_F(PlayerPrefsTest, SwitchingStoresSavesPendingChangesFirst) {
    PlayerPrefs::SetInt("Unsaved", 5);
    PlayerPrefs::UseStore(_folder / "other.json");
    EXPECT_FALSE(PlayerPrefs::HasKey("Unsaved")) << "the new store starts from its own file";
    EXPECT_EQ(PreferenceStore(_folder / "prefs.json").GetInt("Unsaved"), 5);

    PlayerPrefs::UseStore(_folder / "prefs.json");
    EXPECT_EQ(PlayerPrefs::GetInt("Unsaved"), 5);
}

TEST_F(PlayerPrefsTest, OpensTheDataFolderFileOnFirstUse) {
    PlayerPrefs::UseStore({});
    PlayerPrefs::SetInt("Lazy", 1);
    EXPECT_EQ(PlayerPrefs::StorePath(), _folder / "data" / "prefs.json");
    ASSERT_TRUE(PlayerPrefs::Save());
    EXPECT_EQ(PreferenceStore(_folder / "data" / "prefs.json").GetInt("Lazy"), 1);
}
