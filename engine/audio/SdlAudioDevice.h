#pragma once
// The sound card through SDL: 48 kHz float stereo with a small buffer, whose callback thread
// drives an AudioRenderer. Opening fails cleanly (a message, no device) where there is no card.

#include "engine/audio/AudioRenderer.h"

#include <SDL.h>

#include <memory>
#include <string>

namespace engine {

class SdlAudioDevice {
public:
    static constexpr int BUFFER_FRAMES = 512;

    struct OpenResult {
        std::unique_ptr<SdlAudioDevice> Device;
        std::string Error;
    };
    // Starts playback at once; the renderer must outlive the device.
    static OpenResult Open(AudioRenderer& renderer, int bufferFrames = BUFFER_FRAMES);

    // Stops the callback (waiting for a running one to return) and releases the card.
    ~SdlAudioDevice();
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    const std::string& DriverName() const { return _driver; }

private:
    SdlAudioDevice(SDL_AudioDeviceID device, std::string driver);
    static void SDLCALL Callback(void* user, Uint8* stream, int length);

    SDL_AudioDeviceID _device = 0;
    std::string _driver;
};

} // namespace engine
