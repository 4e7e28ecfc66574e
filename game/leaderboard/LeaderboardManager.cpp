/*
 * Turns a board, a page number and a period into one query, and its answer into rows. Start picks
 * the candy board, and picking a board leads to Load, which reads the controls, sends the query
 * and puts the overlay up. The answer comes back through OnLeaderboardLoaded, which rebuilds the
 * list and takes the overlay down, or through ErrorCallback, which logs it and changes only the
 * overlay's text. The query and the rows' unit picture both depend on _selectedLeaderboard, so it
 * must be set before Load. LateUpdate handles Escape by comparing this frame with the last.
 */
#include "game/leaderboard/LeaderboardManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/localization/Localization.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/ScrollList.h"
#include "engine/ui/TextField.h"
#include "engine/ui/UIText.h"
#include "engine/ui/UiSystem.h"
#include "game/leaderboard/LeaderboardEntryDisplay.h"
#include "game/platform/Services.h"

#include <charconv>
#include <climits>
#include <optional>

namespace game {
namespace {

void SetActive(const engine::Handle<engine::GameObject>& object, bool bActive) {
    if (object) {
        object->SetActive(bActive);
    }
}

// "ChangePageBy(-1)" -> -1.
std::optional<int> ChangePageArgument(std::string_view name) {
    constexpr std::string_view PREFIX = "ChangePageBy(";
    // The prefix has 13 characters, so at least 15 are needed for one character of argument and
    // the bracket; "ChangePageBy()" has 14 and is refused.
    if (name.size() <= PREFIX.size() + 1 || name.substr(0, PREFIX.size()) != PREFIX ||
        name.back() != ')') {
        return std::nullopt;
    }
    std::string_view digits = name.substr(PREFIX.size(), name.size() - PREFIX.size() - 1);
    if (!digits.empty() && digits.front() == '+') {
        digits.remove_prefix(1);
    }
    int amount = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), amount);
    // Reading must stop exactly at the end: "2x" parses as 2 but leaves the x over, so it is
    // refused.
    if (error != std::errc() || end != digits.data() + digits.size()) {
        return std::nullopt;
    }
    return amount;
}

} // namespace

int LeaderboardManager::TimePeriodForIndex(int index) {
    switch (index) {
    case 1:
        return 1;
    case 2:
        return 7;
    case 3:
        return 30;
    case 4:
        return 365;
    default:
        return 0;
    }
}

// Works on a shrinking view of the text: " +7 " becomes "7" and gives 7, while "1 2" gives
// nothing. Zero and negative numbers pass, since ReadPage and ChangePageBy apply their own lower
// limits. The wide return type lets ChangePageBy add without overflow.
std::optional<long long> LeaderboardManager::ParsePage(std::string_view text) {
    // As a player types it: blanks around it and a sign are fine, nothing else.
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    // std::from_chars reads a minus but not a plus, so the plus is taken off here. Without the
    // check that follows, "+-3" would then read as -3.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') {
            return std::nullopt;
        }
    }
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt; // not a number, or beyond a 32-bit number
    }
    return value;
}

int LeaderboardManager::ReadPage(std::string_view text) {
    const long long page = ParsePage(text).value_or(DEFAULT_PAGE);
    return static_cast<int>(std::max<long long>(1, page));
}

platform::LeaderboardReference LeaderboardManager::GetCollectedCandyLB() {
    return platform::Services::Board(COLLECTED_CANDY_LB);
}

platform::LeaderboardReference LeaderboardManager::GetHobbrinSizeLB() {
    return platform::Services::Board(HOBBRIN_SIZE_LB);
}

void LeaderboardManager::ResetPlayer() {
    platform::Services::Leaderboards().ResetPlayer();
}

void LeaderboardManager::VisitFields(engine::FieldVisitor& v) {
    v.Field("_entryDisplayParent", _entryDisplayParent);
    v.Field("_entryDisplayTemplate", _entryDisplayTemplate);
    v.Field("_loadingPanel", _loadingPanel);
    v.Field("_unitImageSprites", _unitImageSprites);
    v.Field("_timePeriodDropdown", _timePeriodDropdown);
    v.Field("_pageInput", _pageInput);
    v.Field("_defaultEntriesToTake", _defaultEntriesToTake);
    v.Field("_loadingText", _loadingText);
    v.Field("_emptyNotice", _emptyNotice);
    v.Field("_collectedCandyMark", _collectedCandyMark);
    v.Field("_hobbrinSizeMark", _hobbrinSizeMark);
    v.Field("_firstControl", _firstControl);
}

