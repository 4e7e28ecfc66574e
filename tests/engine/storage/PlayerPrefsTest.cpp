/*
 * Exercises the process-wide preferences: values set through static calls go to one shared store,
 * which is written to a JSON file. Save writes before it returns, while SaveSoon hands the text to
 * a background writer and marks the store as clean at once. Save and UseStore must therefore wait
 * for that writer, or an older text could land last or be missed by whoever opens the file next.
 * Results are mostly checked by opening the file with a separate PreferenceStore, so that the
 * shared store's memory cannot hide a failed write.
 */
#include "engine/storage/PlayerPrefs.h"

#include "StorageTestSupport.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/storage/UserPaths.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

using engine::PlayerPrefs;
using engine::PreferenceStore;
using storage_test::TempFolder;

namespace {

// Points the shared store into a scratch folder and the data folder with it, so nothing here
// can reach the real user folder even if a test opened the default store.
class PlayerPrefsTest : public ::testing::Test {
protected:
    // The data folder is redirected before a store is chosen, so the default location is already
    // the scratch one.
    void SetUp() override {
        engine::UserPaths::SetDataDirOverride(_folder / "data");
        PlayerPrefs::UseStore(_folder / "prefs.json");
    }
    void TearDown() override {
        // Dropping the store may still save pending changes, so it happens before the override is
        // lifted and while the scratch folder still exists.
        PlayerPrefs::UseStore({});
        engine::UserPaths::SetDataDirOverride({});
    }

    // Outlives TearDown, since members are destroyed with the fixture afterwards.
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
    // HighScore is stored as an int, and reading it as a float gives the caller's default instead
    // of converting 150.
    EXPECT_EQ(PlayerPrefs::GetFloat("HighScore", 9.0f), 9.0f);
    EXPECT_TRUE(PlayerPrefs::HasKey("Name"));
    PlayerPrefs::DeleteKey("Name");
    EXPECT_EQ(PlayerPrefs::GetString("Name", "none"), "none");
    ASSERT_TRUE(PlayerPrefs::Save());
    EXPECT_FALSE(PlayerPrefs::IsDirty());

