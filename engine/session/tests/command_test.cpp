/*
 * Exercises what a command carries in its base part when it is written, read back and copied:
 * tickstamp, asynchronous flag, identity, name and target. RoundTrip writes a command under its
 * type id and lets the factory rebuild it, while some tests write or read a bare block with an
 * object they already have. The last test covers the received message, which needs no session
 * fixture.
 */
#include "engine/session/tests/sessiontest.h"

#include "engine/session/commandfactory.h"
#include "engine/session/dailytickcommand.h"
#include "engine/session/receivedmessage.h"

#include <gtest/gtest.h>

namespace {

using namespace sessiontest;

class CCommandTest : public CSessionTest
{
};

// Writes the command as its type id and block and reads it back through the
// factory with a reader of the given name.
std::unique_ptr<CCommand> RoundTrip(const CCommand& command, bool binary, const std::string& readerName = "test")
{
    CByteBuffer buffer =
        WriteToBuffer(binary, [&command](CScriptWriter& writer) { writer.WriteObject(command.GetType(), command); });
    std::unique_ptr<CScriptReader> reader = MakeReader(buffer, binary, readerName);
    CCommandFactory factory;
    std::unique_ptr<CPersistent> object = reader->ReadObject(factory);
    return std::unique_ptr<CCommand>(dynamic_cast<CCommand*>(object.release()));
}

TEST_F(CCommandTest, WritesTheBaseKeysFirstWithTheUnsetTickstampAs65535)
{
    const CDailyTickCommand command(17, 4);
    const std::string text = ToText(WriteToBuffer(false, [&](CScriptWriter& writer) { command.Write(writer); }));
    // An unset tickstamp is -1, and its 16 bits read as unsigned give 65535. The command's own
    // keys, value and range, follow the three base keys.
    EXPECT_EQ(text, "tickstamp=65535\nistargetasynchronous=no\nidentity=0\nvalue=17\nrange=4\n");
}

TEST_F(CCommandTest, TickstampAndIdentityRoundTripInBothForms)
{
    for (const bool binary : {false, true}) {
        for (const int16_t tickstamp : {int16_t(-1), int16_t(0), int16_t(32767)}) {
            // An identity of 4000000000 lies above 2147483647, so reading it as a signed 32-bit
            // number would not give it back.
            CTestCommand command(5, 4000000000u, true);
            command.SetTickstamp(tickstamp);
            const std::unique_ptr<CCommand> copy = RoundTrip(command, binary);
            ASSERT_NE(copy, nullptr);
            EXPECT_EQ(copy->GetTickstamp(), tickstamp) << "binary " << binary;
            EXPECT_EQ(copy->GetIdentity(), 4000000000u);
            EXPECT_TRUE(copy->IsTargetAsynchronous());
            EXPECT_EQ(static_cast<CTestCommand&>(*copy).GetPayload(), 5);
        }
    }
}

TEST_F(CCommandTest, ReadCommandTakesTheReadersNameOnlyWhenItHasNone)
{
    const std::unique_ptr<CCommand> read = RoundTrip(CTestCommand(1, 1), true, "LobbySession");
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetName(), "LobbySession");

    CTestCommand named(1, 1);
    named.SetName("Mine");
    // Write gives the keys without a type id, so the reader fills the existing object, whose own
    // name must survive.
    CByteBuffer buffer = WriteToBuffer(true, [&](CScriptWriter& writer) { named.Write(writer); });
    std::unique_ptr<CScriptReader> reader = MakeReader(buffer, true, "Other");
    reader->Read(named);
    EXPECT_EQ(named.GetName(), "Mine");
}

TEST_F(CCommandTest, UnknownKeysAndBlocksAreIgnoredWithoutAnError)
{
    // The text starts inside the block, so its final brace is the one that ends it. The inner { 3
    // } checks that skipping follows nested braces: stopping at the first closing one would end
    // the block before identity and value.
    CByteBuffer buffer = BufferOf("tickstamp=3 color={ 1 2 { 3 } } identity=9 value=4\n}");
    std::unique_ptr<CScriptReader> reader = MakeReader(buffer, false);
    CTestCommand command;
    command.ReadBlock(*reader);
    EXPECT_TRUE(reader->HasNoErrors());
    EXPECT_EQ(command.GetTickstamp(), 3);
    EXPECT_EQ(command.GetIdentity(), 9u);
    EXPECT_EQ(command.GetPayload(), 4);
}

TEST_F(CCommandTest, CopiesKeepTargetAndNumbersButNotTheName)
{
    CTestCommand command(1, 12);
    command.SetTargetAddress(0x0100007F);
    // 65535 is the highest port; held as a signed 16-bit number it would come back as -1.
    command.SetTargetPort(65535);
    command.SetTickstamp(7);
    command.SetName("InitialSession");
    EXPECT_EQ(command.GetTargetPort(), 65535);
    EXPECT_EQ(command.GetTargetAddress(), 0x0100007Fu);

    const std::unique_ptr<CCommand> clone = CDailyTickCommand(3, 4).Clone("ignored");
    EXPECT_EQ(clone->GetName(), "");

    const CTestCommand copy = command;
    EXPECT_EQ(copy.GetTargetAddress(), 0x0100007Fu);
    EXPECT_EQ(copy.GetTargetPort(), 65535);
    EXPECT_EQ(copy.GetTickstamp(), 7);
    EXPECT_EQ(copy.GetIdentity(), 12u);
    EXPECT_EQ(copy.GetName(), "");
}

TEST(CReceivedMessageTest, StartsWithoutSenderAndKeepsItsOwnCopyOfTheName)
{
    std::string name = "LobbySession";
    auto payload = std::make_unique<CByteBuffer>(BufferOf("abc"));
    CReceivedMessage message(std::move(payload), name);
    // The message must not refer to the caller's string, which changes here after construction.
    name = "changed";
    EXPECT_EQ(message.GetSenderHost(), 0u);
    EXPECT_EQ(message.GetSessionName(), "LobbySession");
    EXPECT_EQ(message.GetPayload().GetSize(), 3);
    message.SetSender(0x0100007F, 1638);
    EXPECT_EQ(message.GetSenderHost(), 0x0100007Fu);
    EXPECT_EQ(message.GetSenderPort(), 1638);
}

} // namespace
