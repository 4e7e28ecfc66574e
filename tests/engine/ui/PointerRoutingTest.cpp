/*
 * Sends pointer events at canvas positions and checks which widget receives them, through the
 * click names in Clicks, the button states and the scroll offsets. The target is found from the
 * top: canvases by SortOrder and then the later one, and within a canvas the later sibling. The
 * widget found keeps the press even if it is disabled, so nothing below it reacts. A click needs
 * press and release on the same button, and a ScrollList can take a press over once it turns into
 * a drag.
 */
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/PointerDownButton.h"
#include "engine/ui/ScrollList.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UiFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

class PointerRoutingTest : public ui_testing::UiFixture {
protected:
    // A button with an image, counting its clicks into `clicks` under its name.
    Button& MakeButton(const std::string& name, Vector2 min, Vector2 size,
                       GameObject* parent = nullptr) {
        // The image comes along so that the button has something to tint; the state tests read its
        // StateTint.
        GameObject& object = Element(name, min, size, parent);
        object.AddComponent<UIImage>();
        auto& button = object.AddComponent<Button>();
        button.OnClickEvent.AddListener([this, name] { Clicks.push_back(name); });
        return button;
    }

    std::vector<std::string> Clicks;
};

TEST_F(PointerRoutingTest, AClickGoesToTheTopmostOverlappingButtonOnly) {
    MakeButton("Below", {100, 100}, {300, 200});
    MakeButton("Above", {200, 150}, {300, 200}); // later sibling: drawn on top
    Click({250, 200});                           // inside both
    Click({120, 120});                           // only inside Below
    // Two clicks give two entries, so the overlapped button got nothing from the first one.
    EXPECT_EQ(Clicks, (std::vector<std::string>{"Above", "Below"}));
}

TEST_F(PointerRoutingTest, CanvasesTakeThePointerBySortOrderThenLaterFirstAndGoWhenDestroyed) {
    MakeButton("First", {100, 100}, {300, 200});
    // Both canvases hold a button on the same rectangle, so the same click position shows which
    // canvas comes first.
    GameObject& second = GetScene().CreateObject("Second Canvas");
    Canvas& secondCanvas = second.AddComponent<Canvas>();
    second.AddComponent<RectTransform>();
    MakeButton("Second", {100, 100}, {300, 200}, &second);
    Click({200, 200});
    // On a tie the later canvas won; a higher SortOrder now beats that.
    TheCanvas->SortOrder = 1;
    Click({200, 200});
    // Back to the tie, which Second would win, so the next click reaching First is due to the
    // disabled canvas alone.
    TheCanvas->SortOrder = 0;
    secondCanvas.SetEnabled(false);
    Click({200, 200});
    // Enabled again before it is destroyed, so that the last click depends on the destruction and
    // not on the earlier disabling. The frame in between lets the scene finish removing it.
    secondCanvas.SetEnabled(true);
    Destroy(second);
    Frame();
    Click({200, 200});
    EXPECT_EQ(Clicks, (std::vector<std::string>{"Second", "First", "First", "First"}));
}

TEST_F(PointerRoutingTest, CanvasGroupsBlockOrLetThePointerThrough) {
    MakeButton("Back", {100, 100}, {400, 400});
    GameObject& overlay = Element("Overlay", {0, 0}, {1920, 1080});
    overlay.AddComponent<UIImage>(); // a full-screen panel over the button
    auto& group = overlay.AddComponent<CanvasGroup>();
    MakeButton("Front", {600, 100}, {200, 200}, &overlay);

    // Back is under this point, but the overlay's image covers the whole canvas and comes later.
    Click({200, 200});
    EXPECT_TRUE(Clicks.empty()) << "the opaque overlay swallows the press";

    group.BlocksRaycasts = false; // a faded-out loading cover
    Click({200, 200});
    // Front is at 600 to 800 and Back ends at 500, so with the group passed through this click
    // finds no button at all.
    Click({700, 200}); // the overlay's own button is passed through as well
    EXPECT_EQ(Clicks, (std::vector<std::string>{"Back"}));

    group.BlocksRaycasts = true;
    // The two flags are independent: BlocksRaycasts decides whether the group can be hit,
    // Interactable whether a hit may act. So Front does not click, and Back stays covered.
    group.Interactable = false;
    Click({700, 200});
    Click({200, 200});
    EXPECT_EQ(Clicks.size(), 1u) << "a non-interactable group still blocks but never clicks";
}

