// The large-file transfer: its three commands, the chunk form end to end on
// one machine, and the TCP form's two ends on loopback, each against a
// plain socket of the test playing the other machine.
#include "engine/session/tests/sessiontest.h"
#include "engine/session/tests/tcptest.h"

#include "engine/session/largefile.h"
#include "engine/session/tcpclient.h"
#include "engine/session/tcplargefile.h"
#include "engine/session/tcpserver.h"
#include "engine/session/transfercommands.h"
#include "engine/session/transferlistener.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace sessiontest;
using namespace tcptest;

// A transfer id made on another machine (machine 9).
const CId kRemoteTransferId(kRunTimeIdTypeBase + 9, 77);

struct SProgress
{
    int32_t machineId;
    float progress;
    bool complete;
    // Compares the floats exactly. That works because progress travels as whole thousandths, so
    // the tests can expect literals such as 0.333f.
    bool operator==(const SProgress&) const = default;
};

// The game setup's part: keeps what it is told and owns the transfers made
// for it.
class CRecordingListener final : public CTransferListener
{
public:
    // The session is borrowed and has to outlive the listener, which is why TearDown drops the
    // listener first.
    explicit CRecordingListener(CSession* session) : m_session(session) {}

    void OnTransferProgress(int32_t machineId, float progress, bool complete) override
    {
        reports.push_back({machineId, progress, complete});
    }
    void OnTransferStarted(CLargeFile& transfer, std::unique_ptr<CLargeFile> created) override
    {
        started.push_back(&transfer);
        // `created` is empty when the transfer already existed on this machine and belongs to
        // someone else. Only a transfer made by the command itself is handed over, and it would be
        // destroyed here if it were not kept.
        if (created != nullptr)
            owned.push_back(std::move(created));
    }
    CSession* GetSession() override { return m_session; }

    std::vector<SProgress> reports;
    // Borrowed pointers, used to compare identity; they may name transfers that the test itself
    // owns.
    std::vector<CLargeFile*> started;
    std::vector<std::unique_ptr<CLargeFile>> owned;

private:
    CSession* m_session;
};

// Some other object under the listener's id.
class CImpostor final : public CIdHolder
{
public:
    // Takes the listener's id without being a CTransferListener, so a lookup by id succeeds and
    // only a check of the object's type can reject it.
    CImpostor() : CIdHolder(kTransferListenerId) {}
};

class CTransferTest : public CSessionTest
{
protected:
    void SetUp() override
    {
        CSessionTest::SetUp();
        m_session = MakeLocalSession();
    }
    void TearDown() override
    {
        // Undone in dependency order. The listener goes first, because it points at the session
        // and owns transfers that may still use the shared socket. Then the socket maker goes,
        // whose captures refer to locals of a test body that has already ended, then a socket that
        // was kept, and the session last.
        m_listener.reset();
        SetTransferSocketMaker(nullptr);
        ReleaseTransferSocket();
        m_session.reset();
        CSessionTest::TearDown();
    }

    CRecordingListener& Listen()
    {
        // A listener exists only from this call on, so a test that does not call it runs without
        // one.
        m_listener = std::make_unique<CRecordingListener>(m_session.get());
        return *m_listener;
    }

    // The machine's own "chunkreceived" reports carry its id; on one machine that is 1.
    static constexpr int32_t kOwnMachine = 1;

    std::unique_ptr<CSession> m_session;
    std::unique_ptr<CRecordingListener> m_listener;
};

// --- The commands --------------------------------------------------------------

