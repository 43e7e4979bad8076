/*
 * Counts a republic's senate vote on a diplomatic action and words the result. Count hands the
 * action's party opinions to the country, which returns the votes and fills in the explanation,
 * and then picks the frame from the two defines. GetText takes its colour from that stored frame,
 * so text and icon agree.
 */
#include "game/interface/diplomacy/senatevote.h"

#include "engine/platform/localisation.h"
#include "game/country/country.h"
#include "game/country/countrytag.h"
#include "game/definitions/defines.h"
#include "game/definitions/gamesettings.h"
#include "game/definitions/government.h"
#include "game/diplomacy/diplomaticaction.h"

#include <array>

namespace
{
constexpr int32_t DEFINE_SENATE_OPPOSITION = 24;
constexpr int32_t DEFINE_SENATE_MINORITY = 25;
constexpr const char* SENATE_SEATS = "99";

// Integer division drops the fraction: 40.9 is 40900 thousandths and gives 40.
int32_t WholeCountryDefine(int32_t index)
{
    return GetDefines().GetCountry(index).GetThousandths() / 1000;
}
} // namespace

int32_t GetSenateOppositionThreshold()
{
    return WholeCountryDefine(DEFINE_SENATE_OPPOSITION);
}

int32_t GetSenateMinorityThreshold()
{
    return WholeCountryDefine(DEFINE_SENATE_MINORITY);
}

// A bound belongs to the band above it: with 40 and 60, 39 votes are against, 40 to 59 split, 60
// for.
int32_t GetSenateFrame(int32_t votes, int32_t lower, int32_t upper)
{
    if (votes < lower)
        return SENATE_FRAME_AGAINST;
    if (votes < upper)
        return SENATE_FRAME_SPLIT;
    return SENATE_FRAME_FOR;
}

SSenateVote SSenateVote::Count(const CDiplomaticAction& action, const CCountryTag& self, const CCountryTag& other)
{
    SSenateVote vote;
    CCountry* country = self.GetCountry();
    if (country == nullptr || country->GetGovernment().GetKind() != GOVERNMENT_REPUBLIC)
        return vote;
    std::vector<int32_t> opinions;
    action.GetPartyOpinions(opinions, self, other);
    // Zero-filled, so a party missing from the opinions counts as 0; opinions beyond the array's
    // size are dropped.
    std::array<int32_t, DIPLOMATIC_PARTY_COUNT> parties{};
    for (size_t i = 0; i < parties.size() && i < opinions.size(); ++i)
        parties[i] = opinions[i];
    vote.taken = true;
    vote.votes = country->GetSenateApproval(parties, vote.explanation);
    vote.frame = GetSenateFrame(vote.votes, GetSenateOppositionThreshold(), GetSenateMinorityThreshold());
    return vote;
}

std::string SSenateVote::GetText() const
{
    const char* colour = frame == SENATE_FRAME_AGAINST ? "\xA7R" : frame == SENATE_FRAME_SPLIT ? "\xA7Y" : "\xA7G";
    return ::GetText(TARN_SOURCE_LOCATION, "SENATORS_IN_FAVOR").GetString(GetSettings().GetTextFormat()) + ": " +
           colour + std::to_string(votes) + "\xA7W/" + SENATE_SEATS + "\n" + explanation;
}
