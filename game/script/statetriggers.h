// Conditions on the state of the scope's country or province: war and civil war, ownership, control and cores, colonies and capitals, governors and culture.
//
// Thread use: the main thread only.
#pragma once

#include "game/script/trigger.h"

#include <cstdint>
#include <memory>

// The node of one of these keywords; null for any other key.
std::unique_ptr<CTrigger> CreateStateTrigger(int32_t keyId);
