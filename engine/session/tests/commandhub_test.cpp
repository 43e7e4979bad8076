// The command hub: copies to every member, the copies that wait while a
// member holds the lock on another thread and their delivery, shared by the
// members and released once nobody holds them; and the session handing its
// received commands to the hub before it executes them.

#include "engine/platform/thread.h"
#include "engine/session/commandhub.h"
#include "engine/session/tests/sessiontest.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

using namespace sessiontest;

// Counts the copies alive.
class CCountedCommand final : public CCommand
{
public:
    explicit CCountedCommand(int32_t payload) : CCommand(kTestCommandType, false), m_payload(payload) { ++s_alive; }
    // Copying alone raises s_copies, while both constructors raise s_alive, so the tests can tell
    // the clones the hub makes from the temporaries passed to it.
    CCountedCommand(const CCountedCommand& other) : CCommand(other), m_payload(other.m_payload)
    {
        ++s_alive;
        ++s_copies;
    }
    ~CCountedCommand() override { --s_alive; }
    bool KeepsCopy() const override { return false; }
    std::unique_ptr<CCommand> Clone(const std::string&) const override
    {
        return std::make_unique<CCountedCommand>(*this);
    }
    bool IsValid() const override { return true; }
    int32_t GetPayload() const { return m_payload; }

    static inline int32_t s_alive = 0;
    static inline int32_t s_copies = 0;

private:
    int32_t m_payload;
};

int32_t PayloadOf(const CCommandHub::CSharedCommand& command)
{
    return dynamic_cast<const CCountedCommand&>(*command).GetPayload();
}

// Holds the hub's lock on a thread of its own from Hold until Release.
class CLockHolder
{
public:
    explicit CLockHolder(CCriticalSection& lock) : m_lock(lock) {}
    // Leaving the scope frees the hub's lock and joins the thread; destroying a std::thread that
    // is still joinable would end the program.
    ~CLockHolder() { Release(); }

    // Taking and releasing the lock both happen on the new thread, since a critical section
    // belongs to the thread that entered it. The two flags are not reset, so one holder serves one
    // Hold.
    void Hold()
    {
        m_thread = std::thread([this] {
            m_lock.Lock();
            {
                std::unique_lock<std::mutex> guard(m_mutex);
                m_held = true;
                m_changed.notify_all();
                // Waiting gives up m_mutex, so Hold and Release can go on. The predicate covers a
                // spurious wake-up and a release set before the wait begins.
                m_changed.wait(guard, [this] { return m_release; });
            }
            m_lock.Unlock();
        });
        std::unique_lock<std::mutex> guard(m_mutex);
        // Returning before m_held is set would let the test broadcast while the hub's lock is
        // still free, and nothing would wait.
        m_changed.wait(guard, [this] { return m_held; });
    }

    void Release()
    {
        // There is nothing to join if Hold was not called or an earlier Release already finished,
        // so the destructor can call this after an explicit Release.
        if (!m_thread.joinable())
            return;
        {
            std::lock_guard<std::mutex> guard(m_mutex);
            m_release = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }

private:
    CCriticalSection& m_lock;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_held = false;
    bool m_release = false;
};

class CCommandHubTest : public CSessionTest
{
protected:
    void SetUp() override
    {
        CSessionTest::SetUp();
        CCountedCommand::s_alive = 0;
        CCountedCommand::s_copies = 0;
    }

