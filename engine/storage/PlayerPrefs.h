#pragma once
// The game's one place for settings and records: a static front for a single process-wide
// PreferenceStore, so game code can read and write preferences from anywhere without
// passing a store around. The store opens on first use at UserPaths::DataDir()/prefs.json.
// Safe to call from any thread.

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

class PlayerPrefs {
public:
    static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetInt(std::string_view key, int value);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static void SetFloat(std::string_view key, float value);
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");
    static void SetString(std::string_view key, std::string_view value);

    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();

    // See PreferenceStore::Save: true when the file matches memory.
    static bool Save();
    // Save() without waiting, for the end of a frame: the changes go to a writer thread (one
    // write at a time, the latest last). How a write went is told to the store at the next
    // SaveSoon() or Save() (a failure is logged there and the store is dirty again); Save()
    // and UseStore() wait for a write under way first.
    static void SaveSoon();
    static bool IsDirty();

    // Re-points the facade at another file (tests use a temporary folder). Pending changes of
    // the current store are saved first so switching never silently drops them. An empty
    // path closes the store; the next call opens the default one again.
    static void UseStore(const std::filesystem::path& file);

    // The file currently in use (opening the default store if none is open yet).
    static std::filesystem::path StorePath();
};

} // namespace engine
