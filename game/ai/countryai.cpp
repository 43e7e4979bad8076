#include "game/ai/countryai.h"

#include "game/ai/aiking.h"
#include "game/country/country.h"
#include "game/diplomacy/computerrecipient.h"
#include "game/diplomacy/diplomaticaction.h"
#include "game/military/unit.h"

CCountryAI::CCountryAI(const CCountryTag& tag) : m_tag(tag), m_king(std::make_unique<CAIKing>(tag))
{
    m_king->AssignNewId();
    WithWorkingLists([this]() { m_king->Start(); });
}

CCountryAI::~CCountryAI()
{
    if (m_king->IsStarted())
        m_king->Stop();
}

template <typename TWork>
void CCountryAI::WithWorkingLists(TWork work)
{
    CCountry* country = m_tag.GetCountry();
    if (country != nullptr)
        for (CUnit* unit : country->GetUnits())
            unit->EarmarkOwnSubunits();
    work();
    if (country != nullptr)
        for (CUnit* unit : country->GetUnits())
            unit->ClearEarmarked();
}

void CCountryAI::DailyUpdate()
{
    // The barbarians answer what they receive, and do nothing else.
    if (m_tag.IsBarbarian())
        AnswerProposals();
    if (!m_tag.IsNormalCountry())
        return;
    CCountry* country = m_tag.GetCountry();
    if (country == nullptr || !country->Exists())
        return;
    WithWorkingLists([this]() { m_king->Tick(); });
    AnswerProposals();
}

void CCountryAI::AnswerProposals()
{
    CCountry* country = m_tag.IsValid() ? m_tag.GetCountry() : nullptr;
    IDiplomacyPoster* poster = GetDiplomacyPoster();
    if (country != nullptr && poster != nullptr)
        GetComputerRecipient().AnswerProposals(*country, *poster);
}