    CCommandHub m_hub{std::make_unique<CWinCriticalSection>("command hub test")};
};

TEST_F(CCommandHubTest, ThreeWaitingAndOneFreeReachBothMembersAsFiveCopies)
{
    CCommandHub::CInbox first;
    CCommandHub::CInbox second;
    m_hub.AddMember(first);
    m_hub.AddMember(second);
    {
        CLockHolder holder(m_hub.GetLock());
        holder.Hold();
        for (int32_t payload : {1, 2, 3})
            m_hub.Broadcast(CCountedCommand(payload));
        EXPECT_EQ(m_hub.GetPendingCount(), 3u);
        EXPECT_TRUE(first.commands.empty());
        EXPECT_TRUE(second.commands.empty());
    }
    m_hub.Broadcast(CCountedCommand(4));
    EXPECT_EQ(m_hub.GetPendingCount(), 0u);
    // Each waiting command was cloned once, whatever the number of members, which makes 3; the
    // free broadcast cloned once for each of the two members, which makes 2 more.
    EXPECT_EQ(CCountedCommand::s_copies, 5);
    EXPECT_EQ(CCountedCommand::s_alive, 5);

    std::vector<CCommandHub::CSharedCommand> a = m_hub.TakeInbox(first);
    std::vector<CCommandHub::CSharedCommand> b = m_hub.TakeInbox(second);
    ASSERT_EQ(a.size(), 4u);
    ASSERT_EQ(b.size(), 4u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(PayloadOf(a[i]), static_cast<int32_t>(i) + 1);
        EXPECT_EQ(a[i].get(), b[i].get()) << "the waiting copies are shared";
    }
    EXPECT_EQ(PayloadOf(a[3]), 4);
    EXPECT_EQ(PayloadOf(b[3]), 4);
    EXPECT_NE(a[3].get(), b[3].get()) << "a free broadcast gives each member its own copy";
    EXPECT_TRUE(first.commands.empty());

    // The first member lets go: the shared copies live on in the second's.
    a.clear();
    // Of the five copies, clearing the first list destroys its own copy of payload 4; the three
    // shared ones still have an owner in b.
    EXPECT_EQ(CCountedCommand::s_alive, 4);
    b.clear();
    EXPECT_EQ(CCountedCommand::s_alive, 0);
}

TEST_F(CCommandHubTest, WithoutMembers)
{
    // The lock free: nothing is copied, and what waited goes.
    m_hub.Broadcast(CCountedCommand(1));
    EXPECT_EQ(CCountedCommand::s_copies, 0);
    {
        CLockHolder holder(m_hub.GetLock());
        holder.Hold();
        m_hub.Broadcast(CCountedCommand(2));
        EXPECT_EQ(m_hub.GetPendingCount(), 1u);
        EXPECT_EQ(CCountedCommand::s_alive, 1);
    }
    m_hub.Broadcast(CCountedCommand(3));
    EXPECT_EQ(m_hub.GetPendingCount(), 0u);
    EXPECT_EQ(CCountedCommand::s_alive, 0);
}

TEST_F(CCommandHubTest, AMemberAddedWhileCopiesWaitReceivesThem)
{
    CCommandHub::CInbox early;
    m_hub.AddMember(early);
    {
        CLockHolder holder(m_hub.GetLock());
        holder.Hold();
        m_hub.Broadcast(CCountedCommand(1));
    }
    CCommandHub::CInbox late;
    // Waiting copies are not bound to the members present when they were broadcast: an inbox that
    // is a member at delivery gets them. Adding the same inbox twice counts once, so payload 1
    // arrives a single time.
    m_hub.AddMember(late);
    m_hub.AddMember(late);
    EXPECT_EQ(m_hub.GetMemberCount(), 2u);
    m_hub.BroadcastList({});
    EXPECT_EQ(m_hub.GetPendingCount(), 1u) << "an empty list takes no lock and delivers nothing";
    m_hub.Broadcast(CCountedCommand(2));
    std::vector<CCommandHub::CSharedCommand> got = m_hub.TakeInbox(late);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(PayloadOf(got[0]), 1);
    EXPECT_EQ(PayloadOf(got[1]), 2);

    m_hub.RemoveMember(early);
    m_hub.Broadcast(CCountedCommand(3));
    // Payloads 1 and 2 were delivered before the removal and not yet taken; payload 3 came after
    // it.
    EXPECT_EQ(m_hub.TakeInbox(early).size(), 2u) << "a removed member keeps what it had, and no more";
}

TEST_F(CCommandHubTest, TheSessionHandsItsReceivedCommandsToTheHubBeforeExecuting)
{
    std::unique_ptr<CSession> session = MakeLocalSession();
    CCommandHub hub(std::make_unique<CWinCriticalSection>("command hub session test"));
    CCommandHub::CInbox inbox;
    hub.AddMember(inbox);
    session->SetCommandHub(&hub);
    size_t seenAtExecution = 0;
    CTestCommand::s_onExecute = [&](CTestCommand&) {
        // Keeps the first non-zero size seen. Handing commands over one at a time, each just
        // before it runs, would leave 1 here instead of 2.
        if (seenAtExecution == 0)
            seenAtExecution = inbox.commands.size();
    };
    session->PostCommand(std::make_unique<CTestCommand>(7, 0));
    session->PostCommand(std::make_unique<CTestCommand>(8, 0));
    // Ends as soon as both commands have run; the bound of four frames keeps a session that
    // executes nothing from looping forever.
    for (int32_t frame = 0; frame < 4 && Records().size() < 2; ++frame)
        session->ExecuteCommands();
    EXPECT_EQ(RecordedPayloads(), (std::vector<int32_t>{7, 8}));
    EXPECT_EQ(seenAtExecution, 2u);
    std::vector<CCommandHub::CSharedCommand> got = hub.TakeInbox(inbox);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(dynamic_cast<const CTestCommand&>(*got[0]).GetPayload(), 7);
    EXPECT_EQ(dynamic_cast<const CTestCommand&>(*got[1]).GetPayload(), 8);
    // Locals are destroyed in reverse order, so the hub goes before the session; the session must
    // let go of its pointer first.
    session->SetCommandHub(nullptr);
}

} // namespace
