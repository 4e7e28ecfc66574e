#pragma once
// Turns SDL's input events into InputEvents. Controller hot-plug is left to Input, which
// has to open the device first to learn its instance id.

#include "engine/input/InputEvent.h"

#include <optional>

namespace engine::SdlEvents {

// Nothing for events that are not input, are key repeats, name a button that has no name
// (so nothing could ever query it), or are SDL's mouse emulation of touches (touches are
// reported as fingers). Touch coordinates become pixels of the touched window, or of
// `fallbackWindowSize` when SDL cannot name that window.
std::optional<InputEvent> Translate(const SDL_Event& event, Vector2 fallbackWindowSize);

// SDL's signed 16-bit axis reading as [-1, 1].
float AxisValue(Sint16 raw);

} // namespace engine::SdlEvents