TEST_F(CTransferTest, ChunkReceivedCarriesThousandthsAndReportsToTheListener)
{
    CRecordingListener& listener = Listen();
    const CChunkReceivedCommand sent(3, 0.5f, false);
    // The same command goes through the text and the binary form. Only the text form can be
    // searched for its keys, but both have to read back to the same values.
    for (const bool binary : {false, true}) {
        CByteBuffer buffer = WriteToBuffer(binary, [&](CScriptWriter& writer) { sent.Write(writer); });
        if (!binary) {
            EXPECT_NE(ToText(buffer).find("user=3"), std::string::npos) << ToText(buffer);
            EXPECT_NE(ToText(buffer).find("up=0.500"), std::string::npos) << ToText(buffer);
            EXPECT_NE(ToText(buffer).find("announcedone=no"), std::string::npos) << ToText(buffer);
        }
        std::unique_ptr<CScriptReader> reader = MakeReader(buffer, binary);
        CChunkReceivedCommand read;
        read.ReadBlock(*reader);
        EXPECT_TRUE(reader->HasNoErrors());
        EXPECT_EQ(read.GetUser(), 3);
        EXPECT_EQ(read.GetUp().GetThousandths(), 500);
        EXPECT_FALSE(read.GetAnnounceDone());
        EXPECT_TRUE(read.IsValid());
        // Runs once for each form, which is why the same report is expected twice below.
        read.Execute();
    }
    EXPECT_EQ(listener.reports, (std::vector<SProgress>{{3, 0.5f, false}, {3, 0.5f, false}}));

    struct SCase
    {
        float progress;
        int32_t thousandths;
        float reported;
    };
    // Progress is rounded to the nearest thousandth and held between 0 and 1000: 0.9996 becomes
    // 1000 and is reported as 1.0, 1.5 is cut to 1000 and -0.25 raised to 0. A reported 1.0
    // therefore does not prove that everything has arrived; the separate flag says that.
    for (const SCase& c : {SCase{0.0f, 0, 0.0f}, SCase{0.001f, 1, 0.001f}, SCase{0.9996f, 1000, 1.0f},
                           SCase{1.0f, 1000, 1.0f}, SCase{1.5f, 1000, 1.0f}, SCase{-0.25f, 0, 0.0f}}) {
        listener.reports.clear();
        CChunkReceivedCommand command(2, c.progress, true);
        EXPECT_EQ(command.GetUp().GetThousandths(), c.thousandths) << c.progress;
        command.Execute();
        EXPECT_EQ(listener.reports, (std::vector<SProgress>{{2, c.reported, true}})) << c.progress;
    }
}

// Every id in a transfer command must name an object of the right kind.
TEST_F(CTransferTest, AnythingButAListenerUnderTheListenerIdIsNotToldAnything)
{
    CChunkReceivedCommand(2, 0.5f, false).Execute(); // no listener: nothing happens

    const CImpostor impostor;
    CChunkReceivedCommand(2, 0.5f, false).Execute();
    CStartFileTransfer start(*m_session, 2, 10, kRemoteTransferId, 0, "save", CLargeFile::FORM_TCP);
    // The command is valid in itself. It is Execute that finds the wrong kind of object under the
    // listener's id and makes no transfer.
    ASSERT_TRUE(start.IsValid());
    start.Execute();
    EXPECT_EQ(FindObjectById(kRemoteTransferId), nullptr) << "no transfer without a listener to own it";
}

TEST_F(CTransferTest, TransferCommandsBoundWhatTheyCarry)
{
    // A run-time id like that of a transfer, but held by an object that is none, so the id's form
    // alone cannot give it away.
    const CId chatLike(kRunTimeIdTypeBase + 9, 5);
    CIdHolder notATransfer(chatLike);
    CLargeFile transfer(CId(kRunTimeIdTypeBase + 9, 6), 2);

    struct SStart
    {
        int32_t size;
        int32_t type;
        CId handler;
        bool valid;
    };
    // The size counts bytes in the TCP form and chunks in the chunk form, so each has its own
    // limit; the limit itself passes and one more fails. The handler may be an unused run-time id,
    // for a transfer still to be made, or that of an existing transfer. The listener's id, an
    // empty id and the id of another kind of object are refused.
    for (const SStart& c : {
             SStart{0, CLargeFile::FORM_TCP, kRemoteTransferId, true},
             SStart{-1, CLargeFile::FORM_TCP, kRemoteTransferId, false},
             SStart{kMaxTcpMessageSize, CLargeFile::FORM_TCP, kRemoteTransferId, true},
             SStart{kMaxTcpMessageSize + 1, CLargeFile::FORM_TCP, kRemoteTransferId, false},
             SStart{CLargeFile::kMaxChunkCount, CLargeFile::FORM_CHUNKS, kRemoteTransferId, true},
             SStart{CLargeFile::kMaxChunkCount + 1, CLargeFile::FORM_CHUNKS, kRemoteTransferId, false},
             SStart{10, CLargeFile::FORM_TCP, kTransferListenerId, false},
             SStart{10, CLargeFile::FORM_TCP, CId(), false},
             SStart{10, CLargeFile::FORM_TCP, chatLike, false},
             SStart{10, CLargeFile::FORM_TCP, transfer.GetId(), true},
         }) {
        const CStartFileTransfer command(*m_session, 2, c.size, c.handler, 0, "x", c.type);
        EXPECT_EQ(command.IsValid(), c.valid) << c.size << " " << c.handler.GetType() << "/" << c.handler.GetNumber();
    }
    EXPECT_FALSE(CStartFileTransfer().IsValid());
    EXPECT_EQ(CStartFileTransfer(*m_session, 2, 1, kRemoteTransferId, 0, "x", 1).GetTargetAddress(), 0xFFFFFFFFu)
        << "a machine the transport does not know";

    // A chunk holds from 1 to kChunkSize bytes; the cases stand on both edges and one step outside
    // each.
    for (const int size : {0, 1, CLargeFile::kChunkSize, CLargeFile::kChunkSize + 1}) {
        const CSendChunkCommand command(*m_session, 2, Pattern(size, 1), transfer.GetId());
        EXPECT_EQ(command.IsValid(), size >= 1 && size <= CLargeFile::kChunkSize) << size;
    }
    // A default-made command, as it exists before ReadBlock fills it, must not pass as valid.
    EXPECT_FALSE(CChunkReceivedCommand().IsValid());
    EXPECT_TRUE(CChunkReceivedCommand(0, 0.0f, false).IsValid());

    // A chunk for an object that is no transfer changes nothing.
    CSendChunkCommand(*m_session, 2, Pattern(10, 1), chatLike).Execute();
}

