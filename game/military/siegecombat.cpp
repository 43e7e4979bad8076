// A siege's day: the phases of a normal siege, the days of an assault and
// the end of a won siege.
#include "game/military/siegecombat.h"

#include "engine/platform/log.h"
#include "engine/platform/random.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"
#include "game/character/character.h"
#include "game/country/country.h"
#include "game/definitions/defines.h"
#include "game/definitions/fixedpointmath.h"
#include "game/definitions/localise.h"
#include "game/definitions/modifierkind.h"
#include "game/map/gamelink.h"
#include "game/map/province.h"
#include "game/military/combatrules.h"
#include "game/military/subunitcategory.h"
#include "game/military/unit.h"

#include <algorithm>

using namespace combatrules;

namespace
{
// The siege's phase before modifiers, in thousandths of days.
constexpr int64_t kPhaseBase = 30000;
// A garrison below this many men surrenders at the next phase end.
constexpr int32_t kLeastGarrison = 100;
// Besiegers of lower morale than this do no harm in the assault odds.
constexpr int32_t kLeastMorale = 200;
// The morale a phase end adds beyond a third of the land morale (0.100).
constexpr int64_t kPhaseMoraleBonus = 100;
// The garrison of a captured province (100.000).
constexpr int32_t kCapturedGarrison = 100000;
// The phase roll that always surrenders.
constexpr int32_t kSurrenderRoll = 99;
} // namespace

int32_t CSiegeCombat::GetKeyword() const
{
    return KEYWORD_SIEGE_COMBAT;
}

// Has to run before the sides are used: the methods here follow m_attacker and m_defender without
// a null check.
void CSiegeCombat::CreateSides()
{
    m_attacker = std::make_unique<CLandCombatSide>(*this, true);
    m_defender = std::make_unique<CSiegeDefenderSide>(*this, false);
}

// The named besiegers stand in while the attacking side lists no country, so that GetBesieger and
// the phase length still have one to ask. The answer refers to a member list, so it should not be
// kept across changes to the siege.
const std::vector<CCountryTag>& CSiegeCombat::GetBesiegers() const
{
    const std::vector<CCountryTag>& countries = m_attacker->GetCountries();
    return countries.empty() ? m_namedBesiegers : countries;
}

CCountryTag CSiegeCombat::GetBesieger() const
{
    const std::vector<CCountryTag>& besiegers = GetBesiegers();
    return besiegers.empty() ? CCountryTag() : besiegers.front();
}

std::vector<CId> CSiegeCombat::GetBesiegingUnits() const
{
    std::vector<CId> ids;
    for (const CUnit* unit : m_attacker->GetUnits())
        ids.push_back(unit->GetId());
    return ids;
}

// Summed in 64 bits, so a large change cannot overflow before the clamp brings it back into 0 to
// MAX_RESULT.
void CSiegeCombat::AddToResult(int32_t change)
{
    m_result = static_cast<int32_t>(std::clamp<int64_t>(int64_t{m_result} + change, 0, MAX_RESULT));
}

// Both kinds of siege share the day counter. From -1 an assault rolls its dice on the first day,
// while a normal siege needs one day more: a phase of 30 days then ends on the 31st day counted.
void CSiegeCombat::SetAssault(bool assault)
{
    m_assault = assault;
    m_day = -1;
}

// Whole men only: a garrison of 99.900 counts as 99. Without a province it is 0.
int32_t CSiegeCombat::GetGarrisonSize() const
{
    const CProvince* province = GetLocationProvince();
    return province != nullptr ? province->GetGarrison().GetThousandths() / 1000 : 0;
}

CFixedPoint CSiegeCombat::GetAverageMorale() const
{
    int64_t sum = 0;
    int64_t count = 0;
    for (const CUnit* unit : m_attacker->GetUnits())
        for (const auto& regiment : unit->GetSubunits())
            if (regiment->IsInfantry()) {
                sum += regiment->GetMorale().GetThousandths();
                ++count;
            }
    return ToFixed(count > 0 ? sum / count : 0);
}

