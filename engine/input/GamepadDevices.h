#pragma once
// Keeps SDL game controllers open while they are plugged in. SDL only reports a
// controller's buttons and sticks while it is open, and reports it by an instance id that
// differs from the device index it announced itself with.

#include <SDL2/SDL.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace engine {

class GamepadDevices {
public:
    // Opens the controller SDL announced at `deviceIndex`; its instance id, or nothing (and a
    // log line) when it cannot be opened, e.g. without a game controller subsystem.
    std::optional<std::int64_t> Open(int deviceIndex);
    // True when the instance was open here.
    bool Close(std::int64_t instanceId);
    std::size_t Count() const { return _open.size(); }

private:
    struct Closer {
        // SDL_Quit already closes every controller; closing again would touch freed memory.
        void operator()(SDL_GameController* controller) const {
            if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0) {
                SDL_GameControllerClose(controller);
            }
        }
    };
    struct OpenPad {
        std::int64_t InstanceId = 0;
        std::unique_ptr<SDL_GameController, Closer> Handle;
    };

    std::vector<OpenPad> _open;
};

} // namespace engine
