// The dealings with a barbarian horde: how likely the barbarians are to
// take each offer, and what it does when they do.
#include "game/diplomacy/barbarianactions.h"
#include "game/diplomacy/actionterms.h"

#include "engine/platform/localisation.h"
#include "engine/platform/log.h"
#include "engine/platform/strings.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"
#include "game/character/character.h"
#include "game/character/court.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/country/countryrelation.h"
#include "game/country/diplomacy.h"
#include "game/country/ledger.h"
#include "game/definitions/culture.h"
#include "game/definitions/defines.h"
#include "game/definitions/fixedpointmath.h"
#include "game/definitions/gamesettings.h"
#include "game/definitions/graphicalculturetype.h"
#include "game/definitions/localise.h"
#include "game/map/gamelink.h"
#include "game/map/map.h"
#include "game/map/province.h"
#include "game/map/provincetemplate.h"
#include "game/military/horde.h"
#include "game/military/hordes.h"
#include "game/military/revolts.h"
#include "game/military/unit.h"
#include "game/state/messagehandler.h"

#include <algorithm>
#include <memory>

namespace
{
constexpr int32_t ENVOY_REWARD = 5000;
// Country defines: the settlers a horde's strength makes, and the share of
// a province's freedmen above which they take the settlers' culture.
constexpr int32_t DEFINE_SETTLERS = 17;
constexpr int32_t DEFINE_SETTLED_CULTURE = 18;
constexpr int32_t FREEDMEN = 1;
// A client's tribute is a twelfth of its tax income, halved; the client
// and its patron are as close as relations go.
constexpr int32_t CLIENT_RELATION = 500000;

// Turns thousandths into whole units for the chance formulas: 2500 becomes 2.5. Code that changes
// the game's state keeps to integers instead.
float Units(CFixedPoint value)
{
    return static_cast<float>(value.GetThousandths()) / 1000.0f;
}

// The chance formulas clamp only the part that describes the situation. The envoy's term is added
// afterwards, so a finished chance can exceed 100.
float Clamp100(float x)
{
    return std::clamp(x, 0.0f, 100.0f);
}

// The validity test keeps a province without an owner from matching a tag that is itself invalid.
bool Owns(const CProvince& province, const CCountryTag& tag)
{
    return province.GetOwner().IsValid() && province.GetOwner() == tag;
}

// The horde's listed provinces the country owns, in list order.
std::vector<CProvince*> OwnedHordeProvinces(const CHorde& horde, const CCountryTag& tag)
{
    // Ids that lead to no province are skipped, so callers may use each pointer without a test.
    // The list is a snapshot and does not follow later changes of ownership.
    std::vector<CProvince*> owned;
    for (const int32_t id : horde.GetProvinces())
        if (CProvince* province = FindProvince(id); province != nullptr && Owns(*province, tag))
            owned.push_back(province);
    return owned;
}
} // namespace

// ---- The shared part ----

void CBarbarianAction::SetHordeArmy(const CUnit& army)
{
    m_army = CIdRef(army.GetId(), army.GetName());
}

CUnit* CBarbarianAction::GetArmy() const
{
    // The army is kept as an id reference and resolved on each call, so the result must be tested
    // every time.
    return m_army.Get<CArmy>();
}

// The horde itself is not stored: it is looked up from the army each time. Once the army is gone
// or belongs to no listed horde the result is null, and that is how the rest of the code learns
// that there is nobody left to deal with.
CHorde* CBarbarianAction::GetHorde() const
{
    const CUnit* army = GetArmy();
    const CHordes* hordes = GetHordes();
    return army != nullptr && hordes != nullptr ? hordes->FindHorde(*army) : nullptr;
}

void CBarbarianAction::CopyMembersInto(CDiplomaticAction& copy) const
{
    // The province is set before the army, so the copied army stands at the end even if setting a
    // province selects one. A copy of some other kind of action receives the province alone.
    copy.SetTargetProvince(GetTargetProvince());
    if (auto* barbarian = dynamic_cast<CBarbarianAction*>(&copy))
        barbarian->m_army = m_army;
}

