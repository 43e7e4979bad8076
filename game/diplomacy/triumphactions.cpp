// The triumph for a victorious general and the free hands given to a
// character: their prices, when they may be given, and what they do.
#include "game/diplomacy/captiveactions.h"

#include "engine/platform/localisation.h"
#include "engine/platform/strings.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"
#include "game/character/character.h"
#include "game/character/job.h"
#include "game/country/country.h"
#include "game/definitions/defines.h"
#include "game/definitions/fixedpointmath.h"
#include "game/definitions/gamesettings.h"
#include "game/definitions/localise.h"
#include "game/map/gamelink.h"
#include "game/map/map.h"
#include "game/map/province.h"
#include "game/map/region.h"
#include "game/state/messagehandler.h"

#include <algorithm>

namespace
{
// Country define: the months between two triumphs. Character defines: the
// months a victory makes a general eligible, the loyalty a triumph gives,
// and the loyalty and corruption free hands give.
constexpr int32_t DEFINE_TRIUMPH_MONTHS = 19;
constexpr int32_t DEFINE_VICTORY_MONTHS = 14;
// This and the define numbers around it are positions in the defines, not amounts; the values are
// looked up at each use.
constexpr int32_t DEFINE_TRIUMPH_LOYALTY = 16;
constexpr int32_t DEFINE_FREE_HANDS_LOYALTY = 17;
constexpr int32_t DEFINE_FREE_HANDS_CORRUPTION = 18;
// A fifth of the general's wealth goes on his triumph.
constexpr int64_t TRIUMPH_WEALTH_SHARE = 200;
// How long the modifier on the provinces of the character's region lasts.
constexpr int32_t FREE_HANDS_DAYS = 365;

// Works on its own copy of the date. The sum is not wrapped here, so SetMonth must cope with a
// month number beyond the end of the year.
CDate PlusMonths(CDate date, int32_t months)
{
    date.SetMonth(date.GetMonth() + months);
    return date;
}

// Cuts off the fraction: a define of 12.500 counts as 12 months.
int32_t WholeMonths(CFixedPoint define)
{
    return define.GetThousandths() / 1000;
}

// Turns a missing and an invalid character alike into null, so callers need one test. It takes a
// changeable reference, which is why the members passed from const getters must be mutable.
CCharacter* CharacterOf(CIdRef& reference)
{
    CCharacter* character = reference.Resolve<CCharacter>();
    return character != nullptr && character->IsValid() ? character : nullptr;
}

// Only the actor's machine hears of it.
void PostOwnMessage(const CDiplomaticAction& action, const char* key, const CCharacter& character)
{
    if (!action.IsActorLocal())
        return;
    PlayInterfaceSound("action_success");
    CTextVariables variables;
    // The country's own variables come first, then NAME and ACTOR are added. If the country is
    // missing, the message still goes out with just those two.
    if (CCountry* player = CountryOf(action.GetActor()))
        variables = player->GetTextVariables();
    variables.Add("NAME", character.GetName());
    variables.Add("ACTOR", action.GetActor().GetName());
    CMessageHandler::GetInstance().PostMessage(
        CMessage(key, std::move(variables), action.GetActor(), action.GetRecipient(), 0, std::string()));
}
} // namespace

// ---- Triumph ----

CHoldTriumphAction::CHoldTriumphAction(const CIdRef& general, const CCountryTag& actor, const CCountryTag& recipient,
                                       const CDate& date)
    : TDiplomaticActionOfKind(general, actor, recipient, date), m_general(general)
{
}

void CHoldTriumphAction::SetTargetCharacter(const CCharacter& general)
{
    m_general = CIdRef(general.GetId(), general.GetName());
}

CCharacter* CHoldTriumphAction::GetGeneral() const
{
    return CharacterOf(m_general);
}

void CHoldTriumphAction::Write(CScriptWriter& writer) const
{
    CDiplomaticAction::Write(writer);
    // The general's id is stored under the last-victory key, and HandleToken expects it there. The
    // name is not written.
    writer.WriteKeyedId(KEYWORD_LAST_VICTORY, m_general.GetId());
}

void CHoldTriumphAction::HandleToken(CScriptReader& reader, int32_t keyId)
{
    // Only the id is read, so the reference has an empty name until a general is set again; texts
    // take the name from the character itself.
    if (keyId == KEYWORD_LAST_VICTORY)
        m_general = CIdRef(reader.ReadId(), std::string());
    else
        CDiplomaticAction::HandleToken(reader, keyId);
}

