/*
 * Gives the system object its sound manager and music player. Each call asks HasAudioDevices
 * again, and without devices returns a silent object, not null.
 */
#include "engine/platform/audio/directshowmusicplayer.h"
#include "engine/platform/audio/directsoundmanager.h"
#include "engine/platform/system.h"

std::unique_ptr<CSoundManager> CSystem::CreateSound()
{
    if (HasAudioDevices())
        return std::make_unique<CDirectSoundManager>();
    return std::make_unique<CSilentSoundManager>();
}

std::unique_ptr<CMusicPlayer> CSystem::CreateMusic()
{
    if (HasAudioDevices())
        return std::make_unique<CDirectShowMusicPlayer>();
    return std::make_unique<CSilentMusicPlayer>();
}
