// The localization folder as the service loads it (LoadLocaleCatalog): locales.txt and the
// tables of its locales. The input is locales.txt, then, after each line "%%", the text of
// UI/en.txt, UI/ko.txt and Names/ja.txt. The locales are the listed ones, in order, each
// once with a name; every table holds exactly the good lines of its file; every problem
// names the file at fault.

#include "FuzzSupport.h"

#include "engine/localization/LocaleCatalog.h"
#include "engine/localization/StringTableFile.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

struct TableFile {
    const char* Table;
    const char* Code;
};
constexpr TableFile TABLE_FILES[] = {{"UI", "en"}, {"UI", "ko"}, {"Names", "ja"}};

// Gives one to four views into the input, so part 0 can be read without a check. The newline
// before "%%" belongs to the separator: an empty part needs a blank line, as in "a\n%%\n\n%%\nb",
// which gives "a", "" and "b". Separators after the third stay in the last part.
std::vector<std::string_view> Parts(std::string_view text) {
    std::vector<std::string_view> parts;
    constexpr std::string_view SEPARATOR = "\n%%\n";
    while (parts.size() < std::size(TABLE_FILES)) {
        const std::size_t at = text.find(SEPARATOR);
        if (at == std::string_view::npos) {
            break;
        }
        parts.push_back(text.substr(0, at));
        text.remove_prefix(at + SEPARATOR.size());
    }
    parts.push_back(text);
    return parts;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path root = fuzz::ScratchFolder() / "localization";
    // A table left by an earlier input would turn up in this catalog and break the comparison with
    // `tables`.
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    const std::vector<std::string_view> parts = Parts(fuzz::AsText(data, size));
    fuzz::WriteFile(root / "locales.txt", parts[0]);
    std::set<std::string> tables;
    for (std::size_t i = 1; i < parts.size(); ++i) {
        const TableFile& file = TABLE_FILES[i - 1];
        std::filesystem::create_directories(root / file.Table);
        fuzz::WriteFile(root / file.Table / (std::string(file.Code) + ".txt"), parts[i]);
        tables.insert(file.Table);
    }

    const engine::LocaleCatalog catalog = engine::LoadLocaleCatalog(root);
    for (const std::string& error : catalog.Errors) {
        FUZZ_CHECK(error.starts_with(root.string() + "/"));
    }
    const engine::StringTableFile list = engine::ParseStringTable(parts[0], "locales.txt");
    std::vector<std::string> named;
    for (const std::string& code : list.Order) {
        // A code listed with an empty name does not count as a locale.
        if (!list.Entries.at(code).empty()) {
            named.push_back(code);
        }
    }
    FUZZ_CHECK(catalog.Locales.size() == named.size());
    for (std::size_t i = 0; i < catalog.Locales.size(); ++i) {
        FUZZ_CHECK(catalog.Locales[i].Code == named[i]);
        FUZZ_CHECK(catalog.Locales[i].NativeName == list.Entries.at(named[i]));
        FUZZ_CHECK(catalog.IndexOf(named[i]) == static_cast<int>(i));
    }
    if (catalog.Locales.empty()) {
        FUZZ_CHECK(!catalog.Errors.empty());
        FUZZ_CHECK(catalog.Texts.empty());
        return 0;
    }
    // Table names follow the files written, not the listed locales: with only "en" listed and all
    // four parts given, "Names" is still expected here.
    FUZZ_CHECK(std::is_sorted(catalog.TableNames.begin(), catalog.TableNames.end()));
    FUZZ_CHECK(std::set<std::string>(catalog.TableNames.begin(), catalog.TableNames.end()) ==
               tables);
    for (std::size_t i = 1; i < parts.size(); ++i) {
        const TableFile& file = TABLE_FILES[i - 1];
        const auto locale = catalog.Texts.find(file.Code);
        if (catalog.IndexOf(file.Code) < 0) {
            FUZZ_CHECK(locale == catalog.Texts.end());
            continue;
        }
        FUZZ_CHECK(locale != catalog.Texts.end());
        const auto table = locale->second.find(file.Table);
        FUZZ_CHECK(table != locale->second.end());
        FUZZ_CHECK(table->second == engine::ParseStringTable(parts[i], "x").Entries);
        for (const auto& [key, text] : table->second) {
            const std::string* found = catalog.Find(file.Code, file.Table, key);
            FUZZ_CHECK(found != nullptr && *found == text);
        }
    }
    // The loop above looks only at the codes in TABLE_FILES; this one covers whatever else the
    // catalog holds.
    for (const auto& [code, byTable] : catalog.Texts) {
        FUZZ_CHECK(catalog.IndexOf(code) >= 0);
    }
    return 0;
}
