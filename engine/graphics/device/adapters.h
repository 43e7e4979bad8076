// The display adapters and their modes, as the graphics settings and the
// graphics manager ask for them: an adapter is one of the desktop's
// displays.
#pragma once

#include "engine/graphics/device/devicetypes.h"

#include <cstdint>
#include <string>
#include <vector>

uint32_t GetAdapterCount();
// The display's name; empty for an adapter that does not exist.
std::string GetAdapterDescription(uint32_t adapter);
// Every mode of the display, in the order the desktop lists them.
std::vector<SDisplayMode> GetAdapterModes(uint32_t adapter);
// The mode of the desktop on the display (0 x 0 when unknown).
SDisplayMode GetDesktopMode(uint32_t adapter);
