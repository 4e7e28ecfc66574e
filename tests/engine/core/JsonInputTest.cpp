// JSON from outside: parsing never throws and never nests without bound, numbers are taken
// only when they fit, and names from files stay inside the asset folders.

#include "engine/core/JsonInput.h"
#include "engine/core/DataFile.h"
#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "tests/support/SameJsonReading.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using engine::JsonToDouble;
using engine::JsonToFloat;
using engine::JsonToInt;
using engine::ParseJson;
using nlohmann::json;

TEST(JsonInput, EveryKindOfBadTextIsAMessageNeverAnException) {
    const struct {
        const char* Name;
        std::string Text;
        std::string Expected;
    } cases[] = {
        {"cut short", "[1,", "parse error at line 1, column 4"},
        {"a number beyond a double", R"({"deadZone": 1e400})", "number overflow parsing '1e400'"},
        {"a lone surrogate", R"(["\ud800"])", "surrogate"},
        {"bad UTF-8", "[\"\xff\"]", "ill-formed UTF-8"},
        {"nested too deep", std::string(101, '[') + std::string(101, ']'),
         "line 1: nested deeper than 100 levels"},
        {"deep on a later line", "{\n\"a\":\n" + std::string(200, '{'),
         "line 3: nested deeper than 100 levels"},
    };
    for (const auto& c : cases) {
        const engine::JsonParseResult parsed = ParseJson(c.Text);
        EXPECT_FALSE(parsed.IsOk()) << c.Name;
        EXPECT_NE(parsed.Error.find(c.Expected), std::string::npos)
            << c.Name << ": " << parsed.Error;
        // The library's own messages open with this tag; ParseJson must hand them on without it.
        EXPECT_EQ(parsed.Error.find("[json.exception"), std::string::npos) << parsed.Error;
    }
    EXPECT_TRUE(ParseJson(std::string(100, '[') + std::string(100, ']')).IsOk())
        << "exactly the limit is allowed";
    // The limit here is 2 and the object itself takes one level, so counting even two of the
    // brackets in the string would refuse the text. The escaped quote checks that the scan does
    // not take it for the end of the string and start counting the braces after it.
    EXPECT_TRUE(ParseJson(R"({"text": "[[[[ \" {{{{"})", 2).IsOk())
        << "brackets inside strings do not nest";
}

namespace {

// ParseJson reads most text its own quicker way: whatever it takes must be what the library
// reads, and whatever the library refuses must fail with the library's message.
void ExpectReadAsTheLibraryDoes(const std::string& text, const std::string& what) {
    const engine::JsonParseResult parsed = ParseJson(text);
    // Text past the depth limit is judged first and by its message alone: 101 properly closed
    // brackets are valid JSON, so the library's reading is no guide to what ParseJson must do with
    // them.
    if (engine::ScanJsonDepth(text).LineOverLimit != 0) {
        EXPECT_NE(parsed.Error.find("nested deeper than"), std::string::npos) << what;
        return;
    }
    // The library decides which outcome is right, so callers can pass good and bad text alike
    // without saying which it is. A throw from json::parse means that ParseJson must refuse the
    // text too.
    try {
        const json expected = json::parse(text);
        ASSERT_TRUE(parsed.IsOk()) << what << ": " << parsed.Error;
        EXPECT_TRUE(test_support::IsSameJsonReading(parsed.Value, expected))
            << what << ": read " << parsed.Value.dump() << ", the library reads "
            << expected.dump();
    } catch (const json::exception& e) {
        EXPECT_FALSE(parsed.IsOk()) << what << " is refused by the library: " << e.what();
        const std::string message = e.what();
        // Searched this way round because ParseJson's message is the shorter one: it has to be a
        // piece of the library's, whose leading tag it leaves out.
        EXPECT_NE(message.find(parsed.Error), std::string::npos)
            << what << ": " << parsed.Error << " / " << message;
    }
}

} // namespace

TEST(JsonInput, EveryTextReadsAsTheLibraryReadsIt) {
    // Every data file we ship or test with.
    size_t files = 0;
    // A root that does not exist is skipped, so the count below is what keeps the test from
    // passing with no files read.
    for (const char* root : {CANDY_SOURCE_ASSETS, CANDY_BUILD_ASSETS, CANDY_TEST_DATA}) {
        if (!std::filesystem::exists(root)) {
            continue;
        }
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
            const std::string extension = entry.path().extension().string();
            // A .jsonl file with several lines is not one JSON text; the helper then expects both
            // readers to refuse it in the same way.
            if (entry.is_regular_file() && (extension == ".json" || extension == ".jsonl")) {
                std::ifstream in(entry.path(), std::ios::binary);
                const std::string text((std::istreambuf_iterator<char>(in)), {});
                ExpectReadAsTheLibraryDoes(text, entry.path().string());
                ++files;
            }
        }
    }
    EXPECT_GT(files, 20u);

    // Good and bad texts stand side by side, many as pairs around an edge: 9223372036854775807 is
    // the largest signed 64-bit integer and the next entry is one more, and 18446744073709551615
    // and its successor do the same for unsigned ones. The string with a zero byte is given its
    // length, 6, because a plain literal would end at that byte.
    std::vector<std::string> texts = {
        "",
        " ",
        "{}",
        "[]",
        " [ ] ",
        "{\"a\":1,\"a\":[2]}",
        "{\"b\":1,\"a\":2}",
        "[1,]",
        "{\"a\":1,}",
        "{,}",
        "[,1]",
        "{\"a\" 1}",
        "{1:2}",
        "[1 2]",
        "[1]]",
        "[1] x",
        "true",
        "tru",
        "truex",
        "false",
        "null",
        "nul",
        "[true,false,null]",
        "\xEF\xBB\xBF[1]",
        "0",
        "-0",
        "-",
        "01",
        "-01",
        "1.",
        ".5",
        "1.e3",
        "1e",
        "1e+",
        "1E-2",
        "+1",
        "1.5e308",
        "1e309",
        "-1e309",
        "1e-400",
        "4.9e-324",
        "2.2250738585072011e-308",
        "0.1",
        "-0.0",
        "9223372036854775807",
        "9223372036854775808",
        "-9223372036854775808",
        "-9223372036854775809",
        "18446744073709551615",
        "18446744073709551616",
        "123456789012345678901234567890",
        "3.4028235e38",
        "[1e2,1E2,1e+2,1e-2,100.0]",
        "\"\"",
        "\"plain\"",
        "\"a\\\"b\\\\c\\/d\\be\\ff\\ng\\rh\\ti\"",
        "\"\\x\"",
        "\"\\u0041\"",
        "\"\\ud83d\\ude00\"",
        "\"\\ud800\"",
        "\"\\udc00\"",
        "\"tab\there\"",
        "\"line\nbreak\"",
        "\"open",
        "\"\\",
        std::string("\"nul\0\"", 6),
        "\"\x7f\"",
        "\"caf\xC3\xA9\"",
        "\"\xE2\x82\xAC\"",
        "\"\xF0\x9F\x8D\xAC\"",
        "\"\xC0\x80\"",
        "\"\xED\xA0\x80\"",
        "\"\xF4\x90\x80\x80\"",
        "\"\xE2\x82\"",
        "\"\xF0\x9F\x8D\"",
        "[\"\xC3\"]",
        "{\"\xC3\xA9\":\"\xC3\xA9\"}",
        " \t\r\n[ \t\r\n1 \t\r\n] \t\r\n",
        "[\f1]",
        "[1]\n\n",
        "/* c */ [1]",
        "[1] // c",
        std::string(100, '[') + std::string(100, ']'),
        std::string(101, '[') + std::string(101, ']'),
        std::string(101, '[') + "x",
        "{\"a\":{\"b\":{\"c\":[[[{\"d\":-1.25e-3}]]]}}}",
        // Arrays beside and inside arrays, inside objects inside arrays, before and after
        // their siblings.
        "[[1,2],[3,[4,[]],5],6,[[7]],[]]",
        "[{\"a\":[1,[2]],\"b\":[]},[{\"c\":[3,{\"d\":[4]}]}],5,[6,[7,[8]],9]]",
        "[[1,[2,[3,[4]]]],[[[5],6],7],8]",
        "[[1,2],[3,",
    };
    // Long arrays and arrays of long arrays, past every size an array grows through.
    for (const int length : {1, 2, 3, 4, 5, 8, 9, 16, 17, 1000}) {
        std::string list = "[";
        for (int i = 0; i < length; ++i) {
            list += (i ? "," : "") + std::to_string(i);
        }
        list += "]";
        texts.push_back(list);
        texts.push_back("[" + list + ",[" + list + "," + list + "]," + list + "]");
    }
    for (const std::string& text : texts) {
        ExpectReadAsTheLibraryDoes(text, "'" + text + "'");
    }

    // Every pair of bytes above 0x7F, and every lead of a longer sequence with each edge of
    // the ranges its next bytes may take, inside a string.
    for (int a = 0x80; a <= 0xFF; ++a) {
        for (int b = 0; b <= 0xFF; ++b) {
            // The second byte runs through all 256 values, not just the upper half, so it also
            // meets a quote, which closes the string early and leaves the last quote over, and a
            // backslash, which escapes that last quote and leaves the string open.
            const std::string text = {'"', static_cast<char>(a), static_cast<char>(b), '"'};
            ExpectReadAsTheLibraryDoes(text,
                                       "bytes " + std::to_string(a) + " " + std::to_string(b));
        }
    }
    // UTF-8 narrows the second byte after some leads: 0xE0 needs at least 0xA0, 0xED at most 0x9F,
    // 0xF0 at least 0x90 and 0xF4 at most 0x8F. The list holds both sides of each of these edges,
    // and of 0x80 and 0xBF, the bounds for other following bytes.
    const int edges[] = {0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xFF};
    for (int a = 0xE0; a <= 0xFF; ++a) {
        for (int b : edges) {
            for (int c : edges) {
                // -1 means no fourth byte, so the same loop tries three-byte and four-byte
                // sequences.
                for (int d : {-1, 0x41, 0x7F, 0x80, 0xBF, 0xC0}) {
                    std::string text = {'"', static_cast<char>(a), static_cast<char>(b),
                                        static_cast<char>(c)};
                    if (d >= 0) {
                        text += static_cast<char>(d);
                    }
                    text += '"';
                    ExpectReadAsTheLibraryDoes(
                        text, "bytes " + std::to_string(a) + " " + std::to_string(b) + " " +
                                  std::to_string(c) + " " + std::to_string(d));
                }
            }
        }
    }

    // Numbers of every size and precision, as JSON writes them and as people do.
    std::mt19937_64 random(7);
    for (int i = 0; i < 4000; ++i) {
        const std::uint64_t bits = random();
        double value = 0.0;
        // Random bits taken as a double spread over the whole range of exponents, which picking
        // values from an interval would not do. Bit patterns for infinity and NaN are skipped
        // because JSON has no way to write them.
        std::memcpy(&value, &bits, sizeof value);
        if (!std::isfinite(value)) {
            continue;
        }
        char written[64];
        // Odd rounds write 17 significant digits, enough to bring back exactly the same double;
        // even rounds write the short form with at most 6.
        std::snprintf(written, sizeof written, i % 2 ? "%.17g" : "%.6g", value);
        ExpectReadAsTheLibraryDoes(written, written);
        // Shifting by 0 to 63 bits gives whole numbers of many lengths: unshifted ones may be
        // negative and have up to 19 digits, while a shift of 63 leaves just 0 or 1.
        const std::string whole = std::to_string(static_cast<std::int64_t>(bits >> (i % 64)));
        ExpectReadAsTheLibraryDoes(whole, whole);
        // Gives a whole part from -100000 to 99999 and up to three decimals: bits of 1234567 give
        // 34567 - 100000 = -65433 and 567, so "-65433.567".
        const std::string decimal = std::to_string(static_cast<int>(bits % 200000) - 100000) + "." +
                                    std::to_string(bits % 1000);
        ExpectReadAsTheLibraryDoes(decimal, decimal);
    }

    // A scene cut short anywhere fails as the library fails.
    const std::string scene =
        R"({"objects": [{"name": "A", "position": [1.5, -2, 0], "components": [{"type": "T",)"
        R"( "enabled": false, "_s": "x"y", "_l": [{"ref": "./B"}, null, true]}]}]})";
    // Runs from the empty text at length 0 up to and including the whole scene, so each byte is
    // once the last one read.
    for (size_t length = 0; length <= scene.size(); ++length) {
        ExpectReadAsTheLibraryDoes(scene.substr(0, length),
                                   "the first " + std::to_string(length) + " bytes");
    }
}

