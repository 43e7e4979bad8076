// The demanded and the offered tribute, and the ends of a tribute.
#include "game/diplomacy/allianceactions.h"

#include "engine/platform/localisation.h"
#include "engine/platform/log.h"
#include "engine/platform/strings.h"
#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"
#include "game/character/character.h"
#include "game/character/charactercommands.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/country/diplomacy.h"
#include "game/definitions/culture.h"
#include "game/definitions/gamesettings.h"
#include "game/definitions/localise.h"
#include "game/definitions/religion.h"
#include "game/diplomacy/diplomaticactioncommand.h"
#include "game/map/gamelink.h"

#include <algorithm>
#include <cmath>

namespace
{
// The three numbers are handed to OpenProposal by the ShowProposal methods; ending a tribute uses
// 7 whichever of the two actions ends it.
constexpr int32_t POPUP_TRIBUTE_OFFER = 6;
constexpr int32_t POPUP_TRIBUTE_CANCEL = 7;
constexpr int32_t POPUP_TRIBUTE_DEMAND = 8;
// In thousandths, so 5.000; it is given to the envoy only when a proposal is accepted and carried
// out.
constexpr int32_t ENVOY_REWARD = 5000;
constexpr int32_t UPDATE_DIPLOMACY = 0x100;
// The lowest relation a tribute may be asked or offered with, and the one
// the descriptions call friendly.
constexpr int32_t TRIBUTE_RELATION = -150000;
// In thousandths, so 190.000. It only selects a status text; the flag called friendly in both
// CanSend methods tests TRIBUTE_RELATION instead.
constexpr int32_t FRIENDLY_RELATION = 190000;

// Keeps the fraction despite the name: 2500 thousandths become 2.5. The result is for scoring
// only; amounts that are stored or paid stay in fixed point.
float Whole(CFixedPoint amount)
{
    return static_cast<float>(amount.GetThousandths()) / 1000.0f;
}

std::string Rendered(const CInternationalizedText& text)
{
    return text.GetString(GetSettings().GetTextFormat());
}

// Compares addresses, so it relies on countries of one group referring to the same group object;
// two equal copies would count as different.
bool SameReligionGroup(const CCountry& a, const CCountry& b)
{
    return &a.GetReligion().GetGroup() == &b.GetReligion().GetGroup();
}

bool SameCultureGroup(const CCountry& a, const CCountry& b)
{
    return &a.GetPrimaryCulture().GetCultureGroup() == &b.GetPrimaryCulture().GetCultureGroup();
}
} // namespace

// --- What both share ---

CTributeAction::CTributeAction(const CIdRef& envoy, const CCountryTag& actor, const CCountryTag& recipient,
                               const CDate& date, CFixedPoint tribute)
    : CDiplomaticAction(envoy, actor, recipient, date)
{
    // Goes through the setter so that an action cannot start with a negative tribute.
    SetTribute(tribute);
}

// Keeps the rule that m_tribute is never below zero: -2000 thousandths become 0, while 0 and above
// are stored unchanged. Every path that takes an amount from outside ends here.
void CTributeAction::SetTribute(CFixedPoint tribute)
{
    m_tribute = tribute.GetThousandths() < 0 ? CFixedPoint() : tribute;
}

void CTributeAction::Write(CScriptWriter& writer) const
{
    // The base members go out first and the tribute follows under its own key, which HandleToken
    // below picks up again.
    CDiplomaticAction::Write(writer);
    writer.WriteFixedPoint(KEYWORD_TRIBUTE, m_tribute);
}

void CTributeAction::HandleToken(CScriptReader& reader, int32_t keyId)
{
    // Keys this class does not know belong to the base action and must be passed on, or its
    // members would be lost on reading.
    if (keyId != KEYWORD_TRIBUTE) {
        CDiplomaticAction::HandleToken(reader, keyId);
        return;
    }
    // A negative amount from a file or another machine would make the
    // receiver pay.
    CFixedPoint tribute;
    reader.ReadFixedPoint(tribute);
    // Logged from the raw value, because SetTribute replaces it with zero and the amount could no
    // longer be told.
    if (tribute.GetThousandths() < 0)
        TARN_LOG(LOG_ERROR) << "Tribute " << tribute.GetThousandths() << " read as 0\n";
    SetTribute(tribute);
}