void CHoldTriumphAction::CopyMembersInto(CDiplomaticAction& copy) const
{
    copy.SetTargetProvince(GetTargetProvince());
    if (auto* triumph = dynamic_cast<CHoldTriumphAction*>(&copy))
        triumph->m_general = m_general;
}

// Twice the estimated monthly income, adjusted by the stability cost modifier and then by
// stability. An income of 10.000 gives 20.000, a modifier of 0.100 makes it 22.000, and a
// stability of 2.000 halves that to 11.000.
CFixedPoint CHoldTriumphAction::GetPrice() const
{
    const CCountry* actor = CountryOf(GetActor());
    if (actor == nullptr)
        return CFixedPoint();
    // Widened to 64 bits before multiplying, since the product of thousandths can exceed 32 bits.
    const int64_t base = int64_t{actor->GetEstimatedMonthlyIncome().GetThousandths()} * 2000 / 1000;
    int64_t cost = base * (1000 + actor->GetModifierValue(KEYWORD_STABILITY_COST_MODIFIER).GetThousandths()) / 1000;
    const int32_t stability = actor->GetStability().GetThousandths();
    // The edges differ: a stability of exactly 1.000 leaves the price alone, while exactly -1.000
    // already doubles it.
    if (stability > 1000)
        cost = cost * 1000 / 2000;
    else if (stability <= -1000)
        cost = cost * 2000 / 1000;
    return ClampedFixedFromThousandths(cost);
}

// The country's last-victory date is really the date of its last triumph, since Execute sets it to
// today. Without an actor the wait is counted from the default date.
CDate CHoldTriumphAction::GetNextTriumphDate() const
{
    const CCountry* actor = CountryOf(GetActor());
    const CDate last = actor != nullptr ? actor->GetLastVictory() : CDate();
    return PlusMonths(last, WholeMonths(GetDefines().GetCountry(DEFINE_TRIUMPH_MONTHS)));
}

// The end date itself is excluded: on the day the months have run out, the victory no longer
// counts.
bool CHoldTriumphAction::WonLately(const CCharacter& character) const
{
    return GetToday() < PlusMonths(character.GetLastVictory(), WholeMonths(GetDefines().GetCharacter(DEFINE_VICTORY_MONTHS)));
}

bool CHoldTriumphAction::AnyGeneralWonLately() const
{
    const CCountry* actor = CountryOf(GetActor());
    if (actor == nullptr)
        return false;
    // References that no longer lead to a valid character are skipped.
    return std::any_of(actor->GetCharacters().begin(), actor->GetCharacters().end(), [this](const CIdRef& held) {
        const CCharacter* character = held.Get<CCharacter>();
        return character != nullptr && character->IsValid() && WonLately(*character);
    });
}

// Asks only whether the general is alive, serves the actor and has a victory later than the
// default date. How recent the victory is, and the wait between triumphs, are matters for CanSend.
bool CHoldTriumphAction::IsPossible() const
{
    const CCharacter* general = GetGeneral();
    return general != nullptr && general->IsLiving(GetToday()) && general->GetEmployerTag() == GetActor() &&
           CDate() < general->GetLastVictory();
}

// A triumph is an action of a country upon itself, so a request with differing actor and recipient
// is rejected with a reason for the caller.
bool CHoldTriumphAction::IsSoundRequest(std::string& fault) const
{
    if (GetRecipient().GetIndex() != GetActor().GetIndex()) {
        fault = "is addressed to " + GetRecipient().GetLetters() + ", not to its actor";
        return false;
    }
    return CDiplomaticAction::IsSoundRequest(fault);
}

bool CHoldTriumphAction::CanSend() const
{
    if (!CDiplomaticAction::CanSend() || GetToday() < GetNextTriumphDate())
        return false;
    const CCharacter* general = GetGeneral();
    // Before a general is chosen it is enough that one of the country's characters qualifies, so
    // that the action can be opened to pick him.
    return general != nullptr ? WonLately(*general) : AnyGeneralWonLately();
}

