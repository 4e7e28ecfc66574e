/*
 * Opens and closes the achievement screen and scrolls its list from keys and gamepad. Open and
 * Close pair the panel's activity with taking and giving back the focus. In Update the page keys,
 * Home and End jump, while arrows and stick add up to a speed. LateUpdate handles the closing keys
 * apart, so they work also without a scroll list.
 */
#include "game/data/ArchievementPanel.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollList.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiSystem.h"
#include "game/data/ArchievementList.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace game {
namespace {

engine::UiSystem* Ui() {
    return engine::FocusHandOver::Ui();
}

bool AnyKey(const engine::Input& input, std::initializer_list<const char*> keys) {
    for (const char* key : keys) {
        if (input.GetKey(key)) {
            return true;
        }
    }
    return false;
}

} // namespace

void ArchievementPanel::VisitFields(engine::FieldVisitor& v) {
    v.Field("_scrollList", _scrollList);
    v.Field("_closeButton", _closeButton);
    v.Field("_waitingLabel", _waitingLabel);
}

// An unknown name gives an empty function, which the caller must test before calling. The others
// hold a plain this, so they must not outlive the panel.
std::function<void()> ArchievementPanel::FindMethod(std::string_view name) {
    if (name == "Open") {
        return [this] { Open(); };
    }
    if (name == "Close") {
        return [this] { Close(); };
    }
    return {};
}

void ArchievementPanel::Open() {
    GetGameObject().SetActive(true);
    if (_scrollList) {
        _scrollList->SetScrollOffset(0.0f);
    }
    _focus.Take(GetGameObject(), _closeButton.Get());
}

void ArchievementPanel::Close() {
    GetGameObject().SetActive(false);
    _focus.GiveBack(GetGameObject());
}

bool ArchievementPanel::IsOpen() const {
    return GetGameObject().ActiveInHierarchy();
}

void ArchievementPanel::Update() {
    if (_waitingLabel) {
        const auto* list = GetGameObject().GetComponent<ArchievementList>();
        _waitingLabel->SetActive(!list || list->RowCount() == 0);
    }
    if (!_scrollList) {
        return;
    }
    const engine::Input& input = engine::GetInput();
    // Both keys pressed in one frame cancel out to 0.
    const int pages = (input.GetKeyDown("PageDown") ? 1 : 0) - (input.GetKeyDown("PageUp") ? 1 : 0);
    engine::UiSystem* ui = Ui();
    // Over the list the UI pages it already (by its height); elsewhere the page keys turn
    // whole rows, so no row is left cut off at the top.
    if (pages != 0 && !(ui && ui->HandlerAt(input.PointerPosition()) == _scrollList.Get())) {
        PageBy(pages);
    }
    if (input.GetKeyDown("Home")) {
        _scrollList->SetScrollOffset(0.0f);
    } else if (input.GetKeyDown("End")) {
        // The largest float means the end; this relies on SetScrollOffset to limit the offset to
        // the content.
        _scrollList->SetScrollOffset(std::numeric_limits<float>::max());
    }
    // Down shows rows further down; the stick pushed down reads positive.
    float speed = 0.0f;
    if (AnyKey(input, {"Down", "GamepadDPadDown"})) {
        speed += KEY_SCROLL_SPEED;
    }
    if (AnyKey(input, {"Up", "GamepadDPadUp"})) {
        speed -= KEY_SCROLL_SPEED;
    }
    const float stick = input.GetGamepadAxis(SDL_CONTROLLER_AXIS_LEFTY);
    if (std::fabs(stick) >= STICK_DEAD_ZONE) {
        speed += stick * STICK_SCROLL_SPEED;
    }
    if (speed != 0.0f) {
        // The speed is per second, so the distance follows the length of the frame.
        _scrollList->ScrollBy(speed * engine::Time::RealDeltaTime());
    }
}

// Moves by whole rows, taking the first row's height for all. With rows 90 high and a spacing of
// 10 the pitch is 100; a view of 450 holds (450 + 10) / 100 = 4 rows. An offset of 230 rounds to
// row 2, so one page down goes to row 6, offset 600.
void ArchievementPanel::PageBy(int pages) {
    const engine::RectTransform* firstRow = nullptr;
    for (const engine::Transform* row : _scrollList->GetTransform().Children()) {
        // Rows switched off by a rebuild can still be children, so the first active one is
        // measured.
        if (row->GetGameObject().ActiveSelf()) {
            firstRow = row->GetGameObject().GetComponent<engine::RectTransform>();
            break;
        }
    }
    const float pitch = firstRow ? firstRow->SizeDelta.y + _scrollList->Spacing : 0.0f;
    // Also covers a list without rows, and keeps the divisions below from a zero pitch.
    if (pitch <= 0.0f) {
        return;
    }
    const float view = _scrollList->Rect().Size.y - 2.0f * _scrollList->Padding;
    // The last row needs no spacing after it, hence the added Spacing. At least 1, so a view lower
    // than one row still moves.
    const int rowsPerPage = std::max(1, static_cast<int>((view + _scrollList->Spacing) / pitch));
    const int first = static_cast<int>(std::lround(_scrollList->ScrollOffset() / pitch));
    _scrollList->SetScrollOffset(static_cast<float>(first + pages * rowsPerPage) * pitch);
}

void ArchievementPanel::LateUpdate() {
    const engine::Input& input = engine::GetInput();
    if (input.GetKeyDown("Escape") || input.GetKeyDown("GamepadB")) {
        Close();
    }
}

} // namespace game
