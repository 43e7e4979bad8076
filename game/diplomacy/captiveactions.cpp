// The ransom of a prisoner and his release: their blocks, texts, chances
// and what each does when carried out.
#include "game/diplomacy/captiveactions.h"
#include "game/diplomacy/actionterms.h"

#include "engine/platform/localisation.h"
#include "engine/platform/log.h"
#include "engine/platform/strings.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"
#include "game/character/character.h"
#include "game/character/characterattributes.h"
#include "game/country/country.h"
#include "game/country/countryrelation.h"
#include "game/country/ledger.h"
#include "game/definitions/gamesettings.h"
#include "game/definitions/government.h"
#include "game/definitions/localise.h"
#include "game/map/gamelink.h"
#include "game/state/messagehandler.h"

#include <algorithm>

namespace
{
// The ransom proposal dialog.
constexpr int32_t POPUP_RANSOM = 15;
// Both amounts are in thousandths: the envoy of an accepted ransom is rewarded with 5.000, and a
// release changes the relation by 25.000.
constexpr int32_t ENVOY_REWARD = 5000;
constexpr int32_t RELEASE_RELATION = 25000;
// Below this effective loyalty a prisoner is worth nothing to his captor.
constexpr int32_t LEAST_VALUED_LOYALTY = 40000;

// Keeps the rule that a stored price is never negative. An amount of -2500 thousandths is logged
// under the name in what and comes back as 0; zero and above pass unchanged.
CFixedPoint NotBelowZero(CFixedPoint amount, const char* what)
{
    if (amount.GetThousandths() >= 0)
        return amount;
    TARN_LOG(LOG_ERROR) << what << " " << amount.GetThousandths() << " below 0 read as 0\n";
    return CFixedPoint();
}

// The request text and the result message both format the price through this, so the two show it
// alike.
std::string Cash(CFixedPoint amount)
{
    return FixedPointToStringFixed(amount.GetThousandths(), 2);
}

// The character the reference names, when it is one.
CCharacter* CharacterOf(CIdRef& reference)
{
    // Resolve works on a non-const reference, which is why m_prisoner is mutable behind the const
    // GetPrisoner of both actions. A character that is found but not valid also comes back as
    // null, so callers need only the null test.
    CCharacter* character = reference.Resolve<CCharacter>();
    return character != nullptr && character->IsValid() ? character : nullptr;
}

// The religion and culture opinion of a prisoner deal: -100 across groups,
// 50 for the same, -50 within one group.
void PrisonerOpinions(std::vector<int32_t>& opinions, const CCountryTag& self, const CCountryTag& other)
{
    // The indexed writes below do not grow the vector, so it must hold at least five entries once
    // this returns.
    CDiplomaticAction::FillPartyOpinions(opinions, 0);
    // Slot 1 is left to the caller, the only slot in which the two actions differ: 100 for a
    // ransom, -100 for a release. If either country is missing, slots 2 and 3 keep what the fill
    // gave them.
    opinions[0] = -100;
    opinions[4] = 100;
    const CCountry* a = CountryOf(self);
    const CCountry* b = CountryOf(other);
    if (a == nullptr || b == nullptr)
        return;
    opinions[2] = offers::ByReligion(*a, *b, -100, -50, 50);
    opinions[3] = offers::ByCulture(*a, *b, -100, -50, 50);
}
} // namespace

// ---- Ransom ----

CRansomAction::CRansomAction(const CIdRef& envoy, const CCountryTag& actor, const CCountryTag& recipient,
                             const CDate& date, CFixedPoint amount, const CIdRef& prisoner)
    : TDiplomaticActionOfKind(envoy, actor, recipient, date), m_prisoner(prisoner)
{
    // Goes through the setter and not the initialiser list, so that a negative price is caught
    // here too.
    SetAmount(amount);
}

void CRansomAction::SetAmount(CFixedPoint amount)
{
    m_amount = NotBelowZero(amount, "Ransom");
}

void CRansomAction::SetPrisoner(const CCharacter& prisoner)
{
    m_prisoner = CIdRef(prisoner.GetId(), prisoner.GetName());
}

CCharacter* CRansomAction::GetPrisoner() const
{
    return CharacterOf(m_prisoner);
}

