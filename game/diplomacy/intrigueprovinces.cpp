// The intrigues against a province of the recipient: rebels paid from
// abroad, the desecration of its holy site and the seduction of its
// governor. Unlike the plots against characters, these always cost the
// relation, hidden or not, and take effect before the message is made, so
// that it shows the province as the intrigue left it.
#include "game/diplomacy/intrigueactions.h"

#include "engine/platform/localisation.h"
#include "engine/platform/strings.h"
#include "engine/script/idtables.h"
#include "game/character/character.h"
#include "game/character/charactermessages.h"
#include "game/country/country.h"
#include "game/country/ledger.h"
#include "game/definitions/characterview.h"
#include "game/definitions/defines.h"
#include "game/definitions/gamesettings.h"
#include "game/definitions/localise.h"
#include "game/definitions/modifier.h"
#include "game/definitions/modifierdatabase.h"
#include "game/definitions/religion.h"
#include "game/diplomacy/actionterms.h"
#include "game/map/gamelink.h"
#include "game/map/province.h"
#include "game/state/messagehandler.h"

#include <algorithm>

namespace
{
// Character define of the base chance of an intrigue against a province.
constexpr int32_t DEFINE_PROVINCE_CHANCE = 12;
// Diplomacy defines: how long the unrest lasts, and the seduction's price.
constexpr int32_t DEFINE_UNREST_DAYS = 0;
constexpr int32_t DEFINE_SEDUCTION_PRICE = 1;
// A country's "seduce_cost" modifier kind.
constexpr int32_t KIND_SEDUCE_COST = 115;

// Only a governor this loyal or less may be bought.
constexpr int32_t SEDUCIBLE_LOYALTY = 33000;
// Added to the governor's effective loyalty and capped at 100.000: one at 20.000 ends at 80.000.
// The cap matters above 40.000, which CanSend rules out but a rise while the plot is under way
// does not.
constexpr int32_t SEDUCED_LOYALTY_GAIN = 60000;
constexpr int32_t MAX_LOYALTY = 100000;

// Relation changes in thousandths: a failure costs half of what a success does, 25.000 against
// 50.000 for unrest and 50.000 against 100.000 for a seduction.
constexpr int32_t UNREST_SUCCESS_RELATION = -50000;
constexpr int32_t UNREST_FAILURE_RELATION = -25000;
constexpr int32_t SEDUCTION_SUCCESS_RELATION = -100000;
constexpr int32_t SEDUCTION_FAILURE_RELATION = -50000;
// Also in thousandths; ApplyUnrest charges these when the plot is exposed, whether or not it
// succeeded.
constexpr int32_t REBELS_BADBOY = 1000;
constexpr int32_t DESECRATION_BADBOY = 2000;

// Narrows a 64-bit sum by clamping, so an extreme product stops at the 32-bit limit instead of
// changing sign.
CFixedPoint Fixed(int64_t thousandths)
{
    return CFixedPoint::FromThousandths(static_cast<int32_t>(std::clamp<int64_t>(thousandths, INT32_MIN, INT32_MAX)));
}

// The define is a fixed-point number and a part of a day is dropped: 730.500 becomes 730. The
// request text of the desecration quotes the same figure that ApplyUnrest uses.
int32_t UnrestDays()
{
    return GetDefines().GetDiplomacy(DEFINE_UNREST_DAYS).GetThousandths() / 1000;
}

// An empty name stands in for a missing province, so the texts can be built without a test at each
// use.
std::string ProvinceName(const CProvince* province)
{
    return province != nullptr ? province->GetName() : std::string();
}

std::string ReligionName(const CProvince* province)
{
    return province != nullptr ? province->GetReligion().GetName() : std::string();
}

// An intrigue on a province of the actor itself asks no diplomat.
bool NoDiplomatNeeded(const CDiplomaticAction& action)
{
    return action.GetActor().GetIndex() == action.GetRecipient().GetIndex() || !IsDiplomatEnRoute(action);
}
} // namespace

// ---- The shared part ----

CProvinceIntrigueAction::CProvinceIntrigueAction(const CIdRef& agent, const CCountryTag& actor,
                                                 const CCountryTag& recipient, const CDate& date,
                                                 CProvince* province)
    : CIntrigueAction(agent, actor, recipient, date, ACTION_REQUEST, true, province)
{
}

