/*
 * Keeps the one installed lobby link of the process and adapts it to the reporter that a running
 * game calls. Each report looks up the link and the application's lobby session afresh and passes
 * the login along; if the link, the session or its game record is missing, the report is dropped.
 */
#include "game/interface/frontend/lobbylink.h"

#include "engine/session/session.h"
#include "game/state/tarnapplication.h"

namespace
{
std::unique_ptr<CLobbyLink>& Link()
{
    // Built at the first call, so it exists whenever a link is set.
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

namespace
{
class CLinkedGameReporter final : public CLobbyGameReporter
{
public:
    explicit CLinkedGameReporter(CTarnApplication& application) : m_application(application) {}

    void KeepAlive() override
    {
        if (CSession* lobby = LobbySession())
            GetLobbyLink()->KeepAlive(*lobby, Login());
    }
    void ReportStatus(int32_t status, const SLobbyGameResult& result) override
    {
        if (CSession* lobby = LobbySession())
            GetLobbyLink()->ReportStatus(*lobby, Login(), status, result);
    }

private:
    // Null once the lobby session or its game or the link is gone.
    CSession* LobbySession() const
    {
        CSession* lobby = m_application.GetLobbySession();
        // Tested on each call, because a reporter can outlive the conditions MakeLobbyGameReporter
        // checked.
        return lobby != nullptr && lobby->GetLobbyGame() != nullptr && GetLobbyLink() != nullptr ? lobby : nullptr;
    }
    SLobbyLogin Login() const { return {m_application.GetLobbyUserName(), m_application.GetLobbyPassword()}; }

    // Held by reference: the application must outlive the reporter.
    CTarnApplication& m_application;
};
} // namespace

std::unique_ptr<CLobbyGameReporter> MakeLobbyGameReporter(CTarnApplication& application)
{
    const CSession* lobby = application.GetLobbySession();
    if (lobby == nullptr || lobby->GetLobbyGame() == nullptr || GetLobbyLink() == nullptr)
        return nullptr;
    return std::make_unique<CLinkedGameReporter>(application);
}
