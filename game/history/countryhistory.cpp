/*
 * Reads a country's history from script into entries, applies or undoes them on the country and
 * writes them back as script. HandleToken turns one key and value into one child entry, and dated
 * blocks become nested histories of the same country. Entries that replace a value note the
 * current one in Execute(true) and put it back in Execute(false), so an entry must be applied
 * before it is undone, and entries touching the same value must be undone in reverse order. Names
 * and character numbers are looked up while reading, so the databases and characters have to be
 * loaded first.
 */
#include "game/history/countryhistory.h"

#include "engine/platform/log.h"
#include "engine/script/idtables.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"
#include "engine/script/token.h"
#include "game/character/character.h"
#include "game/character/characterhistory.h"
#include "game/country/country.h"
#include "game/definitions/culture.h"
#include "game/definitions/government.h"
#include "game/definitions/governmentdatabase.h"
#include "game/definitions/idea.h"
#include "game/definitions/religion.h"
#include "game/definitions/technology.h"
#include "game/definitions/technologydatabase.h"
#include "game/definitions/technologygroup.h"
#include "game/map/map.h"
#include "game/map/valueblock.h"

#include <algorithm>
#include <cstdlib>

namespace
{
// Used for log messages; a history without a country gives an empty name.
std::string NameOf(const CCountry* country)
{
    return country != nullptr ? country->GetTag().GetLetters() : std::string();
}

// The KeywordOf, Current and Set overloads let CCountryHistoryType serve four kinds of value with
// one body. They have to stand above the template, because its calls would not find overloads
// declared later in this unnamed namespace.
int32_t KeywordOf(const CCulture& culture)
{
    return culture.GetKeywordId();
}
int32_t KeywordOf(const CReligion& religion)
{
    return religion.GetKeywordId();
}
int32_t KeywordOf(const CGovernment& government)
{
    return government.GetKeywordId();
}
int32_t KeywordOf(const CTechnologyGroup& group)
{
    return group.GetKeywordId();
}

// The second parameter only picks the overload by its type. It is never read, so the caller may
// pass a null m_new.
const CCulture* Current(const CCountry& country, const CCulture*)
{
    return &country.GetPrimaryCulture();
}
const CReligion* Current(const CCountry& country, const CReligion*)
{
    return &country.GetReligion();
}
const CGovernment* Current(const CCountry& country, const CGovernment*)
{
    return &country.GetGovernment();
}
const CTechnologyGroup* Current(const CCountry& country, const CTechnologyGroup*)
{
    return &country.GetTechnologyGroup();
}

void Set(CCountry& country, const CCulture& culture)
{
    country.SetPrimaryCulture(culture, false);
}
void Set(CCountry& country, const CReligion& religion)
{
    country.SetReligion(religion, false);
}
void Set(CCountry& country, const CGovernment& government)
{
    country.SetGovernment(government, false);
}
void Set(CCountry& country, const CTechnologyGroup& group)
{
    country.SetTechnologyGroup(group, false);
}

// Compares addresses, so the idea must be the very object the country's list points to, not an
// equal copy.
bool HoldsIdea(const CCountry& country, const CIdea& idea)
{
    const std::vector<const CIdea*>& ideas = country.GetIdeas();
    return std::find(ideas.begin(), ideas.end(), &idea) != ideas.end();
}

// The historical character of the number, or null.
CCharacter* FindCharacter(int32_t number)
{
    // Refuses zero and negatives before the cast to unsigned, where -1 would turn into 4294967295.
    // Text that is not a number also ends here, as atoi gives 0 for it.
    if (number <= 0)
        return nullptr;
    return FindObjectById<CCharacter>(CId(CCharacter::ID_TYPE, static_cast<uint32_t>(number)));
}
} // namespace

int32_t CCountryHistory::GetToken() const
{
    return KEYWORD_COUNTRY;
}

