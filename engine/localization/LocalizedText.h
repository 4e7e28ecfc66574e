#pragma once
// Shows a localized text in the label on its object (a UI text or a world text label) and
// follows the selected locale: while active it asks for the text again whenever the locale
// changes, and the label lays itself out anew in the new language's font face. A text that
// is found nowhere leaves the label as it was (the scene's own text).
//
//   {"type": "LocalizedText", "String": {"table": "UI", "key": "title.start"}}

#include "engine/core/Component.h"
#include "engine/localization/LocalizationOperation.h"
#include "engine/localization/LocalizedString.h"

#include <cstdint>

namespace engine {

class LocalizedText final : public Component {
public:
    LocalizedString String;

    void VisitFields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    // Shows another text (and asks for it now).
    void SetString(LocalizedString value);
    // Asks for the text in the selected locale; the newest answer wins.
    void Refresh();

private:
    void Show(const std::string& text);

    LocaleChangedEvent::Subscription _subscription = 0;
    std::uint64_t _latestRequest = 0;
    bool _isLabelMissingReported = false;
};

} // namespace engine
