#pragma once
// The language the player's system is set to, as one of the game's languages.

#include "game/round/C.h"

#include <string_view>

namespace game::platform {

// From the system's preferred locales, else the LANGUAGE, LC_ALL, LC_MESSAGES and LANG
// variables: Japanese and Korean as such, anything else English.
C::ELanguage SystemLanguage();

// "ja_JP.UTF-8", "ko", "en-GB"... to a game language (anything unknown is English).
C::ELanguage LanguageFromLocaleName(std::string_view localeName);

} // namespace game::platform
