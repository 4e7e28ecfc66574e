/*
 * Turns one frame of input into calls on UI widgets. Each frame first gathers the nodes of the
 * scene's live canvases from back to front, then routes pointers, keys and scrolling, and finally
 * updates hover and tint. Hit tests walk that node list backwards, so the topmost element wins,
 * and then climb to the nearest enabled widget. Focus and the presses in progress outlive the
 * frame, so they are checked again before use. Handlers may change the scene midway, which is why
 * cached tree data is read only while the scene's structure version still matches.
 */
#include "engine/ui/UiSystem.h"

#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/FocusScope.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollList.h"
#include "engine/ui/TextField.h"
#include "engine/ui/TextInputArea.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {
namespace {

using Type = InputEvent::Type;

// Accepts null, so the result of a handle's Get can be passed straight in.
bool IsLive(const Selectable* s) {
    return s && s->IsActiveAndEnabled() && !s->GetGameObject().IsDestroying();
}

// Climbs from the object itself to the root and returns the nearest enabled T, or null; a null
// object is allowed. ForEachComponent visits all components, so the check on found keeps the first
// one.
template <class T>
T* InParents(GameObject* object) {
    for (Transform* t = object ? &object->GetTransform() : nullptr; t; t = t->Parent()) {
        T* found = nullptr;
        t->GetGameObject().ForEachComponent<T>([&found](T& c) {
            if (!found && c.IsEnabled()) {
                found = &c;
            }
        });
        if (found) {
            return found;
        }
    }
    return nullptr;
}

// An object counts as its own ancestor here; the focus scope and cover checks rely on that.
bool IsAncestorOf(const GameObject& ancestor, const GameObject& object) {
    for (const Transform* t = &object.GetTransform(); t; t = t->Parent()) {
        if (&t->GetGameObject() == &ancestor) {
            return true;
        }
    }
    return false;
}

bool AnyKeyDown(const Input& input, std::initializer_list<const char*> names) {
    return std::any_of(names.begin(), names.end(),
                       [&](const char* name) { return input.GetKeyDown(name); });
}

} // namespace

// ---- elements ----

void UiSystem::CollectNodes() {
    _nodes.clear();
    // Version 0 means nothing was collected, so AreNodeTreesCurrent answers false if the method
    // returns early.
    _nodesVersion = 0;
    Engine* engine = Engine::CurrentOrNull();
    if (!engine) {
        return;
    }
    // The awake canvases of this scene, by sort order, then in scene (creation) order; a list
    // of them, not a search of every object, as this runs every frame.
    std::vector<Canvas*>& canvases = _canvases;
    canvases.clear();
    const Scene& scene = engine->GetScene();
    _nodesVersion = scene.StructureVersion();
    for (Canvas* canvas : Canvas::Live()) {
        const GameObject& object = canvas->GetGameObject();
        if (&object.GetScene() == &scene && !object.IsDestroying() &&
            canvas->IsActiveAndEnabled()) {
            canvases.push_back(canvas);
        }
    }
    std::sort(canvases.begin(), canvases.end(), [](const Canvas* a, const Canvas* b) {
        if (a->SortOrder != b->SortOrder) {
            return a->SortOrder < b->SortOrder;
        }
        // std::sort does not keep equal elements in order, so the instance id settles ties;
        // without it, overlapping canvases of equal SortOrder could swap between frames.
        return a->GetGameObject().InstanceId() < b->GetGameObject().InstanceId();
    });
    for (Canvas* canvas : canvases) {
        canvas->AppendNodes(_nodes);
    }
}

bool UiSystem::AreNodeTreesCurrent() const {
    Engine* engine = Engine::CurrentOrNull();
    return engine && _nodesVersion != 0 && engine->GetScene().StructureVersion() == _nodesVersion;
}

