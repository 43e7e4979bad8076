/*
 * Carries a chosen event option between machines and applies it: the choice is written and read as
 * script, checked against the choices still awaited, then executed. IsValid and Execute both go
 * through ResolveEvent and the event manager, the first asking whether the choice is awaited and
 * the second taking it. Execute posts a message that depends on the local player, adds one history
 * entry at most, and only then reseeds the scope and runs the option. The scope is made its own
 * root wherever it is copied or read, since the command keeps it beyond its source.
 */
#include "game/events/selecteventoptioncommand.h"

#include "engine/platform/log.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"
#include "engine/session/commandregistry.h"
#include "game/character/character.h"
#include "game/character/characterhistory.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/events/event.h"
#include "game/events/eventmanager.h"
#include "game/history/countryhistory.h"
#include "game/history/provincehistory.h"
#include "game/map/gamelink.h"
#include "game/map/province.h"
#include "game/script/eventtext.h"
#include "game/state/messagehandler.h"

#include <algorithm>

namespace
{
std::unique_ptr<CCommand> MakePrototype()
{
    return std::make_unique<CSelectEventOptionCommand>();
}

bool IsPlaced(const CCountryTag& tag)
{
    return tag.IsValid();
}

CCountry* FindCountry(const CCountryTag& tag)
{
    return tag.IsValid() ? GetCountryDatabase().GetCountry(tag) : nullptr;
}

// Whether the character is the ruler of the country, or a child of the ruler.
bool IsRulerOrRulersChild(const CCharacter& character, const CCountryTag& tag)
{
    const CCountry* country = FindCountry(tag);
    if (country == nullptr)
        return false;
    const CCharacter* ruler = country->GetMonarch().Get<CCharacter>();
    // A ruler that does not resolve must end the test here: the comparisons below would otherwise
    // match a null ruler with a father or mother that is null too.
    if (ruler == nullptr)
        return false;
    return &character == ruler || character.GetFatherRef().Get<CCharacter>() == ruler ||
           character.GetMotherRef().Get<CCharacter>() == ruler;
}

// The event's country and its "COUNTRY" variable.
CCountryTag AddCountryVariable(const CScope& scope, CTextVariables& variables)
{
    // The first source that fits wins: the scope's own country, then the province, then the
    // character. The returned tag can be an invalid one, so callers look it up through
    // FindCountry, which turns that into null.
    if (IsPlaced(scope.GetThis())) {
        variables.Add("COUNTRY", scope.GetThis().GetName());
        return scope.GetThis();
    }
    if (const CProvince* province = scope.GetProvince()) {
        const CCountryTag owner = province->GetOwner();
        if (IsPlaced(owner)) {
            variables.Add("COUNTRY", owner.GetName());
            return owner;
        }
        // A province without an owner lends its own name to the text, while the tag returned is
        // the scope's, which is known to be invalid at this point.
        variables.Add("COUNTRY", province->GetName());
        return scope.GetThis();
    }
    if (const CCharacter* character = scope.GetRealCharacter()) {
        variables.Add("COUNTRY", character->GetCountryTag().GetName());
        return character->GetCountryTag();
    }
    return scope.GetThis();
}
} // namespace

void InstallEventCommandTypes()
{
    SetCommandTypeMaker(KEYWORD_SELECT_EVENT_OPTION, &MakePrototype);
}

CSelectEventOptionCommand::CSelectEventOptionCommand() : CCommand(KEYWORD_SELECT_EVENT_OPTION, false) {}

CSelectEventOptionCommand::CSelectEventOptionCommand(const CEvent& event, const CScope& scope, int32_t option)
    : CCommand(KEYWORD_SELECT_EVENT_OPTION, false), m_event(event.GetId(), std::string()), m_option(option),
      m_scope(scope)
{
    // The copy outlives the scope it came from: it is its own root. It
    // travels and runs from its seed (Execute reseeds it), as the other
    // machines receive it: no generator's state rides along.
    m_scope.MakeOwnRoot();
    m_scope.ResetRandom();
}

CSelectEventOptionCommand::CSelectEventOptionCommand(const CSelectEventOptionCommand& other)
    : CCommand(other), CCountryActor(other), m_event(other.m_event), m_option(other.m_option), m_scope(other.m_scope),
      m_chainAllowance(other.m_chainAllowance)
{
    // Same rule as in the constructor above: a clone must not depend on the life of the command it
    // was copied from. The generator is left as copied, since Execute reseeds it before the option
    // runs.
    m_scope.MakeOwnRoot();
}