void CRansomAction::Write(CScriptWriter& writer) const
{
    CDiplomaticAction::Write(writer);
    // Only the id is written. The name held in the reference is lost on saving, and the texts take
    // it from the character found by GetPrisoner.
    writer.WriteKeyedId(KEYWORD_IS_PRISONER, m_prisoner.GetId());
    writer.WriteFixedPoint(KEYWORD_AMOUNT, m_amount);
}

void CRansomAction::HandleToken(CScriptReader& reader, int32_t keyId)
{
    if (keyId == KEYWORD_IS_PRISONER) {
        m_prisoner = CIdRef(reader.ReadId(), std::string());
    } else if (keyId == KEYWORD_AMOUNT) {
        CFixedPoint amount;
        reader.ReadFixedPoint(amount);
        // The price from a block passes the same check as one set in code, so a negative one is
        // logged and becomes 0.
        SetAmount(amount);
    } else {
        CDiplomaticAction::HandleToken(reader, keyId);
    }
}

std::unique_ptr<CDiplomaticAction> CRansomAction::Clone() const
{
    // The ransom builds its whole copy here, where the release only overrides CopyMembersInto. A
    // member added to this class must be copied below as well, or clones will carry its default
    // value.
    auto copy = std::make_unique<CRansomAction>();
    copy->CopyFrom(*this);
    copy->m_amount = m_amount;
    copy->m_prisoner = m_prisoner;
    return copy;
}

std::string CRansomAction::GetStatusText() const
{
    return IsDiplomatEnRoute(*this) ? GetEnRouteText(*this) : Localise("RANSOM_DESC");
}

std::string CRansomAction::GetRequestText() const
{
    const CCharacter* prisoner = GetPrisoner();
    CInternationalizedText text = GetText(TARN_SOURCE_LOCATION, "RANSOM_REQDESC");
    text.AddVariable("PRISONER", prisoner != nullptr ? prisoner->GetName() : Localise("DIP_NONE"));
    text.AddVariable("CASH", Cash(m_amount));
    return text.GetString(GetSettings().GetTextFormat());
}

bool CRansomAction::IsPossible() const
{
    if (!CDiplomaticAction::IsPossible() || CountryOf(GetActor()) == nullptr || offers::RecordAtWar(*this))
        return false;
    // While a character is held, GetCountryTag names his captor and GetPrisonerHome the country he
    // was taken from. For a ransom the captor is the recipient and the home is the actor; a
    // release has them the other way round.
    const CCharacter* prisoner = GetPrisoner();
    return prisoner != nullptr && prisoner->IsPrisoner() && prisoner->GetPrisonerHome() == GetActor() &&
           prisoner->GetCountryTag().GetIndex() == GetRecipient().GetIndex() && IsAffordableRequest(m_amount);
}

bool CRansomAction::IsSoundRequest(std::string& fault) const
{
    if (!CDiplomaticAction::IsSoundRequest(fault) || !IsSoundAmount(m_amount, fault))
        return false;
    // A prisoner freed since the offer was sent is asked as it runs; one
    // held by a third country was never the recipient's to give.
    const CCharacter* prisoner = GetPrisoner();
    // A character who is no longer a prisoner passes this test whatever his country, and is turned
    // down later by IsPossible. A character who cannot be found fails at once.
    if (prisoner == nullptr ||
        (prisoner->IsPrisoner() && prisoner->GetCountryTag().GetIndex() != GetRecipient().GetIndex())) {
        // The number comes from the reference, since the character may be null here.
        fault = "ransoms character " + std::to_string(m_prisoner.GetId().GetNumber()) + ", whom " +
                GetRecipient().GetLetters() + " does not hold";
        return false;
    }
    return true;
}

bool CRansomAction::CanSend() const
{
    // War is tested here and again in IsPossible, because it can break out between sending and
    // arrival.
    return CDiplomaticAction::CanSend() && !offers::RecordAtWar(*this);
}

