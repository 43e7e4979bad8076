// The ten commands through which players and computer players act on
// characters: appointing to an office or to the court, granting a title,
// seizing an envoy, and the six actions of the character views (prison,
// execution, banishment, assassination, smear, bribe). Each is filed in the
// command registry under its keyword id and travels as its block:
//
//     toggle_prison_command = {
//         tickstamp=65535 istargetasynchronous=no identity=0
//         character={ id=12 type=44 }
//         country="ROM"
//     }
//
// Every command names the country that acts, so the host accepts it only
// from the machine whose player plays that country (CCountryActor). On every
// machine IsValid then refuses ids that name no character or no country, a
// dead character, and a character who does not stand where the command says.
//
// Executed, every command changes the game alike on every machine, with the
// same draws; only the machine whose player plays the acting country also
// tells him with a message and a sound, which change nothing.
//
// Thread use: the main thread only.
#pragma once
#include "engine/platform/fixedpoint.h"
#include "engine/script/keywordids.h"
#include "engine/session/command.h"
#include "engine/session/commandauthority.h"
#include "game/character/characterref.h"
#include "game/state/messagehandler.h"
#include "game/country/countrytag.h"
#include <cstdint>
#include <memory>
#include <string>

class CCharacter;
class CCountry;

// How the court takes an action on one of its characters, in loyalty
// points: the change every member of the target's party gets in a republic,
// the change of his friends, rivals and children, the change when the target
// leads his party, and which republic rule applies (see
// CCharacterCommand::ApplyCourtReactions).
struct SCourtReactions
{
    int32_t republic;
    int32_t friendOf;
    int32_t rivalOf;
    int32_t childOf;
    int32_t partyLeader;
    char rule;
};

// Character values of the defines that price the actions.
inline constexpr int32_t DEFINE_BRIBE_COST = 19;
inline constexpr int32_t DEFINE_ASSASSINATION_COST = 20;
inline constexpr int32_t DEFINE_SMEAR_COST = 21;

inline constexpr SCourtReactions kImprisonReactions = {-2, -25, 25, -40, -10, 'B'};
inline constexpr SCourtReactions kReleaseReactions = {1, 5, -10, 15, 0, 'C'};
inline constexpr SCourtReactions kExecuteReactions = {-4, -40, 40, -60, -30, 'A'};
inline constexpr SCourtReactions kBanishReactions = {-4, -20, 20, -30, -15, 'A'};
inline constexpr SCourtReactions kAssassinateReactions = {-4, -40, 40, -60, -30, 'A'};
inline constexpr SCourtReactions kSmearReactions = {-1, -10, 10, -10, -5, 'A'};

// Installs the makers of the ten command types in the command registry's
// table; called before RegisterAllCommands.
void InstallCharacterCommandTypes();

// Starts the revolt of a character whom the country tried to imprison: a
// governor (`region` names his region) declares his region independent,
// anyone else (`region` empty) starts a civil war. The court installs it
// (CCourt::StartRevolt); while none is installed the revolt is logged and
// goes no further.
using FCharacterRevolt = void (*)(CCountry& country, CCharacter& rebel, const std::string& region);
void SetCharacterRevoltHandler(FCharacterRevolt handler);

// What the ten share: the acting country and the character. The reference's
// pointer is only a cache: every use looks the character up by id again.
class CCountryCharacterCommand : public CCommand, public CCountryActor
{
public:
    const CCountryTag& GetCountry() const { return m_country; }
    const CCharacterRef& GetCharacterRef() const { return m_character; }
    std::string GetActingCountry() const override { return m_country.GetLetters(); }
    bool KeepsCopy() const override { return false; }
    void HandleToken(CScriptReader& reader, int32_t keyId) override;

protected:
    explicit CCountryCharacterCommand(int32_t typeId);
    // A null character leaves the reference empty.
    CCountryCharacterCommand(int32_t typeId, const CCountryTag& country, const CCharacter* character);
    CCountryCharacterCommand(const CCountryCharacterCommand&) = default;

    void WriteCountry(CScriptWriter& writer) const;
    void WriteCharacter(CScriptWriter& writer) const;
    // The character the id names now, or null; stored in the reference.
    CCharacter* LookUpCharacter() const;
    // True when the id names a living character of the acting country.
    bool IsLivingMember(const CCharacter& character) const;
    // An appointment names a real country and either nobody (the post is to
    // be emptied) or a living character in that country's service.
    bool IsValidAppointment() const;

private:
    CCountryTag m_country;
    mutable CCharacterRef m_character;
};

