// Texts for the results of the device layer, for log lines: a description
// and the symbolic name.
#pragma once

#include "engine/graphics/device/devicetypes.h"

#include <string>

std::string GetResultDescription(HRESULT result);
std::string GetResultName(HRESULT result);
