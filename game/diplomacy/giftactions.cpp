// The offers that need no answer: the insult, the gift and the claim to a
// throne.
#include "game/diplomacy/offeractions.h"
#include "game/diplomacy/offersupport.h"

#include "engine/platform/localisation.h"
#include "engine/platform/random.h"
#include "engine/platform/strings.h"
#include "game/character/character.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/country/countryrelation.h"
#include "game/country/ledger.h"
#include "game/definitions/gamesettings.h"
#include "game/definitions/localise.h"
#include "game/map/gamelink.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace
{
// Carries out three one-sided dealings between an actor and a recipient country. They share one
// path: IsPossible states the conditions, CanSend joins them to the base class's own, the text
// methods tell the player how things stand, and Execute changes the countries and posts the
// result. Execute applies the senate's reaction first, then stops if either country cannot be
// found. Amounts are integers in thousandths, so -50000 is -50.000. The gift alone moves money, at
// a price worked out from city counts and the recipient's charisma.
constexpr int32_t KIND_CHARISMA = 112;

// The tag of the gift's draws in the synchronisation trace.
constexpr int32_t RANDOM_GIFT = 18;

constexpr int32_t INSULT_RELATION = -50000;
constexpr int32_t CLAIM_RELATION = -25000;
constexpr int32_t CLAIM_BADBOY = 1000;
constexpr int32_t ENVOY_REWARD = 5000;

// The charisma of the country's ruler with the whole points of his
// modifier, at least 0; 0 without a ruler.
int32_t RulerCharisma(const CCountryTag& tag)
{
    const CCountry* country = CountryOf(tag);
    const CCharacter* ruler = country != nullptr ? country->GetMonarch().Get<CCharacter>() : nullptr;
    if (ruler == nullptr)
        return 0;
    // The floor of 0 keeps a negative modifier from pushing the gift's price factor below 1000 or
    // turning its relation gain into a loss.
    return std::max(0, ruler->GetCharisma() + offers::Whole(ruler->GetModifier().GetValue(KIND_CHARISMA)));
}

// Takes 64 bits and bounds before narrowing, so a large product ends at the limit instead of
// wrapping. low must not exceed high.
int32_t Clamp(int64_t value, int32_t low, int32_t high)
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, low, high));
}

// Writes slots 2 and 3 by index, so the vector must be filled beforehand; the three callers run
// FillPartyOpinions first. When either country is missing, both slots keep that fill. Each array
// must hold three values, since the parameters are plain pointers.
void PeaceOpinions(std::vector<int32_t>& opinions, const CCountryTag& self, const CCountryTag& other,
                   int32_t religious[3], int32_t civic[3])
{
    const CCountry* a = CountryOf(self);
    const CCountry* b = CountryOf(other);
    if (a == nullptr || b == nullptr)
        return;
    opinions[2] = offers::ByReligion(*a, *b, religious[0], religious[1], religious[2]);
    opinions[3] = offers::ByCulture(*a, *b, civic[0], civic[1], civic[2]);
}

std::string StatusAtPeace(const CDiplomaticAction& action, const char* peaceful)
{
    // The cooldown outranks the war text, so a player who is both waiting and at war reads about
    // the waiting.
    std::string text = offers::CooldownText(action);
    if (!text.empty())
        return text;
    return Localise(offers::RecordAtWar(action) ? "WEWAR" : peaceful);
}
} // namespace

// ---- The insult ----

bool CInsultAction::IsPossible() const
{
    return CountryOf(GetActor()) != nullptr && CountryOf(GetRecipient()) != nullptr && !offers::RecordAtWar(*this);
}

bool CInsultAction::CanSend() const
{
    return CDiplomaticAction::CanSend() && IsPossible();
}

std::string CInsultAction::GetStatusText() const
{
    return StatusAtPeace(*this, "INSULTDESC");
}

std::string CInsultAction::GetRequestText() const
{
    return offers::RecipientText(*this, "INSULTNEWDESC");
}

void CInsultAction::GetPartyOpinions(std::vector<int32_t>& opinions, const CCountryTag& self,
                                     const CCountryTag& other) const
{
    FillPartyOpinions(opinions, 0);
    // The slots are those FillIntrigueOpinions uses: 0 military, 1 mercantile, 2 religious, 3
    // civic, 4 populist. Slots 2 and 3 come from PeaceOpinions below.
    opinions[0] = 100;
    opinions[1] = -50;
    opinions[4] = -100;
    int32_t religious[3] = {100, 50, -100};
    int32_t civic[3] = {100, 50, -100};
    PeaceOpinions(opinions, self, other, religious, civic);
}

