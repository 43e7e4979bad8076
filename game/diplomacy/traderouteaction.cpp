// The trade-route action: a route proposed between a province of the actor
// and one of the recipient, or a route closed.
#include "game/diplomacy/diplomaticactions.h"

#include "engine/platform/localisation.h"
#include "engine/platform/strings.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"
#include "game/character/character.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/culture.h"
#include "game/definitions/gamesettings.h"
#include "game/definitions/government.h"
#include "game/definitions/localise.h"
#include "game/definitions/religion.h"
#include "game/definitions/tradegoods.h"
#include "game/economy/trademanager.h"
#include "game/economy/traderoute.h"
#include "game/map/gamelink.h"
#include "game/map/province.h"
#include "game/state/messagehandler.h"

#include <algorithm>
#include <cmath>

namespace
{
// The proposal popup kind with the trade icon.
constexpr int32_t POPUP_TRADE = 4;
constexpr int32_t KIND_DIPLOMATIC_MISSIONS = 64;
constexpr int32_t KIND_CHARISMA = 112;

// False for null as well, so a caller that lets an end be missing, as CanSend does, tests for null
// first.
bool HeldByOwner(const CProvince* province)
{
    return province != nullptr && province->GetOwner().GetIndex() == province->GetController().GetIndex();
}

CProvince* ReadProvince(CScriptReader& reader)
{
    // Starts at a defined value, so the lookup does not run on garbage should the read store
    // nothing.
    int32_t id = 0;
    reader.ReadInt(id);
    return FindProvince(id);
}

float WholeFloat(CFixedPoint amount)
{
    // The fraction is kept: 1500 becomes 1.5.
    return static_cast<float>(amount.GetThousandths()) / 1000.0f;
}
} // namespace

CTradeRouteAction::CTradeRouteAction(const CIdRef& envoy, const CCountryTag& actor, const CCountryTag& recipient,
                                     const CDate& date, CProvince* from, CProvince* to)
    : TDiplomaticActionOfKind(envoy, actor, recipient, date), m_from(from), m_to(to)
{
}

void CTradeRouteAction::Write(CScriptWriter& writer) const
{
    CDiplomaticAction::Write(writer);
    // An end that is null writes no key, so HandleToken sets nothing for it when the action is
    // read back.
    if (m_from != nullptr)
        writer.WriteInt(KEYWORD_FROM, m_from->GetId());
    if (m_to != nullptr)
        writer.WriteInt(KEYWORD_TO, m_to->GetId());
}

void CTradeRouteAction::HandleToken(CScriptReader& reader, int32_t keyId)
{
    // An id outside the province table names no end: the action is not
    // possible.
    if (keyId == KEYWORD_FROM)
        m_from = ReadProvince(reader);
    else if (keyId == KEYWORD_TO)
        m_to = ReadProvince(reader);
    else
        CDiplomaticAction::HandleToken(reader, keyId);
}

void CTradeRouteAction::CopyMembersInto(CDiplomaticAction& copy) const
{
    if (auto* route = dynamic_cast<CTradeRouteAction*>(&copy)) {
        route->m_from = m_from;
        route->m_to = m_to;
    }
}

// Closing a route needs no consent, nor does a route between two provinces of one country;
// ShowProposal opens no dialog for either.
bool CTradeRouteAction::NeedsAnswer() const
{
    return GetValue() && GetActor().GetIndex() != GetRecipient().GetIndex();
}

// False also when the actor is missing or the recipient's tag is not valid, so false alone does
// not prove peace between two real countries.
bool CTradeRouteAction::AtWar() const
{
    const CCountry* actor = CountryOf(GetActor());
    return actor != nullptr && GetRecipient().IsValid() && actor->GetRelation(GetRecipient()).IsAtWar();
}

