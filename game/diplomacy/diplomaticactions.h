// The kinds of diplomatic action, one class each, and the factory that makes
// a fresh action from its keyword. Each kind has its rules in a header of
// its family, included below; a kind still without them holds what choosing
// and addressing an action needs in the least form of TDiplomaticActionOfKind.
//
//     "declarewar"                  CWarAction
//     "allianceaction"              CAllianceAction
//     "barbarian_settle"            CBarbarianSettleAction
//     ...                           (GetDiplomaticActionKeywords has them all)
//
// The keyword arrives from saves and from other machines, so an unknown one
// never yields an object shared with anyone: the factory hands out a fresh
// CNullDiplomaticAction, owned by the caller like every other action, and a
// command that carries it must be refused.
//
// Thread use: the main thread only.
#pragma once

#include "engine/script/keywordids.h"
#include "game/definitions/idref.h"
#include "game/diplomacy/diplomaticaction.h"
#include "game/military/peaceoffer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CWar;

// The text key of a kind of action: the one of its value's form.
std::string GetKindTextKey(int32_t keywordId, bool value);

// An action of one kind: the keyword is its identity. Until its own rules
// are built, a kind keeps the base's rules where it has them and otherwise
// the least form: it changes nothing but the senate's mood when carried
// out, shows no texts and no proposal, needs no answer, is never accepted
// by a computer recipient and leaves every party indifferent.
template <int32_t KEYWORD, typename Base = CDiplomaticAction>
class TDiplomaticActionOfKind : public Base
{
public:
    static constexpr int32_t SAVE_KEYWORD = KEYWORD;

    using Base::Base;
    TDiplomaticActionOfKind() = default;

    int32_t GetSaveKeyword() const override { return KEYWORD; }
    std::string GetTextKey() const override { return GetKindTextKey(KEYWORD, this->GetValue()); }
    std::unique_ptr<CDiplomaticAction> Clone() const override { return CloneAction(*this); }
    void Execute() override { this->ApplySenateReaction(); }
    std::string GetStatusText() const override { return std::string(); }
    std::string GetRequestText() const override { return std::string(); }
    int32_t GetAcceptChance() const override { return 0; }
    bool NeedsAnswer() const override { return false; }
    void ShowProposal(IProposalScreen& /*screen*/) override {}
    void GetPartyOpinions(std::vector<int32_t>& opinions, const CCountryTag& /*self*/,
                          const CCountryTag& /*other*/) const override
    {
        CDiplomaticAction::FillPartyOpinions(opinions, 0);
    }
};

// Stands for no action: the answer to an unknown keyword. It is never
// possible, never sent and never answered, and carrying it out does
// nothing.
class CNullDiplomaticAction : public TDiplomaticActionOfKind<0>
{
public:
    std::string GetTitle() const override { return m_title; }
    std::string GetTextKey() const override { return std::string(); }
    bool IsPossible() const override { return false; }
    bool CanSend() const override { return false; }
    void Execute() override {}

private:
    std::string m_title;
};

// The actor declares war on the recipient (wardeclaration.cpp). Nothing to
// answer: the recipient may only ignore the envoy, imprison or kill him.
// The declaration costs the actor stability (GetStabilityCost) unless it
// is free: a script's war effect declares free wars; a clone is never free.
class CWarAction final : public TDiplomaticActionOfKind<KEYWORD_DECLAREWAR>
{
public:
    CWarAction() = default;
    CWarAction(const CIdRef& envoy, const CCountryTag& actor, const CCountryTag& recipient, bool free,
               const CDate& date);

    bool IsFree() const { return m_free; }
    void SetFree(bool free) { m_free = free; }
    // The war begun by the last execution; null when none was.
    CWar* GetWar() const { return m_war; }

    void Execute() override;
    std::string GetStatusText() const override;
    std::string GetRequestText() const override;
    bool IsPossible() const override;
    bool CanSend() const override;
    int32_t GetImprisonChance() const override;
    int32_t GetKillChance() const override;
    void ShowProposal(IProposalScreen& screen) override;
    std::string GetConfigurationKey() const override { return "standard_action_configuration"; }
    void Answer(int32_t option) override;
    bool IsAnswerOffered(int32_t option) const override;
    std::string GetAnswerText(int32_t option) const override;
    void GetPartyOpinions(std::vector<int32_t>& opinions, const CCountryTag& self,
                          const CCountryTag& other) const override;

    // The stability the declaration costs the actor, one explaining line a
    // cause appended to the text: 5 under a truce, 2 (1) for a relation
    // above 150 (100), 5 with military access, 2 without a reason for war
    // and 3 against a tributary.
    CFixedPoint GetStabilityCost(std::string& text) const;

private:
    bool m_free = false;
    CWar* m_war = nullptr;
};

