// The intrigues against a character of the recipient: the assassination and
// the reduction of his popularity or his loyalty.
#include "game/diplomacy/intrigueactions.h"

#include "engine/platform/localisation.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"
#include "game/character/character.h"
#include "game/character/charactermessages.h"
#include "game/character/characterref.h"
#include "game/character/job.h"
#include "game/country/country.h"
#include "game/definitions/characterview.h"
#include "game/definitions/defines.h"
#include "game/definitions/gamesettings.h"
#include "game/definitions/localise.h"
#include "game/diplomacy/actionterms.h"
#include "game/map/gamelink.h"
#include "game/state/messagehandler.h"

#include <algorithm>
#include <cmath>

namespace
{
// The target's own modifier of this kind is subtracted from the chance of a loyalty plot, so a
// positive value protects him.
constexpr int32_t KIND_INTRIGUE_MISSIONS = 65;
// Character define of the base chance of an intrigue against a character.
constexpr int32_t DEFINE_CHARACTER_CHANCE = 9;
// At most this many loyal regiments guard a commander.
constexpr int32_t MAX_GUARDS = 15;

// These amounts are in thousandths, the unit FromThousandths takes: 2000 is 2.000 badboy and
// -30000 is a loss of 30.000 points. The two smear values serve both popularity and loyalty, so
// changing one changes both intrigues.
constexpr int32_t ASSASSINATION_BADBOY = 2000;
constexpr int32_t SMEAR_LOSS = -30000;
constexpr int32_t SMEAR_BACKFIRE = 10000;
constexpr int32_t RULER_LOSS = -5000;

// A discovered failure costs the actor's ruler popularity.
void PenaliseRuler(const CCountryTag& actor)
{
    // An actor without a country, or a country whose monarch can't be found, leaves nobody to pay,
    // and the penalty lapses.
    const CCountry* country = CountryOf(actor);
    if (CCharacter* ruler = country != nullptr ? FindCharacter(country->GetMonarch()) : nullptr)
        ruler->AddPopularity(CFixedPoint::FromThousandths(RULER_LOSS));
}

// Sums are worked out in 64 bits and narrowed here. Clamping first pins an extreme sum to the
// nearest 32-bit limit, where a bare cast could turn a large positive chance into a negative one.
CFixedPoint Fixed(int64_t thousandths)
{
    return CFixedPoint::FromThousandths(static_cast<int32_t>(std::clamp<int64_t>(thousandths, INT32_MIN, INT32_MAX)));
}

} // namespace

// ---- The shared part ----

CCharacterIntrigueAction::CCharacterIntrigueAction(const CIdRef& agent, const CCountryTag& actor,
                                                   const CCountryTag& recipient, const CDate& date,
                                                   const CIdRef& target)
    : CIntrigueAction(agent, actor, recipient, date), m_target(target)
{
}

// The reference holds id and name, not a pointer, so the character is looked up afresh at each use
// and may by then be gone.
void CCharacterIntrigueAction::SetTargetCharacter(const CCharacter& character)
{
    m_target = CIdRef(character.GetId(), character.GetName());
}

// Null when the reference resolves to no character; the callers here test for that before they
// read from the target.
CCharacter* CCharacterIntrigueAction::GetTarget() const
{
    return m_target.Resolve<CCharacter>();
}

// The base block goes first, then the target's id alone. His name is not written, which is why
// HandleToken restores the reference with an empty one.
void CCharacterIntrigueAction::Write(CScriptWriter& writer) const
{
    CDiplomaticAction::Write(writer);
    writer.WriteKeyedId(KEYWORD_TARGET, m_target.GetId());
}

// Takes the one key this class adds and passes the others to the base, so a new field needs a
// branch here and a matching line in Write.
void CCharacterIntrigueAction::HandleToken(CScriptReader& reader, int32_t keyId)
{
    if (keyId == KEYWORD_TARGET) {
        m_target = CIdRef(reader.ReadId(), std::string());
        return;
    }
    CDiplomaticAction::HandleToken(reader, keyId);
}

