/*
 * Follows a single store through its life: the constructor clears old temporaries and loads the
 * file, setters change memory and the dirty flag, and Save writes when there is something to
 * write. Loading never throws away what it cannot use: a damaged file stays in the folder under a
 * corrupt- name while the store carries on with what was readable. Errors are counted through a
 * quiet log, because how often a problem is reported matters as much as that it is. Most tests
 * reopen the file with a fresh store to see what was really written.
 */
#include "engine/storage/PreferenceStore.h"

#include "StorageTestSupport.h"

#include <bit>
#include <cfloat>
#include <cmath>
#include <gtest/gtest.h>

using engine::Log;
using engine::PreferenceStore;
using storage_test::QuietLog;
using storage_test::TempFolder;

namespace {

// Gives each test its own folder and a store path inside it. The store itself is opened in the
// test, so that files can be planted there first.
class PreferenceStoreTest : public ::testing::Test {
protected:
    std::filesystem::path File() const { return _folder / "prefs.json"; }

    // The names of moved-aside copies in the folder.
    std::vector<std::string> AsideCopies() const {
        std::vector<std::string> copies;
        for (const std::string& name : _folder.Listing()) {
            // Only the start of the name is matched, because what follows differs from copy to
            // copy.
            if (name.starts_with("prefs.json.corrupt-")) {
                copies.push_back(name);
            }
        }
        return copies;
    }

    TempFolder _folder;
};

} // namespace

TEST_F(PreferenceStoreTest, EveryTypeRoundTripsThroughTheFile) {
    const std::string text = "Näsch \"quoted\" 夜\n\\";
    {
        // The inner block ends this store before the file is reopened, so the values below can
        // only come from disk.
        PreferenceStore store(File());
        EXPECT_EQ(store.Count(), 0u);
        store.SetInt("HighScore1.2", 150);
        store.SetInt("Lowest", INT32_MIN);
        store.SetFloat("Volume", 0.1f);
        store.SetFloat("Tiny", FLT_TRUE_MIN);
        store.SetFloat("NegZero", -0.0f);
        store.SetString("Name", text);
        store.SetString("キー with spaces", "");
        ASSERT_TRUE(store.Save());
    }
    PreferenceStore back(File());
    EXPECT_EQ(back.GetInt("HighScore1.2"), 150);
    EXPECT_EQ(back.GetInt("Lowest"), INT32_MIN);
    EXPECT_EQ(back.GetFloat("Volume"), 0.1f);
    EXPECT_EQ(back.GetFloat("Tiny"), FLT_TRUE_MIN);
    // -0.0f equals 0.0f, so only the sign bit shows that it survived.
    EXPECT_TRUE(std::signbit(back.GetFloat("NegZero")));
    EXPECT_EQ(back.GetString("Name"), text);
    // Its value is empty, which is also what GetString returns for an absent key; only HasKey can
    // tell the two apart.
    EXPECT_TRUE(back.HasKey("キー with spaces"));
    EXPECT_EQ(back.Count(), 7u);
    EXPECT_FALSE(back.IsDirty());
    // After a good save there is neither a temporary nor a moved-aside copy in the folder.
    EXPECT_EQ(_folder.Listing(), std::vector<std::string>{"prefs.json"});
}

TEST_F(PreferenceStoreTest, ReadingAsAnotherTypeGivesTheDefault) {
    QuietLog log;
    PreferenceStore store(File());
    store.SetInt("i", 7);
    store.SetFloat("f", 2.5f);
    store.SetString("s", "12");

    // Nothing is converted: the float 2.5 is not cut to 2, the text "12" is not parsed, and the
    // int 7 is not widened. The caller's default comes back, or zero or empty text if none was
    // given.
    EXPECT_EQ(store.GetInt("f", -1), -1);
    EXPECT_EQ(store.GetInt("s", -1), -1);
    EXPECT_EQ(store.GetFloat("i", -1.0f), -1.0f);
    EXPECT_EQ(store.GetFloat("s"), 0.0f);
    EXPECT_EQ(store.GetString("i", "d"), "d");
    EXPECT_EQ(store.GetString("f"), "");
    EXPECT_EQ(store.GetInt("absent", 42), 42);
    // The stored int is untouched by the earlier reads as other types.
    EXPECT_EQ(store.GetInt("i", -1), 7);

    store.SetFloat("i", 1.5f); // a new type replaces the old entry
    EXPECT_EQ(store.GetInt("i", -1), -1);
    EXPECT_EQ(store.GetFloat("i"), 1.5f);
}