void CInsultAction::Execute()
{
    ApplySenateReaction();
    CCountry* actor = CountryOf(GetActor());
    CCountry* recipient = CountryOf(GetRecipient());
    if (actor == nullptr || recipient == nullptr)
        return;
    actor->ChangeRelation(GetRecipient(), CFixedPoint::FromThousandths(INSULT_RELATION));
    // The insulted side gains the reason for war, against the actor; CClaimAction::Execute gives
    // it to the actor instead.
    recipient->AddCasusBelli(GetActor());
    RewardEnvoy(CFixedPoint::FromThousandths(ENVOY_REWARD));
    PostResultMessage({"WEINSU", "INSUTOUS", "INSUOTHER", offers::PartyVariables(*this), -1});
}

// ---- The gift ----

CFixedPoint CSendGiftAction::GetGiftValue() const
{
    const CCountry* actor = CountryOf(GetActor());
    const CCountry* recipient = CountryOf(GetRecipient());
    const int64_t a = actor != nullptr ? actor->GetNumOfCities() : 0;
    const int64_t r = recipient != nullptr ? recipient->GetNumOfCities() : 0;
    // In thousandths: a x b / 1000 and a / b x 1000, truncated each time.
    const int32_t f1 = Clamp(a * 1000 / 12, 200, 2000);
    // The test also prevents a division by zero for an actor without cities. With 0 or 1 city the
    // ratio is not used and f1, then at its floor of 200, counts twice.
    const int32_t f2 = a > 1 ? Clamp(r * 1000 / a, 200, 2000) : f1;
    const int64_t charm = 1000 + 100 * static_cast<int64_t>(RulerCharisma(GetRecipient()));
    const int32_t m = Clamp(static_cast<int64_t>(f1) * f2 / 1000 * charm / 1000, 330, 3000);
    return CFixedPoint::FromThousandths(20 * m);
}

bool CSendGiftAction::Affordable() const
{
    const CCountry* actor = CountryOf(GetActor());
    // Compares whole thousandths, and a treasury exactly equal to the price is enough.
    return actor != nullptr && actor->GetTreasury().GetThousandths() >= GetGiftValue().GetThousandths();
}

bool CSendGiftAction::IsPossible() const
{
    // The treasury is asked again when the gift arrives: it may have
    // emptied since it was sent.
    return CountryOf(GetActor()) != nullptr && CountryOf(GetRecipient()) != nullptr &&
           !offers::RecordAtWar(*this) && Affordable();
}

bool CSendGiftAction::CanSend() const
{
    return CDiplomaticAction::CanSend() && IsPossible();
}

std::string CSendGiftAction::GetTitle() const
{
    CInternationalizedText text = GetText(TARN_SOURCE_LOCATION, "SENDGIFTTITLE");
    text.AddVariable("COST", FixedPointToStringFixed(GetGiftValue().GetThousandths(), 1));
    return text.GetString(GetSettings().GetTextFormat());
}

std::string CSendGiftAction::GetStatusText() const
{
    // Same order as StatusAtPeace, with the treasury asked last: lack of money is reported only
    // when neither the cooldown nor a war stands in the way.
    std::string text = offers::CooldownText(*this);
    if (!text.empty())
        return text;
    if (offers::RecordAtWar(*this))
        return Localise("WEWAR");
    return Localise(Affordable() ? "SENDGIFTDESC" : "SENDGIFTNOCASH");
}

std::string CSendGiftAction::GetRequestText() const
{
    CInternationalizedText text = GetText(TARN_SOURCE_LOCATION, "SENDGIFTNEWDESC");
    text.AddVariable("COUNTRY", GetRecipient().GetName());
    text.AddVariable("COST", FixedPointToStringFixed(GetGiftValue().GetThousandths(), 1));
    return text.GetString(GetSettings().GetTextFormat());
}

void CSendGiftAction::GetPartyOpinions(std::vector<int32_t>& opinions, const CCountryTag& self,
                                       const CCountryTag& other) const
{
    FillPartyOpinions(opinions, 0);
    // Slot 1 is not set here, so the mercantile party keeps the value from FillPartyOpinions.
    opinions[0] = -100;
    opinions[4] = 50;
    int32_t religious[3] = {-50, 50, 50};
    int32_t civic[3] = {-50, 50, 50};
    PeaceOpinions(opinions, self, other, religious, civic);
}