// A copy of another kind of action is left untouched. The direct assignment needs no clamp, since
// the source amount already went through SetTribute.
void CTributeAction::CopyMembersInto(CDiplomaticAction& copy) const
{
    if (auto* tribute = dynamic_cast<CTributeAction*>(&copy))
        tribute->m_tribute = m_tribute;
}

// True for a tribute in either direction, as seen from the actor's record. A missing actor or an
// invalid recipient tag counts as no link, which spares the callers a check of their own.
bool CTributeAction::HasTributeLink() const
{
    const CCountry* actor = CountryOf(GetActor());
    if (actor == nullptr || !GetRecipient().IsValid())
        return false;
    const CCountryRelation& relation = actor->GetRelation(GetRecipient());
    return relation.OtherPaysTribute() || relation.OtherReceivesTribute();
}

// False has two meanings: the recipient receives the tribute, or there is no tribute at all. The
// texts chosen from it therefore fall to the "break" wording when no link exists; ask
// HasTributeLink to tell the two apart.
bool CTributeAction::RecipientPays() const
{
    const CCountry* actor = CountryOf(GetActor());
    return actor != nullptr && GetRecipient().IsValid() && actor->GetRelation(GetRecipient()).OtherPaysTribute();
}

std::string CTributeAction::GetCancelKey() const
{
    return RecipientPays() ? "CANCELVASSAL" : "BREAKVASSAL";
}

std::string CTributeAction::GetCancelRequestText() const
{
    return offers::RecipientText(*this, RecipientPays() ? "VASSALCANCELDESC" : "VASSALBREAKDESC");
}

// A proposal, where GetValue is true, is answered by the base class. The rest handles the notice
// that a tribute ends, and relies on the answer codes being ordered from accept through decline
// and imprison to kill.
void CTributeAction::Answer(int32_t option)
{
    if (GetValue()) {
        CDiplomaticAction::Answer(option);
        return;
    }
    // Codes outside the range are dropped before the type is set, so the action stays unanswered.
    if (option < ANSWER_ACCEPT || option > ANSWER_DECLINE_KILL)
        return;
    SetType(option == ANSWER_ACCEPT ? ACTION_ACCEPTED : ACTION_DECLINED);
    // A plain accept or decline ends here; only the two harsher refusals go on to deal with the
    // envoy.
    if (option < ANSWER_DECLINE_IMPRISON)
        return;
    // The envoy's fate is posted as a command rather than applied here. The flag is true for
    // imprisoning and false for killing. Without a poster the refusal still stands, but nothing
    // happens to the envoy.
    if (IDiplomacyPoster* poster = GetDiplomacyPoster())
        poster->PostCommand(
            std::make_unique<CSiezeEnvoyCommand>(GetCharacter(), option == ANSWER_DECLINE_IMPRISON, GetRecipient()));
}

// For the end of a tribute a plain decline reads as "ignore", since there is nothing to refuse.
// Accepting has no text there and yields an empty string.
std::string CTributeAction::GetAnswerText(int32_t option) const
{
    if (GetValue())
        return CDiplomaticAction::GetAnswerText(option);
    if (option == ANSWER_DECLINE)
        return Localise("DIP_IGNORE");
    if (option == ANSWER_DECLINE_IMPRISON || option == ANSWER_DECLINE_KILL)
        return CDiplomaticAction::GetAnswerText(option);
    return std::string();
}

// The part of the acceptance score that demand and offer share. The recipient must exist, as it is
// used without a check; both GetAcceptChance methods return before calling this if it does not.
float CTributeAction::GetBaseScore() const
{
    const CCountry* r = CountryOf(GetRecipient());
    // The relation is read from the recipient's record, and a tenth of it counts: a relation of
    // 100.000 adds 10, one of -80.000 takes away 8.
    float score = 2.0f * GetEnvoyWeight(*this) + 2.0f * GetRulerCharm(GetActor()) +
                  Whole(r->GetRelation(GetActor()).GetValue()) / 10.0f;
    // Countries that are not neighbours lose a flat 50 and distance plays no part. Neighbours lose
    // one point for each full 20 of distance between capitals: 250.000 is cut to 250, and 250 / 20
    // gives 12.
    if (!r->IsNeighbour(GetActor()))
        score -= 50.0f;
    else
        score -= static_cast<float>((r->GetCapitalDistanceTo(GetActor()).GetThousandths() / 1000) / 20);
    return score;
}

