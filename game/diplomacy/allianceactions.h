// The actions that bind two countries or end what binds them: the alliance
// (made by an answered offer, broken without one), the annexation of a
// tributary, the demanded and the offered tribute (each with its cancelling
// form), and the one-sided guarantee and warning. Each relation they make
// is a CDiplomaticRelation owned by the game's diplomacy list
// (game/country/diplomacy.h).
//
//     allianceaction = { <base block> }
//     annexationaction = { <base block> }
//     guaranteeaction = { <base block> }
//     warningaction = { <base block> }
//     demandtributeaction = { <base block> tribute = 2.500 }
//     offertributeaction = { <base block> tribute = 2.500 }
//
// A tribute read below 0 is held as 0: the payer never receives.
//
// Thread use: the main thread only.
#pragma once

#include "engine/platform/fixedpoint.h"
#include "engine/script/keywordids.h"
#include "game/diplomacy/diplomaticaction.h"
#include "game/diplomacy/diplomaticactions.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// --- Terms these actions share ---
// The envoy's charisma (with its modifier's whole units, at least 0) times
// one plus his "diplomatic_missions" modifier; 0 without a real envoy.
float GetEnvoyWeight(const CDiplomaticAction& action);
// The charisma of the country's monarch (with its modifier, at least 0); 0
// without one.
float GetRulerCharm(const CCountryTag& tag);
// The actor's diplomat is still on his way to the recipient.
bool IsDiplomatEnRoute(const CDiplomaticAction& action);
// "ENROUTE" with the day the actor's diplomat is free again.
std::string GetEnRouteText(const CDiplomaticAction& action);

// An offer of alliance (value true), answered by the recipient, or the break
// of one (value false), carried out at once (allianceactions.cpp).
class CAllianceAction final : public TDiplomaticActionOfKind<KEYWORD_ALLIANCEACTION>
{
public:
    CAllianceAction() = default;
    CAllianceAction(const CIdRef& envoy, const CCountryTag& actor, const CCountryTag& recipient, const CDate& date);

    void Execute() override;
    std::string GetStatusText() const override;
    std::string GetRequestText() const override;
    bool IsPossible() const override;
    bool CanSend() const override;
    int32_t GetImprisonChance() const override;
    int32_t GetKillChance() const override;
    // The recipient's judgement of the offer, in per cent; not clamped.
    int32_t GetAcceptChance() const override;
    bool NeedsAnswer() const override { return GetValue(); }
    void ShowProposal(IProposalScreen& screen) override;
    std::string GetConfigurationKey() const override { return "standard_action_configuration"; }
    void GetPartyOpinions(std::vector<int32_t>& opinions, const CCountryTag& self,
                          const CCountryTag& other) const override;

    // The recipient's civil-war opponent still holds land and is the actor's
    // ally.
    bool CivilWarRuleApplies() const;

private:
    // The tests of an offer or a break beyond the envoy and the civil war.
    bool FormAllows() const;
};

// An overlord asks its tributary to give up its independence
// (annexaction.cpp); accepted, the actor takes every province of the
// recipient.
class CAnnexAction final : public TDiplomaticActionOfKind<KEYWORD_ANNEXATIONACTION>
{
public:
    CAnnexAction() = default;
    CAnnexAction(const CIdRef& envoy, const CCountryTag& actor, const CCountryTag& recipient, const CDate& date);

    void Execute() override;
    std::string GetStatusText() const override;
    std::string GetRequestText() const override;
    // A real envoy, and the recipient pays the actor tribute.
    bool IsPossible() const override;
    bool CanSend() const override;
    int32_t GetAcceptChance() const override;
    bool NeedsAnswer() const override { return IsRequest(); }
    void ShowProposal(IProposalScreen& screen) override;
    void GetPartyOpinions(std::vector<int32_t>& opinions, const CCountryTag& self,
                          const CCountryTag& other) const override;

    // The opinions of the annexation, which the warning shares.
    static void GetSubjugationOpinions(std::vector<int32_t>& opinions, const CCountryTag& self,
                                       const CCountryTag& other);
};

// The actor guarantees the recipient's independence, or warns it
// (allianceactions.cpp): one-sided, nothing to answer.
class CGuaranteeAction final : public TDiplomaticActionOfKind<KEYWORD_GUARANTEEACTION>
{
public:
    CGuaranteeAction() = default;
    CGuaranteeAction(const CIdRef& envoy, const CCountryTag& actor, const CCountryTag& recipient, const CDate& date);

    void Execute() override;
    std::string GetStatusText() const override;
    std::string GetRequestText() const override;
    bool IsPossible() const override;
    bool CanSend() const override;
    int32_t GetImprisonChance() const override { return 0; }
    int32_t GetKillChance() const override { return 0; }
    void GetPartyOpinions(std::vector<int32_t>& opinions, const CCountryTag& self,
                          const CCountryTag& other) const override;
};

