#pragma once
// The leaderboard browser, a panel opened from the title: the two boards of the game
// (collected candies and the candy eater's size), page by page and by time period. It
// reads the page number from its text field and the period from its dropdown, asks the
// leaderboard service for that page and fills its list with one LeaderboardEntryDisplay
// row per entry. While a query is under way the loading overlay covers the panel and
// takes the pointer; a failed query leaves it up (with a message), but the close control
// lies above it and Escape (or a gamepad's B) closes the panel.
//
// Time periods (dropdown index -> days): 0 all time, 1 today (1), 2 this week (7),
// 3 this month (30), 4 this year (365); any other index: all time.

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/render/Sprite.h"
#include "engine/ui/FocusHandOver.h"
#include "game/platform/LeaderboardClient.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class CanvasGroup;
class Dropdown;
class Selectable;
class TextField;
class UIText;
} // namespace engine

namespace game {

class LeaderboardManager : public engine::Component {
public:
    static constexpr int DEFAULT_PAGE = 1;
    static constexpr const char* COLLECTED_CANDY_LB = "CollectedCandyLB_Mobile";
    static constexpr const char* HOBBRIN_SIZE_LB = "HobbrinSizeLB_Mobile";
    // The string table of the browser's and the result panel's own texts.
    static constexpr const char* TEXT_TABLE = "Leaderboard";

    // The period in days for a dropdown index.
    static int TimePeriodForIndex(int index);
    // The page a field's text stands for: a decimal number, else DEFAULT_PAGE; at least 1.
    static int ReadPage(std::string_view text);

    static platform::LeaderboardReference GetCollectedCandyLB();
    static platform::LeaderboardReference GetHobbrinSizeLB();
    static void ResetPlayer();

    void VisitFields(engine::FieldVisitor& v) override;
    // Scene controls: "SelectCollectedCandyLB", "SelectHobbrinSizeLB", "Load",
    // "ChangePageBy(N)" for a whole number N, "Callback" (as Callback(true)), "Open", "Close".
    std::function<void()> FindMethod(std::string_view name) override;
    void Start() override;
    void LateUpdate() override;

    // Shows the panel; a panel opened again loads its page anew. A keyboard or gamepad
    // player (who holds a focus) finds it on the panel's first control.
    void Open();
    // Hides it; the focus goes back to the control that opened it.
    void Close();
    bool IsOpen() const;

    void SelectCollectedCandyLB();
    void SelectHobbrinSizeLB();
    void Load();
    void ChangePageBy(int amount);
    void Callback(bool success);
    void ErrorCallback(const std::string& error);
    void OnLeaderboardLoaded(const std::vector<platform::LeaderboardEntry>& entries);
    void CreateEntryDisplay(const platform::LeaderboardEntry& entry);
    void ToggleLoadingPanel(bool isOn);

    const platform::LeaderboardReference& SelectedLeaderboard() const {
        return _selectedLeaderboard;
    }

private:
    void Select(const platform::LeaderboardReference& board);
    void ShowLoadingText(const char* key);
    // The page in the field, unchecked: nothing when it does not read as a number.
    static std::optional<long long> ParsePage(std::string_view text);

    engine::Handle<engine::GameObject> _entryDisplayParent;
    engine::TemplateRef _entryDisplayTemplate;
    engine::Handle<engine::CanvasGroup> _loadingPanel;
    std::vector<engine::AssetRef<engine::Sprite>> _unitImageSprites;
    engine::Handle<engine::Dropdown> _timePeriodDropdown;
    engine::Handle<engine::TextField> _pageInput;
    int _defaultEntriesToTake = 100;
    platform::LeaderboardReference _selectedLeaderboard;

    // The panel's own furnishings: the overlay's text, what an empty page shows, and the
    // marks under the two board controls showing which board is selected.
    engine::Handle<engine::UIText> _loadingText;
    engine::Handle<engine::GameObject> _emptyNotice;
    engine::Handle<engine::GameObject> _collectedCandyMark;
    engine::Handle<engine::GameObject> _hobbrinSizeMark;
    engine::Handle<engine::Selectable> _firstControl;

    bool _hasStarted = false;
    std::uint64_t _loadingTextRequest = 0;
    engine::FocusHandOver _focus;
    bool _wasListOpenOrEditing = false; // at the end of the last frame
};

} // namespace game
