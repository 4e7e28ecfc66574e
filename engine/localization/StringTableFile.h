#pragma once
// Reads the text files the localization service loads: a string table of one locale
// (<Table>/<code>.txt) and the list of locales (locales.txt). Both are lines of
//
//   key = text
//
// with '#' comment lines and blank lines between them (format in FORMAT.md). Reading never
// throws: a line that cannot be read is reported as "file:line: what is wrong" and skipped,
// and every good line is kept, so one damaged line costs one text, not the whole table.

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

struct StringTableFile {
    // Keys with their texts, and the order the keys came in (locales.txt is ordered).
    std::map<std::string, std::string, std::less<>> Entries;
    std::vector<std::string> Order;
    std::vector<std::string> Errors; // "file:line: ..." for each line that was skipped

    bool IsClean() const { return Errors.empty(); }
};

// Parses the text of a table file; `fileName` names it in error messages.
StringTableFile ParseStringTable(std::string_view text, std::string_view fileName);

// A key is letters, digits, '.', '_' and '-' (what a scene names a text by).
bool IsValidStringKey(std::string_view key);

} // namespace engine