// The province is passed on through the copy's own setter, so no cast to this class is needed.
void CProvinceIntrigueAction::CopyMembersInto(CDiplomaticAction& copy) const
{
    CIntrigueAction::CopyMembersInto(copy);
    copy.SetTargetProvince(GetTargetProvince());
}

bool CProvinceIntrigueAction::IsPossible() const
{
    // The province may have changed hands since the plot was sent.
    const CProvince* province = GetTargetProvince();
    // While the action is a request, the province must still belong to the recipient; otherwise
    // any valid owner will do. The null test has to come before the owner is read.
    return CDiplomaticAction::IsPossible() && province != nullptr && province->GetOwner().IsValid() &&
           (!IsRequest() || province->GetOwner().GetIndex() == GetRecipient().GetIndex());
}

// Checks the form of a request and describes the first fault found; "fault" is left alone here
// when the request is sound.
bool CProvinceIntrigueAction::IsSoundRequest(std::string& fault) const
{
    if (!CDiplomaticAction::IsSoundRequest(fault))
        return false;
    // Who owns it is asked as the plot runs.
    if (GetTargetProvince() == nullptr) {
        fault = "plots against no province";
        return false;
    }
    return true;
}

// Goes from the province's governor view to the full character, which callers may change. Null for
// a missing province, an empty post or an id that finds no character.
CCharacter* CProvinceIntrigueAction::GetGovernor() const
{
    const CProvince* province = GetTargetProvince();
    const CCharacterView* governor = province != nullptr ? province->GetGovernor() : nullptr;
    // Only a registered character governs: never the shared null one.
    return governor != nullptr ? FindObjectById<CCharacter>(governor->GetId()) : nullptr;
}

// The base chance plus the agent's intrigue skill, less the governor's. With a base of 500, an
// agent of 150 and a governor of 100 thousandths the result is 550, or 0.550. A missing agent or
// governor counts as 0, so an ungoverned province is easier prey than one with a skilled governor.
CFixedPoint CProvinceIntrigueAction::GetProvinceChance() const
{
    const CCharacter* agent = GetCharacter();
    int64_t chance = GetDefines().GetCharacter(DEFINE_PROVINCE_CHANCE).GetThousandths();
    if (agent != nullptr)
        chance += agent->GetIntrigueSkill().GetThousandths();
    if (const CCharacter* governor = GetGovernor())
        chance -= governor->GetIntrigueSkill().GetThousandths();
    return Fixed(chance);
}

// The shared effects of paid rebels and desecration. The outcome must already be drawn, and
// callers build their message afterwards. Without an actor nothing happens at all; without a
// province only the modifier is left out, and relations and badboy are still charged.
void CProvinceIntrigueAction::ApplyUnrest(const char* modifier, int32_t badboy) const
{
    CCountry* actor = CountryOf(GetActor());
    CProvince* province = GetTargetProvince();
    if (actor == nullptr)
        return;
    const bool succeeded = HasSucceeded();
    if (IsActorLocal())
        PlayInterfaceSound(succeeded ? "action_success" : "action_failure");
    // Success alone marks the province, and the modifier runs out after UnrestDays.
    if (succeeded && province != nullptr)
        province->AddTimedModifier(modifier, UnrestDays());
    actor->ChangeRelation(GetRecipient(),
                          CFixedPoint::FromThousandths(succeeded ? UNREST_SUCCESS_RELATION : UNREST_FAILURE_RELATION));
    // Everything below is the price of being found out. A hidden plot stops here, having changed
    // the relation and perhaps the province.
    if (!IsExposed())
        return;
    actor->ChangeBadboy(CFixedPoint::FromThousandths(badboy));
    // An exposed failure costs badboy only. An exposed success also gives the recipient a reason
    // for war and sets the actor's assassination date, except on the actor's own province, where
    // the country would gain a reason for war against itself.
    if (succeeded && GetActor().GetIndex() != GetRecipient().GetIndex()) {
        if (CCountry* recipient = CountryOf(GetRecipient()))
            recipient->AddCasusBelli(GetActor());
        actor->SetAssassinationDate(GetToday());
    }
}

// ---- Rebels paid from abroad ----

