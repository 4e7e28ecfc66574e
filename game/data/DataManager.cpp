/*
 * Keeps one progress record per achievement id in memory and stores them all in the back-end as
 * one JSON text. A reported event passes the round check, is applied by Accept and marks its id as
 * changed; a save writes all records and clears the marks. Until the player's data arrives, Accept
 * also queues each operation that took effect, and OnBackendDataReceive swaps in the stored
 * records and replays the queue on them. All state sits in one Store shared by the static methods.
 */
#include "game/data/DataManager.h"

#include "engine/core/Log.h"
#include "game/data/ArchievementManager.h"
#include "game/data/BackendManager.h"
#include "game/round/C.h"
#include "game/round/StageManager.h"

#include <algorithm>
#include <cstdint>

namespace game {

namespace {

using EID = ArchievementInfo::EID;

// An operation accepted before the player's data arrived, applied again to it then.
struct Operation {
    enum class EKind { Clear, TryUpdate, Add };
    EKind Kind = EKind::Clear;
    EID Id = EID::None;
    int Value = 0;
};

struct Store {
    bool IsInitialized = false;
    bool HasReceivedData = false;
    // Before the data arrives: this run's own records; after: the player's.
    ArchievementMap Progresses;
    std::set<EID> Changed;
    std::vector<Operation> Pending;
    bool IsSaveWaitingForData = false;
    std::vector<EID> ClearedInThisRun;
    BM_DataReceiveEvent::Subscription BackendSubscription = 0;
    DM_DataReceiveEvent DataReceived;
    DM_ArchievementClearEvent Cleared;
};

Store& TheStore() {
    static Store store;
    return store;
}

// Progress outside a round (title, result, preparation) does not count unless forced.
bool IsCounting(bool bForce) {
    if (bForce) {
        return true;
    }
    const StageManager* stage = StageManager::Instance.Get();
    return stage && stage->IsPlaying;
}

// Raises Cleared at most once per id until Reset. The search in ClearedInThisRun matters in the
// replay: an id cleared before the data came may be uncleared in the stored records and clear a
// second time there. The id is listed before the handlers run, so a handler reporting the same id
// does not raise the event again.
void AnnounceIfNewlyCleared(EID id, bool bWasCleared, const ArchievementProgress& record) {
    Store& store = TheStore();
    if (bWasCleared || !record.bCleared ||
        std::find(store.ClearedInThisRun.begin(), store.ClearedInThisRun.end(), id) !=
            store.ClearedInThisRun.end()) {
        return;
    }
    store.ClearedInThisRun.push_back(id);
    store.Cleared.Invoke(id);
}

// Caps the count at the total: 95 plus 10 against 100 ends as 100, cleared. A total of 0 would
// clear a record at progress 0, so the IsUsingProgress check must come before any operation that
// leads here.
void ClampToTotal(ArchievementProgress& record) {
    const int total = ArchievementProgress::GetTotalProgress(record.eID);
    if (record.CurrentProgress >= total) {
        record.bCleared = true;
        record.CurrentProgress = total;
    }
}

// Adds a record carrying its id only when there is none. The reference stays valid while other ids
// are added, but not once the whole map is replaced by received data or Reset.
ArchievementProgress& RecordOf(EID id) {
    return TheStore().Progresses.try_emplace(id, id).first->second;
}

// The three operations without their guard, on the records in memory.
bool ApplyClear(EID id) {
    ArchievementProgress& record = RecordOf(id);
    // A repeated clear leaves the id unmarked, so it does not cause a save by itself.
    if (record.bCleared) {
        return false;
    }
    record.bCleared = true;
    TheStore().Changed.insert(id);
    AnnounceIfNewlyCleared(id, false, record);
    return true;
}

bool ApplyTryUpdate(EID id, int value) {
    ArchievementProgress& record = RecordOf(id);
    const bool wasCleared = record.bCleared;
    // In the replay this keeps the better result: 40 reached before the data came, against a
    // stored 60, leaves 60.
    record.CurrentProgress = std::max(record.CurrentProgress, value);
    ClampToTotal(record);
    TheStore().Changed.insert(id);
    AnnounceIfNewlyCleared(id, wasCleared, record);
    return true;
}

// A negative addValue lowers the count but does not undo a clear, since bCleared is only ever set
// here.
bool ApplyAdd(EID id, int addValue) {
    ArchievementProgress& record = RecordOf(id);
    const bool wasCleared = record.bCleared;
    // Widened so a large report cannot wrap the counter around.
    const long long sum = static_cast<long long>(record.CurrentProgress) + addValue;
    // 90 plus 2147483647 is 2147483737 in 64 bits; it is cut to the int maximum here, and
    // ClampToTotal then brings it down to the total.
    record.CurrentProgress = static_cast<int>(std::clamp<long long>(sum, INT32_MIN, INT32_MAX));
    ClampToTotal(record);
    TheStore().Changed.insert(id);
    AnnounceIfNewlyCleared(id, wasCleared, record);
    return true;
}

bool Apply(const Operation& operation) {
    switch (operation.Kind) {
    case Operation::EKind::Clear:
        return ApplyClear(operation.Id);
    case Operation::EKind::TryUpdate:
        return ApplyTryUpdate(operation.Id, operation.Value);
    case Operation::EKind::Add:
        return ApplyAdd(operation.Id, operation.Value);
    }
    return false;
}

// Applies an accepted operation, and keeps it for the player's records while they are
// still on their way.
bool Accept(const Operation& operation) {
    Store& store = TheStore();
    const bool changed = Apply(operation);
    // An operation without effect, such as a second clear of the same id, would do nothing in the
    // replay either, so it is not queued.
    if (changed && !store.HasReceivedData) {
        store.Pending.push_back(operation);
    }
    return changed;
}

} // namespace

void DataManager::Initialize() {
    Store& store = TheStore();
    if (store.IsInitialized) {
        return;
    }
    store.IsInitialized = true;
    // Subscribed before the login starts, so the data cannot arrive unobserved.
    store.BackendSubscription = BackendManager::DataReceiveEvent().Subscribe(
        [](const std::map<std::string, std::string>& data) { OnBackendDataReceive(data); });
    BackendManager::Initialize();
    ArchievementManager::Initialize();
}

bool DataManager::IsInitialized() {
    return TheStore().IsInitialized;
}

bool DataManager::HasReceivedData() {
    return TheStore().HasReceivedData;
}

DM_DataReceiveEvent& DataManager::DataReceiveEvent() {
    return TheStore().DataReceived;
}

DM_ArchievementClearEvent& DataManager::ArchievementClearEvent() {
    return TheStore().Cleared;
}

void DataManager::OnBackendDataReceive(const std::map<std::string, std::string>& data) {
    Store& store = TheStore();
    ArchievementMap received;
    if (const auto stored = data.find(C::ARCHIEVEMENT); stored != data.end()) {
        ArchievementJsonResult read = ReadArchievementJson(stored->second);
        if (!read.IsOk()) {
            // Left as it is in the back-end: this run's progress is not saved over it.
            engine::Log::Failure("[DataManager] The stored achievement progress cannot be read (" +
                                 read.Error + "); it is kept as it is and nothing is saved");
            // On a first receipt HasReceivedData stays false here, so operations keep queuing and
            // saves keep waiting.
            return;
        }
        received = std::move(*read.Records);
    } else if (store.HasReceivedData) {
        // A later receipt without the key keeps the records in memory. On the first one, received
        // stays empty, and the replay starts from nothing.
        received = store.Progresses;
    }
    const bool isFirstReceipt = !store.HasReceivedData;
    store.Progresses = std::move(received);
    if (isFirstReceipt) {
        // The replay uses Apply, not Accept, so nothing is queued again. With a stored 40, an Add
        // of 5 made before the data came now gives 45.
        const std::vector<Operation> pending = std::move(store.Pending);
        store.Pending.clear();
        for (const Operation& operation : pending) {
            Apply(operation);
        }
    }
    // Set after the replay and before the event, so subscribers find the merged records in place.
    store.HasReceivedData = true;
    store.DataReceived.Invoke();
    if (store.IsSaveWaitingForData) {
        // The replay has marked the ids it changed. If it changed none, the save below finds
        // Changed empty and sends nothing.
        store.IsSaveWaitingForData = false;
        SaveArchievementData();
    }
}

ArchievementProgress& DataManager::GetArchievementProgress(ArchievementInfo::EID eArchievement) {
    return RecordOf(eArchievement);
}

bool DataManager::ClearArchievement(ArchievementInfo::EID eArchievement, bool bForce) {
    if (!IsCounting(bForce)) {
        return false;
    }
    return Accept({Operation::EKind::Clear, eArchievement, 0});
}

bool DataManager::TryUpdateArchievementProgress(ArchievementInfo::EID eArchievement, int value,
                                                bool bForce) {
    if (!IsCounting(bForce) || !ArchievementProgress::IsUsingProgress(eArchievement)) {
        return false;
    }
    return Accept({Operation::EKind::TryUpdate, eArchievement, value});
}

bool DataManager::AddArchievementProgress(ArchievementInfo::EID eArchievement, int addValue,
                                          bool bForce) {
    // Adding 0 would still mark the id and cause a save, so it is refused.
    if (addValue == 0 || !IsCounting(bForce) ||
        !ArchievementProgress::IsUsingProgress(eArchievement)) {
        return false;
    }
    return Accept({Operation::EKind::Add, eArchievement, addValue});
}

void DataManager::SaveArchievementData() {
    Store& store = TheStore();
    if (store.Changed.empty()) {
        return;
    }
    if (!store.HasReceivedData) {
        store.IsSaveWaitingForData = true;
    } else {
        // One key holds all the records, so writing just the changed ones would drop the others
        // from the stored text.
        BackendManager::SaveData({{C::ARCHIEVEMENT, WriteArchievementJson(store.Progresses)}});
    }
    // Cleared for a waiting save too, because the replay marks the ids again.
    store.Changed.clear();
}

const std::map<ArchievementInfo::EID, ArchievementProgress>& DataManager::Progresses() {
    return TheStore().Progresses;
}

const std::set<ArchievementInfo::EID>& DataManager::ChangedArchievements() {
    return TheStore().Changed;
}

const std::vector<ArchievementInfo::EID>& DataManager::ClearedInThisRun() {
    return TheStore().ClearedInThisRun;
}

bool DataManager::IsSaveWaitingForData() {
    return TheStore().IsSaveWaitingForData;
}

void DataManager::Reset() {
    Store& store = TheStore();
    // Must come before the Store is replaced, as the token is lost with it. Otherwise the old
    // handler would stay, and the next Initialize would add a second one.
    BackendManager::DataReceiveEvent().Unsubscribe(store.BackendSubscription);
    store = Store{};
}

} // namespace game