TEST_F(PointerRoutingTest, NonInteractableButtonSwallowsThePressWithoutClicking) {
    MakeButton("Back", {100, 100}, {400, 400});
    // Same rectangle as Back. A disabled button is still the topmost hit; were it skipped, Back
    // would click.
    Button& front = MakeButton("Front", {100, 100}, {400, 400});
    front.Interactable = false;
    Click({200, 200});
    EXPECT_TRUE(Clicks.empty());
    EXPECT_EQ(front.CurrentState(), Selectable::State::Disabled);
}

TEST_F(PointerRoutingTest, ReleasingOffTheButtonIsNoClickAndPressedStateShowsMeanwhile) {
    Button& button = MakeButton("B", {100, 100}, {200, 100});
    auto* image = button.GetComponent<UIImage>();
    // The Move puts the mouse over the button before it goes down, as a real mouse would.
    Frame({Move({150, 150}), Down({150, 150})});
    EXPECT_TRUE(button.IsPressed());
    EXPECT_EQ(image->StateTint, button.PressedColor);
    // Leaves and releases in separate frames, so the press is held outside the button for a while
    // before it ends without a click.
    Frame({Move({900, 900})});
    Frame({Up({900, 900})});
    EXPECT_TRUE(Clicks.empty());
    EXPECT_FALSE(button.IsPressed());

    // Dragging off and back on before releasing still clicks.
    Frame({Down({150, 150}), Move({900, 900}), Move({160, 160}), Up({160, 160})});
    // What counts is where press and release land, not the path between. All four events share one
    // frame, so they must be handled one by one in order; using just the last position would miss
    // the press.
    EXPECT_EQ(Clicks, (std::vector<std::string>{"B"}));
}

TEST_F(PointerRoutingTest, HoverHighlightsTheButtonUnderTheMouse) {
    Button& button = MakeButton("B", {100, 100}, {200, 100});
    // Hover follows from movement alone, with no button down, and ends as soon as the mouse is
    // elsewhere.
    Frame({Move({150, 150})});
    EXPECT_EQ(button.GetComponent<UIImage>()->StateTint, button.HighlightedColor);
    Frame({Move({900, 900})});
    EXPECT_EQ(button.GetComponent<UIImage>()->StateTint, button.NormalColor);
}

TEST_F(PointerRoutingTest, PointerDownButtonFiresOnceOnThePressInBindingOrder) {
    GameObject& object = Element("Surprise", {100, 100}, {200, 200});
    object.AddComponent<UIImage>();
    auto& button = object.AddComponent<PointerDownButton>();
    // The listeners hold this by reference, so it has to live until the last Frame of the test.
    std::vector<int> calls;
    button.OnPointerDownEvent.AddListener([&] { calls.push_back(1); });
    button.OnPointerDownEvent.AddListener([&] { calls.push_back(2); });

    // Fires on the press itself, with both listeners in the order they were added, before any
    // release is sent.
    Frame({Down({150, 150})});
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    Frame({Move({170, 170})});
    Frame({Up({170, 170})});
    Frame({Move({400, 400})});
    EXPECT_EQ(calls.size(), 2u) << "drag, release and click add nothing";

    // A touch counts as a press too.
    Frame({InputEvent::Finger(InputEvent::Type::FingerDown, 3, Mapped({150, 150}))});
    // One press adds two entries, one per listener, so the touch brings 2 to 4.
    EXPECT_EQ(calls.size(), 4u);
}

