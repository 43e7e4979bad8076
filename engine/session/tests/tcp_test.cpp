// The TCP sockets of the large-file transfer, on loopback: the server and
// the client against each other, and each against a plain socket that
// plays a slow, dribbling, hostile or failing peer.
#include "engine/session/tests/tcptest.h"

#include "engine/platform/exception.h"
#include "engine/platform/tests/logcapture.h"
#include "engine/session/tcpclient.h"
#include "engine/session/tcpserver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

namespace {

using namespace tcptest;

// Machine 2 is at 127.0.0.1, machine 3 at 127.0.0.3.
bool KnownMachine(int32_t clientId, uint32_t peerAddress)
{
    const std::map<int32_t, uint32_t> machines = {{2, Loopback(1)}, {3, Loopback(3)}};
    const auto machine = machines.find(clientId);
    return machine != machines.end() && machine->second == peerAddress;
}

std::unique_ptr<CTcpServer> StartServer()
{
    // Port 0 lets the system pick a free port, so tests can run side by side. The chosen one is
    // known only after Start, through GetPort.
    auto server = std::make_unique<CTcpServer>(0, &KnownMachine, Loopback());
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and so
    // cannot be used in a function that returns one.
    EXPECT_TRUE(server->Start());
    EXPECT_NE(server->GetPort(), 0);
    return server;
}

// The eight bytes a client opens with: a leading word and its id, both little endian. IdMessage(0,
// 2) gives 00 00 00 00 02 00 00 00. The server takes a leading word of 0 and refuses 1, and an id
// of -1 goes out as FF FF FF FF.
std::vector<uint8_t> IdMessage(uint32_t leading, int32_t id)
{
    std::vector<uint8_t> bytes(8);
    StoreLittleEndian32(bytes.data(), leading);
    StoreLittleEndian32(bytes.data() + 4, static_cast<uint32_t>(id));
    return bytes;
}

// Offers the buffer to the server, updating it, until a client with the id
// has identified itself and the server takes the buffer.
bool SendWhenIdentified(CTcpServer& server, std::unique_ptr<CByteBuffer>& buffer, int32_t id,
                        CTcpClient* client = nullptr)
{
    // The condition has a side effect: it is the Send itself. While it answers false the buffer
    // stays with the caller and is offered again on the next pass. The first true empties the
    // buffer, and PumpUntil then stops, so an empty buffer is never offered.
    return PumpUntil(
        [&] {
            server.Update();
            // A raw socket has written its id by hand and passes no client. A CTcpClient makes its
            // progress in Update, so without this call it would never identify itself.
            if (client != nullptr)
                client->Update();
        },
        [&] { return server.Send(buffer, id); }, std::chrono::seconds(5));
}

TEST(CTcpSocketTest, AMegabyteArrivesWholeWithGrowingProgressAndIsTakenOnce)
{
    const std::unique_ptr<CTcpServer> server = StartServer();
    EXPECT_EQ(server->GetClientCount(), 0);
    // The free connection is answered as a slot index, here the first one. A full server answers
    // -1.
    EXPECT_EQ(server->FindFreeConnection(), 0);
    CTcpClient client(Loopback(), server->GetPort(), 2);
    ASSERT_TRUE(client.Start());

    // Kept apart from the buffer that is sent, which is gone once the server has taken it, so that
    // there is something to compare with at the end.
    const CByteBuffer sent = Pattern(1 << 20, 1);
    auto buffer = std::make_unique<CByteBuffer>(sent);
    EXPECT_FALSE(server->Send(buffer, 2)); // nobody has said it is machine 2 yet
    ASSERT_NE(buffer, nullptr);
    ASSERT_TRUE(SendWhenIdentified(*server, buffer, 2, &client));
    EXPECT_EQ(buffer, nullptr);
    EXPECT_TRUE(client.IsConnected());
    EXPECT_TRUE(client.IsIdSent());
    EXPECT_EQ(server->GetClientCount(), 1);

    const CByteBuffer* message = nullptr;
    std::vector<int32_t> progress;
    ASSERT_TRUE(PumpUntil(
        [&] {
            server->Update();
            client.Update();
            // Sampled on each pass before the message is asked for, so the count of the last pass
            // is recorded too.
            progress.push_back(client.GetBytesReceived());
        },
        [&] { return (message = client.TakeMessage()) != nullptr; }));
    EXPECT_EQ(Bytes(*message), Bytes(sent));
    // Sorted means that the count never falls. Equal neighbours are fine, since a pass may bring
    // no new bytes.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    // Strictly between 0 and 1048576, so a count that jumped from nothing to everything in one
    // step would fail.
    const auto partial = [](int32_t bytes) { return bytes > 0 && bytes < (1 << 20); };
    EXPECT_TRUE(std::any_of(progress.begin(), progress.end(), partial)) << "progress shows part of the message";
    EXPECT_EQ(client.GetBytesReceived(), 1 << 20);
    // A message is handed out once. The byte count above still stands at the full size, so it
    // cannot be used to tell whether a message is waiting.
    EXPECT_EQ(client.TakeMessage(), nullptr);

    // The server moves on to the next message on the same connection.
    auto second = std::make_unique<CByteBuffer>(Pattern(1501, 2));
    // No pumping is needed before this Send: the connection has already identified itself, so the
    // buffer is taken at the first offer.
    ASSERT_TRUE(server->Send(second, 2));
    ASSERT_TRUE(PumpUntil(
        [&] {
            server->Update();
            client.Update();
        },
        [&] { return (message = client.TakeMessage()) != nullptr; }));
    EXPECT_EQ(Bytes(*message), Bytes(Pattern(1501, 2)));
}

// A reader with a tiny window makes the server's sends block and move only
// parts of chunks; the id also arrives in two parts.
TEST(CTcpSocketTest, PartialWritesToASlowReaderStillDeliverTheExactBytes)
{
    const std::unique_ptr<CTcpServer> server = StartServer();
    CRawSocket reader = CRawSocket::Connect(server->GetPort(), Loopback(1), 2048);
    const std::vector<uint8_t> id = IdMessage(0, 2);
    // Three bytes do not even fill the leading word, so the server has to keep them until the
    // other five come.
    reader.SendAll(id.data(), 3);
    // These updates let the server read the first part by itself. Without them both parts could be
    // waiting together and be read as one.
    for (int i = 0; i < 20; ++i)
        server->Update();
    reader.SendAll(id.data() + 3, 5);

    const CByteBuffer sent = Pattern(1 << 20, 3);
    auto buffer = std::make_unique<CByteBuffer>(sent);
    ASSERT_TRUE(SendWhenIdentified(*server, buffer, 2));

    std::vector<uint8_t> received;
    // The body follows a four-byte length: 4 + 1048576 = 1048580 bytes on the wire.
    const size_t expected = 4 + static_cast<size_t>(sent.GetSize());
    ASSERT_TRUE(PumpUntil(
        [&] {
            server->Update();
            // At most 3000 bytes leave the small window on a pass, so the transfer takes at least
            // 350 passes and the server meets a full socket again and again.
            reader.ReadSome(received, 3000, 1);
        },
        [&] { return received.size() >= expected; }));
    // The loop ends at this size or more; here it must be exact, so bytes sent twice after a
    // partial write show up.
    ASSERT_EQ(received.size(), expected);
    EXPECT_EQ(LoadLittleEndian32(received.data()), static_cast<uint32_t>(sent.GetSize()));
    EXPECT_TRUE(std::equal(received.begin() + 4, received.end(), sent.GetBytes().begin()));
}

// The server's length and body come in pieces of every size; the client
// puts them together.
TEST(CTcpSocketTest, PartialReadsAreJoinedIntoTheExactMessage)
{
    uint16_t port = 0;
    CRawSocket listener = CRawSocket::Listen(port);
    CTcpClient client(Loopback(), port, 7);
    client.Start();
    CRawSocket server;
    // One thread plays both ends, so the client is updated between looks at the listener, which
    // does not wait.
    ASSERT_TRUE(PumpUntil([&] { client.Update(); }, [&] { return listener.Accept(server); }));
    std::vector<uint8_t> id;
    ASSERT_TRUE(PumpUntil([&] { client.Update(); }, [&] {
        // Asks only for what is missing of the eight bytes. If three have come, the next read
        // takes at most five.
        server.ReadSome(id, 8 - id.size());
        return id.size() == 8;
    }));
    EXPECT_EQ(id, IdMessage(0, 7));

    const CByteBuffer body = Pattern(10000, 4);
    uint8_t size[4];
    StoreLittleEndian32(size, static_cast<uint32_t>(body.GetSize()));
    // Gives the client several chances, a millisecond apart, to pick up a piece alone. A single
    // update could run before the bytes arrive, and the next piece would then be read together
    // with this one.
    const auto settle = [&] {
        for (int i = 0; i < 3; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            client.Update();
        }
    };
    // The length is cut inside its number: 10000 goes out as 10 27 00 00 in hex, so the first part
    // is the single byte 10. A client that took that for the whole length would expect 16 bytes.
    server.SendAll(size, 1);
    settle();
    server.SendAll(size + 1, 3);
    settle();
    EXPECT_EQ(client.GetMessageSize(), body.GetSize());
    // The four length bytes do not count as progress; only the body does.
    EXPECT_EQ(client.GetBytesReceived(), 0);

    const CByteBuffer* message = nullptr;
    size_t offset = 0;
    // The pieces add up to the body's 10000 bytes, with the offset running 1, 8, 1508, 3009, 7105,
    // 10000. If one is changed, another has to make up for it, or the last pass never completes
    // the message.
    for (const size_t piece : {size_t{1}, size_t{7}, size_t{1500}, size_t{1501}, size_t{4096}, size_t{2895}}) {
        server.SendAll(body.GetData() + offset, piece);
        offset += piece;
        ASSERT_TRUE(PumpUntil([&] { client.Update(); },
                              [&] { return client.GetBytesReceived() == static_cast<int32_t>(offset); }))
            << offset;
        message = client.TakeMessage();
        // Checks both directions: no message while bytes are missing, and one as soon as the last
        // piece is in.
        EXPECT_EQ(message != nullptr, offset == static_cast<size_t>(body.GetSize()));
    }
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(Bytes(*message), Bytes(body));

    // A message of one byte follows.
    server.SendLittleEndian(1);
    // The smallest body there can be. It also shows that after a complete message the client goes
    // back to reading a length.
    const uint8_t last = 0xA7;
    server.SendAll(&last, 1);
    ASSERT_TRUE(PumpUntil([&] { client.Update(); }, [&] { return (message = client.TakeMessage()) != nullptr; }));
    EXPECT_EQ(Bytes(*message), std::vector<uint8_t>{0xA7});
}

// Machine 2 is at 127.0.0.1: a connection from 127.0.0.2 that claims to be
// machine 2, or one that sends a malformed id, is closed without a byte.
TEST(CTcpSocketTest, AClientClaimingAnotherMachinesIdGetsNothing)
{
    const std::unique_ptr<CTcpServer> server = StartServer();
    struct SClaim
    {
        uint32_t from;
        uint32_t leading;
        int32_t id;
    };
    // Each claim is wrong in one way: machine 2's id from a strange address, machine 3's id from
    // machine 2's address, a leading word that is not 0, a negative id, and an id that
    // KnownMachine does not list.
    for (const SClaim claim : {SClaim{Loopback(2), 0, 2}, SClaim{Loopback(1), 0, 3}, SClaim{Loopback(1), 1, 2},
                               SClaim{Loopback(1), 0, -1}, SClaim{Loopback(1), 0, 4}}) {
        CRawSocket hostile = CRawSocket::Connect(server->GetPort(), claim.from);
        const std::vector<uint8_t> id = IdMessage(claim.leading, claim.id);
        hostile.SendAll(id.data(), id.size());
        ASSERT_TRUE(PumpUntil([&] { server->Update(); }, [&] { return server->GetClientCount() == 0; }))
            << claim.id;

        auto buffer = std::make_unique<CByteBuffer>(Pattern(100, 5));
        // The claimed id must not have become a destination, and the refused buffer stays with the
        // caller.
        EXPECT_FALSE(server->Send(buffer, claim.id));
        EXPECT_NE(buffer, nullptr);
        std::vector<uint8_t> received;
        // ReadSome answers 0 only at the end of the connection and -1 when nothing came in time,
        // so 0 tells a closed connection from a silent one.
        EXPECT_EQ(hostile.ReadSome(received, 100, 1000), 0) << "closed, without data";
        EXPECT_TRUE(received.empty());
    }

    // A connection that never gives an id holds its slot and gets nothing.
    CRawSocket silent = CRawSocket::Connect(server->GetPort());
    ASSERT_TRUE(PumpUntil([&] { server->Update(); }, [&] { return server->GetClientCount() == 1; }));
    auto buffer = std::make_unique<CByteBuffer>(Pattern(100, 5));
    // Offering to id -1 must not reach a connection that has given no id. The refusal leaves the
    // buffer filled, and the same one goes to machine 2 below.
    EXPECT_FALSE(server->Send(buffer, -1));

    // The real machine 2 is served.
    CTcpClient client(Loopback(1), server->GetPort(), 2);
    client.Start();
    ASSERT_TRUE(SendWhenIdentified(*server, buffer, 2, &client));
    // The silent connection and the real client; serving one does not drop the other.
    EXPECT_EQ(server->GetClientCount(), 2);
    std::vector<uint8_t> nothing;
    // Here -1 is the wanted answer: nothing came within 50 ms and the connection is still open.
    EXPECT_EQ(silent.ReadSome(nothing, 100, 50), -1);
}

// A length the client cannot accept ends the connection and allocates nothing.
TEST(CTcpSocketTest, AnOversizedOrEmptyLengthIsRefused)
{
    // As signed 32-bit numbers the last two are -1 and -2147483648, so a check against an upper
    // bound alone would let them through. 0x7FFFFFFF is the largest positive value, and 0 would be
    // a message without a body.
    for (const uint32_t size : {50'000'001u, 0x7FFFFFFFu, 0u, 0xFFFFFFFFu, 0x80000000u}) {
        uint16_t port = 0;
        CRawSocket listener = CRawSocket::Listen(port);
        CTcpClient client(Loopback(), port, 2);
        client.Start();
        CRawSocket server;
        ASSERT_TRUE(PumpUntil([&] { client.Update(); }, [&] { return listener.Accept(server); }));
        EXPECT_EQ(server.ReadExactly(8), IdMessage(0, 2));
        server.SendLittleEndian(size);

        bool refused = false;
        ASSERT_TRUE(PumpUntil(
            [&] {
                // Update reports the refusal by throwing. It is caught inside the step so that the
                // loop can end on the flag; an exception of another type would fail the test.
                try {
                    client.Update();
                } catch (const CTcpException& exception) {
                    refused = true;
                    EXPECT_NE(exception.GetDescription().find("refusing message size"), std::string::npos);
                }
            },
            [&] { return refused; }, std::chrono::seconds(5)))
            << size;
        EXPECT_FALSE(client.IsConnected());
        EXPECT_EQ(client.GetBytesReceived(), 0);
        EXPECT_EQ(client.TakeMessage(), nullptr);
        std::vector<uint8_t> rest;
        EXPECT_EQ(server.ReadSome(rest, 10, 1000), 0) << "the client hung up";
        client.Update(); // a closed client does nothing more
    }
}

// A failed read of a length gives up the socket: the client connects again
// on a new one and says who it is again.
TEST(CTcpSocketTest, AResetConnectionIsReplacedByANewOne)
{
    // Made before the client, so that the line about reconnecting is captured when it is logged.
    platformtest::CLogCapture log;
    uint16_t port = 0;
    CRawSocket listener = CRawSocket::Listen(port);
    CTcpClient client(Loopback(), port, 5);
    client.Start();
    CRawSocket first;
    ASSERT_TRUE(PumpUntil([&] { client.Update(); }, [&] { return listener.Accept(first); }));
    // Once the id is out, the client's next task is to read a length, which is the read that the
    // reset has to break.
    ASSERT_TRUE(PumpUntil([&] { client.Update(); }, [&] { return client.IsIdSent(); }));
    EXPECT_EQ(first.ReadExactly(8), IdMessage(0, 5));
    // A reset makes the client's read fail with an error. An orderly close would read as the end
    // of the connection, which is a different case.
    first.Reset();

    CRawSocket second;
    ASSERT_TRUE(PumpUntil([&] { client.Update(); }, [&] { return listener.Accept(second); }));
    ASSERT_TRUE(PumpUntil([&] { client.Update(); }, [&] { return client.IsIdSent(); }));
    // The id must come in full on the new socket. A client that still counted the first sending as
    // enough would leave this read to run out after ten seconds.
    EXPECT_EQ(second.ReadExactly(8), IdMessage(0, 5));
    const auto& lines = log.GetLines();
    // Only the two ends of the line are compared, since the error details between them may differ
    // from system to system.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const platformtest::SLogLine& line) {
        return line.text.starts_with("TCP: Error ") && line.text.ends_with(" Reconnecting\n");
    }));

    // The new connection works.
    second.SendLittleEndian(3);
    second.SendAll(reinterpret_cast<const uint8_t*>("abc"), 3);
    const CByteBuffer* message = nullptr;
    ASSERT_TRUE(PumpUntil([&] { client.Update(); }, [&] { return (message = client.TakeMessage()) != nullptr; }));
    EXPECT_EQ(Bytes(*message), (std::vector<uint8_t>{'a', 'b', 'c'}));
}

