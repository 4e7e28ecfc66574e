#pragma once
// Shows localized option texts in the dropdown on its object and follows the selected
// locale: while active it asks for every option's text, and again whenever the locale
// changes, and writes them all at once when the last one has come (the chosen index stays;
// nobody is notified). An option found nowhere keeps the scene's own text.
//
//   {"type": "LocalizedDropdown", "Options": [{"table": "UI", "key": "period.all"}, ...]}

#include "engine/core/Component.h"
#include "engine/localization/LocalizedString.h"

#include <cstdint>
#include <vector>

namespace engine {

class LocalizedDropdown final : public Component {
public:
    std::vector<LocalizedString> Options;

    void VisitFields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    // Asks for every option in the selected locale; the newest complete answer wins.
    void Refresh();

private:
    void ShowWhenComplete(std::uint64_t request);

    LocaleChangedEvent::Subscription _subscription = 0;
    std::uint64_t _latestRequest = 0;
    struct Pending {
        size_t Index = 0;
        LocalizedStringOperation Text;
    };
    std::vector<Pending> _pending;
};

} // namespace engine
