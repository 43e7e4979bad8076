// A count that grows whenever any province's owner, culture or cores
// change, a province is made, reset or goes, or the game's province table
// is set: an index of the provinces by these holds while the count stays
// the same. Starts above 0, so that an index never built is never current.
//
// Thread use: the main thread only.
#pragma once

#include <cstdint>

uint64_t GetClaimRevision();
void NoteClaimsChanged();