void CSelectEventOptionCommand::SetChainAllowance(int32_t allowance)
{
    // Out of range values are pulled in, not refused: 5000 becomes 1000 and -3 becomes 0. Values
    // read from script pass through here as well.
    m_chainAllowance = std::clamp(allowance, 0, kFreshChainAllowance);
}

std::string CSelectEventOptionCommand::GetActingCountry() const
{
    return CEventManager::FindConcernedCountry(m_scope).GetLetters();
}

void CSelectEventOptionCommand::Write(CScriptWriter& writer) const
{
    CCommand::Write(writer);
    writer.WriteKeyedId(KEYWORD_EVENT, m_event.GetId());
    writer.WriteInt(KEYWORD_OPTION, m_option);
    m_scope.WriteBlock(writer, KEYWORD_SCOPE);
    // The full allowance is left out of the text. A reader starting from a new command already
    // holds that default, so a missing limit means 1000.
    if (m_chainAllowance != kFreshChainAllowance)
        writer.WriteInt(KEYWORD_LIMIT, m_chainAllowance);
}

void CSelectEventOptionCommand::HandleToken(CScriptReader& reader, int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_EVENT: m_event = CIdRef(reader.ReadId(), std::string()); break;
    case KEYWORD_OPTION: reader.ReadInt(m_option); break;
    case KEYWORD_SCOPE:
        m_scope.ReadBlock(reader);
        m_scope.MakeOwnRoot();
        break;
    case KEYWORD_LIMIT: {
        // Read into a local first, so that the number reaches the member only through the clamp of
        // SetChainAllowance.
        int32_t allowance = kFreshChainAllowance;
        reader.ReadInt(allowance);
        SetChainAllowance(allowance);
        break;
    }
    default: CCommand::HandleToken(reader, keyId); break;
    }
}

std::unique_ptr<CCommand> CSelectEventOptionCommand::Clone(const std::string&) const
{
    // The name is ignored: the copy constructor alone decides what a clone carries, so a new
    // member must be added there too or clones lose it.
    return std::make_unique<CSelectEventOptionCommand>(*this);
}

CEvent* CSelectEventOptionCommand::ResolveEvent() const
{
    // Only an event: an id of another kind from a peer names nothing here.
    if (m_event.GetId().GetType() != CEvent::ID_TYPE)
        return nullptr;
    return m_event.Resolve<CEvent>();
}

// The checks run from the event to its option, the character and the awaited choice. Only the last
// one logs its refusal; the others return false silently.
bool CSelectEventOptionCommand::IsValid() const
{
    const CEvent* event = ResolveEvent();
    if (event == nullptr)
        return false;
    // An option of the event; an event without options takes option 0,
    // which runs nothing. A negative index would run the immediate block
    // again.
    const int32_t count = static_cast<int32_t>(event->GetOptions().size());
    // An event with three options accepts 0, 1 and 2; one with none accepts 0 alone.
    if (count == 0 ? m_option != 0 : (m_option < 0 || m_option >= count))
        return false;
    // A scope without a character passes; one whose character is not living today is refused.
    const CCharacter* character = m_scope.GetCharacter();
    if (character != nullptr && !character->IsLiving(GetToday()))
        return false;
    // Only the choice for an event fired in that scope and not chosen for
    // yet: a choice made twice (a second click, the player and the
    // computer both choosing) runs once.
    if (!GetEventManager().IsChoiceAwaited(*event, m_scope)) {
        TARN_LOG(LOG_ERROR) << "Choice " << m_option << " of event " << m_event.GetId().GetNumber() << " for "
                            << GetActingCountry() << " refused: no such event waits for a choice in its scope"
                            << std::endl;
        return false;
    }
    return true;
}