TEST(JsonInput, AReadingOutlivesWhatItWasCopiedOrMovedFromAndIsLetGoOfWhole) {
    // A reading lets go of its tree from the leaves up when it ends; a copy or a move of it
    // must still hold the whole tree after the reading it came from has ended.
    const std::string texts[] = {
        "[]",
        "{\"a\": [1, {\"b\": [2, [3, {}]]}], \"c\": \"a text longer than fifteen\"}",
        std::string(100, '[') + std::string(100, ']'),
        "[{\"a\": {\"b\": {\"c\": []}}}, [[], [[]]], \"x\", 4, null]",
    };
    for (const std::string& text : texts) {
        const json expected = json::parse(text);
        engine::JsonParseResult copied;
        engine::JsonParseResult moved;
        {
            engine::JsonParseResult read = ParseJson(text);
            ASSERT_TRUE(read.IsOk()) << text;
            copied = read;
            // The move is made from a second copy, so both read and assigned end at the closing
            // brace, before the two results are compared. A result that still shared nodes with
            // either would then be reading freed memory.
            engine::JsonParseResult assigned = read;
            moved = std::move(assigned);
        }
        EXPECT_TRUE(test_support::IsSameJsonReading(copied.Value, expected)) << text;
        EXPECT_TRUE(test_support::IsSameJsonReading(moved.Value, expected)) << text;
        json released = expected;
        // Works on a copy because ReleaseJson empties its argument; what it leaves behind must be
        // null, a value that can still be used and destroyed.
        engine::ReleaseJson(released);
        EXPECT_TRUE(released.is_null()) << text;
    }
}

