// The outbox file keeps what the online clients could not send yet. Whatever a damaged file
// holds, reading it never throws: it is refused with its reason, moved aside unchanged and
// the client starts empty; a good one reads back as it was written.

#include "game/platform/Outbox.h"
#include "support/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

using namespace game::platform;
using ::testing::HasSubstr;

namespace {

// The same 64 characters serve the structs and the hand-written JSON, so both carry an identity of
// equal form.
const std::string IDENTITY(64, 'f');

// The fields text is spliced in straight after the value of extra, inside the upload object, so it
// must be empty or begin with a comma. With `,"boardName":7` the upload gains a numeric name; with
// an empty text it has no boardName at all.
std::string Upload(const std::string& fields) {
    return R"({"version":1,"uploads":[{"board":"k","identity":")" + IDENTITY +
           R"(","userName":"Plum","score":5,"extra":"")" + fields + "}]}";
}

TEST(Outbox, WhatItWritesReadsBackTheSame) {
    OutboxContents contents;
    // A key holding nullopt must come back as a key without a value, because the comparison below
    // covers the whole contents.
    contents.Saves["7F3A"].Data = {{"BestScore", "4210"}, {"Old", std::nullopt}};
    // The lowest 32-bit value is written as a subtraction because the literal 2147483648 does not
    // fit an int before the minus applies.
    contents.Saves["7F3A"].Statistics = {{"CollectedCandy", -2147483647 - 1}};
    contents.Uploads.push_back({"k", "CollectedCandyLB", IDENTITY, "김 사탕", 2147483647, "{}"});
    const OutboxReadResult read = ReadOutboxText(WriteOutboxText(contents));
    ASSERT_TRUE(read.IsOk()) << read.Problem;
    EXPECT_EQ(read.Contents, contents);
}

TEST(Outbox, ADamagedTextIsRefusedWithItsReasonAndNeverThrows) {
    struct Case {
        std::string Text;
        std::string Problem;
    };
    // The two statistics are 2^64-1 and 2^32-1. Cut down to 32 signed bits both would turn into
    // -1, so they must be refused rather than wrapped.
    const Case cases[] = {
        {"{", "not JSON"},
        {R"({"version":{}})", "not an outbox of version 1"},
        {R"({"version":"1"})", "not an outbox of version 1"},
        {R"({"version":true})", "not an outbox of version 1"},
        {R"({"saves":{}})", "not an outbox of version 1"},
        {Upload(R"(,"boardName":7)"), "an upload is incomplete"},
        {R"({"version":1,"saves":{"p":{"statistics":{"s":18446744073709551615}}}})",
         "a statistic is not a whole number"},
        {R"({"version":1,"saves":{"p":{"statistics":{"s":4294967295}}}})",
         "a statistic is not a whole number"},
    };
    for (const Case& c : cases) {
        OutboxReadResult read;
        ASSERT_NO_THROW(read = ReadOutboxText(c.Text)) << c.Text;
        EXPECT_EQ(read.Problem, c.Problem) << c.Text;
        EXPECT_EQ(read.Contents, OutboxContents{}) << c.Text;
    }
    // An upload of a file from before boards had names still reads.
    const OutboxReadResult old = ReadOutboxText(Upload(""));
    ASSERT_TRUE(old.IsOk()) << old.Problem;
    ASSERT_EQ(old.Contents.Uploads.size(), 1u);
    EXPECT_EQ(old.Contents.Uploads[0].BoardName, "");
}

TEST(Outbox, ADamagedFileIsMovedAsideUnchangedAndTheClientStartsEmpty) {
    const testing_support::TempFolder folder("candy-outbox");
    const std::filesystem::path file = folder / LEADERBOARD_OUTBOX_FILE;
    const std::string text = R"({"version":{},"uploads":[]})";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // outbox opens the file.
    std::ofstream(file) << text;
    std::unique_ptr<Outbox> box;
    ASSERT_NO_THROW(box = std::make_unique<Outbox>(file));
    EXPECT_THAT(box->Problem(), HasSubstr("is damaged (not an outbox of version 1)"));
    EXPECT_TRUE(box->IsEmpty());
    EXPECT_FALSE(std::filesystem::exists(file));
    // The folder held nothing but the outbox file, so the single entry left must be the one moved
    // aside, whatever its new name.
    int aside = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::ifstream in(entry.path());
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), text);
        ++aside;
    }
    EXPECT_EQ(aside, 1);
}

} // namespace
