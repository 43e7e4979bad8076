// Prisoners, trade access and a country's own generals: the ransom offered
// for a captive and the release of one (captiveactions.cpp), trade access
// asked for, offered or given up (tradeaccessaction.cpp), and the triumph
// and the free hands a country gives its generals (triumphactions.cpp).
//
//     ransom = { ... is_prisoner = { id = 12 type = 44 } amount = 12.500 }
//     release = { ... target = { id = 12 type = 44 } }
//     trade_access = { ... request = yes }
//     hold_triumph = { ... last_victory = { id = 12 type = 44 } }
//     free_hands = { ... free_hands = { id = 12 type = 44 } }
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

class CCharacter;

// The actor offers the recipient money for one of its own characters whom
// the recipient holds prisoner. Accepted, the money changes hands and the
// prisoner goes home, onto the throne again when he was the last ruler
// there. A price below nothing, from a block, is read as nothing.
class CRansomAction final : public TDiplomaticActionOfKind<KEYWORD_RANSOM>
{
public:
    CRansomAction() = default;
    CRansomAction(const CIdRef& envoy, const CCountryTag& actor, const CCountryTag& recipient, const CDate& date,
                  CFixedPoint amount, const CIdRef& prisoner);

    CFixedPoint GetAmount() const { return m_amount; }
    void SetAmount(CFixedPoint amount);
    const CIdRef& GetPrisonerRef() const { return m_prisoner; }
    void SetPrisoner(const CCharacter& prisoner);
    // The prisoner, looked up as a character; null when he is gone.
    CCharacter* GetPrisoner() const;

    // The base block, then "is_prisoner" and "amount".
    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    // Every base field, the last command date and target included.
    std::unique_ptr<CDiplomaticAction> Clone() const override;
    void Execute() override;
    std::string GetStatusText() const override;
    std::string GetRequestText() const override;
    // A real envoy, the two at peace, the prisoner still held by the
    // recipient for the actor, and for a request a price the actor's
    // treasury holds as it runs (the treasury may have been spent since it
    // was sent; the accepted price is paid whatever it holds).
    bool IsPossible() const override;
    // A price not below 0, for a character who is no prisoner of a third
    // country.
    bool IsSoundRequest(std::string& fault) const override;
    bool CanSend() const override;
    int32_t GetImprisonChance() const override { return 0; }
    int32_t GetKillChance() const override { return 0; }
    int32_t GetAcceptChance() const override;
    bool NeedsAnswer() const override { return true; }
    void ShowProposal(IProposalScreen& screen) override;
    void GetPartyOpinions(std::vector<int32_t>& opinions, const CCountryTag& self,
                          const CCountryTag& other) const override;

    // What the prisoner is worth to his captor, in thousandths: his three
    // attributes, his youth and his loyalty.
    int64_t GetPrisonerValue() const;

private:
    CFixedPoint m_amount;
    mutable CIdRef m_prisoner;
};

// The actor lets a prisoner go home; nobody answers, and the relation with
// the recipient improves.
class CReleaseAction final : public TDiplomaticActionOfKind<KEYWORD_RELEASE>
{
public:
    CReleaseAction() = default;
    CReleaseAction(const CIdRef& envoy, const CCountryTag& actor, const CCountryTag& recipient, const CDate& date,
                   const CIdRef& prisoner);

    const CIdRef& GetPrisonerRef() const { return m_prisoner; }
    void SetPrisoner(const CCharacter& prisoner);
    CCharacter* GetPrisoner() const;

    // The base block, then "target" as an id block.
    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    void CopyMembersInto(CDiplomaticAction& copy) const override;
    void Execute() override;
    std::string GetStatusText() const override;
    std::string GetRequestText() const override;
    // A real envoy, and the prisoner still a prisoner of the actor's from
    // the recipient (he may have been freed since the release was sent).
    bool IsPossible() const override;
    // A character who is no prisoner of another country's, or from a third;
    // he may be the envoy himself.
    bool IsSoundRequest(std::string& fault) const override;
    // The prisoner may carry his own release home.
    bool HasSendableEnvoy() const override;
    int32_t GetImprisonChance() const override { return 0; }
    int32_t GetKillChance() const override { return 0; }
    int32_t GetAcceptChance() const override { return 100; }
    void GetPartyOpinions(std::vector<int32_t>& opinions, const CCountryTag& self,
                          const CCountryTag& other) const override;

private:
    mutable CIdRef m_prisoner;
};