TEST_F(PreferenceStoreTest, DeleteAndHasKeyAndTheDirtyFlag) {
    PreferenceStore store(File());
    EXPECT_FALSE(store.IsDirty());
    // Removal marks the store dirty only if something was really removed; otherwise each harmless
    // DeleteKey would cost a write.
    store.DeleteKey("absent");
    store.DeleteAll();
    EXPECT_FALSE(store.IsDirty()) << "removing nothing changes nothing";

    store.SetInt("a", 1);
    store.SetInt("b", 2);
    EXPECT_TRUE(store.IsDirty());
    ASSERT_TRUE(store.Save());
    EXPECT_FALSE(store.IsDirty());

    // The setter compares with the stored value, so code that sets the same score each frame
    // causes no disk traffic.
    store.SetInt("a", 1);
    EXPECT_FALSE(store.IsDirty()) << "setting the same value is no change";
    store.DeleteKey("a");
    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_TRUE(store.HasKey("b"));
    EXPECT_TRUE(store.IsDirty());
    ASSERT_TRUE(store.Save());
    // The deletion has to reach the file, or the key would be back at the next start.
    EXPECT_FALSE(PreferenceStore(File()).HasKey("a"));

    store.DeleteAll();
    EXPECT_FALSE(store.HasKey("b"));
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(PreferenceStore(File()).Count(), 0u);
}

TEST_F(PreferenceStoreTest, SetOnlyMarksDirtyAndSaveWritesOnce) {
    PreferenceStore store(File());
    store.SetInt("a", 1);
    EXPECT_FALSE(std::filesystem::exists(File())) << "Set must not touch the disk";
    ASSERT_TRUE(store.Save());
    auto written = std::filesystem::last_write_time(File());
    // The file is dated an hour back so that even a coarse file clock would reveal a second write.
    std::filesystem::last_write_time(File(), written - std::chrono::hours(1));
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(std::filesystem::last_write_time(File()), written - std::chrono::hours(1))
        << "a clean store must not rewrite the file";
}

TEST_F(PreferenceStoreTest, UnstorableValuesAreRefusedAndLogged) {
    QuietLog log;
    PreferenceStore store(File());
    // JSON has no form for NaN or infinity, and the text and the key below are not valid UTF-8.
    // Each is refused when it is set, so one bad value cannot make a later save unreadable.
    store.SetFloat("nan", std::nanf(""));
    store.SetFloat("inf", INFINITY);
    store.SetString("bad text", "\xff\xfe");
    store.SetInt("bad key \xc3", 1);
    EXPECT_EQ(log.ErrorCount(), 4);
    EXPECT_EQ(store.Count(), 0u);
    // Refused values leave no trace, so they do not cause a save either.
    EXPECT_FALSE(store.IsDirty());
}

