/*
 * Holds the single music player, creating a silent one on first use or after null was set.
 */
#include "engine/platform/music.h"

namespace {

std::unique_ptr<CMusicPlayer> g_musicPlayer;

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
