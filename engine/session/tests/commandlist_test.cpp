/*
 * Checks how commands travel as bytes: whole lists in text and binary form, single command
 * packets, and control messages with an eight-byte header. The fixture's Write and Read wrap the
 * list functions, and reading builds commands through the factory, so the result depends on the
 * shared command registry, which two tests clear to make types unknown. For bad input the tests
 * pin down what is kept and what is dropped, in most cases with the log line that goes with it.
 */
#include "engine/session/tests/sessiontest.h"

#include "engine/session/commandfactory.h"
#include "engine/session/commandlist.h"
#include "engine/session/dailytickcommand.h"
#include "engine/session/doautosavecommand.h"
#include "engine/session/pausegamecommand.h"
#include "engine/session/sessionmessages.h"
#include "engine/session/setrandomcommand.h"
#include "engine/session/writetochatbuffercommand.h"

#include <gtest/gtest.h>

namespace {

using namespace sessiontest;

class CCommandListTest : public CSessionTest
{
protected:
    static CCommandList SampleCommands()
    {
        CCommandList commands;
        commands.push_back(std::make_unique<CSetRandomCommand>(1234, 56));
        commands.push_back(std::make_unique<CPauseGameCommand>("Livia", true, true));
        commands.push_back(std::make_unique<CWriteToChatBufferCommand>(CId(22, 26), "Ave", "Livia"));
        // The daily tick stays last and ends with its range key; the damaged stream test counts
        // its bytes back from there. A negative value and the unset tickstamp -1 check the signed
        // numbers.
        commands.push_back(std::make_unique<CDailyTickCommand>(-7, 0));
        commands.back()->SetTickstamp(-1);
        commands.back()->SetIdentity(9);
        return commands;
    }

    static CByteBuffer Write(const CCommandList& commands, bool binary)
    {
        return WriteToBuffer(binary, [&](CScriptWriter& writer) { WriteCommandList(writer, commands); });
    }

    static CCommandList Read(CByteBuffer& bytes, bool binary, const std::string& name = "test")
    {
        std::unique_ptr<CScriptReader> reader = MakeReader(bytes, binary, name);
        CCommandFactory factory;
        CCommandList commands;
        ReadCommandList(*reader, commands, factory);
        return commands;
    }