// --- The chunk form ------------------------------------------------------------

// On one machine a transfer receives its own commands: it sends to itself,
// which runs the whole exchange.
TEST_F(CTransferTest, TheChunkFormCarriesABufferChunkByChunk)
{
    CRecordingListener& listener = Listen();
    // Given an empty id, the transfer gets a run-time id of its own. The target is this very
    // machine, so each command it sends comes back to the same object.
    CLargeFile transfer(CId(), kOwnMachine);
    EXPECT_TRUE(transfer.GetId().IsRunTime());
    transfer.Init(*m_session);
    transfer.SetName("save", 4);
    // 2049 bytes make two full chunks of 1024 and one of a single byte. Chunks are counted from 0,
    // so the last one is logged as #2 with size 1.
    const CByteBuffer sent = Pattern(2 * CLargeFile::kChunkSize + 1, 8);
    transfer.Send(sent);
    EXPECT_EQ(transfer.GetSize(), 3);
    EXPECT_TRUE(Logged("Appending #2 size: 1"));

    m_session->ExecuteCommands(); // the "starttransfer"
    // The command found the transfer under its id and made no second one, so the listener is told
    // of this object and is given nothing to own.
    EXPECT_EQ(listener.started, (std::vector<CLargeFile*>{&transfer}));
    EXPECT_TRUE(listener.owned.empty());

    // Only the first chunk is sent by hand. The others follow from the commands that each
    // ExecuteCommands call runs.
    transfer.SendNextChunk();
    // Bounded, so that an exchange that stalls fails the checks below instead of hanging the test.
    for (int i = 0; i < 10 && !transfer.IsComplete(); ++i)
        m_session->ExecuteCommands();
    m_session->ExecuteCommands(); // the last report
    EXPECT_TRUE(transfer.IsComplete());
    EXPECT_EQ(Bytes(transfer.GetData()), Bytes(sent));
    // One, two and three chunks of three, in thousandths. Even the last report is not marked
    // complete; that takes the AnnounceComplete below.
    EXPECT_EQ(listener.reports, (std::vector<SProgress>{{kOwnMachine, 0.333f, false},
                                                        {kOwnMachine, 0.667f, false},
                                                        {kOwnMachine, 1.0f, false}}));
    EXPECT_TRUE(Logged("Sening blob size 1024"));

    transfer.AnnounceComplete();
    m_session->ExecuteCommands();
    EXPECT_EQ(listener.reports.back(), (SProgress{kOwnMachine, 1.0f, true}));
    EXPECT_TRUE(transfer.IsOk());
    EXPECT_TRUE(transfer.TakeErrorReport());
}

