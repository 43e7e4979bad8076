// What the seven commands on one character do when they run: the same on
// every machine, with the same draws in the same order; only the message
// and the sound depend on whether this machine's player acts.
#include "engine/platform/log.h"
#include "engine/platform/random.h"
#include "engine/platform/strings.h"
#include "game/character/character.h"
#include "game/character/charactercommands.h"
#include "game/character/charactermessages.h"
#include "game/character/charactermoves.h"
#include "game/character/family.h"
#include "game/character/job.h"
#include "game/country/country.h"
#include "game/country/countryrelation.h"
#include "game/definitions/defines.h"
#include "game/definitions/fixedpointmath.h"
#include "game/definitions/government.h"
#include "game/definitions/localise.h"
#include "game/map/gamelink.h"
#include "game/script/scope.h"

#include <algorithm>

namespace
{
// The synchronised generator's tag for character actions.
constexpr int32_t TAG_CHARACTER_ACTION = 53;
// Character value of the defines that helps an intrigue stay hidden.
constexpr int32_t DEFINE_INTRIGUE_HIDDEN = 11;
// Diplomacy value of the defines: how a seized envoy changes the relation.
constexpr int32_t DEFINE_ENVOY_RELATION = 2;
constexpr int32_t KIND_INTRIGUE_MISSIONS = 65;
// The second prison draw runs from 0 to 99: below 75 the target is imprisoned, 75 to 94 escapes
// and 95 to 99 dies, so 75, 20 and 5 in a hundred.
constexpr int32_t ESCAPE_FROM = 75;
constexpr int32_t SUICIDE_FROM = 95;

// Null until SetCharacterRevoltHandler is called; the prison command tests it before use and only
// logs the rising when it is null.
FCharacterRevolt g_revolt = nullptr;

// Whole points to fixed point: Points(4) gives 4000 thousandths, Points(-50) gives -50000. The
// product is widened to 64 bits before it is handed on.
CFixedPoint Points(int32_t points)
{
    return FixedFromThousandths(int64_t{points} * 1000);
}

// a × f in fixed point, truncated towards zero.
CFixedPoint Times(CFixedPoint amount, int32_t factor)
{
    // The factor is itself in thousandths, so 10 means one hundredth: an amount of 200.000 times
    // 10 is 200000 * 10 / 1000 = 2000, or 2.000.
    return FixedFromThousandths(int64_t{amount.GetThousandths()} * factor / 1000);
}

// Both sides hold this side's value plus the change.
void ChangeRelation(CCountry& country, const CCountryTag& other, CFixedPoint change)
{
    // An invalid tag, or one without a country behind it, leaves both sides unchanged.
    CCountry* counterpart = other.IsValid() ? other.GetCountry() : nullptr;
    if (counterpart == nullptr)
        return;
    // Only this side's old value is read. The counterpart's own value is overwritten, so the two
    // agree afterwards even if they differed before.
    const CFixedPoint value = FixedFromThousandths(int64_t{country.GetRelation(other).GetValue().GetThousandths()} +
                                    change.GetThousandths());
    country.GetRelation(other).SetValue(value);
    counterpart->GetRelation(country.GetTag()).SetValue(value);
}

// The result is in raw thousandths, so it can be added straight to the hidden threshold of the
// assassination and the smear.
int32_t IntrigueMissions(const CCharacter& character)
{
    return character.GetModifier().GetValue(KIND_INTRIGUE_MISSIONS).GetThousandths();
}

// The amount goes to the character's family as a plain integer, not through Points. A character
// without a valid family changes nothing.
void AddPrestige(const CCharacter& character, int32_t amount)
{
    CFamily& family = character.GetFamily();
    if (family.IsValid())
        family.AddPrestige(amount);
}
} // namespace

void SetCharacterRevoltHandler(FCharacterRevolt handler)
{
    g_revolt = handler;
}

// --- Shared steps ---