class CWarnAction final : public TDiplomaticActionOfKind<KEYWORD_WARNINGACTION>
{
public:
    CWarnAction() = default;
    CWarnAction(const CIdRef& envoy, const CCountryTag& actor, const CCountryTag& recipient, const CDate& date);

    void Execute() override;
    std::string GetStatusText() const override;
    std::string GetRequestText() const override;
    bool IsPossible() const override;
    bool CanSend() const override;
    void GetPartyOpinions(std::vector<int32_t>& opinions, const CCountryTag& self,
                          const CCountryTag& other) const override;
};

// What the demanded and the offered tribute share (tributeactions.cpp): the
// amount, its block, the three text keys and the answers of the cancelling
// forms, which the recipient only acknowledges.
class CTributeAction : public CDiplomaticAction
{
public:
    CTributeAction() = default;
    CTributeAction(const CIdRef& envoy, const CCountryTag& actor, const CCountryTag& recipient, const CDate& date,
                   CFixedPoint tribute);

    CFixedPoint GetTribute() const { return m_tribute; }
    // Never below 0.
    void SetTribute(CFixedPoint tribute);

    // The base block, then "tribute".
    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    void CopyMembersInto(CDiplomaticAction& copy) const override;
    // The making form answers as every action does. A cancelling form posts
    // nothing: option 0 or 1 only mark it, 2 and 3 seize the envoy.
    void Answer(int32_t option) override;
    // Value false: "DIP_IGNORE" for option 1, the seizures for 2 and 3.
    std::string GetAnswerText(int32_t option) const override;

    // A tribute links the two, either way.
    bool HasTributeLink() const;
    // The recipient pays the actor.
    bool RecipientPays() const;
    // The key of the cancelling form: "CANCELVASSAL" when the recipient
    // pays the actor, else "BREAKVASSAL".
    std::string GetCancelKey() const;

protected:
    // The cancelling form's request text.
    std::string GetCancelRequestText() const;
    // The accepted, refused or cancelled form carried out: the receiver
    // and payer of the tribute made, the relation change of a refusal and
    // the words of the local actor's message.
    struct SForm
    {
        CCountryTag receiver;
        CCountryTag payer;
        const char* vassalAction;
        const char* acceptType;
        const char* rejectType;
        const char* rejectComment;
        int32_t refusalChange;
        bool offered;
    };
    void ExecuteForm(const SForm& form);
    // The shared acceptance terms: 2 x the envoy weight + 2 x the actor's
    // ruler charm + the relation / 10, less the distance or 50 for no
    // neighbour.
    float GetBaseScore() const;

private:
    CFixedPoint m_tribute;
};

// The actor demands tribute from the recipient (value true), or ends the
// tribute between them (value false).
class CVassalAction final : public TDiplomaticActionOfKind<KEYWORD_DEMANDTRIBUTEACTION, CTributeAction>
{
public:
    CVassalAction() = default;
    CVassalAction(const CIdRef& envoy, const CCountryTag& actor, const CCountryTag& recipient, const CDate& date,
                  CFixedPoint tribute);

    void Execute() override;
    std::string GetTextKey() const override;
    std::string GetStatusText() const override;
    std::string GetRequestText() const override;
    bool IsPossible() const override;
    bool CanSend() const override;
    // 0 whenever a term cannot be reckoned (no manpower, no income).
    int32_t GetAcceptChance() const override;
    // A request of the making form.
    bool NeedsAnswer() const override { return IsRequest() && GetValue(); }
    void ShowProposal(IProposalScreen& screen) override;
    bool IsAnswerOffered(int32_t option) const override;
    void GetPartyOpinions(std::vector<int32_t>& opinions, const CCountryTag& self,
                          const CCountryTag& other) const override;
};

// The actor offers to pay the recipient tribute (value true), or stops
// paying (value false).
class COfferTributeAction final : public TDiplomaticActionOfKind<KEYWORD_OFFERTRIBUTEACTION, CTributeAction>
{
public:
    COfferTributeAction() = default;
    COfferTributeAction(const CIdRef& envoy, const CCountryTag& actor, const CCountryTag& recipient,
                        const CDate& date, CFixedPoint tribute);

    void Execute() override;
    std::string GetTextKey() const override;
    std::string GetStatusText() const override;
    std::string GetRequestText() const override;
    bool IsPossible() const override;
    bool CanSend() const override;
    int32_t GetImprisonChance() const override { return 0; }
    int32_t GetKillChance() const override { return 0; }
    // 0 whenever a term cannot be reckoned (no manpower, no income).
    int32_t GetAcceptChance() const override;
    // A request of the making form.
    bool NeedsAnswer() const override { return IsRequest() && GetValue(); }
    void ShowProposal(IProposalScreen& screen) override;
    bool IsAnswerOffered(int32_t option) const override;
    void GetPartyOpinions(std::vector<int32_t>& opinions, const CCountryTag& self,
                          const CCountryTag& other) const override;
};
