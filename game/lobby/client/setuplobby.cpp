/*
 * Links the game set-up to the lobby server. CSetupLobby turns the set-up's calls into commands on
 * the lobby session, signed with the login passed in; those about a particular game read it from
 * the session, where the lobby panel stored it. Beside it stands the hosted game's admission
 * check, one object owned here and registered by raw pointer, so it is installed and withdrawn
 * only through the two functions at the end.
 */
#include "game/lobby/client/setuplobby.h"

#include "engine/session/commandauthority.h"
#include "engine/session/metaservergame.h"
#include "engine/session/session.h"
#include "game/interface/frontend/lobbylink.h"
#include "game/lobby/protocol/gamemessages.h"
#include "game/lobby/protocol/loginmessages.h"
#include "game/lobby/protocol/metaserverreceivers.h"

namespace
{
class CLobbyAdmission final : public CPlayerAdmission
{
public:
    explicit CLobbyAdmission(std::string key) : m_key(std::move(key)) {}
    bool Admits(const std::string& name, const std::string& token) const override
    {
        // The token is worked out anew from the key and the player's name and compared, so no list
        // of admitted players is kept. An empty token is refused before that.
        return !token.empty() && token == JoinAdmissionToken(m_key, name);
    }

private:
    std::string m_key;
};

// The one owner of the installed admission; empty while none is installed.
std::unique_ptr<CLobbyAdmission>& Admission()
{
    static std::unique_ptr<CLobbyAdmission> admission;
    return admission;
}

class CSetupLobby final : public CLobbyLink
{
public:
    void KeepAlive(CSession& lobby, const SLobbyLogin& login) override
    {
        lobby.PostCommand(std::make_unique<CKeepAliveCommand>(login.name, login.password));
    }
    void JoinGame(CSession& lobby, const SLobbyLogin& login, bool joined) override
    {
        const CMetaserverGame* game = lobby.GetLobbyGame();
        // Without a game in the lobby session there is nothing to name in the command, so none is
        // sent.
        if (game == nullptr)
            return;
        lobby.PostCommand(std::make_unique<CJoinGameCommand>(game->GetCreator(), login.name, joined,
                                                             game->GetPassword(), login.password));
    }
    void Launch(CSession& lobby, const SLobbyLogin& login, std::function<void()> launched) override
    {
        const CMetaserverGame* game = lobby.GetLobbyGame();
        if (game == nullptr)
            return;
        // Made before the command is posted, so that the answer finds it. A second Launch replaces
        // the receiver and with it the earlier callback.
        m_receiver = std::make_unique<CLaunchReceiver>([launched = std::move(launched)] {
            // Nobody joins a launched game.
            WithdrawLobbyAdmission();
            if (launched)
                launched();
        });
        lobby.PostCommand(std::make_unique<CLaunchCommand>(game->GetIdentity(), nullptr, login.name, login.password));
    }
    void RemoveGame(CSession& lobby, const SLobbyLogin& login) override
    {
        // Withdrawn at once, without waiting for the server.
        WithdrawLobbyAdmission();
        lobby.PostCommand(std::make_unique<CRemoveGameCommand>(login.name, login.name, login.password));
    }
    void Forget() override
    {
        // Destroys the stored callback too, so a launch still unanswered no longer calls back.
        m_receiver.reset();
        WithdrawLobbyAdmission();
    }
    void ReportStatus(CSession& lobby, const SLobbyLogin& login, int32_t status,
                      const SLobbyGameResult& result) override
    {
        const CMetaserverGame* game = lobby.GetLobbyGame();
        if (game == nullptr)
            return;
        lobby.PostCommand(std::make_unique<CUpdateGameStatusCommand>(game->GetIdentity(), status, result.winner,
                                                                     result.drawers, login.name, login.password));
    }

private:
    class CLaunchReceiver final : public CGameLaunchedReceiver
    {
    public:
        explicit CLaunchReceiver(std::function<void()> launched) : m_launched(std::move(launched)) {}
        void OnStartGame() override
        {
            if (m_launched)
                m_launched();
        }

    private:
        std::function<void()> m_launched;
    };
    std::unique_ptr<CLaunchReceiver> m_receiver;
};
} // namespace

void InstallSetupLobby()
{
    SetLobbyLink(std::make_unique<CSetupLobby>());
}

void InstallLobbyAdmission(const std::string& admissionKey)
{
    // Assigning a new object destroys the old one, so its registration is taken back first.
    WithdrawLobbyAdmission();
    Admission() = std::make_unique<CLobbyAdmission>(admissionKey);
    SetPlayerAdmission(Admission().get());
}

void WithdrawLobbyAdmission()
{
    // Clears the registration only if it is this file's own, and before the object goes, so no
    // dangling pointer stays registered. With none installed, a repeated call changes nothing.
    if (GetPlayerAdmission() == Admission().get())
        SetPlayerAdmission(nullptr);
    Admission().reset();
}
