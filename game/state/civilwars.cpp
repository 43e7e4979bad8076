// The end of a civil war as the game carries it out, and the exchange of two
// countries' tags that a winning faction (or an effect) asks for.
#include "game/state/gamestate.h"

#include "engine/platform/log.h"
#include "engine/script/idtables.h"
#include "game/ai/countryai.h"
#include "game/character/character.h"
#include "game/character/job.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/country/countryrelation.h"
#include "game/country/diplomacy.h"
#include "game/economy/mission.h"
#include "game/map/province.h"
#include "game/military/war.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace
{
// The court members of the country, as they stand before anything changes.
std::vector<CCharacter*> CourtOf(const CCountry& country)
{
    std::vector<CCharacter*> court;
    for (const CIdRef& reference : country.GetCharacters())
        if (CCharacter* member = reference.GetId().IsNull() ? nullptr : FindObjectById<CCharacter>(reference.GetId()))
            court.push_back(member);
    return court;
}
} // namespace

void CGameState::CivilWarFactionWins(const CCountryTag& winner)
{
    if (CCountry* country = winner.IsValid() ? winner.GetCountry() : nullptr)
        country->CivilWarFactionWins();
}

void CGameState::ChangeTag(const CCountryTag& a, const CCountryTag& b)
{
    CCountryDatabase& countries = GetCountryDatabase();
    CCountry* x = countries.GetCountry(a);
    CCountry* y = countries.GetCountry(b);
    if (x == nullptr || y == nullptr || x == y || a.GetIndex() == 0 || b.GetIndex() == 0) {
        TARN_LOG(LOG_ERROR) << "No tag change from " << a.GetLetters() << " to " << b.GetLetters() << std::endl;
        return;
    }
    const CCountryTag tagA = x->GetTag();
    const CCountryTag tagB = y->GetTag();
    const auto indexA = static_cast<size_t>(tagA.GetIndex());
    const auto indexB = static_cast<size_t>(tagB.GetIndex());
    const std::vector<CCharacter*> courtX = CourtOf(*x);
    const std::vector<CCharacter*> courtY = CourtOf(*y);
    std::vector<bool> coresA;
    std::vector<bool> coresB;
    for (const CProvince* province : m_provinces) {
        coresA.push_back(province->IsCore(tagA));
        coresB.push_back(province->IsCore(tagB));
    }

    // Neither keeps a trade route: the routes know their owners by tag.
    y->RemoveAllTradeRoutes();
    x->RemoveAllTradeRoutes();

    // The countries change places: the country known as a stands at b's
    // index and the other at a's.
    countries.SwapCountries(tagA, tagB);

    // Every country's record toward a now describes b; the one toward a
    // starts again.
    for (int32_t index = 0; index < countries.GetCount(); ++index) {
        CCountry* country = countries.GetCountry(index);
        if (country == nullptr || std::max(indexA, indexB) >= static_cast<size_t>(country->GetRelationCount()))
            continue;
        CCountryRelation& toB = country->GetRelation(tagB.GetIndex());
        CCountryRelation& toA = country->GetRelation(tagA.GetIndex());
        toB = toA;
        toB.SetOther(tagB);
        toA.Reset();
    }
    for (const auto& relation : GetDiplomacy().GetRelations()) {
        if (relation->GetFirst() == tagA)
            relation->SetFirst(tagB);
        if (relation->GetSecond() == tagA)
            relation->SetSecond(tagB);
    }

    const CColor color = x->GetColor();
    x->SetColor(y->GetColor());
    y->SetColor(color);
    const bool faction = x->IsCivilWarFaction();
    x->SetCivilWarFaction(y->IsCivilWarFaction());
    y->SetCivilWarFaction(faction);
    const CCountryTag opponent = x->GetCivilWarOpponent();
    x->SetCivilWarOpponent(y->GetCivilWarOpponent());
    y->SetCivilWarOpponent(opponent);

    for (const auto& war : GetActiveWars().GetWars())
        war->ReplaceCountry(tagA, tagB);

    // The tags themselves, with everything filed under them.
    x->ChangeTag(tagB);
    y->ChangeTag(tagA);
    x->GetActiveMission().ReplaceCountry(tagA, tagB);
    // The court and the posts its members hold for the country.
    const auto retag = [](CCharacter& member, const CCountryTag& from, const CCountryTag& to) {
        member.SetCountryTag(to);
        if (member.HasJob() && member.GetJob().GetCountry() == from)
            member.GetJob().SetCountry(to);
    };
    for (CCharacter* member : courtX)
        retag(*member, tagA, tagB);
    for (CCharacter* member : courtY)
        retag(*member, tagB, tagA);
    // The provinces' cores name the tags and stay as they were (the old
    // country's claims are the tag's, which the new holder inherits); each
    // country keeps the core list of the tag it now carries.
    for (size_t id = 0; id < m_provinces.size(); ++id) {
        CProvince& province = *m_provinces[id];
        for (const auto& [tag, was] : {std::pair{tagA, coresA[id]}, std::pair{tagB, coresB[id]}}) {
            if (province.IsCore(tag) && !was)
                province.RemoveCore(tag);
            else if (!province.IsCore(tag) && was)
                province.AddCore(tag);
        }
    }
    for (CCountry* country : {x, y}) {
        const std::vector<int32_t> cores(country->GetCoreProvinces().begin(), country->GetCoreProvinces().end());
        for (const int32_t id : cores)
            country->RemoveCoreProvince(id);
    }
    for (const CProvince* province : m_provinces) {
        if (province->IsCore(tagB))
            x->AddCoreProvince(province->GetId());
        if (province->IsCore(tagA))
            y->AddCoreProvince(province->GetId());
    }

    x->UpdateSubjectStatus();
    for (int32_t index = 0; index < countries.GetCount(); ++index)
        if (CCountry* country = countries.GetCountry(index);
            country != nullptr && country != x && tagB.GetIndex() < country->GetRelationCount() &&
            country->GetRelation(tagB.GetIndex()).HasUnionOrTribute())
            country->UpdateSubjectStatus();
    x->Refresh();
    x->GetAIStrategy().Recalculate();

    // The players and the controllers follow the countries, on every
    // machine alike: whoever played the country known as a plays it as b.
    const size_t controllers = std::max(indexA, indexB) + 1;
    if (m_controllers.size() < controllers)
        m_controllers.resize(controllers, CONTROLLER_COMPUTER);
    std::swap(m_controllers[indexA], m_controllers[indexB]);
    CountHumanControllers();
    for (CPlayerEntry& entry : m_players) {
        if (entry.country == tagA)
            entry.country = tagB;
        else if (entry.country == tagB)
            entry.country = tagA;
    }
    if (m_playerTagIndex == tagA.GetIndex())
        m_playerTagIndex = tagB.GetIndex();
    else if (m_playerTagIndex == tagB.GetIndex())
        m_playerTagIndex = tagA.GetIndex();
    InstallPlayerDirectory();
    // So do the computer players, from the controllers alone, so that every
    // machine keeps the same ones.
    if (!m_countryAIs.empty()) {
        RebuildCountryAI(tagA);
        RebuildCountryAI(tagB);
    }
}

void CGameState::RebuildCountryAI(const CCountryTag& tag)
{
    // The country that holds the tag now may have brought the computer
    // player of its old tag along.
    CCountry* country = GetCountryDatabase().GetCountry(tag);
    if (country != nullptr) {
        country->SetAI(nullptr);
        country->SetAIController(nullptr);
    }
    for (auto held = m_countryAIs.begin(); held != m_countryAIs.end(); ++held)
        if ((*held)->GetTag() == tag) {
            RemoveAIJob(held->get());
            m_countryAIs.erase(held);
            break;
        }
    if (country == nullptr || !IsAIControlled(tag))
        return;
    m_countryAIs.push_back(std::make_unique<CCountryAI>(tag));
    country->SetAI(m_countryAIs.back().get());
    country->SetAIController(m_countryAIs.back().get());
}