    static std::vector<int32_t> Types(const CCommandList& commands)
    {
        std::vector<int32_t> types;
        for (const std::unique_ptr<CCommand>& command : commands)
            types.push_back(command->GetType());
        return types;
    }
};

TEST_F(CCommandListTest, KeptCommandsRoundTripInBothForms)
{
    const CCommandList commands = SampleCommands();
    for (const bool binary : {false, true}) {
        CByteBuffer bytes = Write(commands, binary);
        const CCommandList read = Read(bytes, binary, "LobbySession");
        ASSERT_EQ(read.size(), commands.size()) << "binary " << binary;
        // Writing the result again and comparing bytes covers the keys that are written, with no
        // comparison of the command classes needed. The name is not among those keys, hence the
        // separate check below.
        EXPECT_EQ(ToText(Write(read, binary)), ToText(bytes)) << "binary " << binary;
        for (const std::unique_ptr<CCommand>& command : read)
            EXPECT_EQ(command->GetName(), "LobbySession");
    }
    EXPECT_EQ(ToText(WriteCommandListBytes(commands)), ToText(Write(commands, true)));
}

TEST_F(CCommandListTest, TheTextFormIsACommandlistBlockOfTypedBlocks)
{
    CCommandList commands;
    commands.push_back(std::make_unique<CSetRandomCommand>(5, 2));
    EXPECT_EQ(ToText(Write(commands, false)),
              "commandlist={\n"
              "setrandom={\n"
              "    tickstamp=65535\n"
              "    istargetasynchronous=no\n"
              "    identity=0\n"
              "    seed=5\n"
              "    count=2\n"
              "}\n"
              "}\n");
}

TEST_F(CCommandListTest, AnUnknownTypeIsSkippedAndTheCommandsAfterItAreKept)
{
    // "quit" names a command type whose class is not built here.
    CByteBuffer text = BufferOf("commandlist={ setrandom={ seed=5 count=2 } quit={ identity=3 inner={ seed=1 } } "
                                "pausegame={ name=\"Livia\" } }");
    // The reader must pass over the whole quit block, its nested block included, to find
    // pausegame. The base keys left out of the known commands do not keep them from being read.
    const CCommandList read = Read(text, false);
    EXPECT_EQ(Types(read), (std::vector<int32_t>{KEYWORD_SETRANDOM, KEYWORD_PAUSEGAME}));
    EXPECT_TRUE(Logged("Unknown command type 855 in command list; skipped"));

    // The same in the binary form: the test command's type is unknown once
    // the registry has forgotten it.
    CCommandList commands = SampleCommands();
    commands.insert(commands.begin() + 1, std::make_unique<CTestCommand>(1, 1));
    CByteBuffer bytes = Write(commands, true);
    // Clearing drops the test command along with the rest; registering again brings back the
    // others, without which the whole list would be unknown.
    ClearCommandRegistry();
    RegisterAllCommands();
    EXPECT_EQ(Types(Read(bytes, true)),
              (std::vector<int32_t>{KEYWORD_SETRANDOM, KEYWORD_PAUSEGAME, KEYWORD_WRITETOCHATBUFFER,
                                    KEYWORD_DAILY_TICK}));
}

TEST_F(CCommandListTest, ADamagedStreamKeepsTheCommandsReadWhole)
{
    CByteBuffer bytes = WriteCommandListBytes(SampleCommands());
    // The stream ends: range (2 bytes) = (2) integer (6) } (2) } (2). The
    // key of "range" becomes code 7, which names no token.
    uint8_t* rangeKey = bytes.GetData() + bytes.GetSize() - 14;
    // Codes are stored low byte first, so the bytes 7 and 0 make 7. The damage falls inside the
    // last command, so that one is dropped and the three closed before it stay.
    rangeKey[0] = 7;
    rangeKey[1] = 0;
    const CCommandList read = Read(bytes, true);
    EXPECT_EQ(Types(read), (std::vector<int32_t>{KEYWORD_SETRANDOM, KEYWORD_PAUSEGAME, KEYWORD_WRITETOCHATBUFFER}));
}

TEST_F(CCommandListTest, ReadingStopsAtTheCountLimit)
{
    CCommandList commands;
    // The bound is inclusive, which gives 65537 commands, one more than the limit; reading keeps
    // 65536 and logs that the rest is dropped.
    for (size_t i = 0; i <= kMaxCommandListCount; ++i)
        commands.push_back(std::make_unique<CDoAutosaveCommand>(true));
    CByteBuffer bytes = WriteCommandListBytes(commands);
    EXPECT_EQ(Read(bytes, true).size(), kMaxCommandListCount);
    EXPECT_TRUE(Logged("Command list longer than 65536 commands; the rest is dropped"));
}

// --- Command packets ---------------------------------------------------------

TEST_F(CCommandListTest, APacketDecodesIntoTheSameCommand)
{
    CPauseGameCommand command("Livia", true, false);
    command.SetIdentity(12);
    command.SetTickstamp(300);
    // The name is not part of the packet; the receiver supplies it to DecodeCommand, here as
    // InitialSession.
    const CByteBuffer packet = EncodeCommand(command);
    const std::unique_ptr<CCommand> decoded =
        DecodeCommand(packet.GetData(), static_cast<size_t>(packet.GetSize()), "InitialSession");
    ASSERT_NE(decoded, nullptr);
    const auto& pause = dynamic_cast<const CPauseGameCommand&>(*decoded);
    EXPECT_EQ(pause.GetPlayerName(), "Livia");
    EXPECT_TRUE(pause.GetPause());
    EXPECT_EQ(pause.GetIdentity(), 12u);
    EXPECT_EQ(pause.GetTickstamp(), 300);
    EXPECT_EQ(pause.GetName(), "InitialSession");
}

TEST_F(CCommandListTest, BadPacketsAreDroppedWithALogLine)
{
    const CByteBuffer good = EncodeCommand(CSetRandomCommand(1, 2));
    const uint8_t* data = good.GetData();

    EXPECT_EQ(DecodeCommand(nullptr, 0, "s"), nullptr);
    EXPECT_TRUE(Logged("Dropped command packet: empty"));
    // The size is refused before a byte is read.
    EXPECT_EQ(DecodeCommand(data, kMaxCommandPacketSize + 1, "s"), nullptr);
    EXPECT_TRUE(Logged("Dropped command packet: size " + std::to_string(kMaxCommandPacketSize + 1) +
                       " above the limit"));
    // Three bytes off the end take the two-byte closing brace and the last byte of count, so the
    // block cannot be completed.
    EXPECT_EQ(DecodeCommand(data, static_cast<size_t>(good.GetSize()) - 3, "s"), nullptr);
    EXPECT_TRUE(Logged("Dropped command packet: the command's block is not closed"));

    // Encoding comes before the registry is cleared; from here on no type is registered, so
    // decoding finds no prototype.
    const CByteBuffer unknown = EncodeCommand(CTestCommand(1, 1));
    ClearCommandRegistry();
    EXPECT_EQ(DecodeCommand(unknown.GetData(), static_cast<size_t>(unknown.GetSize()), "s"), nullptr);
    EXPECT_TRUE(Logged("Dropped command packet: unknown command type 46"));

    // A command's type id followed by a plain number. The registry is still empty, yet the log
    // names the missing block, so that check comes before the type lookup.
    const CByteBuffer scalar = WriteToBuffer(true, [](CScriptWriter& writer) { writer.WriteInt(KEYWORD_SETRANDOM, 5); });
    EXPECT_EQ(DecodeCommand(scalar.GetData(), static_cast<size_t>(scalar.GetSize()), "s"), nullptr);
    EXPECT_TRUE(Logged("Dropped command packet: no command block"));
}

TEST(CControlMessageTest, EightLittleEndianBytesAndAnOptionalBlock)
{
    const CByteBuffer header = EncodeControlMessage(GAME_STATE, 0);
    EXPECT_EQ(header.GetBytes(), (std::vector<uint8_t>{15, 0, 0, 0, 0, 0, 0, 0}));

    const CByteBuffer block = BufferOf("abc");
    const CByteBuffer message = EncodeControlMessage(TICK, -2, &block);
    // Kind 5 and value -2 take four bytes each; -2 is 0xFFFFFFFE, stored low byte first as FE FF
    // FF FF. The block follows as it is, with no length of its own.
    EXPECT_EQ(message.GetBytes(), (std::vector<uint8_t>{5, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF, 'a', 'b', 'c'}));
    const std::optional<SControlMessage> decoded =
        DecodeControlMessage(message.GetData(), static_cast<size_t>(message.GetSize()));
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->kind, TICK);
    EXPECT_EQ(decoded->value, -2);
    EXPECT_EQ(GetControlMessageBlock(message.GetData(), static_cast<size_t>(message.GetSize())).GetBytes(),
              block.GetBytes());
    EXPECT_EQ(GetControlMessageBlock(header.GetData(), 8).GetSize(), 0);

    // Shorter than the header: refused, not read past its end.
    EXPECT_FALSE(DecodeControlMessage(message.GetData(), 7).has_value());
}

TEST(CTickstampTest, TicksAbove32767StampZero)
{
    EXPECT_EQ(TickstampFromSessionTick(0), 0);
    EXPECT_EQ(TickstampFromSessionTick(32767), 32767);
    // A tickstamp is a signed 16-bit number: 32768 does not fit and would wrap to -32768, so it
    // becomes 0. Negative ticks do as well, which keeps them apart from -1, the unset mark.
    EXPECT_EQ(TickstampFromSessionTick(32768), 0);
    EXPECT_EQ(TickstampFromSessionTick(-5), 0);
}

} // namespace
