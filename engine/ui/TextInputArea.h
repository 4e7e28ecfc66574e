#pragma once
// The system's text input while a text field is edited: switched on for the edit (so an
// input method can compose Korean or Japanese) and off afterwards (so it never takes the
// game's keys), with the input method's candidate window placed at the field.
//
// Fields name their rectangle in canvas pixels; the program maps that to window points
// (SetCanvasToWindow), since only it knows the window's size and letterbox. Without a
// video subsystem (headless runs, tests) nothing reaches SDL, but the area is still kept.

#include "engine/ui/UiRect.h"

#include <functional>
#include <optional>

namespace engine::TextInputArea {

// Window points of a canvas rectangle (x right, y down, origin top-left).
using CanvasToWindow = std::function<UiRect(const UiRect& canvasRect)>;
void SetCanvasToWindow(CanvasToWindow mapping);

// Starts text input for a field at this canvas rectangle.
void Begin(const UiRect& canvasRect);
// The edited field is (still) here; the system hears of it only when it moved.
void Follow(const UiRect& canvasRect);
void End();

bool IsActive();
// The rectangle last handed to the system, in window points (the canvas rectangle when no
// mapping is set); empty when input is off.
std::optional<UiRect> WindowArea();

} // namespace engine::TextInputArea
