/*
 * Drives sessions through their execution passes and checks which commands run, in what order, and
 * what the session logs and tells its listeners. Commands enter by PostCommand, which leaves the
 * numbering to the session, or are pushed straight into a transport list under an identity the
 * test chooses; ExecuteCommands then runs them. A test command writes its payload to the shared
 * Records and calls the shared s_onExecute hook, so the tests judge a pass by those records, the
 * captured log and the last identity. Later tests cover the replay of a game state, the changes of
 * state and the machine ids. The base fixture has to be set up before a session is made and torn
 * down after it is gone.
 */
#include "engine/session/tests/sessiontest.h"

#include "engine/script/idholder.h"
#include "engine/session/commandlist.h"
#include "engine/session/dailytickcommand.h"
#include "engine/session/gameinfo.h"
#include "engine/session/pausegamecommand.h"
#include "engine/session/setrandomcommand.h"
#include "engine/session/transport.h"

#include <limits>
#include <gtest/gtest.h>

namespace {

using namespace sessiontest;

// Adds one running local session to the base fixture. The derived fixtures use its helpers to
// bring that session to a known last identity.
class CSessionOrderTest : public CSessionTest
{
protected:
    void SetUp() override
    {
        // The base comes first: it fills the command registry, seeds the random state and starts
        // the log capture that the session then works with.
        CSessionTest::SetUp();
        m_session = MakeLocalSession();
    }
    void TearDown() override
    {
        // The session goes while the registry, the id tables and the log capture still stand,
        // since its end logs a line and takes its name out of the registered objects. A test may
        // have reset it already; a second reset does nothing.
        m_session.reset();
        CSessionTest::TearDown();
    }

    // Puts commands into the received list, as a transport does, and runs
    // one execution pass.
    void Receive(std::vector<std::unique_ptr<CCommand>> commands)
    {
        // Skips PostCommand, so each command keeps the identity the test gave it, and gaps or
        // duplicates can be staged.
        for (std::unique_ptr<CCommand>& command : commands)
            m_session->GetTransport().GetReceivedCommands().push_back(std::move(command));
        m_session->ExecuteCommands();
    }
    void Receive(std::unique_ptr<CCommand> command)
    {
        // Goes through a vector because a braced list would have to copy its elements, and a
        // unique_ptr can't be copied.
        std::vector<std::unique_ptr<CCommand>> commands;
        commands.push_back(std::move(command));
        Receive(std::move(commands));
    }
    // Executes commands numbered 1 to `identity` in order.
    void ExecuteUpTo(uint32_t identity)
    {
        // One pass per command, each with its payload equal to its identity. With 0 nothing runs,
        // which leaves the session as one that has had no command yet.
        for (uint32_t i = 1; i <= identity; ++i)
            Receive(std::make_unique<CTestCommand>(static_cast<int32_t>(i), i));
        // Drops the traces of the run-up, so that a test sees its own commands and lines alone.
        // The session's last identity and processed window stay.
        Records().clear();
        ClearLog();
    }