TEST_F(PreferenceStoreTest, DamagedFileIsMovedAsideLoggedAndReplacedByAGoodOne) {
    struct Case {
        const char* Name;
        std::string Bytes;
    };
    // The garbage starts with a zero byte, so its length of 10 is given explicitly. The 1e400 case
    // also holds a sound entry, Good, which is lost as well because the document cannot be parsed
    // as a whole.
    const Case cases[] = {
        {"garbage bytes", std::string("\x00\xff\x13garbage", 10)},
        {"valid JSON of the wrong shape", R"({"HighScore": 150})"},
        {"a number too large for JSON",
         R"({"version":1,"entries":{"Good":{"type":"int","value":1},)"
         R"("Bad":{"type":"float","value":1e400}}})"},
        {"an empty file", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // A folder for each case keeps the moved-aside copies of the others out of the listing.
        TempFolder folder;
        const std::filesystem::path file = folder / "prefs.json";
        storage_test::WriteRaw(file, c.Bytes);

        QuietLog log;
        PreferenceStore store(file);
        EXPECT_EQ(log.ErrorCount(), 1);
        EXPECT_TRUE(Log::Contains(file.string())) << "the line names the file";
        EXPECT_EQ(store.Count(), 0u);
        EXPECT_EQ(store.GetInt("Good", -1), -1);

        std::vector<std::string> listing = folder.Listing();
        // A single name means that the file was moved and not copied: prefs.json itself is gone
        // until the next save.
        ASSERT_EQ(listing.size(), 1u);
        EXPECT_TRUE(listing[0].starts_with("prefs.json.corrupt-")) << listing[0];
        EXPECT_EQ(storage_test::ReadRaw(folder / listing[0]), c.Bytes) << "kept as it was";

        // The store is dirty although it is empty, so that Save writes a good file in place of the
        // one moved away.
        EXPECT_TRUE(store.IsDirty());
        ASSERT_TRUE(store.Save());
        QuietLog again;
        PreferenceStore reopened(file);
        EXPECT_EQ(again.ErrorCount(), 0) << "the new file must be good";
        // The new prefs.json and the damaged copy; reopening adds no further copy.
        EXPECT_EQ(folder.Listing().size(), 2u);
    }
}

TEST_F(PreferenceStoreTest, AnUnusableEntryIsDroppedAndLoggedWhileEveryGoodOneIsKept) {
    // The tag "integer" is not one of the known types, although the value 2 would be a fine int.
    const std::string bytes =
        R"({"version":1,"entries":{"HighScore1.2":{"type":"int","value":150},)"
        R"("Volume":{"type":"integer","value":2},)"
        R"("Name":{"type":"string","value":"Mo"}}})";
    storage_test::WriteRaw(File(), bytes);
    QuietLog log;
    PreferenceStore store(File());
    EXPECT_EQ(log.ErrorCount(), 1);
    EXPECT_TRUE(Log::Contains("\"Volume\"")) << "the line names the entry";
    EXPECT_EQ(store.GetInt("HighScore1.2"), 150);
    EXPECT_EQ(store.GetString("Name"), "Mo");
    EXPECT_FALSE(store.HasKey("Volume"));
    // One dropped entry is enough to keep the whole old file, since the next save will no longer
    // contain that entry.
    ASSERT_EQ(AsideCopies().size(), 1u);
    EXPECT_EQ(storage_test::ReadRaw(_folder / AsideCopies()[0]), bytes) << "the damaged copy";

    // Dirty straight after loading, so a save replaces the damaged file even if no value is ever
    // set.
    ASSERT_TRUE(store.IsDirty());
    ASSERT_TRUE(store.Save());
    QuietLog again;
    PreferenceStore reopened(File());
    EXPECT_EQ(again.ErrorCount(), 0) << "the saved file is clean";
    EXPECT_EQ(reopened.GetInt("HighScore1.2"), 150);
}

TEST_F(PreferenceStoreTest, AValueOfAnotherTypeIsReportedAndKeptInACopyBeforeItIsOverwritten) {
    // A high score stored as a real number reads as the default; the round then writes its
    // own score over it, but the old file stays beside the new one.
    const std::string bytes =
        R"({"version":1,"entries":{"HighScore1.2":{"type":"float","value":150}}})";
    storage_test::WriteRaw(File(), bytes);
    QuietLog log;
    PreferenceStore store(File());
    EXPECT_EQ(log.ErrorCount(), 0) << "the file itself is sound";
    // The mismatch is found on reading, not on loading, because a float entry is perfectly valid
    // in itself. It is read twice to show that the second read adds no line to the log.
    EXPECT_EQ(store.GetInt("HighScore1.2", 0), 0);
    EXPECT_EQ(store.GetInt("HighScore1.2", 0), 0);
    EXPECT_EQ(log.ErrorCount(), 1) << "one line per key, not per read";
    EXPECT_TRUE(Log::Contains("\"HighScore1.2\" is stored as a real number"));
    // This replaces the float 150 in memory, and the save then removes it from the file. The
    // original bytes must be in a copy by then.
    store.SetInt("HighScore1.2", 40);
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(PreferenceStore(File()).GetInt("HighScore1.2"), 40);
    ASSERT_EQ(AsideCopies().size(), 1u);
    EXPECT_EQ(storage_test::ReadRaw(_folder / AsideCopies()[0]), bytes);
}

TEST_F(PreferenceStoreTest, OpeningRemovesWhatAKilledSaveLeftBehind) {
    // Written by a process that no longer runs (its id is above the kernel's limit).
    storage_test::WriteRaw(_folder / ".prefs.json.tmp-4194305-0-7", "{\"version\":1,");
    // A sound file stands beside the leftover: it must load as it is, without the temporary being
    // taken for a newer version.
    storage_test::WriteRaw(File(), R"({"version":1,"entries":{"a":{"type":"int","value":1}}})");
    PreferenceStore store(File());
    EXPECT_EQ(store.GetInt("a"), 1);
    EXPECT_EQ(_folder.Listing(), std::vector<std::string>{"prefs.json"});
}

// Both stores open within moments of each other, so a copy name built only from a coarse time
// could repeat and the second move would replace the first copy.
TEST_F(PreferenceStoreTest, RepeatedDamageNeverOverwritesAnEarlierCopy) {
    QuietLog log;
    storage_test::WriteRaw(File(), "first");
    PreferenceStore one(File());
    storage_test::WriteRaw(File(), "second");
    PreferenceStore two(File());
    std::vector<std::string> copies = AsideCopies();
    ASSERT_EQ(copies.size(), 2u);
    std::vector<std::string> contents = {storage_test::ReadRaw(_folder / copies[0]),
                                         storage_test::ReadRaw(_folder / copies[1])};
    // The names need not sort in the order of the damage, so the contents are sorted before
    // comparing.
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"first", "second"}));
}