void CBarbarianAction::WriteArmy(CScriptWriter& writer) const
{
    writer.WriteKeyedId(KEYWORD_UNIT, m_army.GetId());
}

// Returns false without reading anything when the key is not its own, so the caller can pass the
// same token on to the base class.
bool CBarbarianAction::ReadArmy(CScriptReader& reader, int32_t keyId)
{
    if (keyId != KEYWORD_UNIT)
        return false;
    // Only the id is saved, so the name of the reference stays empty after loading.
    m_army = CIdRef(reader.ReadId(), std::string());
    return true;
}

void CBarbarianAction::TargetHorde(CProvince* province)
{
    // The qualified call runs the base version directly, so an override that forwards to this
    // method does not call itself again. If the province holds no horde with an army, the army
    // chosen earlier is kept.
    CDiplomaticAction::SetTargetProvince(province);
    const CHordes* hordes = GetHordes();
    CHorde* horde = province != nullptr && hordes != nullptr ? hordes->FindHordeContaining(*province) : nullptr;
    if (CUnit* army = horde != nullptr ? horde->GetArmy() : nullptr)
        SetHordeArmy(*army);
}

// Gathers what the acceptance formulas weigh. The terms may be used only when this returns true;
// after the early return only the army and the horde have been filled in.
bool CBarbarianAction::GetTerms(STerms& terms) const
{
    terms.army = GetArmy();
    terms.horde = GetHorde();
    // The horde must also name this very army as its own, otherwise the strengths below would
    // describe two different things.
    if (terms.army == nullptr || terms.horde == nullptr || terms.horde->GetArmy() != terms.army)
        return false;
    terms.strength = Units(terms.army->GetTotalStrength());
    terms.hordeStrength = Units(terms.horde->GetStrength());
    // Sums the actor's units in the provinces next to the army. Units standing in the army's own
    // province are not counted, and neither are those of other countries, allies included.
    float around = 0.0f;
    const CMap* map = GetMap();
    const CProvinceTemplate* shape = map != nullptr ? map->GetProvinceTemplate(terms.army->GetLocation()) : nullptr;
    for (int32_t i = 0; shape != nullptr && i < shape->GetAdjacencyCount(); ++i) {
        const CProvince* neighbour = FindProvince(shape->GetNeighbourId(i));
        if (neighbour == nullptr)
            continue;
        for (const CUnit* unit : neighbour->GetUnits())
            if (unit->GetOwner() == GetActor())
                around += Units(unit->GetTotalStrength());
    }
    // How far the actor outweighs the army from around it: neighbouring units of 6.0 and 10.0
    // against an army of 8.0 give 2.0. With nobody nearby it is 0, which wipes out every formula
    // that multiplies by it.
    terms.ratio = terms.strength > 0.0f ? around / terms.strength : 0.0f;
    const std::vector<CProvince*> owned = OwnedHordeProvinces(*terms.horde, GetActor());
    terms.owned = static_cast<int32_t>(owned.size());
    terms.listed = static_cast<int32_t>(terms.horde->GetProvinces().size());
    // True only when the army stands in a province that is on the horde's list and also owned by
    // the actor.
    terms.ownsLocation = std::any_of(owned.begin(), owned.end(), [&](const CProvince* province) {
        return province->GetId() == terms.army->GetLocation();
    });
    // An army of no strength weighs nothing against anything.
    return terms.strength > 0.0f;
}

float CBarbarianAction::GetEnvoyTerm() const
{
    return GetEnvoyWeight(*this);
}

std::string CBarbarianAction::HordeName() const
{
    const CHorde* horde = GetHorde();
    return horde != nullptr ? horde->GetCountryName() : std::string();
}

std::string CBarbarianAction::OwnedListText() const
{
    const CHorde* horde = GetHorde();
    if (horde == nullptr)
        return std::string();
    // The separator is put before every name but the first, giving "A, B, C". The text stays empty
    // when the actor owns none of the horde's provinces.
    std::string list;
    for (const CProvince* province : OwnedHordeProvinces(*horde, GetActor()))
        list += (list.empty() ? "" : ", ") + province->GetName();
    return list;
}

