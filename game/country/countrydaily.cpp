// The country's day: its capital, a barbarian takeover, the end of its omen,
// court upkeep, the ruler's term and succession, old diplomatic actions,
// troops loyal to the other side of a civil war, the court members' day, the
// war status and the mission and party upkeep.
#include "game/country/country.h"
#include "game/history/countryhistory.h"

#include "engine/platform/random.h"
#include "engine/script/idtables.h"
#include "engine/script/keywordids.h"
#include "game/character/character.h"
#include "game/character/charactermoves.h"
#include "game/character/court.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/characterview.h"
#include "game/definitions/government.h"
#include "game/definitions/localise.h"
#include "game/definitions/omen.h"
#include "game/definitions/unitcounters.h"
#include "game/map/gamelink.h"
#include "game/map/province.h"
#include "game/military/horde.h"
#include "game/military/hordes.h"
#include "game/military/unit.h"
#include "game/military/unitrules.h"
#include "game/script/scope.h"

#include <memory>
#include <vector>

namespace
{
// Trace number of the draws that seed the ruler-change scope.
constexpr int32_t TAG_RULER_CHANGE = 13;
// Marriages are arranged on one day of each cycle of this many days.
constexpr int32_t MARRIAGE_CYCLE_DAYS = 30;
// The key of the ruler's title (the title of type 10), which the office
// terms name.
constexpr const char* RULER_TITLE = "title_ruler";
// Diplomatic actions the computer left unanswered this long are dropped.
constexpr int32_t PENDING_ACTION_HOURS = 72;
// A ruler who took the throne before this year never reaches his term.
constexpr int32_t FIRST_TERM_YEAR = 3;
constexpr int32_t RANDOM_COURTIERS = 5;
// The civilization a horde takes from the capital: (50.000 - the horde's
// civilization) / 100.000 of it.
constexpr int64_t CIVILIZATION_PIVOT = 50000;
constexpr int64_t CIVILIZATION_SCALE = 100000;
constexpr int32_t TAKEOVER_STABILITY = -3000;

// The ruler is a valid character who has not died.
bool RulerLives(const CCountry& country)
{
    const CCharacterView* ruler = country.GetMonarch().Get<CCharacterView>();
    return ruler != nullptr && ruler->IsValid() && ruler->IsLiving(GetToday());
}

// The on-action of the government's kind after the ruler changed.
const char* RulerChangeAction(const CCountry& country)
{
    switch (country.GetGovernment().GetKind()) {
    case GOVERNMENT_REPUBLIC: return "on_republic_ruler_change";
    case GOVERNMENT_MONARCHY: return "on_monarchy_ruler_change";
    default: return "on_tribal_ruler_change";
    }
}

// The day the ruler's term began: the latest accession record when it
// names him (else he is recorded from today), the history's entry when that
// date is unset.
CDate GetAccessionDate(CCountry& country)
{
    const CIdRef& ruler = country.GetMonarch();
    const CDate today = GetToday();
    CDate accession;
    const auto& records = country.GetRulersByDate();
    if (!records.empty()) {
        if (records.back().first.GetId() == ruler.GetId()) {
            accession = records.back().second;
        } else {
            country.AddRulerByDate(ruler, today);
            accession = today;
        }
    }
    if (accession.GetYear() < 2)
        accession = country.FindRulerDate(ruler.GetId(), accession);
    return accession;
}

// The ruler has served the days his government's term gives the ruler title.
bool HasServedTerm(CCountry& country)
{
    const int32_t term = country.GetGovernment().GetOfficeTerm(RULER_TITLE);
    if (term <= 0 || country.IsInCivilWar() || !RulerLives(country))
        return false;
    const CDate accession = GetAccessionDate(country);
    const int32_t days = accession.GetYear() < FIRST_TERM_YEAR
                             ? 0
                             : GetToday().GetHours() / CDate::kHoursPerDay -
                                   accession.GetHours() / CDate::kHoursPerDay;
    return days >= term;
}

// Hands the unit from one country to the other (CCountry::GiveUnitTo), and
// its leader, when he serves elsewhere, follows it. With reenter it joins
// its province's unit list again.
void HandOverUnit(CUnit& unit, CCountry& from, CCountry& to, bool reenter)
{
    if (!from.GiveUnitTo(unit, to))
        return;
    if (reenter)
        unit.SetLocation(unit.GetLocation());
    const CCharacterView* leader = unit.GetLeader().Get<CCharacterView>();
    if (leader == nullptr || !leader->IsValid() || leader->GetCountryTag() == to.GetTag())
        return;
    if (CCharacter* character = FindObjectById<CCharacter>(leader->GetId()))
        MoveCharacterToCountry(*character, to.GetTag(), false, true, true);
}

// A new army or navy of the country beside the unit, named and numbered as
// the country's next.
CUnit& RaiseUnitBeside(CCountry& country, const CUnit& unit)
{
    const CId id(CSubunit::ID_TYPE, static_cast<uint32_t>(TakeSubunitNumber()));
    std::unique_ptr<CUnit> made = unit.IsNavy() ? std::unique_ptr<CUnit>(std::make_unique<CNavy>(id))
                                                : std::unique_ptr<CUnit>(std::make_unique<CArmy>(id));
    made->SetName(country.GenerateUnitName(unit.IsNavy()));
    CUnit& raised = *made;
    country.AddUnit(std::move(made));
    raised.SetLocation(unit.GetLocation());
    return raised;
}

// The regiments or ships of the unit loyal to men of the opponent; the
// loyalty of the others to men who no longer serve the country is dropped.
std::vector<const CSubunit*> CollectDefectors(CUnit& unit, const CCountryTag& country, const CCountryTag& opponent)
{
    std::vector<const CSubunit*> defectors;
    for (const auto& subunit : unit.GetSubunits()) {
        const CCharacter* loyal = subunit->GetLoyalCharacter();
        if (loyal == nullptr)
            continue;
        if (loyal->GetCountryTag() == opponent)
            defectors.push_back(subunit.get());
        else if (!(loyal->GetEmployerTag() == country))
            subunit->ClearPersonalLoyalty();
    }
    return defectors;
}

// The unit's day in a country at civil war with the opponent (null when
// there is none): when more than half its regiments or ships follow men of
// the opponent, the unit goes over to it; when fewer do, they leave in a new
// unit of the opponent. An empty unit of a computer country is deleted.
void UpdateUnit(CCountry& country, CUnit& unit, CCountry* opponent)
{
    if (opponent != nullptr && !unit.IsInCombat()) {
        const std::vector<const CSubunit*> defectors = CollectDefectors(unit, country.GetTag(), opponent->GetTag());
        const auto count = static_cast<int32_t>(defectors.size());
        if (count > unit.GetSubunitCount() / 2) {
            HandOverUnit(unit, country, *opponent, false);
            return;
        }
        if (count > 0) {
            CUnit& raised = RaiseUnitBeside(*opponent, unit);
            // The soldiers go over with the character they follow.
            for (const CSubunit* defector : defectors) {
                CCharacter* follows = defector->GetLoyalCharacter();
                raised.AddSubunit(unit.RemoveSubunit(*defector)).SetPersonalLoyalty(follows);
            }
        }
    }
    if (unit.GetSubunitCount() == 0 && IsAIControlled(country.GetTag()))
        DeleteUnit(unit);
}
} // namespace