std::string CHoldTriumphAction::GetStatusText() const
{
    const CTextAttributes& format = GetSettings().GetTextFormat();
    const CDate next = GetNextTriumphDate();
    // The wait comes first, as it holds whichever general is chosen. After it come the invitation
    // to choose, the lack of a recent victory and finally the full terms.
    if (GetToday() < next)
        return Localise("HOLD_TRIUMPH_NOT_YET") + " \xA7Y" + next.ToLongText(false, format) + "\xA7W.";
    const CCharacter* general = GetGeneral();
    if (general == nullptr)
        return Localise(AnyGeneralWonLately() ? "HOLD_TRIUPH_DESC" : "NO_GEN_TRI");
    if (!WonLately(*general))
        return Localise("NO_GEN_TRI");
    CInternationalizedText text = GetText(TARN_SOURCE_LOCATION, "HOLD_TRIUMPH_CONFIG");
    text.AddVariable("NAME", general->GetName());
    text.AddVariable("COST", FixedPointToStringFixed(GetPrice().GetThousandths(), 2));
    text.AddVariable("LOYALTY", FixedPointToStringFixed(GetDefines().GetCharacter(DEFINE_TRIUMPH_LOYALTY).GetThousandths(), 2));
    return text.GetString(format);
}

void CHoldTriumphAction::GetPartyOpinions(std::vector<int32_t>& opinions, const CCountryTag& /*self*/,
                                          const CCountryTag& /*other*/) const
{
    FillPartyOpinions(opinions, 0);
}

void CHoldTriumphAction::Execute()
{
    ApplySenateReaction();
    CCountry* actor = CountryOf(GetActor());
    CCharacter* general = GetGeneral();
    // The request is checked again when it is carried out, so a general who has died or left the
    // actor's service since gets no triumph and nothing is paid.
    if (!IsPossible() || actor == nullptr || general == nullptr)
        return;
    // Taken once, before anything changes, so that the treasury and the popularity below use the
    // same figure.
    const CFixedPoint price = GetPrice();
    // Widened before the sign is turned, as the lowest 32-bit value has no positive counterpart.
    actor->ChangeTreasury(ClampedFixedFromThousandths(-int64_t{price.GetThousandths()}));
    general->AddLoyalty(GetDefines().GetCharacter(DEFINE_TRIUMPH_LOYALTY));
    // Wealth of 50.000 gives 50000 * 200 / 1000 = 10.000 spent. Against a price of 20.000 that
    // brings 0.500 popularity.
    const CFixedPoint spent =
        FixedFromThousandths(int64_t{general->GetWealth().GetThousandths()} * TRIUMPH_WEALTH_SHARE / 1000);
    general->AddWealth(ClampedFixedFromThousandths(-int64_t{spent.GetThousandths()}));
    // What he spent against what the state paid: -0.001 for a triumph that
    // cost nothing.
    general->AddPopularity(DivideFixed(spent, price));
    // Starts the wait that GetNextTriumphDate measures.
    actor->SetLastVictory(GetToday());
    PostOwnMessage(*this, "TRIUMPH", *general);
}

// ---- Free hands ----

CGiveFreeHandsAction::CGiveFreeHandsAction()
{
    // Until a character is set or read, the reference carries the null character's id and name.
    const CCharacter& none = CCharacter::GetNullCharacter();
    m_character = CIdRef(none.GetId(), none.GetName());
}

CGiveFreeHandsAction::CGiveFreeHandsAction(const CIdRef& envoy, const CCountryTag& actor,
                                           const CCountryTag& recipient, const CDate& date)
    : TDiplomaticActionOfKind(envoy, actor, recipient, date)
{
    const CCharacter& none = CCharacter::GetNullCharacter();
    m_character = CIdRef(none.GetId(), none.GetName());
}

void CGiveFreeHandsAction::SetTargetCharacter(const CCharacter& character)
{
    m_character = CIdRef(character.GetId(), character.GetName());
}

CCharacter* CGiveFreeHandsAction::GetGivenCharacter() const
{
    return CharacterOf(m_character);
}

void CGiveFreeHandsAction::Write(CScriptWriter& writer) const
{
    CDiplomaticAction::Write(writer);
    writer.WriteKeyedId(KEYWORD_FREE_HANDS, m_character.GetId());
}

void CGiveFreeHandsAction::HandleToken(CScriptReader& reader, int32_t keyId)
{
    if (keyId == KEYWORD_FREE_HANDS)
        m_character = CIdRef(reader.ReadId(), std::string());
    else
        CDiplomaticAction::HandleToken(reader, keyId);
}