// The switch takes the fixed keywords first; what it leaves without an entry is tried as an idea,
// a technology and a region, and then reported as unknown. Every entry made reaches AddChild at
// the end.
void CCountryHistory::HandleToken(CScriptReader& reader, int32_t keyId)
{
    const std::string text(reader.GetValue().GetTextView());
    const std::string key(reader.GetKey().GetTextView());
    const std::string country = NameOf(m_country);
    const bool braced = reader.GetValue().Is(TOKEN_OPEN_BRACE);
    Pointer entry;
    switch (keyId) {
    case KEYWORD_PRIMARY_CULTURE: {
        const CCulture& culture = GetCultureDatabase().GetCulture(text);
        if (!culture.IsValid())
            TARN_LOG(LOG_ERROR) << "Unknown primary culture " << text << " in " << country << "\n";
        // The culture lookup returns a reference, so an unknown culture is told by IsValid and
        // stored as null, the same mark the pointer lookups below give. The entry is still added,
        // but it changes nothing when applied and writes nothing.
        entry = std::make_shared<CCountryHistoryPrimaryCulture>(m_country, keyId,
                                                                culture.IsValid() ? &culture : nullptr);
        break;
    }
    case KEYWORD_RELIGION: {
        const CReligion* religion = GetReligionDatabase().GetReligion(text);
        if (religion == nullptr)
            TARN_LOG(LOG_ERROR) << "Unknown religion " << text << " in " << country << "\n";
        entry = std::make_shared<CCountryHistoryReligion>(m_country, keyId, religion);
        break;
    }
    case KEYWORD_CAPITAL:
        entry = std::make_shared<CCountryHistoryCapital>(m_country, std::atoi(text.c_str()));
        break;
    case KEYWORD_TECHNOLOGY_GROUP: {
        const CTechnologyGroup* group = GetTechnologyDatabase().GetTechnologyGroup(text);
        if (group == nullptr)
            TARN_LOG(LOG_ERROR) << "Unknown tech-group " << text << " in " << country << "\n";
        entry = std::make_shared<CCountryHistoryTechnologyGroup>(m_country, keyId, group);
        break;
    }
    case KEYWORD_GOVERNMENT: {
        const CGovernment* government = GetGovernmentDatabase().GetGovernment(text);
        if (government == nullptr)
            TARN_LOG(LOG_ERROR) << "Unknown government " << text << " in " << country << "\n";
        entry = std::make_shared<CCountryHistoryGovernment>(m_country, keyId, government);
        break;
    }
    case KEYWORD_SET_COUNTRY_FLAG:
    case KEYWORD_CLR_COUNTRY_FLAG:
        // Keeps the keyword with the name, because Execute tells setting from clearing by it.
        entry = std::make_shared<CCountryHistoryName>(m_country, keyId, text);
        break;
    case KEYWORD_RULER: {
        CCharacter* ruler = FindCharacter(std::atoi(text.c_str()));
        if (ruler == nullptr) {
            TARN_LOG(LOG_ERROR) << "Unknown ruler'" << text << "'<==  for rulerchange in Country "
                                << reader.GetFileName() << "\n";
            // Unlike an unknown religion or government, an unknown ruler leaves no entry at all.
            return;
        }
        auto rulerEntry = std::make_shared<CCountryHistoryRuler>(m_country);
        // Gives the entry the date of the block being read, the same date the character's own note
        // gets below.
        rulerEntry->SetDateRecursive(GetDate());
        // Stores the id rather than the pointer; WriteBlock and Execute look the character up
        // again by it.
        rulerEntry->SetRuler(CIdRef(ruler->GetId(), std::string()));
        // A character with a history of his own also notes the reign there.
        if (m_country != nullptr && ruler->GetHistory().GetChildCount() > 0)
            ruler->AddHistoryEntry(std::make_shared<CCharacterHistoryRuler>(ruler, m_country->GetTag()), GetDate());
        entry = std::move(rulerEntry);
        break;
    }
    case KEYWORD_DECISION:
    case KEYWORD_LAW:
    case KEYWORD_ADD_LAW:
        // All three spellings are stored under the decision keyword, so a law read as "add_law" is
        // written back as a decision.
        entry = std::make_shared<CCountryHistoryName>(m_country, KEYWORD_DECISION, text);
        break;
    case KEYWORD_EVENT:
        // An event needs a block. Without one the entry stays null and the key falls through to
        // the lookups below.
        if (braced) {
            auto event = std::make_shared<CCountryHistoryEvent>(m_country);
            ReadObjectBlock(reader, *event);
            entry = std::move(event);
        }
        break;
    default:
        break;
    }
    // These keys are names from the data files rather than fixed keywords. The first match wins,
    // so an idea hides a technology or region of the same name. A braced value cannot be any of
    // them and goes straight to the unknown report.
    if (entry == nullptr && !braced) {
        if (const CIdea* idea = GetIdeaDatabase().GetIdea(key)) {
            // Only the exact text "yes" grants the idea; any other value makes an entry that takes
            // it away.
            entry = std::make_shared<CCountryHistoryIdea>(m_country, *idea, text == "yes");
        } else if (const CTechnology* technology = GetTechnologyDatabase().GetTechnology(key)) {
            entry = std::make_shared<CCountryHistoryTechnology>(m_country, *technology, std::atoi(text.c_str()));
        } else if (const CMap* map = GetMap(); map != nullptr && map->FindRegion(key) != nullptr) {
            const int32_t number = std::atoi(text.c_str());
            CCharacter* governor = FindCharacter(number);
            // Number 0 means no governor and passes without a report. An unknown number such as 12
            // is logged, yet both cases still add an entry for the region with no governor set.
            if (governor == nullptr && number != 0)
                TARN_LOG(LOG_ERROR) << "Unknown governor'" << text << "'<==  for governor change in Region " << key
                                    << "\n";
            auto governorEntry = std::make_shared<CCountryHistoryGovernor>(m_country, key);
            governorEntry->SetDateRecursive(GetDate());
            if (governor != nullptr) {
                governorEntry->SetGovernor(governor->GetId());
                if (governor->GetHistory().GetChildCount() > 0)
                    governor->AddHistoryEntry(std::make_shared<CCharacterHistoryGovernor>(governor, key), GetDate());
            }
            entry = std::move(governorEntry);
        }
    }
    // Skips the value as well as reporting the key, so reading goes on with the next one.
    if (entry == nullptr) {
        SkipUnknown(reader, "Unknown History Command ==>'" + key + "'<==  for Country" + reader.GetFileName());
        return;
    }
    AddChild(std::move(entry));
}