void CSendGiftAction::Execute()
{
    ApplySenateReaction();
    CCountry* actor = CountryOf(GetActor());
    CCountry* recipient = CountryOf(GetRecipient());
    if (actor == nullptr || recipient == nullptr)
        return;
    // Read once before any money moves, so the expense, the income and the message carry the same
    // amount.
    const CFixedPoint price = GetGiftValue();
    // Two draws on every machine, the actor's monarch's charm read between
    // them.
    const int64_t r1 = Random(RANDOM_GIFT) % 25;
    const int64_t charisma = RulerCharisma(GetActor());
    const int64_t r2 = Random(RANDOM_GIFT) % 3;
    // With r1 = 12, charisma 6 and r2 = 1 the change is 200 x 12 x 7 = 16800, a gain of 16.800.
    // When r1 is 0 the change is 0, yet the price is still paid.
    const int64_t change = 200 * r1 * (charisma + r2);
    const int32_t bounded = Clamp(change, 0, 2 * CCountryRelation::MAX_VALUE);
    actor->AddExpense(EXPENSE_EVENTS, price);
    recipient->AddIncome(INCOME_EVENT, price);
    actor->ChangeRelation(GetRecipient(), CFixedPoint::FromThousandths(bounded));
    offers::Variables variables = offers::PartyVariables(*this);
    variables.emplace_back("VALUE", FixedPointToStringFixed(price.GetThousandths(), 2));
    // Shows the bounded change, the amount handed to ChangeRelation, not the raw product.
    variables.emplace_back("CHANGE", FixedPointToStringFixed(bounded, 2));
    variables.emplace_back("INCDEC", Localise("INCREASED"));
    PostResultMessage({"WEGIFT", "GIFTTOUS", "GIFTTOOTHER", std::move(variables), -1});
}

// ---- The claim ----

bool CClaimAction::IsPossible() const
{
    const CCountry* actor = CountryOf(GetActor());
    // The one condition besides two existing countries is a royal marriage with the recipient; war
    // is not asked about, unlike for the insult and the gift.
    return actor != nullptr && CountryOf(GetRecipient()) != nullptr &&
           actor->GetRelation(GetRecipient()).HasRoyalMarriage();
}

bool CClaimAction::CanSend() const
{
    return CDiplomaticAction::CanSend() && IsPossible();
}

std::string CClaimAction::GetStatusText() const
{
    std::string text = offers::CooldownText(*this);
    if (!text.empty())
        return text;
    return Localise(IsPossible() ? "CLAIMDESC" : "NOCLAIMMARRIAGE");
}

std::string CClaimAction::GetRequestText() const
{
    return offers::RecipientText(*this, "CLAIMNEWDESC");
}

void CClaimAction::GetPartyOpinions(std::vector<int32_t>& opinions, const CCountryTag& self,
                                    const CCountryTag& other) const
{
    FillPartyOpinions(opinions, 0);
    opinions[0] = 100;
    opinions[4] = -100;
    int32_t religious[3] = {100, 50, -50};
    int32_t civic[3] = {100, 50, -50};
    PeaceOpinions(opinions, self, other, religious, civic);
}

void CClaimAction::Execute()
{
    ApplySenateReaction();
    CCountry* actor = CountryOf(GetActor());
    if (actor == nullptr || CountryOf(GetRecipient()) == nullptr)
        return;
    // Every house the actor married into, in the database's order.
    const CCountryDatabase& countries = GetCountryDatabase();
    // The database index also serves as the relation index, so the loop stops at the shorter of
    // the two. The recipient is among those hit when it is married to the actor: with three
    // marriages, three relations fall by 25.000 each.
    for (int32_t index = 0; index < countries.GetCount() && index < actor->GetRelationCount(); ++index)
        if (countries.GetCountry(index) != nullptr && actor->GetRelation(index).HasRoyalMarriage())
            actor->ChangeRelation(countries.GetTagAt(index), CFixedPoint::FromThousandths(CLAIM_RELATION));
    actor->AddCasusBelli(GetRecipient());
    actor->ChangeBadboy(CFixedPoint::FromThousandths(CLAIM_BADBOY));
    PostResultMessage({"WECLAIM", "CLAIMTOUS", "CLAIMTOOTH", offers::PartyVariables(*this), -1});
    if (IsInGame())
        RequestInGameUpdate(0x100);
}
