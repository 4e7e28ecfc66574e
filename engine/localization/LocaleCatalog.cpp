/*
 * Loads the game's texts from a folder tree into a LocaleCatalog. The locale list is read first,
 * because it decides which table files are accepted; then each subfolder becomes a table and each
 * .txt file in it supplies one locale's texts. Problems are collected in Errors while loading goes
 * on with whatever is usable.
 */
#include "engine/localization/LocaleCatalog.h"

#include "engine/localization/Localization.h"
#include "engine/localization/StringTableFile.h"
#include "engine/storage/FileIO.h"

#include <algorithm>
#include <system_error>

namespace engine {
namespace {

// Tables are small; a bigger file is a mistake, not something to pull into memory.
constexpr std::size_t MAX_TABLE_BYTES = 4u * 1024u * 1024u;

// False means the file could not be read and out is unchanged. Parse errors still give true, so
// the entries that did parse are used and the errors are passed on.
bool ReadTable(const std::filesystem::path& path, StringTableFile& out,
               std::vector<std::string>& errors) {
    const ReadResult read = ReadTextFile(path, MAX_TABLE_BYTES);
    if (!read.IsOk()) {
        errors.push_back(path.string() + ": " + read.Error);
        return false;
    }
    out = ParseStringTable(read.Text, path.string());
    errors.insert(errors.end(), out.Errors.begin(), out.Errors.end());
    return true;
}

std::vector<std::filesystem::path> SortedEntries(const std::filesystem::path& folder,
                                                 bool bFolders) {
    std::vector<std::filesystem::path> entries;
    std::error_code error;
    // Uses the error_code forms, so a missing or unreadable folder ends the loop instead of
    // throwing, and the entries found so far are returned.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        std::error_code kindError;
        const bool isFolder = it->is_directory(kindError);
        if (kindError || isFolder != bFolders) {
            continue;
        }
        if (bFolders || it->path().extension() == ".txt") {
            entries.push_back(it->path());
        }
    }
    // Directory order is unspecified; sorting keeps table names and errors in the same order on
    // every run.
    std::sort(entries.begin(), entries.end());
    return entries;
}

void ReadLocales(const std::filesystem::path& root, LocaleCatalog& catalog) {
    const std::filesystem::path path = root / Localization::LOCALES_FILE;
    StringTableFile list;
    if (!ReadTable(path, list, catalog.Errors)) {
        return;
    }
    // Walks Order rather than Entries to keep the locales in the order of the list. Each code
    // there has to be a key of Entries, as the lookup is dereferenced directly.
    for (const std::string& code : list.Order) {
        const std::string& name = list.Entries.find(code)->second;
        if (name.empty()) {
            catalog.Errors.push_back(path.string() + ": the locale '" + code +
                                     "' has no name; write 'code = its name in its language'");
            continue;
        }
        catalog.Locales.push_back({code, name});
    }
    if (catalog.Locales.empty()) {
        catalog.Errors.push_back(path.string() +
                                 ": lists no locales; write one 'code = name' line per locale");
    }
}

} // namespace

// A null result means the text is missing, which differs from a pointer to an empty text. The
// pointer refers into Texts, so it lasts only as long as that entry.
const std::string* LocaleCatalog::Find(std::string_view code, std::string_view table,
                                       std::string_view key) const {
    const auto locale = Texts.find(code);
    if (locale == Texts.end()) {
        return nullptr;
    }
    const auto found = locale->second.find(table);
    if (found == locale->second.end()) {
        return nullptr;
    }
    const auto text = found->second.find(key);
    return text == found->second.end() ? nullptr : &text->second;
}

int LocaleCatalog::IndexOf(std::string_view code) const {
    for (size_t i = 0; i < Locales.size(); ++i) {
        if (Locales[i].Code == code) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

LocaleCatalog LoadLocaleCatalog(const std::filesystem::path& root) {
    LocaleCatalog catalog;
    ReadLocales(root, catalog);
    // Without locales no file could match, and each one would add a misleading error.
    if (catalog.Locales.empty()) {
        return catalog;
    }
    // The file ko.txt in the folder menu ends up in Texts["ko"]["menu"]. Only folders are taken at
    // this level, so the locale list in the root is not mistaken for a table.
    for (const std::filesystem::path& folder : SortedEntries(root, true)) {
        const std::string table = folder.filename().string();
        // Added before its files are read, so a table without any usable file is still listed.
        catalog.TableNames.push_back(table);
        for (const std::filesystem::path& file : SortedEntries(folder, false)) {
            const std::string code = file.stem().string();
            if (catalog.IndexOf(code) < 0) {
                catalog.Errors.push_back(file.string() + ": '" + code + "' is not a locale of " +
                                         Localization::LOCALES_FILE + "; the file is not used");
                continue;
            }
            StringTableFile parsed;
            // A file that cannot be read creates no entry, so Find returns null for that locale
            // and table.
            if (ReadTable(file, parsed, catalog.Errors)) {
                catalog.Texts[code][table] = std::move(parsed.Entries);
            }
        }
    }
    return catalog;
}

} // namespace engine
