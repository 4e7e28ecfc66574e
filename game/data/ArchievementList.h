#pragma once
// The rows of the achievement screen: one ArchievementDisplay per catalogue entry, in the
// catalogue's order, made from a row template under a container (a scrolling list). While
// active it rebuilds every row when the language changes; opened before the player's data
// has arrived, it shows no rows until the data comes.

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Template.h"
#include "engine/localization/LocalizationOperation.h"
#include "game/data/DataManager.h"

namespace game {

class ArchievementList : public engine::Component {
public:
    void VisitFields(engine::FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    // Destroys every row and makes them again from the catalogue and the records.
    void RefreshEntries();
    void OnSelectedLocaleChange(const engine::Locale& locale);

    // The rows in the container now (not those on their way out).
    int RowCount() const;

private:
    engine::Handle<engine::GameObject> _displayParent;
    engine::TemplateRef _displayTemplate;

    DM_DataReceiveEvent::Subscription _dataSubscription = 0;
    engine::LocaleChangedEvent::Subscription _localeSubscription = 0;
};

} // namespace game
