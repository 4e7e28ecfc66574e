// The achievement catalogue: the 22 shipped entries with their pictures and texts, and
// what becomes of duplicate or damaged entry files.

#include "game/data/ArchievementManager.h"

#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/localization/Localization.h"
#include "support/EngineFixture.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <set>

namespace {

using game::ArchievementInfo;
using game::ArchievementManager;
using A = ArchievementInfo::EID;

// ArchievementManager keeps its catalogue in static state, so the tests share it and each must
// leave it empty. A test picks its assets first, with UseGameAssets() or UseEntries(), and then
// calls Initialize(); in the other order the files would come too late to be read.
class ArchievementManagerTest : public testing_support::EngineFixture {
protected:
    void TearDown() override {
        // Initialize() loads only once, so without this the next test would go on with the
        // catalogue of this one.
        ArchievementManager::Reset();
        // Empty unless the test called UseEntries(); the other tests have no folder to remove.
        if (!_folder.empty()) {
            std::filesystem::remove_all(_folder);
        }
        EngineFixture::TearDown();
    }
    // An engine whose only asset folder holds these entry files.
    void UseEntries(const std::vector<std::pair<std::string, std::string>>& files) {
        // The process id keeps test processes that run side by side out of each other's folder.
        _folder = std::filesystem::temp_directory_path() /
                  ("candy-catalogue-" + std::to_string(::getpid()));
        // Clears what an earlier run with the same process id may have left, so the folder holds
        // the given files and nothing else.
        std::filesystem::remove_all(_folder);
        std::filesystem::create_directories(_folder / "Archievements");
        for (const auto& [name, text] : files) {
            // The stream is a temporary that closes at the end of this statement, so the text is
            // on disk before the engine below looks for it.
            std::ofstream(_folder / "Archievements" / name) << text;
        }
        // Destroys the old engine before the new one is built. The assignment alone would build
        // the new one first, and for a moment two would exist.
        _engine.reset();
        engine::EngineSettings settings;
        settings.AssetFolders = {_folder.string()};
        _engine = std::make_unique<engine::Engine>(settings);
    }
    // Builds a valid entry file whose text keys derive from one word: "first" gives "first.title"
    // and "first.d", which lets a test tell which of two files was kept. Both arguments go into
    // the JSON unescaped, so they must not contain quotes or backslashes.
    static std::string Entry(const std::string& id, const std::string& key) {
        return R"({"eID": ")" + id +
               R"(", "Sprite": "art/x.png", "Title": {"table": "T", "key": ")" + key +
               R"(.title"}, "Description": {"table": "T", "key": ")" + key + R"(.d"}})";
    }

    std::filesystem::path _folder;
};

TEST_F(ArchievementManagerTest, TheShippedCatalogueHasEveryAchievementInOrderWithItsOwnPicture) {
    UseGameAssets();
    ArchievementManager::Initialize();
    // Loading the shipped entries must not log a single line. The message after << is evaluated
    // only when the check fails, which is when there is an entry for front() to return.
    EXPECT_TRUE(engine::Log::Captured().empty()) << engine::Log::Captured().front().Message;
    const auto& dict = ArchievementManager::ArchievementDict();
    ASSERT_EQ(dict.size(), 22u);
    int expected = 1;
    // Counting up from 1 along the map shows that the identifiers are 1 to 22 without a gap, and
    // the comparison with eID that each entry is filed under its own identifier.
    for (const auto& [id, entry] : dict) {
        EXPECT_EQ(static_cast<int>(id), expected++) << "listed by identifier";
        EXPECT_EQ(entry.eID, id);
    }

    std::ifstream sheetFile(std::string(CANDY_SOURCE_ASSETS) + "/art/archievements/sheet.json");
    const nlohmann::json sheet = nlohmann::json::parse(sheetFile);
    std::set<std::string> frames;
    for (const auto& frame : sheet["frames"]) {
        frames.insert(frame["name"].get<std::string>());
    }
    std::set<std::string> pictures;
    for (const auto& [id, entry] : dict) {
        const std::string prefix = "art/archievements/sheet.json#";
        // With 0 as its start, rfind can match only at the very beginning, so this asks whether
        // Sprite starts with the prefix. What follows the # is the name of the frame within the
        // sheet.
        ASSERT_EQ(entry.Sprite.rfind(prefix, 0), 0u) << entry.AssetName;
        const std::string frame = entry.Sprite.substr(prefix.size());
        EXPECT_TRUE(frames.contains(frame)) << entry.AssetName << " names no frame " << frame;
        // A set drops repeated names, so two achievements that share a picture would leave fewer
        // than 22 here. The titles below are counted the same way.
        pictures.insert(frame);
    }
    EXPECT_EQ(pictures.size(), 22u) << "each achievement has a picture of its own";

    // Makes the queue wait for work still under way, so that the single Step() below is enough to
    // finish loading the tables.
    engine::MainThreadQueue::Instance().SetWaitForPendingWork(true);
    engine::Localization tables(std::string(CANDY_SOURCE_ASSETS) + "/localization");
    // Called for its effect, as the returned operation is not used: it sets off the loading that
    // IsInitialized() then confirms.
    tables.GetInitializationOperation();
    Step();
    ASSERT_TRUE(tables.IsInitialized());
    std::set<std::string> titles;
    for (const auto& [id, entry] : dict) {
        // Each entry is checked for two texts in three languages, 22 * 2 * 3 = 132 lookups, and
        // each failure names the entry, the table, the language and the key.
        for (const char* code : {"en", "ko", "ja"}) {
            for (const engine::LocalizedString& text : {entry.Title, entry.Description}) {
                EXPECT_TRUE(tables.HasOwnText(text.Table, text.Key, code))
                    << entry.AssetName << ": " << text.Table << "/" << code << " lacks "
                    << text.Key;
            }
        }
        titles.insert(entry.Title.Key);
    }
    EXPECT_EQ(titles.size(), 22u);
}