// Reads the name and the place from the horde it is given instead of looking it up again, so it
// still works after the army has been released. The effects call it before they dissolve the
// horde.
void CBarbarianAction::PostOutcome(const char* key, CHorde& horde) const
{
    // Only the actor's player hears of it.
    CCountry* actor = CountryOf(GetActor());
    if (!IsActorLocal() || actor == nullptr)
        return;
    CTextVariables variables = actor->GetTextVariables();
    variables.Add("MESSENGER", Localise("MESSAGE_HEAD_MARS"));
    variables.Add("NAME", horde.GetCountryName());
    // A horde without a location is reported with province id 0.
    const CProvince* where = horde.GetLocation();
    CMessageHandler::GetInstance().PostMessage(CMessage(key, std::move(variables), GetActor(), GetRecipient(),
                                                        where != nullptr ? where->GetId() : 0, std::string()));
}

// The common course of every barbarian action: the senate reacts, the horde is looked up, then the
// answer is carried out. On acceptance the envoy is rewarded and the effect does the rest,
// including its own message; a refusal only plays a sound and posts the decline key. Any other
// state of the action changes nothing further.
void CBarbarianAction::ExecuteFrame(const char* declineKey, CEffect effect)
{
    ApplySenateReaction();
    // A horde gone, or merged away, leaves nothing to do and nothing to say.
    CHorde* horde = GetHorde();
    // The effects rely on this test: they receive a horde that has an army and use both without
    // asking again.
    if (horde == nullptr || horde->GetArmy() == nullptr)
        return;
    if (GetType() == ACTION_ACCEPTED) {
        RewardEnvoy(CFixedPoint::FromThousandths(ENVOY_REWARD));
        if (IsActorLocal())
            PlayInterfaceSound("action_success");
        // Runs whoever the actor is; only the sounds depend on a local player.
        effect(*this, *horde);
    } else if (GetType() == ACTION_DECLINED) {
        if (IsActorLocal())
            PlayInterfaceSound("action_failure");
        PostOutcome(declineKey, *horde);
    }
}

// ---- Surrender ----

CBarbarianSurrenderAction::CBarbarianSurrenderAction(const CIdRef& envoy, const CCountryTag& actor,
                                                     const CCountryTag& recipient, const CDate& date)
    : TBarbarianAction(envoy, actor, recipient, date)
{
}

std::string CBarbarianSurrenderAction::GetStatusText() const
{
    return Localise("BARB_SURRENDER_DESC");
}

std::string CBarbarianSurrenderAction::GetRequestText() const
{
    if (GetHorde() == nullptr)
        return std::string();
    CInternationalizedText text = GetText(TARN_SOURCE_LOCATION, "BARB_SURRENDER_REQ_DESC");
    text.AddVariable("NAME", HordeName());
    return text.GetString(GetSettings().GetTextFormat());
}

// Needs neighbouring units at least as strong as the army. With army strength 4, horde strength
// 10, 2 of 3 listed provinces owned and ratio 1.5, the sum is 60 - 20 - 5 = 35, times 1.5 = 52.5.
// Half of an envoy term of 8 brings it to 56.5, cut to 56.
int32_t CBarbarianSurrenderAction::GetAcceptChance() const
{
    STerms t;
    if (!GetTerms(t) || t.ratio < 1.0f)
        return 0;
    // Each province the actor owns lowers the chance by 10 before the ratio is applied, and each
    // listed one he does not own by 5, since owned minus listed is never above 0.
    const float x = Clamp100((100.0f * (1.0f - t.strength / t.hordeStrength) - 10.0f * static_cast<float>(t.owned) +
                              5.0f * static_cast<float>(t.owned - t.listed)) *
                             t.ratio);
    return static_cast<int32_t>(GetEnvoyTerm() * 0.5f + x);
}

void CBarbarianSurrenderAction::GetPartyOpinions(std::vector<int32_t>& opinions, const CCountryTag& /*self*/,
                                                 const CCountryTag& /*other*/) const
{
    FillPartyOpinions(opinions, 100);
    opinions[4] = 0;
}

