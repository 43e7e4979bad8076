// Test support: how long the tests of two machines wait for each other. A
// joined machine in a forked child and its host in the test's process share
// a machine that other work may load several times over its cores; each
// side waits for what it expects (a connection, a state, a line) and gives
// up only after JOIN_LIMIT, never after a fixed time. The joined machine's
// own waits for its host (3 s to connect, 30 s to be admitted in the game)
// are the test's to set: JoinWaits gives them the same limit.
#pragma once

#include "engine/session/clienttransport.h"
#include "engine/session/session.h"

#include <chrono>
#include <cstdint>

namespace jointest
{
// What either side waits for at most.
inline constexpr std::chrono::seconds JOIN_LIMIT{120};
// A forked joined machine's whole life: its join and its own waits.
inline constexpr std::chrono::seconds CHILD_LIMIT{3 * JOIN_LIMIT};

// The joining machine's waits with the limit above, the pauses the game's.
inline SClientWaits JoinWaits()
{
    SClientWaits waits;
    waits.connectWindowMs = static_cast<int32_t>(std::chrono::milliseconds(JOIN_LIMIT).count());
    waits.admissionWindowMs = waits.connectWindowMs;
    return waits;
}

// Gives the session (a client's) the waits above.
inline void SetJoinWaits(CSession& client)
{
    static_cast<CClientTransport&>(client.GetTransport()).SetWaits(JoinWaits());
}
} // namespace jointest
