// The peace request: when it may be sent, how a computer recipient weighs
// it, and the treaty an accepted request applies.
#include "game/diplomacy/diplomaticactions.h"
#include "game/diplomacy/diplomaticactioncommand.h"

#include "engine/platform/localisation.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"
#include "game/character/character.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/country/diplomacy.h"
#include "game/definitions/culture.h"
#include "game/definitions/gamesettings.h"
#include "game/definitions/localise.h"
#include "game/definitions/religion.h"
#include "game/map/gamelink.h"
#include "game/map/province.h"
#include "game/military/revolts.h"
#include "game/military/war.h"

#include <algorithm>
#include <cmath>

namespace
{
// The proposal popup kind with the peace icon.
constexpr int32_t POPUP_PEACE = 2;
// Ledger categories of the treaty's payment.
constexpr int32_t INCOME_PEACE = 3;
constexpr int32_t EXPENSE_PEACE = 6;
constexpr int32_t MILITARY_PARTY = 0;
// Modifier kinds of the envoy.
constexpr int32_t KIND_DIPLOMATIC_MISSIONS = 64;
constexpr int32_t KIND_CHARISMA = 112;
constexpr int32_t SHIFT_FROM_FIRST_PARTY = 5;
// The treasury's range, in thousandths.
constexpr int64_t TREASURY_BOUND = 99999000;


bool Leads(const std::vector<CCountryTag>& side, const CCountryTag& tag)
{
    return !side.empty() && side.front().GetIndex() == tag.GetIndex();
}

int32_t MonthsSince(const CDate& date)
{
    const CDate today = GetToday();
    return (today.GetYear() - date.GetYear()) * 12 + today.GetMonth() - date.GetMonth();
}

float Whole(CFixedPoint amount)
{
    return static_cast<float>(amount.GetThousandths()) / 1000.0f;
}

// A money amount in whole units as thousandths, within the treasury's range.
CFixedPoint Money(int32_t whole)
{
    const int64_t thousandths = std::clamp<int64_t>(int64_t{whole} * 1000, 0, TREASURY_BOUND);
    return CFixedPoint::FromThousandths(static_cast<int32_t>(thousandths));
}
} // namespace

CPeaceAction::CPeaceAction(const CIdRef& envoy, const CCountryTag& actor, const CCountryTag& recipient,
                           const CDate& date, const CPeaceOffer& terms)
    : TDiplomaticActionOfKind(envoy, actor, recipient, date)
{
    m_terms = terms;
}

void CPeaceAction::Write(CScriptWriter& writer) const
{
    CDiplomaticAction::Write(writer);
    writer.WriteObject(KEYWORD_TERMS, m_terms);
}

void CPeaceAction::HandleToken(CScriptReader& reader, int32_t keyId)
{
    if (keyId == KEYWORD_TERMS)
        m_terms.ReadBlock(reader);
    else
        CDiplomaticAction::HandleToken(reader, keyId);
}

std::unique_ptr<CDiplomaticAction> CPeaceAction::Clone() const
{
    auto copy = std::make_unique<CPeaceAction>();
    copy->CopyForClone(*this);
    copy->m_terms = m_terms;
    copy->m_terms.UpdateBetter(copy->GetActor(), copy->GetRecipient());
    return copy;
}

bool CPeaceAction::AreWarLeaders() const
{
    const CCountry* actor = CountryOf(GetActor());
    if (actor == nullptr || !GetRecipient().IsValid())
        return false;
    const CWar* war = actor->GetRelation(GetRecipient()).GetWar();
    if (war == nullptr || !war->IsValid())
        return false;
    for (const CCountryTag* tag : {&GetActor(), &GetRecipient()})
        if (Leads(war->GetAttackers(), *tag) || Leads(war->GetDefenders(), *tag))
            return true;
    return false;
}

bool CPeaceAction::IsPossible() const
{
    return CDiplomaticAction::IsPossible() && AreWarLeaders();
}

bool CPeaceAction::CanSend() const
{
    const CCountry* actor = CountryOf(GetActor());
    if (actor == nullptr || !GetRecipient().IsValid() || !CDiplomaticAction::CanSend() ||
        actor->HasDiplomatCooldown(GetRecipient().GetIndex()))
        return false;
    const CWar* war = actor->GetRelation(GetRecipient()).GetWar();
    return war == nullptr || !war->IsValid() || AreWarLeaders();
}