void CCountryHistoryRoot::HandleToken(CScriptReader& reader, int32_t keyId)
{
    // A null result means the key did not open a dated block, so it is read as an entry of the
    // root itself. The call names the base class, as a plain call would come back to this method
    // without end.
    if (ReadDatedBlock(reader, [this] { return std::make_shared<CCountryHistory>(m_country); }) == nullptr)
        CCountryHistory::HandleToken(reader, keyId);
}

template <typename T>
void CCountryHistoryType<T>::WriteBlock(CScriptWriter& writer) const
{
    // A value that was unknown on reading has no keyword to write, so the entry is left out.
    if (m_new != nullptr)
        writer.WriteKeyword(m_token, KeywordOf(*m_new));
}

template <typename T>
void CCountryHistoryType<T>::Execute(bool apply)
{
    // A type the files do not know leaves the country's as it is.
    if (m_country == nullptr)
        return;
    if (apply) {
        // Notes the current value even when m_new is null; the undo then sets the country to what
        // it already had.
        m_old = Current(*m_country, m_new);
        if (m_new != nullptr)
            Set(*m_country, *m_new);
    } else if (m_old != nullptr) {
        Set(*m_country, *m_old);
    }
}

// The template's bodies are in this source file, so other files can link only against the kinds
// instantiated here. A further kind needs a line here and its own KeywordOf, Current and Set.
template class CCountryHistoryType<CCulture>;
template class CCountryHistoryType<CReligion>;
template class CCountryHistoryType<CGovernment>;
template class CCountryHistoryType<CTechnologyGroup>;

int32_t CCountryHistoryCapital::GetToken() const
{
    return KEYWORD_CAPITAL;
}

void CCountryHistoryCapital::WriteBlock(CScriptWriter& writer) const
{
    writer.WriteInt(KEYWORD_CAPITAL, m_new);
}

void CCountryHistoryCapital::Execute(bool apply)
{
    if (m_country == nullptr)
        return;
    // The old capital must be read before SetCapital replaces it. With capital 5 and an entry for
    // 9, applying notes 5 and sets 9, and undoing sets 5 again.
    if (apply)
        m_old = m_country->GetCapital();
    m_country->SetCapital(apply ? m_new : m_old, false);
}

int32_t CCountryHistoryTechnology::GetToken() const
{
    return KEYWORD_TECHNOLOGY;
}

void CCountryHistoryTechnology::WriteBlock(CScriptWriter& writer) const
{
    // Writes under the technology's own keyword, not the one from GetToken, since HandleToken
    // finds a technology by its name as the key.
    writer.WriteInt(m_technology->GetKeywordId(), m_new);
}

void CCountryHistoryTechnology::Execute(bool apply)
{
    if (m_country == nullptr)
        return;
    CCountryTechnology& technology = m_country->GetTechnology();
    // Saves the level of this one technology; other technologies are untouched by both apply and
    // undo.
    if (apply)
        m_old = technology.GetLevel(*m_technology);
    technology.SetLevel(*m_technology, apply ? m_new : m_old, false);
}