CDate CCountry::FindRulerDate(const CId& character, const CDate& after) const
{
    for (const CHistoryEntry::Pointer& child : m_history->GetChildren()) {
        if (child->GetDate() <= after)
            continue;
        const auto names = [&](const CHistoryEntry& entry) {
            // A ruler's entry always gives this token: the token is asked
            // first, being far cheaper than the cast.
            if (entry.GetToken() != KEYWORD_RULER)
                return false;
            const auto* ruler = dynamic_cast<const CCountryHistoryRuler*>(&entry);
            return ruler != nullptr && ruler->GetRuler().GetId() == character;
        };
        bool found = names(*child);
        for (const CHistoryEntry::Pointer& statement : child->GetChildren())
            found = found || names(*statement);
        if (found)
            return child->GetDate();
    }
    return CDate();
}

void CCountry::DailyUpdate()
{
    const CDate today = GetToday();
    CGameLink* game = GetGameLink();

    ValidateCapital();

    if (m_numOfCities > 0 && m_status.barbarianProvinces >= m_numOfCities) {
        const CProvince* capital = GetCapitalProvince();
        const CHordes* hordes = GetHordes();
        BarbarianTakeover(hordes != nullptr && capital != nullptr ? hordes->FindHordeContaining(*capital) : nullptr);
    }

    if (!HasOmen() && m_omen != &GetNoOmen())
        SetOmen(GetNoOmen(), m_omenPower, m_omenStart);

    const bool normal = m_tag.IsNormalCountry();
    if (normal && Exists()) {
        if (today.GetDay() % MARRIAGE_CYCLE_DAYS == m_tag.GetIndex() % MARRIAGE_CYCLE_DAYS)
            ArrangeMarriages();
    } else if (normal) {
        DissolveCourt();
        std::vector<CUnit*> units(m_units.begin(), m_units.end());
        for (CUnit* unit : units)
            DeleteUnit(*unit);
    }

    // The throne: a term served out, then an empty or dead ruler's seat.
    const auto succeed = [&](bool termEnds) {
        CScope scope(Random(TAG_RULER_CHANGE));
        scope.SetThis(m_tag);
        scope.SetDate(today);
        const CId formerRuler = m_monarch.GetId();
        if (termEnds)
            CCourt::EndRule(formerRuler);
        const bool civilWar = CheckSuccessionCrisis();
        ChooseNewRuler();
        if (termEnds)
            CCourt::DismissRulerTitle(m_tag, formerRuler);
        if (!civilWar && game != nullptr)
            game->TriggerOnAction(RulerChangeAction(*this), scope);
    };
    if (HasServedTerm(*this))
        succeed(true);
    if (!RulerLives(*this) && Exists() && normal)
        succeed(false);

    // Every country's, on every machine alike: a player's own screen takes
    // his as they come, and another machine's copy would never be emptied.
    std::erase_if(m_pendingActions, [&today](const auto& action) {
        return int64_t{action->GetLastCommandDate().GetHours()} + PENDING_ACTION_HOURS < int64_t{today.GetHours()};
    });

    {
        CCountry* opponent = IsInCivilWar() ? m_civilWarOpponent.GetCountry() : nullptr;
        // A unit may leave the list on its turn: the walk only marks it, and
        // steps on from the node remembered before.
        CListWalk walk(m_units);
        for (auto* node = m_units.GetHead(); node != nullptr;) {
            auto* next = node->GetNext();
            if (!node->IsRemoved())
                UpdateUnit(*this, *node->GetValue(), opponent);
            // The unit's own day: movement, arrival and its daily checks.
            if (!node->IsRemoved())
                node->GetValue()->DailyUpdate();
            node = next;
        }
    }

    CCourt::UpdateCharacters(*this);

    if (m_atWar)
        UpdateWarStatus();

    if (normal && Exists()) {
        // A working strategy is built as soon as the country can have one
        // (it needs a home territory), then only at its fixed moments.
        if (!m_aiStrategy.IsInitialized() && !m_aiStrategy.IsStatic())
            m_aiStrategy.Recalculate();
        UpdateMission();
        ValidatePartyLeaders();
        UpdateClanChiefs();
    }
}

