#pragma once
// One language the game offers: its code ("en", "ko", "ja") and its name written in that
// language ("English", "한국어", "日本語"), as listed in localization/locales.txt.

#include <string>

namespace engine {

struct Locale {
    std::string Code;
    std::string NativeName;

    bool operator==(const Locale&) const = default;
};

} // namespace engine
