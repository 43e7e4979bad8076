/*
 * Turns session traffic into bytes and back in two forms. A control message is two little-endian
 * 32-bit numbers, kind then value, with an optional raw block behind them. A command is one script
 * object keyed by its type id: decoding reads the key, has the factory create the object, then
 * lets that object read its own block. Each refusal in DecodeCommand logs a reason and answers
 * null, so callers must test the result.
 */
#include "engine/session/sessionmessages.h"

#include "engine/platform/exception.h"
#include "engine/platform/file.h"
#include "engine/platform/log.h"
#include "engine/platform/memoryfile.h"
#include "engine/script/binarytoken.h"
#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"
#include "engine/session/command.h"
#include "engine/session/commandfactory.h"

#include <array>

namespace {

void AppendLittleEndian(CByteBuffer& buffer, int32_t value)
{
    // The shifts work on the unsigned bits, so the bytes are the same on any machine: -2 is sent
    // as FE FF FF FF.
    const uint32_t bits = static_cast<uint32_t>(value);
    const std::array<uint8_t, 4> bytes = {static_cast<uint8_t>(bits), static_cast<uint8_t>(bits >> 8),
                                          static_cast<uint8_t>(bits >> 16), static_cast<uint8_t>(bits >> 24)};
    buffer.AppendData(bytes.data(), static_cast<int>(bytes.size()));
}

int32_t ReadLittleEndian(const uint8_t* data)
{
    // Each byte is widened to unsigned before shifting; as a plain int, a top byte of 0x80 or more
    // would run into the sign bit.
    return static_cast<int32_t>(static_cast<uint32_t>(data[0]) | static_cast<uint32_t>(data[1]) << 8 |
                                static_cast<uint32_t>(data[2]) << 16 | static_cast<uint32_t>(data[3]) << 24);
}

void LogDroppedPacket(const std::string& reason)
{
    TARN_LOG(LOG_MESSAGING_DEBUG) << "Dropped command packet: " << reason << std::endl;
}

} // namespace

CByteBuffer EncodeControlMessage(int32_t kind, int32_t value, const CByteBuffer* block)
{
    CByteBuffer message;
    AppendLittleEndian(message, kind);
    AppendLittleEndian(message, value);
    if (block != nullptr)
        message.Append(*block);
    return message;
}

std::optional<SControlMessage> DecodeControlMessage(const uint8_t* data, size_t size)
{
    if (data == nullptr || size < kControlMessageHeaderSize)
        return std::nullopt;
    return SControlMessage{ReadLittleEndian(data), ReadLittleEndian(data + 4)};
}

CByteBuffer GetControlMessageBlock(const uint8_t* data, size_t size)
{
    CByteBuffer block;
    // A message of just the header and one too short for it both give an empty block; only
    // DecodeControlMessage tells them apart.
    if (data != nullptr && size > kControlMessageHeaderSize)
        block.AppendData(data + kControlMessageHeaderSize, static_cast<int>(size - kControlMessageHeaderSize));
    return block;
}

int16_t TickstampFromSessionTick(int32_t sessionTick)
{
    // Ticks outside the 16-bit range become 0 instead of wrapping: 32767 stays 32767, 32768 gives
    // 0.
    return sessionTick >= 0 && sessionTick <= 0x7FFF ? static_cast<int16_t>(sessionTick) : 0;
}

CByteBuffer EncodeCommand(const CCommand& command)
{
    CByteBuffer packet;
    try {
        CScriptWriter writer(std::make_unique<CMemoryFile>(&packet, true, FILE_KIND_BINARY));
        writer.WriteObject(command.GetType(), command);
    } catch (const CFileException& exception) {
        TARN_LOG(LOG_MESSAGING_DEBUG) << exception.GetText() << std::endl;
    }
    return packet;
}

std::unique_ptr<CCommand> DecodeCommand(const uint8_t* data, size_t size, const std::string& readerName)
{
    if (data == nullptr || size == 0) {
        LogDroppedPacket("empty");
        return nullptr;
    }
    // Tested before the copy, which also keeps the narrowing of the size to int below within
    // bounds.
    if (size > kMaxCommandPacketSize) {
        LogDroppedPacket("size " + std::to_string(size) + " above the limit");
        return nullptr;
    }
    CByteBuffer bytes;
    bytes.AppendData(data, static_cast<int>(size));
    // The memory file works on the local bytes through a pointer, so they are declared first and
    // outlive the reader.
    CScriptReader reader(
        std::make_unique<CBinaryTokenSource>(std::make_unique<CMemoryFile>(&bytes, false, FILE_KIND_BINARY)),
        readerName);

    if (!reader.NextStatement() || !reader.GetValue().Is(TOKEN_OPEN_BRACE)) {
        LogDroppedPacket("no command block");
        return nullptr;
    }
    const int32_t typeId = reader.GetKey().GetId();
    CCommandFactory factory;
    std::unique_ptr<CCommand> command = factory.CreateCommand(reader, typeId);
    if (command == nullptr) {
        LogDroppedPacket("unknown command type " + std::to_string(typeId));
        return nullptr;
    }
    command->ReadBlock(reader);
    // Input errors show only after the command has read its block; returning here destroys the
    // partly filled command.
    if (!reader.GetSource().GetInputError().empty()) {
        LogDroppedPacket(reader.GetSource().GetInputError());
        return nullptr;
    }
    // A packet cut short reads as a block that ends without its "}".
    if (!reader.GetSource().GetToken().Is(TOKEN_CLOSE_BRACE)) {
        LogDroppedPacket("the command's block is not closed");
        return nullptr;
    }
    return command;
}
