// The sound output that the sound effects and the music share: SDL's audio
// output opened through SDL_mixer at 44100 Hz, 16-bit stereo. The music
// plays on SDL_mixer's music stream; the effects are added after it by the
// effects mixer. The device opens for its first holder and closes when the
// last one lets go. Set SDL_AUDIODRIVER=dummy to run without sound hardware.
//
// Thread use: acquired and released on the main thread; SDL's audio thread
// calls the effects mixer.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class CSoundMixer;

class CAudioDevice
{
public:
    static constexpr int32_t OUTPUT_RATE = 44100;

    // Use AcquireAudioDevice.
    CAudioDevice() = default;
    ~CAudioDevice();

    CAudioDevice(const CAudioDevice&) = delete;
    CAudioDevice& operator=(const CAudioDevice&) = delete;

    // Mixes the effects of `mixer` into every block after the music, in
    // place of any mixer attached before.
    void AttachEffectsMixer(CSoundMixer* mixer);
    // Stops using `mixer` if it is the one attached; once this returns, the
    // audio thread no longer touches it.
    void DetachEffectsMixer(const CSoundMixer* mixer);

private:
    CSoundMixer* m_effectsMixer = nullptr;
};

// The open device, opening it when nobody holds it; null when no output can
// be opened, with the reason in `error`.
std::shared_ptr<CAudioDevice> AcquireAudioDevice(std::string& error);