std::string CPeaceAction::GetStatusText() const
{
    const CCountry* actor = CountryOf(GetActor());
    if (actor != nullptr && GetRecipient().IsValid()) {
        if (actor->HasDiplomatCooldown(GetRecipient().GetIndex())) {
            CInternationalizedText text = GetText(TARN_SOURCE_LOCATION, "ENROUTE");
            text.AddVariable("DATE", actor->GetDiplomatDate(GetRecipient().GetIndex())
                                         .ToLongText(false, GetSettings().GetTextFormat()));
            return text.GetString(GetSettings().GetTextFormat());
        }
        const CWar* war = actor->GetRelation(GetRecipient()).GetWar();
        if (war != nullptr && war->IsValid() && !AreWarLeaders())
            return Localise("NO_SEPARATE_PEACE");
    }
    return Localise("PEACEDESC");
}

void CPeaceAction::ShowProposal(IProposalScreen& screen)
{
    if (!IsRequest())
        return;
    const CCountry* recipient = CountryOf(GetRecipient());
    const bool helpless = recipient != nullptr && recipient->GetControlledProvinces().IsEmpty();
    if (helpless && (IsAIControlled(GetActor()) || (m_terms.IsDemand() && m_terms.GetValue() <= 100))) {
        SetType(ACTION_ACCEPTED);
        screen.PostCommand(CreateCommand());
        return;
    }
    screen.OpenProposal(POPUP_PEACE, *this, GetActor());
}

void CPeaceAction::GetPartyOpinions(std::vector<int32_t>& opinions, const CCountryTag& self,
                                    const CCountryTag& other) const
{
    FillPartyOpinions(opinions, 0);
    const CCountry* a = CountryOf(self);
    const CCountry* b = CountryOf(other);
    if (a == nullptr || b == nullptr || !a->IsAtWarWith(other))
        return;
    const CWar* war = a->GetRelation(other).GetWar();
    if (war == nullptr)
        return;
    const int32_t years = (GetToday().GetHours() - war->GetStartDate().GetHours()) / 24 / 365;
    for (int32_t& opinion : opinions)
        opinion += 10 * years;
    const int32_t ws = war->GetWarScore(self, other);
    if (ws < -40 || ws > 39) {
        std::fill(opinions.begin(), opinions.end(), 100);
        return;
    }
    opinions[0] += ws - 100;
    const CCulture& ca = a->GetPrimaryCulture();
    const CCulture& cb = b->GetPrimaryCulture();
    opinions[3] += &ca.GetCultureGroup() != &cb.GetCultureGroup() ? ws - 100 : &ca != &cb ? (ws - 100) / 2 : 50;
    const CReligion& ra = a->GetReligion();
    const CReligion& rb = b->GetReligion();
    opinions[2] += &ra.GetGroup() != &rb.GetGroup() ? ws - 100 : &ra != &rb ? (ws - 100) / 2 : 50;
    opinions[4] += 100;
    for (int32_t& opinion : opinions)
        opinion = std::min(opinion, 100);
}

