/*
 * Sends a login and keeps its outcome: Login stores the typed name and password, and
 * OnLoginResponce adds the id, result and type before it tells the listeners, who read them back
 * through the getters.
 */
#include "game/lobby/client/metaserverlogin.h"

#include "engine/session/session.h"
#include "game/lobby/protocol/loginmessages.h"
#include "game/lobby/protocol/offlineaccount.h"

#include <algorithm>

CMetaserverLogin::CMetaserverLogin(CSession* session)
    : CLoginReceiver(session != nullptr ? kLoginReceiverId : CId()), m_session(session)
{
    if (session == nullptr)
        Unregister();
}

CMetaserverLogin::~CMetaserverLogin() = default;

void CMetaserverLogin::Login(const std::string& name, const std::string& password)
{
    m_user = SLobbyUser{name, password, 0};
    if (name == kOfflineAccountWord && password == kOfflineAccountWord) {
        // Answers within this call: the listeners hear result 4 before Login returns.
        OnLoginResponce(4, 0, 0);
        return;
    }
    if (m_session != nullptr)
        m_session->PostCommand(std::make_unique<CRequestLoginCommand>(name, password, GetId()));
}

void CMetaserverLogin::OnLoginResponce(int32_t result, uint32_t user, int32_t type)
{
    m_user.id = user;
    m_result = result;
    m_userType = type;
    // A copy is walked, so that a listener may add or remove listeners from within OnLoginResult
    // without upsetting the loop.
    const std::vector<CLoginResultHandler*> listeners = m_listeners;
    for (CLoginResultHandler* listener : listeners)
        listener->OnLoginResult();
}

void CMetaserverLogin::RemoveListener(CLoginResultHandler* listener)
{
    const auto found = std::find(m_listeners.begin(), m_listeners.end(), listener);
    if (found != m_listeners.end())
        m_listeners.erase(found);
}