// Each side's force is strength times define times morale. With both defines at 1.000, infantry of
// 5.000 at morale 2.000 strikes with 10000; a garrison of 2500 men at morale 1.000 defends with
// 2500, and the ratio is 4.000.
CFixedPoint CSiegeCombat::GetAssaultRatio() const
{
    const int64_t infantry = m_attacker->GetUnits().GetInfantryStrength().GetThousandths();
    const int64_t attack = infantry * Define(2) / 1000;
    int64_t morale = GetAverageMorale().GetThousandths();
    if (morale < kLeastMorale)
        morale = 0;
    const int64_t strike = attack * morale / 1000;
    // Brings the garrison to the scale of the infantry strength, thousands of men in thousandths:
    // 2500 men become 2500, read as 2.500.
    const int64_t thousands = int64_t{GetGarrisonSize()} * 1000 * 1000 / 1000000;
    const int64_t defence = thousands * Define(1) / 1000 * m_morale.GetThousandths() / 1000;
    // With no defence there is nothing to divide by; -0.001 marks that case.
    if (defence == 0)
        return CFixedPoint::FromThousandths(-1);
    return ToFixed(strike * 1000 / defence);
}

int32_t CSiegeCombat::GetPhaseLength() const
{
    const CProvince* province = GetLocationProvince();
    const int64_t speed = CountryModifier(GetBesieger(), KEYWORD_SIEGE_SPEED);
    int64_t defensive = 0;
    if (province != nullptr) {
        defensive += CountryModifier(province->GetController(), KEYWORD_GLOBAL_DEFENSIVE);
        defensive += province->GetModifiers().GetValue(FindModifierKindIndex(KEYWORD_LOCAL_DEFENSIVE)).GetThousandths();
    }
    // Worked in thousandths and cut to whole days at the end: a speed of -100 and a defensive sum
    // of 250 turn 30000 into 27000, then 33750, so 33 days. The clamp stops large negative
    // modifiers at 0, where each counted day ends a phase.
    const int64_t length = kPhaseBase * (1000 + speed) / 1000 * (1000 + defensive) / 1000;
    return static_cast<int32_t>(std::clamp<int64_t>(length / 1000, 0, INT32_MAX));
}

// It is 0 without a province, a valid controller or its country, and RecoverMorale then caps the
// garrison's morale at 0.
CFixedPoint CSiegeCombat::GetControllerLandMorale() const
{
    const CProvince* province = GetLocationProvince();
    const CCountryTag controller = province != nullptr ? province->GetController() : CCountryTag();
    const CCountry* country = controller.IsValid() ? controller.GetCountry() : nullptr;
    return country != nullptr ? country->GetLandMorale() : CFixedPoint();
}

void CSiegeCombat::SetLocation(CProvince& province)
{
    // The base call goes first, because the morale is looked up through the location it sets. The
    // garrison starts at its controller's full land morale.
    CCombat::SetLocation(province);
    m_morale = GetControllerLandMorale();
}

bool CSiegeCombat::JoinUnit(CUnit& unit)
{
    if (m_attacker->HasUnit(unit) || !m_defender->IsEnemyOf(unit) || unit.IsInSiege() || unit.IsMoving())
        return false;
    AddAttacker(unit);
    return true;
}

void CSiegeCombat::Start()
{
    SendStartMessages();
    const CProvince* province = GetLocationProvince();
    // Kept because the capture changes the controller: EndWonSiege needs the first holder to tell
    // who lost.
    m_startingController = province != nullptr ? province->GetController() : CCountryTag();
}

void CSiegeCombat::RecoverMorale()
{
    const int64_t land = GetControllerLandMorale().GetThousandths();
    // At a land morale of 3.000 the garrison goes from 1.500 to 2.500 and next to 3.000, not
    // 3.500. The cap also pulls morale down when the land morale itself has fallen.
    m_morale = ToFixed(std::min<int64_t>(m_morale.GetThousandths() + land / 3, land));
}