void CBarbarianSurrenderAction::Execute()
{
    ExecuteFrame("BARB_SURRENDER_DECLINE", [](CBarbarianAction& action, CHorde& horde) {
        // Not tested for null, because the frame found this horde through the same list.
        CHordes* hordes = GetHordes();
        hordes->CreditDefeat(horde, action.GetCharacter());
        action.PostOutcome("BARB_SURRENDER_ACCEPT", horde);
        // The ruler is credited as well, from the same treasury: the horde's
        // spoils are shared out twice.
        const CCountry* actor = CountryOf(action.GetActor());
        CCharacter* ruler = actor != nullptr ? actor->GetMonarch().Get<CCharacter>() : nullptr;
        hordes->CreditDefeat(horde, ruler);
        // Dissolving comes last, since the credits and the message above still read the horde.
        horde.SetDissolved();
    });
}

// ---- Client ----

CBarbarianClientAction::CBarbarianClientAction(const CIdRef& envoy, const CCountryTag& actor,
                                               const CCountryTag& recipient, const CDate& date)
    : TBarbarianAction(envoy, actor, recipient, date)
{
}

std::string CBarbarianClientAction::GetStatusText() const
{
    return Localise("BARB_CLIENT_DESC");
}

std::string CBarbarianClientAction::GetRequestText() const
{
    if (GetHorde() == nullptr)
        return std::string();
    CInternationalizedText text = GetText(TARN_SOURCE_LOCATION, "BARB_CLIENT_REQ_DESC");
    text.AddVariable("NAME", HordeName());
    text.AddVariable("COUNTRY", HordeName());
    text.AddVariable("LIST", OwnedListText());
    return text.GetString(GetSettings().GetTextFormat());
}

// Without a province of the actor's on the horde's list there is nothing to hand over, and the
// chance is 0. With equal strengths, ratio 1 and two owned provinces the situation gives 66; an
// envoy term of 6 makes it 72.
int32_t CBarbarianClientAction::GetAcceptChance() const
{
    STerms t;
    if (!GetTerms(t) || t.owned < 1)
        return 0;
    const float x = Clamp100(t.hordeStrength / t.strength * t.ratio * static_cast<float>(t.owned) * 33.0f);
    return static_cast<int32_t>(GetEnvoyTerm() + x);
}

void CBarbarianClientAction::GetPartyOpinions(std::vector<int32_t>& opinions, const CCountryTag& /*self*/,
                                              const CCountryTag& /*other*/) const
{
    FillPartyOpinions(opinions, 0);
    opinions[0] = -100;
    opinions[4] = 100;
}