// Carries out demand, offer and the end of either. The form holds what differs: who receives and
// who pays, the text keys, the cost of a refusal and whether the tribute was offered. GetValue
// then separates a new tribute from an ending one.
void CTributeAction::ExecuteForm(const SForm& form)
{
    // Runs before the checks, so it takes place even when one of them ends the method early.
    ApplySenateReaction();
    CCountry* actor = CountryOf(GetActor());
    CCountry* recipient = CountryOf(GetRecipient());
    if (actor == nullptr || recipient == nullptr || actor == recipient)
        return;
    // Shared by all the result messages below. TYPE_DESC and COMMENT are added later, and only on
    // the actor's machine.
    std::vector<std::pair<std::string, std::string>> variables = {
        {"ACTOR", GetActor().GetName()},
        {"RECIPIENT", GetRecipient().GetName()},
        {"MESSENGER", Localise("MESSAGE_HEAD_CHAN")},
        {"VASSALACTION", Localise(form.vassalAction)},
        {"CASH", FixedPointToStringFixed(m_tribute.GetThousandths(), 3)}};
    // An action that is neither accepted nor declined changes nothing in this branch; only the
    // update request at the end still happens.
    if (GetValue()) {
        if (GetType() == ACTION_ACCEPTED) {
            // A union or tribute in force between the two is never
            // overwritten: it would stay listed but unlinked.
            if (actor->GetRelation(GetRecipient()).HasUnionOrTribute()) {
                TARN_LOG(LOG_ERROR) << "A union or tribute links " << GetActor().GetLetters() << " and "
                                    << GetRecipient().GetLetters() << " already\n";
                return;
            }
            // Comes after the check for an existing tie, so an envoy whose tribute cannot be set
            // up earns nothing.
            RewardEnvoy(CFixedPoint::FromThousandths(ENVOY_REWARD));
            auto tribute = std::make_unique<CTributeRelation>();
            // Parties, amount and Apply must all come before AddRelation: the move hands over
            // ownership and leaves this pointer empty.
            tribute->SetParties(form.receiver, form.payer, GetDate());
            tribute->SetValue(m_tribute);
            tribute->Apply();
            GetDiplomacy().AddRelation(std::move(tribute));
            // The refresh leaves who is whose subject as it was.
            actor->UpdateSubjectStatus();
            recipient->UpdateSubjectStatus();
            if (form.offered) {
                actor->Refresh();
                recipient->Refresh();
            }
            if (IsActorLocal()) {
                PlayInterfaceSound("action_success");
                variables.emplace_back("TYPE_DESC", Localise(form.acceptType));
            }
            PostResultMessage({"VASALLACCEPT", "VASALLWEACCEPT", "VASALLACCEPTOTHER", variables, -1});
        } else if (GetType() == ACTION_DECLINED) {
            if (IsActorLocal())
                PlayInterfaceSound("action_failure");
            // Only the actor's relation towards the recipient is changed here: by -10.000 for a
            // refused demand and by -30.000 for a refused offer.
            actor->ChangeRelation(GetRecipient(), CFixedPoint::FromThousandths(form.refusalChange));
            if (IsActorLocal()) {
                variables.emplace_back("TYPE_DESC", Rendered(GetText(TARN_SOURCE_LOCATION, form.rejectType)));
                CInternationalizedText comment = GetText(TARN_SOURCE_LOCATION, form.rejectComment);
                // Only the comment on a refused demand is given the recipient's name.
                if (!form.offered)
                    comment.AddVariable("RECIPIENT", recipient->GetName());
                variables.emplace_back("COMMENT", Rendered(comment));
            }
            PostResultMessage({"VASALLREJECT", "VASALLWEREJECT", "VASALLREJECTOTHER", variables, -1});
        }
    } else {
        // The tie lies in the actor's record (a demand's end) or in the
        // recipient's (an offer's end); one that is gone, or is no tribute,
        // leaves everything as it is.
        CCountry& holder = form.offered ? *recipient : *actor;
        const CCountryTag& other = form.offered ? GetActor() : GetRecipient();
        CDiplomaticRelation* tie = holder.GetRelation(other).GetUnionOrTribute();
        // The cast gives null both for a missing tie and for one that is a union, so this single
        // test covers the two cases. It must precede the message and the penalties.
        if (dynamic_cast<CTributeRelation*>(tie) == nullptr)
            return;
        PostResultMessage({"WEVASALLBREAK", "VASALLBREAK", "VASALLBREAKOTHER", variables, -1});
        // The end of an offered tribute costs 50.000 of the recipient's relation to the actor and
        // gives the recipient a casus belli against the actor. The end of a demanded one costs the
        // actor's relation to the recipient the same and gives no casus belli.
        if (form.offered) {
            recipient->ChangeRelation(GetActor(), CFixedPoint::FromThousandths(-50000));
            recipient->AddCasusBelli(GetActor());
        } else {
            actor->ChangeRelation(GetRecipient(), CFixedPoint::FromThousandths(-50000));
        }
        // The last use of the tie. The subject status is worked out afterwards so that it no
        // longer counts this tribute, and needs its own calls because Refresh does not touch it.
        GetDiplomacy().EndRelation(tie);
        actor->UpdateSubjectStatus();
        recipient->UpdateSubjectStatus();
        actor->Refresh();
        recipient->Refresh();
    }
    // Reached after an acceptance, a refusal and a completed ending; the early returns above skip
    // it.
    RequestInGameUpdate(UPDATE_DIPLOMACY);
}

