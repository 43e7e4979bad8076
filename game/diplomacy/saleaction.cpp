// The sale of a province: when it may be offered, what a buyer thinks of
// the price, and the money and the province changing hands.
#include "game/diplomacy/offeractions.h"
#include "game/diplomacy/offersupport.h"

#include "engine/platform/localisation.h"
#include "engine/platform/log.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"
#include "game/character/character.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/country/countryrelation.h"
#include "game/country/ledger.h"
#include "game/definitions/culture.h"
#include "game/definitions/localise.h"
#include "game/definitions/religion.h"
#include "game/map/gamelink.h"
#include "game/map/map.h"
#include "game/map/province.h"
#include "game/map/provincetemplate.h"
#include "game/state/messagehandler.h"

#include <algorithm>

namespace
{
// The sale proposal dialog.
constexpr int32_t POPUP_SALE = 12;
// The most a treasury holds, in thousandths.
constexpr int64_t TREASURY_LIMIT = 99999000;

// An invalid first tag matches nothing, so two provinces' empty tags with equal indexes never pass
// for one country.
bool SameCountry(const CCountryTag& a, const CCountryTag& b)
{
    return a.IsValid() && a.GetIndex() == b.GetIndex();
}

// A neighbour of the province across a border that can be crossed is
// owned by the country.
bool BordersOwner(const CProvince& province, const CCountryTag& owner)
{
    // Without a map, or for an id the map has no template for, the province counts as bordering
    // nobody.
    const CMap* map = GetMap();
    const CProvinceTemplate* shape = map != nullptr ? map->GetProvinceTemplate(province.GetId()) : nullptr;
    if (shape == nullptr)
        return false;
    for (int32_t i = 0; i < shape->GetAdjacencyCount(); ++i) {
        if (shape->GetAdjacency(i).kind == ADJACENCY_IMPASSABLE)
            continue;
        // One crossable neighbour with the right owner is enough. Who controls that neighbour
        // plays no part, so an occupied one still counts.
        const CProvince* neighbour = FindProvince(shape->GetNeighbourId(i));
        if (neighbour != nullptr && SameCountry(neighbour->GetOwner(), owner))
            return true;
    }
    return false;
}
} // namespace

// The price is raised to 0 here and in HandleToken, so the arithmetic below may take m_amount as
// never negative. The province id is kept unchecked until GetHeldProvince looks it up.
CSellProvinceAction::CSellProvinceAction(const CIdRef& envoy, const CCountryTag& actor, const CCountryTag& recipient,
                                         const CDate& date, int32_t amount, int32_t province)
    : TDiplomaticActionOfKind(envoy, actor, recipient, date), m_amount(std::max(0, amount)), m_province(province)
{
}

void CSellProvinceAction::Write(CScriptWriter& writer) const
{
    // The common members go first, then the sale's own two keys. HandleToken goes by key and not
    // by position, so it reads them back in any order.
    CDiplomaticAction::Write(writer);
    writer.WriteInt(KEYWORD_PROVINCE, m_province);
    writer.WriteInt(KEYWORD_AMOUNT, m_amount);
}

void CSellProvinceAction::HandleToken(CScriptReader& reader, int32_t keyId)
{
    if (keyId == KEYWORD_PROVINCE) {
        reader.ReadInt(m_province);
    } else if (keyId == KEYWORD_AMOUNT) {
        // A price below nothing would pay the buyer.
        int32_t amount = 0;
        reader.ReadInt(amount);
        if (amount < 0)
            TARN_LOG(LOG_ERROR) << "Sale price " << amount << " below 0 read as 0\n";
        m_amount = std::max(0, amount);
    } else {
        // Keys that are not the sale's own belong to the base class; swallowing them here would
        // lose the actor, the recipient and the dates.
        CDiplomaticAction::HandleToken(reader, keyId);
    }
}

std::unique_ptr<CDiplomaticAction> CSellProvinceAction::Clone() const
{
    auto copy = std::make_unique<CSellProvinceAction>();
    // CopyFrom knows nothing of the sale's own members, so those follow by hand. A member added to
    // the class has to be added here as well as in Write and HandleToken.
    copy->CopyFrom(*this);
    copy->m_amount = m_amount;
    copy->m_province = m_province;
    return copy;
}