TEST(JsonInput, NumbersAreTakenOnlyWhenTheyFit) {
    // The integers sit at the edges of a 32-bit int: -2147483648 is the lowest and 2147483648 one
    // above the highest. 4294967297 is 2^32 + 1, which would turn into 1 if its upper bits were
    // cut off. Large whole numbers are still taken as floats, where rounding is allowed but
    // overflow is not.
    const struct {
        const char* Text;
        bool IsFloat;
        bool IsInt;
    } cases[] = {
        {"1.5", true, false},
        {"-2147483648", true, true},
        {"2147483648", true, false},
        {"4294967297", true, false},
        {"18446744073709551615", true, false},
        {"3.4028235e38", true, false}, // FLT_MAX as written: rounds to it
        {"1e39", false, false},
        {"1e300", false, false},
        {"\"7\"", false, false},
        {"null", false, false},
        {"true", false, false},
    };
    for (const auto& c : cases) {
        const json value = json::parse(c.Text);
        float f = -1.0f;
        int i = -1;
        EXPECT_EQ(JsonToFloat(value, f), c.IsFloat) << c.Text;
        EXPECT_EQ(JsonToInt(value, i), c.IsInt) << c.Text;
        // Holds for refused values too: 1e39 is beyond a float, and a plain conversion could have
        // left infinity in f before the refusal.
        EXPECT_TRUE(std::isfinite(f)) << c.Text;
        if (!c.IsInt) {
            EXPECT_EQ(i, -1) << c.Text << ": untouched when refused";
        }
    }
    double d = 0.0;
    // The same 1e300 that JsonToFloat refuses is taken here, since the range checked is that of
    // the target type.
    EXPECT_TRUE(JsonToDouble(json::parse("1e300"), d));
    EXPECT_EQ(d, 1e300);
}