// Trade access: the actor asks for it (value true, request true), offers it
// (value true, request false) or gives it up (value false, carried out at
// once). Offer and request differ in their texts only.
class CTradeAccessAction final : public TDiplomaticActionOfKind<KEYWORD_TRADE_ACCESS>
{
public:
    CTradeAccessAction() = default;
    CTradeAccessAction(const CIdRef& envoy, const CCountryTag& actor, const CCountryTag& recipient,
                       const CDate& date);

    bool IsAsking() const { return m_request; }
    void SetAsking(bool request) { m_request = request; }

    // The base block, then "request".
    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    void CopyMembersInto(CDiplomaticAction& copy) const override;
    void Execute() override;
    std::string GetTextKey() const override;
    std::string GetStatusText() const override;
    std::string GetRequestText() const override;
    // A real envoy and the two at peace.
    bool IsPossible() const override;
    bool CanSend() const override;
    int32_t GetImprisonChance() const override { return 0; }
    int32_t GetKillChance() const override { return 0; }
    int32_t GetAcceptChance() const override;
    bool NeedsAnswer() const override { return GetValue() && IsRequest(); }
    void ShowProposal(IProposalScreen& screen) override;
    void GetPartyOpinions(std::vector<int32_t>& opinions, const CCountryTag& self,
                          const CCountryTag& other) const override;

private:
    bool m_request = true;
};

// The actor holds a triumph for a general of its own who won lately: the
// state pays, the general gains loyalty and popularity and spends a fifth
// of his wealth. One triumph in country define 19 months.
class CHoldTriumphAction final : public TDiplomaticActionOfKind<KEYWORD_HOLD_TRIUMPH>
{
public:
    CHoldTriumphAction() = default;
    // The general is the envoy as well.
    CHoldTriumphAction(const CIdRef& general, const CCountryTag& actor, const CCountryTag& recipient,
                       const CDate& date);

    const CIdRef& GetGeneralRef() const { return m_general; }
    void SetTargetCharacter(const CCharacter& general);
    CCharacter* GetGeneral() const;

    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    void CopyMembersInto(CDiplomaticAction& copy) const override;
    void Execute() override;
    std::string GetStatusText() const override;
    // The general found, living, acting for the actor, with a victory.
    bool IsPossible() const override;
    // Held by the actor for itself.
    bool IsSoundRequest(std::string& fault) const override;
    bool MayAddressActor() const override { return true; }
    bool CanSend() const override;
    int32_t GetImprisonChance() const override { return 0; }
    int32_t GetKillChance() const override { return 0; }
    // The price: twice the estimated monthly income, with the stability
    // cost modifier, halved above stability 1, doubled at -1 and below.
    // (GetCost, the chance slot of the intrigues, stays 0.)
    CFixedPoint GetPrice() const;
    void GetPartyOpinions(std::vector<int32_t>& opinions, const CCountryTag& self,
                          const CCountryTag& other) const override;

private:
    // The first day the actor may hold its next triumph.
    CDate GetNextTriumphDate() const;
    // The character won within character define 14 months of today.
    bool WonLately(const CCharacter& character) const;
    bool AnyGeneralWonLately() const;

    mutable CIdRef m_general;
};

// The actor gives a character of its own free hands: the state pays half a
// step of stability, the character gains loyalty, corruption and a hundred
// times the price in wealth, and the provinces of the region he governs
// carry "GIVE_FREE_HANDSTITLE" for a year.
class CGiveFreeHandsAction final : public TDiplomaticActionOfKind<KEYWORD_FREE_HANDS>
{
public:
    // The null character until one is set.
    CGiveFreeHandsAction();
    CGiveFreeHandsAction(const CIdRef& envoy, const CCountryTag& actor, const CCountryTag& recipient,
                         const CDate& date);

    const CIdRef& GetCharacterGiven() const { return m_character; }
    void SetTargetCharacter(const CCharacter& character);
    CCharacter* GetGivenCharacter() const;
    // Set by the last CanSend that passed the senate: the treasury exceeds
    // the price.
    bool IsAffordable() const { return m_affordable; }

    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    void CopyMembersInto(CDiplomaticAction& copy) const override;
    void Execute() override;
    std::string GetStatusText() const override;
    // The character found, living, and of the actor's own country.
    bool IsPossible() const override;
    // Given by the actor to itself.
    bool IsSoundRequest(std::string& fault) const override;
    bool MayAddressActor() const override { return true; }
    bool CanSend() const override;
    int32_t GetImprisonChance() const override { return 0; }
    int32_t GetKillChance() const override { return 0; }
    // Half the actor's stability cost.
    CFixedPoint GetPrice() const;
    void GetPartyOpinions(std::vector<int32_t>& opinions, const CCountryTag& self,
                          const CCountryTag& other) const override;

private:
    mutable CIdRef m_character;
    mutable bool m_affordable = false;
};
