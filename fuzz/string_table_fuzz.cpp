// String tables (assets/localization/<Table>/<code>.txt; locales.txt has the same lines):
// every good line is kept, in order; every skipped line is named by file and line; and what
// was kept, written out again as "key = text", reads back the same with nothing skipped.

#include "FuzzSupport.h"

#include "engine/localization/StringTableFile.h"
#include "engine/text/Utf8.h"

#include <algorithm>
#include <charconv>
#include <string>

namespace {

constexpr std::string_view FILE_NAME = "UI/en.txt";

std::string Escape(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else {
            out += c;
        }
    }
    return out;
}

bool IsUtf8(std::string_view text) {
    std::string again;
    engine::ForEachCodePoint(text, [&](char32_t c) { again += engine::EncodeUtf8(c); });
    return again == text;
}

// "UI/en.txt:<line>: <what>" with a line of the file.
bool NamesALine(const std::string& error, int lines) {
    const std::string prefix = std::string(FILE_NAME) + ":";
    if (!error.starts_with(prefix)) {
        return false;
    }
    int line = 0;
    const char* begin = error.data() + prefix.size();
    const auto [end, problem] = std::from_chars(begin, error.data() + error.size(), line);
    return problem == std::errc() && line >= 1 && line <= lines &&
           std::string_view(end, error.data() + error.size() - end).starts_with(": ") &&
           error.size() > static_cast<std::size_t>(end - error.data()) + 2;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::AsText(data, size);
    const engine::StringTableFile table = engine::ParseStringTable(text, FILE_NAME);
    const int lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    FUZZ_CHECK(table.Order.size() == table.Entries.size());
    FUZZ_CHECK(table.Order.size() + table.Errors.size() <= static_cast<std::size_t>(lines));
    for (const std::string& error : table.Errors) {
        FUZZ_CHECK(NamesALine(error, lines));
    }
    // The format cannot write a text that ends in a carriage return (the reader takes it for
    // a Windows line end), so such a text is left out of the written copy.
    std::string written;
    std::size_t writable = 0;
    for (const std::string& key : table.Order) {
        FUZZ_CHECK(engine::IsValidStringKey(key));
        const auto found = table.Entries.find(key);
        FUZZ_CHECK(found != table.Entries.end());
        FUZZ_CHECK(IsUtf8(found->second));
        if (!found->second.ends_with('\r')) {
            written += key + " = " + Escape(found->second) + "\n";
            ++writable;
        }
    }
    const engine::StringTableFile again = engine::ParseStringTable(written, FILE_NAME);
    FUZZ_CHECK(again.IsClean());
    FUZZ_CHECK(again.Order.size() == writable);
    for (const std::string& key : again.Order) {
        FUZZ_CHECK(again.Entries.at(key) == table.Entries.at(key));
    }
    return 0;
}
