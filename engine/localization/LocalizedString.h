#pragma once
// A reference to one localized text: its table and key. In a scene:
//   "_pcLocalizedString": {"table": "UI", "key": "pause.controls.desktop"}

#include "engine/core/Fields.h"
#include "engine/localization/LocalizationOperation.h"

#include <string>

namespace engine {

struct LocalizedString {
    std::string Table;
    std::string Key;

    void VisitFields(FieldVisitor& v) {
        v.Field("table", Table);
        v.Field("key", Key);
    }
    bool IsEmpty() const { return Table.empty() || Key.empty(); }

    // Resolves it through the program's service, in the selected locale.
    LocalizedStringOperation GetLocalizedStringAsync() const;
};

} // namespace engine