void CCountry::BarbarianTakeover(CHorde* horde)
{
    CGameLink* game = GetGameLink();
    LeaveAllWars();
    if (game != nullptr)
        game->CheckRebelProvinces(m_tag);

    const CCountryTag barbarians = GetCountryDatabase().FindTag("BAR");
    CCountry* barbarianCountry = barbarians.IsValid() ? barbarians.GetCountry() : nullptr;
    ReclaimFromOccupier(barbarians, [this, barbarianCountry](CProvince& province) {
        if (barbarianCountry == nullptr)
            return;
        std::vector<CUnit*> armies;
        for (CUnit* unit : barbarianCountry->GetUnits())
            if (unit->GetLocation() == province.GetId())
                armies.push_back(unit);
        for (CUnit* unit : armies)
            HandOverUnit(*unit, *barbarianCountry, *this, true);
    });
    ReturnForeignControl();
    RecheckAllCountries();

    if (horde != nullptr) {
        SetPrimaryCulture(horde->GetCulture(), true);
        SetReligion(horde->GetReligion(), true);
        if (CProvince* capital = GetCapitalProvince()) {
            const int64_t factor = (CIVILIZATION_PIVOT - horde->GetCivilizationValue().GetThousandths()) * 1000 /
                                   CIVILIZATION_SCALE;
            const int64_t value = capital->GetCivilizationValue().GetThousandths();
            capital->SetCivilizationValue(CFixedPoint::FromThousandths(static_cast<int32_t>(value - value * factor / 1000)));
        }
        if (CCharacter* leader = horde->GetGeneral()) {
            CCourt::JoinCountry(*leader, m_tag);
            SetMonarch(*leader);
        }
        if (CUnit* army = horde->GetArmy(); army != nullptr && !(army->GetOwner() == m_tag))
            if (CCountry* holder = army->GetOwner().IsValid() ? army->GetOwner().GetCountry() : nullptr)
                HandOverUnit(*army, *holder, *this, false);
        horde->ReleaseArmy();
        if (barbarianCountry != nullptr)
            SetGovernment(barbarianCountry->GetGovernment(), true);
        CCourt::CreateRandomCharacters(m_tag, GetPrimaryCulture(), GetReligion(), RANDOM_COURTIERS);
        horde->MarkFinished();
        ChangeStability(CFixedPoint::FromThousandths(TAKEOVER_STABILITY));

        CTextVariables variables = GetTextVariables();
        variables.Add("MESSENGER", Localise("MESSAGE_HEAD_MARS"));
        variables.Add("NAME", horde->GetCountryName());
        variables.Add("COUNTRY", GetName());
        CMessageHandler::GetInstance().PostMessage(CMessage(IsPlayerCountry() ? "BARBARIAN_TAKEOVER_US"
                                                                              : "BARBARIAN_TAKEOVER",
                                                            std::move(variables), m_tag, CCountryTag(), 0,
                                                            std::string()));
    }
    Refresh();
}
