#include "engine/storage/PlayerPrefs.h"

#include "engine/storage/PreferenceStore.h"
#include "engine/storage/UserPaths.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace engine {
namespace {

constexpr const char* PREFS_FILE_NAME = "prefs.json";

struct SharedStore {
    std::mutex Mutex;
    std::unique_ptr<PreferenceStore> Store;

    // SaveSoon's writer: one write at a time, the store's lock not held while it runs (a
    // synced write is milliseconds that the frames need not wait for).
    struct Write {
        std::filesystem::path File;
        std::string Text;
    };
    std::condition_variable Changed;
    std::optional<Write> Pending; // the latest changes, not started yet
    bool bWriting = false;
    bool bStopping = false;
    std::vector<WriteResult> Written; // not yet told to the store, in order
    std::thread Writer;

    ~SharedStore() {
        {
            std::lock_guard lock(Mutex);
            bStopping = true;
        }
        Changed.notify_all();
        if (Writer.joinable()) {
            Writer.join();
        }
    }
};

SharedStore& Shared() {
    static SharedStore shared;
    return shared;
}

void WriteLoop(SharedStore& shared) {
    std::unique_lock lock(shared.Mutex);
    while (true) {
        shared.Changed.wait(lock, [&] { return shared.Pending || shared.bStopping; });
        if (!shared.Pending) {
            return;
        }
        SharedStore::Write write = std::move(*shared.Pending);
        shared.Pending.reset();
        shared.bWriting = true;
        lock.unlock();
        WriteResult written = WriteFileAtomically(write.File, write.Text);
        lock.lock();
        shared.bWriting = false;
        shared.Written.push_back(std::move(written));
        shared.Changed.notify_all();
    }
}

// Hands what the writer finished to the store (which logs failures and is dirty again).
void TellWritten(SharedStore& shared) {
    for (const WriteResult& written : shared.Written) {
        shared.Store->FinishSave(written);
    }
    shared.Written.clear();
}

// Waits for the writer to finish what it was handed and tells the store how it went, so
// nothing written later can be overtaken by an older text and no failure goes unheard.
void FinishWrites(SharedStore& shared, std::unique_lock<std::mutex>& lock) {
    shared.Changed.wait(lock, [&] { return !shared.Pending && !shared.bWriting; });
    TellWritten(shared);
}

PreferenceStore& OpenStore(SharedStore& shared) {
    if (!shared.Store) {
        shared.Store = std::make_unique<PreferenceStore>(UserPaths::DataDir() / PREFS_FILE_NAME);
    }
    return *shared.Store;
}

// Runs the action on the store under the lock, opening the default store on first use.
template <typename Action>
auto WithStore(Action&& action) {
    SharedStore& shared = Shared();
    std::lock_guard lock(shared.Mutex);
    return action(OpenStore(shared));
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
    SharedStore& shared = Shared();
    std::unique_lock lock(shared.Mutex);
    PreferenceStore& store = OpenStore(shared);
    FinishWrites(shared, lock);
    return store.Save();
}

void PlayerPrefs::SaveSoon() {
    SharedStore& shared = Shared();
    std::lock_guard lock(shared.Mutex);
    PreferenceStore& store = OpenStore(shared);
    TellWritten(shared);
    std::optional<std::string> text = store.TakeChanges();
    if (!text) {
        return;
    }
    if (!shared.Writer.joinable()) {
        try {
            shared.Writer = std::thread(WriteLoop, std::ref(shared));
        } catch (const std::system_error&) {
            // No thread to spare: written here, as Save() does.
            store.FinishSave(WriteFileAtomically(store.FilePath(), *text));
            return;
        }
    }
    shared.Pending = SharedStore::Write{store.FilePath(), std::move(*text)};
    shared.Changed.notify_all();
}

bool PlayerPrefs::IsDirty() {
    return WithStore([](PreferenceStore& s) { return s.IsDirty(); });
}

std::filesystem::path PlayerPrefs::StorePath() {
    return WithStore([](PreferenceStore& s) { return s.FilePath(); });
}

void PlayerPrefs::UseStore(const std::filesystem::path& file) {
    SharedStore& shared = Shared();
    std::unique_lock lock(shared.Mutex);
    if (shared.Store) {
        FinishWrites(shared, lock);
        shared.Store->Save();
    }
    shared.Store = file.empty() ? nullptr : std::make_unique<PreferenceStore>(file);
}

} // namespace engine
