#include "engine/localization/StringTableFile.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace engine;

namespace {

using Entries = std::map<std::string, std::string, std::less<>>;

TEST(StringTableFileTest, ReadsKeysAndTextsAsWritten) {
    const StringTableFile table = ParseStringTable("\xEF\xBB\xBF# a comment\r\n"
                                                   "\n"
                                                   "title.start = START\r\n"
                                                   "  menu.to_title=TITLE  \n"
                                                   "   # indented comment\n"
                                                   "math = 1 + 1 = 2 # not a comment\n"
                                                   "lines = one\\ntwo \\\\ three\n"
                                                   "korean = 게임 시작\n"
                                                   "empty =\n"
                                                   "last = no line end",
                                                   "UI/en.txt");
    EXPECT_TRUE(table.IsClean()) << table.Errors.front();
    const Entries expected{{"title.start", "START"},
                           {"menu.to_title", "TITLE"},
                           {"math", "1 + 1 = 2 # not a comment"},
                           {"lines", "one\ntwo \\ three"},
                           {"korean", "게임 시작"},
                           {"empty", ""},
                           {"last", "no line end"}};
    EXPECT_EQ(table.Entries, expected);
    const std::vector<std::string> order{"title.start", "menu.to_title", "math", "lines",
                                         "korean",      "empty",         "last"};
    EXPECT_EQ(table.Order, order) << "the file's order is kept (the locale list relies on it)";
}

struct DamagedLine {
    const char* Line;
    const char* Complaint;
};

class DamagedLineTest : public testing::TestWithParam<DamagedLine> {};

TEST_P(DamagedLineTest, IsReportedWithFileAndLineAndTheRestIsKept) {
    const std::string text =
        std::string("first = 1\n# comment\n") + GetParam().Line + "\nsecond = 2\n";
    const StringTableFile table = ParseStringTable(text, "/assets/localization/UI/ko.txt");
    ASSERT_EQ(table.Errors.size(), 1u);
    EXPECT_EQ(table.Errors[0].rfind("/assets/localization/UI/ko.txt:3: ", 0), 0u)
        << table.Errors[0];
    EXPECT_NE(table.Errors[0].find(GetParam().Complaint), std::string::npos) << table.Errors[0];
    const Entries kept{{"first", "1"}, {"second", "2"}};
    EXPECT_EQ(table.Entries, kept);
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedLineTest,
                         testing::Values(DamagedLine{"title.start START", "no '='"},
                                         DamagedLine{"= START", "is not a key"},
                                         DamagedLine{"title start = START", "is not a key"},
                                         DamagedLine{"first = again", "already on line 1"},
                                         DamagedLine{"tab = a\\tb", "unknown escape"},
                                         DamagedLine{"trail = ends with \\", "lone '\\'"},
                                         DamagedLine{"bytes = \xFF\xFE broken", "not valid UTF-8"},
                                         DamagedLine{"cut = \xED\x95", "not valid UTF-8"}));

TEST(StringTableFileTest, ABinaryFileIsAListOfErrorsNotACrash) {
    std::string garbage;
    for (int i = 0; i < 4096; ++i) {
        garbage += static_cast<char>((i * 7919) % 256);
    }
    const StringTableFile table = ParseStringTable(garbage, "junk.txt");
    EXPECT_FALSE(table.IsClean());
    for (const std::string& error : table.Errors) {
        EXPECT_EQ(error.rfind("junk.txt:", 0), 0u) << error;
    }
}

} // namespace
