// The everyday offers between two countries that the wars build on: military
// access asked for, given up, offered and revoked (accessactions.cpp); the
// insult, the gift and the claim to a throne, which need no answer
// (giftactions.cpp); the call to arms (callaction.cpp); and the sale of a
// province (saleaction.cpp).
//
//     milaccess = { ... value = yes }          the actor asks for access
//     callaction = { ... versus = "EAS" versus = "RED" }
//     sellprov = { ... province = 31 amount = 120 }
//
// Included by diplomaticactions.h, where the kinds of action are listed;
// include that header rather than this one.
//
// Thread use: the main thread only.
#pragma once

#include "game/diplomacy/diplomaticactions.h"

#include <cstdint>
#include <string>
#include <vector>

class CCountry;

// The actor asks the recipient for access to its land (value true), or
// gives up the access it holds there (value false, carried out at once).
class CMilitaryAccessAction final : public TDiplomaticActionOfKind<KEYWORD_MILACCESS>
{
public:
    using TDiplomaticActionOfKind::TDiplomaticActionOfKind;

    void Execute() override;
    std::string GetStatusText() const override;
    std::string GetRequestText() const override;
    // The envoy, and access not held for a request, held for a withdrawal.
    bool IsPossible() const override;
    bool CanSend() const override;
    // Half the base chances.
    int32_t GetImprisonChance() const override;
    int32_t GetKillChance() const override;
    int32_t GetAcceptChance() const override;
    bool NeedsAnswer() const override { return IsRequest() && GetValue(); }
    void ShowProposal(IProposalScreen& screen) override;
    bool IsAnswerOffered(int32_t option) const override;
    std::string GetAnswerText(int32_t option) const override;
    void GetPartyOpinions(std::vector<int32_t>& opinions, const CCountryTag& self,
                          const CCountryTag& other) const override;

    // The actor's units may enter the recipient's land.
    bool ActorHasAccess() const;
};

// The actor offers the recipient access to the actor's land (value true),
// or revokes the access the recipient holds (value false, carried out at
// once; it ends the access both ways). The envoy runs no risk.
class COfferMilitaryAccessAction final : public TDiplomaticActionOfKind<KEYWORD_OFFERMILACCESS>
{
public:
    using TDiplomaticActionOfKind::TDiplomaticActionOfKind;

    void Execute() override;
    std::string GetStatusText() const override;
    std::string GetRequestText() const override;
    bool IsPossible() const override;
    bool CanSend() const override;
    int32_t GetImprisonChance() const override { return 0; }
    int32_t GetKillChance() const override { return 0; }
    int32_t GetAcceptChance() const override;
    bool NeedsAnswer() const override { return IsRequest() && GetValue(); }
    void ShowProposal(IProposalScreen& screen) override;
    bool IsAnswerOffered(int32_t option) const override;
    std::string GetAnswerText(int32_t option) const override;
    void GetPartyOpinions(std::vector<int32_t>& opinions, const CCountryTag& self,
                          const CCountryTag& other) const override;

    // The recipient's units may enter the actor's land.
    bool RecipientHasAccess() const;
};

// The actor insults the recipient: relations fall and the recipient gains
// a reason for war. Possible whenever the two are at peace.
class CInsultAction final : public TDiplomaticActionOfKind<KEYWORD_INSULTACTION>
{
public:
    using TDiplomaticActionOfKind::TDiplomaticActionOfKind;

    void Execute() override;
    std::string GetStatusText() const override;
    std::string GetRequestText() const override;
    bool IsPossible() const override;
    bool CanSend() const override;
    void GetPartyOpinions(std::vector<int32_t>& opinions, const CCountryTag& self,
                          const CCountryTag& other) const override;
};

// The actor sends the recipient money (the gift value, recomputed at each
// use) and relations rise by a drawn amount that grows with the charisma of
// the actor's monarch. The treasury must hold the value when the gift is
// sent and again when it is carried out.
class CSendGiftAction final : public TDiplomaticActionOfKind<KEYWORD_GIFTACTION>
{
public:
    using TDiplomaticActionOfKind::TDiplomaticActionOfKind;

    // 20.000 times a factor of the two countries' cities and the charisma
    // of the recipient's ruler, clamped to 0.33 ... 3.0: 6.600 to 60.000.
    CFixedPoint GetGiftValue() const;

    void Execute() override;
    std::string GetTitle() const override;
    std::string GetStatusText() const override;
    std::string GetRequestText() const override;
    bool IsPossible() const override;
    bool CanSend() const override;
    int32_t GetImprisonChance() const override { return 0; }
    int32_t GetKillChance() const override { return 0; }
    void GetPartyOpinions(std::vector<int32_t>& opinions, const CCountryTag& self,
                          const CCountryTag& other) const override;

private:
    bool Affordable() const;
};

