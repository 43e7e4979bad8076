// Conditions that open another scope: some neighbouring province, owned province, neighbouring country or character of the scope for which every condition of the block holds; a region's provinces; a scope target named by the key.
//
// Thread use: the main thread only.
#pragma once

#include "game/script/trigger.h"

#include <cstdint>
#include <memory>

// The node of one of these keywords; null for any other key.
std::unique_ptr<CTrigger> CreateScopeOpeningTrigger(int32_t keyId);
