/*
 * Keeps the preferences in a map that is filled once at construction and written back as a whole.
 * Setters funnel through Put, which raises the dirty flag when something really changed, as the
 * deletes do. Saving is split into TakeChanges, which takes a snapshot and lowers the flag, and
 * FinishSave, which raises it again if the write failed, so every taken snapshot needs its result
 * reported. There is no locking here, and even the const getters can update the record of reported
 * keys and the copy's path, so concurrent use, reads included, must be serialized by the caller.
 */
#include "engine/storage/PreferenceStore.h"

#include "engine/core/Log.h"
#include "engine/storage/FileIO.h"

#include <bit>
#include <chrono>
#include <cmath>
#include <ctime>
#include <system_error>
#include <type_traits>

namespace engine {
namespace {

// gmtime_r fills a local struct instead of the shared one gmtime uses. The result is 16 characters
// for a four-digit year and has no colons, so it can go straight into a file name.
std::string UtcTimestamp() {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

// Never overwrites an earlier damaged copy: a second one in the same second gets a number.
std::filesystem::path AsideName(const std::filesystem::path& file) {
    const std::string base = file.string() + ".corrupt-" + UtcTimestamp();
    std::filesystem::path candidate = base;
    std::error_code error;
    // Tries the plain name first, then the same name with -1, -2 and so on until one is free.
    for (int n = 1; std::filesystem::exists(candidate, error) && n < 1000; ++n) {
        candidate = base + "-" + std::to_string(n);
    }
    return candidate;
}

// Decides whether a Set changes anything. The type counts, so int 1 and float 1.0 differ, and the
// index check must come first because std::get<float>(b) would throw on another type. Floats are
// compared by bits, so replacing 0.0 with -0.0 is a change.
bool IsSame(const PreferenceValue& a, const PreferenceValue& b) {
    if (a.index() != b.index()) {
        return false;
    }
    if (const float* f = std::get_if<float>(&a)) {
        return std::bit_cast<std::uint32_t>(*f) == std::bit_cast<std::uint32_t>(std::get<float>(b));
    }
    return a == b;
}

} // namespace

PreferenceStore::PreferenceStore(std::filesystem::path file) : _file(std::move(file)) {
    Load();
}

void PreferenceStore::Load() {
    RemoveStaleTemporaries(_file);
    ReadResult read = ReadTextFile(_file);
    // Tested before IsOk() so that a first run, with no file yet, starts empty without an error
    // line and without becoming dirty.
    if (read.IsMissing) {
        return;
    }
    if (!read.IsOk()) {
        MoveAside(read.Error);
        return;
    }
    PreferenceParseResult parsed = ParsePreferences(read.Text);
    if (!parsed.IsOk()) {
        MoveAside(parsed.Error);
        return;
    }
    // Moved in before the messages are built, because they report the number of kept entries from
    // _entries.
    _entries = std::move(parsed.Entries);
    if (!parsed.DroppedEntries.empty()) {
        const std::string copy = CopyAside();
        for (const std::string& dropped : parsed.DroppedEntries) {
            Log::Failure("Preferences file '" + _file.string() + "': " + dropped +
                         "; it is dropped, the other " + std::to_string(_entries.size()) +
                         " entries are kept (" + copy + ")");
        }
        _isDirty = true; // the next save writes the file without them
    }
}

std::string PreferenceStore::CopyAside() const {
    // A path remembered from an earlier call is reused, so dropped entries and later wrong-type
    // reads share one copy. After a failed copy the field stays empty, and the next call tries
    // again.
    if (_damagedCopy.empty()) {
        const std::filesystem::path aside = AsideName(_file);
        std::error_code error;
        if (!std::filesystem::copy_file(_file, aside, error)) {
            return "could not keep a copy of the file: " + error.message();
        }
        _damagedCopy = aside.string();
    }
    return "the file as it was is kept as '" + _damagedCopy + "'";
}

void PreferenceStore::ReportWrongType(std::string_view key, const PreferenceValue& stored,
                                      const char* wanted) const {
    // The set isn't cleared while the store lives, so a key is reported once even if it is later
    // set to yet another type. This keeps a read made every frame from flooding the log.
    if (!_reportedKeys.emplace(key).second) {
        return;
    }
    // Indexed by the variant's index(), so the order must match the alternatives of
    // PreferenceValue: int, float, string.
    static constexpr const char* TYPE_NAMES[] = {"a whole number", "a real number", "text"};
    std::error_code error;
    // The file may not exist yet, for instance when the value was set in this run and hasn't been
    // saved. Then there is nothing to copy.
    const std::string copy =
        std::filesystem::exists(_file, error) ? "; " + CopyAside() : std::string();
    Log::Failure("Preference \"" + std::string(key) + "\" is stored as " +
                 TYPE_NAMES[stored.index()] + " but read as " + wanted +
                 "; the default is used instead" + copy);
}

void PreferenceStore::MoveAside(const std::string& reason) {
    std::filesystem::path aside = AsideName(_file);
    std::error_code error;
    std::filesystem::rename(_file, aside, error);
    std::string where = error ? "could not move it aside (" + error.message() + ")"
                              : "moved it to '" + aside.string() + "'";
    Log::Failure("Preferences file '" + _file.string() + "' is unusable (" + reason + "); " +
                 where + " and starting from defaults");
    _entries.clear();
    _isDirty = true;
}

// Gives a pointer into _entries, or null when the key is absent or holds another type. Nothing is
// converted: an int 3 read as a float gives the default, not 3.0. The pointer is good until the
// entry is changed or erased, so the getters copy the value at once.
template <typename T>
const T* PreferenceStore::Find(std::string_view key) const {
    auto found = _entries.find(key);
    if (found == _entries.end()) {
        return nullptr;
    }
    const T* value = std::get_if<T>(&found->second);
    if (!value) {
        ReportWrongType(key, found->second,
                        std::is_same_v<T, int>     ? "a whole number"
                        : std::is_same_v<T, float> ? "a real number"
                                                   : "text");
    }
    return value;
}

int PreferenceStore::GetInt(std::string_view key, int defaultValue) const {
    const int* value = Find<int>(key);
    return value ? *value : defaultValue;
}

float PreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
    const float* value = Find<float>(key);
    return value ? *value : defaultValue;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
    const std::string* value = Find<std::string>(key);
    return value ? *value : std::string(defaultValue);
}

void PreferenceStore::SetInt(std::string_view key, int value) {
    Put(key, value);
}

void PreferenceStore::SetFloat(std::string_view key, float value) {
    // JSON has no form for infinity or NaN, and nlohmann would write null, losing the value on the
    // next load.
    if (!std::isfinite(value)) {
        Log::Failure("Preference \"" + std::string(key) + "\" not set: " + std::to_string(value) +
                     " is not a finite number");
        return;
    }
    Put(key, value);
}

void PreferenceStore::SetString(std::string_view key, std::string_view value) {
    // Checked here because FormatPreferences would otherwise replace the bad bytes, and the file
    // would hold different text than memory.
    if (!IsValidUtf8(value)) {
        Log::Failure("Preference \"" + std::string(key) +
                     "\" not set: the text is not valid UTF-8");
        return;
    }
    Put(key, std::string(value));
}

// The common end of all setters, and the one place where keys are checked. Storing a value
// identical to the present one returns early, so setting 150 over 150 every frame causes no write.
void PreferenceStore::Put(std::string_view key, PreferenceValue value) {
    if (!IsValidUtf8(key)) {
        Log::Failure("Preference not set: its key is not valid UTF-8");
        return;
    }
    auto found = _entries.find(key);
    if (found == _entries.end()) {
        _entries.emplace(std::string(key), std::move(value));
    } else if (!IsSame(found->second, value)) {
        found->second = std::move(value);
    } else {
        return;
    }
    _isDirty = true;
}

bool PreferenceStore::HasKey(std::string_view key) const {
    return _entries.contains(key);
}

// Deleting an absent key leaves the dirty flag alone, so it causes no write.
void PreferenceStore::DeleteKey(std::string_view key) {
    auto found = _entries.find(key);
    if (found != _entries.end()) {
        _entries.erase(found);
        _isDirty = true;
    }
}

void PreferenceStore::DeleteAll() {
    if (!_entries.empty()) {
        _entries.clear();
        _isDirty = true;
    }
}

bool PreferenceStore::Save() {
    // An empty result means there is nothing new to write. That is also the case while a snapshot
    // from TakeChanges is still being written elsewhere, so its result must go to FinishSave
    // before the true returned here can be relied on.
    std::optional<std::string> text = TakeChanges();
    if (!text) {
        return true;
    }
    return FinishSave(WriteFileAtomically(_file, *text));
}

std::optional<std::string> PreferenceStore::TakeChanges() {
    if (!_isDirty) {
        return std::nullopt;
    }
    // Lowered when the snapshot is taken, not when the write ends, so a Put during the write
    // raises it again and that change goes into the next save.
    _isDirty = false;
    return FormatPreferences(_entries);
}

bool PreferenceStore::FinishSave(const WriteResult& written) {
    if (!written.IsOk()) {
        // Only the first failure of a run is logged: three failures and then a success give one
        // error line and one "again" line.
        if (!_isSaveFailing) {
            Log::Failure("Could not save preferences (" + written.Error +
                         "); changes are kept in memory and saving will be retried");
        }
        _isSaveFailing = true;
        _isDirty = true;
        return false;
    }
    if (_isSaveFailing) {
        Log::Info("Preferences saved to '" + _file.string() + "' again");
    }
    // The dirty flag is deliberately left as it is: if it is up now, something changed after the
    // snapshot was taken and still has to be saved.
    _isSaveFailing = false;
    return true;
}

} // namespace engine
