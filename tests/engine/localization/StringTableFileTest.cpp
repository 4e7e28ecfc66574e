/*
 * Feeds text to ParseStringTable and checks the three things it returns: the entries by key, the
 * keys in file order and the error messages. Parsing goes line by line, so a damaged line adds an
 * error starting with the file name and line number while the good lines around it are still kept.
 * The tests go from a well-formed table through single damaged lines to a broad sweep of UTF-8
 * sequences and finally plain binary data. They work on strings in memory, and the file name
 * passed in serves as the label in messages.
 */
#include "engine/localization/StringTableFile.h"
#include "engine/text/Utf8.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace engine;

namespace {

using Entries = std::map<std::string, std::string, std::less<>>;

TEST(StringTableFileTest, ReadsKeysAndTextsAsWritten) {
    // Only the first '=' splits a line, so "math" keeps "1 + 1 = 2", and '#' starts a comment only
    // as the first character that is not blank. The doubled backslashes are C++ escapes: the
    // parser sees \n as two characters and turns them into a line feed.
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
    // The streamed message is evaluated only when the check fails, so front() is not called on the
    // empty error list of a clean table.
    EXPECT_TRUE(table.IsClean()) << table.Errors.front();
    const Entries expected{{"title.start", "START"},
                           {"menu.to_title", "TITLE"},
                           {"math", "1 + 1 = 2 # not a comment"},
                           {"lines", "one\ntwo \\ three"},
                           {"korean", "게임 시작"},
                           {"empty", ""},
                           {"last", "no line end"}};
    EXPECT_EQ(table.Entries, expected);
    // Checked apart from Entries because a std::map sorts by key and would put "empty" first.
    const std::vector<std::string> order{"title.start", "menu.to_title", "math", "lines",
                                         "korean",      "empty",         "last"};
    EXPECT_EQ(table.Order, order) << "the file's order is kept (the locale list relies on it)";
}

// One broken line and a fragment of the message it must produce; the rest of the wording is left
// open.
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
    // rfind with start position 0 can only match at the beginning, which makes this a "starts
    // with" test.
    EXPECT_EQ(table.Errors[0].rfind("/assets/localization/UI/ko.txt:3: ", 0), 0u)
        << table.Errors[0];
    EXPECT_NE(table.Errors[0].find(GetParam().Complaint), std::string::npos) << table.Errors[0];
    // For the case "first = again" this also shows that the earlier value wins: "first" stays "1".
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

// A text is refused as UTF-8 exactly when decoding and encoding it again changes its bytes,
// for every sequence of up to three bytes drawn from the edges of the encoding's ranges
// (leads, continuation bounds, surrogates, past U+10FFFF, a written U+FFFD).
TEST(StringTableFileTest, TextIsUtf8ExactlyWhenItSurvivesDecodingAndEncoding) {
    const unsigned char edges[] = {0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBD, 0xBF, 0xC0,
                                   0xC1, 0xC2, 0xDF, 0xE0, 0xED, 0xEF, 0xF0, 0xF4, 0xF5, 0xFF};
    // Sequences added by hand, among them four-byte ones, which the loops below do not reach. The
    // literal with "b" is split because 'b' is a hex digit and would otherwise be read as part of
    // the \xBD escape.
    std::vector<std::string> texts = {"\xEF\xBF\xBD",
                                      "a\xEF\xBF\xBD"
                                      "b",
                                      "\xF0\x9F\x8D\xAC", "\xF4\x8F\xBF\xBF", "\xF4\x90\x80\x80"};
    for (unsigned char a : edges) {
        // The count and list constructors keep zero bytes, where a C string would end at the first
        // one. The 21 edge bytes give 21 + 441 + 9261 sequences.
        texts.emplace_back(1, static_cast<char>(a));
        for (unsigned char b : edges) {
            texts.push_back({static_cast<char>(a), static_cast<char>(b)});
            for (unsigned char c : edges) {
                texts.push_back({static_cast<char>(a), static_cast<char>(b), static_cast<char>(c)});
            }
        }
    }
    for (const std::string& bytes : texts) {
        std::string again;
        for (char32_t c : DecodeUtf8(bytes)) {
            again += EncodeUtf8(c);
        }
        // Line ends, '=' and '#' would change what the line says; only the UTF-8 is asked.
        if (bytes.find_first_of("\n\r=#") != std::string::npos || bytes.front() == '\0') {
            continue;
        }
        // The 'x' on either side keeps the bytes away from the trimming of blanks at the ends of a
        // text. Being ASCII, it cannot complete a sequence that was cut short.
        const StringTableFile table = ParseStringTable("k = x" + bytes + "x", "t.txt");
        const bool refused =
            !table.Errors.empty() && table.Errors[0].find("not valid UTF-8") != std::string::npos;
        EXPECT_EQ(refused, again != bytes) << testing::PrintToString(bytes);
    }
}

TEST(StringTableFileTest, ABinaryFileIsAListOfErrorsNotACrash) {
    std::string garbage;
    for (int i = 0; i < 4096; ++i) {
        // 7919 is odd, so the product modulo 256 runs through each byte value once per 256 steps,
        // 16 times in all. The data therefore contains line feeds, '=' and '#' as well as bytes
        // that are not UTF-8.
        garbage += static_cast<char>((i * 7919) % 256);
    }
    const StringTableFile table = ParseStringTable(garbage, "junk.txt");
    EXPECT_FALSE(table.IsClean());
    for (const std::string& error : table.Errors) {
        EXPECT_EQ(error.rfind("junk.txt:", 0), 0u) << error;
    }
}

} // namespace
