// A republic's senate on a diplomatic action: how many of its 99 senators
// favour it (with the text that explains the count party by party), and the
// frame of the vote's icon against the two thresholds of the country
// defines: below define 24 the senate opposes, below define 25 a vocal
// minority does, else it stands behind the action. Defines that are not
// whole numbers are cut toward zero.
//
// Thread use: the main thread only.
#pragma once

#include "engine/gui/tooltiptext.h"

#include <cstdint>
#include <string>

class CCountryTag;
class CDiplomaticAction;

// The frames of a senate vote's icon.
enum ESenateFrame : int32_t
{
    SENATE_FRAME_FOR = 1,
    SENATE_FRAME_AGAINST = 2,
    SENATE_FRAME_SPLIT = 3,
    SENATE_FRAME_NONE = 4,
};

// The frame of the votes against the thresholds.
int32_t GetSenateFrame(int32_t votes, int32_t lower, int32_t upper);

struct SSenateVote
{
    // False for a country that is no republic: frame 4, no votes.
    bool taken = false;
    int32_t votes = 0;
    int32_t frame = SENATE_FRAME_NONE;
    std::string explanation;

    // The vote of the country's senate on the action the country takes (or
    // answers) toward the other.
    static SSenateVote Count(const CDiplomaticAction& action, const CCountryTag& self, const CCountryTag& other);
    // "SENATORS_IN_FAVOR: " with the count coloured by its frame, "/99" and
    // the explanation.
    std::string GetText() const;
};

// The thresholds of the country defines 24 and 25, whole.
int32_t GetSenateOppositionThreshold();
int32_t GetSenateMinorityThreshold();
