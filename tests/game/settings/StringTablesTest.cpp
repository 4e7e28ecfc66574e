// The game's string tables and the scene's references to them: every text in every
// language, every key the scene names, and every character drawable (no boxes).

#include "engine/core/MainThreadQueue.h"
#include "engine/localization/Localization.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/Utf8.h"
#include "game/GameModule.h"
#include "support/EngineFixture.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using Reference = std::pair<std::string, std::string>; // table, key

// Reads the real tables through a Localization of its own, which is passed around directly and not
// installed as the program's. Because the queue waits for pending work, a single Step completes a
// request, and both SetUp and Text depend on that.
class StringTablesTest : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::MainThreadQueue::Instance().SetWaitForPendingWork(true);
        _tables = std::make_unique<engine::Localization>(std::string(CANDY_SOURCE_ASSETS) +
                                                         "/localization");
        _tables->GetInitializationOperation();
        Step();
        ASSERT_TRUE(_tables->IsInitialized());
    }
    // Every key of every table, as the source locale lists them.
    std::vector<Reference> AllKeys() {
        std::vector<Reference> keys;
        for (const std::string& table : _tables->TableNames()) {
            std::ifstream file(std::string(CANDY_SOURCE_ASSETS) + "/localization/" + table +
                               "/en.txt");
            for (std::string line; std::getline(file, line);) {
                const size_t equals = line.find('=');
                // Blank lines, lines starting with # and lines without an equals sign hold no key.
                // The key is what stands before the first equals sign, so a text may contain
                // further ones.
                if (line.empty() || line[0] == '#' || equals == std::string::npos) {
                    continue;
                }
                std::string key = line.substr(0, equals);
                // Removes the spaces between the key and the equals sign: "result.title = x" gives
                // "result.title". If only spaces come before the sign, find_last_not_of returns
                // npos, npos + 1 wraps to 0 and the key becomes empty.
                key.erase(key.find_last_not_of(' ') + 1);
                keys.emplace_back(table, key);
            }
        }
        return keys;
    }
    std::string Text(const Reference& ref, const std::string& code) {
        engine::LocalizedStringOperation text =
            _tables->GetLocalizedStringAsync(ref.first, ref.second, {code, ""});
        // The text is requested asynchronously, so the result is read only after a frame has
        // passed. Each lookup therefore costs one frame.
        Step();
        return text.Result();
    }
    std::unique_ptr<engine::Localization> _tables;
};

void CollectReferences(const nlohmann::json& node, std::set<Reference>& out) {
    if (node.is_object()) {
        // An object counts as a reference when it has both members and its table is a string. The
        // walk continues into its children either way, so nested references are found at any
        // depth, and the set keeps one copy of a text that several objects share.
        if (node.contains("table") && node.contains("key") && node["table"].is_string()) {
            out.emplace(node["table"].get<std::string>(), node["key"].get<std::string>());
        }
        for (const auto& [name, child] : node.items()) {
            CollectReferences(child, out);
        }
    } else if (node.is_array()) {
        for (const auto& child : node) {
            CollectReferences(child, out);
        }
    }
}

TEST_F(StringTablesTest, EveryTextIsWrittenInEveryLanguageAndTheFilesAreClean) {
    // The streamed message is evaluated only when the expectation fails, so front() is not called
    // on an empty list.
    EXPECT_TRUE(_tables->LoadErrors().empty()) << _tables->LoadErrors().front();
    const std::vector<engine::Locale> locales{
        {"en", "English"}, {"ko", "한국어"}, {"ja", "日本語"}};
    // The order matters as well as the content, because the preference stores a position: 0 is en,
    // 1 is ko and 2 is ja. Inserting a language before the end would change what an existing
    // stored number means.
    ASSERT_EQ(_tables->AvailableLocales(), locales) << "the stored Language index relies on it";
    EXPECT_EQ(game::Hooks().Languages, (std::vector<std::string>{"en", "ko", "ja"}))
        << "--language accepts the codes of locales.txt";
    const std::vector<Reference> keys = AllKeys();
    // Without a minimum, a path or parsing mistake that yields no keys would let the loop below
    // pass without checking anything.
    ASSERT_GT(keys.size(), 20u);
    for (const Reference& key : keys) {
        for (const engine::Locale& locale : locales) {
            EXPECT_TRUE(_tables->HasOwnText(key.first, key.second, locale.Code))
                << key.first << "/" << locale.Code << ".txt lacks " << key.second;
        }
    }
    for (const char* code : {"en", "ko", "ja"}) {
        EXPECT_EQ(Text({"UI", "result.title"}, code), "Trick AND Treat!!")
            << "the shout stays as it is in every language";
    }
}

TEST_F(StringTablesTest, EveryTextTheSceneNamesExists) {
    std::ifstream file(std::string(CANDY_SOURCE_ASSETS) + "/scenes/Stage.scene.json");
    // A scene file that cannot be opened gives the parser no input, which makes it throw and fail
    // the test. The minimum count below covers a scene that parses but in which no references are
    // recognised.
    std::set<Reference> references;
    CollectReferences(nlohmann::json::parse(file), references);
    ASSERT_GT(references.size(), 15u);
    for (const Reference& ref : references) {
        for (const char* code : {"en", "ko", "ja"}) {
            EXPECT_TRUE(_tables->HasOwnText(ref.first, ref.second, code))
                << "the scene names " << ref.first << " " << ref.second;
        }
    }
}

TEST_F(StringTablesTest, EveryCharacterIsDrawnByTheFontsOfItsLanguage) {
    engine::FontLibrary fonts;
    ASSERT_TRUE(fonts.IsReady());
    for (const engine::Locale& locale : _tables->AvailableLocales()) {
        // Set before the fonts are looked up, so that each text is checked against the fonts of
        // the language it is written in.
        fonts.SetLanguage(locale.Code);
        for (const Reference& key : AllKeys()) {
            // The language's own name is added because the language list shows it, although it is
            // not an entry in the string tables.
            const std::string text = Text(key, locale.Code) + locale.NativeName;
            for (const char* name : {"Normal", "Bold", "Halloween"}) {
                engine::FontLookup font = fonts.Find(name, 32);
                ASSERT_TRUE(font) << font.Error;
                for (const char32_t c : engine::DecodeUtf8(text)) {
                    if (c == U'\n') {
                        continue;
                    }
                    // A glyph may come from another face than the one asked for, so the face
                    // actually chosen is tested. No face at all, or one that lacks the character,
                    // both count as a box. Line breaks are skipped above because they are not
                    // drawn.
                    const engine::Font* face = font.Value->Glyph(c).Face;
                    EXPECT_TRUE(face && face->Provides(c))
                        << name << " draws a box for U+" << std::hex << static_cast<int>(c)
                        << " in " << key.second << " (" << locale.Code << ")";
                }
            }
        }
    }
}

} // namespace
