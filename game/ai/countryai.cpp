#include "game/ai/countryai.h"

#include "game/country/country.h"
#include "game/diplomacy/computerrecipient.h"
#include "game/diplomacy/diplomaticaction.h"

void CCountryAI::DailyUpdate()
{
    CCountry* country = m_tag.IsValid() ? m_tag.GetCountry() : nullptr;
    IDiplomacyPoster* poster = GetDiplomacyPoster();
    if (country != nullptr && poster != nullptr)
        GetComputerRecipient().AnswerProposals(*country, *poster);
}