bool CCharacterCommand::IsPlayerActor() const
{
    // This answer differs between machines, so it may guard messages and sounds only. A random
    // draw or a change of game state behind it would make the machines drift apart.
    return GetCountry().IsValid() && GetCountry().GetIndex() == GetPlayerTagIndex();
}

// Starts from the acting country's text variables, or from an empty set if there is no such
// country. The messenger is a localisation key, not finished text.
CTextVariables CCharacterCommand::GetActionVariables(const CCharacter& target, const char* messenger) const
{
    CCountry* country = FindActingCountry();
    CTextVariables variables = country != nullptr ? country->GetTextVariables() : CTextVariables();
    variables.Add("NAME", target.GetDisplayName());
    variables.Add("MESSENGER", Localise(messenger));
    variables.Add("PRONOUN", PossessivePronoun(target));
    return variables;
}

void CCharacterCommand::PostActionMessage(std::string type, CTextVariables variables, const CCharacter& target,
                                          const CCountryTag& second) const
{
    // The second country only supplies the message's capital province; without a valid one, 0 is
    // passed instead.
    const CCountry* country = second.IsValid() ? second.GetCountry() : nullptr;
    PostCharacterMessage(std::move(type), std::move(variables), GetCountry(), second,
                         country != nullptr ? country->GetCapital() : 0, target);
}

// --- Envoy seizure ---

void CSiezeEnvoyCommand::Execute()
{
    CCountry* seizing = FindActingCountry();
    CCharacter* target = LookUpCharacter();
    if (seizing == nullptr || target == nullptr)
        return;
    // The envoy leaves both of the seizing country's lists by id, whichever of the two held the
    // character.
    seizing->RemoveExposedAgent(target->GetId());
    seizing->RemoveSeizableEnvoy(target->GetId());
    target->Imprison(GetCountry());
    const CCountryTag& prisonerHome = target->GetPrisonerHome();
    // Falls back to the seizing country when the prisoner's home is invalid or is that country
    // itself, so the name and the relation below have a tag to work with.
    const CCountryTag home = prisonerHome.IsValid() && prisonerHome.GetIndex() != GetCountry().GetIndex()
                                 ? prisonerHome
                                 : GetCountry();
    CCountry* targetCountry = target->GetCountryTag().IsValid() ? target->GetCountryTag().GetCountry() : seizing;
    CTextVariables variables = targetCountry->GetTextVariables();
    variables.Add("NAME", target->GetName());
    variables.Add("MESSENGER", Localise("MESSAGE_HEAD_MARS"));
    // The copied variables name the seizing country, where the envoy now
    // stands, under the same key.
    variables.Set("COUNTRY", home.GetName());
    variables.Add("OTHER", GetCountry().GetName());
    variables.Add("TITLE", targetCountry->GetRulerTitle());
    variables.Add("RESULT", Localise("DIPLO_SUCCEEDED"));

    ChangeRelation(*seizing, home, GetDefines().GetDiplomacy(DEFINE_ENVOY_RELATION));
    if (CCountry* homeCountry = home.GetCountry(); homeCountry != nullptr)
        homeCountry->AddCasusBelli(GetCountry());

    // When GetKill() is true, the envoy is only imprisoned: badboy rises by 1 and the character
    // lives. When it is false, badboy rises by 2 and the envoy dies at the end.
    const bool imprisonOnly = GetKill();
    seizing->ChangeBadboy(Points(imprisonOnly ? 1 : 2));
    variables.Add("TYPE", Localise(imprisonOnly ? "EXECUTE_TYPE_IMPRISON" : "EXECUTE_TYPE_EXECUTE"));
    const int32_t player = GetPlayerTagIndex();
    const char* type = "OTHER_EXECUTE";
    const char* status = "EXECUTE_STATUS_OTHER_SUCCESS";
    // The wording depends on who is watching: the seizing player, the home country's player or a
    // third party. The seizing side is tested first, so it wins when home has fallen back to the
    // seizing country. Unlike the other commands, this one posts its message whoever the local
    // player is.
    if (player == GetCountry().GetIndex()) {
        type = "WE_EXECUTE";
        status = imprisonOnly ? "EXECUTE_STATUS_SUCCESS" : "DIPLO_SUCCEEDED";
    } else if (player == home.GetIndex()) {
        type = "OTHER_EXECUTE_US";
        status = "EXECUTE_OTHER_US_SUCCESS";
    }
    variables.Add("STATUS", Localise(status));
    PostActionMessage(type, std::move(variables), *target, target->GetCountryTag());
    // The message is posted while the envoy is still alive and imprisoned; for an execution, the
    // imprisonment made above is ended by Release before Die.
    if (!imprisonOnly) {
        target->Release();
        target->Die(GetToday(), true, true);
    }
}