// Finds the topmost node under the point that has an enabled graphic marked as a raycast target.
// Nodes without such a graphic let the search go on to what lies beneath. The object returned need
// not carry a widget; HandlerFor climbs from it to find one.
GameObject* UiSystem::Raycast(Vector2 p) const {
    const bool isTreeCurrent = AreNodeTreesCurrent();
    for (auto node = _nodes.rbegin(); node != _nodes.rend(); ++node) {
        if (!node->BlocksRaycasts || !node->Rect.Contains(p)) {
            continue;
        }
        bool isTarget = false;
        auto look = [&isTarget](const UiGraphic& graphic) {
            isTarget = isTarget || (graphic.IsEnabled() && graphic.IsRaycastTarget);
        };
        // The tree's cached graphics spare a component lookup, but they may be read only while the
        // structure is unchanged; otherwise the object itself is asked.
        if (isTreeCurrent && node->Tree) {
            for (const UiGraphic* graphic : node->Tree->Graphics(node->Entry)) {
                look(*graphic);
            }
        } else {
            node->Object->ForEachComponent<UiGraphic>(look);
        }
        if (isTarget) {
            return node->Object;
        }
    }
    return nullptr;
}

// The widget returned may be switched off for interaction; callers check that themselves, so such
// a widget can still swallow a press.
Selectable* UiSystem::HandlerFor(GameObject* hit) const {
    return InParents<Selectable>(hit);
}

Selectable* UiSystem::HandlerAt(Vector2 canvasPoint) {
    // Callers may ask outside Process, when the node list could be out of date.
    CollectNodes();
    return HandlerFor(Raycast(canvasPoint));
}

Dropdown* UiSystem::OpenDropdown() const {
    for (const UiNode& node : _nodes) {
        for (Dropdown* dropdown : node.Object->GetComponents<Dropdown>()) {
            if (dropdown->IsEnabled() && dropdown->IsOpen()) {
                return dropdown;
            }
        }
    }
    return nullptr;
}

GameObject* UiSystem::ActiveFocusScope() const {
    for (auto node = _nodes.rbegin(); node != _nodes.rend(); ++node) {
        if (FocusScope* scope = node->Object->GetComponent<FocusScope>();
            scope && scope->IsEnabled()) {
            return node->Object;
        }
    }
    return nullptr;
}

bool UiSystem::IsInsideFocusScope(const Selectable& s) const {
    const GameObject* scope = ActiveFocusScope();
    return !scope || IsAncestorOf(*scope, s.GetGameObject());
}

// Lists what keyboard and gamepad may reach, in node order, which is also the Tab order. Each
// widget that passes the cheaper checks costs a raycast in IsCovered, so this is called only when
// focus is to move.
std::vector<Selectable*> UiSystem::FocusCandidates() const {
    std::vector<Selectable*> out;
    const GameObject* scope = ActiveFocusScope();
    for (const UiNode& node : _nodes) {
        if (scope && !IsAncestorOf(*scope, *node.Object)) {
            continue;
        }
        for (Selectable* s : node.Object->GetComponents<Selectable>()) {
            if (s->IsEnabled() && s->IsFocusable() && s->IsInteractable() && !IsCovered(*s)) {
                out.push_back(s);
            }
        }
    }
    return out;
}

bool UiSystem::IsCovered(const Selectable& s) const {
    // Items of a scrolling list may sit outside its view: the list brings them into it.
    if (InParents<ScrollList>(const_cast<GameObject*>(&s.GetGameObject()))) {
        return false;
    }
    const GameObject* hit = Raycast(s.Rect().Center());
    // A hit on a child, such as a button's label, or on a parent, such as the panel behind it, is
    // not a cover. No hit at all also counts as uncovered.
    return hit && !IsAncestorOf(s.GetGameObject(), *hit) && !IsAncestorOf(*hit, s.GetGameObject());
}

// ---- frame ----

void UiSystem::OnFrameBegin() {
    Process(GetInput());
}

// Drops all that refers to objects of the old scene. _lastStick is kept, so a stick held through
// the change does not count as a new push.
void UiSystem::OnSceneUnloaded() {
    _pointers.clear();
    _focus.Reset();
    _nodes.clear();
    _nodesVersion = 0;
    _canvases.clear();
}

