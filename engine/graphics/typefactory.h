// The object types of the engine by their keyword in the graphics definition
// files ("spriteType", "corneredTileSpriteType" ...).
#pragma once

#include <cstdint>
#include <memory>

class CGraphics;
class CObjectType;

// A new type for the keyword, or null for a keyword the engine does not know.
std::unique_ptr<CObjectType> CreateEngineObjectType(CGraphics& graphics, int32_t keyId);