// --- Execution and banishment ---

void CExecuteCharacterCommand::Execute()
{
    CCountry* country = FindActingCountry();
    CCharacter* target = LookUpCharacter();
    if (country == nullptr || target == nullptr)
        return;
    // The message is built before holdings, wealth and life are taken, so it describes the
    // character as they were.
    if (IsPlayerActor()) {
        PlayNamedSound("character_death");
        PostActionMessage("WEEXECUTE", GetActionVariables(*target, "MESSAGE_HEAD_MARS"), *target,
                          target->GetCountryTag());
    }
    country->ChangeTyranny(Points(4));
    ApplyCourtReactions(false, std::string());
    AddPrestige(*target, -10);
    target->SetHoldings(0);
    // The tribute must be worked out before the wealth is cleared. Wealth of 200.000 brings in
    // 2.000; zero or negative wealth brings in nothing but is still reset to zero.
    if (target->GetWealth().GetThousandths() > 0)
        country->AddIncome(INCOME_TRIBUTE, Times(target->GetWealth(), 10));
    target->SetWealth(CFixedPoint());
    target->Die(GetToday(), true, false);
}

void CBanishCharacterCommand::Execute()
{
    CCountry* country = FindActingCountry();
    CCharacter* target = LookUpCharacter();
    if (country == nullptr || target == nullptr)
        return;
    // The refuge is looked up once, on every machine and outside the player check, so the message,
    // the spouse's move and the target's move all use the same country.
    const CCountryTag exile = target->FindRefugeCountry(CCountryTag());
    if (IsPlayerActor()) {
        CTextVariables variables = GetActionVariables(*target, "MESSAGE_HEAD_MARS");
        variables.Add("TARGET", exile.GetName());
        PostActionMessage("WEEXILE", std::move(variables), *target, target->GetCountryTag());
    }
    country->ChangeTyranny(Points(2));
    ApplyCourtReactions(false, std::string());
    AddPrestige(*target, -5);
    target->SetHoldings(0);
    // A prisoner can be banished too, and is released before being moved abroad.
    if (target->IsPrisoner())
        target->Release();
    if (const CFixedPoint wealth = target->GetWealth(); wealth.GetThousandths() > 0) {
        // The country gains five thousandths of the wealth and the exile keeps half. With 200.000
        // the treasury receives 1.000 and the character leaves with 100.000.
        country->AddIncome(INCOME_TRIBUTE, Times(wealth, 5));
        target->SetWealth(FixedFromThousandths(int64_t{wealth.GetThousandths()} * 1000 / 2000));
    }
    const CDate today = GetToday();
    // A spouse goes along only when both have the same employer. The comparison and the spouse's
    // move come first, while the target's employer is still the one from before the exile.
    if (target->IsMarried(today))
        if (CCharacter* spouse = FindCharacter(target->GetSpouseRef());
            spouse != nullptr && spouse->GetEmployerTag().GetIndex() == target->GetEmployerTag().GetIndex())
            MoveCharacterToCountry(*spouse, exile, false, true, true);
    MoveCharacterToCountry(*target, exile, false, true, true);
}

// --- Bribe ---

