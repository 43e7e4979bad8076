// The lobby client's login: sends the login request and, once the server
// answers, holds the logged-in user's record, which signs every later
// request of the lobby's views. The offline account is answered here at
// once with result 4, without a server.
//
// Thread use: the main thread.
#pragma once

#include "game/lobby/protocol/metaserverreceivers.h"

#include <cstdint>
#include <string>
#include <vector>

class CSession;

// Told of every login answer; reads it from the login object.
class CLoginResultHandler
{
public:
    virtual ~CLoginResultHandler() = default;
    virtual void OnLoginResult() = 0;
};

// The logged-in user as the lobby's views sign their requests with it.
struct SLobbyUser
{
    std::string name;
    std::string password;
    uint32_t id = 0;
};

class CMetaserverLogin final : public CLoginReceiver
{
public:
    // Registered under (43, 39) when given a session.
    explicit CMetaserverLogin(CSession* session);
    ~CMetaserverLogin() override;

    void Login(const std::string& name, const std::string& password);
    void OnLoginResponce(int32_t result, uint32_t user, int32_t type) override;

    void AddListener(CLoginResultHandler* listener) { m_listeners.push_back(listener); }
    void RemoveListener(CLoginResultHandler* listener);

    int32_t GetResult() const { return m_result; }
    int32_t GetUserType() const { return m_userType; }
    const SLobbyUser& GetUser() const { return m_user; }

private:
    CSession* m_session;
    SLobbyUser m_user;
    int32_t m_result = 0;
    int32_t m_userType = 0;
    std::vector<CLoginResultHandler*> m_listeners;
};
