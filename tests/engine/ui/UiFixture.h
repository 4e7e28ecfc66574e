#pragma once
// An engine with input and UI systems, a canvas and helpers that build widgets in code and
// play pointer, key and text input through real input frames. Pointer events carry canvas
// pixels, as the app's pointer mapping delivers them.

#include "engine/input/InputSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiComponents.h"
#include "engine/ui/UiSystem.h"
#include "support/EngineFixture.h"

#include <string>
#include <vector>

namespace ui_testing {

using namespace engine;

class UiFixture : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        RegisterUiComponents();
        Eng().SetScene(std::make_unique<Scene>("Ui"));
        _input = &Eng().AddSystem(std::make_unique<InputSystem>()).State();
        _ui = &Eng().AddSystem(std::make_unique<UiSystem>());
        CanvasObject = &GetScene().CreateObject("Canvas");
        TheCanvas = &CanvasObject->AddComponent<Canvas>();
    }

    // A child object with a RectTransform at a fixed canvas rectangle (min corner, size).
    GameObject& Element(const std::string& name, Vector2 min, Vector2 size,
                        GameObject* parent = nullptr) {
        GameObject& object =
            GetScene().CreateObject(name, &(parent ? parent : CanvasObject)->GetTransform());
        auto& rect = object.AddComponent<RectTransform>();
        const UiRect parentRect = rect.ParentRect();
        rect.AnchorMin = rect.AnchorMax = {0.0f, 0.0f};
        rect.Pivot = {0.0f, 0.0f};
        rect.AnchoredPosition = min - parentRect.Min;
        rect.SizeDelta = size;
        return object;
    }

    // Runs one frame with these input events.
    void Frame(const std::vector<InputEvent>& events = {}) {
        _input->BeginFrame();
        for (const InputEvent& e : events) {
            _input->Apply(e);
        }
        Step();
    }

    // Where a finger event at a canvas point is placed (already mapped).
    static Vector2 Mapped(Vector2 canvas) { return canvas; }
    static InputEvent Down(Vector2 canvas) {
        return InputEvent::MouseDown(SDL_BUTTON_LEFT, Mapped(canvas));
    }
    static InputEvent Up(Vector2 canvas) {
        return InputEvent::MouseUp(SDL_BUTTON_LEFT, Mapped(canvas));
    }
    static InputEvent Move(Vector2 canvas) { return InputEvent::PointerMoved(Mapped(canvas)); }
    static InputEvent Key(SDL_Scancode key) { return InputEvent::KeyDown(key); }
    static InputEvent KeyUp(SDL_Scancode key) { return InputEvent::KeyUp(key); }

    void Click(Vector2 canvas) { Frame({Move(canvas), Down(canvas), Up(canvas)}); }
    void Tap(SDL_Scancode key) { Frame({Key(key), KeyUp(key)}); }

    Input& In() { return *_input; }
    UiSystem& Ui() { return *_ui; }

    GameObject* CanvasObject = nullptr;
    Canvas* TheCanvas = nullptr;

private:
    Input* _input = nullptr;
    UiSystem* _ui = nullptr;
};

} // namespace ui_testing