void UiSystem::Process(const Input& input) {
    CollectNodes();
    // Focus is dropped when its widget was disabled or is being destroyed, or when a panel with a
    // focus scope opened elsewhere. This comes before key routing so that keys do not reach such a
    // widget.
    if (Selectable* focused = _focus.Get();
        focused && (!IsLive(focused) || !IsInsideFocusScope(*focused))) {
        SetFocus(nullptr);
    }
    RoutePointers(input);
    RouteKeys(input);
    RouteScrolling(input, input.PointerPosition());
    UpdateTints(input.PointerPosition());
}

// ---- focus ----

Selectable* UiSystem::Focused() const {
    return _focus.Get();
}

void UiSystem::SetFocus(Selectable* selectable) {
    Selectable* old = _focus.Get();
    if (old == selectable) {
        return;
    }
    // The new focus is stored before the widgets are told, so a callback that asks for Focused()
    // gets the new one.
    _focus.Reset(selectable);
    if (old) {
        old->SetFocused(false);
    }
    if (selectable) {
        selectable->SetFocused(true);
        if (auto* list =
                InParents<ScrollList>(selectable->GetTransform().Parent()
                                          ? &selectable->GetTransform().Parent()->GetGameObject()
                                          : nullptr)) {
            list->ScrollIntoView(selectable->Rect());
        }
    }
}

void UiSystem::MoveFocusInOrder(int step) {
    const auto candidates = FocusCandidates();
    if (candidates.empty()) {
        return;
    }
    const int count = static_cast<int>(candidates.size());
    auto found = std::find(candidates.begin(), candidates.end(), _focus.Get());
    // When the focus is not among the candidates, the start lies just outside the list: a step of
    // 1 lands on the first entry, a step of -1 on the last.
    int index = found == candidates.end() ? (step > 0 ? -1 : count)
                                          : static_cast<int>(found - candidates.begin());
    // The added count handles C++'s negative remainder: with 5 entries, index 0 and step -1 give
    // -1, then 4.
    index = ((index + step) % count + count) % count;
    SetFocus(candidates[static_cast<size_t>(index)]);
}

void UiSystem::MoveFocusToward(Vector2 direction) {
    const auto candidates = FocusCandidates();
    Selectable* current = _focus.Get();
    // Without a usable starting point, the first candidate takes the focus whatever the direction.
    if (!current || std::find(candidates.begin(), candidates.end(), current) == candidates.end()) {
        if (!candidates.empty()) {
            SetFocus(candidates.front());
        }
        return;
    }
    const Vector2 from = current->Rect().Center();
    Selectable* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (Selectable* candidate : candidates) {
        const Vector2 delta = candidate->Rect().Center() - from;
        const float along = delta.x * direction.x + delta.y * direction.y;
        // Only widgets more than one pixel ahead qualify. There is no wrap-around, so at the edge
        // the focus stays put.
        if (candidate == current || along <= 1.0f) {
            continue;
        }
        const float across = std::fabs(delta.x * direction.y - delta.y * direction.x);
        // Sideways distance counts double, to favour widgets in line. Moving right, an offset of
        // (100, 0) scores 100 and beats (40, 40), which scores 40 + 80 = 120.
        const float score = along + 2.0f * across;
        if (score < bestScore) {
            bestScore = score;
            best = candidate;
        }
    }
    if (best) {
        SetFocus(best);
    }
}

// ---- pointer ----

