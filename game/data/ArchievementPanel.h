#pragma once
// The achievement screen's window: opened from the title, closed by its close control,
// Escape or a gamepad's B. While it is up, the list scrolls by mouse wheel and drag (the
// list itself), by the arrow keys, Page Up and Down (whole rows), Home and End, and by a
// gamepad's d-pad or left stick.
// Its dimmed cover takes the pointer, so nothing beneath can be clicked or reached by Tab.
// A keyboard or gamepad player (who holds a focus) finds it on the close control and gets
// it back where it was on closing. Until the rows have come (the player's data is still on
// its way) a waiting line shows in their place.

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/ui/FocusHandOver.h"

namespace engine {
class ScrollList;
class Selectable;
} // namespace engine

namespace game {

class ArchievementPanel : public engine::Component {
public:
    static constexpr float KEY_SCROLL_SPEED = 900.0f;    // canvas pixels a second
    static constexpr float STICK_SCROLL_SPEED = 1400.0f; // at full tilt
    static constexpr float STICK_DEAD_ZONE = 0.25f;

    void VisitFields(engine::FieldVisitor& v) override;
    std::function<void()> FindMethod(std::string_view name) override;
    void Update() override;
    void LateUpdate() override;

    void Open();
    void Close();
    bool IsOpen() const;

    // Turns the list by whole pages of rows (negative: up).
    void PageBy(int pages);

private:
    engine::Handle<engine::ScrollList> _scrollList;
    engine::Handle<engine::Selectable> _closeButton;
    engine::Handle<engine::GameObject> _waitingLabel;
    engine::FocusHandOver _focus;
};

} // namespace game
