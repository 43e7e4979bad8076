// The lobby login object: the offline account answered at once without a
// message, every other login sent as a request that carries the digest,
// and the listeners told in order.
#include "engine/platform/thread.h"
#include "engine/script/idtables.h"
#include "engine/script/keywordids.h"
#include "engine/session/commandhub.h"
#include "engine/session/commandregistry.h"
#include "engine/session/session.h"
#include "game/lobby/client/metaserverlogin.h"
#include "game/lobby/protocol/loginmessages.h"
#include "game/lobby/protocol/md5.h"
#include "game/lobby/protocol/metaserverregistration.h"
#include "game/lobby/protocol/offlineaccount.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Notes its name together with the result read at the moment of the call. The entries thus show
// the order of the listeners and also that the result was set before they were told.
class CRecordingListener final : public CLoginResultHandler
{
public:
    CRecordingListener(std::vector<std::string>& heard, std::string name, const CMetaserverLogin& login)
        : m_heard(heard), m_name(std::move(name)), m_login(login)
    {
    }
    void OnLoginResult() override { m_heard.push_back(m_name + " " + std::to_string(m_login.GetResult())); }

private:
    // Both references are borrowed: the list and the login have to outlive the listener.
    std::vector<std::string>& m_heard;
    std::string m_name;
    const CMetaserverLogin& m_login;
};

class CLobbyLoginTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Clears what an earlier test may have left. The lobby's command types are installed
        // before RegisterAllCommands, so that they are registered with the rest.
        FreeIdTables();
        InitIdTables(0, 1);
        InstallMetaserverCommandTypes();
        RegisterAllCommands();
        // A local session without a server: what a login sends ends up in the inbox of the hub
        // below, where Sent finds it.
        m_session = std::make_unique<CSession>(
            CGameInfo("MetaDummy", "", 0, "", 0, 0, SESSION_MODE_LOCAL, 1, CGameVersion()));
        m_hub.AddMember(m_inbox);
        m_session->SetCommandHub(&m_hub);
    }
    void TearDown() override
    {
        // The session lets go of the hub before it is destroyed; the inbox and the hub are members
        // and go later.
        m_session->SetCommandHub(nullptr);
        m_session.reset();
        ClearCommandRegistry();
        FreeIdTables();
    }
    // The login requests the session has carried.
    std::vector<std::shared_ptr<const CCommand>> Sent()
    {
        // Carries out what is queued, which brings the commands to the inbox. Taking them empties
        // it, so each call gives only the requests since the last one.
        m_session->ExecuteCommands();
        std::vector<std::shared_ptr<const CCommand>> sent;
        for (auto& command : m_hub.TakeInbox(m_inbox))
            if (command->GetType() == KEYWORD_REQUESTLOGIN)
                sent.push_back(command);
        return sent;
    }

    std::unique_ptr<CSession> m_session;
    CCommandHub m_hub{std::make_unique<CNullCriticalSection>()};
    CCommandHub::CInbox m_inbox;
};

TEST_F(CLobbyLoginTest, TheOfflineAccountIsAnsweredAtOnceAndSendsNothing)
{
    CMetaserverLogin login(m_session.get());
    std::vector<std::string> heard;
    CRecordingListener first(heard, "first", login);
    CRecordingListener second(heard, "second", login);
    CRecordingListener removed(heard, "removed", login);
    login.AddListener(&first);
    login.AddListener(&removed);
    login.AddListener(&second);
    // Taken from the middle, to show that the two others are still told, in the order they were
    // added.
    login.RemoveListener(&removed);
    login.Login(kOfflineAccountWord, kOfflineAccountWord);
    EXPECT_EQ(heard, (std::vector<std::string>{"first 4", "second 4"}));
    EXPECT_TRUE(Sent().empty());
}

TEST_F(CLobbyLoginTest, EveryOtherLoginIsSentWithTheDigest)
{
    const std::string upper = "SOLO";
    struct SCase
    {
        std::string name;
        std::string password;
    };
    // Each pair just misses the offline account or has nothing to do with it: its word with
    // another password, "SOLO" twice, both empty, and an ordinary account. Even the empty one is
    // sent.
    for (const SCase& test : {SCase{kOfflineAccountWord, "other"}, SCase{upper, upper}, SCase{"", ""},
                              SCase{"anna", "rose"}}) {
        CMetaserverLogin login(m_session.get());
        login.Login(test.name, test.password);
        // Still 0, as nothing here answers the request.
        EXPECT_EQ(login.GetResult(), 0);
        const auto sent = Sent();
        ASSERT_EQ(sent.size(), 1u) << test.name;
        // The cast holds because Sent keeps only commands of the login request type.
        const auto& request = static_cast<const CRequestLoginCommand&>(*sent[0]);
        EXPECT_EQ(request.GetUserName(), test.name);
        EXPECT_EQ(request.GetPasswordDigest(), MD5HexDigest(test.password));
        EXPECT_EQ(request.GetLoginClient(), kLoginReceiverId);
    }
    // The answer reaches the login under its id and keeps the user record.
    CMetaserverLogin login(m_session.get());
    login.Login("anna", "rose");
    // Executed directly in place of a server's answer. It finds the login by the receiver id: 1
    // becomes the result, 42 the user's id and 2 the user type.
    CLoginResponceCommand(kLoginReceiverId, 1, 42, 2, 0, 0).Execute();
    EXPECT_EQ(login.GetResult(), 1);
    EXPECT_EQ(login.GetUserType(), 2);
    EXPECT_EQ(login.GetUser().id, 42u);
    EXPECT_EQ(login.GetUser().name, "anna");
    // The password is kept as typed, although the request carried only its digest.
    EXPECT_EQ(login.GetUser().password, "rose");
}
} // namespace