// The office leading a technology ("tag" is the technology's key). The
// null character's id asks for the office to be emptied.
class CAppointToOfficeCommand final : public CCountryCharacterCommand
{
public:
    CAppointToOfficeCommand();
    CAppointToOfficeCommand(const CCountryTag& country, const CCharacter* character, std::string tag);
    const std::string& GetTag() const { return m_tag; }
    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    std::unique_ptr<CCommand> Clone(const std::string& name) const override;
    bool IsValid() const override;
    // The former leader loses the office, the character takes it (nobody
    // when he is not found) and the country's modifier is rebuilt.
    void Execute() override;

private:
    std::string m_tag;
};

// A courtier or senatorial title ("tag" is the title's key); "value" is the
// senate seat to fill, one of the senate's seats (country define 23) for a
// senatorial title. The null character's id asks for the post to be emptied.
class CAppointToCourtCommand final : public CCountryCharacterCommand
{
public:
    CAppointToCourtCommand();
    CAppointToCourtCommand(const CCountryTag& country, const CCharacter* character, std::string tag, int32_t value);
    const std::string& GetTag() const { return m_tag; }
    int32_t GetValue() const { return m_value; }
    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    std::unique_ptr<CCommand> Clone(const std::string& name) const override;
    bool IsValid() const override;
    // The former holder loses the title, the character gains it (nobody
    // when he is not found) and the country's modifier is rebuilt.
    void Execute() override;

private:
    std::string m_tag;
    int32_t m_value = 0;
};

// Grants a grantable title to a character in the country's service.
class CGrantTitleCommand final : public CCountryCharacterCommand
{
public:
    CGrantTitleCommand();
    CGrantTitleCommand(const CCountryTag& country, const CCharacter* character, std::string title);
    const std::string& GetTitle() const { return m_title; }
    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    std::unique_ptr<CCommand> Clone(const std::string& name) const override;
    bool IsValid() const override;
    void Execute() override;

private:
    std::string m_title;
};

// A command acting on one living character: written as "character", then
// "country". Valid while the character exists and lives and the country is
// a real one.
class CCharacterCommand : public CCountryCharacterCommand
{
public:
    void Write(CScriptWriter& writer) const override;
    bool IsValid() const override;
    // Moves the loyalty of the acting country's characters by their ties to
    // the target (unless `previewOnly`) and describes it: one line per
    // character, `indent` first, ten at most and then "...", and in a
    // republic a last line for the target's party. Empty without a target
    // and for a command that moves no loyalty.
    std::string ApplyCourtReactions(bool previewOnly, const std::string& indent) const;

protected:
    using CCountryCharacterCommand::CCountryCharacterCommand;
    CCharacterCommand(const CCharacterCommand&) = default;
    // The text that ends an action's preview: the court's reactions to it,
    // when there are any.
    std::string GetReactionsBlock() const;
    // The preview of an execution or a banishment.
    std::string GetRemovalPreview(int32_t tyranny, int32_t prestige, int32_t confiscatedPerMille) const;
    // The action's row of reactions; null for none.
    virtual const SCourtReactions* GetCourtReactions() const { return nullptr; }
    // The acting country; null for a tag outside the database.
    CCountry* FindActingCountry() const;
    // This machine's player plays the acting country.
    bool IsPlayerActor() const;
    // The country's ruler; the null character for a country without one.
    static CCharacter& GetRuler(const CCountry& country);
    // The acting country's text variables, then "NAME" (the target's
    // display name), "MESSENGER" (the text of the key) and "PRONOUN".
    CTextVariables GetActionVariables(const CCharacter& target, const char* messenger) const;
    // Posts the message about the target from the acting country; the
    // second country is `second`, at its capital.
    void PostActionMessage(std::string type, CTextVariables variables, const CCharacter& target,
                           const CCountryTag& second) const;
    // The preview of an assassination or a smear: its cost is the character
    // define of that index, `chance` its chance of success.
    std::string GetIntriguePreview(int32_t costDefine, CFixedPoint chance, bool smear) const;
    // The target lives and the acting country is a real one: what the envoy
    // seizure and the six actions share; each adds where the target stands.
    bool IsValidTarget() const;
};

// Seizes a foreign envoy. "kill" set means he is only imprisoned, clear that
// he is executed. The target must be an agent the acting country exposed,
// or an envoy at its court: a free character standing in the acting country
// with a diplomat's post that another country gave him there, who brought it
// an action it did not accept and was not seized for it yet
// (CCountry::HasSeizableEnvoy).
class CSiezeEnvoyCommand final : public CCharacterCommand
{
public:
    CSiezeEnvoyCommand();
    CSiezeEnvoyCommand(const CCharacter* character, bool kill, const CCountryTag& country);
    bool GetKill() const { return m_kill; }
    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    std::unique_ptr<CCommand> Clone(const std::string& name) const override;
    bool IsValid() const override;
    // The envoy goes to prison; his home country takes offence and a casus
    // belli. Without "kill" he is then executed.
    void Execute() override;

private:
    bool m_kill = false;
};