// An unknown name gives an empty function, which must be tested before it is called. The others
// capture this unguarded, so they must not be run once the component is gone.
std::function<void()> LeaderboardManager::FindMethod(std::string_view name) {
    if (name == "SelectCollectedCandyLB") {
        return [this] { SelectCollectedCandyLB(); };
    }
    if (name == "SelectHobbrinSizeLB") {
        return [this] { SelectHobbrinSizeLB(); };
    }
    if (name == "Load") {
        return [this] { Load(); };
    }
    if (name == "Callback") {
        return [this] { Callback(true); };
    }
    if (name == "Open") {
        return [this] { Open(); };
    }
    if (name == "Close") {
        return [this] { Close(); };
    }
    if (const std::optional<int> amount = ChangePageArgument(name)) {
        return [this, by = *amount] { ChangePageBy(by); };
    }
    return {};
}

void LeaderboardManager::Start() {
    _hasStarted = true;
    if (_pageInput) {
        _pageInput->SetTextWithoutNotify(std::to_string(DEFAULT_PAGE));
    }
    SelectCollectedCandyLB();
}

void LeaderboardManager::Open() {
    // Read before SetActive, which would make IsOpen true. On the first opening _hasStarted is
    // still false and Start does the loading; a panel that is already open is not reloaded.
    const bool wasStarted = _hasStarted && !IsOpen();
    GetGameObject().SetActive(true);
    // A value left from before the panel was closed would make the first Escape do nothing.
    _wasListOpenOrEditing = false;
    if (wasStarted) {
        Load(); // entries may have come since it was last open
    }
    _focus.Take(GetGameObject(), _firstControl.Get());
}

void LeaderboardManager::Close() {
    if (_timePeriodDropdown) {
        _timePeriodDropdown->Close();
    }
    if (_pageInput) {
        _pageInput->EndEdit();
    }
    GetGameObject().SetActive(false);
    _focus.GiveBack(GetGameObject());
}

bool LeaderboardManager::IsOpen() const {
    return GetGameObject().ActiveInHierarchy();
}

void LeaderboardManager::LateUpdate() {
    // Taken before this method closes anything, so on the frame that closes the list here it still
    // says true. If the UI closed the list first, this is false but last frame's value is true,
    // and that Escape is used up all the same.
    const bool isListOpenOrEditing = (_timePeriodDropdown && _timePeriodDropdown->IsOpen()) ||
                                     (_pageInput && _pageInput->IsEditing());
    const engine::Input& input = engine::GetInput();
    // The first Escape closes an open list or ends typing a page (the UI may already have
    // done so this frame); only the next one closes the panel. The loading overlay never
    // stands in its way.
    if (input.GetKeyDown("Escape") || input.GetKeyDown("GamepadB")) {
        if (_timePeriodDropdown && _timePeriodDropdown->IsOpen()) {
            _timePeriodDropdown->Close();
        } else if (!isListOpenOrEditing && !_wasListOpenOrEditing) {
            Close();
            return;
        }
    }
    _wasListOpenOrEditing = isListOpenOrEditing;
}

void LeaderboardManager::SelectCollectedCandyLB() {
    Select(GetCollectedCandyLB());
}

void LeaderboardManager::SelectHobbrinSizeLB() {
    Select(GetHobbrinSizeLB());
}

void LeaderboardManager::Select(const platform::LeaderboardReference& board) {
    // Stored first because Load queries whatever is stored. The page and period are not reset, so
    // switching boards on page 3 asks for page 3 of the other board.
    _selectedLeaderboard = board;
    SetActive(_collectedCandyMark, board.Name == COLLECTED_CANDY_LB);
    SetActive(_hobbrinSizeMark, board.Name == HOBBRIN_SIZE_LB);
    Load();
}

void LeaderboardManager::Load() {
    const int page = _pageInput ? ReadPage(_pageInput->Text()) : DEFAULT_PAGE;
    if (_pageInput) {
        // Written back so the field shows the page really asked for: "abc" and "-2" both turn into
        // "1".
        _pageInput->SetText(std::to_string(page));
    }
    const int period = TimePeriodForIndex(_timePeriodDropdown ? _timePeriodDropdown->Value() : 0);
    const int take = _defaultEntriesToTake;
    // A page far beyond the last would overflow the skip: it asks as far as a skip goes,
    // which finds the same nothing.
    const long long skip = static_cast<long long>(take) * (page - 1);
    platform::LeaderboardQuery query;
    // Page 1 skips 0 entries and page 3 of 100 skips 200. Page 2147483647 would skip 214748364600,
    // which fits the 64-bit product but not the query's 32-bit field, so it is cut to INT32_MAX.
    query.Skip = static_cast<std::int32_t>(std::min<long long>(skip, INT32_MAX));
    query.Take = take;
    query.TimePeriodDays = period;
    // The answer can come after the panel has been destroyed. The handle then gives null: entries
    // are dropped, but an error is still logged.
    const engine::Handle<LeaderboardManager> self(this);
    platform::Services::Leaderboards().GetEntries(
        _selectedLeaderboard, query,
        [self](const std::vector<platform::LeaderboardEntry>& entries) {
            if (LeaderboardManager* manager = self.Get()) {
                manager->OnLeaderboardLoaded(entries);
            }
        },
        [self](const std::string& error) {
            if (LeaderboardManager* manager = self.Get()) {
                manager->ErrorCallback(error);
            } else {
                engine::Log::Error(error);
            }
        });
    ToggleLoadingPanel(true);
}