// --- The demand ---

CVassalAction::CVassalAction(const CIdRef& envoy, const CCountryTag& actor, const CCountryTag& recipient,
                             const CDate& date, CFixedPoint tribute)
    : TDiplomaticActionOfKind(envoy, actor, recipient, date, tribute)
{
}

std::string CVassalAction::GetTextKey() const
{
    return GetValue() ? "VASSAL" : GetCancelKey();
}

std::string CVassalAction::GetRequestText() const
{
    if (!GetValue())
        return GetCancelRequestText();
    return offers::RecipientText(*this, "VASSALNEWDESC");
}

// The looser of the two checks: it leaves out the actor's own wars, which CanSend adds. A new
// demand needs a recipient at peace who is nobody's subject; an ending needs an existing tribute
// and no truce.
bool CVassalAction::IsPossible() const
{
    const CCountry* actor = CountryOf(GetActor());
    const CCountry* recipient = CountryOf(GetRecipient());
    if (!CDiplomaticAction::IsPossible() || actor == nullptr || recipient == nullptr || actor == recipient)
        return false;
    const CCountryRelation& relation = actor->GetRelation(GetRecipient());
    if (!GetValue())
        return !relation.HasTruce() && HasTributeLink();
    // The limit itself passes: a relation of exactly -150.000 is still enough.
    return !recipient->IsSubject() && !recipient->IsAtWar() && relation.GetValue().GetThousandths() >= TRIBUTE_RELATION;
}

bool CVassalAction::CanSend() const
{
    const CCountry* actor = CountryOf(GetActor());
    const CCountry* recipient = CountryOf(GetRecipient());
    if (actor == nullptr || recipient == nullptr || actor == recipient || !CDiplomaticAction::CanSend())
        return false;
    const CCountryRelation& relation = actor->GetRelation(GetRecipient());
    const bool friendly = relation.GetValue().GetThousandths() >= TRIBUTE_RELATION;
    if (!GetValue()) {
        // Ending a tribute through this action needs both countries at peace; the offer's version
        // looks only at the actor's wars.
        if (relation.HasTruce() || recipient->IsAtWar() || actor->IsAtWar())
            return false;
        return friendly || HasTributeLink();
    }
    return !recipient->IsSubject() && !recipient->IsAtWar() && !actor->IsAtWar() && friendly;
}

// The first match wins, so the order matters. An envoy under way hides everything else, and the
// texts for ending a tribute come before the war texts, which are therefore shown for new demands
// only.
std::string CVassalAction::GetStatusText() const
{
    const CCountry* actor = CountryOf(GetActor());
    const CCountry* recipient = CountryOf(GetRecipient());
    if (actor == nullptr || recipient == nullptr)
        return Localise("DEMANDTRIBUTEINVALID");
    const CCountryRelation& relation = actor->GetRelation(GetRecipient());
    if (IsDiplomatEnRoute(*this))
        return GetEnRouteText(*this);
    if (!GetValue())
        return Localise(RecipientPays() ? "CANCELVASSALDESC" : "BREAKVASSALDESC");
    if (relation.IsAtWar() || actor->IsAtWar())
        return Localise("WEWAR");
    if (recipient->IsAtWar())
        return Localise("THEYWAR");
    // Tested ahead of the subject case, so a married and allied subject with a relation of 190.000
    // or more gets this text. COfferTributeAction tests the two in the opposite order.
    if (relation.HasRoyalMarriage() && relation.HasAlliance() &&
        relation.GetValue().GetThousandths() >= FRIENDLY_RELATION)
        return Localise("VASSALDESC");
    if (recipient->IsSubject())
        return Localise("SUBJECT_PAYING_TRIBUTE");
    return Localise("DEMANDTRIBUTEINVALID");
}

