// The six intrigues: secret missions a country (the actor) runs through one
// of its characters (the agent, the action's envoy) against the recipient.
// Three aim at a character of the recipient (intriguecharacters.cpp), three
// at one of its provinces (intrigueprovinces.cpp):
//
//     "assassinate"                  CAssassinateAction        kill him
//     "reduce_character_popularity"  CReducePopularityAction   smear him
//     "reduce_character_loyalty"     CReduceLoyaltyAction      turn him
//     "supportrebels"                CSupportRebelsAction      "foreign_rebels"
//     "desecrateholysite"            CDesecrateAction          "desecrated"
//     "seducegovernor"               CSeduceAction             buy the province
//
// An intrigue asks nobody: it is carried out as soon as its command runs
// (type 0), and two draws of the synchronised generator decide whether it
// succeeds and whether the actor is found out (DrawIntrigueOutcome). The
// agent does not travel. The two outcome flags travel with the copy the
// command files with the recipient, whose screen then tells of a
// discovered plot and lets him release, imprison or kill the agent; they
// are not saved.
//
// The character intrigues add their target to the block:
//
//     assassinate = { type = 0 actor = "NOR" recipient = "EAS" ...
//                     character = { id = 12 type = 44 }
//                     target = { id = 31 type = 44 } }
//
// and keep the base's target province empty; the province intrigues carry
// their province as the base's "target" and nothing more.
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
class CCountry;
class CTextVariables;

// What the six intrigues share: their answers, their outcome and its draw,
// and the waiting time between two discovered intrigues.
class CIntrigueAction : public CDiplomaticAction
{
public:
    // The tag of the intrigues' draws in the synchronisation trace.
    static constexpr int32_t RANDOM_TAG = 55;

    using CDiplomaticAction::CDiplomaticAction;

    bool HasSucceeded() const { return m_succeeded; }
    bool IsExposed() const { return m_exposed; }
    void SetOutcome(bool succeeded, bool exposed)
    {
        m_succeeded = succeeded;
        m_exposed = exposed;
    }

    int32_t GetAcceptChance() const override { return 100; }
    bool NeedsAnswer() const override { return false; }
    bool IsIntrigue() const override { return true; }
    // The agent's intrigue skill.
    CFixedPoint GetEnvoySkill(const CCharacter& character) const override;
    // A discovered plot, still a request, opens the intrigue dialog (kind
    // 13) on the recipient's screen.
    void ShowProposal(IProposalScreen& screen) override;
    // 0 and 1 only set the type (2, 1); 2 and 3 decline and seize the agent
    // (imprisoned, killed). Nothing is posted but the seizure.
    void Answer(int32_t option) override;
    // Release, imprison or kill: every option but 0.
    bool IsAnswerOffered(int32_t option) const override;
    // "DIP_RELEASE", "DIP_DECLINE_IMPRISON", "DIP_DECLINE_KILL".
    std::string GetAnswerText(int32_t option) const override;
    // 0 unless the agent was found out; then the class's chance for a
    // plot that succeeded or failed.
    int32_t GetImprisonChance() const override;
    int32_t GetKillChance() const override;
    void CopyMembersInto(CDiplomaticAction& copy) const override;

    // The chance, in thousandths, that the actor stays hidden: 500 plus the
    // agent's "intrigue_missions", plus character define 11 after a failure
    // (not for a seduction), less 1.2 times the actor's share of its badboy
    // limit (at most the whole). Not clamped.
    int32_t GetHiddenChance(bool succeeded) const;
    // The day the actor may plot again: its last discovered intrigue plus
    // character define 10 months; the default date for none.
    CDate GetIntrigueCooldownEnd() const;
    bool IsIntrigueCooldownOver() const;

protected:
    // The senate's reaction, then the success draw against GetCost (the
    // agent gains 5.000 popularity on success), then the discovery draw
    // against the hidden chance. A successful seduction makes the second
    // draw not and stays hidden.
    void DrawIntrigueOutcome();
    // The seduction's outcome draw differs.
    virtual bool IsSeduction() const { return false; }
    // "INTRIGUE_TOO_SOON" while the waiting time runs, "ENROUTE" while a
    // diplomat is under way, else the key's text.
    std::string GetIntrigueStatus(const char* key) const;
    // The chances of seizing a discovered agent, for a plot that succeeded
    // and one that failed.
    struct SSeizure
    {
        int32_t imprisonSucceeded;
        int32_t imprisonFailed;
        int32_t killSucceeded;
        int32_t killFailed;
    };
    virtual SSeizure GetSeizureChances() const { return {0, 0, 0, 0}; }
    // Whether a discovered plot of the actor on itself opens no dialog.
    virtual bool NoticeNeedsForeignActor() const { return false; }