TEST_F(PreferenceStoreTest, UnreadablePathIsMovedAside) {
    QuietLog log;
    // This makes prefs.json itself a folder with something in it. It can be neither read nor
    // replaced by a file, so only moving it aside lets the save below succeed.
    std::filesystem::create_directories(File() / "inside");
    PreferenceStore store(File());
    EXPECT_EQ(log.ErrorCount(), 1);
    EXPECT_EQ(AsideCopies().size(), 1u);
    EXPECT_TRUE(store.Save());
}

TEST_F(PreferenceStoreTest, FailedWriteKeepsEverythingAndRetries) {
    storage_test::WriteRaw(_folder / "blocker", "a regular file, not a folder");
    // A regular file stands where the parent folder should be. Reading counts this as a missing
    // file, hence no error on opening, but writing has to fail.
    const std::filesystem::path file = _folder / "blocker" / "prefs.json";
    QuietLog log;
    PreferenceStore store(file);
    EXPECT_EQ(log.ErrorCount(), 0) << "a missing folder is just an empty store";
    store.SetInt("Score", 99);
    store.SetString("Name", "Mo");

    EXPECT_FALSE(store.Save());
    EXPECT_EQ(log.ErrorCount(), 1);
    EXPECT_TRUE(Log::Contains("prefs.json"));
    // The second attempt fails like the first but stays silent; the values and the dirty flag are
    // kept so that a later attempt can still write them.
    EXPECT_FALSE(store.Save());
    EXPECT_EQ(log.ErrorCount(), 1) << "one line per run of failures, not one per frame";
    EXPECT_TRUE(store.IsDirty());
    EXPECT_EQ(store.GetInt("Score"), 99);
    EXPECT_EQ(store.GetString("Name"), "Mo");

    std::filesystem::remove(_folder / "blocker");
    std::filesystem::create_directory(_folder / "blocker");
    // The same store succeeds once the folder exists, without any value being set again.
    EXPECT_TRUE(store.Save());
    EXPECT_FALSE(store.IsDirty());
    EXPECT_EQ(PreferenceStore(file).GetInt("Score"), 99);
    EXPECT_EQ(std::filesystem::directory_iterator(_folder / "blocker")->path().filename(),
              "prefs.json");
}