TEST_F(CTransferTest, ChunkCountsRoundUp)
{
    // The expected counts are 0, 1, 1, 2 and 4: a begun chunk counts as one, an exact multiple
    // adds none, and an empty buffer has no chunks.
    for (const int bytes : {0, 1, 1024, 1025, 4096}) {
        CLargeFile transfer(CId(), 2);
        transfer.Init(*m_session);
        transfer.Send(Pattern(bytes, 1));
        EXPECT_EQ(transfer.GetSize(), (bytes + 1023) / 1024) << bytes;
    }
}

// --- The TCP form --------------------------------------------------------------

// The joining machine's end: a "starttransfer" from the host makes the
// transfer, whose client connects to the host's server (here the test's)
// and reports its progress as the megabyte arrives.
TEST_F(CTransferTest, AMegabyteOverTcpArrivesWithProgressReports)
{
    CRecordingListener& listener = Listen();
    CTcpServer host(0, [](int32_t id, uint32_t from) { return id == kOwnMachine && from == Loopback(); },
                    Loopback());
    host.Start();
    int madeSockets = 0;
    SetTransferSocketMaker([&](CSession& session) {
        ++madeSockets;
        return std::make_unique<CTcpClient>(Loopback(), host.GetPort(), session.GetLocalPlayer());
    });

    const CByteBuffer sent = Pattern(1 << 20, 9);
    // Posting the command by hand plays the host's part. The id is unknown on this machine, so
    // running the command makes a new transfer.
    m_session->PostCommand(std::make_unique<CStartFileTransfer>(*m_session, kOwnMachine, sent.GetSize(),
                                                                kRemoteTransferId, 12, "save", CLargeFile::FORM_TCP));
    m_session->ExecuteCommands();
    ASSERT_EQ(listener.owned.size(), 1u);
    CLargeFile& transfer = *listener.owned.front();
    EXPECT_EQ(listener.started, (std::vector<CLargeFile*>{&transfer}));
    EXPECT_NE(dynamic_cast<CTcpLargeFile*>(&transfer), nullptr);
    // The new transfer keeps the sender's id, so that later commands naming that id find it here.
    EXPECT_EQ(transfer.GetId(), kRemoteTransferId);
    EXPECT_EQ(transfer.GetName(), "save");
    EXPECT_EQ(transfer.GetDataTag(), 12);
    EXPECT_EQ(transfer.GetSize(), sent.GetSize());
    EXPECT_EQ(transfer.GetTargetMachineId(), kOwnMachine);
    EXPECT_EQ(madeSockets, 1);

    auto buffer = std::make_unique<CByteBuffer>(sent);
    ASSERT_TRUE(PumpUntil(
        [&] {
            host.Update();
            // Offered on each pass until the client has identified itself. Once the server takes
            // the buffer the pointer is empty and must not be offered again.
            if (buffer != nullptr)
                host.Send(buffer, kOwnMachine);
            transfer.Update();
            // Progress is reported through commands, so without this call the listener would hear
            // nothing and the loop would run into its limit.
            m_session->ExecuteCommands();
        },
        [&] { return !listener.reports.empty() && listener.reports.back().complete; }));

    EXPECT_TRUE(transfer.IsComplete());
    EXPECT_TRUE(transfer.IsOk());
    EXPECT_EQ(Bytes(transfer.GetData()), Bytes(sent));
    ASSERT_GE(listener.reports.size(), 2u) << "progress before the end";
    EXPECT_EQ(listener.reports.back(), (SProgress{kOwnMachine, 1.0f, true}));
    // Leaves out the last report, which announces completion and may follow growth of any size.
    for (size_t i = 0; i + 1 < listener.reports.size(); ++i) {
        EXPECT_EQ(listener.reports[i].machineId, kOwnMachine);
        EXPECT_FALSE(listener.reports[i].complete);
        // Each report follows a growth of more than 1%, stored in thousandths.
        const float previous = i == 0 ? 0.0f : listener.reports[i - 1].progress;
        // Growth of more than ten thousandths is still at least ten after rounding. The bound lies
        // half a thousandth lower to leave room for float error.
        EXPECT_GT(listener.reports[i].progress - previous, 0.0095f) << i;
    }
}