    // The party opinions of an intrigue: the military and mercantile
    // parties as given, the populists against; the religious and civic
    // parties care whether the two countries share a religion group and a
    // culture group.
    static void FillIntrigueOpinions(std::vector<int32_t>& opinions, const CCountryTag& self,
                                     const CCountryTag& other, int32_t military, int32_t mercantile);
    // The variables of the local player's country.
    static CTextVariables PlayerVariables();
    // The agent's discovery in the message: "ASSASSIN_KNOW" with the agent's
    // and the actor's names, or "ASSASSIN_UNKNOWN".
    std::string GetDiscoveryText() const;
    // The message for this machine: the actor's key, else the recipient's,
    // else the third; the first country is the empty tag in the recipient's
    // message of a hidden plot. `recipientOnly` is added to the recipient's
    // variables only.
    void PostIntrigueMessage(const char* actorKey, const char* recipientKey, const char* otherKey,
                             CTextVariables variables, const CTextVariables& recipientOnly,
                             const CCountryTag& second, int32_t province, const CCharacter* subject) const;

private:
    bool m_succeeded = false;
    bool m_exposed = false;
};

// An intrigue against a character of the recipient, its target, kept by
// reference (id and name).
class CCharacterIntrigueAction : public CIntrigueAction
{
public:
    CCharacterIntrigueAction() = default;
    CCharacterIntrigueAction(const CIdRef& agent, const CCountryTag& actor, const CCountryTag& recipient,
                             const CDate& date, const CIdRef& target);

    // The character, his id and his name.
    void SetTargetCharacter(const CCharacter& character);
    const CIdRef& GetTargetRef() const { return m_target; }
    // The character the target's id names (the pointer is kept); null when
    // it names none, or something other than a character.
    CCharacter* GetTarget() const;

    // The base block, then "target" = the target's id block.
    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    void CopyMembersInto(CDiplomaticAction& copy) const override;
    // A real agent, and a living target who serves the recipient, not the
    // actor.
    bool IsPossible() const override;
    // The class's key with TARGET (the target's name, "DIP_NONE" when he is
    // gone) and ASSASSIN (the agent's).
    std::string GetRequestText() const override;

protected:
    bool NoticeNeedsForeignActor() const override { return true; }
    virtual const char* GetRequestKey() const = 0;
    // The shared course of the three: the draw, the sound, the class's
    // consequences of discovery (between the result and the names, as
    // `discovered` does them), the message and then `after`.
    template <typename Discovered, typename After>
    void CarryOut(const char* actorKey, const char* recipientKey, const char* otherKey, Discovered discovered,
                  After after);

private:
    mutable CIdRef m_target;
};

// An intrigue against a province of the recipient: the base's target.
class CProvinceIntrigueAction : public CIntrigueAction
{
public:
    CProvinceIntrigueAction() = default;
    CProvinceIntrigueAction(const CIdRef& agent, const CCountryTag& actor, const CCountryTag& recipient,
                            const CDate& date, CProvince* province);

    void CopyMembersInto(CDiplomaticAction& copy) const override;
    // A real agent, and a province with an owner other than "XXX", for a
    // request the recipient.
    bool IsPossible() const override;
    // A province.
    bool IsSoundRequest(std::string& fault) const override;
    // A country may plot against a province of its own.
    bool MayAddressActor() const override { return true; }

protected:
    // Character define 12 plus the agent's intrigue skill, less the
    // governor's when the province has one. Not clamped.
    CFixedPoint GetProvinceChance() const;
    // The province's governor as a character; null without one.
    CCharacter* GetGovernor() const;
    // The relation change, badboy, reason for war and waiting time of the
    // support of rebels and the desecration, and the modifier on success.
    void ApplyUnrest(const char* modifier, int32_t badboy) const;
};

// An intrigue of one kind: the keyword is its identity.
template <int32_t KEYWORD, typename Base>
class TIntrigueOfKind : public Base
{
public:
    static constexpr int32_t SAVE_KEYWORD = KEYWORD;

    using Base::Base;
    TIntrigueOfKind() = default;

    int32_t GetSaveKeyword() const override { return KEYWORD; }
    std::string GetTextKey() const override { return GetKindTextKey(KEYWORD, this->GetValue()); }
    std::unique_ptr<CDiplomaticAction> Clone() const override { return CloneAction(*this); }
};

// The target dies; a discovered plot costs badboy, and a discovered
// success gives the recipient a reason for war and starts the waiting
// time.
class CAssassinateAction final : public TIntrigueOfKind<KEYWORD_ASSASSINATE, CCharacterIntrigueAction>
{
public:
    using TIntrigueOfKind::TIntrigueOfKind;

