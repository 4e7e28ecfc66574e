#pragma once
// Routes input to the widgets of every active Canvas, once per frame after input is fed.
// Pointer positions are read as canvas pixels (origin bottom-left, y up): the app maps SDL's
// window points into that space through Input::SetPointerMapping.
//
// Pointer (mouse and each touch separately): a press goes to the topmost raycast target
// under it (canvas groups without BlocksRaycasts let it through) and from there to the
// nearest widget at or above it; widgets that are not interactable swallow the press but do
// nothing. A release over the pressed widget is a click. Dragging past DRAG_THRESHOLD
// pixels hands a press on a non-dragging widget (a button in a list) to the nearest
// dragging container (the scroll list), and then no click follows.
//
// Keyboard and gamepad: Tab / Shift+Tab (or a gamepad's Back) cycle the focus through
// focusable widgets in hierarchy order; arrows, d-pad and left stick move it to the nearest widget
// that way (a focused slider or selector uses Left/Right itself); Enter, Space or A activates;
// Escape or B closes an open dropdown or ends editing. Inside the topmost FocusScope (an open
// panel) focus stays within that panel. While a text field is edited, typed text,
// composition and Backspace go to it and Enter / Escape end it.

#include "engine/core/EngineSystem.h"
#include "engine/core/Object.h"
#include "engine/ui/UiTree.h"

#include <cstdint>
#include <map>
#include <vector>

namespace engine {

class Canvas;
class Dropdown;
class Input;
class Selectable;

class UiSystem final : public EngineSystem {
public:
    static constexpr float DRAG_THRESHOLD = 12.0f;
    static constexpr float STICK_THRESHOLD = 0.5f;
    static constexpr std::int64_t MOUSE_POINTER = -1;

    void OnFrameBegin() override;
    void OnSceneUnloaded() override;
    // Routes one frame of input (OnFrameBegin passes the engine's).
    void Process(const Input& input);

    Selectable* Focused() const;
    void SetFocus(Selectable* selectable);

    // The widget that would get a press at a canvas point (rebuilds the element list).
    Selectable* HandlerAt(Vector2 canvasPoint);

    // Games whose keys double as menu keys (arrows move, Space acts) turn these off:
    // then a pressed button does not keep the keyboard focus (text fields still take it),
    // and arrows or a d-pad only move a focus that Tab (or Back) has already given.
    void SetFocusOnPress(bool bFocus) { _isFocusOnPress = bFocus; }
    void SetNavigationStartsFocus(bool bStarts) { _doesNavigationStartFocus = bStarts; }

private:
    bool _isFocusOnPress = true;
    bool _doesNavigationStartFocus = true;

    struct Pointer {
        Handle<Selectable> Pressed;
        Vector2 Start;
        bool IsClickCancelled = false;
    };

    void CollectNodes();
    // Whether what the nodes name of their trees (components, places) may still be read: the
    // scene's structure is as it was when they were collected.
    bool AreNodeTreesCurrent() const;
    GameObject* Raycast(Vector2 p) const;
    Selectable* HandlerFor(GameObject* hit) const;
    Dropdown* OpenDropdown() const;
    std::vector<Selectable*> FocusCandidates() const;
    // The topmost active panel that keeps focus inside it, or none.
    GameObject* ActiveFocusScope() const;
    bool IsInsideFocusScope(const Selectable& s) const;
    // Something else that takes the pointer lies over its centre (a cover, another panel):
    // what the pointer cannot press, the keyboard does not reach either.
    bool IsCovered(const Selectable& s) const;

    void RoutePointers(const Input& input);
    void PointerDown(std::int64_t id, Vector2 p);
    void PointerMove(std::int64_t id, Vector2 p);
    void PointerUp(std::int64_t id, Vector2 p);

    void RouteKeys(const Input& input);
    bool RouteEditing(const Input& input);
    Vector2 NavigationDirection(const Input& input);
    void MoveFocusInOrder(int step);
    void MoveFocusToward(Vector2 direction);
    void RouteScrolling(const Input& input, Vector2 pointer);
    void UpdateTints(Vector2 pointer);

    std::vector<UiNode> _nodes;
    std::uint64_t _nodesVersion = 0; // the scene's structure version they were collected at
    std::vector<Canvas*> _canvases;
    std::map<std::int64_t, Pointer> _pointers;
    Handle<Selectable> _focus;
    Vector2 _lastStick;
};

} // namespace engine