// The host's end: the buffer waits until machine 2 has connected from its
// own address; a process elsewhere that claims to be machine 2 gets nothing.
TEST_F(CTransferTest, TheHostStreamsToTheRightMachineOnly)
{
    CRecordingListener& listener = Listen();
    CTcpServer* server = nullptr;
    SetTransferSocketMaker([&](CSession&) {
        auto made = std::make_unique<CTcpServer>(
            0, [](int32_t id, uint32_t from) { return id == 2 && from == Loopback(1); }, Loopback());
        // Remembered before ownership passes on. The pointer is good only as long as the transfer
        // below keeps the shared socket alive.
        server = made.get();
        return made;
    });

    auto transfer = std::make_unique<CTcpLargeFile>(CId(), 2);
    transfer->Init(*m_session);
    // Init is what calls the maker, so the server exists from here on, before anything is sent.
    ASSERT_NE(server, nullptr);
    transfer->SetName("save", 3);
    const CByteBuffer sent = Pattern(1 << 20, 10);
    // Nobody has connected yet. The transfer holds the data and offers it to the server in its
    // updates.
    transfer->Send(sent);
    EXPECT_EQ(transfer->GetSize(), sent.GetSize());
    m_session->ExecuteCommands(); // the "starttransfer", which comes back to this machine
    EXPECT_EQ(listener.started, (std::vector<CLargeFile*>{transfer.get()}));

    CRawSocket hostile = CRawSocket::Connect(server->GetPort(), Loopback(2));
    hostile.SendLittleEndian(0);
    hostile.SendLittleEndian(2);
    std::vector<uint8_t> stolen;
    // Updating the transfer also drives its server. The loop ends when the connection closes, and
    // whatever was read before that is left in `stolen`.
    ASSERT_TRUE(PumpUntil([&] { transfer->Update(); }, [&] { return hostile.ReadSome(stolen, 100) == 0; }));
    EXPECT_TRUE(stolen.empty());

    CTcpClient joining(Loopback(1), server->GetPort(), 2);
    joining.Start();
    const CByteBuffer* message = nullptr;
    ASSERT_TRUE(PumpUntil(
        [&] {
            transfer->Update();
            joining.Update();
        },
        [&] { return (message = joining.TakeMessage()) != nullptr; }));
    EXPECT_EQ(Bytes(*message), Bytes(sent));
    EXPECT_TRUE(transfer->IsOk());

    // Done with machine 2: its connection closes with the transfer.
    transfer.reset();
    // Only the client is updated here: the server went with its last transfer, and `server` must
    // not be used any more.
    ASSERT_TRUE(PumpUntil([&] { joining.Update(); }, [&] { return !joining.IsConnected(); }));
    EXPECT_TRUE(Logged("TCP: Received no message."));
}

TEST_F(CTransferTest, AJoiningMachineThatCannotConnectReportsTheErrorOnce)
{
    CRecordingListener& listener = Listen();
    const uint16_t nobody = CRawSocket::UnusedPort();
    SetTransferSocketMaker([&](CSession& session) {
        return std::make_unique<CTcpClient>(Loopback(), nobody, session.GetLocalPlayer());
    });
    m_session->PostCommand(std::make_unique<CStartFileTransfer>(*m_session, kOwnMachine, 100, kRemoteTransferId, 0,
                                                                "save", CLargeFile::FORM_TCP));
    m_session->ExecuteCommands();
    ASSERT_EQ(listener.owned.size(), 1u);
    CLargeFile& transfer = *listener.owned.front();
    // Making the transfer does not fail yet, and the error text still has its starting value; the
    // refused connection comes to light in a later update.
    EXPECT_TRUE(transfer.IsOk());
    EXPECT_EQ(transfer.GetErrorText(), "undefined error");

    // The transfer catches the socket's exception and keeps it as its own error, so its callers
    // poll IsOk instead of catching.
    ASSERT_TRUE(PumpUntil([&] { transfer.Update(); }, [&] { return !transfer.IsOk(); }, std::chrono::seconds(5)));
    EXPECT_TRUE(transfer.GetErrorText().starts_with("TCP Error: ")) << transfer.GetErrorText();
    EXPECT_TRUE(Logged("Large file: Tcp error error."));
    // False means that there is an error which has not been reported; asking marks it as reported.
    // From then on the answer is true, as it is for a transfer without an error, even after ten
    // more updates.
    EXPECT_FALSE(transfer.TakeErrorReport());
    for (int i = 0; i < 10; ++i)
        transfer.Update();
    EXPECT_TRUE(transfer.TakeErrorReport()) << "reported once";
    EXPECT_FALSE(transfer.IsComplete());
}