// True means the siege is over, not that it was won: a missing province, no besiegers left or no
// war with the controller end it without a capture. The null check here also covers AssaultDay,
// NormalDay and EndWonSiege, which use the province unchecked.
bool CSiegeCombat::DailyUpdate()
{
    MarkWarsActive();
    ++m_total;
    m_duration = 6;
    CProvince* province = GetLocationProvince();
    if (province == nullptr)
        return true;
    // A battle in the province suspends the siege: the day still counts in the total, but neither
    // the phase nor the assault moves on.
    if (province->HasCombat())
        return false;
    // Walks a copy, since RemoveUnit changes the side's own list. The link is cleared only if it
    // still points here, so a unit tied to another siege keeps its own.
    for (CUnit* unit : std::vector<CUnit*>(m_attacker->GetUnits().begin(), m_attacker->GetUnits().end()))
        if (!unit->CanSiege()) {
            m_attacker->RemoveUnit(*unit, true);
            if (unit->GetSiege() == this)
                unit->ClearSiege();
        }
    if (m_attacker->GetCountries().empty() || !IsAtWar(m_attacker->GetLeadingCountry(), province->GetController()))
        return true;
    // Read before the day runs: AssaultDay switches the flag off when it wins, and EndWonSiege
    // still has to know how the place fell.
    const bool assault = m_assault;
    const bool won = assault ? AssaultDay() : NormalDay();
    if (won)
        EndWonSiege(assault);
    return won;
}

bool CSiegeCombat::AssaultDay()
{
    CProvince& province = *GetLocationProvince();
    // One roll of the dice serves five days: the counter goes from 0 to 1 on the day of the roll
    // and reaches 5 on the last, and the next day rolls again.
    if (m_day == -1 || m_day >= 5) {
        m_attacker->RollDice();
        m_defender->RollDice();
        m_day = 0;
    }
    ++m_day;
    // The walls add whole points to the defender's dice until a phase has made a breach.
    const int32_t bonus = m_breach > 0 ? 0 : static_cast<int32_t>(Define(3) / 1000);
    const int64_t infantry = m_attacker->GetUnits().GetInfantryStrength().GetThousandths();
    const int64_t men = infantry * 1000;
    const int64_t garrison = GetGarrisonSize();

    const int64_t attackDamage = GetRollDamage(m_attacker->GetDice()).GetThousandths();
    // The garrison's morale falls only while the infantry outnumbers it; its losses in men do not
    // depend on that.
    if (men / 1000 > garrison)
        m_morale = ToFixed(int64_t{m_morale.GetThousandths()} - attackDamage);
    // Men and hits are in thousandths of a man: infantry of 5.000 makes 5000000, and a damage of
    // 0.020 with the define at 1.000 kills 100.000 men. Both sides' hits are worked out before
    // either is applied, so the day's blows fall together.
    const int64_t attackerHits = men * (attackDamage * Define(2) / 1000) / 1000;

    const int64_t defendDamage = GetRollDamage(m_defender->GetDice() + bonus).GetThousandths();
    const int64_t defenderHits = garrison * 1000 * (defendDamage * Define(1) / 1000) / 1000;

    if (infantry > 0) {
        // 20 men lost (20000) against infantry of 5.000 give 4000, or 4.000 men for each infantry
        // regiment. At a size modifier of 1000.000 that takes 0.004 off the regiment's strength,
        // while the losses grow by the 4.000 men.
        const int64_t perStrength = defenderHits * 1000 / infantry;
        for (CUnit* unit : m_attacker->GetUnits())
            for (const auto& subunit : unit->GetSubunits()) {
                if (!subunit->IsInfantry())
                    continue;
                // At least 1, because the strength loss is divided by it.
                const int64_t size = std::max(subunit->GetSizeModifier().GetThousandths(), 1);
                subunit->SetStrength(ToFixed(subunit->GetStrength().GetThousandths() - perStrength * 1000 / size));
                subunit->SetMorale(ToFixed(std::max<int64_t>(subunit->GetMorale().GetThousandths() - defendDamage, 0)));
                m_attacker->AddLosses(ToFixed(perStrength));
            }
    }
    province.SetGarrison(ToFixed(int64_t{province.GetGarrison().GetThousandths()} - attackerHits));

    // Tested before the attackers' defeat, so when both sides collapse on the same day the place
    // falls.
    if (m_morale.GetThousandths() <= 0 || GetGarrisonSize() <= 0) {
        SetAssault(false);
        return true;
    }
    // A beaten assault does not end the siege: it goes on as a normal one, and the garrison wins
    // back a third of its controller's land morale.
    if (m_attacker->IsDefeated() || m_attacker->GetUnits().GetInfantryStrength().GetThousandths() < 1) {
        SetAssault(false);
        RecoverMorale();
    }
    return false;
}

