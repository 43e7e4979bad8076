// A diplomatic action one country addresses to another (an offer of
// alliance, a demand, a declaration ...): the envoy who carries it, who
// acts, towards whom, in which state of the proposal (the type: 0 a request
// under way, 1 declined, 2 accepted), on which day it was made and last
// handed on, in which direction (the value: true offers, proposes or grants;
// false cancels, breaks or revokes) and the province the action concerns,
// when it has one. Each kind of action is a class of its own
// (diplomaticactions.h), made from its keyword by
// CreateDiplomaticActionOfKind.
//
// The block form, one statement a line:
//
//     type = 0  actor = "ROM"  recipient = "CAR"  date = "480.1.1"
//     value = yes  last_command_date = "480.1.1"
//     character = { id = 12 type = 4 }   (written for the null envoy too)
//     target = 31                         (only with a target province)
//     id = 7                              (only for a filed request)
//
// The "id" is the request's number among the requests that needed an
// answer: every machine numbers them alike as their commands run, and an
// answer is taken only for a request filed under that number
// (diplomaticactioncommand.h).
//
// The base is written out here in the header because the country holds,
// offers and destroys actions without knowing their classes.
//
// Ownership: whoever made or was handed an action owns it; an action owns
// nothing it points to.
//
// Thread use: the main thread only.
#pragma once

#include "engine/platform/fixedpoint.h"
#include "engine/script/date.h"
#include "engine/script/persistent.h"
#include "game/country/countrytag.h"
#include "game/definitions/idref.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CCharacter;
class CCommand;
class CDiplomaticAction;
class CDiplomaticActionCommand;
class CTextVariables;
class CProvince;
class CUnit;

// The answers a recipient may give.
enum EDiplomaticAnswer : int32_t
{
    ANSWER_ACCEPT = 0,
    ANSWER_DECLINE = 1,
    ANSWER_DECLINE_IMPRISON = 2,
    ANSWER_DECLINE_KILL = 3,
};

// The states of a proposal.
enum EDiplomaticActionType : int32_t
{
    ACTION_REQUEST = 0,
    ACTION_DECLINED = 1,
    ACTION_ACCEPTED = 2,
};

// The parties of a republic's senate, in the order of the opinion vectors.
constexpr int32_t DIPLOMATIC_PARTY_COUNT = 5;

// Where the incoming proposals are shown: the in-game screen implements it.
class IProposalScreen
{
public:
    IProposalScreen() = default;
    virtual ~IProposalScreen() = default;
    IProposalScreen(const IProposalScreen&) = delete;
    IProposalScreen& operator=(const IProposalScreen&) = delete;

    // Opens the proposal dialog of the kind (which picks its icon) for the
    // action, as a popup of the actor's.
    virtual void OpenProposal(int32_t kind, const CDiplomaticAction& action, const CCountryTag& actor) = 0;
    // Sends the command to every machine.
    virtual void PostCommand(std::unique_ptr<CCommand> command) = 0;
};

// How the diplomacy reaches the session: the running game installs it
// (SetDiplomacyPoster); without one nothing is posted.
class IDiplomacyPoster
{
public:
    IDiplomacyPoster() = default;
    virtual ~IDiplomacyPoster() = default;
    IDiplomacyPoster(const IDiplomacyPoster&) = delete;
    IDiplomacyPoster& operator=(const IDiplomacyPoster&) = delete;

    // This machine answers for the computer's countries: the host, or a
    // game without a network.
    virtual bool ChoosesForComputers() const = 0;
    // Sends the command to every machine.
    virtual void PostCommand(std::unique_ptr<CCommand> command) = 0;
};
void SetDiplomacyPoster(IDiplomacyPoster* poster);
IDiplomacyPoster* GetDiplomacyPoster();

class CDiplomaticAction : public CPersistent
{
public:
    // The null envoy, actor and recipient "---", the default date, a
    // request, value true, no target.
    CDiplomaticAction() = default;
    CDiplomaticAction(const CIdRef& envoy, const CCountryTag& actor, const CCountryTag& recipient,
                      const CDate& date, int32_t type = ACTION_REQUEST, bool value = true,
                      CProvince* target = nullptr);
    ~CDiplomaticAction() override = default;

    CDiplomaticAction(const CDiplomaticAction&) = delete;
    CDiplomaticAction& operator=(const CDiplomaticAction&) = delete;

