/*
 * Owns the handles of opened SDL controllers, one entry per instance id. Open turns a device index
 * into that id, and Close takes the id, since the index no longer identifies an opened pad.
 */
#include "engine/input/GamepadDevices.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <string>

namespace engine {

std::optional<std::int64_t> GamepadDevices::Open(int deviceIndex) {
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) {
        Log::Error("gamepad " + std::to_string(deviceIndex) +
                   ": not opened, the game controller subsystem is not running");
        return std::nullopt;
    }
    // Owned from the start, so each return below releases the handle unless it was moved into the
    // list.
    std::unique_ptr<SDL_GameController, Closer> handle(SDL_GameControllerOpen(deviceIndex));
    if (!handle) {
        Log::Error("gamepad " + std::to_string(deviceIndex) +
                   ": cannot be opened: " + SDL_GetError());
        return std::nullopt;
    }
    const std::int64_t id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(handle.get()));
    auto same = [id](const OpenPad& pad) { return pad.InstanceId == id; };
    // SDL counts repeated opens of one controller. For a duplicate, the extra handle is closed on
    // return and the stored one stays open.
    if (std::none_of(_open.begin(), _open.end(), same)) {
        Log::Info("gamepad connected: " + std::string(SDL_GameControllerName(handle.get())
                                                          ? SDL_GameControllerName(handle.get())
                                                          : "unnamed"));
        _open.push_back({id, std::move(handle)});
    }
    return id;
}

bool GamepadDevices::Close(std::int64_t instanceId) {
    auto found = std::find_if(_open.begin(), _open.end(), [instanceId](const OpenPad& pad) {
        return pad.InstanceId == instanceId;
    });
    if (found == _open.end()) {
        return false;
    }
    // Erasing the entry destroys its handle, which closes the controller through Closer.
    _open.erase(found);
    return true;
}

} // namespace engine
