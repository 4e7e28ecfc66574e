#include "engine/render/SdlImageLibrary.h"

#include <SDL_image.h>
#include <dlfcn.h>

namespace engine {
namespace {

// The soname the build's headers belong to (SDL_image 2 has kept it since 2.0.0).
constexpr const char* LIBRARY_FILE = "libSDL2_image-2.0.so.0";

template <class F>
void Resolve(void* library, const char* name, F& out, std::string& problem) {
    out = reinterpret_cast<F>(dlsym(library, name));
    if (!out && problem.empty()) {
        problem = std::string("the picture library ") + LIBRARY_FILE + " has no " + name;
    }
}

} // namespace

const SdlImageLibrary& SdlImage() {
    static const SdlImageLibrary library = [] {
        SdlImageLibrary l;
        void* handle = dlopen(LIBRARY_FILE, RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* reason = dlerror();
            l.Problem = std::string("the picture library cannot be loaded") +
                        (reason ? std::string(" (") + reason + ")" : std::string());
            return l;
        }
        // Typed by the header's declarations, so a changed signature fails to build.
        decltype(&IMG_Load_RW) load = nullptr;
        decltype(&IMG_SavePNG) save = nullptr;
        Resolve(handle, "IMG_Load_RW", load, l.Problem);
        Resolve(handle, "IMG_SavePNG", save, l.Problem);
        l.LoadRw = load;
        l.SavePng = save;
        return l;
    }();
    return library;
}

} // namespace engine