// Estimates the answer from the recipient's side. The hard refusals return 0 first; what remains
// is scaled by relative manpower and by how light the tribute is.
int32_t CVassalAction::GetAcceptChance() const
{
    const CCountry* a = CountryOf(GetActor());
    const CCountry* r = CountryOf(GetRecipient());
    if (a == nullptr || r == nullptr || a == r)
        return 0;
    const CCountryRelation& relation = r->GetRelation(GetActor());
    // War between the two, a civil war on either side, an existing union or tribute, or
    // tributaries of the recipient's own rule the demand out.
    if (relation.IsAtWar() || r->IsInCivilWar() || relation.HasUnionOrTribute() || a->IsInCivilWar() ||
        !r->GetTributaries().IsEmpty())
        return 0;
    float score = GetBaseScore();
    // Stability counts in whole points of five: 2.900 is cut to 2 and weighs 10. The recipient's
    // own stability stiffens it, the actor's adds pressure.
    score -= static_cast<float>(5 * (r->GetStability().GetThousandths() / 1000));
    score += static_cast<float>(5 * (a->GetStability().GetThousandths() / 1000));
    // Without manpower or income to weigh against, the demand is refused.
    const float theirMen = Whole(r->GetMaxManpower());
    const float theirIncome = Whole(r->GetAveragedIncome());
    // This also protects the two divisions below from a zero divisor.
    if (theirMen <= 0.0f || theirIncome <= 0.0f)
        return 0;
    float ratio = Whole(a->GetMaxManpower()) / theirMen;
    // The actor needs at least one and a half times the recipient's manpower. Beyond three times,
    // more men make no difference.
    if (ratio < 1.5f)
        return 0;
    ratio = std::min(ratio, 3.0f);
    const float share = Whole(GetTribute()) / theirIncome;
    // A tribute above three tenths of the recipient's averaged income is refused outright.
    if (share > 0.3f)
        return 0;
    // With score 40, manpower 60 against 30 and a tribute of 2.5 on an income of 10, this is 40 *
    // 2 * 0.75 = 60. The fraction is cut off, and the result is not held to a range: a negative
    // score stays negative.
    return static_cast<int32_t>(score * ratio * (1.0f - share));
}

void CVassalAction::ShowProposal(IProposalScreen& screen)
{
    if (IsRequest())
        screen.OpenProposal(GetValue() ? POPUP_TRIBUTE_DEMAND : POPUP_TRIBUTE_CANCEL, *this, GetActor());
}

bool CVassalAction::IsAnswerOffered(int32_t option) const
{
    if (GetValue())
        return option == ANSWER_ACCEPT || option == ANSWER_DECLINE;
    // The end of a demanded tribute can only be ignored; the recipient gets no chance to seize the
    // envoy, as it does in COfferTributeAction.
    return option == ANSWER_DECLINE;
}

void CVassalAction::GetPartyOpinions(std::vector<int32_t>& opinions, const CCountryTag& self,
                                     const CCountryTag& other) const
{
    // Must come first, as it fills the list whose entries are then set by index.
    FillPartyOpinions(opinions, 0);
    // Ending a tribute is judged as the reverse of demanding one, so every entry changes sign with
    // it.
    const int32_t s = GetValue() ? 1 : -1;
    opinions[1] = 100 * s;
    opinions[4] = -100 * s;
    const CCountry* first = CountryOf(self);
    const CCountry* second = CountryOf(other);
    // Without both countries there is nothing to compare; entries 2 and 3 keep the 0 from the
    // fill, while 1 and 4 are already set.
    if (first == nullptr || second == nullptr)
        return;
    // Three steps: another religious group gives 100, another religion of the same group 50, the
    // same religion -50. When a tribute ends, the shared religion turns into -50 * -1 = 50.
    // Culture follows the same steps below.
    opinions[2] = (!SameReligionGroup(*first, *second)                  ? 100
                   : &first->GetReligion() != &second->GetReligion() ? 50
                                                                      : -50) *
                  s;
    opinions[3] = (!SameCultureGroup(*first, *second)                                   ? 100
                   : &first->GetPrimaryCulture() != &second->GetPrimaryCulture() ? 50
                                                                                    : -50) *
                  s;
}

