/*
 * Picks the game language from the system's first preferred locale, or from environment variables
 * when that gives no name, by comparing the language part alone.
 */
#include "game/platform/SystemLanguage.h"

#include <SDL.h>

#include <cstdlib>
#include <string>

namespace game::platform {

C::ELanguage LanguageFromLocaleName(std::string_view localeName) {
    // "ja_JP.UTF-8" and the list "ja:en" both give "ja"; a name with no separator is used whole.
    const std::string_view language = localeName.substr(0, localeName.find_first_of("_-.@:"));
    if (language == "ja") {
        return C::ELanguage::Japanese;
    }
    if (language == "ko") {
        return C::ELanguage::Korean;
    }
    return C::ELanguage::English;
}

namespace {

std::string FirstPreferredLocale() {
    std::string name;
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        if (locales[0].language) {
            name = locales[0].language;
        }
        // One call frees the list with its strings, so the name is copied before it.
        SDL_free(locales);
    }
    return name;
}

std::string LocaleFromEnvironment() {
    for (const char* variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        // "C" and "POSIX" name no language, so the next variable is tried.
        if (value && *value && std::string_view(value) != "C" &&
            std::string_view(value) != "POSIX") {
            return value;
        }
    }
    return {};
}

} // namespace

C::ELanguage SystemLanguage() {
    std::string name = FirstPreferredLocale();
    if (name.empty()) {
        name = LocaleFromEnvironment();
    }
    return LanguageFromLocaleName(name);
}

} // namespace game::platform
