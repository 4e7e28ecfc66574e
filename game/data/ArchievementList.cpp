/*
 * Keeps the container's rows in step with the catalogue. Enabling with the data present, the
 * data's arrival and a language change all end in RefreshEntries, which discards the rows and
 * builds new ones rather than altering them. The subscriptions last until OnDisable. The catalogue
 * is only read here, so ArchievementManager::Initialize must have run before, or no rows appear.
 */
#include "game/data/ArchievementList.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/localization/Localization.h"
#include "game/data/ArchievementDisplay.h"
#include "game/data/ArchievementManager.h"

namespace game {

void ArchievementList::VisitFields(engine::FieldVisitor& v) {
    v.Field("_displayParent", _displayParent);
    v.Field("_displayTemplate", _displayTemplate);
}

void ArchievementList::OnEnable() {
    if (DataManager::HasReceivedData()) {
        RefreshEntries();
    } else {
        // Made only while the data is missing; otherwise the number stays 0.
        _dataSubscription =
            DataManager::DataReceiveEvent().Subscribe([this] { RefreshEntries(); }, this);
    }
    // A row asks for its texts once, in SetEntry, so a new language needs new rows.
    _localeSubscription = engine::Localization::Current().SelectedLocaleChanged().Subscribe(
        [this](const engine::Locale& locale) { OnSelectedLocaleChange(locale); }, this);
}

void ArchievementList::OnDisable() {
    DataManager::DataReceiveEvent().Unsubscribe(_dataSubscription);
    _dataSubscription = 0;
    engine::Localization::Current().SelectedLocaleChanged().Unsubscribe(_localeSubscription);
    _localeSubscription = 0;
}

void ArchievementList::RefreshEntries() {
    if (!_displayParent) {
        return;
    }
    engine::Transform& parent = _displayParent->GetTransform();
    // Copied first: destroying changes the list of children at the end of the frame, and
    // a row switched off leaves the list's layout at once.
    const std::vector<engine::Transform*> rows(parent.Children().begin(), parent.Children().end());
    for (engine::Transform* row : rows) {
        row->GetGameObject().SetActive(false);
        engine::Destroy(row->GetGameObject());
    }
    // Tested after the clearing, so a missing template leaves the container without active rows.
    if (!_displayTemplate) {
        engine::Log::Error("ArchievementList: no row template");
        return;
    }
    for (const auto& [id, entry] : ArchievementManager::ArchievementDict()) {
        engine::GameObject& row = engine::Engine::Current().GetScene().Instantiate(
            _displayTemplate, engine::Vector3{}, 0.0f, &parent);
        if (auto* display = row.GetComponent<ArchievementDisplay>()) {
            display->SetEntry(entry);
        }
    }
}

void ArchievementList::OnSelectedLocaleChange(const engine::Locale&) {
    RefreshEntries();
}

int ArchievementList::RowCount() const {
    if (!_displayParent) {
        return 0;
    }
    int count = 0;
    for (const engine::Transform* row : _displayParent->GetTransform().Children()) {
        // Rows replaced by RefreshEntries stay among the children until the frame ends; counting
        // them would give 44 instead of 22 just after the rebuild of a full list.
        if (!row->GetGameObject().IsDestroying() && row->GetGameObject().ActiveSelf()) {
            ++count;
        }
    }
    return count;
}

} // namespace game