void CVassalAction::Execute()
{
    // The actor stands first and the recipient second; the offer passes them the other way round,
    // which is what swaps receiver and payer.
    ExecuteForm({GetActor(), GetRecipient(), "VASSALACTION_RECEIVE", "VASSALLACCEPT_DEMAND",
                 "VASALLREJECT_TYPE_DEMAND", "VASALLREJECT_COMMENT_DEMAND", -10000, false});
}

// --- The offer ---

COfferTributeAction::COfferTributeAction(const CIdRef& envoy, const CCountryTag& actor, const CCountryTag& recipient,
                                         const CDate& date, CFixedPoint tribute)
    : TDiplomaticActionOfKind(envoy, actor, recipient, date, tribute)
{
}

std::string COfferTributeAction::GetTextKey() const
{
    return GetValue() ? "OFFERTRIBUTE" : GetCancelKey();
}

std::string COfferTributeAction::GetRequestText() const
{
    if (!GetValue())
        return GetCancelRequestText();
    return offers::RecipientText(*this, "VASSALOFFERNEWDESC");
}

// For a new offer only the actor's wars and the relation count here. Whether the recipient is a
// subject or at war is left to CanSend.
bool COfferTributeAction::IsPossible() const
{
    const CCountry* actor = CountryOf(GetActor());
    if (!CDiplomaticAction::IsPossible() || actor == nullptr || CountryOf(GetRecipient()) == nullptr ||
        GetActor().GetIndex() == GetRecipient().GetIndex())
        return false;
    const CCountryRelation& relation = actor->GetRelation(GetRecipient());
    if (!GetValue())
        return !relation.HasTruce() && HasTributeLink();
    return !actor->IsAtWar() && relation.GetValue().GetThousandths() >= TRIBUTE_RELATION;
}

bool COfferTributeAction::CanSend() const
{
    const CCountry* actor = CountryOf(GetActor());
    const CCountry* recipient = CountryOf(GetRecipient());
    if (actor == nullptr || recipient == nullptr || actor == recipient || !CDiplomaticAction::CanSend())
        return false;
    const CCountryRelation& relation = actor->GetRelation(GetRecipient());
    const bool friendly = relation.GetValue().GetThousandths() >= TRIBUTE_RELATION;
    if (!GetValue()) {
        // The recipient's wars do not hold up the end of a tribute here, unlike in CVassalAction.
        if (relation.HasTruce() || actor->IsAtWar())
            return false;
        return friendly || HasTributeLink();
    }
    return !recipient->IsSubject() && !actor->IsAtWar() && !recipient->IsAtWar() && friendly;
}

std::string COfferTributeAction::GetStatusText() const
{
    const CCountry* actor = CountryOf(GetActor());
    const CCountry* recipient = CountryOf(GetRecipient());
    if (actor == nullptr || recipient == nullptr)
        return Localise("VASALINVALID");
    const CCountryRelation& relation = actor->GetRelation(GetRecipient());
    if (IsDiplomatEnRoute(*this))
        return GetEnRouteText(*this);
    // Placed before the texts for ending a tribute, so the actor's war is reported for those too,
    // matching CanSend.
    if (relation.IsAtWar() || actor->IsAtWar())
        return Localise("WEWAR");
    // Limited to new offers, because an ending may be sent while the recipient is at war.
    if (GetValue() && recipient->IsAtWar())
        return Localise("THEYWAR");
    if (!GetValue()) {
        if (RecipientPays())
            return Localise("CANCELVASSALDESC");
        // The truce is mentioned only when the recipient is not the paying side; a paying
        // recipient has already returned the other text.
        return Localise(relation.HasTruce() ? "NOT_DURING_TRUCE" : "BREAKVASSALDESC");
    }
    if (recipient->IsSubject())
        return Localise("SUBJECT_TRIBUTE");
    if (relation.HasRoyalMarriage() && relation.HasAlliance() &&
        relation.GetValue().GetThousandths() >= FRIENDLY_RELATION)
        return Localise("OFFERTRIBUTEDESC");
    return Localise("VASALINVALID");
}