TEST(JsonInput, DataFilesAreRegularFilesOfBoundedSize) {
    // The process id in the name keeps test runs going on at the same time out of each other's
    // folders.
    const std::filesystem::path folder =
        std::filesystem::path(::testing::TempDir()) / ("candy-data-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "small.json") << "{}";
    std::ofstream(folder / "empty.json");
    // Opening a pipe for reading can block until someone opens it for writing, and nobody does
    // here, so a reader that did not turn it away would hang the test.
    ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);

    EXPECT_EQ(engine::ReadDataFile(folder / "small.json").Text, "{}");
    // An empty file is a successful read with no text, unlike a missing one, which callers can
    // tell by IsMissing.
    EXPECT_TRUE(engine::ReadDataFile(folder / "empty.json").IsOk());
    EXPECT_TRUE(engine::ReadDataFile(folder / "none.json").IsMissing);
    // The first three are refused for what they are, not for their size; /dev/zero would otherwise
    // never come to an end. The last is an ordinary file of two bytes against a limit of one.
    const struct {
        std::filesystem::path Path;
        size_t Limit;
        const char* Expected;
    } refused[] = {
        {folder / "pipe", 100, "not a regular file"},
        {"/dev/zero", 100, "not a regular file"},
        {folder, 100, "not a regular file"},
        {folder / "small.json", 1, "larger than 1 bytes"},
    };
    for (const auto& c : refused) {
        const engine::DataFileResult read = engine::ReadDataFile(c.Path, c.Limit);
        EXPECT_FALSE(read.IsOk()) << c.Path;
        // A file that is there but refused must not look missing, or a caller that treats missing
        // files as optional would pass over the error.
        EXPECT_FALSE(read.IsMissing) << c.Path;
        EXPECT_NE(read.Error.find(c.Expected), std::string::npos) << read.Error;
    }
    std::filesystem::remove_all(folder);
}