void CGiveFreeHandsAction::CopyMembersInto(CDiplomaticAction& copy) const
{
    copy.SetTargetProvince(GetTargetProvince());
    if (auto* hands = dynamic_cast<CGiveFreeHandsAction*>(&copy)) {
        hands->m_character = m_character;
        // The copy does not inherit the answer of an earlier check; its own CanSend has to work it
        // out.
        hands->m_affordable = false;
    }
}

// Half the actor's stability cost: 30.000 gives 15.000. A missing actor gives 0.
CFixedPoint CGiveFreeHandsAction::GetPrice() const
{
    const CCountry* actor = CountryOf(GetActor());
    if (actor == nullptr)
        return CFixedPoint();
    // Never a payment to the actor.
    return NotNegative(FixedFromThousandths(int64_t{actor->GetStabilityCost().GetThousandths()} * 1000 / 2000));
}

bool CGiveFreeHandsAction::IsPossible() const
{
    const CCharacter* character = GetGivenCharacter();
    // Membership goes by the character's country, whereas the triumph asks for the employer.
    return character != nullptr && character->IsLiving(GetToday()) && character->GetCountryTag() == GetActor();
}

bool CGiveFreeHandsAction::IsSoundRequest(std::string& fault) const
{
    if (GetRecipient().GetIndex() != GetActor().GetIndex()) {
        fault = "is addressed to " + GetRecipient().GetLetters() + ", not to its actor";
        return false;
    }
    return CDiplomaticAction::IsSoundRequest(fault);
}

bool CGiveFreeHandsAction::CanSend() const
{
    if (!CDiplomaticAction::CanSend())
        return false;
    const CCountry* actor = CountryOf(GetActor());
    // The treasury must exceed the price; an equal amount is not enough. The result is also kept
    // in m_affordable, which has to be mutable for this const method.
    m_affordable = actor != nullptr && GetPrice().GetThousandths() < actor->GetTreasury().GetThousandths();
    return m_affordable;
}

std::string CGiveFreeHandsAction::GetStatusText() const
{
    return Localise("GIVE_FREE_HANDS_DESC");
}

void CGiveFreeHandsAction::GetPartyOpinions(std::vector<int32_t>& opinions, const CCountryTag& /*self*/,
                                            const CCountryTag& /*other*/) const
{
    FillPartyOpinions(opinions, 0);
    opinions[1] = 100;
    opinions[3] = -50;
    opinions[4] = -100;
}

void CGiveFreeHandsAction::Execute()
{
    ApplySenateReaction();
    CCountry* actor = CountryOf(GetActor());
    CCharacter* character = GetGivenCharacter();
    // As with the triumph, nothing is paid or given if the character has died or changed country
    // in the meantime.
    if (!IsPossible() || actor == nullptr || character == nullptr)
        return;
    // Read once and used for both the payment and the wealth: a price of 15.000 leaves the
    // treasury and 1500.000 reaches the character.
    const CFixedPoint price = GetPrice();
    actor->ChangeTreasury(ClampedFixedFromThousandths(-int64_t{price.GetThousandths()}));
    character->AddLoyalty(GetDefines().GetCharacter(DEFINE_FREE_HANDS_LOYALTY));
    character->AddCorruption(GetDefines().GetCharacter(DEFINE_FREE_HANDS_CORRUPTION));
    // A hundred times the price.
    character->AddWealth(ClampedFixedFromThousandths(int64_t{price.GetThousandths()} * 100000 / 1000));
    // Only a holder of a province job has a region to be affected. For any other post the cast
    // gives null, the region stays null and the loop is skipped, while the loyalty, corruption and
    // wealth still apply.
    const auto* post = dynamic_cast<const CProvinceJob*>(&character->GetJob());
    const CMap* map = GetMap();
    const CRegion* region = post != nullptr && post->IsValid() && map != nullptr ? map->FindRegion(post->GetRegion())
                                                                                  : nullptr;
    if (region != nullptr)
        for (const int32_t id : region->GetProvinces()) {
            CProvince* province = FindProvince(id);
            // Both ownership and control are required, so provinces of the region held by others
            // or under occupation get no modifier.
            if (province != nullptr && province->GetOwner() == GetActor() && province->GetController() == GetActor())
                province->AddTimedModifier("GIVE_FREE_HANDSTITLE", FREE_HANDS_DAYS);
        }
    PostOwnMessage(*this, "FREE_HANDS", *character);
}