void UiSystem::RoutePointers(const Input& input) {
    // Events are replayed in order, so a press and release within one frame still make a click.
    // Fingers use their event's Device as pointer id, the mouse uses MOUSE_POINTER.
    for (const InputEvent& e : input.CurrentFrame().Events) {
        const Vector2 p = e.Position;
        const bool isLeftMouse =
            e.Button.Source == InputButton::Device::Mouse && e.Button.Code == SDL_BUTTON_LEFT;
        switch (e.Kind) {
        case Type::ButtonDown:
            if (isLeftMouse) {
                PointerDown(MOUSE_POINTER, p);
            }
            break;
        case Type::ButtonUp:
            if (isLeftMouse) {
                PointerUp(MOUSE_POINTER, p);
            }
            break;
        case Type::PointerMove:
            PointerMove(MOUSE_POINTER, p);
            break;
        case Type::FingerDown:
            PointerDown(e.Device, p);
            break;
        case Type::FingerMove:
            PointerMove(e.Device, p);
            break;
        case Type::FingerUp:
            PointerUp(e.Device, p);
            break;
        default:
            break;
        }
    }
}

void UiSystem::PointerDown(std::int64_t id, Vector2 p) {
    if (Dropdown* open = OpenDropdown()) {
        // An open list takes the press: pick an option or close.
        const int option = open->OptionAt(p);
        // No pointer is recorded for this press, so its release finds nothing and cannot click the
        // widget below.
        open->Close();
        if (option >= 0) {
            open->SetValue(option);
        }
        return;
    }
    Selectable* handler = HandlerFor(Raycast(p));
    if (!handler || !handler->IsInteractable()) {
        // Pressing empty space clears the focus, while pressing a widget that is not interactable
        // leaves it as it was.
        if (!handler) {
            SetFocus(nullptr);
        }
        return;
    }
    if (handler->IsFocusable() && (_isFocusOnPress || dynamic_cast<TextField*>(handler))) {
        SetFocus(handler);
    } else if (Selectable* focused = _focus.Get(); focused && dynamic_cast<TextField*>(focused)) {
        SetFocus(nullptr); // pressing elsewhere ends editing
    }
    // The press is remembered by pointer id, so later moves and the release go to this widget even
    // when the pointer has left it.
    _pointers[id] = Pointer{Handle<Selectable>(handler), p, false};
    handler->SetPressed(true);
    handler->OnPointerDown(p);
}

void UiSystem::PointerMove(std::int64_t id, Vector2 p) {
    auto found = _pointers.find(id);
    if (found == _pointers.end()) {
        return;
    }
    Pointer& pointer = found->second;
    Selectable* pressed = pointer.Pressed.Get();
    // Forgetting the press here means that a later release does nothing, even if the widget is
    // enabled again by then.
    if (!IsLive(pressed)) {
        _pointers.erase(found);
        return;
    }
    if (pressed->WantsDrag()) {
        pressed->OnDrag(p);
        return;
    }
    // Measured in a straight line from the press point: (8, 8) is about 11.3 pixels and stays a
    // press, (9, 9) is about 12.7 and may become a drag.
    if ((p - pointer.Start).Magnitude() <= DRAG_THRESHOLD) {
        return;
    }
    Transform* parent = pressed->GetTransform().Parent();
    // Climbs from one enclosing widget to the next until one wants drags and is interactable. If
    // none does, the press stays with its widget, and a release over it still clicks.
    for (; parent; parent = parent->Parent()) {
        Selectable* container = InParents<Selectable>(&parent->GetGameObject());
        if (!container) {
            break;
        }
        if (container->WantsDrag() && container->IsInteractable()) {
            pressed->SetPressed(false);
            // The first widget gets its release before the container takes over, so it is not left
            // pressed; IsClickCancelled then keeps the final release from clicking the container.
            pressed->OnPointerUp(p);
            pointer.Pressed.Reset(container);
            pointer.IsClickCancelled = true;
            container->SetPressed(true);
            // The container is given the original press point and then the current one, so it
            // learns of the whole movement, including the part below the threshold.
            container->OnPointerDown(pointer.Start);
            container->OnDrag(p);
            return;
        }
        parent = &container->GetTransform();
    }
}