bool CSupportRebelsAction::CanSend() const
{
    // A diplomat already en route blocks this plot even when actor and recipient are the same
    // country; the desecration and the seduction make an exception there.
    return CountryOf(GetActor()) != nullptr && CDiplomaticAction::CanSend() && !IsDiplomatEnRoute(*this) &&
           !GetRecipient().IsRebel() && IsIntrigueCooldownOver();
}

std::string CSupportRebelsAction::GetStatusText() const
{
    return GetIntrigueStatus("SUPPORTREB_DESC");
}

void CSupportRebelsAction::GetPartyOpinions(std::vector<int32_t>& opinions, const CCountryTag& self,
                                            const CCountryTag& other) const
{
    FillIntrigueOpinions(opinions, self, other, 0, 50);
}

// The order matters: the draw decides what ApplyUnrest does, and the message then reports both.
void CSupportRebelsAction::Execute()
{
    DrawIntrigueOutcome();
    ApplyUnrest("foreign_rebels", REBELS_BADBOY);
    const CProvince* province = GetTargetProvince();
    CTextVariables variables = PlayerVariables();
    variables.Add("MESSENGER", Localise("MESSAGE_HEAD_CHAN"));
    variables.Add("RESULT", Localise(HasSucceeded() ? "SUPPORTREBSUCCESS" : "SUPPORTREBFAIL"));
    variables.Add("REBEL", GetDiscoveryText());
    variables.Add("NOT", IsExposed() ? std::string() : Localise("ASSASSIN_NOT"));
    variables.Add("TARGET", ProvinceName(province));
    variables.Add("RECIPIENT", GetRecipient().GetName());
    // Province id 0 is passed when there is no province. The final null is the character argument,
    // as this plot has no character as its target.
    PostIntrigueMessage("SUPPORTREBWE", "SUPPORTREBONUS", "SUPPORTREBOTHER", std::move(variables), CTextVariables(),
                        GetRecipient(), province != nullptr ? province->GetId() : 0, nullptr);
}

// ---- The desecration ----

bool CDesecrateAction::CanSend() const
{
    return CountryOf(GetActor()) != nullptr && CDiplomaticAction::CanSend() && NoDiplomatNeeded(*this) &&
           !GetRecipient().IsRebel() && IsIntrigueCooldownOver();
}

std::string CDesecrateAction::GetStatusText() const
{
    return GetIntrigueStatus("DESECRATE_DESC");
}

std::string CDesecrateAction::GetRequestText() const
{
    // The request names the effect and its length in advance; should the modifier be absent from
    // the database, its description is left blank.
    const CStaticModifier* effect = GetModifierDatabase().GetModifier("desecrated");
    return RenderText("DESECRATEREQDESC", {{"PROV", ProvinceName(GetTargetProvince())},
                                           {"RELIGION", ReligionName(GetTargetProvince())},
                                           {"EFFECT", effect != nullptr ? effect->GetDescription() : std::string()},
                                           {"TIME", std::to_string(UnrestDays())}});
}

void CDesecrateAction::GetPartyOpinions(std::vector<int32_t>& opinions, const CCountryTag& self,
                                        const CCountryTag& other) const
{
    // The flat 0 has to be filled in first, or it would overwrite the entries set below. Entries
    // not named here keep that 0.
    FillPartyOpinions(opinions, 0);
    opinions[0] = -50;
    opinions[1] = 50;
    opinions[4] = -100;
    const CCountry* a = CountryOf(self);
    const CCountry* b = CountryOf(other);
    // The third opinion depends on how the two religions compare: 100 in one case and -100 in the
    // other two. It stays 0 if either country can't be found.
    if (a != nullptr && b != nullptr)
        opinions[2] = offers::ByReligion(*a, *b, 100, -100, -100);
}

void CDesecrateAction::Execute()
{
    DrawIntrigueOutcome();
    ApplyUnrest("desecrated", DESECRATION_BADBOY);
    const CProvince* province = GetTargetProvince();
    // Read once and used twice, on its own and inside the result sentence, so both name the same
    // religion.
    const std::string religion = ReligionName(province);
    CTextVariables variables = PlayerVariables();
    variables.Add("MESSENGER", Localise("MESSAGE_HEAD_CHAN"));
    variables.Add("RELIGION", religion);
    // This text has a variable of its own, so it is rendered here and put into the message as a
    // finished string.
    variables.Add("RESULT",
                  RenderText(HasSucceeded() ? "DESECRATE_SUCCESS" : "DESECRATE_FAIL", {{"RELIGION", religion}}));
    variables.Add("SUCCESS", Localise(HasSucceeded() ? "DIPLO_SUCCEEDED" : "DIPLO_FAILED"));
    variables.Add("REBEL", GetDiscoveryText());
    variables.Add("NOT", IsExposed() ? std::string() : Localise("ASSASSIN_NOT"));
    variables.Add("TARGET", ProvinceName(province));
    variables.Add("RECIPIENT", GetRecipient().GetName());
    PostIntrigueMessage("DESECRATEWE", "DESECRATEONUS", "DESECRATEOTHER", std::move(variables), CTextVariables(),
                        GetRecipient(), province != nullptr ? province->GetId() : 0, nullptr);
}

