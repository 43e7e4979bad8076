#include "game/character/charactercommands.h"

#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"
#include "engine/session/commandregistry.h"
#include "game/character/character.h"
#include "game/character/characterworld.h"
#include "game/character/title.h"
#include "game/country/countrydatabase.h"

namespace {

template <typename TCommand>
std::unique_ptr<CCommand> MakePrototype()
{
    return std::make_unique<TCommand>();
}

template <typename TCommand>
std::unique_ptr<CCommand> CloneOf(const TCommand& command)
{
    return std::make_unique<TCommand>(command);
}

CDate Today()
{
    const CCharacterWorld* world = GetCharacterWorld();
    return world != nullptr ? world->GetToday() : CDate();
}

CCharacterRef ReferenceTo(const CCharacter* character)
{
    return character != nullptr ? MakeCharacterRef(*character) : CCharacterRef();
}

} // namespace

void InstallCharacterCommandTypes()
{
    SetCommandTypeMaker(KEYWORD_APPOINT_TO_OFFICE, &MakePrototype<CAppointToOfficeCommand>);
    SetCommandTypeMaker(KEYWORD_APPOINT_TO_COURT, &MakePrototype<CAppointToCourtCommand>);
    SetCommandTypeMaker(KEYWORD_GRANT_TITLE_COMMAND, &MakePrototype<CGrantTitleCommand>);
    SetCommandTypeMaker(KEYWORD_SIEZE_ENVOY_COMMAND, &MakePrototype<CSiezeEnvoyCommand>);
    SetCommandTypeMaker(KEYWORD_TOGGLE_PRISON_COMMAND, &MakePrototype<CTogglePrisonCommand>);
    SetCommandTypeMaker(KEYWORD_EXECUTE_CHARACTER_COMMAND, &MakePrototype<CExecuteCharacterCommand>);
    SetCommandTypeMaker(KEYWORD_BANISH_CHARACTER_COMMAND, &MakePrototype<CBanishCharacterCommand>);
    SetCommandTypeMaker(KEYWORD_ASSASSINATE_CHARACTER_COMMAND, &MakePrototype<CAssassinateCharacterCommand>);
    SetCommandTypeMaker(KEYWORD_SMEAR_CHARACTER_COMMAND, &MakePrototype<CSmearCharacterCommand>);
    SetCommandTypeMaker(KEYWORD_BRIBE_CHARACTER_COMMAND, &MakePrototype<CBribeCharacterCommand>);
}

// --- Shared fields ---

CCountryCharacterCommand::CCountryCharacterCommand(int32_t typeId) : CCommand(typeId, false) {}

CCountryCharacterCommand::CCountryCharacterCommand(int32_t typeId, const CCountryTag& country,
                                                   const CCharacter* character)
    : CCommand(typeId, false), m_country(country), m_character(ReferenceTo(character))
{
}

void CCountryCharacterCommand::HandleToken(CScriptReader& reader, int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_CHARACTER:
        m_character = CCharacterRef(reader.ReadId(), std::string());
        return;
    case KEYWORD_COUNTRY: {
        std::string letters;
        reader.ReadString(letters);
        m_country = GetCountryDatabase().FindTag(letters);
        return;
    }
    default:
        CCommand::HandleToken(reader, keyId);
    }
}

void CCountryCharacterCommand::WriteCountry(CScriptWriter& writer) const
{
    writer.WriteString(KEYWORD_COUNTRY, m_country.GetLetters());
}

void CCountryCharacterCommand::WriteCharacter(CScriptWriter& writer) const
{
    writer.WriteKeyedId(KEYWORD_CHARACTER, m_character.GetId());
}

CCharacter* CCountryCharacterCommand::LookUpCharacter() const
{
    return ResolveCharacter(m_character);
}

bool CCountryCharacterCommand::IsLivingMember(const CCharacter& character) const
{
    return character.IsValid() && character.IsLiving(Today()) &&
           character.GetEmployerTag().GetIndex() == m_country.GetIndex();
}

// --- Appointments ---

namespace {

// An appointment names a real country and either nobody (the post is to be
// emptied) or a living character in that country's service.
bool IsValidAppointment(const CCountryTag& country, const CCharacterRef& reference, const CCharacter* character,
                        bool livingMember)
{
    if (!country.IsValid())
        return false;
    if (reference.GetId().IsNull())
        return true;
    return character != nullptr && livingMember;
}

} // namespace

CAppointToOfficeCommand::CAppointToOfficeCommand() : CCountryCharacterCommand(KEYWORD_APPOINT_TO_OFFICE) {}

CAppointToOfficeCommand::CAppointToOfficeCommand(const CCountryTag& country, const CCharacter* character,
                                                 std::string tag)
    : CCountryCharacterCommand(KEYWORD_APPOINT_TO_OFFICE, country, character), m_tag(std::move(tag))
{
}

void CAppointToOfficeCommand::Write(CScriptWriter& writer) const
{
    CCommand::Write(writer);
    WriteCountry(writer);
    WriteCharacter(writer);
    writer.WriteString(KEYWORD_TAG, m_tag);
}

void CAppointToOfficeCommand::HandleToken(CScriptReader& reader, int32_t keyId)
{
    if (keyId == KEYWORD_TAG)
        reader.ReadString(m_tag);
    else
        CCountryCharacterCommand::HandleToken(reader, keyId);
}