    // A second store reads the file afresh, which proves that the values and the deletion reached
    // the disk.
    PreferenceStore onDisk(_folder / "prefs.json");
    EXPECT_EQ(onDisk.GetInt("HighScore"), 150);
    EXPECT_EQ(onDisk.GetFloat("Volume"), 0.75f);
    EXPECT_FALSE(onDisk.HasKey("Name"));
}

TEST_F(PlayerPrefsTest, SwitchingStoresSavesPendingChangesFirst) {
    PlayerPrefs::SetInt("Unsaved", 5);
    // No Save is called before this switch, so UseStore itself has to write the old store's
    // change.
    PlayerPrefs::UseStore(_folder / "other.json");
    EXPECT_FALSE(PlayerPrefs::HasKey("Unsaved")) << "the new store starts from its own file";
    EXPECT_EQ(PreferenceStore(_folder / "prefs.json").GetInt("Unsaved"), 5);

    PlayerPrefs::UseStore(_folder / "prefs.json");
    EXPECT_EQ(PlayerPrefs::GetInt("Unsaved"), 5);
}

TEST_F(PlayerPrefsTest, OpensTheDataFolderFileOnFirstUse) {
    // An empty path leaves no store chosen; the next call opens prefs.json in the data folder,
    // here the overridden one.
    PlayerPrefs::UseStore({});
    PlayerPrefs::SetInt("Lazy", 1);
    EXPECT_EQ(PlayerPrefs::StorePath(), _folder / "data" / "prefs.json");
    ASSERT_TRUE(PlayerPrefs::Save());
    EXPECT_EQ(PreferenceStore(_folder / "data" / "prefs.json").GetInt("Lazy"), 1);
}

TEST_F(PlayerPrefsTest, SavingSoonWritesTheLatestChangesAndSaveWaitsForTheWriter) {
    for (int round = 1; round <= 50; ++round) {
        PlayerPrefs::SetInt("Round", round);
        PlayerPrefs::SetString("Name", "player " + std::to_string(round));
        PlayerPrefs::SaveSoon();
        // Clean means handed over, not yet on disk; the dirty flag returns if the write fails.
        EXPECT_FALSE(PlayerPrefs::IsDirty()) << "handed to the writer in round " << round;
    }
    // This change comes after the last SaveSoon, so Save has to wait for round 50 to be written
    // and then write a newer text itself.
    PlayerPrefs::SetInt("AfterTheLast", 1);
    ASSERT_TRUE(PlayerPrefs::Save());
    EXPECT_FALSE(PlayerPrefs::IsDirty());

    PreferenceStore onDisk(_folder / "prefs.json");
    EXPECT_EQ(onDisk.GetInt("Round"), 50) << "an older text must never be written last";
    EXPECT_EQ(onDisk.GetString("Name"), "player 50");
    EXPECT_EQ(onDisk.GetInt("AfterTheLast"), 1);
    for (const auto& entry : std::filesystem::directory_iterator(_folder)) {
        // rfind with position 0 can only match at the start, so a result of 0 means the name
        // begins with the temporary's prefix.
        EXPECT_NE(entry.path().filename().string().rfind(".prefs.json.tmp", 0), 0u)
            << "a temporary was left: " << entry.path();
    }
}

TEST_F(PlayerPrefsTest, SwitchingStoresWaitsForTheWriter) {
    PlayerPrefs::SetInt("Written", 7);
    PlayerPrefs::SaveSoon();
    PlayerPrefs::UseStore(_folder / "other.json");
    // Opened straight after the switch: the value is there only if UseStore waited for the
    // background write.
    EXPECT_EQ(PreferenceStore(_folder / "prefs.json").GetInt("Written"), 7);
    EXPECT_FALSE(PlayerPrefs::HasKey("Written"));
}

TEST_F(PlayerPrefsTest, AFailedWriteOfSavingSoonIsToldOnceAndKeepsTheChangesForTheNextSave) {
    storage_test::WriteRaw(_folder / "blocker", "a regular file, not a folder");
    // The parent is a regular file, so each write to this path fails until the blocker is replaced
    // by a folder.
    const std::filesystem::path file = _folder / "blocker" / "prefs.json";
    storage_test::QuietLog log;
    PlayerPrefs::UseStore(file);
    PlayerPrefs::SetInt("Score", 99);
    PlayerPrefs::SaveSoon();
    // Save first waits for the background failure, which makes the store dirty again, then tries
    // once itself and fails too.
    EXPECT_FALSE(PlayerPrefs::Save()) << "the store is dirty again after the failed write";
    EXPECT_EQ(log.ErrorCount(), 1) << "the writer's failure, told once (the retry is quiet)";
    EXPECT_TRUE(engine::Log::Contains("Could not save preferences"));
    EXPECT_TRUE(PlayerPrefs::IsDirty());
    // Imitates a game that asks for a save each frame while the disk keeps refusing.
    for (int frame = 0; frame < 5; ++frame) {
        PlayerPrefs::SaveSoon();
    }
    EXPECT_FALSE(PlayerPrefs::Save());
    EXPECT_EQ(log.ErrorCount(), 1) << "one line per run of failures, not one per frame";
    EXPECT_EQ(PlayerPrefs::GetInt("Score"), 99);

    std::filesystem::remove(_folder / "blocker");
    std::filesystem::create_directory(_folder / "blocker");
    // The first success after a run of failures is logged as well, which ends the run.
    PlayerPrefs::SaveSoon();
    EXPECT_TRUE(PlayerPrefs::Save());
    EXPECT_TRUE(engine::Log::Contains("saved to '" + file.string() + "' again"));
    EXPECT_EQ(PreferenceStore(file).GetInt("Score"), 99);
}