// ---- The seduction of a governor ----

CFixedPoint CSeduceAction::GetPrice() const
{
    const CCountry* actor = CountryOf(GetActor());
    // The modifier raises or lowers the price by a share of itself: a raise of 200 thousandths
    // turns a price of 100.000 into 120.000. Without an actor the plain price applies.
    const int64_t raise = actor != nullptr ? actor->GetModifier().GetValue(KIND_SEDUCE_COST).GetThousandths() : 0;
    return Fixed(int64_t{GetDefines().GetDiplomacy(DEFINE_SEDUCTION_PRICE).GetThousandths()} * (1000 + raise) / 1000);
}

// A chance, not the price, which GetPrice gives. It is zero without a governor or when his loyalty
// is above 33.000.
CFixedPoint CSeduceAction::GetCost() const
{
    const CCharacter* governor = GetGovernor();
    if (governor == nullptr)
        return CFixedPoint();
    const int64_t loyalty = governor->GetEffectiveLoyalty().GetThousandths();
    if (loyalty > SEDUCIBLE_LOYALTY)
        return CFixedPoint();
    // The gap below 33.000, as a share of 100.000, scales the base chance. Loyalty 23.000 gives
    // 10000 * 1000 / 100000 = 100, a tenth of the base; loyalty 0 gives 330, about a third.
    // Integer division drops gaps under 0.100 to zero. Neither the agent's nor the governor's
    // skill enters.
    return Fixed((SEDUCIBLE_LOYALTY - loyalty) * 1000 / 100000 *
                 GetDefines().GetCharacter(DEFINE_PROVINCE_CHANCE).GetThousandths() / 1000);
}

// The governor may have left since the plot was sent, and without one there is nobody to seduce.
bool CSeduceAction::IsPossible() const
{
    return CProvinceIntrigueAction::IsPossible() && GetGovernor() != nullptr;
}

// The intrigue cooldown is not asked here; money and the governor's loyalty are the limits
// instead. Both bounds are inclusive: a treasury equal to the price and a loyalty of exactly
// 33.000 pass.
bool CSeduceAction::CanSend() const
{
    const CCountry* actor = CountryOf(GetActor());
    const CCharacter* governor = GetGovernor();
    return actor != nullptr && CDiplomaticAction::CanSend() && NoDiplomatNeeded(*this) && governor != nullptr &&
           actor->GetTreasury().GetThousandths() >= GetPrice().GetThousandths() &&
           governor->GetEffectiveLoyalty().GetThousandths() <= SEDUCIBLE_LOYALTY && !GetRecipient().IsRebel();
}

// One reason is shown at a time, in this order: envoy under way, no governor, too little money,
// too much loyalty, rebels. The governor must be tested before his loyalty is read.
std::string CSeduceAction::GetStatusText() const
{
    if (IsDiplomatEnRoute(*this))
        return GetEnRouteText(*this);
    const CCharacter* governor = GetGovernor();
    if (governor == nullptr)
        return Localise("SEDUCE_NO_GOV");
    const CCountry* actor = CountryOf(GetActor());
    const CFixedPoint price = GetPrice();
    // A missing actor gets the same text as an empty treasury, with the price shown to two
    // decimals.
    if (actor == nullptr || actor->GetTreasury().GetThousandths() < price.GetThousandths())
        return Localise("SEDUCE_DESC") + "\n" +
               RenderText("NEED_CASH", {{"CASH", FixedPointToStringFixed(price.GetThousandths(), 2)}});
    if (governor->GetEffectiveLoyalty().GetThousandths() > SEDUCIBLE_LOYALTY)
        return Localise("SEDUCE_TOO_LOYAL");
    if (GetRecipient().IsRebel())
        return Localise("SEDUCE_REBELS");
    return Localise("SEDUCE_DESC");
}

