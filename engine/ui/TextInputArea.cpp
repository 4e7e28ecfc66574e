/*
 * Holds one process-wide record of whether text input is on and where, and passes both to SDL.
 * Begin and Follow go through Place, which maps the rectangle, remembers it and calls SDL only if
 * it differs from the last one. The record is updated even without video, so IsActive and
 * WindowArea still answer.
 */
#include "engine/ui/TextInputArea.h"

#include <SDL.h>

#include <cmath>

namespace engine::TextInputArea {
namespace {

struct State {
    CanvasToWindow Mapping;
    bool IsActive = false;
    std::optional<UiRect> Area;
};

State& Current() {
    static State state;
    return state;
}

bool HasVideo() {
    return SDL_WasInit(SDL_INIT_VIDEO) != 0;
}

void Place(const UiRect& canvasRect) {
    State& state = Current();
    const UiRect area = state.Mapping ? state.Mapping(canvasRect) : canvasRect;
    if (state.Area && *state.Area == area) {
        return;
    }
    state.Area = area;
    if (HasVideo()) {
        SDL_Rect rect{
            static_cast<int>(std::lround(area.Min.x)), static_cast<int>(std::lround(area.Min.y)),
            static_cast<int>(std::lround(area.Size.x)), static_cast<int>(std::lround(area.Size.y))};
        SDL_SetTextInputRect(&rect);
    }
}

} // namespace

void SetCanvasToWindow(CanvasToWindow mapping) {
    Current().Mapping = std::move(mapping);
}

void Begin(const UiRect& canvasRect) {
    State& state = Current();
    // Forgetting the old area makes Place hand over the rectangle even if it has not moved.
    state.Area.reset();
    // The rectangle first: an input method that starts reads where to show its window.
    Place(canvasRect);
    // A second Begin without an End moves the area but does not start SDL's input again.
    if (!state.IsActive && HasVideo()) {
        SDL_StartTextInput();
    }
    state.IsActive = true;
}

void Follow(const UiRect& canvasRect) {
    if (Current().IsActive) {
        Place(canvasRect);
    }
}

void End() {
    State& state = Current();
    if (state.IsActive && HasVideo()) {
        SDL_StopTextInput();
    }
    state.IsActive = false;
    state.Area.reset();
}

bool IsActive() {
    return Current().IsActive;
}

std::optional<UiRect> WindowArea() {
    return Current().Area;
}

} // namespace engine::TextInputArea