// Works without executing anything and takes the player's index as a parameter. An empty result
// means that no message is posted.
std::string CSelectEventOptionCommand::FindMessageType(const CEvent& event, const CScope& scope,
                                                       int32_t playerTagIndex)
{
    // Only the country is wanted here. Going through the same helper as Execute keeps the message
    // type and the COUNTRY text about the same country.
    CTextVariables unused;
    const CCountryTag country = AddCountryVariable(scope, unused);
    if (country.GetIndex() == playerTagIndex) {
        const CCharacter* character = scope.GetRealCharacter();
        // For the player's own country the second message type is left for a character who is
        // neither the ruler nor a child of the ruler, in an event not flagged for major
        // characters. Execute relies on this: that type is returned only when the scope has a real
        // character.
        if (character == nullptr || event.IsMajorCharacter() || IsRulerOrRulersChild(*character, country))
            return "EVENTHAPPENUS";
        return "EVENTHAPPENUSTOO";
    }
    const CCountry* other = FindCountry(country);
    // Another country without a single owned province is passed over in silence.
    if (other == nullptr || other->GetOwnedProvinces().GetCount() == 0)
        return std::string();
    // A single option leaves nothing to choose, so such an event gets the message type without a
    // choice.
    const bool choice = event.GetOptions().size() > 1;
    if (choice)
        return event.IsMajor() ? "MAJOREVENTHAPPENOTHEROPTION" : "EVENTHAPPENOTHEROPTION";
    return event.IsMajor() ? "MAJOREVENTHAPPENOTHER" : "EVENTHAPPENOTHER";
}

void CSelectEventOptionCommand::Execute()
{
    CEvent* event = ResolveEvent();
    if (event == nullptr)
        return;
    m_scope.MakeOwnRoot();
    // Once taken, this choice no longer meets the test in IsValid, which is how a repeated command
    // comes to be refused.
    GetEventManager().TakeAwaitedChoice(*event, m_scope);

    CTextVariables variables;
    AddCountryVariable(m_scope, variables);
    const CCountryTag none;
    variables.Add("EVENT", FormatEventText(m_scope, event->GetTitle(), none));
    variables.Add("DESC", FormatEventText(m_scope, event->GetDesc(), none));
    const auto& options = event->GetOptions();
    // False for an event without options, where option 0 is still accepted: the message and the
    // history entry are made with an empty OPTION text, and nothing runs. A negative index is kept
    // out too, as ExecuteOption would take it for the immediate block.
    const bool hasOption = m_option >= 0 && static_cast<size_t>(m_option) < options.size();
    variables.Add("OPTION", hasOption ? FormatEventText(m_scope, options[static_cast<size_t>(m_option)]->GetName(), none)
                                      : std::string());

    const std::string type = FindMessageType(*event, m_scope, GetPlayerTagIndex());
    // No null check is needed: FindMessageType returned this type for the same scope, so a real
    // character is there.
    if (type == "EVENTHAPPENUSTOO")
        variables.Add("WHO", m_scope.GetRealCharacter()->GetName());
    if (!type.empty())
        CMessageHandler::GetInstance().PostMessage(
            CMessage(type, std::move(variables), m_scope.GetCountryTag(), none, 0, std::string()));

    // The event's entry: in the history of the scope's character, else of
    // its province, else of its country.
    if (CCharacter* character = m_scope.GetRealCharacter(); character != nullptr) {
        auto entry = std::make_shared<CCharacterHistoryEvent>(character);
        entry->Set(event, m_option, m_scope);
        character->AddHistoryEntry(entry, GetToday());
    } else if (CProvince* province = m_scope.GetProvince(); province != nullptr && province->GetId() != 0) {
        auto entry = std::make_shared<CProvinceHistoryEvent>(province);
        entry->Set(event, m_option, m_scope);
        province->AddHistoryEntry(entry, GetToday());
    } else if (CCountry* country = FindCountry(m_scope.GetThis()); country != nullptr) {
        // Also reached when the scope has a province of id 0. If no country is found either, the
        // choice leaves no history entry.
        auto entry = std::make_shared<CCountryHistoryEvent>(country);
        entry->Set(event, m_option, m_scope);
        country->AddHistoryEntry(entry, GetToday());
    }

    // Reseeded after the texts, the message and the history entry, directly before the option.
    // Draws those steps may have made from this generator, some of which depend on the local
    // player, thus cannot shift the option's own.
    m_scope.ResetRandom();
    if (hasOption) {
        // The option goes on with the chain that made the choice, if any.
        const CEventManager::CChainContinuation chain(GetEventManager(), m_chainAllowance);
        // The continuation object must live until this call returns, so that events fired by the
        // option count against the carried allowance.
        event->ExecuteOption(m_scope, m_option);
    }
}