void LeaderboardManager::ChangePageBy(int amount) {
    if (!_pageInput) {
        return;
    }
    // Only the field changes; Load is not called here. "5" with -1 gives "4", "1" with -1 would
    // give 0 and is left alone, and unreadable text counts as page 1. The sum is 64-bit, so a step
    // past INT32_MAX is refused instead of wrapping.
    const long long page = ParsePage(_pageInput->Text()).value_or(DEFAULT_PAGE) + amount;
    if (page > 0 && page <= INT32_MAX) {
        _pageInput->SetText(std::to_string(page));
    }
}

void LeaderboardManager::Callback(bool success) {
    if (success) {
        Load();
    }
}

void LeaderboardManager::ErrorCallback(const std::string& error) {
    engine::Log::Error(error);
    ShowLoadingText("browser.failed");
}

void LeaderboardManager::OnLeaderboardLoaded(
    const std::vector<platform::LeaderboardEntry>& entries) {
    engine::GameObject* parent = _entryDisplayParent.Get();
    if (!parent) {
        return;
    }
    for (engine::Transform* child : parent->GetTransform().Children()) {
        // Out of the list's layout at once; gone at the end of the frame.
        child->GetGameObject().SetActive(false);
        engine::Destroy(child->GetGameObject());
    }
    for (const platform::LeaderboardEntry& entry : entries) {
        CreateEntryDisplay(entry);
    }
    if (auto* list = parent->GetComponent<engine::ScrollList>()) {
        // A new page starts at the top; the offset of the page before would otherwise remain.
        list->SetScrollOffset(0.0f);
    }
    SetActive(_emptyNotice, entries.empty());
    ToggleLoadingPanel(false);
}

void LeaderboardManager::CreateEntryDisplay(const platform::LeaderboardEntry& entry) {
    engine::GameObject* parent = _entryDisplayParent.Get();
    if (!parent || !_entryDisplayTemplate) {
        return;
    }
    engine::GameObject& row = GetGameObject().GetScene().Instantiate(_entryDisplayTemplate, {},
                                                                     0.0f, &parent->GetTransform());
    auto* display = row.GetComponent<LeaderboardEntryDisplay>();
    if (!display) {
        engine::Log::Error("LeaderboardManager: the row template '" + _entryDisplayTemplate.Name +
                           "' has no LeaderboardEntryDisplay");
        return;
    }
    // Only the size board swaps the picture, using the first sprite of the list. In the other
    // cases SetEntry gets null and keeps the template's picture.
    const bool isSizeBoard = _selectedLeaderboard.Name == HOBBRIN_SIZE_LB;
    const engine::Sprite* unit =
        isSizeBoard && !_unitImageSprites.empty() && _unitImageSprites.front()
            ? _unitImageSprites.front().Value.get()
            : nullptr;
    display->SetEntry(entry, unit);
}

void LeaderboardManager::ToggleLoadingPanel(bool isOn) {
    if (isOn) {
        ShowLoadingText("browser.loading");
    }
    if (!_loadingPanel) {
        return;
    }
    _loadingPanel->Alpha = isOn ? 1.0f : 0.0f;
    _loadingPanel->Interactable = isOn;
    // At alpha 0 the overlay is invisible but would still take clicks if this stayed on.
    _loadingPanel->BlocksRaycasts = isOn;
}

void LeaderboardManager::ShowLoadingText(const char* key) {
    // Texts may arrive late and out of order, so each request takes a number and only the newest
    // may write. If loading is request 4 and failed is request 5, a late answer to 4 no longer
    // matches and cannot cover the failure message.
    const std::uint64_t request = ++_loadingTextRequest;
    if (!_loadingText) {
        return;
    }
    engine::Localization::Current()
        .GetLocalizedStringAsync(TEXT_TABLE, key)
        .OnCompleted(
            [this, request](const engine::LocalizedStringOperation& text) {
                if (request == _loadingTextRequest && _loadingText) {
                    _loadingText->SetText(text.Result());
                }
            },
            this);
}

} // namespace game