// Value is skill times youth times loyalty, in integer thousandths. With attributes 8, 7 and 5,
// age 30 and loyalty 80.000: skill is 20, youth 1000, worth 20000, the loyalty share 800, and the
// result 800 * 20000 / 1000 = 16000, that is 16.000.
int64_t CRansomAction::GetPrisonerValue() const
{
    const CCharacter* prisoner = GetPrisoner();
    if (prisoner == nullptr)
        return 0;
    // The first operand is widened so that the sum and the products below are worked out in 64
    // bits.
    const int64_t skill = int64_t{prisoner->GetEffectiveAttribute(ATTRIBUTE_FINESSE)} +
                          prisoner->GetEffectiveAttribute(ATTRIBUTE_MARTIAL) +
                          prisoner->GetEffectiveAttribute(ATTRIBUTE_CHARISMA);
    // A prisoner born this year counts as one year old: thirty times his
    // skill at most, never a division by nothing.
    const float age = static_cast<float>(std::max(prisoner->GetAge(), 1));
    // Adding 0.0005 rounds to the nearest thousandth before the cast cuts off the rest: at age 45,
    // 30 / 45 gives 667 and not 666.
    const auto youth = static_cast<int64_t>((30.0f / age + 0.0005f) * 1000.0f);
    const int64_t worth = skill * 1000 * youth / 1000;
    // Scales loyalty to a share of 100 in thousandths, so 100.000 becomes 1000 and leaves the
    // worth whole.
    const int64_t loyalty = int64_t{prisoner->GetEffectiveLoyalty().GetThousandths()} * 1000 / 100000;
    return loyalty * worth / 1000;
}

// The chance is mainly the price as a percentage of the prisoner's value, adjusted by how the
// captor stands to the actor. The sum is not held to the range 0 to 100 here.
int32_t CRansomAction::GetAcceptChance() const
{
    const CCharacter* prisoner = GetPrisoner();
    const CCountry* actor = CountryOf(GetActor());
    const CCountry* recipient = CountryOf(GetRecipient());
    if (m_amount.GetThousandths() == 0 || prisoner == nullptr || actor == nullptr || recipient == nullptr)
        return 0;
    const int64_t value = GetPrisonerValue();
    // The zero test also guards the division below. The value can be 0 even for a loyal prisoner,
    // when his attributes add up to nothing.
    if (prisoner->GetEffectiveLoyalty().GetThousandths() < LEAST_VALUED_LOYALTY || value == 0)
        return 0;
    // An offer of 12.500 for a prisoner worth 16.000 gives 78.125, which counts as 78 once cast;
    // paying the full value gives 100.
    const float price = 100.0f * (static_cast<float>(m_amount.GetThousandths()) / 1000.0f) /
                        (static_cast<float>(value) / 1000.0f);
    // The relation is the recipient's view of the actor, since it is the captor who decides.
    const CCountryRelation& relation = recipient->GetRelation(GetActor());
    // If Whole gives 50 for the relation and 3 for the badboy, a price of 78 makes 5 - 3 + 78 =
    // 80. The division drops the remainder, so a relation of 59 also adds 5.
    int32_t chance = offers::Whole(relation.GetValue()) / 10 - offers::Whole(actor->GetBadboy()) +
                     static_cast<int32_t>(price);
    // The arguments run in the same order as in PrisonerOpinions: -10 across groups, 0 within one
    // group, 5 for the same religion.
    chance += offers::ByReligion(*actor, *recipient, -10, 0, 5);
    // Compares addresses, so both countries must refer to the very same government definition.
    if (&actor->GetGovernment() == &recipient->GetGovernment())
        chance += 2;
    if (relation.HasAlliance())
        chance += 10;
    if (relation.OtherReceivesTribute())
        chance += 10;
    if (relation.HasCoreClaim())
        chance -= 10;
    return static_cast<int32_t>(static_cast<float>(chance) + GetEnvoyWeight(*this));
}

void CRansomAction::ShowProposal(IProposalScreen& screen)
{
    // An action that has already been answered has nothing left to ask, so no dialog opens for it.
    if (IsRequest())
        screen.OpenProposal(POPUP_RANSOM, *this, GetActor());
}

void CRansomAction::GetPartyOpinions(std::vector<int32_t>& opinions, const CCountryTag& self,
                                     const CCountryTag& other) const
{
    PrisonerOpinions(opinions, self, other);
    opinions[1] = 100;
}

