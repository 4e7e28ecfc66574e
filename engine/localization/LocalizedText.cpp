/*
 * Carries a text from the localization service into a label: enabling subscribes to locale changes
 * and asks at once, each later change asks again, and a successful answer ends in Show. Answers
 * may arrive after a newer question, so a running request number decides which one still counts.
 * LocalizedString's own lookup is defined here too.
 */
#include "engine/localization/LocalizedText.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/localization/Localization.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/UIText.h"

namespace engine {

LocalizedStringOperation LocalizedString::GetLocalizedStringAsync() const {
    return Localization::Current().GetLocalizedStringAsync(Table, Key);
}

void LocalizedText::VisitFields(FieldVisitor& v) {
    v.Field("String", String);
}

void LocalizedText::OnEnable() {
    _subscription = Localization::Current().SelectedLocaleChanged().Subscribe(
        [this](const Locale&) { Refresh(); }, this);
    Refresh();
}

void LocalizedText::OnDisable() {
    Localization::Current().SelectedLocaleChanged().Unsubscribe(_subscription);
    _subscription = 0;
}

void LocalizedText::SetString(LocalizedString value) {
    String = std::move(value);
    Refresh();
}

void LocalizedText::Refresh() {
    if (String.IsEmpty()) {
        return;
    }
    // With requests 1 and 2 both open, answer 1 arriving last finds _latestRequest at 2 and is
    // dropped, so an old locale's text cannot overwrite the new one.
    const std::uint64_t request = ++_latestRequest;
    String.GetLocalizedStringAsync().OnCompleted(
        [this, request](const LocalizedStringOperation& operation) {
            if (request == _latestRequest && operation.IsSuccess()) {
                Show(operation.Result());
            }
        },
        this);
}

void LocalizedText::Show(const std::string& text) {
    // A UIText takes precedence when the object has both kinds of label.
    if (auto* label = GetGameObject().GetComponent<UIText>()) {
        label->SetText(text);
        return;
    }
    if (auto* label = GetGameObject().GetComponent<TextLabel>()) {
        label->SetText(text);
        return;
    }
    // Reported once per component, since every locale change comes through here again.
    if (!_isLabelMissingReported) {
        _isLabelMissingReported = true;
        Log::Error("LocalizedText on '" + GetGameObject().Name +
                   "': the object has no UIText or TextLabel to show '" + String.Key + "' in");
    }
}

} // namespace engine
