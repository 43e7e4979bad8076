#include "engine/platform/audio/audiodevice.h"

#include "engine/platform/audio/soundmixer.h"

#include <SDL.h>
#include <SDL_mixer.h>

namespace {

std::weak_ptr<CAudioDevice> g_device;

void MixEffects(void* mixer, Uint8* stream, int length)
{
    // The device is 16-bit stereo: four bytes a frame.
    static_cast<CSoundMixer*>(mixer)->Mix(reinterpret_cast<int16_t*>(stream), length / 4);
}

} // namespace

std::shared_ptr<CAudioDevice> AcquireAudioDevice(std::string& error)
{
    if (std::shared_ptr<CAudioDevice> device = g_device.lock())
        return device;

    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    // No format changes allowed: SDL converts to the device, so the effects
    // mixer always gets the blocks in the format it writes.
    constexpr int channels = 2;
    constexpr int blockFrames = 1024;
    if (Mix_OpenAudioDevice(CAudioDevice::OUTPUT_RATE, AUDIO_S16SYS, channels, blockFrames, nullptr, 0) != 0) {
        error = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // The decoders of compressed music; WAV needs none, so a missing one only
    // narrows the formats that play.
    Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
    // Effects are mixed by the engine, not on SDL_mixer's channels.
    Mix_AllocateChannels(0);

    auto device = std::make_shared<CAudioDevice>();
    g_device = device;
    return device;
}

CAudioDevice::~CAudioDevice()
{
    Mix_SetPostMix(nullptr, nullptr);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void CAudioDevice::AttachEffectsMixer(CSoundMixer* mixer)
{
    // SDL_mixer swaps the callback under its audio lock.
    Mix_SetPostMix(MixEffects, mixer);
    m_effectsMixer = mixer;
}

void CAudioDevice::DetachEffectsMixer(const CSoundMixer* mixer)
{
    // A manager that replaces another is made before the old one goes: the
    // old one must not take the new one's mixer off the device.
    if (mixer != m_effectsMixer)
        return;
    Mix_SetPostMix(nullptr, nullptr);
    m_effectsMixer = nullptr;
}
