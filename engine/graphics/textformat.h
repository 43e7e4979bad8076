// The text format block of the graphics definition files and of the map's
// texts: font, text, colour, box and alignment.
//
//   textblock = { font = "..." text = "..." color = { r g b } format = centre
//                 position = { x = 10 y = 5 } size = { x = 90 y = 15 } }
//
// "position" moves the box's start and keeps its far corner, so a "size"
// given before it shrinks by the move; "format" is left, right or centre (0,
// 1, 2; any other word keeps the old value). Other keys are ignored quietly.
#pragma once

#include "engine/graphics/color.h"
#include "engine/script/persistent.h"

#include <cstdint>
#include <string>

class CTextFormat : public CPersistent
{
public:
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    void OnReadEnd() override { m_readWithoutErrors = true; }

    // Reads the block from the reader's current "{"; false when the block
    // was malformed (its errors are logged by the read).
    bool ReadFrom(CScriptReader& reader);

    CColor color;
    std::string font;
    std::string text;
    int32_t positionX = 0;
    int32_t positionY = 0;
    int32_t sizeX = 0;
    int32_t sizeY = 0;
    int32_t format = 0;

private:
    bool m_readWithoutErrors = false;
};