    // --- The interface every action shares ---
    // The base block, above; a class appends its own members.
    void Write(CScriptWriter& writer) const override;
    // The base keys, in any order; any other key is reported and skipped.
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    // Stamps the last command date with today and makes the command that
    // carries a clone of the action; the caller posts it.
    virtual std::unique_ptr<CDiplomaticActionCommand> CreateCommand();
    // Carries the action out, on every machine; every class applies the
    // senate's reaction first.
    virtual void Execute() = 0;
    // The senate rule: a republic whose senate supports the action less than
    // country define 25 costs its monarch 1.000 popularity, the actor's for
    // a request, the recipient's for an acceptance.
    virtual void ApplySenateReaction();
    virtual void SetRecipient(const CCountryTag& tag) { m_recipient = tag; }
    // The text of the text key followed by "TITLE".
    virtual std::string GetTitle() const;
    // The action's description, or the first reason it cannot be sent now.
    virtual std::string GetStatusText() const = 0;
    // The status text with the senate's remarks for a republic.
    virtual std::string GetDescription() const;
    virtual std::string GetRequestText() const = 0;
    // The envoy exists and is a real character.
    virtual bool IsPossible() const;
    // The request names only what its actor may send: the actor and the
    // recipient are two real countries (one, for the actions a country
    // takes on itself), the envoy is a man who could be sent
    // (IsSoundEnvoy) and every character, province, country and amount of
    // the class's own names an object of its kind, once, within its
    // bounds. False with the reason in `fault`. Asked of every request on
    // every machine before it runs, whoever sent it; it reads only the
    // shared game state.
    //
    // It refuses only what no honest request can name: whatever the world
    // may have changed since the request was sent (who owns, holds or
    // fights whom, the treasury, the envoy's life, freedom and post) is
    // asked by IsPossible and HasSendableEnvoy, which refuse such a request
    // quietly on every machine as one the day overtook.
    virtual bool IsSoundRequest(std::string& fault) const;
    // The envoy of a request is still one its actor may send: no envoy at
    // all, or the real character, a man the actor may send as envoy
    // (CanActAsEnvoy) when he travels to another country or plots for the
    // actor, for an action of a country on itself a living free character
    // acting for it. True for an answer, whose envoy went long ago.
    virtual bool HasSendableEnvoy() const;
    // The actor may address the action to itself.
    virtual bool MayAddressActor() const { return false; }
    // A republic's senate must support the action by country define 24.
    virtual bool CanSend() const;
    // The keyword the action is known by ("declarewar" ...); 0 for the null
    // action, which stands for no action.
    virtual int32_t GetSaveKeyword() const = 0;
    // A new action of the same class: the envoy, actor, recipient, date,
    // type, value and request number; the last command date is the date and
    // there is no target unless the class copies it.
    virtual std::unique_ptr<CDiplomaticAction> Clone() const = 0;
    // Per cent chances that a declining recipient imprisons or kills the
    // envoy.
    virtual int32_t GetImprisonChance() const;
    virtual int32_t GetKillChance() const;
    // Per cent chance that a computer recipient accepts.
    virtual int32_t GetAcceptChance() const = 0;
    virtual CFixedPoint GetCost() const { return CFixedPoint(); }
    // The recipient is asked to answer.
    virtual bool NeedsAnswer() const = 0;
    // The pending action as the local player's screen shows it.
    virtual void ShowProposal(IProposalScreen& screen) = 0;
    virtual std::string GetTextKey() const = 0;
    // The character's worth as the envoy: his charisma (with its modifier,
    // at least 0) / 10, plus his "diplomatic_missions" modifier.
    virtual CFixedPoint GetEnvoySkill(const CCharacter& character) const;
    // The recipient's answer by option (EDiplomaticAnswer): the type becomes
    // 2 or 1 and the answer is posted, then the seizure of the envoy for
    // options 2 and 3. Any other option changes nothing.
    virtual void Answer(int32_t option);
    // Options 0 and 1.
    virtual bool IsAnswerOffered(int32_t option) const;
    // "DIP_ACCEPT", "DIP_DECLINE", "DIP_DECLINE_IMPRISON", "DIP_DECLINE_KILL".
    virtual std::string GetAnswerText(int32_t option) const;
    // The dialog configuration the diplomacy view uses; empty for the plain one.
    virtual std::string GetConfigurationKey() const { return std::string(); }
    virtual void SetTargetProvince(CProvince* province) { m_target = province; }
    // No envoy travels with an intrigue.
    virtual bool IsIntrigue() const { return false; }
    // The opinions of the military, mercantile, religious, civic and
    // populist parties when `self` takes the action against `other`,
    // appended to the (empty) vector.
    virtual void GetPartyOpinions(std::vector<int32_t>& opinions, const CCountryTag& self,
                                  const CCountryTag& other) const = 0;
    // The army of the horde an action towards the barbarians deals with;
    // the other actions have none and ignore it.
    virtual void SetHordeArmy(const CUnit& /*army*/) {}