TEST_F(ArchievementManagerTest, ADuplicateIdIsReportedAndTheFirstEntryStays) {
    // The report must name b.json, so a.json has to be taken before it. The third file shows that
    // loading goes on after the duplicate.
    UseEntries({{"a.json", Entry("ShyKedama", "first")},
                {"b.json", Entry("ShyKedama", "second")},
                {"c.json", Entry("BeQuiet", "quiet")}});
    ArchievementManager::Initialize();
    EXPECT_TRUE(engine::Log::Contains("Archievements/b.json has duplicate ID ShyKedama!"));
    ASSERT_EQ(ArchievementManager::ArchievementDict().size(), 2u);
    EXPECT_EQ(ArchievementManager::Find(A::ShyKedama)->Title.Key, "first.title");
}

TEST_F(ArchievementManagerTest, ADamagedEntryIsReportedByNameAndTheOthersLoad) {
    // The first file breaks off after its first key, and the text file must not become an entry.
    // Neither may keep good.json from loading.
    UseEntries({{"bad.json", "{\"eID\": "},
                {"good.json", Entry("Urameshiya", "u")},
                {"notes.txt", "not an entry"}});
    engine::Log::SetEnabled(false); // data errors pass the switch
    ArchievementManager::Initialize();
    // The switch is global, so it is turned on again at once for whatever runs after.
    engine::Log::SetEnabled(true);
    EXPECT_TRUE(engine::Log::Contains("Archievements/bad.json: is not a JSON object"));
    EXPECT_EQ(ArchievementManager::ArchievementDict().size(), 1u);
    EXPECT_NE(ArchievementManager::Find(A::Urameshiya), nullptr);
    EXPECT_EQ(ArchievementManager::Find(A::ShyKedama), nullptr);
}

TEST_F(ArchievementManagerTest, InitializeLoadsOnce) {
    UseEntries({{"a.json", Entry("BeQuiet", "q")}});
    ArchievementManager::Initialize();
    // The added file is valid and has an identifier of its own, so a second load would raise the
    // count to 2; the count of 1 shows that the folder was not read again.
    std::ofstream(_folder / "Archievements" / "b.json") << Entry("ShyKedama", "s");
    ArchievementManager::Initialize();
    EXPECT_TRUE(ArchievementManager::IsInitialized());
    EXPECT_EQ(ArchievementManager::ArchievementDict().size(), 1u);
}

TEST(ReadArchievementInfoTest, WhatAnEntryNeeds) {
    // Each text but the first breaks one rule. The number 19 is refused although it lies within
    // the identifiers 1 to 22, because a file has to give the name. A missing Sprite is accepted,
    // one that is not a string is refused, and an empty table name counts as a faulty Description.
    const struct {
        const char* Text;
        const char* Says; // empty: read
    } cases[] = {
        {R"({"eID": "BeQuiet", "Title": {"table": "T", "key": "a"}, "Description": {"table": "T", "key": "b"}})",
         ""},
        {R"({"eID": 19, "Title": {"table": "T", "key": "a"}, "Description": {"table": "T", "key": "b"}})",
         "must be the achievement's name"},
        {R"({"eID": "None", "Title": {"table": "T", "key": "a"}, "Description": {"table": "T", "key": "b"}})",
         "is not an achievement"},
        {R"({"eID": "BeQuiet", "Sprite": 3, "Title": {"table": "T", "key": "a"}, "Description": {"table": "T", "key": "b"}})",
         "\"Sprite\""},
        {R"({"eID": "BeQuiet", "Title": "Be Quiet", "Description": {"table": "T", "key": "b"}})",
         "\"Title\""},
        {R"({"eID": "BeQuiet", "Title": {"table": "T", "key": "a"}, "Description": {"table": "", "key": "b"}})",
         "\"Description\""},
        {"[]", "not a JSON object"},
    };
    for (const auto& c : cases) {
        const game::ArchievementInfoResult read = game::ReadArchievementInfo(c.Text, "x.json");
        // Looks at the first character, since comparing the pointers would not tell whether the
        // text is empty.
        if (*c.Says == '\0') {
            ASSERT_TRUE(read.Info) << read.Error;
            EXPECT_EQ(read.Info->eID, A::BeQuiet);
            EXPECT_TRUE(read.Info->Sprite.empty()) << "a picture may be missing";
        } else {
            EXPECT_FALSE(read.Info) << c.Text;
            // Each error starts with the file name passed in, so that a log line can be traced to
            // its file.
            EXPECT_EQ(read.Error.rfind("x.json: ", 0), 0u) << read.Error;
            EXPECT_NE(read.Error.find(c.Says), std::string::npos) << read.Error;
        }
    }
}

} // namespace