    std::unique_ptr<CSession> m_session;
};

// --- Posting and numbering ---------------------------------------------------

TEST_F(CSessionOrderTest, PostedCommandsRunAtTheNextPassNumberedFromOne)
{
    // Identity 0 means unnumbered; the session hands out 1, 2 and 3 in the order of posting.
    for (int32_t payload = 10; payload < 13; ++payload)
        m_session->PostCommand(std::make_unique<CTestCommand>(payload, 0));
    EXPECT_TRUE(Records().empty());

    EXPECT_TRUE(m_session->ExecuteCommands());
    EXPECT_EQ(RecordedPayloads(), (std::vector<int32_t>{10, 11, 12}));
    EXPECT_EQ(m_session->GetLastIdentity(), 3u);
    EXPECT_EQ(m_session->GetProcessedIdentities(), (std::deque<uint32_t>{1, 2, 3}));
    // Each command arrived as a new object read with the session's name.
    for (const SRecord& record : Records())
        EXPECT_EQ(record.name, "InitialSession");
}

TEST_F(CSessionOrderTest, ACommandPostedWhileOneRunsRunsAtTheFollowingPass)
{
    // The hook runs for the second command too, so without the test on the payload each command
    // would post another one.
    CTestCommand::s_onExecute = [this](CTestCommand& command) {
        if (command.GetPayload() == 1)
            m_session->PostCommand(std::make_unique<CTestCommand>(2, 0));
    };
    m_session->PostCommand(std::make_unique<CTestCommand>(1, 0));
    m_session->ExecuteCommands();
    EXPECT_EQ(RecordedPayloads(), (std::vector<int32_t>{1}));
    m_session->ExecuteCommands();
    EXPECT_EQ(RecordedPayloads(), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(m_session->GetLastIdentity(), 2u);
}

TEST_F(CSessionOrderTest, AnInvalidPostedCommandLeavesNoTrace)
{
    // The last two arguments are asynchronous and valid, so this command is an ordinary one except
    // that it is invalid.
    m_session->PostCommand(std::make_unique<CTestCommand>(1, 0, false, false));
    m_session->PostCommand(std::make_unique<CTestCommand>(2, 0));
    m_session->ExecuteCommands();
    EXPECT_EQ(RecordedPayloads(), (std::vector<int32_t>{2}));
    // It was given no identity either.
    EXPECT_EQ(m_session->GetLastIdentity(), 1u);
    EXPECT_TRUE(LogLines(LOG_RANDOM).empty());
}

TEST_F(CSessionOrderTest, TheSessionTickGrowsByOnePerUpdateAndStampsCommands)
{
    m_session->ExecuteCommands();
    m_session->ExecuteCommands();
    // The tick counts passes, not commands: two passes without any command bring it from 0 to 2.
    EXPECT_EQ(m_session->GetSessionTick(), 2);

    int16_t stamp = 0;
    CTestCommand::s_onExecute = [&stamp](CTestCommand& command) { stamp = command.GetTickstamp(); };
    m_session->PostCommand(std::make_unique<CTestCommand>(1, 0));
    m_session->ExecuteCommands();
    // The stamp is the tick before this pass raises it, hence 2 here and 3 on the next line.
    EXPECT_EQ(stamp, 2);
    EXPECT_EQ(m_session->GetSessionTick(), 3);
}

TEST_F(CSessionOrderTest, TwoLocalSessionsBothReceiveEveryPostedCommand)
{
    std::unique_ptr<CSession> other = MakeLocalSession("SecondSession");
    m_session->ExecuteCommands(); // the first session's tick is 1 now
    m_session->PostCommand(std::make_unique<CTestCommand>(7, 0));

    // Pairs of identity and tickstamp, one for each run of the command, in the order in which the
    // sessions ran it.
    std::vector<std::pair<uint32_t, int16_t>> seen;
    CTestCommand::s_onExecute = [&seen](CTestCommand& command) {
        seen.emplace_back(command.GetIdentity(), command.GetTickstamp());
    };
    m_session->ExecuteCommands();
    other->ExecuteCommands();
    // An ASSERT, because the lines below index both entries.
    ASSERT_EQ(Records().size(), 2u);
    EXPECT_EQ(Records()[0].name, "InitialSession");
    EXPECT_EQ(Records()[1].name, "SecondSession");
    EXPECT_EQ(seen[0], seen[1]);
    // The second session had made no update of its own before this pass, so the stamp 1 is the
    // tick of the session that posted the command.
    EXPECT_EQ(seen[0], (std::pair<uint32_t, int16_t>(1, 1)));
}

// --- The ordered path ----------------------------------------------------------

struct SOrderCase
{
    // Also becomes the last part of the generated test name, where GoogleTest accepts letters,
    // digits and underscores but no spaces.
    const char* name;
    uint32_t lastIdentity; // executed before the case
    // Given to the command under test; 0 leaves it unnumbered.
    uint32_t identity;
    bool asynchronous;
    bool valid;
    // Whether Execute is reached, which is a separate matter from lastIdentityAfter: an invalid
    // command in its turn doesn't run but still moves the identity.
    bool runs;
    uint32_t lastIdentityAfter;
    // Compared whole, line breaks included, so an extra line fails the case as much as a missing
    // one.
    std::vector<std::string> lines; // the lines logged, in order
    std::vector<int32_t> notifications;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SOrderCase. Without it a failure would print the bytes of the struct.
void PrintTo(const SOrderCase& order, std::ostream* stream)
{
    *stream << order.name;
}

// Joins the parameter to the existing fixture, so each case starts with a new session.
class CSessionOrderCaseTest : public CSessionOrderTest, public ::testing::WithParamInterface<SOrderCase>
{
};

TEST_P(CSessionOrderCaseTest, AcceptsRefusesAndLogs)
{
    const SOrderCase& order = GetParam();
    ExecuteUpTo(order.lastIdentity);
    CRecordingListener listener;
    // Added after the run-up, so the codes are those of the case alone.
    m_session->AddListener(&listener);

    Receive(std::make_unique<CTestCommand>(99, order.identity, order.asynchronous, order.valid));

    EXPECT_EQ(!Records().empty(), order.runs);
    EXPECT_EQ(m_session->GetLastIdentity(), order.lastIdentityAfter);
    std::vector<std::string> lines;
    // Takes the lines of all channels, unlike LogLines, which asks for one.
    for (const platformtest::SLogLine& line : m_log->GetLines())
        lines.push_back(line.text);
    EXPECT_EQ(lines, order.lines);
    EXPECT_EQ(listener.codes, order.notifications);
    // The session holds the address of a local object here and outlives it, so the listener must
    // be taken off before the test returns.
    m_session->RemoveListener(&listener);
}

// With no command executed yet any identity is accepted and becomes the new last one, as 7 does.
// After that a numbered command must be exactly one higher. With 3 as the last, 4 runs, and 3 is
// refused without a notification. 5 is refused too, but reports the range from last + 1 to
// identity - 1, here 4 to 4, and notifies the listeners. An asynchronous command passes by this
// check and leaves the last identity at 3. The 46 in the lines is the token of the test command's
// type.
INSTANTIATE_TEST_SUITE_P(
    Cases, CSessionOrderCaseTest,
    ::testing::Values(
        SOrderCase{"FirstCommandWhateverItsIdentity", 0, 7, false, true, true, 7, {}, {}},
        SOrderCase{"Next", 3, 4, false, true, true, 4, {}, {}},
        SOrderCase{"Duplicate",
                   3,
                   3,
                   false,
                   true,
                   false,
                   3,
                   {"Out of order message with id 3 Last id processed was 3\n", "Order token was 46\n"},
                   {}},
        SOrderCase{"Gap",
                   3,
                   5,
                   false,
                   true,
                   false,
                   3,
                   {"Out of order message with id 5 Last id processed was 3\n", "Order token was 46\n",
                    "Commands 4 to 4 missing; the session is out of step\n"},
                   {SESSION_NOTIFY_DESYNCHRONISED}},
        SOrderCase{"InvalidStillMovesTheLastIdentity",
                   3,
                   4,
                   false,
                   false,
                   false,
                   4,
                   {"Atempted to execute invalid order with token 46\n"},
                   {}},
        SOrderCase{"AsynchronousRunsOutsideTheOrder", 3, 99, true, true, true, 3, {}, {}},
        SOrderCase{"UnnumberedAfterNumbered",
                   3,
                   0,
                   false,
                   true,
                   false,
                   3,
                   {"Out of order message with id 0 Last id processed was 3\n", "Order token was 46\n"},
                   {}}),
    [](const ::testing::TestParamInfo<SOrderCase>& info) { return std::string(info.param.name); });

TEST_F(CSessionOrderTest, AGapIsReportedOnceAndTheNextInOrderCommandClearsIt)
{
    ExecuteUpTo(3);
    CRecordingListener listener;
    m_session->AddListener(&listener);
    std::vector<std::unique_ptr<CCommand>> commands;
    // 5 after 3 opens the gap and notifies; 6 falls into the same gap and stays silent.
    commands.push_back(std::make_unique<CTestCommand>(5, 5));
    commands.push_back(std::make_unique<CTestCommand>(6, 6));
    Receive(std::move(commands));
    EXPECT_EQ(listener.codes, (std::vector<int32_t>{SESSION_NOTIFY_DESYNCHRONISED}));

    // 4 is the next after 3, so it runs and ends the reported gap. 6 then leaves 5 missing, which
    // counts as a new gap and notifies again.
    Receive(std::make_unique<CTestCommand>(4, 4));
    Receive(std::make_unique<CTestCommand>(6, 6));
    EXPECT_EQ(listener.codes, (std::vector<int32_t>{SESSION_NOTIFY_DESYNCHRONISED, SESSION_NOTIFY_DESYNCHRONISED}));
    // Refused commands are not put aside: 5 and 6 don't run once 4 has arrived, and would have to
    // be received again.
    EXPECT_EQ(RecordedPayloads(), (std::vector<int32_t>{4}));
    m_session->RemoveListener(&listener);
}

TEST_F(CSessionOrderTest, TheSyncTraceLogsEachOrderedCommand)
{
    SetSyncTraceEnabled(true);
    Receive(std::make_unique<CTestCommand>(1, 1));
    // The switch belongs to neither the session nor the fixture, which doesn't reset it, so it is
    // turned off here to keep the trace out of later tests.
    SetSyncTraceEnabled(false);
    EXPECT_TRUE(Logged("Executing command 46"));
}

TEST_F(CSessionOrderTest, ClassesThatKeepACopyAreKeptUnderTheSessionsName)
{
    std::vector<std::unique_ptr<CCommand>> commands;
    commands.push_back(std::make_unique<CDailyTickCommand>(1, 2));
    commands.push_back(std::make_unique<CSetRandomCommand>(5, 0));
    // Without a screen a pause changes nothing, and so is not kept.
    commands.push_back(std::make_unique<CPauseGameCommand>("Livia", true, false));
    // Wants a copy and is asynchronous, so the order doesn't hold it back; its being invalid is
    // what keeps it out.
    commands.push_back(std::make_unique<CTestCommand>(3, 0, true, false, true)); // invalid: not kept
    Receive(std::move(commands));

    // Of the four commands the random one alone is kept. The ASSERT protects the index on the next
    // line.
    ASSERT_EQ(m_session->GetKeptCommands().size(), 1u);
    EXPECT_EQ(m_session->GetKeptCommands()[0]->GetType(), KEYWORD_SETRANDOM);
    EXPECT_TRUE(m_session->GetTransport().GetReceivedCommands().empty());
}

TEST_F(CSessionOrderTest, ANestedUpdateOnlyServicesTheTransport)
{
    // Calls back into the pass that is running command 1, while command 2 still waits behind it.
    CTestCommand::s_onExecute = [this](CTestCommand& command) {
        if (command.GetPayload() == 1) {
            EXPECT_TRUE(m_session->ExecuteCommands());
        }
    };
    std::vector<std::unique_ptr<CCommand>> commands;
    commands.push_back(std::make_unique<CTestCommand>(1, 1));
    commands.push_back(std::make_unique<CTestCommand>(2, 2));
    Receive(std::move(commands));
    // The nested call returns without running command 2, and the outer pass then goes on to it.
    // The tick still rises twice, once for each call.
    EXPECT_EQ(RecordedPayloads(), (std::vector<int32_t>{1, 2}));
    EXPECT_TRUE(Logged("Update within execution. Skipping."));
    // The nested call still updated the transport.
    EXPECT_EQ(m_session->GetSessionTick(), 2);
}

// --- The immediate list ------------------------------------------------------

TEST_F(CSessionOrderTest, TheImmediateListSkipsDoublesAndInvalidCommands)
{
    // Puts the identities 1 and 2 into the processed window, against which the immediate list
    // checks for doubles.
    ExecuteUpTo(2);
    CCommandList& immediate = m_session->GetTransport().GetCommandList();
    immediate.push_back(std::make_unique<CTestCommand>(1, 2));           // already executed
    immediate.push_back(std::make_unique<CTestCommand>(2, 0, false, false)); // invalid
    immediate.push_back(std::make_unique<CTestCommand>(3, 0));           // unnumbered: runs
    immediate.push_back(std::make_unique<CTestCommand>(4, 0));           // unnumbered again: runs
    // 50 after 2 would be a gap on the ordered path. Here it runs, as this list looks for doubles
    // and not for the next number.
    immediate.push_back(std::make_unique<CTestCommand>(5, 50));
    m_session->ExecuteCommands();

    EXPECT_EQ(RecordedPayloads(), (std::vector<int32_t>{3, 4, 5}));
    EXPECT_TRUE(Logged("Command double! Skipping."));
    EXPECT_TRUE(Logged("Atempted to execute invalid order with stamp -1"));
    EXPECT_TRUE(immediate.empty());
    // The immediate list leaves the order alone.
    EXPECT_EQ(m_session->GetLastIdentity(), 2u);
}

TEST_F(CSessionOrderTest, TheProcessedWindowKeepsTheLatestHundredIdentities)
{
    // One more than the window holds: 101 identities leave 2 to 101, so the front is 2.
    ExecuteUpTo(101);
    const std::deque<uint32_t>& processed = m_session->GetProcessedIdentities();
    EXPECT_EQ(processed.size(), CSession::kProcessedWindow);
    EXPECT_EQ(processed.front(), 2u);

    // Identity 1 fell out of the window: no longer a double.
    m_session->GetTransport().GetCommandList().push_back(std::make_unique<CTestCommand>(2, 2));
    m_session->GetTransport().GetCommandList().push_back(std::make_unique<CTestCommand>(1, 1));
    m_session->ExecuteCommands();
    EXPECT_EQ(RecordedPayloads(), (std::vector<int32_t>{1}));
}

// --- Synchronisation ---------------------------------------------------------

class CSessionSynchroniseTest : public CSessionOrderTest
{
protected:
    // Hands the session a game state of these commands and brings it to the
    // state in which it waits for Synchronise.
    void ReceiveGameState(const CCommandList& commands)
    {
        // The commands are written out as bytes, so the replay runs new objects read from them,
        // not the ones in the list. The session takes over the buffer.
        m_session->SetReceivedGameState(std::make_unique<CByteBuffer>(WriteCommandListBytes(commands)));
        // Comes after the buffer is handed over; Synchronise acts on it in this state and not in
        // the running one.
        m_session->SetState(SESSION_STATE_GAME_STATE_RECEIVED);
    }
};

TEST_F(CSessionSynchroniseTest, ReplaysTheGameStateAndServicesTheNetworkEveryFiveCommands)
{
    CCommandList commands;
    // The final true asks for a kept copy, a flag that is written with the command and so survives
    // the reading back.
    for (int32_t i = 1; i <= 12; ++i)
        commands.push_back(std::make_unique<CTestCommand>(i, static_cast<uint32_t>(i), false, true, true));
    ReceiveGameState(commands);
    // An early command waits in the transport and runs after the whole game state, which puts
    // payload 13 last.
    m_session->GetTransport().GetEarlyCommands().push_back(std::make_unique<CTestCommand>(13, 0));
    // Added after ReceiveGameState, so the notification of the received state is not among its
    // codes.
    CRecordingListener listener;
    m_session->AddListener(&listener);
    const int32_t tickBefore = m_session->GetSessionTick();

    m_session->Synchronise();

    EXPECT_EQ(RecordedPayloads(), (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
    // One update before the replay, after the 5th and the 10th, one after.
    EXPECT_EQ(m_session->GetSessionTick() - tickBefore, 4);
    EXPECT_EQ(m_session->GetState(), SESSION_STATE_RUNNING);
    EXPECT_EQ(listener.codes, (std::vector<int32_t>{SESSION_NOTIFY_RUNNING}));
    EXPECT_EQ(m_session->GetKeptCommands().size(), 13u);
    EXPECT_TRUE(Logged("REQUESTING SYNCH"));
    EXPECT_TRUE(Logged("Executing 12 commands."));
    EXPECT_TRUE(Logged("REQUESTING SYNCHED"));
    // The replay leaves the order to the host's next command.
    EXPECT_EQ(m_session->GetLastIdentity(), 0u);
    m_session->RemoveListener(&listener);
}

TEST_F(CSessionSynchroniseTest, AReplayedCommandThatDoesNotResolveIsSkipped)
{
    CCommandList commands;
    // Validity is part of the written bytes, so the command read back is invalid as well. It is
    // passed over and the replay goes on with the next.
    commands.push_back(std::make_unique<CTestCommand>(1, 1, false, false, true));
    commands.push_back(std::make_unique<CTestCommand>(2, 2, false, true, true));
    ReceiveGameState(commands);
    m_session->Synchronise();
    EXPECT_EQ(RecordedPayloads(), (std::vector<int32_t>{2}));
    EXPECT_TRUE(Logged("Skipped unresolved order in game state with token 46"));
}

TEST_F(CSessionSynchroniseTest, WithoutAGameStateTheSessionRunsAtOnce)
{
    // No buffer was handed over, so there is nothing to replay, and the session goes straight on
    // to running.
    m_session->SetState(SESSION_STATE_GAME_STATE_RECEIVED);
    m_session->Synchronise();
    EXPECT_EQ(m_session->GetState(), SESSION_STATE_RUNNING);
    EXPECT_TRUE(Logged("Connected with previously empty gamestate"));
}

TEST_F(CSessionSynchroniseTest, OnlyAWaitingSessionSynchronises)
{
    // The session is still in its running state. Synchronise logs its first line even so and then
    // stops, which is why one line is expected and the other is not.
    m_session->SetReceivedGameState(std::make_unique<CByteBuffer>());
    m_session->Synchronise();
    EXPECT_TRUE(Logged("REQUESTING SYNCH"));
    EXPECT_FALSE(Logged("Connected with previously empty gamestate"));
}

TEST_F(CSessionSynchroniseTest, WhileWaitingOnlyTheImmediateListRuns)
{
    m_session->SetState(SESSION_STATE_GAME_STATE_RECEIVED);
    m_session->GetTransport().GetReceivedCommands().push_back(std::make_unique<CTestCommand>(1, 1));
    m_session->GetTransport().GetCommandList().push_back(std::make_unique<CTestCommand>(2, 0));
    m_session->ExecuteCommands();
    EXPECT_EQ(RecordedPayloads(), (std::vector<int32_t>{2}));
    // The ordered command is held, not dropped, while the session waits.
    EXPECT_EQ(m_session->GetTransport().GetReceivedCommands().size(), 1u);
}

// --- Machines, states and records --------------------------------------------

TEST_F(CSessionOrderTest, RemovingAMachineAnswersTheFirstOneLeft)
{
    for (const int32_t id : {1, 2, 3})
        m_session->AddMachine(id);
    // The answer is the first id still in the list, in the order of adding, or 0 when none is
    // left: without 1 it is 2, without 3 still 2.
    EXPECT_EQ(m_session->RemoveMachine(1), 2);
    EXPECT_EQ(m_session->RemoveMachine(3), 2);
    EXPECT_EQ(m_session->RemoveMachine(2), 0);
    // In the order of leaving. Taking the list also empties it, so each departure is handed out
    // once.
    EXPECT_EQ(m_session->TakeDepartedMachines(), (std::vector<int32_t>{1, 3, 2}));
    EXPECT_TRUE(m_session->TakeDepartedMachines().empty());

    // Counts on from the local machine's id 1; the ids added and removed above have no part in it.
    EXPECT_EQ(m_session->NextMachineId(), 2);
    EXPECT_EQ(m_session->NextMachineId(), 3);
    m_session->AssignMachineId(4);
    EXPECT_EQ(m_session->GetLocalPlayer(), 4);
    EXPECT_TRUE(Logged("Machine id 4 assigned"));

    // The local transport knows no addresses, so nothing is banned.
    m_session->BanMachine(2);
    // -1 is the answer for an unknown address. Were it put on the ban list, every machine without
    // a known address would count as banned.
    EXPECT_FALSE(m_session->IsBanned(static_cast<uint32_t>(-1)));
    EXPECT_EQ(m_session->GetMachineAddress(2), -1);
    EXPECT_EQ(m_session->GetMachinePort(2), 0xFFFF);
}

TEST_F(CSessionOrderTest, StatesNotifyTheListeners)
{
    CRecordingListener listener;
    m_session->AddListener(&listener);
    m_session->SetState(SESSION_STATE_RUNNING); // already running: no news
    m_session->SetState(SESSION_STATE_GAME_STATE_RECEIVED);
    m_session->SetState(SESSION_STATE_GAME_STATE_RECEIVED);
    // Being kicked notifies each time it is set, while the running and received states do so on a
    // change alone. Six calls therefore give four codes.
    m_session->SetState(SESSION_STATE_KICKED);
    m_session->SetState(SESSION_STATE_KICKED);
    m_session->SetState(SESSION_STATE_RUNNING);
    EXPECT_EQ(listener.codes, (std::vector<int32_t>{SESSION_NOTIFY_GAME_STATE_RECEIVED, SESSION_NOTIFY_KICKED,
                                                    SESSION_NOTIFY_KICKED, SESSION_NOTIFY_RUNNING}));

    listener.codes.clear();
    m_session->SetServerLost();
    m_session->SetState(SESSION_STATE_REFUSED);
    // A refused session answers false, which tells the caller that the session can't go on.
    EXPECT_FALSE(m_session->ExecuteCommands());
    EXPECT_EQ(listener.codes, (std::vector<int32_t>{SESSION_NOTIFY_SERVER_LOST, SESSION_NOTIFY_NO_NEW_HOST,
                                                    SESSION_NOTIFY_REFUSED}));

    m_session->AddApplicationMessage(BufferOf("hello"));
    // The listener learns just that a message came; the message itself is fetched from the
    // session.
    EXPECT_EQ(listener.applicationMessages, 1);
    EXPECT_EQ(m_session->GetApplicationMessages().size(), 1u);
    m_session->RemoveListener(&listener);
}

TEST_F(CSessionOrderTest, LocalTransportConnectsAndDisconnects)
{
    m_session->Disconnect(0);
    EXPECT_EQ(m_session->GetState(), SESSION_STATE_NOT_CONNECTED);
    EXPECT_TRUE(m_session->Connect(0));
    EXPECT_EQ(m_session->GetState(), SESSION_STATE_RUNNING);
    EXPECT_EQ(m_session->GetServerType(), 3);
    EXPECT_EQ(m_session->GetAnnouncedServerType(), 5);
    // The port given to MakeLocalSession, which disconnecting and connecting again leaves as it
    // was.
    EXPECT_EQ(m_session->GetPort(), 666);
    EXPECT_TRUE(m_session->IsHost());
    EXPECT_TRUE(m_session->GetTransport().GetEarlyCommands().empty());
    EXPECT_TRUE(m_session->GetFoundGames().IsEmpty());
}

TEST_F(CSessionOrderTest, TheLastLineNamesTheLastIdentity)
{
    ExecuteUpTo(57);
    // The line is written when the session is destroyed, so the session has to go before the log
    // is searched.
    m_session.reset();
    EXPECT_TRUE(Logged("Terminated session InitialSession after 57 executed commands"));
}

TEST_F(CSessionOrderTest, TheSessionIsRegisteredUnderItsNameWhileItLives)
{
    EXPECT_EQ(FindNamedObject("InitialSession"), m_session.get());
    m_session.reset();
    // The destructor takes the name out again, so a later lookup gives null and not a pointer to a
    // dead object.
    EXPECT_EQ(FindNamedObject("InitialSession"), nullptr);
}

TEST_F(CSessionTest, ASessionFromAGameInfoTakesItsNamesAndServerType)
{
    // Session name and game name differ here, so a mix-up of the two would show in the checks
    // below.
    const CGameInfo info("SinglePlayer", "", 1638, "A game", 0, 6, SESSION_MODE_LOCAL, GAME_STATUS_RUNNING,
                         CGameVersion("Tarn 1.0"));
    CSession session(info);
    EXPECT_EQ(session.GetName(), "SinglePlayer");
    EXPECT_EQ(session.GetAnnouncedServerType(), 6);
    EXPECT_EQ(session.GetOwnVersion().GetName(), "Tarn 1.0");
    EXPECT_EQ(session.GetState(), SESSION_STATE_RUNNING);
    EXPECT_EQ(session.GetGameInfo().GetGameName(), "A game");
}

TEST_F(CSessionTest, AHostSessionStartsRunningAsMachineOne)
{
    // Port 0: the system picks a free port, which the transport then reports.
    CSession session("HostSession", "127.0.0.1", SESSION_MODE_HOST, 0, 4, 0, 0, CGameVersion());
    EXPECT_EQ(session.GetState(), SESSION_STATE_RUNNING);
    // The host is in its own list of machines from the start, without a call of AddMachine.
    EXPECT_EQ(session.GetMachines(), (std::vector<int32_t>{1}));
    EXPECT_EQ(session.GetServerType(), 3);
    EXPECT_NE(session.GetPort(), 0);
}

TEST_F(CSessionTest, TheGamesSessionMakesThisMachinesIdsUnderItsMachineId)
{
    // The type part of a generated id is this base plus the machine id, so machine 3 makes ids of
    // type kOwn + 3.
    constexpr uint32_t kOwn = kRunTimeIdTypeBase;
    // A session the game does not play through (the lobby's) leaves the
    // ids alone, whatever id its server gives it.
    const std::unique_ptr<CSession> lobby = MakeLocalSession("Lobby");
    EXPECT_TRUE(lobby->AssignMachineId(5000));
    EXPECT_EQ(CId::Generate(), CId(kOwn + 1, 1));

    // The game's session: its machine id and then the one its host gives.
    const std::unique_ptr<CSession> joined = MakeLocalSession("Joined");
    // From here on an assigned machine id also changes the ids generated. The count of machine 1
    // goes on, from 1 to 2.
    joined->MakeThisMachinesIds();
    EXPECT_EQ(CId::Generate(), CId(kOwn + 1, 2));
    EXPECT_TRUE(joined->AssignMachineId(3));
    EXPECT_TRUE(Logged("Machine id 3 assigned"));
    // Each machine id has a count of its own, so machine 3 starts at 1.
    EXPECT_EQ(CId::Generate(), CId(kOwn + 3, 1));
    // A second id is the host's forgery.
    EXPECT_FALSE(joined->AssignMachineId(4));
    EXPECT_TRUE(Logged("Machine id 4 refused"));
    // A refusal changes neither the local player nor the count, which goes on to 2 below.
    EXPECT_EQ(joined->GetLocalPlayer(), 3);
    EXPECT_EQ(CId::Generate(), CId(kOwn + 3, 2));

    // No joined machine is the host, none has an id a save keeps no counter
    // for. Each session here is machine 1 again: its counter goes on past
    // the highest of its ids still registered.
    const CIdHolder held(CId(kOwn + 1, 40));
    // 1 is the host's own id, 0 and -2 are not positive, and the fourth is one above the highest.
    // 65539 is 65536 + 3 and would pass for 3 if it were cut to 16 bits.
    for (const int32_t forged : {1, 0, -2, kHighestMachineId + 1, 65539}) {
        // Made anew on each turn, so that every id meets a session that has had none assigned and
        // can't be refused for being the second.
        const std::unique_ptr<CSession> session = MakeLocalSession("Forged");
        session->MakeThisMachinesIds();
        EXPECT_FALSE(session->AssignMachineId(forged)) << forged;
        EXPECT_TRUE(Logged("Machine id " + std::to_string(forged) + " refused")) << forged;
        EXPECT_EQ(session->GetLocalPlayer(), 1) << forged;
    }
    EXPECT_EQ(CId::Generate(), CId(kOwn + 1, 41));
    // The largest id has no next one after it, on any session.
    const std::unique_ptr<CSession> lobbyForged = MakeLocalSession("Lobby forged");
    EXPECT_FALSE(lobbyForged->AssignMachineId(std::numeric_limits<int32_t>::max()));
    EXPECT_EQ(lobbyForged->GetLocalPlayer(), 1);
}

} // namespace
