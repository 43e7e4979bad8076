// The living characters' party convictions, held while the rebuilds of a
// loaded game run and put back when the holder goes: every recalculation of
// a court's modifiers adds the members' conviction modifiers to their
// convictions, which a save holds already added up.
//
// Thread use: the main thread only.
#pragma once

#include "game/definitions/party.h"

#include <array>
#include <cstdint>
#include <map>

class CCharacter;

class CHeldConvictions
{
public:
    CHeldConvictions();
    // A character made meanwhile keeps what he has.
    ~CHeldConvictions();

    CHeldConvictions(const CHeldConvictions&) = delete;
    CHeldConvictions& operator=(const CHeldConvictions&) = delete;

private:
    // Looked up by the character, never walked.
    std::map<const CCharacter*, std::array<int32_t, PARTY_COUNT>> m_held;
};