bool CSellProvinceAction::AtWar() const
{
    return offers::RecordAtWar(*this);
}

// Looks the province up afresh on each call and returns it only while the actor both owns and
// controls it. An occupied province, an unknown id and any id below 1 give null.
CProvince* CSellProvinceAction::GetHeldProvince() const
{
    if (m_province < 1)
        return nullptr;
    CProvince* province = FindProvince(m_province);
    if (province == nullptr || !SameCountry(province->GetOwner(), GetActor()) ||
        !SameCountry(province->GetController(), GetActor()))
        return nullptr;
    return province;
}

bool CSellProvinceAction::IsPossible() const
{
    // Carried out only with a province the actor owns and holds: one that
    // changed hands, or none at all, is refused.
    return CountryOf(GetActor()) != nullptr && CountryOf(GetRecipient()) != nullptr && !AtWar() &&
           GetHeldProvince() != nullptr;
}

// Looser than IsPossible in one point: a negative province id passes, as not yet chosen. An id of
// 0 does not, because GetHeldProvince refuses it.
bool CSellProvinceAction::CanSend() const
{
    if (CountryOf(GetActor()) == nullptr || CountryOf(GetRecipient()) == nullptr || !CDiplomaticAction::CanSend() ||
        AtWar())
        return false;
    // The dialog may not have chosen the province yet.
    return m_province < 0 || GetHeldProvince() != nullptr;
}

std::string CSellProvinceAction::GetStatusText() const
{
    return Localise("SELLPROVTITLE");
}

// Adds up a score in thousandths of a point and returns whole points. The result is not held to 0
// to 100: penalties can take it far below zero. Without a buyer or a province it is 0.
int32_t CSellProvinceAction::GetAcceptChance() const
{
    const CCountry* buyer = CountryOf(GetRecipient());
    const CProvince* province = m_province >= 0 ? FindProvince(m_province) : nullptr;
    if (buyer == nullptr || province == nullptr)
        return 0;
    const CCountryTag& buyerTag = GetRecipient();
    // In thousandths: a x b / 1000 and a / b x 1000, truncated each time.
    const int64_t price = (static_cast<int64_t>(m_amount) + 1) * 1000;
    int64_t v = price != 0 ? 25 * static_cast<int64_t>(province->GetTotalPopulation().GetThousandths()) * 1000 / price
                           : -1;
    // Population for the price is worth 1 to 40 points. With 100 people and a price of 99, 25 x
    // 100000 x 1000 / 100000 gives 25000, or 25 points; a price of 0 mostly meets the upper bound.
    v = std::max<int64_t>(std::min<int64_t>(v, 40000), 1000);
    const bool core = province->IsCore(buyerTag);
    if (core)
        v += 20000;
    // Cultures, religions and their groups are compared by address, which holds only while each
    // definition exists once. The same culture is worth 25 points, a merely related one 10.
    const CCulture& culture = province->GetCulture();
    if (&culture == &buyer->GetPrimaryCulture())
        v += 25000;
    else if (&culture.GetCultureGroup() == &buyer->GetPrimaryCulture().GetCultureGroup())
        v += 10000;
    const CReligion& religion = province->GetReligion();
    if (&religion == &buyer->GetReligion())
        v += 10000;
    else if (&religion.GetGroup() != &buyer->GetReligion().GetGroup())
        v -= 10000;
    // A border with the buyer adds 10 points. With no border, no owned port and no core, 99 points
    // go, which outweighs nearly everything above.
    if (BordersOwner(*province, buyerTag))
        v += 10000;
    else if (!province->HasOwnedPort() && !core)
        v -= 99000;
    // Each core on the province costs one point, whichever country holds it.
    v -= 1000 * static_cast<int64_t>(province->GetCores().size());
    const int64_t treasury = buyer->GetTreasury().GetThousandths();
    if (m_amount > treasury / 1000) {
        // More than the buyer holds: the more so, the less he wants it. A
        // treasury of exactly -1.000 gives nothing to divide by.
        if (treasury + 1000 == 0)
            return 0;
        // The price as a share of the treasury plus one, in thousandths. A price of 200 against
        // 99.000 gives 200000000 / 100000 = 2000, twice the means, and the next line takes 100
        // points off. The product needs 64 bits.
        const int64_t share = static_cast<int64_t>(m_amount) * 1000 * 1000 / (treasury + 1000);
        v -= (share - 1000) * 100000 / 1000;
    }
    return static_cast<int32_t>(std::clamp<int64_t>(v / 1000, INT32_MIN, INT32_MAX));
}

