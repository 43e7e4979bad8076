// The start and the end of a battle: the start messages, the battle's
// result for its war, experience, popularity, on-actions, the end messages
// and the captures of ships and commanders.
#include "engine/platform/audio/sound.h"
#include "engine/platform/localisation.h"
#include "engine/platform/log.h"
#include "engine/platform/random.h"
#include "game/character/character.h"
#include "game/character/job.h"
#include "game/character/title.h"
#include "game/country/country.h"
#include "game/country/countryrelation.h"
#include "game/definitions/gamesettings.h"
#include "game/definitions/localise.h"
#include "game/map/gamelink.h"
#include "game/map/province.h"
#include "game/military/battleresult.h"
#include "game/military/combat.h"
#include "game/military/combatrules.h"
#include "game/military/siegecombat.h"
#include "game/military/unit.h"
#include "game/military/war.h"
#include "game/state/gamestate.h"
#include "game/state/messagehandler.h"

#include <algorithm>
#include <memory>
#include <string_view>

using namespace combatrules;

namespace
{
// The experience and popularity per unit of loss ratio (20.000), the least
// loss ratio (0.010), the weight of both sides' loss ratios (4.000) and the
// weighted ratio a recorded battle must pass (0.100).
constexpr int64_t kExperienceFactor = 20000;
constexpr int64_t kLeastLossRatio = 10;
constexpr int64_t kSignificanceFactor = 4000;
constexpr int64_t kSignificanceThreshold = 100;
// Applied to popularity alone; the experience from a naval battle is not divided.
constexpr int64_t kNavalPopularityDivisor = 100;
// Losing navies per extra ship that may be taken.
constexpr int64_t kShipCaptureDivisor = 5;
// A captured ruler's country: stability +3.000 (DecreaseStability with
// -3.000) and war exhaustion +2.000.
constexpr int32_t kCapturedRulerStability = -3000;
constexpr int32_t kCapturedRulerExhaustion = 2000;

// Cuts to one decimal without rounding: 1290 gives "1.2". The sign is added by hand when the whole
// part is 0, since -450 has a whole part of 0 and would otherwise lose its minus; it gives "-0.4".
std::string OneDecimal(int64_t thousandths)
{
    const int64_t tenths = thousandths / 100;
    const int64_t whole = tenths / 10;
    const int64_t part = tenths % 10 < 0 ? -(tenths % 10) : tenths % 10;
    return (thousandths < 0 && whole == 0 ? "-" : "") + std::to_string(whole) + "." + std::to_string(part);
}

// Folds "no commander" and "a commander object that is not valid" into null, so that the callers
// have one test to make.
CCharacter* RealCommander(const CCombatSide& side)
{
    CCharacter* commander = side.GetHighestCommander();
    return commander != nullptr && commander->IsValid() ? commander : nullptr;
}

// The names joined with ", " and the last with " AND ".
std::string JoinNames(const std::vector<std::string>& names)
{
    std::string text;
    // Three names give "A, B AND C", with the joining word localised; one name stands alone and an
    // empty list gives an empty text.
    for (size_t i = 0; i < names.size(); ++i) {
        if (i > 0)
            text += i + 1 == names.size() ? " " + Localise("AND") + " " : ", ";
        text += names[i];
    }
    return text;
}
} // namespace

namespace combatrules
{
CTextVariables GetPlayerVariables()
{
    // Without a valid local player, or a country for him, the set is empty and callers still add
    // their own variables to it.
    const CCountryTag player = GetLocalPlayer();
    CCountry* country = player.IsValid() ? player.GetCountry() : nullptr;
    return country != nullptr ? country->GetTextVariables() : CTextVariables();
}

// Takes the variables by value so that they can be moved into the message. EndBattle passes a copy
// of its set, the other callers give theirs away. A null sound posts the message silently.
void PostCombatMessage(const char* type, CTextVariables variables, const CCountryTag& first,
                       const CCountryTag& second, int32_t province, const char* sound)
{
    CMessage message(type, std::move(variables), first, second, province, std::string());
    // A battle's report takes the player to his unit there.
    const std::string_view name = type;
    // Compared as text through the string_view; comparing the char pointers would test addresses.
    // The jump to the unit has to be set before the message is moved into the handler below.
    if (name == "LANDBATTLEOVER" || name == "NAVALBATTLEOVER")
        if (const CCountry* country = first.IsValid() ? first.GetCountry() : nullptr)
            country->AnswerByGoingToUnit(message);
    CMessageHandler::GetInstance().PostMessage(std::move(message));
    if (sound != nullptr)
        GetSoundManager().PlaySound(sound);
}
} // namespace combatrules