    // Five copies of the value.
    static void FillPartyOpinions(std::vector<int32_t>& opinions, int32_t value);

    // --- Fields ---
    const CCountryTag& GetActor() const { return m_actor; }
    void SetActor(const CCountryTag& tag) { m_actor = tag; }
    const CCountryTag& GetRecipient() const { return m_recipient; }
    int32_t GetType() const { return m_type; }
    void SetType(int32_t type) { m_type = type; }
    bool IsRequest() const { return m_type == ACTION_REQUEST; }
    // True establishes, offers or grants; false cancels, breaks or revokes.
    bool GetValue() const { return m_value; }
    void SetValue(bool value) { m_value = value; }
    // The province the action concerns; null for none.
    CProvince* GetTargetProvince() const { return m_target; }
    // The day the action was made.
    const CDate& GetDate() const { return m_date; }
    void SetDate(const CDate& date) { m_date = date; }
    // The day the action was last handed on (made into a command, filed).
    const CDate& GetLastCommandDate() const { return m_lastCommandDate; }
    void SetLastCommandDate(const CDate& date) { m_lastCommandDate = date; }
    // The envoy, looked up by id (the pointer is kept); null when he no
    // longer exists.
    CCharacter* GetCharacter() const;
    const CIdRef& GetCharacterRef() const { return m_character; }
    void SetCharacter(const CCharacter& character);
    // The number the request was filed under; 0 for none.
    uint32_t GetRequestNumber() const { return m_requestNumber; }
    void SetRequestNumber(uint32_t number) { m_requestNumber = number; }

    // Every base field, the last command date and target included.
    void CopyFrom(const CDiplomaticAction& other);

    // --- What every execution shares ---
    // The actor, or the recipient, is the local player's country.
    bool IsActorLocal() const;
    bool IsRecipientLocal() const;
    // The three-variant result message: the first key when the actor is the
    // local player, else the second when the recipient is, else the third;
    // every machine posts exactly one. The variables are the local player's
    // country's followed by the given ones. Without a province given, the
    // message points at the other party's capital: the recipient's for the
    // local actor, the actor's otherwise.
    struct SResultMessage
    {
        const char* actorKey;
        const char* recipientKey;
        const char* otherKey;
        std::vector<std::pair<std::string, std::string>> variables;
        int32_t province = -1;
        // The player's answer shows the actor's capital (peace answers).
        bool showsCapital = false;
    };
    void PostResultMessage(const SResultMessage& message) const;
    // The envoy, while he exists and is a real character, gains the
    // popularity.
    void RewardEnvoy(CFixedPoint amount) const;

    // The base fields a clone takes (see Clone), and the members of its
    // own that a class copies into its clone.
    void CopyForClone(const CDiplomaticAction& source);
    virtual void CopyMembersInto(CDiplomaticAction& /*copy*/) const {}

protected:
    // No envoy at all (IsPossible judges whether the action needs one), or
    // a character no change of the world since the request was sent can
    // have made unfit: not a woman, not a child, not the ruler of another
    // country. His life, freedom and post are HasSendableEnvoy's.
    bool IsSoundEnvoy(std::string& fault) const;
    // The amount is not below 0.
    bool IsSoundAmount(CFixedPoint amount, std::string& fault) const;
    // The amount is within the actor's treasury as the request runs (true
    // for an answer: the money is paid whatever the treasury holds).
    bool IsAffordableRequest(CFixedPoint amount) const;

    // The senate support of the country for the action taken against the
    // other; false when the country is no republic.
    bool GetSenateSupport(const CCountryTag& self, const CCountryTag& other, int32_t& support) const;
    // The base chances' common term: the recipient's army strength over
    // the actor's (0.001 for none).
    float GetArmyRatio() const;

private:
    mutable CIdRef m_character;
    CCountryTag m_actor;
    CCountryTag m_recipient;
    int32_t m_type = ACTION_REQUEST;
    CDate m_date;
    CDate m_lastCommandDate;
    bool m_value = true;
    CProvince* m_target = nullptr;
    uint32_t m_requestNumber = 0;
};

// The named interface sound, unless it sounds already; each caller plays it
// only on the machine of the party it concerns.
void PlayInterfaceSound(const std::string& name);