// The base members are copied whatever the copy's kind; the target is added only when the copy is
// a character intrigue too.
void CCharacterIntrigueAction::CopyMembersInto(CDiplomaticAction& copy) const
{
    CIntrigueAction::CopyMembersInto(copy);
    if (auto* intrigue = dynamic_cast<CCharacterIntrigueAction*>(&copy))
        intrigue->m_target = m_target;
}

bool CCharacterIntrigueAction::IsPossible() const
{
    if (!CDiplomaticAction::IsPossible())
        return false;
    // A target who died since the plot was sent is left alone.
    const CCharacter* target = GetTarget();
    // The target must still serve the recipient: one who has moved to a third country, or over to
    // the actor, makes the plot impossible. The null test has to stay first, as the later
    // conditions read from the target.
    return target != nullptr && target->IsLiving(GetToday()) &&
           target->GetCountryTag().GetIndex() != GetActor().GetIndex() &&
           target->GetCountryTag().GetIndex() == GetRecipient().GetIndex();
}

std::string CCharacterIntrigueAction::GetRequestText() const
{
    // Either character may be missing by the time the text is drawn. The target then shows as the
    // "none" text, while the agent falls back to the name kept in his reference.
    const CCharacter* target = GetTarget();
    const CCharacter* agent = GetCharacter();
    return RenderText(GetRequestKey(),
                      {{"TARGET", target != nullptr ? target->GetName() : Localise("DIP_NONE")},
                       {"ASSASSIN", agent != nullptr ? agent->GetName() : GetCharacterRef().GetName()}});
}

// The common course of the three intrigues: draw the outcome, run "discovered", post the message,
// run "after". Both callbacks run whether or not the plot succeeded or was exposed, so each must
// ask HasSucceeded and IsExposed itself. "discovered" is for effects on the countries, "after" for
// effects on the target that the message must not yet show.
template <typename Discovered, typename After>
void CCharacterIntrigueAction::CarryOut(const char* actorKey, const char* recipientKey, const char* otherKey,
                                        Discovered discovered, After after)
{
    // The draw must precede any question about success or exposure, since the sound, the texts and
    // both callbacks all depend on its result.
    DrawIntrigueOutcome();
    CCharacter* target = GetTarget();
    // With no target left the plot ends without sound, message or effect on either side.
    if (target == nullptr)
        return;
    const bool succeeded = HasSucceeded();
    CTextVariables variables = PlayerVariables();
    variables.Add("MESSENGER", Localise("MESSAGE_HEAD_CHAN"));
    if (IsActorLocal())
        PlayInterfaceSound(succeeded ? "action_success" : "action_failure");
    variables.Add("SUCCESS", Localise(succeeded ? "ASSASSIN_SUCCESS" : "ASSASSIN_FAIL"));
    discovered(*target);
    variables.Add("ASSASSIN", GetDiscoveryText());
    // The texts hold an optional "not": it is filled in while the plot stays hidden and empty once
    // it is exposed.
    variables.Add("NOT", IsExposed() ? std::string() : Localise("ASSASSIN_NOT"));
    variables.Add("TARGET", target->GetName());
    variables.Add("RECIPIENT", GetRecipient().GetName());
    // Kept apart from the shared variables, so that these two words go into the recipient's
    // wording alone.
    CTextVariables recipientOnly;
    recipientOnly.Add("ALMOST", succeeded ? std::string() : Localise("ASSASSIN_ALMOST"));
    recipientOnly.Add("FAILED", succeeded ? std::string() : Localise("ASSASSIN_FAILED"));
    // The message names the target's country as it was before the plot.
    const CCountryTag home = target->GetCountryTag();
    const CCountry* country = CountryOf(home);
    PostIntrigueMessage(actorKey, recipientKey, otherKey, std::move(variables), recipientOnly, home,
                        country != nullptr ? country->GetCapital() : 0, target);
    // This must come last: it may kill the target, and the message above was built from him as he
    // was.
    after(*target);
}