// A server whose end the test can see.
class CWatchedServer final : public CTcpSocket
{
public:
    // Passes its calls on to a real server that it holds. The flag is a reference and is written
    // in the destructor, so it has to outlive the socket. The id check refuses everyone, as no
    // client connects in these tests.
    CWatchedServer(bool& destroyed, uint16_t port)
        : CTcpSocket(0), m_server(port, [](int32_t, uint32_t) { return false; }, Loopback()), m_destroyed(destroyed)
    {
    }
    ~CWatchedServer() override { m_destroyed = true; }
    bool Start() override { return m_server.Start(); }
    void CloseClient(int32_t id) override { m_server.CloseClient(id); }
    void Close() override { m_server.Close(); }
    void Update() override { m_server.Update(); }
    int32_t GetClientCount() const override { return m_server.GetClientCount(); }

private:
    CTcpServer m_server;
    bool& m_destroyed;
};

TEST_F(CTransferTest, TransfersShareOneSocketThatLastsWhileOneUsesIt)
{
    int made = 0;
    bool destroyed = false;
    SetTransferSocketMaker([&](CSession&) {
        ++made;
        // Cleared for each new socket, so that the flag speaks of the latest one.
        destroyed = false;
        return std::make_unique<CWatchedServer>(destroyed, 0);
    });

    auto first = std::make_unique<CTcpLargeFile>(CId(), 2);
    auto second = std::make_unique<CTcpLargeFile>(CId(), 3);
    first->Init(*m_session);
    second->Init(*m_session);
    // The second Init found the socket of the first transfer and did not call the maker.
    EXPECT_EQ(made, 1);
    first.reset();
    EXPECT_FALSE(destroyed) << "the second transfer still uses it";
    second.reset();
    EXPECT_TRUE(destroyed);

    // Called while no socket exists: the wish to keep it holds for the next one made, which then
    // outlives its last transfer until ReleaseTransferSocket.
    KeepTransferSocket();
    auto third = std::make_unique<CTcpLargeFile>(CId(), 2);
    third->Init(*m_session);
    EXPECT_EQ(made, 2);
    third.reset();
    EXPECT_FALSE(destroyed) << "kept";
    ReleaseTransferSocket();
    EXPECT_TRUE(destroyed);
}

TEST_F(CTransferTest, ASocketThatCannotStartIsRecordedAndNotKept)
{
    uint16_t taken = 0;
    // Has to stay in scope to the end: while it listens on the port, a server started there cannot
    // take it.
    CRawSocket occupant = CRawSocket::Listen(taken);
    int made = 0;
    SetTransferSocketMaker([&](CSession&) {
        ++made;
        return std::make_unique<CTcpServer>(taken, [](int32_t, uint32_t) { return false; }, Loopback());
    });
    CTcpLargeFile transfer(CId(), 2);
    // Init does not throw when the socket fails to start. It records the failure in the transfer,
    // where IsOk and GetErrorText show it.
    transfer.Init(*m_session);
    EXPECT_FALSE(transfer.IsOk());
    EXPECT_TRUE(transfer.GetErrorText().starts_with("TCP Error: ")) << transfer.GetErrorText();
    EXPECT_TRUE(Logged("Large file: Server connection error."));
    // Sending and updating after the failure must do no harm, since a caller may go on before it
    // looks at IsOk.
    transfer.Send(Pattern(10, 1)); // nothing to send on
    transfer.Update();

    CTcpLargeFile next(CId(), 3);
    next.Init(*m_session);
    // The second transfer had to call the maker again. Had the failed socket been shared, each
    // later transfer would have inherited it.
    EXPECT_EQ(made, 2) << "the failed socket was not kept";
}

TEST_F(CTransferTest, TheHostsIdCheckAsksTheSessionWhereTheMachineIs)
{
    // A game on one machine knows no other machine, and a session that is
    // gone knows none either.
    EXPECT_FALSE(MakeSessionIdCheck("InitialSession")(2, Loopback()));
    // Not even the machine's own id is accepted, because the check does not know a game on one
    // machine as a place to send to.
    EXPECT_FALSE(MakeSessionIdCheck("InitialSession")(1, Loopback()));
    // The check is given the session's name, not a pointer, so a name without a session is
    // answered with a refusal.
    EXPECT_FALSE(MakeSessionIdCheck("NoSuchSession")(2, Loopback()));
}

} // namespace