std::unique_ptr<CCommand> CAppointToOfficeCommand::Clone(const std::string&) const
{
    return CloneOf(*this);
}

bool CAppointToOfficeCommand::IsValid() const
{
    const CCharacter* character = LookUpCharacter();
    return IsValidAppointment(GetCountry(), GetCharacterRef(), character,
                              character != nullptr && IsLivingMember(*character));
}

CAppointToCourtCommand::CAppointToCourtCommand() : CCountryCharacterCommand(KEYWORD_APPOINT_TO_COURT) {}

CAppointToCourtCommand::CAppointToCourtCommand(const CCountryTag& country, const CCharacter* character,
                                               std::string tag, int32_t value)
    : CCountryCharacterCommand(KEYWORD_APPOINT_TO_COURT, country, character), m_tag(std::move(tag)), m_value(value)
{
}

void CAppointToCourtCommand::Write(CScriptWriter& writer) const
{
    CCommand::Write(writer);
    WriteCountry(writer);
    WriteCharacter(writer);
    writer.WriteString(KEYWORD_TAG, m_tag);
    writer.WriteInt(KEYWORD_VALUE, m_value);
}

void CAppointToCourtCommand::HandleToken(CScriptReader& reader, int32_t keyId)
{
    if (keyId == KEYWORD_TAG)
        reader.ReadString(m_tag);
    else if (keyId == KEYWORD_VALUE)
        reader.ReadInt(m_value);
    else
        CCountryCharacterCommand::HandleToken(reader, keyId);
}

std::unique_ptr<CCommand> CAppointToCourtCommand::Clone(const std::string&) const
{
    return CloneOf(*this);
}

bool CAppointToCourtCommand::IsValid() const
{
    const CCharacter* character = LookUpCharacter();
    return IsValidAppointment(GetCountry(), GetCharacterRef(), character,
                              character != nullptr && IsLivingMember(*character));
}

// --- Title grant ---

CGrantTitleCommand::CGrantTitleCommand() : CCountryCharacterCommand(KEYWORD_GRANT_TITLE_COMMAND) {}

CGrantTitleCommand::CGrantTitleCommand(const CCountryTag& country, const CCharacter* character, std::string title)
    : CCountryCharacterCommand(KEYWORD_GRANT_TITLE_COMMAND, country, character), m_title(std::move(title))
{
}

void CGrantTitleCommand::Write(CScriptWriter& writer) const
{
    CCommand::Write(writer);
    WriteCountry(writer);
    WriteCharacter(writer);
    writer.WriteString(KEYWORD_TITLE, m_title);
}

void CGrantTitleCommand::HandleToken(CScriptReader& reader, int32_t keyId)
{
    if (keyId == KEYWORD_TITLE)
        reader.ReadString(m_title);
    else
        CCountryCharacterCommand::HandleToken(reader, keyId);
}

std::unique_ptr<CCommand> CGrantTitleCommand::Clone(const std::string&) const
{
    return CloneOf(*this);
}

bool CGrantTitleCommand::IsValid() const
{
    const CCharacter* character = LookUpCharacter();
    if (!GetCountry().IsValid() || character == nullptr || !IsLivingMember(*character))
        return false;
    const CTitle& title = CTitleDatabase::GetInstance().GetTitle(m_title);
    return title.IsValid() && character->CanBeGrantedTitle(title, false) && title.IsGrantable();
}

void CGrantTitleCommand::Execute()
{
    const CTitle& title = CTitleDatabase::GetInstance().GetTitle(m_title);
    CCharacter* character = LookUpCharacter();
    if (character == nullptr || !character->IsValid() || !character->CanBeGrantedTitle(title, false))
        return;
    character->AddTitle(title);
}

// --- Commands on one character ---

void CCharacterCommand::Write(CScriptWriter& writer) const
{
    CCommand::Write(writer);
    WriteCharacter(writer);
    WriteCountry(writer);
}

bool CCharacterCommand::IsValidTarget() const
{
    const CCharacter* character = LookUpCharacter();
    return character != nullptr && character->IsLiving(Today()) && GetCountry().IsValid();
}

bool CCharacterCommand::IsValid() const
{
    if (!IsValidTarget())
        return false;
    // A prisoner stands in the country that holds him.
    return LookUpCharacter()->GetCountryTag().GetIndex() == GetCountry().GetIndex();
}

CSiezeEnvoyCommand::CSiezeEnvoyCommand() : CCharacterCommand(KEYWORD_SIEZE_ENVOY_COMMAND) {}

CSiezeEnvoyCommand::CSiezeEnvoyCommand(const CCharacter* character, bool kill, const CCountryTag& country)
    : CCharacterCommand(KEYWORD_SIEZE_ENVOY_COMMAND, country, character), m_kill(kill)
{
}

void CSiezeEnvoyCommand::Write(CScriptWriter& writer) const
{
    CCharacterCommand::Write(writer);
    writer.WriteBool(KEYWORD_KILL, m_kill);
}

void CSiezeEnvoyCommand::HandleToken(CScriptReader& reader, int32_t keyId)
{
    if (keyId == KEYWORD_KILL)
        reader.ReadBool(m_kill);
    else
        CCharacterCommand::HandleToken(reader, keyId);
}

std::unique_ptr<CCommand> CSiezeEnvoyCommand::Clone(const std::string&) const
{
    return CloneOf(*this);
}