// The actor claims the throne of a country it is tied to by a royal
// marriage: it gains a reason for war and badboy, and every country married
// into its house thinks less of it. Carried out even when the envoy died.
class CClaimAction final : public TDiplomaticActionOfKind<KEYWORD_CLAIMACTION>
{
public:
    using TDiplomaticActionOfKind::TDiplomaticActionOfKind;

    void Execute() override;
    std::string GetStatusText() const override;
    std::string GetRequestText() const override;
    bool IsPossible() const override;
    bool CanSend() const override;
    void GetPartyOpinions(std::vector<int32_t>& opinions, const CCountryTag& self,
                          const CCountryTag& other) const override;
};

// The actor, at war, calls an ally (or the country it pays tribute to)
// into its wars against the countries of "versus". Accepted, the recipient
// joins each of those wars on the actor's side; declined, it loses
// relations, badboy and its alliance with the actor.
class CCallAction : public TDiplomaticActionOfKind<KEYWORD_CALLACTION>
{
public:
    CCallAction() = default;
    CCallAction(const CIdRef& envoy, const CCountryTag& actor, const CCountryTag& recipient,
                const std::vector<CCountryTag>& versus, const CDate& date);

    const std::vector<CCountryTag>& GetVersus() const { return m_versus; }
    // Sets the recipient and appends every enemy of the actor the recipient
    // is not at war with; the list is not emptied first.
    void SetRecipient(const CCountryTag& tag) override;

    // The base block, then one "versus" a country.
    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    void CopyMembersInto(CDiplomaticAction& copy) const override;
    void Execute() override;
    std::string GetStatusText() const override;
    std::string GetRequestText() const override;
    bool IsPossible() const override;
    // Each enemy named once, a country other than the two (whether the
    // actor is still at war with it is IsPossible's).
    bool IsSoundRequest(std::string& fault) const override;
    bool CanSend() const override;
    int32_t GetImprisonChance() const override { return 0; }
    int32_t GetKillChance() const override { return 0; }
    int32_t GetAcceptChance() const override;
    bool NeedsAnswer() const override { return IsRequest(); }
    void ShowProposal(IProposalScreen& screen) override;

    // Allied with (or paying tribute to) the recipient, someone to call it
    // against, and each enemy at war with the actor in a war the recipient
    // may join.
    bool IsCallPossible() const;

protected:
    // The stability a declaration by the joining country on the enemy
    // would cost, as the joining country sees it after joining.
    virtual CFixedPoint GetJoinCost(const CCountryTag& joining, const CCountryTag& enemy) const;

private:
    void ExecuteAccepted(CCountry& actor, CCountry& recipient, std::vector<std::pair<std::string, std::string>>& variables);
    void ExecuteDeclined(CCountry& actor, CCountry& recipient, std::vector<std::pair<std::string, std::string>>& variables);

    std::vector<CCountryTag> m_versus;
};

// The actor offers one of its provinces to the recipient for a price in
// whole units of money. Its block adds "province" (a negative id while
// none is chosen) and "amount" (never below 0).
class CSellProvinceAction final : public TDiplomaticActionOfKind<KEYWORD_SELLPROV>
{
public:
    CSellProvinceAction() = default;
    CSellProvinceAction(const CIdRef& envoy, const CCountryTag& actor, const CCountryTag& recipient,
                        const CDate& date, int32_t amount, int32_t province);

    int32_t GetAmount() const { return m_amount; }
    void SetAmount(int32_t amount) { m_amount = amount < 0 ? 0 : amount; }
    int32_t GetProvinceId() const { return m_province; }
    void SetProvinceId(int32_t id) { m_province = id; }

    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    // A clone copies every field, the last command date and target too.
    std::unique_ptr<CDiplomaticAction> Clone() const override;
    void Execute() override;
    std::string GetStatusText() const override;
    // The bare key: the sale dialog renders it.
    std::string GetRequestText() const override { return "SELLPROV_REQDESC"; }
    // The two at peace, and a province the actor owns and holds.
    bool IsPossible() const override;
    // The senate, and the two at peace with a province the actor owns and
    // holds, or none chosen yet.
    bool CanSend() const override;
    int32_t GetAcceptChance() const override;
    bool NeedsAnswer() const override { return IsRequest(); }
    void ShowProposal(IProposalScreen& screen) override;
    void GetPartyOpinions(std::vector<int32_t>& opinions, const CCountryTag& self,
                          const CCountryTag& other) const override;

private:
    bool AtWar() const;
    // The province for sale when the actor owns and holds it; else null.
    CProvince* GetHeldProvince() const;

    int32_t m_amount = 0;
    int32_t m_province = -1;
};