std::string FormatCombatCountryList(const std::vector<CCountryTag>& countries)
{
    std::vector<std::string> names;
    for (const CCountryTag& tag : countries)
        names.push_back(tag.GetName());
    return JoinNames(names);
}

// Changes the commander's popularity and, when the local player fights on this side, fills the
// POPULARITY variable. True means only that the variable was filled: a false result can still have
// changed popularity. The amount is passed as a magnitude, and `negative` gives its sign.
bool AddPopularityMessage(const CCombatSide& side, bool negative, CTextVariables& variables, CFixedPoint amount)
{
    CCharacter* commander = RealCommander(side);
    if (commander == nullptr)
        return false;
    const int64_t a = negative ? -int64_t{amount.GetThousandths()} : amount.GetThousandths();
    // Both factors are in thousandths, so the product is divided by 1000 once. With an amount of
    // 10.000 and a define of 500, 10000 * 500 / 1000 gives 5000, that is 5.000.
    const int64_t popularity = a * Define(36) / 1000;
    if (IsSyncTraceEnabled())
        TARN_LOG(LOG_RANDOM) << "(AddPopularityMessage)Add " << OneDecimal(popularity) << " popularity to "
                             << commander->GetId().GetNumber() << "\n";
    // Done before the tests on the local player, because the character's popularity is game state
    // and must not depend on who is watching.
    commander->AddPopularity(ToFixed(popularity));
    const CCountryTag player = GetLocalPlayer();
    if (a == 0 || !player.IsValid() || !side.HasCountry(player))
        return false;
    CInternationalizedText text =
        GetText(TARN_SOURCE_LOCATION, negative ? "NEG_POPULARITY_MESSAGE" : "POPULARITY_MESSAGE");
    text.AddVariable("NAME", commander->GetName());
    // The sign is turned back for a loss, so the text shows a positive number and the choice of
    // message says that it was lost.
    text.AddVariable("POPULARITY", OneDecimal(negative ? -popularity : popularity));
    variables.Add("POPULARITY", text.GetString(GetSettings().GetTextFormat()));
    return true;
}

// First ties the combat to its province, then tells the local player if he is involved. The
// message type stays null for a battle that is not his, and nothing is posted. `first` and
// `second` are the attacking and the defending country, whichever of the two the player is.
void CCombat::SendStartMessages()
{
    CProvince* province = GetLocationProvince();
    if (province == nullptr)
        return;
    // The province is handed shared ownership, so the combat must already be held by a shared_ptr;
    // otherwise lock() gives null and null is what the province gets.
    const std::shared_ptr<CCombat> self = weak_from_this().lock();
    const bool siege = GetKind() == COMBAT_SIEGE;
    // The kind decides the cast: static_pointer_cast checks nothing at run time, so COMBAT_SIEGE
    // may be returned only by a CSiegeCombat. This registration comes before the player test,
    // since it is needed without a local player as well.
    if (siege)
        province->SetSiege(std::static_pointer_cast<CSiegeCombat>(self));
    else
        province->SetBattle(self);

    const CCountryTag player = GetLocalPlayer();
    if (!player.IsValid())
        return;
    const char* type = nullptr;
    CCountryTag first;
    CCountryTag second;
    if (siege) {
        if (m_attacker->HasCountry(player)) {
            type = "SIEGETHEM";
            first = player;
            // In a siege the province's controller stands for the defender, here and in the
            // DEFENDER variable; the defending side's country list is not consulted.
            second = province->GetController();
        } else if (province->GetController() == player) {
            type = "SIEGEUS";
            first = m_attacker->GetLeadingCountry();
            second = player;
        }
    } else if (m_attacker->HasCountry(player)) {
        type = GetKind() == COMBAT_LAND ? "ATTACKTHEM" : "NAVALATTACKTHEM";
        first = player;
        second = m_defender->GetLeadingCountry();
    } else if (m_defender->HasCountry(player)) {
        type = GetKind() == COMBAT_LAND ? "ATTACKUS" : "NAVALATTACKUS";
        first = m_attacker->GetLeadingCountry();
        second = player;
    }
    if (type == nullptr)
        return;
    CTextVariables variables = GetPlayerVariables();
    variables.Add("MESSENGER", Localise("MESSAGE_HEAD_MARS"));
    variables.Add("ATTACKER", FormatCombatCountryList(m_attacker->GetCountries()));
    variables.Add("PROV", province->GetName());
    variables.Add("DEFENDER", siege ? province->GetController().GetName()
                                    : FormatCombatCountryList(m_defender->GetCountries()));
    PostCombatMessage(type, std::move(variables), first, second, m_location, nullptr);
}

