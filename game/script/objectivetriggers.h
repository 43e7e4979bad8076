// Conditions on a character's objectives: whether he pursues one, a named one or the same as the root scope's character, and whether he completed a named one.
//
// Thread use: the main thread only.
#pragma once

#include "game/script/trigger.h"

#include <cstdint>
#include <memory>

// The node of one of these keywords; null for any other key.
std::unique_ptr<CTrigger> CreateObjectiveTrigger(int32_t keyId);