// A data file reads as its bytes whatever its size (around the reader's pieces and the room it
// starts with), up to and including the cap.
TEST(JsonInput, DataFilesReadWhole) {
    const std::filesystem::path folder =
        std::filesystem::path(::testing::TempDir()) / ("candy-whole-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    for (size_t size : {1u, 2u, 4095u, 4096u, 65535u, 65536u, 65537u, 300001u}) {
        std::string bytes(size, '\0');
        for (size_t i = 0; i < size; ++i) {
            // The pattern repeats every 251 bytes, which does not divide 4096 or 65536, so a piece
            // of such a size lost, doubled or swapped shifts the bytes and shows. For size 4096 it
            // starts 80, 211, 91.
            bytes[i] = static_cast<char>((i * 131 + size) % 251);
        }
        // The temporary stream closes at the end of this statement, so all bytes are in the file
        // before it is read.
        std::ofstream(folder / "data.bin", std::ios::binary) << bytes;
        const engine::DataFileResult read = engine::ReadDataFile(folder / "data.bin");
        ASSERT_TRUE(read.IsOk()) << size << ": " << read.Error;
        // Compared as a bool so that a failure prints the size and not two texts of up to 300001
        // bytes.
        EXPECT_TRUE(read.Text == bytes) << size;
        EXPECT_EQ(engine::ReadDataFile(folder / "data.bin", size).Text.size(), size);
        // For size 1 the cap is 0, which must count as a real limit and not as "no limit". A
        // refused file gives no text at all, not the part that would have fitted.
        const engine::DataFileResult over = engine::ReadDataFile(folder / "data.bin", size - 1);
        EXPECT_EQ(over.Error, (folder / "data.bin").string() + ": larger than " +
                                  std::to_string(size - 1) + " bytes");
        EXPECT_TRUE(over.Text.empty());
    }
    const engine::DataFileResult missing = engine::ReadDataFile(folder / "none.json");
    EXPECT_EQ(missing.Error, (folder / "none.json").string() + ": cannot be opened");
    std::filesystem::remove_all(folder);
}

