// The stored form of the achievement records: exactly what is written, what is read back,
// and what is refused.

#include "game/data/ArchievementJson.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using game::ArchievementMap;
using game::ArchievementProgress;
using game::ReadArchievementJson;
using game::WriteArchievementJson;
using A = game::ArchievementInfo::EID;

// Goes through the constructor that takes the id, then sets both stored members, so a test names
// every value it later compares. The id is not checked here, which lets a test build a record for
// an id outside the catalogue, such as 40.
ArchievementProgress Record(A id, bool cleared, int progress) {
    ArchievementProgress record(id);
    record.bCleared = cleared;
    record.CurrentProgress = progress;
    return record;
}

TEST(ArchievementJsonTest, RecordsAreWrittenCompactByNameWithTheirThreeMembersInOrder) {
    EXPECT_EQ(WriteArchievementJson({{A::ShyKedama, Record(A::ShyKedama, false, 12)}}),
              R"({"ShyKedama":{"eID":6,"bCleared":false,"CurrentProgress":12}})");
    // The list names MoreMoreMoreMore (22) before YouseiClassKarakasa (1), yet the text starts
    // with 1: the order comes from the map's sorted keys, not from the order of insertion.
    EXPECT_EQ(WriteArchievementJson(
                  {{A::MoreMoreMoreMore, Record(A::MoreMoreMoreMore, true, 500)},
                   {A::YouseiClassKarakasa, Record(A::YouseiClassKarakasa, true, 150)}}),
              R"({"YouseiClassKarakasa":{"eID":1,"bCleared":true,"CurrentProgress":150},)"
              R"("MoreMoreMoreMore":{"eID":22,"bCleared":true,"CurrentProgress":500}})")
        << "in the map's order";
    EXPECT_EQ(WriteArchievementJson({}), "{}");
    // The unnamed id is dropped without an error, leaving an empty object, so one such record does
    // not keep the others from being saved.
    EXPECT_EQ(WriteArchievementJson({{static_cast<A>(40), Record(static_cast<A>(40), true, 1)}}),
              "{}")
        << "an id without a name cannot be written";
}

TEST(ArchievementJsonTest, EveryRecordComesBackAsItWasEvenAboveItsTotal) {
    ArchievementMap records;
    int n = 0;
    for (A id : game::ArchievementInfo::All()) {
        // The flag alternates from record to record, and the progress runs -100, -63, -26, 11 and
        // so on, so negative values and values above a total both make the round trip.
        records[id] = Record(id, n % 2 == 0, n * 37 - 100);
        ++n;
    }
    records[A::ShyKedama] = Record(A::ShyKedama, true, 250); // above its total of 100
    // INT32_MIN, -2147483648, is the lowest progress the reader takes; one less is refused in the
    // table of bad texts below.
    records[A::BeQuiet] = Record(A::BeQuiet, false, INT32_MIN);
    // Unlike id 40 above, None has a name in the stored form. The comparison with the whole map
    // holds only if its record is both written and read back.
    records[A::None] = Record(A::None, true, 0);
    const auto read = ReadArchievementJson(WriteArchievementJson(records));
    ASSERT_TRUE(read.IsOk()) << read.Error;
    EXPECT_EQ(*read.Records, records);
}

TEST(ArchievementJsonTest, NullIsNoRecordsAndMembersMayComeInAnyOrder) {
    // A stored null is a success with an empty map in Records, not a success without Records, so a
    // caller may dereference it after IsOk().
    const auto none = ReadArchievementJson("null");
    ASSERT_TRUE(none.IsOk());
    EXPECT_TRUE(none.Records->empty());

    // An unknown member such as "note" is skipped rather than refused, so a value saved with
    // additional members still loads. Whitespace between tokens does not matter either.
    const auto read = ReadArchievementJson(
        R"( { "Urameshiya" : { "CurrentProgress": 7, "note": "kept by a newer game", "bCleared": false,
              "eID": 8 } } )");
    ASSERT_TRUE(read.IsOk()) << read.Error;
    EXPECT_EQ(read.Records->at(A::Urameshiya), Record(A::Urameshiya, false, 7));
}