void UiSystem::PointerUp(std::int64_t id, Vector2 p) {
    auto found = _pointers.find(id);
    if (found == _pointers.end()) {
        return;
    }
    // Copied because the erase would leave a reference dangling. The entry is gone before any
    // callback runs.
    const Pointer pointer = found->second;
    _pointers.erase(found);
    Selectable* pressed = pointer.Pressed.Get();
    if (!pressed) {
        return;
    }
    pressed->SetPressed(false);
    pressed->OnPointerUp(p);
    const bool isOver = HandlerFor(Raycast(p)) == pressed;
    // Liveness is checked after OnPointerUp, since that handler may have disabled or destroyed the
    // widget.
    if (!pointer.IsClickCancelled && isOver && IsLive(pressed) && pressed->IsInteractable()) {
        pressed->OnClick(p);
    }
}

// ---- keys and gamepad ----

bool UiSystem::RouteEditing(const Input& input) {
    auto* field = dynamic_cast<TextField*>(_focus.Get());
    if (!field || !field->IsEditing()) {
        return false;
    }
    if (!field->IsInteractable()) {
        field->EndEdit(); // switched off (or its group was) while being edited
        return false;
    }
    TextInputArea::Follow(field->Rect()); // the candidate window stays at the field
    field->Type(input.TypedText());
    if (input.HasCompositionChanged()) {
        field->SetComposition(input.CompositionText());
    }
    if (input.GetKeyDown("Backspace")) {
        field->Backspace();
    }
    if (AnyKeyDown(input, {"Return", "KeypadEnter", "Escape"})) {
        field->EndEdit();
    } else if (input.GetKeyDown("Tab")) {
        field->EndEdit();
        // The edit ends first, then the focus moves on, backwards with Shift held.
        MoveFocusInOrder(input.GetKey("LeftShift") || input.GetKey("RightShift") ? -1 : 1);
    }
    return true;
}

Vector2 UiSystem::NavigationDirection(const Input& input) {
    // SDL's vertical stick axis grows downwards; it is negated to match the canvas, where up is
    // positive.
    Vector2 stick{input.GetGamepadAxis(SDL_CONTROLLER_AXIS_LEFTX),
                  -input.GetGamepadAxis(SDL_CONTROLLER_AXIS_LEFTY)};
    Vector2 stickDirection;
    if (std::fabs(stick.x) >= STICK_THRESHOLD || std::fabs(stick.y) >= STICK_THRESHOLD) {
        // The stronger axis wins, and a tie goes to the horizontal: (0.7, 0.6) becomes right.
        stickDirection = std::fabs(stick.x) >= std::fabs(stick.y)
                             ? Vector2{stick.x > 0 ? 1.0f : -1.0f, 0.0f}
                             : Vector2{0.0f, stick.y > 0 ? 1.0f : -1.0f};
    }
    // A held stick reports its direction once. It reports again after changing direction or after
    // falling below the threshold on both axes, which resets _lastStick to zero.
    const bool isNewStick = stickDirection != _lastStick;
    _lastStick = stickDirection;
    if (isNewStick && stickDirection != Vector2{}) {
        return stickDirection;
    }
    if (!input.AnyButtonWentDown()) {
        return {};
    }
    if (AnyKeyDown(input, {"Up", "GamepadDPadUp"})) {
        return {0.0f, 1.0f};
    }
    if (AnyKeyDown(input, {"Down", "GamepadDPadDown"})) {
        return {0.0f, -1.0f};
    }
    if (AnyKeyDown(input, {"Left", "GamepadDPadLeft"})) {
        return {-1.0f, 0.0f};
    }
    if (AnyKeyDown(input, {"Right", "GamepadDPadRight"})) {
        return {1.0f, 0.0f};
    }
    return {};
}

