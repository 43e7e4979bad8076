/*
 * Holds the process-wide music player and play list; the list lives outside the player and so
 * outlasts it, while a reference from GetMusicPlayer ends with the next SetMusicPlayer.
 */
#include "engine/platform/audio/music.h"

namespace {

std::unique_ptr<CMusicPlayer> g_musicPlayer;
CMusicPlayList g_playList;

} // namespace

CMusicPlayer& GetMusicPlayer()
{
    if (!g_musicPlayer)
        g_musicPlayer = std::make_unique<CSilentMusicPlayer>();
    return *g_musicPlayer;
}

void SetMusicPlayer(std::unique_ptr<CMusicPlayer> player)
{
    g_musicPlayer = std::move(player);
}

void CMusicPlayer::SetPlayList(CMusicPlayList playList)
{
    g_playList = std::move(playList);
}

CMusicPlayList& CMusicPlayer::GetPlayList()
{
    return g_playList;
}