// Only a request opens the dialog; an action that already carries an answer shows nothing.
void CSellProvinceAction::ShowProposal(IProposalScreen& screen)
{
    if (IsRequest())
        screen.OpenProposal(POPUP_SALE, *this, GetActor());
}

void CSellProvinceAction::GetPartyOpinions(std::vector<int32_t>& opinions, const CCountryTag& self,
                                           const CCountryTag& /*other*/) const
{
    // Entries up to index 4 are written below without a check, so this call has to leave at least
    // five.
    FillPartyOpinions(opinions, 0);
    opinions[0] = -100;
    opinions[1] = 50;
    opinions[4] = -50;
    const CCountry* seller = CountryOf(self);
    const CProvince* province = m_province >= 0 ? FindProvince(m_province) : nullptr;
    // Without a seller or a province the three fixed opinions stand, and entries 2 and 3 keep the
    // 0 they were filled with.
    if (seller == nullptr || province == nullptr)
        return;
    if (&province->GetReligion().GetGroup() != &seller->GetReligion().GetGroup())
        opinions[2] = -100;
    if (&province->GetCulture().GetCultureGroup() == &seller->GetPrimaryCulture().GetCultureGroup())
        opinions[3] = -100;
}

void CSellProvinceAction::Execute()
{
    // Comes before every early return, so it runs for a request as well as for either answer.
    ApplySenateReaction();
    CCountry* actor = CountryOf(GetActor());
    CCountry* recipient = CountryOf(GetRecipient());
    if (actor == nullptr || recipient == nullptr || IsRequest())
        return;
    // The province is looked up again because it may have been lost between the offer and the
    // answer; then neither money nor land moves.
    CProvince* province = GetHeldProvince();
    if (province == nullptr)
        return;
    const bool accepted = GetType() == ACTION_ACCEPTED;
    // A refusal only concerns the actor's player, so other machines stop here. An acceptance goes
    // on whoever is local, since it changes the countries themselves.
    if (!accepted && !IsActorLocal())
        return;
    CTextVariables variables = recipient->GetTextVariables();
    variables.Add("RECIPIENT", GetRecipient().GetName());
    variables.Add("MESSENGER", Localise("MESSAGE_HEAD_CHAN"));
    variables.Add("VALUE", std::to_string(m_amount));
    variables.Add("PROVINCE", province->GetName());
    variables.Add("PROV", province->GetName());
    variables.Add("ACTOR", GetActor().GetName());
    if (!accepted) {
        CMessageHandler::GetInstance().PostMessage(
            CMessage("THEYDECLINESELLPROV", std::move(variables), GetActor(), GetRecipient(), 0, std::string()));
        return;
    }
    // The buyer's machine is asked first.
    const char* key = IsRecipientLocal() ? "SELLPROV" : IsActorLocal() ? "WESELLPROV" : "OTHERSELLPROV";
    CMessageHandler::GetInstance().PostMessage(
        CMessage(key, std::move(variables), GetActor(), GetRecipient(), 0, std::string()));
    // The limit is applied in 64 bits before narrowing: a price of 3000000 is 3000000000
    // thousandths, too much for int32_t, and becomes 99999.000. Both ledgers then book the same
    // sum.
    const CFixedPoint money =
        CFixedPoint::FromThousandths(static_cast<int32_t>(std::min(static_cast<int64_t>(m_amount) * 1000, TREASURY_LIMIT)));
    actor->AddIncome(INCOME_EVENT, money);
    recipient->AddExpense(EXPENSE_EVENTS, money);
    // Last, because GetHeldProvince no longer finds the province for the actor once the owner has
    // changed.
    province->ChangeOwner(GetRecipient(), GetToday(), true, true);
}