bool CSiegeCombat::NormalDay()
{
    CProvince& province = *GetLocationProvince();
    // Both sides of the comparison are men: a strength of 2.500 and a garrison of 2500.000 each
    // come to 2500. Too few besiegers stop the phase clock without setting it back.
    if (m_attacker->GetUnits().GetTotalStrength().GetThousandths() < province.GetGarrison().GetThousandths() / 1000)
        return false;
    ++m_day;
    if (m_day < GetPhaseLength())
        return false;

    const int64_t land = GetControllerLandMorale().GetThousandths();
    RecoverMorale();
    m_day = 0;
    // Only a garrison still short after the third gets the extra: at a land morale of 3.000, 1.000
    // rises to 2.000 and then 2.100.
    if (m_morale.GetThousandths() < land)
        m_morale = ToFixed(int64_t{m_morale.GetThousandths()} + kPhaseMoraleBonus);

    // A roll of 6 with martial values of 12 against 7, a fort level of 3, a blockade and an
    // earlier result of 4 comes to 6 + 2 - 1 - 3 + 1 + 4 = 9, a water shortage.
    int64_t roll = 1 + Random(0) % 10;
    const CCharacter* attacking = m_attacker->GetHighestCommander();
    const CCharacter* defending = m_defender->GetHighestCommander();
    if (attacking != nullptr && attacking->IsValid())
        roll += GetMartialValue(*attacking) / 5;
    if (defending != nullptr && defending->IsValid())
        roll -= GetMartialValue(*defending) / 5;
    roll -= province.GetFortLevel();
    if (province.IsBlockaded())
        roll += 1;
    roll += m_result;
    // Replaces the whole sum, so neither fort nor commander can save a garrison this small.
    if (GetGarrisonSize() < kLeastGarrison)
        roll = kSurrenderRoll;

    const char* report = "STATUS_QUO";
    int64_t lossPercent = 0;
    bool won = false;
    // The bare roll ends at 10, so a surrender needs help from a commander, a blockade or the
    // result of earlier phases, unless the garrison is nearly gone. Breaches and shortages raise
    // that result, which makes later phases harsher; below 5 nothing changes.
    if (roll >= 14) {
        report = "SURRENDER";
        m_defender->RetreatAll();
        won = true;
    } else if (roll == 13) {
        report = "DEF_DESERT";
        lossPercent = 10;
    } else if (roll >= 11) {
        report = "BREACH";
        ++m_breach;
        AddToResult(2);
    } else if (roll >= 8) {
        report = "WATER_SHORTAGE";
        AddToResult(3);
        lossPercent = 3;
    } else if (roll >= 5) {
        report = "FOOD_SHORTAGE";
        AddToResult(1);
        lossPercent = 1;
    }
    m_lastReport = Localise(report);
    if (lossPercent > 0) {
        // In thousandths of a man: 3 percent of 2000 men is 60000, or 60.000 men.
        const int64_t loss = int64_t{GetGarrisonSize()} * 1000 * (lossPercent * 10) / 1000;
        province.SetGarrison(ToFixed(int64_t{province.GetGarrison().GetThousandths()} - loss));
    }
    // Applied at the end of each phase on top of the clamp in AddToResult, so it also holds down a
    // higher result read from a save.
    m_result = std::min(m_result, PHASE_RESULT_CAP);
    if (IsSyncTraceEnabled())
        TARN_LOG(LOG_RANDOM) << "Siege of " << m_location << " rolls " << roll << ": " << report << "\n";
    return won;
}