namespace
{
// Whole men or ships, not thousandths. All four stay 0 when either side has no country left,
// because EndBattle then skips the part that fills them.
struct SBattleNumbers
{
    int64_t attackerLosses = 0;
    int64_t defenderLosses = 0;
    int64_t attackerTotal = 0;
    int64_t defenderTotal = 0;
};

// Ships of the beaten fleet change sides; the names of those taken.
std::vector<std::string> CaptureShips(CCombatSide& winner, CCombatSide& loser, const CCharacter* winning,
                                      const CCharacter* losing)
{
    std::vector<std::string> captured;
    if (winner.GetUnits().IsEmpty())
        return captured;
    // The chance per ship in percent is the winner's martial value less the loser's, a missing
    // commander counting as 0. Values of 8 and 3 give 5, so draws 0 to 4 of 100 take the ship. A
    // better or equal loser still leaves a chance of 1.
    int64_t chance = winning != nullptr ? GetMartialValue(*winning) : 0;
    if (losing != nullptr)
        chance -= GetMartialValue(*losing);
    chance = std::max<int64_t>(chance, 1);
    // Ten losing navies give 2, and fewer than ten give 1. The loops stop once the budget falls
    // below 0, so a budget of 2 lets up to three ships go.
    int64_t budget = std::max<int64_t>(loser.GetUnits().GetCount() / kShipCaptureDivisor, 1);
    // Every captured ship joins the winner's first unit; the test for an empty unit list above
    // makes this head safe to read.
    CUnit* taker = winner.GetUnits().GetHead()->GetValue();
    for (CUnit* navy : std::vector<CUnit*>(loser.GetUnits().begin(), loser.GetUnits().end())) {
        if (budget < 0)
            break;
        std::vector<CSubunit*> ships;
        // The pointers are gathered first because RemoveSubunit takes ships out of the very list
        // that would be walked.
        for (const auto& ship : navy->GetSubunits())
            ships.push_back(ship.get());
        for (CSubunit* ship : ships) {
            if (budget < 0)
                break;
            if (Random(0) % 100 >= chance)
                continue;
            captured.push_back(ship->GetName());
            if (std::unique_ptr<CSubunit> taken = navy->RemoveSubunit(*ship))
                taker->AddSubunit(std::move(taken));
            --budget;
        }
        // Runs once per navy after its ships were drawn for, since the ships taken no longer carry
        // the troops of this fleet.
        if (CNavy* fleet = navy->AsNavy())
            fleet->DrownExcessRegiments();
    }
    return captured;
}

// Each commander of the losing side faces two draws: his own charisma may let him escape, then the
// winner's charisma must succeed in taking him. The second draw happens only after the first went
// against him and a valid winner exists, so moving a test changes how many random numbers are
// used.
void CaptureLeaders(CCombatSide& loser, CCharacter* winning)
{
    if (IsSyncTraceEnabled())
        TARN_LOG(LOG_RANDOM) << "capture!\nloosers has " << loser.GetUnits().GetCount() << "\n";
    const CCountryTag player = GetLocalPlayer();
    for (CUnit* unit : std::vector<CUnit*>(loser.GetUnits().begin(), loser.GetUnits().end())) {
        const CCountry* owner = unit->GetOwner().IsValid() ? unit->GetOwner().GetCountry() : nullptr;
        CCharacter* captive = FindCharacter(unit->GetCommander());
        if (captive == nullptr || owner == nullptr || !owner->Exists())
            continue;
        if (IsSyncTraceEnabled())
            TARN_LOG(LOG_RANDOM) << "leader " << captive->GetId().GetNumber() << " has charisma "
                                 << GetCharismaValue(*captive) << "\n";
        // Charisma 3 escapes on draws 0, 1 and 2 of 0 to 6; from 7 upwards he always escapes.
        if (Random(0) % 7 < GetCharismaValue(*captive))
            continue;
        if (winning == nullptr || !winning->IsValid())
            continue;
        if (IsSyncTraceEnabled())
            TARN_LOG(LOG_RANDOM) << "winner highest cmdr " << winning->GetId().GetNumber() << " has charisma "
                                 << GetCharismaValue(*winning) << "\n";
        // The winner's charisma is a percentage here: 5 succeeds on draws 0 to 4.
        if (Random(0) % 100 >= GetCharismaValue(*winning))
            continue;
        // Both tags are copied before the captive loses his job, because the dismissal, the
        // imprisonment and the penalties below still need them.
        const CCountryTag captiveCountry = captive->GetEmployerTag();
        const CCountryTag captor = winning->GetEmployerTag();
        const char* type = nullptr;
        CCountryTag first;
        if (player.IsValid() && captiveCountry == player) {
            type = "THEY_CAPTURE";
            first = captor;
        } else if (player.IsValid() && captor == player) {
            type = "WE_CAPTURE";
            first = captiveCountry;
        }
        // Only the local player's own loss or gain is reported; the capture itself goes on below
        // in any case.
        if (type != nullptr) {
            CTextVariables variables = GetPlayerVariables();
            variables.Add("MESSENGER", Localise("MESSAGE_HEAD_MARS"));
            variables.Add("CHARACTER", captive->GetName());
            variables.Add("UNIT", unit->GetName());
            PostCombatMessage(type, std::move(variables), first, CCountryTag(), 0, nullptr);
        }
        // Must be read before the dismissal, which takes away the title that the question depends
        // on.
        const bool wasRuler = captive->IsRuler();
        // The title is reached through the job, so Dismiss has to come before SetJob(nullptr).
        captive->GetJob().GetTitle().Dismiss(captiveCountry, *captive, false);
        captive->SetJob(nullptr);
        captive->Imprison(captor);
        if (CCountry* country = captiveCountry.IsValid() ? captiveCountry.GetCountry() : nullptr; wasRuler && country) {
            country->DecreaseStability(CFixedPoint::FromThousandths(kCapturedRulerStability));
            country->ChangeWarExhaustion(CFixedPoint::FromThousandths(kCapturedRulerExhaustion));
            // Comes last, when the old ruler is already dismissed and imprisoned, so the choice is
            // made without him in office.
            country->ChooseNewRuler();
        }
    }
}
} // namespace