// The null tests must stay ahead of JoinsBothParties, which reads the owners without testing. The
// match of owners to parties is for openings alone: a route can still be closed after an end has
// changed hands, if its new owner also controls it.
bool CTradeRouteAction::IsPossible() const
{
    if (m_from == nullptr || m_to == nullptr || !HeldByOwner(m_from) || !HeldByOwner(m_to) || AtWar())
        return false;
    // An opening joins a province of each party as it runs, and as it is
    // accepted: one of them may have changed hands since it was sent.
    if (GetValue() && !JoinsBothParties())
        return false;
    return CDiplomaticAction::IsPossible();
}

bool CTradeRouteAction::JoinsBothParties() const
{
    const int32_t actor = GetActor().GetIndex();
    const int32_t recipient = GetRecipient().GetIndex();
    const int32_t from = m_from->GetOwner().GetIndex();
    const int32_t to = m_to->GetOwner().GetIndex();
    // Either direction will do, as the route may start at the recipient's end. When actor and
    // recipient are one country, both ends must be its own.
    return (from == actor && to == recipient) || (from == recipient && to == actor);
}

bool CTradeRouteAction::IsSoundRequest(std::string& fault) const
{
    if (!CDiplomaticAction::IsSoundRequest(fault))
        return false;
    if (m_from == nullptr || m_to == nullptr) {
        fault = "names no province at an end of the route";
        return false;
    }
    // Which country owns each end is asked as the request runs.
    return true;
}

// Looser than IsPossible about the ends: one not yet named is let through, and just a named one
// must be held by its owner.
bool CTradeRouteAction::CanSend() const
{
    const CCountry* actor = CountryOf(GetActor());
    if (actor == nullptr || !GetRecipient().IsValid() || !CDiplomaticAction::CanSend() ||
        actor->HasDiplomatCooldown(GetRecipient().GetIndex()) || GetRecipient().IsRebel())
        return false;
    if ((m_to != nullptr && !HeldByOwner(m_to)) || (m_from != nullptr && !HeldByOwner(m_from)))
        return false;
    return !AtWar();
}

std::string CTradeRouteAction::GetStatusText() const
{
    const CCountry* actor = CountryOf(GetActor());
    if (actor != nullptr && GetRecipient().IsValid()) {
        // The order decides which text shows: the diplomat's cooldown comes before an open route
        // to cancel, and that before war.
        if (actor->HasDiplomatCooldown(GetRecipient().GetIndex())) {
            CInternationalizedText text = GetText(TARN_SOURCE_LOCATION, "ENROUTE");
            text.AddVariable("DATE", actor->GetDiplomatDate(GetRecipient().GetIndex())
                                         .ToLongText(false, GetSettings().GetTextFormat()));
            return text.GetString(GetSettings().GetTextFormat());
        }
        if (!GetValue() && actor->GetRelation(GetRecipient()).IsTrading())
            return Localise("CANCELTRADEROUTEDESC");
        if (AtWar())
            return Localise("WEWAR");
    }
    return Localise("TRADEROUTEDESC");
}

std::string CTradeRouteAction::GetRequestText() const
{
    if (m_from == nullptr || m_to == nullptr)
        return std::string();
    CInternationalizedText text = GetText(TARN_SOURCE_LOCATION, "TRADEROUTEREQDESC");
    text.AddVariable("TO", m_to->GetName());
    text.AddVariable("FROM", m_from->GetName());
    text.AddVariable("GOODS_FROM", m_from->GetTradeGoods().GetName());
    text.AddVariable("GOODS_TO", m_to->GetTradeGoods().GetName());
    const CFixedPoint income = GetTradeManager().EstimateRouteIncome(*m_from, *m_to);
    text.AddVariable("CASH", FixedPointToStringFixed(income.GetThousandths(), 2));
    text.AddVariable("FROM_EFFECT", m_from->GetTradeGoods().GetDescription());
    text.AddVariable("TO_EFFECT", m_to->GetTradeGoods().GetDescription());
    return text.GetString(GetSettings().GetTextFormat());
}

void CTradeRouteAction::ShowProposal(IProposalScreen& screen)
{
    if (IsRequest() && NeedsAnswer())
        screen.OpenProposal(POPUP_TRADE, *this, GetActor());
}