int32_t CPeaceAction::GetAcceptChance() const
{
    const CCountry* actor = CountryOf(GetActor());
    const CCountry* recipient = CountryOf(GetRecipient());
    if (actor == nullptr || recipient == nullptr || !actor->Exists())
        return 0;
    const CWar* war = recipient->GetRelation(GetActor()).GetWar();
    if (war == nullptr)
        return 0;
    CPeaceOffer terms(m_terms);
    terms.SetupSides(GetActor(), GetRecipient());
    const int32_t value = terms.GetValue();
    if (terms.IsDemand() && value > 100)
        return 0;

    const bool recipientAttacks = war->IsAttacker(GetRecipient());
    const std::vector<CCountryTag>& actorSide = recipientAttacks ? war->GetDefenders() : war->GetAttackers();
    const bool notLeader = !Leads(actorSide, GetActor());
    const int32_t ws = war->GetWarScore(GetRecipient(), GetActor());
    // The recipient's resolve to fight on, worn by the years of a war its
    // armies cannot carry to the proposer, and by the occupation of its
    // homeland against the proposer's.
    const float v = static_cast<float>(terms.IsDemand() ? value : -value);
    const int32_t mA = MonthsSince(war->GetActionDate());
    const int32_t mS = MonthsSince(war->GetStartDate());
    float ef = 0.0f;
    if (const CCharacter* envoy = GetCharacter(); envoy != nullptr && envoy->IsValid()) {
        const CModifier& modifier = envoy->GetModifier();
        const int32_t c = std::max(0, envoy->GetCharisma() + modifier.GetValue(KIND_CHARISMA).GetThousandths() / 1000);
        ef = (1.0f + Whole(modifier.GetValue(KIND_DIPLOMATIC_MISSIONS))) * static_cast<float>(c);
    }
    const float occupation = Whole(actor->GetHomelandOccupation()) - Whole(recipient->GetHomelandOccupation());
    const int32_t t = std::max(0, static_cast<int32_t>(std::nearbyint(occupation * 100.0f)));
    if (ws >= -9 && ws <= 9 && std::max(6, t * 24 / 100) > mS)
        return 0;
    const float idle = mS > 24 ? 5.0f * static_cast<float>(mA) : 0.0f;
    float s = 0.0f;
    if (v >= 0.0f) {
        if (v > 0.0f) {
            if (ws > 5)
                return 0;
            int32_t occupied = 0;
            for (const int32_t id : recipient->GetOwnedProvinces())
                if (const CProvince* province = FindProvince(id);
                    province != nullptr && province->GetController().GetIndex() == GetActor().GetIndex())
                    ++occupied;
            if (!(occupied > 0 && recipient->IsNeighbour(GetActor())) && (notLeader || ws >= -14))
                return 0;
        }
        if (ws < 0 && v > static_cast<float>(10 - ws) && !IsAIControlled(GetActor()))
            return 0;
        s = 100.0f - (static_cast<float>(ws) + v + 100.0f) / 3.0f - static_cast<float>(t);
        if (v < 1.0f)
            s += idle;
        s += v == 0.0f ? ef : ef / 2.0f;
    } else {
        const float base = std::max(0.0f, static_cast<float>(value));
        float e = base - static_cast<float>(ws);
        if (e > 0.0f)
            e *= 2.0f;
        s = base + e + idle;
        s += static_cast<float>(100 - t) / 2.0f;
        bool holdsActorLand = false;
        for (const int32_t id : recipient->GetControlledProvinces())
            if (const CProvince* province = FindProvince(id);
                province != nullptr && province->GetOwner().GetIndex() == GetActor().GetIndex())
                holdsActorLand = true;
        if (!holdsActorLand)
            s += 5.0f * Whole(recipient->GetWarExhaustion());
        s += ef;
    }
    return static_cast<int32_t>(std::nearbyint(s));
}