int32_t COfferTributeAction::GetAcceptChance() const
{
    const CCountry* a = CountryOf(GetActor());
    const CCountry* r = CountryOf(GetRecipient());
    if (a == nullptr || r == nullptr || a == r)
        return 0;
    const CCountryRelation& relation = r->GetRelation(GetActor());
    // A recipient that already pays tribute to someone is ruled out, as are a civil war of the
    // actor and any tie or war between the two.
    if (relation.IsAtWar() || relation.HasUnionOrTribute() || a->IsInCivilWar() || r->IsTributary())
        return 0;
    const float score = GetBaseScore();
    // Without manpower or income to weigh against, the offer is refused.
    const float theirMen = Whole(r->GetMaxManpower());
    const float ourUnit = Whole(a->GetCashUnit());
    if (theirMen <= 0.0f || ourUnit <= 0.0f)
        return 0;
    // Unlike in the demand there is no lowest ratio: a weak actor merely scales the score down.
    // Both factors stop at 5, so together they can raise the score at most 25 times.
    const float ratio = std::min(Whole(a->GetMaxManpower()) / theirMen, 5.0f);
    const float share = std::min(Whole(GetTribute()) / ourUnit, 5.0f);
    const int64_t tribute = GetTribute().GetThousandths();
    const int64_t income = r->GetAveragedIncome().GetThousandths();
    // The amounts are compared in 64-bit thousandths. With an income of 50.000 the limits are
    // 5.000 and 1.000: a tribute under 5.000 fails if it is also under 0.33 of the actor's cash
    // unit, and one under 1.000 fails whatever its share.
    if (share < 0.33f && tribute < income * 100 / 1000)
        return 0;
    if (tribute < income * 20 / 1000)
        return 0;
    // A share of 0.5, a ratio of 2 and a score of 40 give 40.
    return static_cast<int32_t>(share * ratio * score);
}

void COfferTributeAction::ShowProposal(IProposalScreen& screen)
{
    if (IsRequest())
        screen.OpenProposal(GetValue() ? POPUP_TRIBUTE_OFFER : POPUP_TRIBUTE_CANCEL, *this, GetActor());
}

bool COfferTributeAction::IsAnswerOffered(int32_t option) const
{
    if (GetValue())
        return option == ANSWER_ACCEPT || option == ANSWER_DECLINE;
    // Uses the order of the answer codes: declining, imprisoning and killing are all open to the
    // recipient, accepting is not.
    return option >= ANSWER_DECLINE && option <= ANSWER_DECLINE_KILL;
}

void COfferTributeAction::GetPartyOpinions(std::vector<int32_t>& opinions, const CCountryTag& self,
                                           const CCountryTag& other) const
{
    FillPartyOpinions(opinions, 0);
    // The sign works as in the demand, turning each entry round when the tribute ends.
    const int32_t s = GetValue() ? 1 : -1;
    opinions[0] = -100 * s;
    opinions[1] = -50 * s;
    opinions[4] = -100 * s;
    const CCountry* first = CountryOf(self);
    const CCountry* second = CountryOf(other);
    if (first == nullptr || second == nullptr)
        return;
    // Differences count against an offer, by 100 for another group and 50 within the group; a
    // shared religion is neutral rather than a bonus. Culture is treated alike.
    opinions[2] = (!SameReligionGroup(*first, *second)                  ? -100
                   : &first->GetReligion() != &second->GetReligion() ? -50
                                                                      : 0) *
                  s;
    opinions[3] = (!SameCultureGroup(*first, *second)                                   ? -100
                   : &first->GetPrimaryCulture() != &second->GetPrimaryCulture() ? -50
                                                                                    : 0) *
                  s;
}

void COfferTributeAction::Execute()
{
    // Recipient first and actor second, so the actor pays. The final true also places the tie in
    // the recipient's record when the tribute ends.
    ExecuteForm({GetRecipient(), GetActor(), "VASSALACTION_PAY", "VASSALLACCEPT_OFFER", "VASALLREJECT_TYPE_OFFER",
                 "VASALLREJECT_COMMENT_OFFER", -30000, true});
}
