#pragma once
// Everything the localization service loads, read from one folder in one go (the service
// does this on its worker thread): the locale list and every table of every locale.

#include "engine/localization/Locale.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct LocaleCatalog {
    using Table = std::map<std::string, std::string, std::less<>>;

    std::vector<Locale> Locales;
    std::vector<std::string> TableNames; // sorted
    // Locale code -> table name -> key -> text. A table missing in a locale is absent here.
    std::map<std::string, std::map<std::string, Table, std::less<>>, std::less<>> Texts;
    std::vector<std::string> Errors;

    // The locale's own text, or nullptr.
    const std::string* Find(std::string_view code, std::string_view table,
                            std::string_view key) const;
    int IndexOf(std::string_view code) const; // -1 when not listed
};

// Reads root/locales.txt and root/<Table>/<code>.txt. Never throws: what cannot be read is
// listed in Errors and the rest is kept.
LocaleCatalog LoadLocaleCatalog(const std::filesystem::path& root);

} // namespace engine