// A message replaced while partly sent: the rest of it is dropped and the
// new one goes out from its own length, not from the old offset.
TEST(CTcpSocketTest, AMessageReplacedWhilePartlySentStartsOverWithItsLength)
{
    const std::unique_ptr<CTcpServer> server = StartServer();
    // The small window keeps the eight megabytes from draining into the reader's buffer before the
    // replacement comes.
    CRawSocket reader = CRawSocket::Connect(server->GetPort(), Loopback(1), 4096);
    const std::vector<uint8_t> id = IdMessage(0, 2);
    reader.SendAll(id.data(), id.size());

    // Zero bytes, so that where the old message stops shows.
    CByteBuffer zeros;
    zeros.Resize(8 << 20);
    auto first = std::make_unique<CByteBuffer>(zeros);
    ASSERT_TRUE(SendWhenIdentified(*server, first, 2));
    // The reader takes nothing during these updates, so the buffers fill and the server is left
    // partway through the first message.
    for (int i = 0; i < 200; ++i) {
        server->Update();
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    const CByteBuffer replacement = Pattern(3000, 6);
    auto second = std::make_unique<CByteBuffer>(replacement);
    ASSERT_TRUE(server->Send(second, 2));

    std::vector<uint8_t> received;
    // Finds where the new message begins. The search skips the first length, whose bytes 00 00 80
    // 00 are not all zero, and then runs over the zero body. The new length, 3000, is sent as B8
    // 0B 00 00 in hex, so the first byte that is not zero is its first byte. The tail is whole
    // when 3004 bytes stand from there on.
    const auto tailArrived = [&] {
        // The min keeps the start of the search inside the vector while fewer than four bytes have
        // come.
        const auto start = std::find_if(received.begin() + std::min<size_t>(4, received.size()), received.end(),
                                        [](uint8_t byte) { return byte != 0; });
        return start != received.end() && received.end() - start >= 4 + replacement.GetSize();
    };
    ASSERT_TRUE(PumpUntil(
        [&] {
            server->Update();
            reader.ReadSome(received, 65536, 1);
        },
        tailArrived));
    // Keeps reading after the tail is whole, so that anything sent behind the replacement is
    // received and spoils the exact count below.
    for (int i = 0; i < 20; ++i) {
        server->Update();
        reader.ReadSome(received, 65536, 1);
    }

    EXPECT_EQ(LoadLittleEndian32(received.data()), static_cast<uint32_t>(zeros.GetSize()));
    const auto start = std::find_if(received.begin() + 4, received.end(), [](uint8_t byte) { return byte != 0; });
    // Body bytes of the first message that got out before it was replaced, without the four bytes
    // of its length.
    const size_t oldBytes = static_cast<size_t>(start - received.begin()) - 4;
    EXPECT_LT(oldBytes, static_cast<size_t>(zeros.GetSize())) << "the first message was cut short";
    ASSERT_EQ(static_cast<size_t>(received.end() - start), 4 + static_cast<size_t>(replacement.GetSize()));
    EXPECT_EQ(LoadLittleEndian32(&*start), static_cast<uint32_t>(replacement.GetSize()));
    EXPECT_TRUE(std::equal(start + 4, received.end(), replacement.GetBytes().begin()));
}

// A newcomer who finds every slot taken by connections that gave no id
// takes the slot of the one that has waited longest, and a client that
// answers at once is served.
TEST(CTcpSocketTest, AThirtyThirdClientTakesTheOldestSilentSlotAndCloseClientFreesSlots)
{
    const std::unique_ptr<CTcpServer> server = StartServer();
    std::vector<CRawSocket> clients;
    // From several addresses, since one address holds only a few slots.
    for (int i = 0; i < CTcpServer::kSlotCount; ++i) {
        clients.push_back(CRawSocket::Connect(server->GetPort(), Loopback(static_cast<uint8_t>(10 + i / 4))));
        // An update after each connect lets the server take them in order, which makes the
        // connection in slot 0 the one that has waited longest.
        server->Update();
    }
    ASSERT_TRUE(PumpUntil([&] { server->Update(); }, [&] { return server->GetClientCount() == 32; }));
    EXPECT_EQ(server->FindFreeConnection(), -1);
    EXPECT_EQ(server->FindOldestUnidentified(), 0);

    clients.push_back(CRawSocket::Connect(server->GetPort(), Loopback(1)));
    // The newcomer has replaced the connection in slot 0, so slot 1 now holds the oldest silent
    // one. The count stays at 32, because a slot changed hands and none was added.
    ASSERT_TRUE(PumpUntil([&] { server->Update(); }, [&] { return server->FindOldestUnidentified() == 1; }));
    EXPECT_EQ(server->GetClientCount(), 32);
    std::vector<uint8_t> nothing;
    EXPECT_EQ(clients.front().ReadSome(nothing, 10, 1000), 0) << "the oldest silent one is closed";

    // The newcomer identifies as machine 2; closing machine 2 frees its slot.
    const std::vector<uint8_t> id = IdMessage(0, 2);
    clients.back().SendAll(id.data(), id.size());
    auto buffer = std::make_unique<CByteBuffer>(Pattern(10, 7));
    ASSERT_TRUE(SendWhenIdentified(*server, buffer, 2));
    server->CloseClient(2);
    EXPECT_EQ(server->GetClientCount(), 31);
    // Slot 0 is free again, which also shows that the newcomer had been given the evicted
    // connection's slot.
    EXPECT_EQ(server->FindFreeConnection(), 0);
    server->Close();
    EXPECT_EQ(server->GetClientCount(), 0);
    EXPECT_EQ(server->GetState(), 0);
}

// Every slot taken by connections from eight addresses (four each), made
// while the server keeps updating.
std::vector<CRawSocket> FillEverySlot(CTcpServer& server)
{
    // The caller has to hold on to the returned sockets: destroying them hangs up and frees the
    // slots again.
    std::vector<CRawSocket> clients;
    for (int i = 0; i < CTcpServer::kSlotCount; ++i) {
        clients.push_back(CRawSocket::Connect(server.GetPort(), Loopback(static_cast<uint8_t>(10 + i / 4))));
        server.Update();
    }
    EXPECT_TRUE(PumpUntil([&] { server.Update(); }, [&] { return server.GetClientCount() == CTcpServer::kSlotCount; }));
    return clients;
}

// Delivers a small message to a real client of machine 2 at 127.0.0.1.
void ExpectMachineTwoServed(CTcpServer& server)
{
    CTcpClient client(Loopback(1), server.GetPort(), 2);
    ASSERT_TRUE(client.Start());
    auto buffer = std::make_unique<CByteBuffer>(Pattern(3000, 9));
    ASSERT_TRUE(SendWhenIdentified(server, buffer, 2, &client));
    const CByteBuffer* message = nullptr;
    ASSERT_TRUE(PumpUntil(
        [&] {
            server.Update();
            client.Update();
        },
        [&] { return (message = client.TakeMessage()) != nullptr; }, std::chrono::seconds(5)));
    EXPECT_EQ(Bytes(*message), Bytes(Pattern(3000, 9)));
}

TEST(CTcpSocketTest, ConnectionsThatNeverIdentifyAreDroppedAfterTheTimeOut)
{
    STcpServerLimits limits;
    // Short, to keep the test quick, but long enough for all 32 connections to be made. If the
    // first were dropped while the last was still connecting, the server would never be full.
    limits.identifyTimeout = std::chrono::milliseconds(200);
    CTcpServer server(0, &KnownMachine, Loopback(), limits);
    ASSERT_TRUE(server.Start());
    std::vector<CRawSocket> idle = FillEverySlot(server);
    EXPECT_EQ(server.FindFreeConnection(), -1);

    ASSERT_TRUE(PumpUntil([&] { server.Update(); }, [&] { return server.GetClientCount() == 0; },
                          std::chrono::seconds(5)));
    std::vector<uint8_t> nothing;
    EXPECT_EQ(idle.front().ReadSome(nothing, 10, 1000), 0) << "closed, without data";
    ExpectMachineTwoServed(server);
}

TEST(CTcpSocketTest, ClientsThatIdentifyAndHangUpFreeTheirSlots)
{
    // Accepts any id from anywhere, because the clients below use ids 100 to 131 from addresses
    // that KnownMachine does not list.
    CTcpServer server(0, [](int32_t, uint32_t) { return true; }, Loopback());
    ASSERT_TRUE(server.Start());
    std::vector<CRawSocket> clients = FillEverySlot(server);
    for (size_t i = 0; i < clients.size(); ++i) {
        const std::vector<uint8_t> id = IdMessage(0, static_cast<int32_t>(100 + i));
        clients[i].SendAll(id.data(), id.size());
    }
    // Every slot is identified and has received a message before anyone
    // leaves.
    for (size_t i = 0; i < clients.size(); ++i) {
        auto buffer = std::make_unique<CByteBuffer>(Pattern(10, 1));
        ASSERT_TRUE(SendWhenIdentified(server, buffer, static_cast<int32_t>(100 + i)));
        std::vector<uint8_t> received;
        ASSERT_TRUE(PumpUntil(
            [&] {
                server.Update();
                // Fourteen bytes are the length's four and the body's ten; each read asks only for
                // the rest.
                clients[i].ReadSome(received, 14 - received.size());
            },
            [&] { return received.size() == 14; }, std::chrono::seconds(5)));
    }
    // Full of clients that answered: a newcomer is turned away.
    CRawSocket late = CRawSocket::Connect(server.GetPort(), Loopback(30));
    std::vector<uint8_t> nothing;
    ssize_t read = -1;
    // The connect succeeds even with a full server, since the system completes it before the
    // server accepts. Being turned away therefore shows only as the end of the connection, with -1
    // until then.
    ASSERT_TRUE(PumpUntil([&] { server.Update(); }, [&] { return (read = late.ReadSome(nothing, 10)) == 0; },
                          std::chrono::seconds(5)));
    // Unlike silent connections, clients that have identified themselves are not pushed out by a
    // newcomer.
    EXPECT_EQ(server.GetClientCount(), CTcpServer::kSlotCount);
    // Destroying the sockets hangs up all the clients at once; the server finds out in its
    // updates.
    clients.clear();

    ASSERT_TRUE(PumpUntil([&] { server.Update(); }, [&] { return server.GetClientCount() == 0; },
                          std::chrono::seconds(5)));
    ExpectMachineTwoServed(server);
}

TEST(CTcpSocketTest, OneAddressHoldsOnlyItsShareOfTheSlots)
{
    const std::unique_ptr<CTcpServer> server = StartServer();
    std::vector<CRawSocket> clients;
    for (int i = 0; i < 6; ++i) {
        clients.push_back(CRawSocket::Connect(server->GetPort(), Loopback(5)));
        server->Update();
    }
    ASSERT_TRUE(PumpUntil([&] { server->Update(); }, [&] { return server->GetClientCount() == 4; }));
    std::vector<uint8_t> nothing;
    EXPECT_EQ(clients.back().ReadSome(nothing, 10, 1000), 0) << "the sixth is turned away";
    ExpectMachineTwoServed(*server);
}

TEST(CTcpSocketTest, AMachineThatLeavesTheGameLosesItsSlot)
{
    bool present = true;
    // The flag is captured by reference, so the check's answer for a client already accepted can
    // change later.
    CTcpServer server(0, [&present](int32_t clientId, uint32_t) { return present && clientId == 2; }, Loopback());
    ASSERT_TRUE(server.Start());
    CTcpClient client(Loopback(1), server.GetPort(), 2);
    ASSERT_TRUE(client.Start());
    auto buffer = std::make_unique<CByteBuffer>(Pattern(10, 1));
    ASSERT_TRUE(SendWhenIdentified(server, buffer, 2, &client));
    present = false;
    // One update is enough: the server asks the check again for connected clients, not only when
    // they identify themselves.
    server.Update();
    EXPECT_EQ(server.GetClientCount(), 0);
    EXPECT_EQ(server.FindFreeConnection(), 0);
}

TEST(CTcpSocketTest, AClientThatCannotConnectFailsAndStaysClosed)
{
    CTcpClient client(Loopback(), CRawSocket::UnusedPort(), 2);
    client.Start();
    bool failed = false;
    ASSERT_TRUE(PumpUntil(
        [&] {
            try {
                // The failed connect comes out of an Update as an exception, perhaps only after
                // several calls, so each pass has to be ready for it.
                client.Update();
            } catch (const CTcpException&) {
                failed = true;
            }
        },
        [&] { return failed; }, std::chrono::seconds(5)));
    EXPECT_FALSE(client.IsConnected());
    // The failure is thrown once. After it the client is closed, and a caller that goes on
    // updating it gets no second exception.
    EXPECT_NO_THROW(client.Update());
}

} // namespace
