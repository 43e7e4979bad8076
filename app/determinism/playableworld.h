// The playable world run by its computer players: what its days show.
#pragma once

#include "app/determinism/workload.h"
#include "app/determinism/worldtally.h"

#include <cstdint>
#include <string>

// A new game of the context's playable world from a fixed seed, every
// country the computer's, for the days; its end state goes into the digest.
SPlayableWorldFigures RunPlayableWorld(SWorkloadContext& context, const char* name, int32_t days);
