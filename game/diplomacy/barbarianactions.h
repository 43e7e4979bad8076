// The actions a country addresses to the barbarians about one horde, known
// by its army (barbarianactions.cpp): the demand to surrender, the payoff,
// the offer of land to settle and the offer to become a client. The
// barbarians answer by their chance, as a computer; only the actor's player
// hears of the outcome.
//
//     barbarian_payoff = { ... unit = { id = 7 type = 45 } amount = 25.000 }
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

class CHorde;

// An action towards the barbarians: it deals with the army of one horde,
// kept by reference (id and name); a clone keeps the army and the target.
class CBarbarianAction : public CDiplomaticAction
{
public:
    using CDiplomaticAction::CDiplomaticAction;
    CBarbarianAction() = default;

    void SetHordeArmy(const CUnit& army) override;
    const CIdRef& GetHordeArmy() const { return m_army; }
    // The army, looked up as an army; null when it is gone or the id names
    // anything else.
    CUnit* GetArmy() const;
    // The horde whose army it is; null for none.
    CHorde* GetHorde() const;

    void CopyMembersInto(CDiplomaticAction& copy) const override;

    // The outcome's message, on the actor's machine only, located at the
    // horde.
    void PostOutcome(const char* key, CHorde& horde) const;

protected:
    // The pieces of the barbarians' chance: S, HS, R (the actor's forces
    // around the army over S), d and N (the horde's provinces the actor
    // owns, and all of them) and the horde's army and location. False
    // without a horde whose army is the unit.
    struct STerms
    {
        float strength = 0.0f;
        float hordeStrength = 0.0f;
        float ratio = 0.0f;
        int32_t owned = 0;
        int32_t listed = 0;
        bool ownsLocation = false;
        CUnit* army = nullptr;
        CHorde* horde = nullptr;
    };
    bool GetTerms(STerms& terms) const;
    // The envoy's weight: (1 + missions) x charisma.
    float GetEnvoyTerm() const;

    // The shared parts of the four: the block ("unit"), the target that
    // points the army at its horde's, the request's NAME, and the frame of
    // the execution (senate, the horde found, reward, sound and message).
    void WriteArmy(CScriptWriter& writer) const;
    bool ReadArmy(CScriptReader& reader, int32_t keyId);
    void TargetHorde(CProvince* province);
    std::string HordeName() const;
    // The list of the horde's provinces the actor owns, as a text.
    std::string OwnedListText() const;
    // Runs the frame: the senate; nothing more without the horde; then for
    // an accepted action the envoy's reward, the sound and the effect (which
    // posts its message and dissolves the horde), for a declined one the
    // sound and the decline's message.
    using CEffect = void (*)(CBarbarianAction& action, CHorde& horde);
    void ExecuteFrame(const char* declineKey, CEffect effect);

private:
    CIdRef m_army;
};

// The common rules of the four over their kind's keyword.
template <int32_t KEYWORD>
class TBarbarianAction : public TDiplomaticActionOfKind<KEYWORD, CBarbarianAction>
{
public:
    using TDiplomaticActionOfKind<KEYWORD, CBarbarianAction>::TDiplomaticActionOfKind;
    TBarbarianAction() = default;

    void Write(CScriptWriter& writer) const override
    {
        CDiplomaticAction::Write(writer);
        this->WriteArmy(writer);
    }
    void HandleToken(CScriptReader& reader, int32_t keyId) override
    {
        if (!this->ReadArmy(reader, keyId))
            CDiplomaticAction::HandleToken(reader, keyId);
    }
    // A real envoy and the horde's army still there; for a request the
    // army still a horde's (it may have been beaten or the horde settled
    // since the request was sent).
    bool IsPossible() const override
    {
        return CDiplomaticAction::IsPossible() && this->GetArmy() != nullptr &&
               (!this->IsRequest() || this->GetHorde() != nullptr);
    }
    // The request names an army.
    bool IsSoundRequest(std::string& fault) const override
    {
        if (!CDiplomaticAction::IsSoundRequest(fault))
            return false;
        if (this->GetHordeArmy().GetId().IsNull()) {
            fault = "names no horde's army (id " + std::to_string(this->GetHordeArmy().GetId().GetNumber()) + ")";
            return false;
        }
        return true;
    }
    int32_t GetImprisonChance() const override { return 0; }
    int32_t GetKillChance() const override { return 0; }
    bool NeedsAnswer() const override { return true; }
    void SetTargetProvince(CProvince* province) override { this->TargetHorde(province); }
};

class CBarbarianSurrenderAction final : public TBarbarianAction<KEYWORD_BARBARIAN_DEMAND_SURRENDER>
{
public:
    CBarbarianSurrenderAction() = default;
    CBarbarianSurrenderAction(const CIdRef& envoy, const CCountryTag& actor, const CCountryTag& recipient,
                              const CDate& date);

    void Execute() override;
    std::string GetStatusText() const override;
    std::string GetRequestText() const override;
    // The base chance.
    int32_t GetKillChance() const override { return CDiplomaticAction::GetKillChance(); }
    int32_t GetAcceptChance() const override;
    void GetPartyOpinions(std::vector<int32_t>& opinions, const CCountryTag& self,
                          const CCountryTag& other) const override;
};

class CBarbarianClientAction final : public TBarbarianAction<KEYWORD_BARBARIAN_CREATE_CLIENT>
{
public:
    CBarbarianClientAction() = default;
    CBarbarianClientAction(const CIdRef& envoy, const CCountryTag& actor, const CCountryTag& recipient,
                           const CDate& date);

    void Execute() override;
    std::string GetStatusText() const override;
    std::string GetRequestText() const override;
    int32_t GetAcceptChance() const override;
    void GetPartyOpinions(std::vector<int32_t>& opinions, const CCountryTag& self,
                          const CCountryTag& other) const override;
};

// The money offered is never below nothing: a block's negative amount is
// read as 0.
class CBarbarianPayoffAction final : public TBarbarianAction<KEYWORD_BARBARIAN_PAYOFF>
{
public:
    CBarbarianPayoffAction() = default;
    CBarbarianPayoffAction(const CIdRef& envoy, const CCountryTag& actor, const CCountryTag& recipient,
                           const CDate& date, CFixedPoint amount);

    CFixedPoint GetAmount() const { return m_amount; }
    void SetAmount(CFixedPoint amount);

    // The base block, "unit", then "amount".
    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    void CopyMembersInto(CDiplomaticAction& copy) const override;
    void Execute() override;
    std::string GetStatusText() const override;
    std::string GetRequestText() const override;
    int32_t GetAcceptChance() const override;
    // For a request, money the actor's treasury holds as it runs.
    bool IsPossible() const override;
    // Money not below 0.
    bool IsSoundRequest(std::string& fault) const override;
    void GetPartyOpinions(std::vector<int32_t>& opinions, const CCountryTag& self,
                          const CCountryTag& other) const override;

private:
    CFixedPoint m_amount;
};

class CBarbarianSettleAction final : public TBarbarianAction<KEYWORD_BARBARIAN_SETTLE>
{
public:
    CBarbarianSettleAction() = default;
    CBarbarianSettleAction(const CIdRef& envoy, const CCountryTag& actor, const CCountryTag& recipient,
                           const CDate& date);

    void Execute() override;
    std::string GetStatusText() const override;
    std::string GetRequestText() const override;
    int32_t GetAcceptChance() const override;
    void GetPartyOpinions(std::vector<int32_t>& opinions, const CCountryTag& self,
                          const CCountryTag& other) const override;
};
