#pragma once
// The stored preferences the settings read and write (the high score and the device id
// keep their keys in C).

namespace game::PlayerPrefKeys {

constexpr const char* LAST_VERSION = "LastVersion";
constexpr const char* LANGUAGE = "Language";
// Decibels; the names are also the audio mixer's parameters.
constexpr const char* SFX_VOLUME = "SFXVolume";
constexpr const char* BGM_VOLUME = "BGMVolume";
// A volume never stored yet: 1 dB, a little above a slider's top.
constexpr float DEFAULT_VOLUME_DB = 1.0f;

} // namespace game::PlayerPrefKeys
