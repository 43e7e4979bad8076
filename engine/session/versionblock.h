// The version block that answers a version request: the statement
// version = { ... } holding the sender's version record, in the binary token
// form, sent after the 8 header bytes of an application message.
#pragma once

#include "engine/platform/bytebuffer.h"
#include "engine/session/gameversion.h"

#include <optional>

CByteBuffer WriteVersionBlock(const CGameVersion& version);
// The record the block holds; none for bytes that are not one whole version
// block.
std::optional<CGameVersion> ReadVersionBlock(const CByteBuffer& block);