void CBarbarianClientAction::Execute()
{
    ExecuteFrame("BARB_CLIENT_DECLINE", [](CBarbarianAction& action, CHorde& horde) {
        // Taken while the actor is still the owner to test against. The loops below work on this
        // snapshot, so they reach the same provinces after the grant.
        const std::vector<CProvince*> owned = OwnedHordeProvinces(horde, action.GetActor());
        CCountry* actor = CountryOf(action.GetActor());
        CCountry* client = CountryOf(horde.GetCountryTag());
        // Without land of the actor's to rule, the horde stays what it is.
        if (owned.empty() || actor == nullptr || client == nullptr)
            return;
        // The sum is kept in 64 bits so that many provinces cannot overflow it; the result is
        // clamped to the fixed-point range only when the tribute is set.
        int64_t income = 0;
        std::vector<int32_t> ids;
        for (const CProvince* province : owned) {
            income += province->GetTaxIncome().GetThousandths();
            ids.push_back(province->GetId());
        }
        // All in thousandths: an income of 48.000 is 48000, a twelfth of it 4000 and half of that
        // 2000, so the client pays 2.000. Each division drops its remainder.
        const int64_t tribute = (income * 1000 / 12000) * 1000 / 2000;
        const CCountryTag clientTag = horde.GetCountryTag();
        GetRevolts().GrantIndependence(clientTag, ids);
        // Follows the grant, so that the capital is checked against the land the client has just
        // received.
        client->ValidateCapital();
        for (CProvince* province : owned) {
            province->SetReligion(horde.GetReligion(), true);
            province->SetCulture(horde.GetCulture(), true);
        }
        // The country "BAR" serves as the model for government and technology group. If it does
        // not exist, the client keeps what it has and the rest of the founding goes on.
        const CCountry* barbarians = CountryOf(GetCountryDatabase().FindTag("BAR"));
        if (barbarians != nullptr)
            client->SetGovernment(barbarians->GetGovernment(), true);
        client->SetReligion(horde.GetReligion(), true);
        client->SetPrimaryCulture(horde.GetCulture(), true);
        if (barbarians != nullptr)
            client->SetTechnologyGroup(barbarians->GetTechnologyGroup(), true);
        if (const CGraphicalCultureType* graphics = horde.GetCulture().GetCultureGroup().GetGraphicalCulture())
            client->SetGraphicalCulture(graphics->GetName());
        if (CCharacter* general = horde.GetGeneral()) {
            // The general joins the client before he is made its monarch, so the crown goes to a
            // character who already belongs there. Without a general the monarch is left alone.
            CCourt::JoinCountry(*general, clientTag);
            client->SetMonarch(*general);
        }
        // The army passes to the client whole.
        if (CUnit* army = horde.GetArmy()) {
            if (CCountry* holder = CountryOf(army->GetOwner()))
                if (std::unique_ptr<CUnit> held = holder->RemoveUnit(*army))
                    client->AddUnit(std::move(held));
            // The horde lets go of the army before it is dissolved, because the unit is now meant
            // to live on under the client.
            horde.ReleaseArmy();
        }
        const CDate today = GetToday();
        auto paid = std::make_unique<CTributeRelation>();
        // The order of the parties matters: the tribute names the actor first and the client
        // second, the alliance the other way round.
        paid->SetParties(action.GetActor(), clientTag, today);
        paid->SetValue(ClampedFixedFromThousandths(tribute));
        // Apply has to come before AddRelation, because moving the pointer into the list leaves it
        // empty here.
        paid->Apply();
        GetDiplomacy().AddRelation(std::move(paid));
        auto alliance = std::make_unique<CAllianceRelation>();
        alliance->SetParties(clientTag, action.GetActor(), today);
        alliance->Apply();
        GetDiplomacy().AddRelation(std::move(alliance));
        actor->ChangeRelation(clientTag, CFixedPoint::FromThousandths(CLIENT_RELATION));
        // Both countries are refreshed only after land, army, relations and ruler are in place, so
        // neither is reckoned from a half-finished state.
        client->Refresh();
        actor->Refresh();
        action.PostOutcome("BARB_CLIENT_ACCEPT", horde);
        horde.SetDissolved();
    });
}

// ---- Payoff ----

CBarbarianPayoffAction::CBarbarianPayoffAction(const CIdRef& envoy, const CCountryTag& actor,
                                               const CCountryTag& recipient, const CDate& date, CFixedPoint amount)
    : TBarbarianAction(envoy, actor, recipient, date)
{
    // Goes through the setter so that the constructor, like the script reader, cannot store an
    // amount below 0.
    SetAmount(amount);
}

void CBarbarianPayoffAction::SetAmount(CFixedPoint amount)
{
    if (amount.GetThousandths() < 0)
        TARN_LOG(LOG_ERROR) << "Payoff " << amount.GetThousandths() << " below 0 read as 0\n";
    m_amount = NotNegative(amount);
}

bool CBarbarianPayoffAction::IsPossible() const
{
    return TBarbarianAction::IsPossible() && IsAffordableRequest(m_amount);
}

bool CBarbarianPayoffAction::IsSoundRequest(std::string& fault) const
{
    // The amount is checked only when the shared test has passed, so a fault reported there is not
    // overwritten.
    return TBarbarianAction::IsSoundRequest(fault) && IsSoundAmount(m_amount, fault);
}