// ---- The assassination ----

CFixedPoint CAssassinateAction::GetCost() const
{
    // The value returned is a chance, not a price. Without a target or an agent it is zero.
    CCharacter* target = GetTarget();
    CCharacter* agent = GetCharacter();
    if (target == nullptr || agent == nullptr)
        return CFixedPoint();
    return CCountry::GetAssassinationChance(*target, *agent);
}

// The actor is tested first because the later conditions call through it.
bool CAssassinateAction::CanSend() const
{
    const CCountry* actor = CountryOf(GetActor());
    return actor != nullptr && CDiplomaticAction::CanSend() && !IsDiplomatEnRoute(*this) &&
           actor->CanAssassinate(GetTarget()) && IsIntrigueCooldownOver();
}

std::string CAssassinateAction::GetStatusText() const
{
    return GetIntrigueStatus("ASSASINATE_DESC");
}

void CAssassinateAction::GetPartyOpinions(std::vector<int32_t>& opinions, const CCountryTag& self,
                                          const CCountryTag& other) const
{
    FillIntrigueOpinions(opinions, self, other, -50, 50);
}

void CAssassinateAction::Execute()
{
    CarryOut(
        "ASSASSINWE", "ASSASSINONUS", "ASSASSINOTHER",
        [this](CCharacter&) {
            // A hidden murder costs the actor nothing. Exposed, it brings 2.000 badboy even if it
            // failed; the recipient's reason for war and the recorded assassination date need
            // exposure and success together.
            if (!IsExposed())
                return;
            CCountry* actor = CountryOf(GetActor());
            if (actor == nullptr)
                return;
            actor->ChangeBadboy(CFixedPoint::FromThousandths(ASSASSINATION_BADBOY));
            if (!HasSucceeded())
                return;
            if (CCountry* recipient = CountryOf(GetRecipient()))
                recipient->AddCasusBelli(GetActor());
            actor->SetAssassinationDate(GetToday());
        },
        [this](CCharacter& target) {
            // After the message, which still names him living.
            if (HasSucceeded())
                target.Die(GetToday(), true, true);
        });
}

// ---- Reducing popularity and loyalty ----

CFixedPoint CReducePopularityAction::GetCost() const
{
    // The same pattern as the assassination, with the chance that applies to smears.
    CCharacter* target = GetTarget();
    CCharacter* agent = GetCharacter();
    if (target == nullptr || agent == nullptr)
        return CFixedPoint();
    return CCountry::GetIntrigueChance(*target, *agent);
}

bool CReducePopularityAction::CanSend() const
{
    const CCountry* actor = CountryOf(GetActor());
    return actor != nullptr && CDiplomaticAction::CanSend() && !IsDiplomatEnRoute(*this) &&
           actor->CanSmear(GetTarget()) && IsIntrigueCooldownOver();
}

std::string CReducePopularityAction::GetStatusText() const
{
    return GetIntrigueStatus("REDUCEPOPULARITY_DESC");
}

void CReducePopularityAction::GetPartyOpinions(std::vector<int32_t>& opinions, const CCountryTag&,
                                               const CCountryTag&) const
{
    // The parties are given a flat opinion of 0, whichever two countries are involved.
    FillPartyOpinions(opinions, 0);
}

void CReducePopularityAction::Execute()
{
    CarryOut(
        "REDUCEPOPULARITYWE", "REDUCEPOPULARITYUS", "REDUCEPOPULARITYOTHER", [](CCharacter&) {},
        [this](CCharacter& target) {
            // There are three results: success takes 30.000 popularity, exposed or not; an exposed
            // failure gives the target 10.000 and costs the actor's ruler 5.000; a hidden failure
            // changes nothing.
            if (HasSucceeded()) {
                target.AddPopularity(CFixedPoint::FromThousandths(SMEAR_LOSS));
            } else if (IsExposed()) {
                target.AddPopularity(CFixedPoint::FromThousandths(SMEAR_BACKFIRE));
                PenaliseRuler(GetActor());
            }
        });
}

