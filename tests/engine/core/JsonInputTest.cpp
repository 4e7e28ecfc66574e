// JSON from outside: parsing never throws and never nests without bound, numbers are taken
// only when they fit, and names from files stay inside the asset folders.

#include "engine/core/JsonInput.h"
#include "engine/core/DataFile.h"
#include "engine/core/Engine.h"
#include "engine/core/Fields.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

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
        EXPECT_EQ(parsed.Error.find("[json.exception"), std::string::npos) << parsed.Error;
    }
    EXPECT_TRUE(ParseJson(std::string(100, '[') + std::string(100, ']')).IsOk())
        << "exactly the limit is allowed";
    EXPECT_TRUE(ParseJson(R"({"text": "[[[[ \" {{{{"})", 2).IsOk())
        << "brackets inside strings do not nest";
}

TEST(JsonInput, NumbersAreTakenOnlyWhenTheyFit) {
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
        EXPECT_TRUE(std::isfinite(f)) << c.Text;
        if (!c.IsInt) {
            EXPECT_EQ(i, -1) << c.Text << ": untouched when refused";
        }
    }
    double d = 0.0;
    EXPECT_TRUE(JsonToDouble(json::parse("1e300"), d));
    EXPECT_EQ(d, 1e300);
}

TEST(JsonInput, DataFilesAreRegularFilesOfBoundedSize) {
    const std::filesystem::path folder =
        std::filesystem::path(::testing::TempDir()) / ("candy-data-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "small.json") << "{}";
    std::ofstream(folder / "empty.json");
    ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);

    EXPECT_EQ(engine::ReadDataFile(folder / "small.json").Text, "{}");
    EXPECT_TRUE(engine::ReadDataFile(folder / "empty.json").IsOk());
    EXPECT_TRUE(engine::ReadDataFile(folder / "none.json").IsMissing);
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
        EXPECT_FALSE(read.IsMissing) << c.Path;
        EXPECT_NE(read.Error.find(c.Expected), std::string::npos) << read.Error;
    }
    std::filesystem::remove_all(folder);
}

TEST(JsonInput, NamesFromFilesStayInsideTheAssetFolders) {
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
    const auto [value, error] = engine::Assets::Load(typeid(int), "../outside.png");
    EXPECT_EQ(value, nullptr);
    EXPECT_NE(error.find("must be relative to the asset folders"), std::string::npos) << error;
}