TEST_F(PointerRoutingTest, SceneBoundPressCallsRunInOrder) {
    // Bound by name in a scene file, calling a button's public Press of two other buttons.
    LoadSceneText(R"({"objects": [
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "First", "components": [{"type": "RectTransform"}, {"type": "Button"}]},
        {"name": "Second", "components": [{"type": "RectTransform"}, {"type": "Button"}]},
        {"name": "Press", "components": [
          {"type": "RectTransform", "AnchorMin": [0, 0], "AnchorMax": [0, 0], "Pivot": [0, 0],
           "AnchoredPosition": [1500, 50], "SizeDelta": [200, 200]},
          {"type": "UIImage"},
          {"type": "PointerDownButton", "_onPointerDown": [
            {"target": {"ref": "Canvas/Second"}, "component": "Button", "method": "Press"},
            {"target": {"ref": "Canvas/First"}, "component": "Button", "method": "Press"}]}]}
      ]}]})");
    // The scene binds Second before First, the reverse of their order in the hierarchy, so the
    // recorded order shows which of the two the event follows.
    std::vector<std::string> order;
    // The buttons exist once the scene text is loaded, so listeners can be added just now. Neither
    // has an image or a size, which does not matter because Press is called on them directly.
    for (const char* name : {"First", "Second"}) {
        GetScene()
            .Find(std::string("Canvas/") + name)
            ->GetComponent<Button>()
            ->OnClickEvent.AddListener([&order, name] { order.push_back(name); });
    }
    // With anchors and pivot at zero the button's lower left corner is at (1500, 50) and it spans
    // 200 each way, so the point is inside.
    Frame({Down({1600, 100})});
    EXPECT_EQ(order, (std::vector<std::string>{"Second", "First"}));
}

TEST_F(PointerRoutingTest, DraggingAListRowScrollsTheListInsteadOfClickingTheRow) {
    GameObject& listObject = Element("List", {100, 100}, {400, 300});
    auto& list = listObject.AddComponent<ScrollList>();
    // Without padding and spacing the row positions are plain multiples of 100.
    list.Padding = 0;
    list.Spacing = 0;
    for (int i = 0; i < 6; ++i) {
        // Position and width are left at zero for the list to fill in; the height of 100 is what
        // the rows bring along.
        MakeButton("Row" + std::to_string(i), {0, 0}, {0, 100}, &listObject);
    }
    Frame(); // lays the rows out: rows 0..2 visible
    // Six rows of 100 make 600, less the 300 visible, leaves 300 to scroll.
    EXPECT_FLOAT_EQ(list.MaxScroll(), 300.0f);

    // The list spans 100 to 400 in height and y grows upwards, so row 0 lies at 300 to 400.
    Click({300, 350}); // row 0 at the top
    EXPECT_EQ(Clicks, (std::vector<std::string>{"Row0"}));

    // The press starts on a row. The travel of 400 - 250 = 150 counts in full, including the first
    // small move of 10.
    Frame({Down({300, 250}), Move({300, 260}), Move({300, 400})}); // drag up by 150
    Frame({Up({300, 400})});
    EXPECT_FLOAT_EQ(list.ScrollOffset(), 150.0f);
    EXPECT_EQ(Clicks.size(), 1u) << "the drag cancelled the row's click";

    // The wheel would go well beyond the end from 150, so the offset stops at MaxScroll.
    Frame({InputEvent::Wheel(-10.0f), Move({300, 250})});
    EXPECT_FLOAT_EQ(list.ScrollOffset(), 300.0f) << "clamped at the end";
    // At offset 300 rows 0 to 2 have moved out at the top and Row3 sits where Row0 was. The hit
    // test must use the scrolled positions.
    Click({300, 350});
    EXPECT_EQ(Clicks.back(), "Row3") << "the top row after scrolling to the end";
}

} // namespace