// The chance is the base plus the agent's skill, less the target's modifier, a tenth of his
// attributes and his loyal regiments. It is computed in thousandths.
CFixedPoint CReduceLoyaltyAction::GetCost() const
{
    const CCharacter* target = GetTarget();
    const CCharacter* agent = GetCharacter();
    if (target == nullptr || agent == nullptr)
        return CFixedPoint();
    const auto charisma = static_cast<float>(target->GetEffectiveAttribute(ATTRIBUTE_CHARISMA));
    const auto martial = static_cast<float>(target->GetEffectiveAttribute(ATTRIBUTE_MARTIAL));
    const int64_t finesse = target->GetEffectiveAttribute(ATTRIBUTE_FINESSE);
    // Half the average of charisma and martial, in thousandths; adding 0.0005 makes the floor
    // round to the nearest. Charisma 8 and martial 6 give 3500.
    const auto mean = static_cast<int64_t>(std::floor(((charisma * 0.5f + martial * 0.5f) * 0.5f + 0.0005f) * 1000.0f));
    // The stronger of finesse and that figure counts, divided by ten: with finesse 3 it is
    // max(3000, 3500) / 10 = 350, or 0.350.
    const int64_t guard = std::max(finesse * 1000, mean) * 1000 / 10000;
    int64_t guards = 0;
    // Regiments protect only a holder of a unit job. Each takes about 0.023 off the chance: 10
    // give 233 thousandths, and 15 or more give 350.
    if (target->GetJob().IsUnitJob()) {
        const auto loyal = static_cast<float>(std::min(target->GetLoyalSubunitCount(), MAX_GUARDS));
        guards = static_cast<int64_t>(std::floor((loyal * 0.023333333f + 0.0005f) * 1000.0f));
    }
    // For example, a base of 500, skill 200, modifier 50, guard 350 and guards 233 leave 67, or
    // 0.067. Nothing here stops the result from falling below zero.
    return Fixed(int64_t{GetDefines().GetCharacter(DEFINE_CHARACTER_CHANCE).GetThousandths()} +
                 agent->GetIntrigueSkill().GetThousandths() -
                 (int64_t{target->GetModifier().GetValue(KIND_INTRIGUE_MISSIONS).GetThousandths()} + guard) - guards);
}

// The actor's country is not asked about the target, as it is for the other two; the recipient
// must not be rebels instead.
bool CReduceLoyaltyAction::CanSend() const
{
    return CountryOf(GetActor()) != nullptr && CDiplomaticAction::CanSend() && !IsDiplomatEnRoute(*this) &&
           !GetRecipient().IsRebel() && IsIntrigueCooldownOver();
}

std::string CReduceLoyaltyAction::GetStatusText() const
{
    return GetIntrigueStatus("REDUCELOYALTY_DESC");
}

void CReduceLoyaltyAction::GetPartyOpinions(std::vector<int32_t>& opinions, const CCountryTag&,
                                            const CCountryTag&) const
{
    FillPartyOpinions(opinions, 0);
}

void CReduceLoyaltyAction::Execute()
{
    CarryOut(
        "REDUCELOYALTYWE", "REDUCELOYALTYUS", "REDUCELOYALTYOTHER", [](CCharacter&) {},
        [this](CCharacter& target) {
            // The same three results as for popularity, applied to loyalty; the actor's ruler
            // still pays in popularity.
            if (HasSucceeded()) {
                target.AddLoyalty(CFixedPoint::FromThousandths(SMEAR_LOSS));
            } else if (IsExposed()) {
                target.AddLoyalty(CFixedPoint::FromThousandths(SMEAR_BACKFIRE));
                PenaliseRuler(GetActor());
            }
        });
}