void CBarbarianPayoffAction::Write(CScriptWriter& writer) const
{
    CDiplomaticAction::Write(writer);
    // The army and the amount are written after the base block. Reading does not depend on that
    // order, since each entry is recognised by its key.
    WriteArmy(writer);
    writer.WriteFixedPoint(KEYWORD_AMOUNT, m_amount);
}

void CBarbarianPayoffAction::HandleToken(CScriptReader& reader, int32_t keyId)
{
    // Tokens are tried in turn: the amount, then the army, then the base class, which gets
    // whatever neither of them took.
    if (keyId == KEYWORD_AMOUNT) {
        CFixedPoint amount;
        reader.ReadFixedPoint(amount);
        SetAmount(amount);
    } else if (!ReadArmy(reader, keyId)) {
        CDiplomaticAction::HandleToken(reader, keyId);
    }
}

void CBarbarianPayoffAction::CopyMembersInto(CDiplomaticAction& copy) const
{
    // The shared part copies the province and the army; only the amount is added here.
    CBarbarianAction::CopyMembersInto(copy);
    if (auto* payoff = dynamic_cast<CBarbarianPayoffAction*>(&copy))
        payoff->m_amount = m_amount;
}

std::string CBarbarianPayoffAction::GetStatusText() const
{
    return Localise("BARB_PAYOFF_DESC");
}

std::string CBarbarianPayoffAction::GetRequestText() const
{
    if (GetHorde() == nullptr)
        return std::string();
    CInternationalizedText text = GetText(TARN_SOURCE_LOCATION, "BARB_PAYOFF_REQ_DESC");
    text.AddVariable("NAME", HordeName());
    text.AddVariable("CASH", FixedPointToStringFixed(m_amount.GetThousandths(), 2));
    return text.GetString(GetSettings().GetTextFormat());
}

// With 50.0 offered, a treasury of 10.0, 10 regiments, one owned province, equal strengths and
// ratio 0.5, the situation gives (40 / 10 x 25 - 10) x 0.5 = 45. An envoy term of 5 makes it 50.
int32_t CBarbarianPayoffAction::GetAcceptChance() const
{
    STerms t;
    // The amount must be positive and at least equal the army's total strength, number against
    // number: an army of 12.000 does not listen to less than 12.000.
    if (!GetTerms(t) || m_amount.GetThousandths() <= 0 ||
        m_amount.GetThousandths() < t.army->GetTotalStrength().GetThousandths())
        return 0;
    const auto regiments = static_cast<float>(t.army->GetSubunitCount());
    // Keeps the division by the number of regiments below from dividing by zero.
    if (regiments == 0.0f)
        return 0;
    // What the horde already holds is taken off the offer, so a richer horde must be paid more for
    // the same chance.
    const float treasury = Units(t.horde->GetTreasury());
    const float x = Clamp100(((Units(m_amount) - treasury) / regiments * 25.0f - 10.0f * static_cast<float>(t.owned)) *
                             t.hordeStrength / t.strength * t.ratio);
    return static_cast<int32_t>(GetEnvoyTerm() + x);
}

void CBarbarianPayoffAction::GetPartyOpinions(std::vector<int32_t>& opinions, const CCountryTag& /*self*/,
                                              const CCountryTag& /*other*/) const
{
    FillPartyOpinions(opinions, 0);
    opinions[0] = -100;
    opinions[1] = 100;
    opinions[2] = -50;
    opinions[3] = -50;
    opinions[4] = 100;
}

void CBarbarianPayoffAction::Execute()
{
    // The frame passes the effect the very action it was called on, which is why the cast to the
    // payoff type holds.
    ExecuteFrame("BARB_PAYOFF_DECLINE", [](CBarbarianAction& action, CHorde& horde) {
        // The money leaves the actor and reaches no one.
        if (CCountry* actor = CountryOf(action.GetActor()))
            actor->AddExpense(EXPENSE_ACTION, static_cast<CBarbarianPayoffAction&>(action).GetAmount());
        action.PostOutcome("BARB_PAYOFF_ACCEPT", horde);
        horde.SetDissolved();
    });
}

// ---- Settle ----