void CSiegeCombat::EndWonSiege(bool byAssault)
{
    CProvince& province = *GetLocationProvince();
    const CCountryTag player = GetLocalPlayer();
    const bool playerBesieges = player.IsValid() && m_attacker->HasCountry(player);
    CTextVariables variables;
    if (CCharacter* commander = m_attacker->GetHighestCommander(); commander != nullptr && commander->IsValid()) {
        // A base tax of 8.000 with the define at 1.000 gives a popularity of 0.800.
        const int64_t gain = int64_t{province.GetBaseTax().GetThousandths()} / 10 * Define(36) / 1000;
        commander->AddPopularity(ToFixed(gain));
        if (playerBesieges)
            variables.Add("POPULARITY", Localise("POPULARITY_MESSAGE") + " " + commander->GetName() + "\n");
        TriggerCommanderAction("on_siege_won", *commander);
    }
    // The message needs the variable in any case; it stays empty without a valid commander or when
    // the player is not among the besiegers.
    if (variables.Find("POPULARITY") == nullptr)
        variables.Add("POPULARITY", std::string());
    const CCountryTag winner = m_attacker->GetLeadingCountry();
    province.ResolveCapture(winner);
    province.SetGarrison(CFixedPoint::FromThousandths(kCapturedGarrison));

    // The game itself has changed above, whoever plays here; what follows only tells a player who
    // besieged the place or held it at the start.
    if (!playerBesieges && !(player.IsValid() && m_startingController == player))
        return;
    const bool lost = m_startingController == player;
    variables.Add("MESSENGER", Localise("MESSAGE_HEAD_MARS"));
    variables.Add("NAME", GetName());
    variables.Add("TIME", std::to_string(m_total));
    variables.Add("REASON", Localise(byAssault ? "SIEGE_ASSAULT" : "SIEGE_DEFEAT"));
    variables.Add("RESDESC", Localise(byAssault ? "SIEGE_REASON_DESC_KILL" : "SIEGE_REASON_DESC_LIVE"));
    variables.Add("RESULT", Localise(lost ? "RESULT_LOSS" : "RESULT_WON"));
    variables.Add("WINNER", province.GetController().GetName());
    variables.Add("NUM", std::to_string(m_attacker->GetLosses().GetThousandths() / 1000));
    variables.Add("ATTACKER", FormatCombatCountryList(m_attacker->GetCountries()));
    PostCombatMessage("SIEGEOVER", std::move(variables), winner, m_startingController, m_location,
                      lost ? "siege_lost" : "siege_won");
}

void CSiegeCombat::Write(CScriptWriter& writer) const
{
    CCombat::Write(writer);
    writer.WriteFixedPoint(KEYWORD_MORALE, m_morale);
    writer.WriteInt(KEYWORD_BREACH, m_breach);
    writer.WriteInt(KEYWORD_TOTAL, m_total);
    writer.WriteInt(KEYWORD_RESULT, m_result);
    // Written only during an assault, so a block without the key reads back as a normal siege.
    if (m_assault)
        writer.WriteKeyword(KEYWORD_ASSAULT, KEYWORD_YES);
}

void CSiegeCombat::HandleToken(CScriptReader& reader, int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_MORALE:
        reader.ReadFixedPoint(m_morale);
        break;
    case KEYWORD_BREACH:
        reader.ReadInt(m_breach);
        break;
    case KEYWORD_TOTAL:
        reader.ReadInt(m_total);
        break;
    // Held to the range AddToResult keeps; when the read fails the present result stands.
    case KEYWORD_RESULT: {
        int32_t result = 0;
        if (reader.ReadInt(result))
            m_result = std::clamp(result, 0, MAX_RESULT);
        break;
    }
    case KEYWORD_ASSAULT:
        // The saved day counter stands: a game read back rolls its dice on
        // the day the unbroken game does.
        if (reader.GetValue().Is(KEYWORD_YES))
            m_assault = true;
        break;
    default:
        CCombat::HandleToken(reader, keyId);
        break;
    }
}