int32_t CCountryHistoryRuler::GetToken() const
{
    return KEYWORD_RULER;
}

void CCountryHistoryRuler::WriteBlock(CScriptWriter& writer) const
{
    // A ruler who can no longer be found is left out, because reading the number back would only
    // report an unknown ruler.
    if (FindObjectById<CCharacter>(m_new.GetId()) != nullptr)
        writer.WriteInt(KEYWORD_RULER, static_cast<int32_t>(m_new.GetId().GetNumber()));
}

// Applying moves the reigning monarch to the end of the list of previous ones, and undoing takes
// that one off again. If 10 reigns and the entry names 11, applying notes 10, lists 10 and
// installs 11; undoing drops 10 from the list and installs him again.
void CCountryHistoryRuler::Execute(bool apply)
{
    if (m_country == nullptr)
        return;
    const bool hadRuler = FindObjectById<CCharacter>(m_old.GetId()) != nullptr;
    if (apply) {
        m_old = m_country->GetMonarch();
        // Without a reigning monarch nothing is listed, and the undo makes the same test so that
        // it does not remove an earlier reign's entry.
        if (FindObjectById<CCharacter>(m_old.GetId()) != nullptr)
            m_country->AddPreviousMonarch(m_old);
        m_country->InstallMonarch(m_new, false);
        return;
    }
    if (hadRuler)
        m_country->RemoveLastPreviousMonarch();
    m_country->InstallMonarch(m_old, false);
}

int32_t CCountryHistoryIdea::GetToken() const
{
    return KEYWORD_IDEA;
}

void CCountryHistoryIdea::WriteBlock(CScriptWriter& writer) const
{
    writer.WriteKeyword(m_idea->GetKeywordId(), m_held ? KEYWORD_YES : KEYWORD_NO);
}

void CCountryHistoryIdea::Execute(bool apply)
{
    if (m_country == nullptr)
        return;
    // Noted before the change, so that undoing a grant of an idea the country already held leaves
    // it in place.
    if (apply)
        m_heldBefore = HoldsIdea(*m_country, *m_idea);
    if (apply ? m_held : m_heldBefore) {
        // Keeps the idea from being added twice when the country holds it already.
        if (!HoldsIdea(*m_country, *m_idea))
            m_country->AddIdea(*m_idea, false);
    } else {
        m_country->RemoveIdea(*m_idea);
    }
}

void CCountryHistoryName::WriteBlock(CScriptWriter& writer) const
{
    writer.WriteString(m_token, m_name);
}

// Nothing of the former state is kept here: undoing does the opposite of the keyword.
void CCountryHistoryName::Execute(bool apply)
{
    if (m_country == nullptr)
        return;
    switch (m_token) {
    case KEYWORD_SET_COUNTRY_FLAG:
    case KEYWORD_CLR_COUNTRY_FLAG:
        // True for applying a set and for undoing a clear, which both set the flag; the other two
        // pairings clear it.
        if (apply == (m_token == KEYWORD_SET_COUNTRY_FLAG))
            m_country->GetFlags().SetFlag(m_name);
        else
            m_country->GetFlags().ClearFlag(m_name);
        return;
    default:
        if (apply)
            m_country->AddHistoricalDecision(m_name);
        else
            m_country->RemoveHistoricalDecision(m_name);
        return;
    }
}

int32_t CCountryHistoryGovernor::GetToken() const
{
    return KEYWORD_GOVERNOR;
}

void CCountryHistoryGovernor::WriteBlock(CScriptWriter& writer) const
{
    // The region is held as text, so the pair is written by name, in the form HandleToken reads
    // back as region and number.
    writer.WriteQuotedPair(m_region, std::to_string(m_new.GetNumber()));
}

void CCountryHistoryGovernor::Execute(bool apply)
{
    if (m_country == nullptr)
        return;
    // The governor is noted per region, so entries for different regions do not disturb each
    // other.
    if (apply)
        m_old = m_country->GetGovernorId(m_region);
    m_country->SetGovernor(apply ? m_new : m_old, m_region, false);
}

int32_t CCountryHistoryEvent::GetToken() const
{
    return KEYWORD_EVENT;
}

void CCountryHistoryEvent::WriteBlock(CScriptWriter& writer) const
{
    // The record writes itself as a block under the event keyword, the braced form HandleToken
    // asks for.
    m_record.Write(writer, KEYWORD_EVENT);
}