void CPeaceAction::Execute()
{
    ApplySenateReaction();
    CCountry* actor = CountryOf(GetActor());
    CCountry* recipient = CountryOf(GetRecipient());
    if (actor == nullptr || recipient == nullptr || actor->GetRelation(GetRecipient()).GetWar() == nullptr ||
        recipient->GetRelation(GetActor()).GetWar() == nullptr)
        return;
    std::vector<std::pair<std::string, std::string>> variables = {
        {"ACTOR", GetActor().GetName()},
        {"RECIPIENT", GetRecipient().GetName()},
        {"MESSENGER", Localise("MESSAGE_HEAD_MARS")}};

    if (GetType() == ACTION_DECLINED) {
        if (IsActorLocal())
            PlayInterfaceSound("action_failure");
        PostResultMessage({"PEACEREJECT", "PEACEWEREJECT", "PEACEREJECTOTHER", variables,
                           IsRecipientLocal() && !IsActorLocal() ? actor->GetCapital() : recipient->GetCapital()});
        if (m_terms.IsBetter()) {
            recipient->DecreaseStability(CFixedPoint::FromThousandths(1000));
            if (recipient->Exists())
                GetRevolts().CheckRevolts(*recipient, 5);
        }
        return;
    }
    if (GetType() != ACTION_ACCEPTED)
        return;

    m_terms.SetupSides(GetActor(), GetRecipient());
    const CCountryTag receiverTag = m_terms.IsDemand() ? GetActor() : GetRecipient();
    const CCountryTag giverTag = m_terms.IsDemand() ? GetRecipient() : GetActor();
    CCountry* receiver = CountryOf(receiverTag);
    CCountry* giver = CountryOf(giverTag);
    RewardEnvoy(CFixedPoint::FromThousandths(5000));
    variables.emplace_back("TERMS", m_terms.GetDescription(receiverTag, giverTag));
    if (IsActorLocal())
        PlayInterfaceSound("action_success");
    PostResultMessage({"PEACEACCEPT", "PEACEWEACCEPT", "PEACEACCEPTOTHER", variables,
                       IsRecipientLocal() && !IsActorLocal() ? actor->GetCapital() : recipient->GetCapital()});

    CWar* war = receiver->GetRelation(giverTag).GetWar();
    if (war == nullptr)
        return;
    const bool receiverAttacks = war->IsAttacker(receiverTag);
    const std::vector<CCountryTag> receiverSide = receiverAttacks ? war->GetAttackers() : war->GetDefenders();
    const std::vector<CCountryTag> giverSide = receiverAttacks ? war->GetDefenders() : war->GetAttackers();
    const bool receiverWhole = Leads(receiverSide, receiverTag);
    const bool giverWhole = Leads(giverSide, giverTag);
    const std::vector<CCountryTag> receivers = receiverWhole ? receiverSide : std::vector<CCountryTag>{receiverTag};
    const std::vector<CCountryTag> givers = giverWhole ? giverSide : std::vector<CCountryTag>{giverTag};

    // Money, computed in 64 bits and held to the treasury's range.
    const CFixedPoint payment = Money(m_terms.GetTreasury());
    if (payment.GetThousandths() > 0) {
        receiver->AddIncome(INCOME_PEACE, payment);
        giver->AddExpense(EXPENSE_PEACE, payment);
    }
    const int64_t prestige = std::clamp<int64_t>(int64_t{m_terms.GetValue()} * 1000, INT32_MIN + 1, INT32_MAX);
    if (CCharacter* ruler = receiver->GetMonarch().Get<CCharacter>())
        ruler->AddPopularity(CFixedPoint::FromThousandths(static_cast<int32_t>(prestige)));
    if (CCharacter* ruler = giver->GetMonarch().Get<CCharacter>())
        ruler->AddPopularity(CFixedPoint::FromThousandths(static_cast<int32_t>(-prestige)));
    if (m_terms.GetTribute().GetThousandths() > 0) {
        auto tribute = std::make_unique<CTributeRelation>();
        tribute->SetParties(receiverTag, giverTag, GetToday());
        tribute->SetValue(m_terms.GetTribute());
        tribute->Apply();
        GetDiplomacy().AddRelation(std::move(tribute));
        actor->Refresh();
        recipient->Refresh();
    }
    for (CProvince* province : m_terms.GetProvinces()) {
        CCountryTag owner = m_terms.GetNewOwner(*province);
        if (!owner.IsValid())
            owner = receiverTag;
        province->ChangeOwner(owner, GetToday(), true, true);
        if (CCountry* taker = CountryOf(owner))
            taker->ChangePartyPopularity(MILITARY_PARTY, 1, SHIFT_FROM_FIRST_PARTY);
        giver->ChangePartyPopularity(MILITARY_PARTY, -1, SHIFT_FROM_FIRST_PARTY);
    }
    for (CProvince* province : m_terms.GetCoreProvinces())
        province->RemoveCore(giverTag, true);
    // Occupations end both ways.
    for (const CCountryTag& w : givers)
        for (const CCountryTag& x : receivers) {
            for (const auto& [occupier, owner] : {std::pair{w, x}, std::pair{x, w}}) {
                const CCountry* holder = CountryOf(occupier);
                if (holder == nullptr)
                    continue;
                const std::vector<int32_t> held(holder->GetControlledProvinces().begin(),
                                                holder->GetControlledProvinces().end());
                for (const int32_t id : held)
                    if (CProvince* province = FindProvince(id);
                        province != nullptr && province->GetOwner().GetIndex() == owner.GetIndex())
                        province->SetController(owner, GetToday(), true);
            }
        }
    // Leaving the war.
    const auto leave = [war](const CCountryTag& tag, bool attacking) {
        if (attacking)
            war->RemoveAttacker(tag, true);
        else
            war->RemoveDefender(tag, true);
    };
    if (giverWhole)
        for (const CCountryTag& tag : receivers)
            leave(tag, receiverAttacks);
    else if (receiverWhole)
        for (const CCountryTag& tag : givers)
            leave(tag, !receiverAttacks);
    else if (m_terms.IsAnnex())
        leave(giverTag, !receiverAttacks);
    if (m_terms.IsAnnex()) {
        receiver->Annex(giverTag);
        receiver->ChangePartyPopularity(MILITARY_PARTY, 2, SHIFT_FROM_FIRST_PARTY);
    }
    // A war without a side has ended: it joins the previous wars.
    if (!war->IsValid()) {
        war->End(GetToday());
        if (std::unique_ptr<CWar> ended = GetActiveWars().Take(*war))
            GetPreviousWars().Add(std::move(ended));
    }
    for (const CCountryTag& tag : receivers)
        if (CCountry* country = CountryOf(tag))
            country->OnWarsChanged();
    for (const CCountryTag& tag : givers)
        if (CCountry* country = CountryOf(tag))
            country->OnWarsChanged();
}