void CTradeRouteAction::GetPartyOpinions(std::vector<int32_t>& opinions, const CCountryTag& self,
                                         const CCountryTag& other) const
{
    FillPartyOpinions(opinions, 0);
    const CCountry* a = CountryOf(self);
    const CCountry* b = CountryOf(other);
    // Closing turns the opinions round: a shared religion group is worth 50 for an opening and -50
    // for a closing.
    const int32_t sign = GetValue() ? 1 : -1;
    // Set before the test for missing countries, so it stands even when entries 2 and 3 stay at 0.
    opinions[1] = 100 * sign;
    if (a == nullptr || b == nullptr)
        return;
    opinions[2] = (&a->GetReligion().GetGroup() == &b->GetReligion().GetGroup() ? 50 : -50) * sign;
    opinions[3] =
        (&a->GetPrimaryCulture().GetCultureGroup() == &b->GetPrimaryCulture().GetCultureGroup() ? 50 : -50) * sign;
}

// Scored from the recipient's side. The order of the steps counts, since the halving for war
// touches just what was added before it; the envoy comes last.
int32_t CTradeRouteAction::GetAcceptChance() const
{
    const CCountry* actor = CountryOf(GetActor());
    const CCountry* recipient = CountryOf(GetRecipient());
    if (actor == nullptr || recipient == nullptr || m_from == nullptr || m_to == nullptr)
        return 0;
    const CCountryRelation& relation = recipient->GetRelation(GetActor());
    // A relation of 50 gives (50 + 200) / 10 = 25, and one of -200 gives 0.
    int32_t score = (relation.GetValue().GetThousandths() / 1000 + 200) / 10;
    // Rounded to a whole number before it is doubled: 1.4 counts 2, not 3.
    score += 2 * static_cast<int32_t>(std::lround(
                     WholeFloat(m_to->GetTradeGoods().EvaluateForProvince(*m_from))));
    const int32_t income = GetTradeManager().EstimateRouteIncomeUnits(*m_from, *m_to);
    // Each unit of income is worth 200, far more than the small terms: 1 unit on a score of 25
    // makes 225.
    score = static_cast<int32_t>(static_cast<float>(income) * 200.0f + static_cast<float>(score));
    // Either end may be the recipient's, so his own is found by its owner; when the first is not
    // his, the second is taken for it.
    const CProvince* own = m_from->GetOwner().GetIndex() == GetRecipient().GetIndex() ? m_from : m_to;
    const CProvince* other = own == m_from ? m_to : m_from;
    if (own->GetCivilizationValue().GetThousandths() < other->GetCivilizationValue().GetThousandths())
        score += 10;
    // Together with the next test this makes three steps: -20 for different groups, 0 for two
    // religions of one group, 20 for the same religion.
    if (&actor->GetReligion().GetGroup() != &recipient->GetReligion().GetGroup())
        score -= 20;
    if (&actor->GetReligion() == &recipient->GetReligion())
        score += 20;
    // A score of 75 falls to 37 here; badboy, government and the ties below count in full.
    if (actor->IsAtWar())
        score /= 2;
    score -= actor->GetBadboy().GetThousandths() / 1000;
    if (&actor->GetGovernment() == &recipient->GetGovernment())
        score += 5;
    if (relation.HasAlliance())
        score += 30;
    if (relation.OtherReceivesTribute())
        score += 999;
    if (relation.HasUnion())
        score += 999;
    if (relation.HasCoreClaim())
        score -= 20;
    const CCharacter* envoy = GetCharacter();
    // Without a valid envoy the score stands as it is.
    if (envoy == nullptr || !envoy->IsValid())
        return score;
    const CModifier& modifier = envoy->GetModifier();
    const int32_t c = std::max(0, envoy->GetCharisma() + modifier.GetValue(KIND_CHARISMA).GetThousandths() / 1000);
    const float m = WholeFloat(modifier.GetValue(KIND_DIPLOMATIC_MISSIONS));
    // With c at 7 and m at 0.5 this adds 2 * 1.5 * 7 = 21. As c never falls below 0, a negative
    // charisma takes nothing away.
    return static_cast<int32_t>(2.0f * (1.0f + m) * static_cast<float>(c) + static_cast<float>(score));
}

