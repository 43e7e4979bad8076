// What the transports put on the wire between the machines of a game session
// (and between the lobby server and its clients). Two kinds of packet, each
// sent reliably:
//
// - a command packet (channel 0): the bytes a binary script writer produces
//   for WriteObject(type id, command): the type-id token, "=" and the
//   command's block, with nothing before or after;
// - a control message (channel 1): 8 bytes, little-endian, the kind (signed
//   32-bit) and a value (signed 32-bit), followed by a block for the kinds
//   GAME_STATE and APPLICATION_MESSAGE.
//
// Packets arrive from other machines: sizes are checked before anything is
// read, and a packet that does not decode is dropped with a log line.
#pragma once

#include "engine/platform/bytebuffer.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class CCommand;

// The kinds of control message. Their numbers are the wire format: never
// renumber them. Kinds 6, 10 and 19 have no meaning.
enum EControlMessageKind : int32_t
{
    ASSIGN_MACHINE_ID = 0,
    BACKUP_HOST_ADDRESS = 1,
    MACHINE_ADDED = 2,
    MACHINE_REMOVED = 3,
    TICK_RESET = 4,
    TICK = 5,
    BACKUP_HOST = 7,
    REQUEST_MACHINE_ID = 8,
    REJOIN = 9,
    REJOIN_REFUSED = 11,
    TYPE_REQUEST = 12,
    VERSION_REQUEST = 13,
    SERVER_TYPE = 14,
    GAME_STATE = 15,
    MACHINE_KICKED = 16,
    BANNED = 17,
    APPLICATION_MESSAGE = 18,
    GAME_STATUS = 20,
    GAME_INFO_REQUEST = 21,
    VERSION_CHECK = 22,
};

constexpr size_t kControlMessageHeaderSize = 8;

// The largest command packet a receiver decodes: room for a save game of
// 50,000,000 bytes carried as Base64 text in the binary token form.
constexpr size_t kMaxCommandPacketSize = 72u * 1024u * 1024u;
// The largest game state (a "commandlist" block) a joining machine reads.
constexpr size_t kMaxGameStateSize = 128u * 1024u * 1024u;

struct SControlMessage
{
    int32_t kind = 0;
    int32_t value = 0;
};

// The 8 header bytes, followed by the block when one is given.
CByteBuffer EncodeControlMessage(int32_t kind, int32_t value, const CByteBuffer* block = nullptr);
// The header of a control message; none for a packet shorter than 8 bytes.
std::optional<SControlMessage> DecodeControlMessage(const uint8_t* data, size_t size);
// The bytes after the 8 header bytes (empty when there are none).
CByteBuffer GetControlMessageBlock(const uint8_t* data, size_t size);

// The tickstamp a command sent at this session tick carries: the tick while
// it is at most 0x7FFF, else 0.
int16_t TickstampFromSessionTick(int32_t sessionTick);

// The command packet of a command. A write error is logged and the packet
// carries what was written.
CByteBuffer EncodeCommand(const CCommand& command);

// The command a command packet holds, read with a reader of the given name
// (the receiving session's), which becomes the command's name. Null, after a
// log line, for a packet above kMaxCommandPacketSize, an empty or damaged
// packet, or a type id without a registered command type.
std::unique_ptr<CCommand> DecodeCommand(const uint8_t* data, size_t size, const std::string& readerName);
