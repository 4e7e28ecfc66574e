/*
 * Fills a Dropdown with texts in the selected locale and does so again whenever the locale
 * changes. Each refresh starts a numbered round of text requests, and the dropdown is updated in
 * one go when the whole round is done.
 */
#include "engine/localization/LocalizedDropdown.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/localization/Localization.h"
#include "engine/ui/Dropdown.h"

#include <algorithm>

namespace engine {

void LocalizedDropdown::VisitFields(FieldVisitor& v) {
    v.Field("Options", Options);
}

void LocalizedDropdown::OnEnable() {
    _subscription = Localization::Current().SelectedLocaleChanged().Subscribe(
        [this](const Locale&) { Refresh(); }, this);
    Refresh();
}

void LocalizedDropdown::OnDisable() {
    Localization::Current().SelectedLocaleChanged().Unsubscribe(_subscription);
    _subscription = 0;
}

void LocalizedDropdown::Refresh() {
    // A new number makes handlers of an earlier round, still waiting for their texts, return
    // without effect.
    const std::uint64_t request = ++_latestRequest;
    _pending.clear();
    for (size_t i = 0; i < Options.size(); ++i) {
        if (!Options[i].IsEmpty()) {
            // The index is kept because empty entries are skipped: with entry 1 empty, the
            // requests belong to 0 and 2.
            _pending.push_back({i, Options[i].GetLocalizedStringAsync()});
        }
    }
    for (Pending& pending : _pending) {
        pending.Text.OnCompleted(
            [this, request](const LocalizedStringOperation&) { ShowWhenComplete(request); }, this);
    }
    ShowWhenComplete(request); // nothing to wait for (no options, or all done already)
}

void LocalizedDropdown::ShowWhenComplete(std::uint64_t request) {
    if (request != _latestRequest) {
        return;
    }
    for (const Pending& pending : _pending) {
        if (!pending.Text.IsDone()) {
            return;
        }
    }
    auto* dropdown = GetGameObject().GetComponent<Dropdown>();
    if (!dropdown) {
        Log::Error("LocalizedDropdown on '" + GetGameObject().Name +
                   "': the object has no Dropdown");
        return;
    }
    // Starts from the texts now shown, so empty entries and failed lookups keep what the dropdown
    // had. Two shown and three wanted gives three, the new one blank until filled.
    std::vector<std::string> texts = dropdown->Options;
    texts.resize(std::max(texts.size(), Options.size()));
    for (const Pending& pending : _pending) {
        if (pending.Text.IsSuccess()) {
            texts[pending.Index] = pending.Text.Result();
        }
    }
    dropdown->SetOptions(std::move(texts)); // keeps the chosen index
    _pending.clear();
    ++_latestRequest; // shown: later completions of this round change nothing
}

} // namespace engine