void CBribeCharacterCommand::Execute()
{
    CCountry* country = FindActingCountry();
    CCharacter* target = LookUpCharacter();
    if (country == nullptr || target == nullptr)
        return;
    country->AddExpense(EXPENSE_ACTION, GetDefines().GetCharacter(DEFINE_BRIBE_COST));
    // The draw is made outside the player check, so every machine takes the same number and adds
    // the same loyalty.
    const CFixedPoint gain = GetGain(Random(TAG_CHARACTER_ACTION));
    target->AddLoyalty(gain);
    if (IsPlayerActor()) {
        CTextVariables variables = country->GetTextVariables();
        variables.Add("NAME", target->GetDisplayName());
        variables.Add("VAL", FixedPointToStringFixed(gain.GetThousandths(), 0));
        variables.Add("MESSENGER", Localise("MESSAGE_HEAD_MARS"));
        PostActionMessage("WEBRIBE", std::move(variables), *target, target->GetCountryTag());
    }
}

// --- Imprisonment and release ---

int32_t CTogglePrisonCommand::GetRevoltRisk(const CCharacter& target) const
{
    const CCountry* country = FindActingCountry();
    if (country == nullptr)
        return 0;
    const std::vector<CIdRef>& heirs = country->GetHeirs();
    // The first matching rule decides, and the rules run from the highest risk down. Only the
    // first three heirs count, or fewer if the list is shorter. This test precedes the one for
    // women, so a female heir among the three still gives 50.
    for (size_t i = 0; i < std::min<size_t>(heirs.size(), 3); ++i)
        if (heirs[i].GetId() == target.GetId())
            return 50;
    // Beyond the heirs, a woman carries no risk, even if she holds a job or is the ruler's sister.
    if (target.IsFemale())
        return 0;
    const CCharacter* ruler = country->GetMonarch().Get<CCharacter>();
    if (ruler != nullptr && target.IsSibling(MakeCharacterRef(*ruler)))
        return 30;
    if (target.HasJob() || target.HasCourtierOrSenatorialTitle())
        return 20;
    // Clan chiefs count only under a tribal government; under any other the list is not consulted.
    if (country->GetGovernment().GetKind() == GOVERNMENT_TRIBAL)
        for (const CIdRef& chief : country->GetClanChiefs())
            if (chief.GetId() == target.GetId())
                return 20;
    return 0;
}

int32_t CTogglePrisonCommand::GetRevoltDivisor(CFixedPoint stabilityFactor, bool computer)
{
    // A stability factor of 1.000 gives 100 for a human player and 200 for the computer, so a risk
    // of 30 means 30 or 15 in a hundred. A factor of 0.250 gives a human 25, which makes the same
    // risk a certainty. The floor of 1 keeps the caller's modulo from dividing by zero.
    const int64_t scale = computer ? 200 : 100;
    return std::max<int32_t>(1, static_cast<int32_t>(int64_t{stabilityFactor.GetThousandths()} * scale / 1000));
}

