// The condition on a script variable of the scope's province, character or country.
//
// Thread use: the main thread only.
#pragma once

#include "game/script/trigger.h"

#include <cstdint>
#include <memory>

// The node of one of these keywords; null for any other key.
std::unique_ptr<CTrigger> CreateVariableTrigger(int32_t keyId);
