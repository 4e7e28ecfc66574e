#pragma once
// SDL_image, loaded the first time it is needed: for pictures that are not the art build's
// prepared PNGs (those are inflated by the engine itself) and for saving PNGs. It brings
// the JPEG, TIFF and WebP libraries and their own, a dozen in all: runs that only read
// prepared art (headless rounds, most games) would otherwise link them at every start.

#include <SDL.h>

#include <string>

namespace engine {

struct SdlImageLibrary {
    SDL_Surface* (*LoadRw)(SDL_RWops* source, int freeSource) = nullptr;
    int (*SavePng)(SDL_Surface* surface, const char* file) = nullptr;
    std::string Problem; // why it could not be loaded; empty once it is

    bool IsLoaded() const { return Problem.empty(); }
};

// Loaded once for the program run (any thread) and never unloaded.
const SdlImageLibrary& SdlImage();

} // namespace engine