// An opening between two countries that is still unanswered matches none of the branches: it gets
// the senate's reaction and the update at the end, nothing more.
void CTradeRouteAction::Execute()
{
    ApplySenateReaction();
    CCountry* actor = CountryOf(GetActor());
    CCountry* recipient = CountryOf(GetRecipient());
    if (actor == nullptr || recipient == nullptr || m_from == nullptr || m_to == nullptr)
        return;
    const bool same = GetActor().GetIndex() == GetRecipient().GetIndex();
    // An accepted route that can no longer be opened counts as declined.
    const bool unopened = GetType() == ACTION_ACCEPTED && GetValue() &&
                          (!m_from->CanTradeWith(*m_to) || !m_to->CanTradeWith(*m_from));
    // Done before the branches, so the failed opening takes the declined path below, with its loss
    // of 5, and creates no route.
    if (unopened)
        SetType(ACTION_DECLINED);
    if (GetValue() && (GetType() == ACTION_ACCEPTED || same)) {
        GetTradeManager().CreateRoute(*m_from, *m_to, true);
        if (IsActorLocal())
            PlayInterfaceSound("action_success");
        actor->ChangeRelation(GetRecipient(), CFixedPoint::FromThousandths(5000));
        RewardEnvoy(CFixedPoint::FromThousandths(5000));
    } else if (GetValue() && GetType() == ACTION_DECLINED) {
        actor->ChangeRelation(GetRecipient(), CFixedPoint::FromThousandths(-5000));
        if (IsActorLocal())
            PlayInterfaceSound("action_failure");
        std::string reason;
        // Nobody refused a route that was accepted and could not be opened.
        if (IsActorLocal() || IsRecipientLocal()) {
            // The reason is written just for a local party; otherwise it stays empty.
            CInternationalizedText text = GetText(TARN_SOURCE_LOCATION, unopened ? "TRADE_UNOPENED" : "TRADE_REFUSED");
            text.AddVariable("RECIPIENT", GetRecipient().GetName());
            text.AddVariable("FROM", m_from->GetName());
            text.AddVariable("TO", m_to->GetName());
            reason = text.GetString(GetSettings().GetTextFormat());
        }
        const CCountryTag fromOwner = m_from->GetOwner();
        const CCountryTag toOwner = m_to->GetOwner();
        CTextVariables variables;
        // The player's own variables must be copied in before the Add calls, as the assignment
        // replaces the whole set.
        if (CCountry* player = GetCountryDatabase().GetCountry(GetPlayerTagIndex()))
            variables = player->GetTextVariables();
        variables.Add("GOODS", m_from->GetTradeGoods().GetName());
        variables.Add("GOODS_OTHER", m_to->GetTradeGoods().GetName());
        variables.Add("FROM", m_from->GetName());
        variables.Add("TO", m_to->GetName());
        variables.Add("OWNER", toOwner.GetName());
        variables.Add("REASON", reason);
        // The actor is tested first, so when both parties are local the message is the actor's.
        const char* key = IsActorLocal() ? "TR_FAIL_WE" : IsRecipientLocal() ? "TR_WE_FAIL_OTHER" : "TR_FAIL_OTHER";
        CMessageHandler::GetInstance().PostMessage(
            CMessage(key, std::move(variables), fromOwner, toOwner, m_to->GetId(), std::string()));
    } else if (!GetValue()) {
        // Walks a copy, because removing a route may change the actor's own list in mid-loop. The
        // first route with the same source and destination goes; if there is none, nothing is
        // removed.
        for (CTradeRoute* route : std::vector<CTradeRoute*>(actor->GetTradeRoutes()))
            if (route->GetSource() == m_from && route->GetDestination() == m_to) {
                GetTradeManager().RemoveRoute(*route);
                break;
            }
    }
    RequestInGameUpdate(0x100);
}
