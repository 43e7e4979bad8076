// Conditions on time: the year and month of the scope's date, the days since the province's controller took it, and the constant condition.
//
// Thread use: the main thread only.
#pragma once

#include "game/script/trigger.h"

#include <cstdint>
#include <memory>

// The node of one of these keywords; null for any other key.
std::unique_ptr<CTrigger> CreateCalendarTrigger(int32_t keyId);
