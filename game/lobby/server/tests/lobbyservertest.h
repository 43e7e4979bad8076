// The fixture of the lobby server's tests: the server on 127.0.0.1 at a free
// port over a database in memory made from the sample schema, with seeded
// accounts, and scripted clients that connect over the network, send lobby
// messages and collect every answer they receive.
#pragma once

#include "engine/platform/thread.h"
#include "engine/script/idtables.h"
#include "engine/script/keywordids.h"
#include "engine/session/chatmessage.h"
#include "engine/session/clienttransport.h"
#include "engine/session/commandhub.h"
#include "engine/session/commandregistry.h"
#include "engine/session/session.h"
#include "game/lobby/protocol/channelmessages.h"
#include "game/lobby/protocol/gamemessages.h"
#include "game/lobby/protocol/loginmessages.h"
#include "game/lobby/protocol/md5.h"
#include "game/lobby/protocol/metaserverreceivers.h"
#include "game/lobby/protocol/metaserverregistration.h"
#include "game/lobby/server/database.h"
#include "game/lobby/server/lobbychannel.h"
#include "game/lobby/server/metaserverapplication.h"
#include "game/lobby/server/metaserverhost.h"
#include "game/lobby/server/metaserversettings.h"
#include "game/lobby/server/metaserveruser.h"
#include "game/lobby/server/passwordhash.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace lobbytest
{
// A path that cannot be opened gives an empty string and no error, so a missing file shows only in
// what the caller does with the empty text.
inline std::string ReadFile(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// One scripted lobby client: a client session to the server whose received
// messages are copied into an inbox instead of reaching receivers.
class CScriptedClient
{
public:
    // From the loopback address `from` (127.0.0.1 when empty).
    CScriptedClient(uint16_t port, std::function<void()> pumpOthers, const std::string& from = "")
        : m_hub(std::make_unique<CNullCriticalSection>())
    {
        m_session = std::make_unique<CSession>("METASERVER_CLIENTSESSION", "127.0.0.1", SESSION_MODE_CLIENT, port, 1,
                                               0, 0, CGameVersion());
        // The cast is unchecked and relies on a session made with SESSION_MODE_CLIENT having a
        // CClientTransport.
        auto& transport = static_cast<CClientTransport&>(m_session->GetTransport());
        if (!from.empty()) {
            ENetAddress local{};
            EXPECT_EQ(enet_address_set_host_ip(&local, from.c_str()), 0) << from;
            EXPECT_TRUE(transport.SetLocalAddress(local.host)) << from;
        }
        transport.SetServiceTimeout(1);
        // Client and server take turns on the test's thread, so the waits inside a blocking
        // Connect must be short and must let the server run, or its answer could never come.
        SClientWaits waits;
        waits.connectWindowMs = 2000;
        waits.admissionWindowMs = 4000;
        waits.probeWindowMs = 2000;
        waits.probeDisconnectMs = 200;
        waits.connectServiceMs = 1;
        waits.probeServiceMs = 1;
        waits.connectPauseMs = 1;
        waits.admissionPauseMs = 1;
        // The requested pause length is ignored: instead of sleeping, each pause runs the
        // callback, which in the fixture is one turn of the server.
        waits.pause = [pumpOthers](int32_t) { pumpOthers(); };
        transport.SetWaits(std::move(waits));
        m_hub.AddMember(m_inbox);
        m_session->SetCommandHub(&m_hub);
    }
    ~CScriptedClient()
    {
        // Members are destroyed in reverse order, the hub before the session, so the session must
        // let go of its pointer to the hub here.
        m_session->SetCommandHub(nullptr);
        m_hub.RemoveMember(m_inbox);
    }

    // True only if the transport connects and the session is running after Synchronise; a refused
    // connection returns before that step.
    bool Connect()
    {
        if (!m_session->Connect(0))
            return false;
        m_session->Synchronise();
        return m_session->GetState() == SESSION_STATE_RUNNING;
    }
    void Send(std::unique_ptr<CCommand> command) { m_session->PostCommand(std::move(command)); }
    void Update()
    {
        // Executing comes before emptying the inbox, so messages handed to the hub in this turn
        // are collected in the same turn.
        m_session->ExecuteCommands();
        for (CCommandHub::CSharedCommand& command : m_hub.TakeInbox(m_inbox))
            received.push_back(std::move(command));
    }
    void Disconnect() { m_session->Disconnect(100); }

    // The received messages of a type, in order.
    template <typename T>
    std::vector<const T*> All(int32_t type) const
    {
        // The cast trusts the caller to pair T with the right keyword. The pointers are borrowed
        // from `received` and last as long as its entries; the result is empty when nothing of the
        // type has come.
        std::vector<const T*> found;
        for (const CCommandHub::CSharedCommand& command : received)
            if (command->GetType() == type)
                found.push_back(static_cast<const T*>(command.get()));
        return found;
    }
    size_t Count(int32_t type) const { return All<CCommand>(type).size(); }
    // The texts of the chat lines and notices received.
    std::vector<std::string> ChatLines() const
    {
        // A notice is marked with a leading "!": the text "hi" becomes "!hi" as a notice and stays
        // "hi" as a chat line.
        std::vector<std::string> lines;
        for (const CDistributeChatCommand* chat : All<CDistributeChatCommand>(KEYWORD_DISTRIBUTECHAT))
            lines.push_back((chat->IsNotice() ? "!" : "") + chat->GetMessage()->GetMessage());
        return lines;
    }

    // Nothing in this class empties the list, so counts run over the client's whole life and a
    // wait for a new message must compare with an earlier count.
    std::vector<CCommandHub::CSharedCommand> received;
    // Filled by a successful login.
    std::string name;
    std::string password;
    uint32_t user = 0;

private:
    std::unique_ptr<CSession> m_session;
    CCommandHub m_hub;
    CCommandHub::CInbox m_inbox;
};

// A derived fixture calls this SetUp first, then adds its accounts, then calls StartServer; until
// then m_host is null and App, Pump and Connect must not be used.
class CLobbyServerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FreeIdTables();
        InitIdTables(0, 1);
        InstallMetaserverCommandTypes();
        RegisterAllCommands();
        // Set before accounts are added, so that AddAccount stores cheap hashes; a test at the
        // real cost has to switch this off and store its hashes anew.
        SetPasswordHashCheap(true);
        m_database = std::make_unique<CDatabase>(":memory:");
        m_database->Execute(ReadFile(std::string(TARN_DATA_DIR) + "/lobby/schema.sql"));
        m_settings.Load(std::string(TARN_DATA_DIR) + "/lobby/settings.txt");
        // Port 0 replaces the one from the settings file and lets the system choose; Connect asks
        // the running host for the actual number.
        m_settings.SetPort(0);
    }
    void TearDown() override
    {
        // The order matters: clients call back into the host while they pause, and the host was
        // given a reference to the database, so each goes before what it uses.
        m_clients.clear();
        m_host.reset();
        m_database.reset();
        ClearCommandRegistry();
        FreeIdTables();
    }

    // An account in the new form (its Argon2id string stored) or in the old
    // (the password text in its column).
    void AddAccount(const std::string& name, const std::string& password, const std::string& type = "player",
                    const std::string& status = "normal", bool oldForm = false)
    {
        m_database->Query("INSERT INTO users (username, password, type, status) VALUES (?, ?, ?, ?);",
                          {name, oldForm ? password : "", type, status});
        // The id must be read before any other insert, so that this row shares the id of the users
        // row just made.
        m_database->Query("INSERT INTO quorvane_users (id) VALUES (?);",
                          {std::to_string(m_database->GetLastInsertId())});
        // The hash is made over the MD5 hex digest of the password, not over its text, and the
        // password column stays empty.
        if (!oldForm)
            m_database->Query("INSERT INTO lobby_credentials (username, hash) VALUES (?, ?);",
                              {name, MakePasswordHash(MD5HexDigest(password))});
    }
    std::string Value(const std::string& statement, const std::vector<std::string>& values = {})
    {
        return m_database->Query(statement, values).GetValue(0, 0);
    }

    CMetaserverHost& StartServer()
    {
        // The new host is built before the assignment destroys an old one, so a restart should
        // reset m_host first.
        m_host = std::make_unique<CMetaserverHost>(m_settings, *m_database, "Welcome\nto the lobby");
        // The server's clock stands still in these tests: the password
        // checks are not bounded per second unless a test bounds them.
        m_host->GetApplication().GetLoginQueue().SetRate(0.0);
        return *m_host;
    }
    CMetaserverApplication& App() { return m_host->GetApplication(); }

    void PumpServer() { m_host->RunOnce(m_time); }
    void Pump()
    {
        PumpServer();
        for (const auto& client : m_clients)
            client->Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    bool PumpUntil(const std::function<bool()>& condition, int milliseconds = 15000)
    {
        // The deadline runs on the real clock, since m_time may stand still. The condition is
        // tested before the first pump, so one that already holds costs no turn.
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (!condition()) {
            if (std::chrono::steady_clock::now() >= end)
                return false;
            Pump();
        }
        return true;
    }
    // Pumps a while for messages that should not come.
    void Settle(int turns = 40)
    {
        for (int i = 0; i < turns; ++i)
            Pump();
    }

    CScriptedClient& Connect(const std::string& from = "")
    {
        // The pause callback runs only the server: a full Pump would also update this client,
        // already in the list, in the middle of its connecting. The returned reference survives
        // growth of the vector, which holds pointers, but not m_clients.clear().
        m_clients.push_back(std::make_unique<CScriptedClient>(m_host->GetPort(), [this] { PumpServer(); }, from));
        EXPECT_TRUE(m_clients.back()->Connect());
        return *m_clients.back();
    }
    // Sends a login and waits for its answer; the login's result.
    int32_t Login(CScriptedClient& client, const std::string& name, const std::string& password)
    {
        // With one earlier refusal `before` is 1, and the wait ends at the second answer. No
        // answer in time gives -1, and a failed login leaves the client's stored identity as it
        // was.
        const size_t before = client.Count(KEYWORD_LOGINRESPONCE);
        client.Send(std::make_unique<CRequestLoginCommand>(name, password, kLoginReceiverId));
        if (!PumpUntil([&client, before] { return client.Count(KEYWORD_LOGINRESPONCE) > before; }))
            return -1;
        const CLoginResponceCommand* answer = client.All<CLoginResponceCommand>(KEYWORD_LOGINRESPONCE).back();
        if (answer->GetResult() == LOGIN_SUCCESS) {
            client.name = name;
            client.password = password;
            client.user = answer->GetUser();
        }
        return answer->GetResult();
    }
    CScriptedClient& LoggedIn(const std::string& name, const std::string& password)
    {
        CScriptedClient& client = Connect();
        EXPECT_EQ(Login(client, name, password), LOGIN_SUCCESS) << name;
        return client;
    }
    void Say(CScriptedClient& client, const std::string& text)
    {
        client.Send(std::make_unique<CMessageCommand>(text, client.user, client.name, client.password));
    }

    std::unique_ptr<CDatabase> m_database;
    CMetaserverSettings m_settings;
    std::unique_ptr<CMetaserverHost> m_host;
    std::vector<std::unique_ptr<CScriptedClient>> m_clients;
    // The server's clock in seconds, handed to RunOnce at each turn; it moves only when a test
    // changes it, so minutes of idling take no real time.
    double m_time = 1000.0;
};
} // namespace lobbytest