TEST(JsonInput, AnAssetIsFoundInTheFirstFolderHoldingItNamedAsAPathJoinsThem) {
    testing_support::TempFolder temp("candy-assets");
    namespace fs = std::filesystem;
    // a.png lies in both folders, so only the order of the list decides which is found; b.png lies
    // only in the second, so the search has to go on past the first.
    for (const char* file : {"one/art/a.png", "two/art/a.png", "two/art/b.png", "two/c d.json"}) {
        fs::create_directories((temp / file).parent_path());
        std::ofstream(temp / file) << "x";
    }
    fs::create_directories(temp / "one/art/folder");
    const std::string one = (temp / "one").string();
    const std::string two = (temp / "two").string();
    // A directory counts as found, as art/folder shows. "../two/art/b.png" does lead to a file
    // that exists, seen from the first folder, and must still not be found.
    const struct {
        std::vector<std::string> Folders;
        std::string Asset;
        std::string FoundIn; // the folder, as listed; empty when none holds it
    } cases[] = {
        {{one, two}, "art/a.png", one},
        {{two, one}, "art/a.png", two},
        {{one, two}, "art/b.png", two},
        {{one + "/", two}, "art/a.png", one + "/"},
        {{one + "//", two}, "art/a.png", one + "//"},
        {{one, two + "/"}, "c d.json", two + "/"},
        {{one, two}, "art/folder", one},
        {{one, two}, "art//a.png", one},
        {{one, two}, "art/missing.png", ""},
        {{one, two}, "../two/art/b.png", ""},
        {{}, "art/a.png", ""},
        {{"", one}, "art/a.png", one},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Asset + " in " + testing::PrintToString(c.Folders));
        engine::Engine engine(engine::EngineSettings{c.Folders});
        // Joining as a path adds a slash only where the folder does not end in one, and keeps
        // doubled slashes as written, so the result is compared as exact text and not just as the
        // same file.
        const std::string expected =
            c.FoundIn.empty() ? "" : (fs::path(c.FoundIn) / c.Asset).string();
        EXPECT_EQ(engine.ResolveAssetPath(c.Asset), expected);
    }
}

TEST(JsonInput, NamesFromFilesStayInsideTheAssetFolders) {
    // What counts is a whole segment of "..", even where the path would end up inside again, as in
    // art/... with a last segment of two dots. Names that merely hold two dots, such as "..x",
    // "x.." or "a..b", are fine. A scene name is held to more: slashes and spaces are allowed in
    // an asset path but not there. The name of 600 letters fails for its length alone.
    const struct {
        std::string Path;
        bool IsAsset;
        bool IsSceneName;
    } cases[] = {
        {"Stage", true, true},
        {"art/trees/sheet.json#oak", true, false},
        {"sounds/candy.wav", true, false},
        {"../../../etc/passwd", false, false},
        {"art/../../secret.png", false, false},
        {"/dev/zero", false, false},
        {"", false, false},
        {"Stage Two", true, false},
        {"..", false, false},
        {"art/..", false, false},
        {"art//../x.png", false, false},
        {"art/../", false, false},
        {"art/..x/...png", true, false},
        {"art/x../a..b", true, false},
        {"art//x.png/", true, false},
        {std::string(600, 'a'), false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(engine::Assets::IsAssetPath(c.Path), c.IsAsset) << c.Path;
        EXPECT_EQ(engine::IsPlainSceneName(c.Path), c.IsSceneName) << c.Path;
    }
    // Load makes the path check itself, so a caller that skipped IsAssetPath gets a null value and
    // a message about the path.
    const auto [value, error] = engine::Assets::Load(typeid(int), "../outside.png");
    EXPECT_EQ(value, nullptr);
    EXPECT_NE(error.find("must be relative to the asset folders"), std::string::npos) << error;
}