CBarbarianSettleAction::CBarbarianSettleAction(const CIdRef& envoy, const CCountryTag& actor,
                                               const CCountryTag& recipient, const CDate& date)
    : TBarbarianAction(envoy, actor, recipient, date)
{
}

std::string CBarbarianSettleAction::GetStatusText() const
{
    return Localise("BARB_SETTLE_DESC");
}

std::string CBarbarianSettleAction::GetRequestText() const
{
    if (GetHorde() == nullptr)
        return std::string();
    CInternationalizedText text = GetText(TARN_SOURCE_LOCATION, "BARB_SETTLE_REQ_DESC");
    text.AddVariable("NAME", HordeName());
    text.AddVariable("LIST", OwnedListText());
    return text.GetString(GetSettings().GetTextFormat());
}

int32_t CBarbarianSettleAction::GetAcceptChance() const
{
    STerms t;
    if (!GetTerms(t))
        return 0;
    // The army's own place counts once: owning two listed provinces with the army in one of them
    // gives 2, with the army elsewhere 3. At equal strengths and ratio 1 that means 50 or 75.
    const int32_t places = t.owned + (t.ownsLocation ? 0 : 1);
    const float x = Clamp100(t.hordeStrength / t.strength * t.ratio * static_cast<float>(places) * 25.0f);
    return static_cast<int32_t>(GetEnvoyTerm() + x);
}

void CBarbarianSettleAction::GetPartyOpinions(std::vector<int32_t>& opinions, const CCountryTag& /*self*/,
                                              const CCountryTag& /*other*/) const
{
    FillPartyOpinions(opinions, 0);
    opinions[0] = -100;
    opinions[1] = 100;
    opinions[2] = -50;
    opinions[3] = -50;
    opinions[4] = 100;
}

void CBarbarianSettleAction::Execute()
{
    ExecuteFrame("BARB_SETTLE_DECLINE", [](CBarbarianAction& action, CHorde& horde) {
        // The settlers go to the listed provinces the actor owns. Only when there are none do they
        // settle where the army stands, whoever owns that province.
        std::vector<CProvince*> places = OwnedHordeProvinces(horde, action.GetActor());
        if (places.empty())
            if (CProvince* where = horde.GetArmy()->GetLocationProvince())
                places.push_back(where);
        if (!places.empty()) {
            const CFixedPoint settlers = MultiplyFixed(GetDefines().GetCountry(DEFINE_SETTLERS), horde.GetStrength());
            // Divides the settlers evenly and drops the remainder: 9.000 settlers over 4 provinces
            // are 9000 / 4 = 2250 thousandths, or 2.250 each.
            const int64_t share =
                int64_t{settlers.GetThousandths()} * 1000 / (static_cast<int64_t>(places.size()) * 1000);
            const int64_t threshold = GetDefines().GetCountry(DEFINE_SETTLED_CULTURE).GetThousandths();
            const int64_t theirs = horde.GetCivilizationValue().GetThousandths();
            for (CProvince* province : places) {
                const int64_t freedmen = province->GetPopulation(FREEDMEN).GetThousandths();
                // The settlers' share against the freedmen already there, in thousandths: 2250 to
                // 9000 gives 250. It has to be worked out before the settlers are added, or they
                // would count on both sides.
                const int64_t ratio = freedmen != 0 ? share * 1000 / freedmen : -1;
                province->AddPopulation(FREEDMEN, ClampedFixedFromThousandths(share));
                const int64_t ours = province->GetCivilizationValue().GetThousandths();
                // Moves the province's value towards the horde's by that ratio: with 60000 here,
                // 20000 there and a ratio of 250, the value falls by 40000 x 250 / 1000 = 10000 to
                // 50000.
                province->SetCivilizationValue(ClampedFixedFromThousandths(ours - (ours - theirs) * ratio / 1000));
                // A ratio that only equals the threshold leaves the culture as it is.
                if (ratio > threshold)
                    province->SetCulture(horde.GetCulture(), true);
            }
        }
        action.PostOutcome("BARB_SETTLE_ACCEPT", horde);
        horde.SetDissolved();
    });
}