std::string CSeduceAction::GetRequestText() const
{
    const CProvince* province = GetTargetProvince();
    // The governor and the province may each be missing while the text is drawn; he then shows as
    // the "none" text, and the province and its owner as blanks.
    const CCharacter* governor = GetGovernor();
    return RenderText("SEDUCEREQDESC",
                      {{"PROV", ProvinceName(province)},
                       {"NAME", governor != nullptr ? governor->GetName() : Localise("DIP_NONE")},
                       {"OWNER", province != nullptr ? province->GetOwner().GetName() : std::string()},
                       {"CASH", FixedPointToStringFixed(GetPrice().GetThousandths(), 2)}});
}

void CSeduceAction::GetPartyOpinions(std::vector<int32_t>& opinions, const CCountryTag& self,
                                     const CCountryTag& other) const
{
    FillIntrigueOpinions(opinions, self, other, -100, 100);
}

// Success hands over the province and its governor, failure only harms the relation, and both cost
// the price. The effects are applied before the message is posted.
void CSeduceAction::Execute()
{
    DrawIntrigueOutcome();
    CCountry* actor = CountryOf(GetActor());
    CProvince* province = GetTargetProvince();
    // Leaves before anything is charged or changed, and no message is posted.
    if (actor == nullptr || province == nullptr)
        return;
    const bool succeeded = HasSucceeded();
    if (IsActorLocal())
        PlayInterfaceSound(succeeded ? "action_success" : "action_failure");
    if (succeeded) {
        // The governor as he was before the province changed hands; a
        // province whose governor is gone changes hands without him.
        CCharacter* governor = GetGovernor();
        const CDate today = GetToday();
        province->ChangeOwner(GetActor(), today, true, true);
        actor->ChangeRelation(GetRecipient(), CFixedPoint::FromThousandths(SEDUCTION_SUCCESS_RELATION));
        // The recipient gets its reason for war whether or not the plot was exposed, for the loss
        // of the province can't be hidden. No badboy is added here.
        if (CCountry* recipient = CountryOf(GetRecipient()))
            recipient->AddCasusBelli(GetActor());
        if (governor != nullptr) {
            governor->SetCountry(GetActor(), true);
            // The new loyalty starts from the effective value read after he has changed country,
            // and the clamp keeps it between 0 and 100.000.
            governor->SetLoyalty(CFixedPoint::FromThousandths(std::clamp<int32_t>(
                governor->GetEffectiveLoyalty().GetThousandths() + SEDUCED_LOYALTY_GAIN, 0, MAX_LOYALTY)));
        }
    } else {
        actor->ChangeRelation(GetRecipient(), CFixedPoint::FromThousandths(SEDUCTION_FAILURE_RELATION));
    }
    // Booked on success and failure alike. The price is worked out anew, so a change in the
    // actor's modifier since the plot was sent alters what it pays.
    actor->AddExpense(EXPENSE_ACTION, GetPrice());
    CTextVariables variables = PlayerVariables();
    variables.Add("MESSENGER", Localise("MESSAGE_HEAD_CHAN"));
    variables.Add("TARGET", province->GetName());
    variables.Add("SUCCESS_ONUS", Localise(succeeded ? "SEDUCE_ONUS_SUCCESS" : "SEDUCE_ONUS_FAIL"));
    variables.Add("SUCCESS_WE", Localise(succeeded ? "SEDUCE_WE_SUCCESS" : "SEDUCE_WE_FAIL"));
    // This depends on success, while "NOT" below depends on exposure; a plot can fail and still be
    // exposed, so the two are filled separately.
    variables.Add("NOT_OTHER", succeeded ? std::string() : Localise("ASSASSIN_NOT"));
    variables.Add("REBEL", GetDiscoveryText());
    variables.Add("NOT", IsExposed() ? std::string() : Localise("ASSASSIN_NOT"));
    // The recipient is named as the country concerned even after a success, when the province
    // already belongs to the actor.
    PostIntrigueMessage("SEDUCEWE", "SEDUCEONUS", "SEDUCEOTHER", std::move(variables), CTextVariables(),
                        GetRecipient(), province->GetId(), nullptr);
}
