#pragma once
// A small typed key/value store kept in one JSON file: the player's settings and records.
// Every entry remembers whether it is a whole number, a real number or text, so a value
// always comes back as the type it was stored with, bit for bit.
//
// Changes stay in memory until saved: the engine hands them to a writer at the end of a
// frame that changed something and saves at exit; one atomic write per frame instead of one
// per Set.
// The file on disk is never left half-written, a damaged file is moved aside rather than
// overwritten, and a failed write keeps everything in memory for the next attempt.

#include "engine/storage/FileIO.h"
#include "engine/storage/PreferenceFile.h"

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace engine {

class PreferenceStore {
public:
    // Loads the file if it exists. A missing file is an empty store; a damaged one is renamed
    // to "<name>.corrupt-<UTC time>", reported with one error line, and the store starts
    // empty (and dirty, so the next Save writes a good file in its place). A file with some
    // unusable entries keeps every good one: the bad ones are logged and dropped, a copy of
    // the file as it was is kept under the same name, and the next Save writes it clean.
    // Temporary files left by saves that were killed half-way are removed.
    explicit PreferenceStore(std::filesystem::path file);

    // One store per file: two copies saving over each other would lose changes.
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;
    PreferenceStore(PreferenceStore&&) = default;
    PreferenceStore& operator=(PreferenceStore&&) = default;

    // Reading a key that is absent, or was stored as another type, gives the default. A key
    // of another type is logged (once per key) and the file is copied aside as it is, so a
    // value the program then overwrites is never lost.
    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const;

    // Setting replaces any earlier value of the key, whatever its type. Keys and text must
    // be valid UTF-8 and reals finite (the file is JSON); anything else is refused with an
    // error line and the store is left unchanged.
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);

    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes the file if anything changed. True when the file now matches memory. On failure
    // the error is logged once per run of failures, and the store stays dirty.
    bool Save();
    bool IsDirty() const { return _isDirty; }
    // Save() in two halves, for a write made on another thread: the file's text when
    // anything changed (the store counts as saved from then on), and what writing it gave,
    // told on the store's own thread (a failure makes it dirty again and is logged as Save()
    // logs it). True when the write succeeded.
    std::optional<std::string> TakeChanges();
    bool FinishSave(const WriteResult& written);

    const std::filesystem::path& FilePath() const { return _file; }
    std::size_t Count() const { return _entries.size(); }

private:
    void Load();
    void MoveAside(const std::string& reason);
    // Copies the file aside once per store; the copy's path, or why there is none.
    std::string CopyAside() const;
    void ReportWrongType(std::string_view key, const PreferenceValue& stored,
                         const char* wanted) const;
    void Put(std::string_view key, PreferenceValue value);
    template <typename T>
    const T* Find(std::string_view key) const;

    std::filesystem::path _file;
    PreferenceEntries _entries;
    bool _isDirty = false;
    bool _isSaveFailing = false;
    mutable std::string _damagedCopy;
    mutable std::set<std::string, std::less<>> _reportedKeys;
};

} // namespace engine
