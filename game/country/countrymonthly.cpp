// The country's month: a civil-war faction catches up in technology, cores,
// court, inventions and triggered modifiers move on, the summed modifier is
// rebuilt, taxes, tribute and maintenance are booked and the ledger rolls,
// manpower grows, badboy, tyranny and war exhaustion move, relations drift,
// research is invested, units and revolts are checked, a republic's parties
// shift, civil wars and the plots of office holders may break out, and the
// heirs are ranked again.
#include "game/country/country.h"

#include "engine/platform/random.h"
#include "engine/script/keywordids.h"
#include "game/character/court.h"
#include "game/country/countrydatabase.h"
#include "game/country/diplomacy.h"
#include "game/definitions/fixedpointmath.h"
#include "game/definitions/government.h"
#include "game/definitions/invention.h"
#include "game/definitions/localise.h"
#include "game/definitions/technology.h"
#include "game/definitions/technologydatabase.h"
#include "game/economy/trademanager.h"
#include "game/map/gamelink.h"
#include "game/map/province.h"
#include "game/military/revolts.h"
#include "game/military/unit.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace
{
// A tributary this deep in debt stops paying, unless the two have a truce,
// and loses this much relation with its overlord.
constexpr int32_t TRIBUTE_DEBT_LIMIT = -100000;
constexpr int32_t TRIBUTE_END_RELATION = -50000;
// The month's share of a yearly amount.
constexpr int32_t MONTHS_PER_YEAR = 12000;
// The least estimated monthly income, and the weights by which the averaged
// income follows an estimate below it.
constexpr int32_t LEAST_ESTIMATE = 1;
constexpr int32_t ESTIMATE_WEIGHT = 83;
constexpr int32_t AVERAGE_WEIGHT = 917;
// The base chance of the month's inventions, per mille.
constexpr int32_t INVENTION_CHANCE = 10;
// An office holder's plot chance is drawn out of these.
constexpr int32_t PLOT_DRAW_HUMAN = 2400;
constexpr int32_t PLOT_DRAW_COMPUTER = 7200;
constexpr int32_t TAG_PLOT = 58;

CFixedPoint MonthlyShare(CFixedPoint yearly)
{
    return DivideFixed(yearly, FixedFromThousandths(MONTHS_PER_YEAR));
}

// Tells the player that the payer's tribute to the receiver ended for want
// of money; each side hears it in its own words, everyone else as news.
void TellTributeEnded(CCountry& payer, CCountry& receiver)
{
    CCountry* player = GetCountryDatabase().GetCountry(GetPlayerTagIndex());
    if (player == nullptr)
        return;
    CTextVariables variables = player->GetTextVariables();
    variables.Add("MESSENGER", Localise("MESSAGE_HEAD_CHAN"));
    const char* type = "OTHERTRIBUTENOCASH";
    int32_t province = payer.GetCapital();
    if (player == &receiver) {
        type = "WETRIBUTENOCASH";
        variables.Add("OTHER", payer.GetName());
        variables.Add("NAME", payer.GetName());
        province = receiver.GetCapital();
    } else if (player == &payer) {
        type = "TRIBUTENOCASH";
        variables.Add("NAME", receiver.GetName());
        variables.Add("OTHER", receiver.GetName());
    } else {
        variables.Add("NAME", receiver.GetName());
        variables.Add("OTHER", payer.GetName());
    }
    CMessageHandler::GetInstance().PostMessage(
        CMessage(type, std::move(variables), payer.GetTag(), receiver.GetTag(), province, std::string()));
}

// The payer's tribute to the receiver ends: the payer loses relation, the
// receiver gains a casus belli against it, and the tribute is gone.
void EndTribute(CCountry& payer, CCountry& receiver, CDiplomaticRelation* tribute)
{
    payer.ChangeRelation(receiver.GetTag(), FixedFromThousandths(TRIBUTE_END_RELATION));
    receiver.AddCasusBelli(payer.GetTag());
    GetDiplomacy().EndRelation(tribute);
    payer.Refresh();
    receiver.Refresh();
    TellTributeEnded(payer, receiver);
}

// Tribute paid and received, towards every country in index order.
void SettleTributes(CCountry& country)
{
    const CCountryDatabase& database = GetCountryDatabase();
    const int32_t count = std::min(database.GetCount(), country.GetRelationCount());
    for (int32_t index = 0; index < count; ++index) {
        CCountry* other = database.GetCountry(index);
        CCountryRelation& relation = country.GetRelation(index);
        // Either test below holds only for a tribute, which most records
        // lack.
        if (other == nullptr || !relation.HasUnionOrTribute())
            continue;
        const auto tribute = [&relation] { return static_cast<CTributeRelation*>(relation.GetUnionOrTribute()); };
        if (relation.OtherReceivesTribute()) {
            if (country.GetTreasury().GetThousandths() > TRIBUTE_DEBT_LIMIT || relation.HasTruce())
                country.AddExpense(EXPENSE_TRIBUTE, tribute()->GetValue());
            else
                EndTribute(country, *other, tribute());
        } else if (relation.OtherPaysTribute()) {
            country.AddIncome(INCOME_TRIBUTE,
                              MultiplyFixed(tribute()->GetValue(),
                                            country.GetModifierValue(KEYWORD_TRIBUTE_INCOME_MODIFIER)));
        }
    }
}
} // namespace