    void Execute() override;
    std::string GetStatusText() const override;
    bool CanSend() const override;
    // The actor's assassination chance of the target with the agent.
    CFixedPoint GetCost() const override;
    void GetPartyOpinions(std::vector<int32_t>& opinions, const CCountryTag& self,
                          const CCountryTag& other) const override;

protected:
    const char* GetRequestKey() const override { return "ASSASSINATENEWDESC"; }
    SSeizure GetSeizureChances() const override { return {90, 80, 60, 30}; }
};

// The target loses 30.000 popularity; a discovered failure gains him 10.000
// and costs the actor's ruler 5.000.
class CReducePopularityAction final
    : public TIntrigueOfKind<KEYWORD_REDUCE_CHARACTER_POPULARITY, CCharacterIntrigueAction>
{
public:
    using TIntrigueOfKind::TIntrigueOfKind;

    void Execute() override;
    std::string GetStatusText() const override;
    bool CanSend() const override;
    // The actor's smear chance of the target with the agent.
    CFixedPoint GetCost() const override;
    void GetPartyOpinions(std::vector<int32_t>& opinions, const CCountryTag& self,
                          const CCountryTag& other) const override;

protected:
    const char* GetRequestKey() const override { return "REDUCEPOPULARITYNEWDESC"; }
    SSeizure GetSeizureChances() const override { return {20, 5, 5, 0}; }
};

// The same with the target's loyalty. Its chance is not clamped: one above
// 1.000 always succeeds.
class CReduceLoyaltyAction final : public TIntrigueOfKind<KEYWORD_REDUCE_CHARACTER_LOYALTY, CCharacterIntrigueAction>
{
public:
    using TIntrigueOfKind::TIntrigueOfKind;

    void Execute() override;
    std::string GetStatusText() const override;
    bool CanSend() const override;
    // Character define 9 plus the agent's intrigue skill, less the target's
    // guard (the larger of his finesse and his mean of charisma and martial
    // halved, a tenth of it), his "intrigue_missions" and 0.0233 for each
    // regiment loyal to him (at most 15) when he commands a unit.
    CFixedPoint GetCost() const override;
    void GetPartyOpinions(std::vector<int32_t>& opinions, const CCountryTag& self,
                          const CCountryTag& other) const override;

protected:
    const char* GetRequestKey() const override { return "REDUCELOYALTYNEWDESC"; }
    SSeizure GetSeizureChances() const override { return {20, 5, 5, 0}; }
};

// "foreign_rebels" on the province for diplomacy define 0 days.
class CSupportRebelsAction final : public TIntrigueOfKind<KEYWORD_SUPPORTREBELS, CProvinceIntrigueAction>
{
public:
    using TIntrigueOfKind::TIntrigueOfKind;

    void Execute() override;
    std::string GetStatusText() const override;
    std::string GetRequestText() const override { return std::string(); }
    bool CanSend() const override;
    CFixedPoint GetCost() const override { return GetProvinceChance(); }
    void GetPartyOpinions(std::vector<int32_t>& opinions, const CCountryTag& self,
                          const CCountryTag& other) const override;
};

// "desecrated" on the province for diplomacy define 0 days.
class CDesecrateAction final : public TIntrigueOfKind<KEYWORD_DESECRATEHOLYSITE, CProvinceIntrigueAction>
{
public:
    using TIntrigueOfKind::TIntrigueOfKind;

    void Execute() override;
    std::string GetStatusText() const override;
    // "DESECRATEREQDESC" with the province, its religion, the modifier's
    // effect and its days.
    std::string GetRequestText() const override;
    bool CanSend() const override;
    CFixedPoint GetCost() const override { return GetProvinceChance(); }
    void GetPartyOpinions(std::vector<int32_t>& opinions, const CCountryTag& self,
                          const CCountryTag& other) const override;
};

// The governor is bought: the province and he pass to the actor. The
// price is paid whatever the outcome; no waiting time, no badboy.
class CSeduceAction final : public TIntrigueOfKind<KEYWORD_SEDUCEGOVERNOR, CProvinceIntrigueAction>
{
public:
    using TIntrigueOfKind::TIntrigueOfKind;

    // Diplomacy define 1 raised by the actor's "seduce_cost" modifier.
    CFixedPoint GetPrice() const;

    void Execute() override;
    std::string GetStatusText() const override;
    // "SEDUCEREQDESC" with the province, the governor, the owner and the
    // price.
    std::string GetRequestText() const override;
    // Also a real governor at the province.
    bool IsPossible() const override;
    bool CanSend() const override;
    // For a governor of effective loyalty L up to 33.000: character define
    // 12 times (33.000 - L) / 100; else 0.
    CFixedPoint GetCost() const override;
    void GetPartyOpinions(std::vector<int32_t>& opinions, const CCountryTag& self,
                          const CCountryTag& other) const override;

protected:
    bool IsSeduction() const override { return true; }
};