void CTogglePrisonCommand::Execute()
{
    CCountry* country = FindActingCountry();
    CCharacter* target = LookUpCharacter();
    if (country == nullptr || target == nullptr)
        return;
    CTextVariables variables = GetActionVariables(*target, "MESSAGE_HEAD_MARS");
    // The target's state picks the direction: a prisoner is released, and anyone else goes on to
    // the attempt at imprisonment.
    if (target->IsPrisoner()) {
        if (IsPlayerActor())
            PostActionMessage("WERELEASE", variables, *target, target->GetCountryTag());
        // Freeing another country's prisoner improves the relation by 50; freeing one's own adds
        // 10 loyalty and stirs the court. The home is read before Release ends the imprisonment.
        if (target->GetPrisonerHome().GetIndex() != GetCountry().GetIndex()) {
            ChangeRelation(*country, target->GetPrisonerHome(), Points(50));
        } else {
            target->AddLoyalty(Points(10));
            ApplyCourtReactions(false, std::string());
        }
        target->Release();
        return;
    }

    // The loss of loyalty and the tyranny come before any draw, so they stand even if the target
    // revolts, escapes or dies.
    target->AddLoyalty(Points(-50));
    country->ChangeTyranny(Points(2));
    const int32_t risk = GetRevoltRisk(*target);
    const int32_t divisor = GetRevoltDivisor(country->GetStabilityFactor(), IsAIControlled(GetCountry()));
    // With no risk the draw is skipped altogether, so the order of these two tests is part of the
    // random sequence and must be the same on every machine.
    if (risk > 0 && Random(TAG_CHARACTER_ACTION) % divisor < risk) {
        const CJob& job = target->GetJob();
        // Only a province job has a region to rise in; for others the handler receives an empty
        // string.
        const std::string region =
            job.IsValid() && job.IsProvinceJob() ? static_cast<const CProvinceJob&>(job).GetRegion() : std::string();
        if (g_revolt != nullptr)
            g_revolt(*country, *target, region);
        else
            TARN_LOG(LOG_GAME) << target->GetName() << " rises against " << GetCountry().GetLetters()
                               << " and no civil war can begin\n";
        // A rebel is not imprisoned, and the family prestige and court reactions below are
        // skipped, even when no handler was set.
        return;
    }
    AddPrestige(*target, -5);
    ApplyCourtReactions(false, std::string());
    const int32_t outcome = Random(TAG_CHARACTER_ACTION) % 100;
    if (outcome < ESCAPE_FROM) {
        if (IsPlayerActor())
            PostActionMessage("WEIMPRISON", std::move(variables), *target, target->GetEmployerTag());
        target->AddPopularity(Points(-50));
        target->Imprison(GetCountry());
    } else if (outcome < SUICIDE_FROM) {
        const CCountryTag refuge = target->FindRefugeCountry(CCountryTag());
        variables.Add("TARGET", refuge.GetName());
        if (IsPlayerActor())
            PostActionMessage("CHARESCAPE", std::move(variables), *target, target->GetEmployerTag());
        // Unlike a banishment, an escape leaves holdings and wealth alone and does not take the
        // spouse along.
        MoveCharacterToCountry(*target, refuge, false, true, true);
    } else {
        if (IsPlayerActor()) {
            PlayNamedSound("character_death");
            PostActionMessage("CHARSUICIDE", std::move(variables), *target, target->GetCountryTag());
        }
        target->Die(GetToday(), true, false);
    }
}

// --- Assassination and smear ---

namespace
{
// What the player hears of a plot: its messenger, whether it succeeded,
// whether it is known, whom and for whom.
CTextVariables PlotVariables(CCountry& country, bool succeeded)
{
    CTextVariables variables = country.GetTextVariables();
    variables.Add("MESSENGER", Localise("MESSAGE_HEAD_CHAN"));
    // Building the variables also plays the sound, so this is called only behind the player check.
    PlayNamedSound(succeeded ? "action_success" : "action_failure");
    variables.Add("SUCCESS", Localise(succeeded ? "ASSASSIN_SUCCESS" : "ASSASSIN_FAIL"));
    return variables;
}

void AddPlotEnd(CTextVariables& variables, CCountry& country, const CCharacter& target, bool discovered)
{
    // NOT is filled in both cases: empty for a discovered plot, the localised word for a hidden
    // one.
    variables.Add("NOT", discovered ? std::string() : Localise("ASSASSIN_NOT"));
    variables.Add("TARGET", target.GetName());
    variables.Add("RECIPIENT", country.GetName());
}
} // namespace