void CRansomAction::Execute()
{
    // Runs before the early return, so the senate reacts even when the action is still a request
    // and nothing else happens.
    ApplySenateReaction();
    CCountry* actor = CountryOf(GetActor());
    CCountry* recipient = CountryOf(GetRecipient());
    if (actor == nullptr || recipient == nullptr || IsRequest())
        return;
    CCharacter* prisoner = GetPrisoner();
    CTextVariables variables = recipient->GetTextVariables();
    variables.Add("RECIPIENT", GetRecipient().GetName());
    variables.Add("MESSENGER", Localise("MESSAGE_HEAD_CHAN"));
    variables.Add("CASH", Cash(m_amount));
    variables.Add("ACTOR", GetActor().GetName());
    variables.Add("NAME", prisoner != nullptr ? prisoner->GetName() : Localise("DIP_NONE"));
    // Any type other than accepted that gets this far is handled as a refusal: no money moves and
    // the prisoner stays where he is.
    if (GetType() == ACTION_ACCEPTED) {
        RewardEnvoy(CFixedPoint::FromThousandths(ENVOY_REWARD));
        variables.Add("ACCEPT", Localise("DIP_ACCEPT"));
        // Paid whatever the actor's treasury holds.
        recipient->AddIncome(INCOME_EVENT, m_amount);
        // The same amount is booked as the captor's income and the actor's expense, so the deal
        // neither creates nor destroys money.
        actor->AddExpense(EXPENSE_EVENTS, m_amount);
        if (prisoner != nullptr)
            prisoner->Release();
        if (IsActorLocal())
            PlayInterfaceSound("action_success");
        // The last ruler of a monarchy comes home to his throne.
        CCountry* home = prisoner != nullptr ? CountryOf(prisoner->GetEmployerTag()) : nullptr;
        // The home is looked up after the release, by the employer tag. The list must be known to
        // hold an entry before back() is called on it below.
        if (home != nullptr && home->GetGovernment().GetKind() == GOVERNMENT_MONARCHY &&
            !home->GetPreviousMonarchs().empty()) {
            // Only the latest entry counts: a prisoner who ruled earlier and was followed by
            // another monarch is freed without regaining the throne.
            const CCharacter* last = home->GetPreviousMonarchs().back().Get<CCharacter>();
            if (last != nullptr && last->IsValid() && last == prisoner)
                home->SetMonarch(*prisoner);
        }
    } else {
        if (IsActorLocal())
            PlayInterfaceSound("action_failure");
        variables.Add("ACCEPT", Localise("DIP_DECLINE"));
    }
    // The captor's own machine hears nothing of it.
    const char* key = IsActorLocal() ? "RANSOMWE" : IsRecipientLocal() ? nullptr : "RANSOMOTHER";
    // The variables are moved into the message, so nothing may read them after this.
    if (key != nullptr)
        CMessageHandler::GetInstance().PostMessage(
            CMessage(key, std::move(variables), GetActor(), GetRecipient(), actor->GetCapital(), std::string()));
}

// ---- Release ----

CReleaseAction::CReleaseAction(const CIdRef& envoy, const CCountryTag& actor, const CCountryTag& recipient,
                               const CDate& date, const CIdRef& prisoner)
    : TDiplomaticActionOfKind(envoy, actor, recipient, date), m_prisoner(prisoner)
{
}

void CReleaseAction::SetPrisoner(const CCharacter& prisoner)
{
    m_prisoner = CIdRef(prisoner.GetId(), prisoner.GetName());
}

CCharacter* CReleaseAction::GetPrisoner() const
{
    return CharacterOf(m_prisoner);
}

void CReleaseAction::Write(CScriptWriter& writer) const
{
    CDiplomaticAction::Write(writer);
    // The release keeps its prisoner under a different keyword from the ransom, so the two blocks
    // cannot be read by each other's HandleToken.
    writer.WriteKeyedId(KEYWORD_TARGET, m_prisoner.GetId());
}

void CReleaseAction::HandleToken(CScriptReader& reader, int32_t keyId)
{
    if (keyId == KEYWORD_TARGET)
        m_prisoner = CIdRef(reader.ReadId(), std::string());
    else
        CDiplomaticAction::HandleToken(reader, keyId);
}

void CReleaseAction::CopyMembersInto(CDiplomaticAction& copy) const
{
    // A copy of another kind is left untouched.
    if (auto* release = dynamic_cast<CReleaseAction*>(&copy))
        release->m_prisoner = m_prisoner;
}

std::string CReleaseAction::GetStatusText() const
{
    return IsDiplomatEnRoute(*this) ? GetEnRouteText(*this) : Localise("RELEASE_DESC");
}

std::string CReleaseAction::GetRequestText() const
{
    const CCharacter* prisoner = GetPrisoner();
    CInternationalizedText text = GetText(TARN_SOURCE_LOCATION, "RELEASENEWDESC");
    text.AddVariable("NAME", prisoner != nullptr ? prisoner->GetName() : Localise("DIP_NONE"));
    // The home is read from the prisoner, so when he is gone both the name and the country fall
    // back to the placeholder.
    text.AddVariable("COUNTRY", prisoner != nullptr ? prisoner->GetPrisonerHome().GetName() : Localise("DIP_NONE"));
    return text.GetString(GetSettings().GetTextFormat());
}

