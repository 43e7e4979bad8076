// Conditions on a number of the scope's country: its treasury, stability, manpower and the like against a bound, its relation toward another country, and the count of provinces of a religion.
//
// Thread use: the main thread only.
#pragma once

#include "game/script/trigger.h"

#include <cstdint>
#include <memory>

// The node of one of these keywords; null for any other key.
std::unique_ptr<CTrigger> CreateCountryTrigger(int32_t keyId);