void CCountry::MonthlyUpdate()
{
    const CCountryDatabase& database = GetCountryDatabase();
    const CTechnologyDatabase& technologies = GetTechnologyDatabase();
    const CCountry* opponent = m_civilWarOpponent.IsValid() ? database.GetCountry(m_civilWarOpponent) : nullptr;
    const bool normal = m_tag.IsNormalCountry();

    // A faction without land learns what its opponent knows.
    if (m_civilWarFaction && !Exists() && opponent != nullptr && opponent != this)
        for (int32_t i = 0; i < technologies.GetTechnologyCount(); ++i) {
            const CTechnology& technology = *technologies.GetTechnologyByIndex(i);
            const int32_t level = opponent->GetTechnology().GetLevel(technology);
            if (m_technology.GetLevel(technology) < level)
                m_technology.SetLevel(technology, level, false);
        }

    // The routes that can no longer run close before any pays.
    if (normal && Exists())
        GetTradeManager().CloseBrokenRoutes(m_tag);

    // What the country has over time, then its summed modifier.
    UpdateCores(false);
    UpdateCourt(false);
    const bool opponentHoldsLand = m_civilWarFaction && opponent != nullptr && opponent->Exists();
    if (IsInGame() && (Exists() || opponentHoldsLand))
        UpdateInventions(INVENTION_CHANCE);
    if (Exists())
        UpdateTriggeredModifiers();
    RecalculateModifier();
    // Neither the blockade share nor the tax income changes the provinces'
    // manpower: one sum serves the maximum and the month's growth.
    const int64_t provinceManpower = SumProvinceManpower();
    RecalculateMaxManpower(provinceManpower);
    UpdateBlockadeShare();

    // The month's money and men: the taxes, then the routes set up and not
    // blockaded.
    AddIncome(INCOME_TAX, MonthlyShare(GetTotalTaxIncome()));
    AddIncome(INCOME_TRADE, GetTradeIncome());

    int64_t manpower = GetManpowerGain(provinceManpower).GetThousandths();
    if (::IsAIControlled(m_tag))
        manpower *= int64_t{GetGameDifficulty()} + 1;
    manpower = std::min(manpower, int64_t{m_maxManpower.GetThousandths()} - m_manpower.GetThousandths());
    if (manpower > 0)
        ChangeManpower(FixedFromThousandths(manpower));

    SettleTributes(*this);

    ChangeBadboy(MonthlyShare(GetModifierValue(KEYWORD_BADBOY)));
    ChangeTyranny(MonthlyShare(GetModifierValue(KEYWORD_TYRANNY)));
    if (normal) {
        ChangeWarExhaustion(GetModifierValue(KEYWORD_WAR_EXHAUSTION));
        const CFixedPoint most = GetModifierValue(KEYWORD_MAX_WAR_EXHAUSTION);
        if (m_warExhaustion.GetThousandths() > most.GetThousandths())
            m_warExhaustion = most;
    } else {
        m_warExhaustion = CFixedPoint();
    }

    AddExpense(EXPENSE_ARMY_MAINTENANCE, GetLandMaintenanceCost(m_landMaintenance));
    AddExpense(EXPENSE_FLEET_MAINTENANCE, GetNavalMaintenanceCost(m_navalMaintenance));

    // The month's income estimated and averaged, then the ledger's roll.
    m_estimatedMonthlyIncome = FixedFromThousandths(std::max(m_currentIncome.GetThousandths(), LEAST_ESTIMATE));
    if (m_averagedIncome.GetThousandths() < m_estimatedMonthlyIncome.GetThousandths())
        m_averagedIncome = m_estimatedMonthlyIncome;
    else
        m_averagedIncome = FixedFromThousandths(int64_t{m_estimatedMonthlyIncome.GetThousandths()} * ESTIMATE_WEIGHT / 1000 +
                                 int64_t{m_averagedIncome.GetThousandths()} * AVERAGE_WEIGHT / 1000);
    m_currentIncome = CFixedPoint();
    m_ledger.NewMonth();

    DriftRelations();

    // Research, and the technology applied again when an invention took
    // others away.
    if (Exists()) {
        const int64_t points = GetMonthlyResearchPoints().GetThousandths();
        for (int32_t i = 0; i < technologies.GetTechnologyCount(); ++i) {
            const CTechnology& technology = *technologies.GetTechnologyByIndex(i);
            const int64_t share = 1000 + int64_t{m_modifier.GetValue(technology.GetInvestmentKind()).GetThousandths()};
            AdvanceTechnology(technology, FixedFromThousandths(points * share / 1000));
        }
    }
    if (m_technology.InventionsChanged()) {
        ReapplyTechnology();
        m_technology.ClearInventionsChanged();
    }

    // The units' months: attrition, reinforcement, morale and months at
    // sea. A unit may leave the list on its turn: the walk only marks it.
    {
        CListWalk walk(m_units);
        for (auto* node = m_units.GetHead(); node != nullptr;) {
            auto* next = node->GetNext();
            if (!node->IsRemoved())
                node->GetValue()->MonthlyUpdate();
            node = next;
        }
    }

    // The revolts: a roll for each controlled province, and the break-up of
    // a country the rebels hold more of than it does.
    GetRevolts().MonthlyUpdate(*this);

    // Politics, civil wars and plots, and the heirs.
    const bool running = IsInGame() && normal && Exists();
    if (running)
        UpdatePoliticalShift(false);
    if (running && !IsInCivilWar()) {
        if (m_government->GetKind() == GOVERNMENT_MONARCHY)
            CheckCouncillorRevolt(false);
        else if (m_government->GetKind() == GOVERNMENT_REPUBLIC)
            CheckPopulistWar(false);
        const SOfficePlotter plotter = FindRisingOfficeHolder();
        if (plotter.character != nullptr && plotter.governor)
            StartGovernorIndependence(*plotter.character, plotter.region);
        else if (plotter.character != nullptr && plotter.unitExists)
            StartCharacterCivilWar(*plotter.character);
    }

    // The month ends with the heirs ranked and the strategy's judgement of
    // the month that passed.
    if (normal && Exists()) {
        RecalculateHeirs();
        m_aiStrategy.UpdateConsolidate();
    }
}

SOfficePlotter CCountry::FindRisingOfficeHolder()
{
    const int32_t draw = ::IsAIControlled(m_tag) ? PLOT_DRAW_COMPUTER : PLOT_DRAW_HUMAN;
    for (SOfficePlotter& plotter : CCourt::GetOfficePlotters(*this))
        if (plotter.chance > 0 && Random(TAG_PLOT) % draw < plotter.chance / 1000)
            return std::move(plotter);
    return {};
}

void CCountry::ReapplyTechnology()
{
    // From nothing: the levels reached, then the inventions.
    m_technology.RebuildAllowed();
    ApplyActiveInventions();
    RecalculateModifier();
}

void CCountry::ApplyActiveInventions()
{
    const std::vector<const CInvention*> active = m_inventions[0];
    for (const CInvention* invention : active)
        if (HasActiveInvention(*invention))
            m_technology.ApplyEffects(invention->GetEffect());
}