// The six actions of the character views, on a character of the acting
// country: TSelf is the action's class, TYPE its keyword id, REACTIONS the
// court's reactions to it.
template <typename TSelf, int32_t TYPE, const SCourtReactions* REACTIONS = nullptr>
class CCharacterActionCommand : public CCharacterCommand
{
public:
    CCharacterActionCommand() : CCharacterCommand(TYPE) {}
    CCharacterActionCommand(const CCharacter* character, const CCountryTag& country)
        : CCharacterCommand(TYPE, country, character)
    {
    }
    std::unique_ptr<CCommand> Clone(const std::string&) const override
    {
        return std::make_unique<TSelf>(static_cast<const TSelf&>(*this));
    }

protected:
    const SCourtReactions* GetCourtReactions() const override { return REACTIONS; }
};

class CTogglePrisonCommand final : public CCharacterActionCommand<CTogglePrisonCommand, KEYWORD_TOGGLE_PRISON_COMMAND>
{
public:
    using CCharacterActionCommand::CCharacterActionCommand;
    // What a release or an imprisonment would change, with a warning first
    // when the target is an heir, the ruler's brother or a man of standing.
    std::string GetPreviewText() const;
    // Frees a prisoner; anyone else risks a revolt, then is imprisoned,
    // escapes abroad or takes his own life by a draw.
    void Execute() override;
    // The chance of a revolt against an imprisonment is the risk in the
    // divisor: 50 for one of the acting country's first three heirs, 30 for
    // the ruler's brother, 20 for a man with a post, a court or senate seat
    // or a tribal clan chief's standing, 0 for anyone else.
    int32_t GetRevoltRisk(const CCharacter& target) const;
    // The stability factor (thousandths) times 100, or 200 for a country the
    // computer plays, in whole units.
    static int32_t GetRevoltDivisor(CFixedPoint stabilityFactor, bool computer);

protected:
    // A prisoner is released, anyone else imprisoned.
    const SCourtReactions* GetCourtReactions() const override;
};

class CExecuteCharacterCommand final : public CCharacterActionCommand<CExecuteCharacterCommand, KEYWORD_EXECUTE_CHARACTER_COMMAND, &kExecuteReactions>
{
public:
    using CCharacterActionCommand::CCharacterActionCommand;
    // The tyranny, the confiscation, the family's loss and the court's reactions.
    std::string GetPreviewText() const;
    // The country takes 1% of his wealth; he dies.
    void Execute() override;
};

class CBanishCharacterCommand final : public CCharacterActionCommand<CBanishCharacterCommand, KEYWORD_BANISH_CHARACTER_COMMAND, &kBanishReactions>
{
public:
    using CCharacterActionCommand::CCharacterActionCommand;
    // The tyranny, the confiscation, the family's loss and the court's reactions.
    std::string GetPreviewText() const;
    // The country takes 0.5% of his wealth and half of it goes with him (and
    // his wife, when she serves the same country) into exile.
    void Execute() override;
};

class CAssassinateCharacterCommand final : public CCharacterActionCommand<CAssassinateCharacterCommand, KEYWORD_ASSASSINATE_CHARACTER_COMMAND, &kAssassinateReactions>
{
public:
    using CCharacterActionCommand::CCharacterActionCommand;
    // The cost and the chance, or why the plot cannot be made.
    std::string GetPreviewText() const;
    // Pays, draws success and discovery; a success kills the target, a
    // failure runs the on-action list "on_failed_assassination".
    void Execute() override;
};

class CSmearCharacterCommand final : public CCharacterActionCommand<CSmearCharacterCommand, KEYWORD_SMEAR_CHARACTER_COMMAND, &kSmearReactions>
{
public:
    using CCharacterActionCommand::CCharacterActionCommand;
    // The cost and the chance, or why the smear cannot be made.
    std::string GetPreviewText() const;
    // Pays, draws success and discovery; a success costs the target 30
    // points of popularity.
    void Execute() override;
};

class CBribeCharacterCommand final : public CCharacterActionCommand<CBribeCharacterCommand, KEYWORD_BRIBE_CHARACTER_COMMAND>
{
public:
    using CCharacterActionCommand::CCharacterActionCommand;
    // The acting country pays the bribe; the target's loyalty rises by 5 to 34 points.
    void Execute() override;
    // What the bribe costs and gives, or why it cannot be offered.
    std::string GetPreviewText() const;
    // The loyalty a bribe gives for a draw of the synchronised generator.
    static CFixedPoint GetGain(int32_t draw);
};