void UiSystem::RouteKeys(const Input& input) {
    if (RouteEditing(input)) {
        return;
    }
    // Below, only keys that went down this frame do anything (the stick aside): most frames
    // have none, and then asking for each by name is wasted.
    const bool isAnyDown = input.AnyButtonWentDown();
    if (isAnyDown && input.GetKeyDown("Tab")) {
        MoveFocusInOrder(input.GetKey("LeftShift") || input.GetKey("RightShift") ? -1 : 1);
    } else if (isAnyDown && input.GetKeyDown("GamepadBack")) {
        MoveFocusInOrder(1); // the gamepad's Tab, for games whose d-pad does not start focus
    }
    // The direction is asked for before the focus conditions are tested, so the stick state is
    // updated even when navigation may not start a focus.
    if (const Vector2 direction = NavigationDirection(input);
        direction != Vector2{} && (_doesNavigationStartFocus || _focus.Get())) {
        Selectable* focused = _focus.Get();
        // The focused widget gets the first chance to use the direction, as a slider would; focus
        // moves only if OnMove declines or the widget is not interactable.
        if (!focused || !focused->IsInteractable() || !focused->OnMove(direction)) {
            MoveFocusToward(direction);
        }
    }
    // Read again because the steps above may have moved the focus; a submit in the same frame goes
    // to the newly focused widget.
    Selectable* focused = _focus.Get();
    if (!focused || !isAnyDown) {
        return;
    }
    if (AnyKeyDown(input, {"Return", "KeypadEnter", "Space", "GamepadA"}) &&
        focused->IsInteractable() && !IsCovered(*focused)) {
        focused->OnSubmit();
    }
    // Cancelling needs neither an interactable nor an uncovered widget, unlike submitting.
    if (AnyKeyDown(input, {"Escape", "GamepadB"})) {
        focused->OnCancel();
    }
}

void UiSystem::RouteScrolling(const Input& input, Vector2 pointer) {
    const float pages = !input.AnyButtonWentDown() ? 0.0f
                                                   : (input.GetKeyDown("PageDown") ? 1.0f : 0.0f) -
                                                         (input.GetKeyDown("PageUp") ? 1.0f : 0.0f);
    const float wheel = input.WheelDelta();
    if (pages == 0.0f && wheel == 0.0f) {
        return;
    }
    // The list under the pointer scrolls, even for the page keys; the focus plays no part.
    ScrollList* list = InParents<ScrollList>(Raycast(pointer));
    if (!list || !list->IsInteractable()) {
        return;
    }
    // A page is 0.8 of the view's height, so some of the old content stays visible: a 300-pixel
    // list moves by 240. PageUp and PageDown together cancel out.
    list->ScrollBy(-wheel * list->WheelStep + pages * list->Rect().Size.y * 0.8f);
}

// Runs last in the frame, so hover and tint show the state the handlers have left behind.
void UiSystem::UpdateTints(Vector2 pointer) {
    Selectable* hovered = HandlerFor(Raycast(pointer));
    // What the widgets' handlers did this frame may have changed the structure; then the
    // nodes' trees are out of date and everything is looked up again.
    const bool isTreeCurrent = AreNodeTreesCurrent();
    // Widgets under the same canvas groups (a panel's buttons) share the groups' answer, and
    // tinting changes no group: it is asked once for all of them.
    const UiTreeCache* askedTree = nullptr;
    std::uint32_t askedKey = 0;
    bool isAllowed = false;
    for (const UiNode& node : _nodes) {
        if (isTreeCurrent && node.Tree) {
            if (!node.HasSelectables) {
                continue;
            }
            const auto widgets = node.Tree->Selectables(node.Entry);
            // Only the latest answer is remembered, so the saving comes from neighbouring nodes
            // with the same key. The tree is compared as well, since a key is asked of one tree.
            if (const std::uint32_t key = node.Tree->InteractionKey(node.Entry);
                node.Tree != askedTree || key != askedKey) {
                askedTree = node.Tree;
                askedKey = key;
                isAllowed = node.Tree->AllowsInteraction(node.Entry);
            }
            for (const UiTreeCache::Tinted& t : widgets) {
                t.Widget->SetHovered(t.Widget == hovered);
                t.Widget->ApplyStateTint(isAllowed, *t.Target);
            }
            continue;
        }
        // Without a current tree, each widget is found on its object and works out its own
        // interaction state and tint target.
        node.Object->ForEachComponent<Selectable>([hovered](Selectable& s) {
            s.SetHovered(&s == hovered);
            s.ApplyStateTint();
        });
    }
}

} // namespace engine
