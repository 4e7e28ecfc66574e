#include "game/data/DataManager.h"

#include "game/round/StageManager.h"

#include <algorithm>

namespace game {

namespace {

struct Store {
    bool IsInitialized = false;
    std::map<ArchievementInfo::EID, ArchievementProgress> Progresses;
    std::set<ArchievementInfo::EID> Changed;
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

void ClampToTotal(ArchievementProgress& record) {
    const int total = ArchievementProgress::GetTotalProgress(record.eID);
    if (record.CurrentProgress >= total) {
        record.bCleared = true;
        record.CurrentProgress = total;
    }
}

} // namespace

void DataManager::Initialize() {
    TheStore().IsInitialized = true;
}

bool DataManager::IsInitialized() {
    return TheStore().IsInitialized;
}

ArchievementProgress& DataManager::GetArchievementProgress(ArchievementInfo::EID eArchievement) {
    auto& progresses = TheStore().Progresses;
    return progresses.try_emplace(eArchievement, eArchievement).first->second;
}

bool DataManager::ClearArchievement(ArchievementInfo::EID eArchievement, bool bForce) {
    if (!IsCounting(bForce)) {
        return false;
    }
    ArchievementProgress& record = GetArchievementProgress(eArchievement);
    if (record.bCleared) {
        return false;
    }
    record.bCleared = true;
    TheStore().Changed.insert(eArchievement);
    return true;
}

bool DataManager::TryUpdateArchievementProgress(ArchievementInfo::EID eArchievement, int value,
                                                bool bForce) {
    if (!IsCounting(bForce) || !ArchievementProgress::IsUsingProgress(eArchievement)) {
        return false;
    }
    ArchievementProgress& record = GetArchievementProgress(eArchievement);
    record.CurrentProgress = std::max(record.CurrentProgress, value);
    ClampToTotal(record);
    TheStore().Changed.insert(eArchievement);
    return true;
}

bool DataManager::AddArchievementProgress(ArchievementInfo::EID eArchievement, int addValue,
                                          bool bForce) {
    if (addValue == 0 || !IsCounting(bForce) ||
        !ArchievementProgress::IsUsingProgress(eArchievement)) {
        return false;
    }
    ArchievementProgress& record = GetArchievementProgress(eArchievement);
    // Widened so a large report cannot wrap the counter around.
    const long long sum = static_cast<long long>(record.CurrentProgress) + addValue;
    record.CurrentProgress = static_cast<int>(std::clamp<long long>(sum, INT32_MIN, INT32_MAX));
    ClampToTotal(record);
    TheStore().Changed.insert(eArchievement);
    return true;
}

void DataManager::SaveArchievementData() {
    // Nothing is sent anywhere yet; the changed set is emptied whatever becomes of a save.
    TheStore().Changed.clear();
}

const std::map<ArchievementInfo::EID, ArchievementProgress>& DataManager::Progresses() {
    return TheStore().Progresses;
}

const std::set<ArchievementInfo::EID>& DataManager::ChangedArchievements() {
    return TheStore().Changed;
}

void DataManager::Reset() {
    TheStore() = Store{};
}

} // namespace game
