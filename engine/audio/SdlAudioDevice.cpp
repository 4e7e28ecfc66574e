/*
 * Opens the default output through SDL and lets its callback pull sound from the renderer. Open
 * holds one reference on SDL's audio subsystem, which a failed open gives back at once and a
 * successful one leaves to the destructor.
 */
#include "engine/audio/SdlAudioDevice.h"

#include "engine/audio/AudioClip.h"

namespace engine {

SdlAudioDevice::OpenResult SdlAudioDevice::Open(AudioRenderer& renderer, int bufferFrames) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return {nullptr, SDL_GetError()};
    }
    // SDL converts if the card wants another format, so the renderer always sees this one.
    SDL_AudioSpec want{};
    want.freq = AudioClip::SAMPLE_RATE;
    want.format = AUDIO_F32SYS;
    want.channels = AudioClip::CHANNELS;
    // Zero or a negative size selects BUFFER_FRAMES.
    want.samples = static_cast<Uint16>(bufferFrames > 0 ? bufferFrames : BUFFER_FRAMES);
    want.callback = &SdlAudioDevice::Callback;
    want.userdata = &renderer;
    SDL_AudioSpec have{};
    SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (id == 0) {
        // Copied before the subsystem shuts down, as SDL owns the text.
        std::string error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return {nullptr, error};
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    std::unique_ptr<SdlAudioDevice> device(
        new SdlAudioDevice(id, driver != nullptr ? driver : "unknown"));
    // SDL opens devices paused; this starts the callbacks.
    SDL_PauseAudioDevice(id, 0);
    return {std::move(device), {}};
}

SdlAudioDevice::SdlAudioDevice(SDL_AudioDeviceID device, std::string driver)
    : _device(device), _driver(std::move(driver)) {}

SdlAudioDevice::~SdlAudioDevice() {
    SDL_CloseAudioDevice(_device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SDLCALL SdlAudioDevice::Callback(void* user, Uint8* stream, int length) {
    auto* renderer = static_cast<AudioRenderer*>(user);
    // SDL gives the length in bytes: 4096 bytes of stereo floats are 512 frames.
    std::size_t frames = static_cast<std::size_t>(length) / (sizeof(float) * AudioClip::CHANNELS);
    renderer->Render(reinterpret_cast<float*>(stream), frames);
}

} // namespace engine