// The actor proposes to end the war with the recipient on the terms of a
// peace offer (peaceaction.cpp): a demand, or concessions.
class CPeaceAction final : public TDiplomaticActionOfKind<KEYWORD_REQUESTPEACE>
{
public:
    CPeaceAction() = default;
    CPeaceAction(const CIdRef& envoy, const CCountryTag& actor, const CCountryTag& recipient, const CDate& date,
                 const CPeaceOffer& terms);

    CPeaceOffer& GetTerms() { return m_terms; }
    const CPeaceOffer& GetTerms() const { return m_terms; }

    // The base block, then "terms" = { the offer }.
    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    std::unique_ptr<CDiplomaticAction> Clone() const override;
    void Execute() override;
    std::string GetStatusText() const override;
    // A war between the two that one of them leads; for a request, money
    // within the giver's treasury and terms the giving side may give as it
    // runs (the treasury and the provinces' control move every day: a
    // request the world moved past is left behind, not logged as a forgery).
    bool IsPossible() const override;
    // Ceded provinces and cores and released tributaries that name
    // provinces and countries, each once.
    bool IsSoundRequest(std::string& fault) const override;
    // Ceded provinces and cores and released tributaries of the lists of
    // what may be demanded, as they stand today.
    bool AreTermsGivable() const;
    bool CanSend() const override;
    int32_t GetImprisonChance() const override { return 0; }
    int32_t GetKillChance() const override { return 0; }
    int32_t GetAcceptChance() const override;
    bool NeedsAnswer() const override { return IsRequest(); }
    void ShowProposal(IProposalScreen& screen) override;
    void GetPartyOpinions(std::vector<int32_t>& opinions, const CCountryTag& self,
                          const CCountryTag& other) const override;

    // The actor and the recipient fight each other in a war one of them
    // leads a side of.
    bool AreWarLeaders() const;

private:
    CPeaceOffer m_terms;
};
// The alliance, annexation, guarantee, warning and tribute actions.
#include "game/diplomacy/allianceactions.h"
// Access, insult, gift, claim, call to arms and the sale of a province.
#include "game/diplomacy/offeractions.h"

// Ransom and release, trade access, the triumph and the free hands.
#include "game/diplomacy/captiveactions.h"
// The dealings with the barbarians' hordes.
#include "game/diplomacy/barbarianactions.h"
// A trade route proposed from a province of the actor to one of the
// recipient (value true), or closed (value false), carried out through the
// trade manager (traderouteaction.cpp). A route inside one country, and a
// closing, need no answer. Its block adds "from" and "to", the ends' ids.
class CTradeRouteAction final : public TDiplomaticActionOfKind<KEYWORD_TRADE_ROUTE_ACTION>
{
public:
    CTradeRouteAction() = default;
    CTradeRouteAction(const CIdRef& envoy, const CCountryTag& actor, const CCountryTag& recipient, const CDate& date,
                      CProvince* from, CProvince* to);

    CProvince* GetFrom() const { return m_from; }
    CProvince* GetTo() const { return m_to; }
    void SetFrom(CProvince* province) { m_from = province; }
    void SetTo(CProvince* province) { m_to = province; }

    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    void CopyMembersInto(CDiplomaticAction& copy) const override;
    void Execute() override;
    std::string GetStatusText() const override;
    std::string GetRequestText() const override;
    // Both ends set, each held by its owner, the two countries at peace,
    // a real envoy, and for an opening ends owned by the actor and the
    // recipient, one each (both the actor's for a route inside it).
    bool IsPossible() const override;
    // Both ends name provinces.
    bool IsSoundRequest(std::string& fault) const override;
    bool MayAddressActor() const override { return true; }
    bool CanSend() const override;
    int32_t GetImprisonChance() const override { return 0; }
    int32_t GetKillChance() const override { return 0; }
    int32_t GetAcceptChance() const override;
    bool NeedsAnswer() const override;
    void ShowProposal(IProposalScreen& screen) override;
    std::string GetConfigurationKey() const override { return "standard_action_configuration"; }
    void GetPartyOpinions(std::vector<int32_t>& opinions, const CCountryTag& self,
                          const CCountryTag& other) const override;

private:
    bool AtWar() const;
    // One end is the actor's, the other the recipient's.
    bool JoinsBothParties() const;

    CProvince* m_from = nullptr;
    CProvince* m_to = nullptr;
};
// The six intrigues against characters and provinces.
#include "game/diplomacy/intrigueactions.h"

// A new action of the keyword's kind with neutral values (actor and
// recipient "---", value true, no target), owned by the caller; a new
// CNullDiplomaticAction for any other keyword.
std::unique_ptr<CDiplomaticAction> CreateDiplomaticActionOfKind(int32_t keywordId);
// A new action of the source's kind holding the base fields a clone takes,
// and the members its class copies.
std::unique_ptr<CDiplomaticAction> CloneAction(const CDiplomaticAction& source);
// The keywords the factory knows, in the order of its table.
const std::vector<int32_t>& GetDiplomaticActionKeywords();
