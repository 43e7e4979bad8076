#include "engine/platform/audio/audio.h"

#include "engine/platform/audio/directshowmusicplayer.h"
#include "engine/platform/audio/directsoundmanager.h"
#include "engine/platform/system.h"

namespace {

std::unique_ptr<CSoundManager> CreateSound(bool devices)
{
    if (devices)
        return std::make_unique<CDirectSoundManager>();
    return std::make_unique<CSilentSoundManager>();
}

std::unique_ptr<CMusicPlayer> CreateMusic(bool devices)
{
    if (devices)
        return std::make_unique<CDirectShowMusicPlayer>();
    return std::make_unique<CSilentMusicPlayer>();
}

} // namespace

void InstallAudio()
{
    SetAudioMakers({CreateSound, CreateMusic});
}