// Settles the battle in a fixed order: count and record it, award experience and popularity, run
// the commanders' on-actions, report, and finally capture. Ships are taken before the naval
// report, which names them; commanders are taken after either report.
void CCombat::EndBattle(bool attackerLost)
{
    if (!IsInGame() || m_finished)
        return;
    // Set before any effect, so that a second call, even one arising from the on-actions below,
    // returns at once and awards nothing twice.
    m_finished = true;
    CTextVariables variables = GetPlayerVariables();
    CCombatSide& attacker = *m_attacker;
    CCombatSide& defender = *m_defender;
    const bool naval = GetKind() == COMBAT_NAVAL;
    const CCountryTag player = GetLocalPlayer();
    SBattleNumbers numbers;

    // Record, experience, popularity and on-actions need countries on both sides. The captures
    // further down do not and run regardless.
    if (!attacker.GetCountries().empty() && !defender.GetCountries().empty()) {
        CProvince* province = GetLocationProvince();
        auto result = std::make_unique<CBattleResult>();
        result->SetName(province != nullptr ? province->GetName() : std::string());
        result->SetLocation(province);
        result->SetAttackerWon(!attackerLost);
        for (int32_t i = 0; i < CCombatSide::CATEGORY_COUNT; ++i) {
            // GetMen is a fixed-point count, so its thousandths are cut to whole units: 1500.900
            // becomes 1500.
            const int32_t a = attacker.GetMen(i).GetThousandths() / 1000;
            const int32_t d = defender.GetMen(i).GetThousandths() / 1000;
            result->GetAttacker().SetCount(i, a);
            result->GetDefender().SetCount(i, d);
            numbers.attackerTotal += a;
            numbers.defenderTotal += d;
        }
        numbers.attackerLosses = attacker.GetLosses().GetThousandths() / 1000;
        numbers.defenderLosses = defender.GetLosses().GetThousandths() / 1000;
        // An annihilated side also loses what its units still hold. At sea that is the number of
        // ships; on land the strength's thousandths are added as they stand, so a strength of
        // 2.500 adds 2500 men.
        for (auto [side, losses] : {std::pair{&attacker, &numbers.attackerLosses}, std::pair{&defender, &numbers.defenderLosses}}) {
            if (!side->IsAnnihilated())
                continue;
            *losses += naval ? side->GetUnits().CountShips() : side->GetUnits().GetTotalStrength().GetThousandths();
        }
        result->GetAttacker().SetLosses(static_cast<int32_t>(numbers.attackerLosses));
        result->GetDefender().SetLosses(static_cast<int32_t>(numbers.defenderLosses));
        result->GetAttacker().SetLeader(RealCommander(attacker));
        result->GetDefender().SetLeader(RealCommander(defender));

        const CCountryTag leadA = attacker.GetLeadingCountry();
        const CCountryTag leadD = defender.GetLeadingCountry();
        const CCountry* countryA = leadA.GetCountry();
        CWar* war = countryA != nullptr && leadD.IsValid() ? countryA->GetRelation(leadD).GetWar() : nullptr;
        // The result was filled in the battle's own order. When the attacker here is not on the
        // war's attacking side, the sides are swapped, and that must wait until counts, losses and
        // leaders are in.
        if (war != nullptr && !war->IsAttacker(leadA))
            result->SwapSides();

        // Experience from the enemy's losses against the own forces.
        const auto ratio = [&](int64_t enemyLosses, CFixedPoint enemyNavalDamage, int64_t ownTotal) {
            int64_t losses = enemyLosses * 1000;
            if (naval)
                losses = std::max<int64_t>(losses, enemyNavalDamage.GetThousandths());
            // The ratio in thousandths. The added 1 avoids division by zero for a side without
            // men. 500 enemy losses against 999 own men give 500000 * 1000 / 1000000 = 500, and
            // times 20.000 that is 10.000 experience. The floor of 10 still yields 0.200.
            const int64_t value = std::max(losses * 1000 / ((ownTotal + 1) * 1000), kLeastLossRatio);
            return value * kExperienceFactor / 1000;
        };
        const int64_t experienceA = ratio(numbers.defenderLosses, defender.GetNavalDamage(), numbers.attackerTotal);
        const int64_t experienceD = ratio(numbers.attackerLosses, attacker.GetNavalDamage(), numbers.defenderTotal);
        attacker.AddExperience(ToFixed(experienceA));
        defender.AddExperience(ToFixed(experienceD));

        // Only the sum of both loss ratios counts, so the swap above does not matter. Ratios
        // adding up to 0.025 give exactly 100 and are not recorded; 0.026 gives 104 and is.
        const int64_t weight = kSignificanceFactor *
                               (int64_t{result->GetAttacker().GetLossRatio().GetThousandths()} +
                                result->GetDefender().GetLossRatio().GetThousandths()) /
                               1000;
        if (weight > kSignificanceThreshold) {
            CWar* book = war;
            // A battle whose leaders share no war goes to the game state's war for unattached
            // battles. With neither at hand the result is dropped when its unique_ptr goes out of
            // scope.
            if (book == nullptr)
                if (CGameState* game = PeekGameState())
                    book = game->GetUnattachedBattlesWar();
            if (book != nullptr)
                book->AddBattleResult(std::move(result), GetToday());
        }

        // Starts from the experience, but is changed separately so that the rules below leave the
        // experience already given alone.
        int64_t popularityA = experienceA;
        int64_t popularityD = experienceD;
        // A loser with at most half the enemy's numbers is not blamed: 4000 men beaten by 9000
        // lose no popularity, as 4000 is within 4500. Zero also keeps the popularity text out of
        // the report.
        if (attackerLost && numbers.attackerTotal <= numbers.defenderTotal / 2)
            popularityA = 0;
        if (!attackerLost && numbers.defenderTotal <= numbers.attackerTotal / 2)
            popularityD = 0;
        if (naval) {
            popularityA /= kNavalPopularityDivisor;
            popularityD /= kNavalPopularityDivisor;
        }
        // Two separate statements, because joining the calls with || would skip the second side's
        // popularity whenever the first returned true.
        const bool addedA = AddPopularityMessage(attacker, attackerLost, variables, ToFixed(popularityA));
        const bool addedD = AddPopularityMessage(defender, !attackerLost, variables, ToFixed(popularityD));
        // The variable is set to an empty text so that the reports still find it defined.
        if (!addedA && !addedD)
            variables.Add("POPULARITY", std::string());

        CCharacter* winning = RealCommander(attackerLost ? defender : attacker);
        CCharacter* losing = RealCommander(attackerLost ? attacker : defender);
        if (winning != nullptr) {
            winning->SetLastVictory(GetToday());
            // Runs before CaptureLeaders, so the losing commander's on-action below also finds him
            // still in his post.
            TriggerCommanderAction("on_battle_won", *winning);
        }
        if (losing != nullptr)
            TriggerCommanderAction("on_battle_lost", *losing);

        if (!naval && player.IsValid() && (attacker.HasCountry(player) || defender.HasCountry(player))) {
            const bool ours = attacker.HasCountry(player);
            // `attackerLost` is turned into the player's view: an attacker wins when it is false,
            // a defender when it is true. If he is on both sides he counts as the attacker.
            const bool won = ours ? !attackerLost : attackerLost;
            variables.Add("MESSENGER", Localise("MESSAGE_HEAD_MARS"));
            variables.Add("NAME", GetName());
            variables.Add("USLOSS", std::to_string(ours ? numbers.attackerLosses : numbers.defenderLosses));
            variables.Add("THEIRLOST", std::to_string(ours ? numbers.defenderLosses : numbers.attackerLosses));
            variables.Add("USNUM", std::to_string(ours ? numbers.attackerTotal : numbers.defenderTotal));
            variables.Add("THEIRNUM", std::to_string(ours ? numbers.defenderTotal : numbers.attackerTotal));
            variables.Add("OTHER", FormatCombatCountryList((ours ? defender : attacker).GetCountries()));
            variables.Add("RESULT", Localise(won ? "RESULT_WON" : "RESULT_LOSS"));
            variables.Add("OTHERRESULT", Localise(won ? "RESULT_LOSS" : "RESULT_WON"));
            // The variables are copied here, not moved, because the set lives on beyond this
            // block.
            PostCombatMessage("LANDBATTLEOVER", variables, player, (ours ? defender : attacker).GetLeadingCountry(),
                              m_location, won ? "battle_won" : "battle_lost");
        }
    }

    CCombatSide& winnerSide = attackerLost ? defender : attacker;
    CCombatSide& loserSide = attackerLost ? attacker : defender;
    // Looked up again at this level, since the earlier pair exists only inside the block that a
    // side without countries skips.
    CCharacter* winning = RealCommander(winnerSide);
    CCharacter* losing = RealCommander(loserSide);
    if (naval) {
        // Ships change hands whether or not the player took part; only the report is limited to
        // him. It must run before the report, whose CAPTURE variable lists the names.
        const std::vector<std::string> captured = CaptureShips(winnerSide, loserSide, winning, losing);
        if (player.IsValid() && (attacker.HasCountry(player) || defender.HasCountry(player))) {
            const bool ours = attacker.HasCountry(player);
            const bool won = ours ? !attackerLost : attackerLost;
            variables.Add("MESSENGER", Localise("MESSAGE_HEAD_MARS"));
            variables.Add("NAME", GetName());
            variables.Add("RESULT", Localise(won ? "RESULT_WON" : "RESULT_LOSS"));
            variables.Add("OTHER", FormatCombatCountryList((ours ? defender : attacker).GetCountries()));
            variables.Add("OTHERRESULT", Localise(won ? "COMBAT_FLEE" : "COMBAT_TRIUMPH"));
            variables.Add("SHIPS", std::to_string(ours ? numbers.attackerLosses : numbers.defenderLosses));
            variables.Add("THEIRSHIP", std::to_string(ours ? numbers.defenderLosses : numbers.attackerLosses));
            variables.Add("WINNER", Localise(won ? "COMBAT_WINNERTYPE_OUR" : "COMBAT_WINNERTYPE_THEIR"));
            variables.Add("CAPTURE", captured.empty() ? Localise("NO_SHIPS") : JoinNames(captured));
            // The losses were counted only if both sides had countries, so without them no report
            // is posted.
            if (!attacker.GetCountries().empty() && !defender.GetCountries().empty())
                PostCombatMessage("NAVALBATTLEOVER", variables, player,
                                  (ours ? defender : attacker).GetLeadingCountry(), m_location,
                                  ours ? (won ? "battle_won" : "battle_lost") : nullptr);
        }
    }
    // Applies to land and sea alike. `winning` may be null: the escape draws are still made, but
    // nobody is captured.
    CaptureLeaders(loserSide, winning);
}