TEST(ArchievementJsonTest, AnythingElseIsRefusedWithWhatIsWrong) {
    // Says is a fragment looked for anywhere in the error, so the wording around it may change.
    // The number cases sit just outside the 32-bit range: 2147483648 is INT32_MAX + 1 and
    // -2147483649 is INT32_MIN - 1. "Shykedama" with a small k shows that names are matched by
    // exact case, and eID 7 that the number must agree with the name.
    const struct {
        const char* Text;
        const char* Says;
    } cases[] = {
        {"", "not JSON"},
        {"{\"ShyKedama\":", "not JSON"},
        {"[1, 2]", "array"},
        {"12", "number"},
        {R"({"Shykedama":{"eID":6,"bCleared":false,"CurrentProgress":1}})", "no achievement"},
        {R"({"ShyKedama":[]})", "not an object"},
        {R"({"ShyKedama":{"eID":6,"bCleared":false}})", "needs"},
        {R"({"ShyKedama":{"eID":"6","bCleared":false,"CurrentProgress":1}})", "eID"},
        {R"({"ShyKedama":{"eID":7,"bCleared":false,"CurrentProgress":1}})", "that name is 6"},
        {R"({"ShyKedama":{"eID":6,"bCleared":1,"CurrentProgress":1}})", "bCleared"},
        {R"({"ShyKedama":{"eID":6,"bCleared":false,"CurrentProgress":1.5}})", "32-bit"},
        {R"({"ShyKedama":{"eID":6,"bCleared":false,"CurrentProgress":2147483648}})", "32-bit"},
        {R"({"ShyKedama":{"eID":6,"bCleared":false,"CurrentProgress":-2147483649}})", "32-bit"},
        {R"({"ShyKedama":{"eID":6,"bCleared":false,"CurrentProgress":null}})", "32-bit"},
        {"[[[[[[[[[[[[1]]]]]]]]]]]]", "nested"},
    };
    for (const auto& c : cases) {
        const auto read = ReadArchievementJson(c.Text);
        EXPECT_FALSE(read.IsOk()) << c.Text;
        EXPECT_NE(read.Error.find(c.Says), std::string::npos) << c.Text << " -> " << read.Error;
    }
    // A parser that recurses once per bracket could run out of stack on 100000 levels, so the
    // depth has to be judged before the text reaches it. The table's last case does the same with
    // only 12 levels and checks the message too.
    const auto deep = ReadArchievementJson(std::string(100000, '[') + std::string(100000, ']'));
    EXPECT_FALSE(deep.IsOk()) << "a hostile depth is refused before parsing";
}

TEST(ArchievementJsonTest, DamagedCopiesOfAStoredValueNeverBreakTheReader) {
    ArchievementMap records;
    for (A id : game::ArchievementInfo::All()) {
        records[id] = Record(id, false, static_cast<int>(id));
    }
    const std::string valid = WriteArchievementJson(records);
    // The seed is fixed and the standard defines mt19937's sequence, so a failing text comes up
    // again on the next run.
    std::mt19937 random(20261225);
    for (int i = 0; i < 3000; ++i) {
        std::string text = valid;
        const int edits = 1 + static_cast<int>(random() % 4);
        for (int e = 0; e < edits; ++e) {
            // Needs a text that is not empty, since a size of 0 would mean a modulo by zero; the
            // check at the end of each edit keeps that true for the next one.
            const size_t at = random() % text.size();
            switch (random() % 3) {
            case 0:
                // Can be any byte value, so zero bytes and sequences that are not valid UTF-8
                // reach the reader as well.
                text[at] = static_cast<char>(random() % 256);
                break;
            case 1:
                // Up to eight characters go; erase stops at the end of the string by itself, so a
                // position near the end needs no check.
                text.erase(at, 1 + random() % 8);
                break;
            default:
                // The literal holds 11 characters, the backslash being one, so the index 0 to 10
                // never picks its terminating zero.
                text.insert(at, 1, "{}[]\",:0-e\\"[random() % 11]);
            }
            if (text.empty()) {
                text = "x";
            }
        }
        const auto read = ReadArchievementJson(text);
        // An edited text may still be valid JSON with valid records, so the test does not demand a
        // refusal. It demands that exactly one of the two holds: success with an empty error, or
        // failure with a message.
        EXPECT_NE(read.IsOk(), !read.Error.empty()) << text;
    }
}

} // namespace