bool CReleaseAction::IsPossible() const
{
    if (!CDiplomaticAction::IsPossible())
        return false;
    // Here the actor is the captor and the recipient is the prisoner's home.
    const CCharacter* prisoner = GetPrisoner();
    return prisoner != nullptr && prisoner->IsPrisoner() &&
           prisoner->GetCountryTag().GetIndex() == GetActor().GetIndex() &&
           prisoner->GetPrisonerHome().GetIndex() == GetRecipient().GetIndex();
}

bool CReleaseAction::IsSoundRequest(std::string& fault) const
{
    // A prisoner freed since the release was sent is asked as it runs; one
    // held by another country, or from a third, was never the actor's to
    // release to the recipient.
    const CCharacter* prisoner = GetPrisoner();
    // A freed character passes whatever his countries and is left for IsPossible to refuse. Past
    // this block the prisoner is known not to be null, which the envoy comparison below relies on.
    if (prisoner == nullptr ||
        (prisoner->IsPrisoner() && (prisoner->GetCountryTag().GetIndex() != GetActor().GetIndex() ||
                                    prisoner->GetPrisonerHome().GetIndex() != GetRecipient().GetIndex()))) {
        fault = "releases character " + std::to_string(m_prisoner.GetId().GetNumber()) + ", no prisoner of " +
                GetActor().GetLetters() + " from " + GetRecipient().GetLetters();
        return false;
    }
    // The prisoner may carry his own release home.
    if (GetCharacterRef().GetId() == prisoner->GetId())
        return CountryOf(GetActor()) != nullptr && CountryOf(GetRecipient()) != nullptr &&
               GetActor().GetIndex() != GetRecipient().GetIndex();
    // An ordinary envoy gets the full base check. A prisoner carrying his own release skips it and
    // needs only two existing, different countries.
    return CDiplomaticAction::IsSoundRequest(fault);
}

bool CReleaseAction::HasSendableEnvoy() const
{
    const CCharacter* prisoner = GetPrisoner();
    // Must follow the same rule as IsSoundRequest, by comparing ids, so that a release carried by
    // the prisoner passes both.
    if (prisoner != nullptr && GetCharacterRef().GetId() == prisoner->GetId())
        return true;
    return CDiplomaticAction::HasSendableEnvoy();
}

void CReleaseAction::GetPartyOpinions(std::vector<int32_t>& opinions, const CCountryTag& self,
                                      const CCountryTag& other) const
{
    PrisonerOpinions(opinions, self, other);
    opinions[1] = -100;
}

// There is no branch for an answer: the prisoner is freed as soon as both countries and he himself
// are found.
void CReleaseAction::Execute()
{
    ApplySenateReaction();
    CCountry* actor = CountryOf(GetActor());
    CCountry* recipient = CountryOf(GetRecipient());
    CCharacter* prisoner = GetPrisoner();
    if (actor == nullptr || recipient == nullptr || prisoner == nullptr)
        return;
    // Copied before Release, so the message and the choice of its key below still use the country
    // he was held from.
    const CCountryTag home = prisoner->GetPrisonerHome();
    CTextVariables variables = recipient->GetTextVariables();
    // The recipient named in the message is the prisoner's home, not the tag the action was sent
    // to.
    variables.Add("RECIPIENT", home.GetName());
    variables.Add("MESSENGER", Localise("MESSAGE_HEAD_CHAN"));
    variables.Add("ACTOR", GetActor().GetName());
    variables.Add("NAME", prisoner->GetName());
    prisoner->Release();
    actor->ChangeRelation(GetRecipient(), CFixedPoint::FromThousandths(RELEASE_RELATION));
    // Told by the prisoner's home, not by the parties.
    const bool homeLocal = home.IsValid() && home.GetIndex() == GetPlayerTagIndex();
    // Posted on every machine that gets this far, unlike the ransom, which stays silent for the
    // captor; only the key depends on who is playing.
    CMessageHandler::GetInstance().PostMessage(CMessage(homeLocal ? "RELEASEUS" : "RELEASEOTHER", std::move(variables),
                                                        GetActor(), GetRecipient(), actor->GetCapital(),
                                                        std::string()));
}