void CAssassinateCharacterCommand::Execute()
{
    CCountry* country = FindActingCountry();
    CCharacter* target = LookUpCharacter();
    if (country == nullptr || target == nullptr)
        return;
    // The cost is charged before the outcome is known, so a failed attempt costs as much as a
    // successful one.
    country->AddExpense(EXPENSE_ACTION, GetDefines().GetCharacter(DEFINE_ASSASSINATION_COST));
    CCharacter& ruler = GetRuler(*country);
    const int32_t chance = CCountry::GetAssassinationChance(*target, ruler).GetThousandths();
    const bool succeeded = RandomFixed(TAG_CHARACTER_ACTION).GetThousandths() < chance;
    // A draw below this threshold keeps the plot secret, and the define counts only for a failure.
    // With, say, 100 from the ruler and 200 from the define, success gives 600 and failure 800, so
    // a draw of 700 exposes a success but not a failure.
    const int32_t hidden = 500 + IntrigueMissions(ruler) +
                           (succeeded ? 0 : GetDefines().GetCharacter(DEFINE_INTRIGUE_HIDDEN).GetThousandths());
    // Discovery takes its own draw after the one for success. Both come before the player check
    // and must stay in this order.
    const bool discovered = RandomFixed(TAG_CHARACTER_ACTION).GetThousandths() >= hidden;
    if (IsPlayerActor()) {
        CTextVariables variables = PlotVariables(*country, succeeded);
        AddPlotEnd(variables, *country, *target, discovered);
        PostActionMessage("ASSASSINWE", std::move(variables), *target, target->GetCountryTag());
    }
    if (discovered) {
        country->ChangeTyranny(Points(4));
        ApplyCourtReactions(false, std::string());
        target->AddLoyalty(Points(-50));
    }
    if (succeeded) {
        target->Die(GetToday(), true, false);
        return;
    }
    // The events of a failure take the story on.
    if (CGameLink* game = GetGameLink()) {
        // The scope gets a constant instead of a draw, so this step takes no number from the
        // synchronised generator. The event fires for each failure, discovered or not, if there is
        // a game link.
        constexpr int32_t kFailedAssassinationSeed = 1324;
        CScope scope(kFailedAssassinationSeed);
        scope.SetThis(country->GetTag());
        scope.SetCharacter(target);
        scope.SetDate(GetToday());
        game->TriggerOnAction("on_failed_assassination", scope);
    }
}

void CSmearCharacterCommand::Execute()
{
    CCountry* country = FindActingCountry();
    CCharacter* target = LookUpCharacter();
    if (country == nullptr || target == nullptr)
        return;
    country->AddExpense(EXPENSE_ACTION, GetDefines().GetCharacter(DEFINE_SMEAR_COST));
    CCharacter& ruler = GetRuler(*country);
    const int32_t chance = CCountry::GetIntrigueChance(*target, ruler).GetThousandths();
    const bool succeeded = RandomFixed(TAG_CHARACTER_ACTION).GetThousandths() < chance;
    // Here the define counts for success and failure alike, unlike in the assassination.
    const int32_t hidden =
        500 + IntrigueMissions(ruler) + GetDefines().GetCharacter(DEFINE_INTRIGUE_HIDDEN).GetThousandths();
    const bool discovered = RandomFixed(TAG_CHARACTER_ACTION).GetThousandths() >= hidden;
    if (IsPlayerActor()) {
        CTextVariables variables = PlotVariables(*country, succeeded);
        variables.Add("ASSASSIN", discovered ? RenderText("ASSASSIN_KNOW", {{"NAME", ruler.GetName()},
                                                                            {"ACTOR", country->GetName()}})
                                             : Localise("ASSASSIN_UNKNOWN"));
        AddPlotEnd(variables, *country, *target, discovered);
        PostActionMessage("REDUCEPOPULARITYWE", std::move(variables), *target, target->GetCountryTag());
    }
    // Success costs the target 30 popularity. A failure that comes to light backfires: the target
    // gains 10 and a valid ruler loses 5. A failure that stays hidden changes no popularity.
    if (succeeded) {
        target->AddPopularity(Points(-30));
    } else if (discovered) {
        target->AddPopularity(Points(10));
        if (ruler.IsValid())
            ruler.AddPopularity(Points(-5));
    }
    // Discovery is punished whether or not the smear worked, so a successful but exposed one
    // brings both the popularity loss and these penalties.
    if (discovered) {
        country->ChangeTyranny(Points(1));
        target->AddLoyalty(Points(-10));
        ApplyCourtReactions(false, std::string());
    }
}
