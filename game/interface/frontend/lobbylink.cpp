#include "game/interface/frontend/lobbylink.h"

namespace
{
std::unique_ptr<CLobbyLink>& Link()
{
    static std::unique_ptr<CLobbyLink> link;
    return link;
}
} // namespace

void SetLobbyLink(std::unique_ptr<CLobbyLink> link)
{
    Link() = std::move(link);
}

CLobbyLink* GetLobbyLink()
{
    return Link().get();
}
