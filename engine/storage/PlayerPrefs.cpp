#include "engine/storage/PlayerPrefs.h"

#include "engine/storage/PreferenceStore.h"
#include "engine/storage/UserPaths.h"

#include <memory>
#include <mutex>

namespace engine {
namespace {

constexpr const char* PREFS_FILE_NAME = "prefs.json";

struct SharedStore {
    std::mutex Mutex;
    std::unique_ptr<PreferenceStore> Store;
};

SharedStore& Shared() {
    static SharedStore shared;
    return shared;
}

// Runs the action on the store under the lock, opening the default store on first use.
template <typename Action>
auto WithStore(Action&& action) {
    SharedStore& shared = Shared();
    std::lock_guard lock(shared.Mutex);
    if (!shared.Store) {
        shared.Store = std::make_unique<PreferenceStore>(UserPaths::DataDir() / PREFS_FILE_NAME);
    }
    return action(*shared.Store);
}

} // namespace

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
    return WithStore([&](PreferenceStore& s) { return s.GetInt(key, defaultValue); });
}

void PlayerPrefs::SetInt(std::string_view key, int value) {
    WithStore([&](PreferenceStore& s) { s.SetInt(key, value); });
}

float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
    return WithStore([&](PreferenceStore& s) { return s.GetFloat(key, defaultValue); });
}

void PlayerPrefs::SetFloat(std::string_view key, float value) {
    WithStore([&](PreferenceStore& s) { s.SetFloat(key, value); });
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    return WithStore([&](PreferenceStore& s) { return s.GetString(key, defaultValue); });
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    WithStore([&](PreferenceStore& s) { s.SetString(key, value); });
}

bool PlayerPrefs::HasKey(std::string_view key) {
    return WithStore([&](PreferenceStore& s) { return s.HasKey(key); });
}

void PlayerPrefs::DeleteKey(std::string_view key) {
    WithStore([&](PreferenceStore& s) { s.DeleteKey(key); });
}

void PlayerPrefs::DeleteAll() {
    WithStore([](PreferenceStore& s) { s.DeleteAll(); });
}

bool PlayerPrefs::Save() {
    return WithStore([](PreferenceStore& s) { return s.Save(); });
}

bool PlayerPrefs::IsDirty() {
    return WithStore([](PreferenceStore& s) { return s.IsDirty(); });
}

std::filesystem::path PlayerPrefs::StorePath() {
    return WithStore([](PreferenceStore& s) { return s.FilePath(); });
}

void PlayerPrefs::UseStore(const std::filesystem::path& file) {
    SharedStore& shared = Shared();
    std::lock_guard lock(shared.Mutex);
    if (shared.Store) {
        shared.Store->Save();
    }
    shared.Store = file.empty() ? nullptr : std::make_unique<PreferenceStore>(file);
}

} // namespace engine
