/*
 * Tests script conditions on a character's post, titles and party and on his country's government,
 * and builds the tooltip line for each. One factory makes nodes from a keyword id, the other from
 * a title's tag. Where a node reads its value here, HandleValue must run before Evaluate or
 * GetTooltip, since these only use what it stored: a keyword id, a day count, flags or a pointer
 * into a database. Evaluate then compares that with the live state reached through the scope. The
 * helpers at the top turn ids and tags into objects, giving null or false when nothing is found.
 */
#include "game/script/officetriggers.h"

#include "engine/platform/localisation.h"
#include "engine/platform/strings.h"
#include "engine/script/date.h"
#include "engine/script/idtables.h"
#include "engine/script/keywordids.h"
#include "engine/script/token.h"
#include "game/character/character.h"
#include "game/character/heldtitle.h"
#include "game/character/job.h"
#include "game/character/title.h"
#include "game/country/country.h"
#include "game/definitions/government.h"
#include "game/definitions/governmentdatabase.h"
#include "game/definitions/party.h"
#include "game/definitions/technology.h"
#include "game/definitions/technologydatabase.h"
#include "game/map/gamelink.h"
#include "game/script/scope.h"

namespace
{
// What a required count below 0 (no term, or a negative value) asks for.
constexpr int32_t FOREVER_DAYS = 365000;

// Whole days from the first one to the second.
int64_t DaysBetween(const CDate& from, const CDate& to)
{
    // Each side is cut down to its day number before subtracting, so calendar days count, not full
    // spans. With 24 hours to a day, hour 47 to hour 48 gives 48/24 - 47/24 = 2 - 1 = 1, though
    // only one hour passed. The widening to 64 bits comes before the arithmetic.
    return int64_t{to.GetHours()} / CDate::kHoursPerDay - int64_t{from.GetHours()} / CDate::kHoursPerDay;
}

// A real character of the id; null for the null id and for no one.
const CCharacter* CharacterOfId(const CId& id)
{
    // Callers can pass an id straight from a country without testing it first; a null id never
    // reaches the lookup.
    if (id.IsNull())
        return nullptr;
    const CCharacter* character = FindObjectById<CCharacter>(id);
    return character != nullptr && character->IsValid() ? character : nullptr;
}

// The ruler of the character's own country; null for none.
const CCharacter* RulerOf(const CCharacter& character)
{
    // A country may be found and still yield null here, when its monarch's id is null or leads to
    // no valid character.
    const CCountry* country = CountryOf(character.GetCountryTag());
    return country != nullptr ? CharacterOfId(country->GetMonarch().GetId()) : nullptr;
}

// His own country is a republic.
bool InRepublic(const CCharacter& character)
{
    const CCountry* country = CountryOf(character.GetCountryTag());
    return country != nullptr && country->GetGovernment().GetKind() == GOVERNMENT_REPUBLIC;
}

// The character leads the party of the index (0 to 4) of the country.
bool Leads(const CCountry& country, int32_t party, const CCharacter& character)
{
    // Ids are compared, so the leader need not be looked up as a character. The index must be a
    // real party's: callers loop below PARTY_COUNT or rule out PARTY_NONE first.
    return country.GetParty(party).GetLeader().GetId() == character.GetId();
}

// A party keyword's name; "UNKNOWN PARTY" for a keyword that is no party.
std::string PartyNameOfKeyword(int32_t keyword)
{
    const int32_t party = GetPartyFromKeyword(keyword);
    return party != PARTY_NONE ? GetPartyName(party) : std::string("UNKNOWN PARTY");
}

// A text with its variables bound, as a line; nothing for a hidden text.
std::string VariableLine(CInternationalizedText text)
{
    const std::string line = text.GetString(GetSettings().GetTextFormat());
    // The line break is added only to text that exists, so a hidden text leaves no blank line in
    // the tooltip.
    return line.empty() ? std::string() : line + "\n";
}

// The day the ruler's reign began: the accession his country recorded last
// when it is his, else (or when that lies before 2.1.1) the history's entry
// that made him ruler.
CDate ReignStart(const CCountry& country)
{
    const CId ruler = country.GetMonarch().GetId();
    CDate start;
    const auto& accessions = country.GetRulersByDate();
    // Only the last accession is read. If it belongs to someone else, the start keeps its default
    // value and the boundary test below has to send the search to the history.
    if (!accessions.empty() && accessions.back().first.GetId() == ruler)
        start = accessions.back().second;
    if (start < kHistoryBoundaryDate)
        start = country.FindRulerDate(ruler, start);
    return start;
}
} // namespace

void CHasOfficeTrigger::HandleValue(CToken value)
{
    // The name is resolved once, when the value is read. Evaluate compares the resulting pointer,
    // so the technology must stay at its address for as long as the node lives.
    m_technology = GetTechnologyDatabase().GetTechnology(std::string(value.GetTextView()));
}

bool CHasOfficeTrigger::Evaluate(const CScope& scope) const
{
    const CCharacter* character = scope.GetRealCharacter();
    // The technology is tested too, so that a name that was not found cannot match an office whose
    // own technology is null.
    if (character == nullptr || m_technology == nullptr)
        return false;
    const CJob& job = character->GetJob();
    // The cast below is unchecked, so the kind of post must be established first. Any other kind
    // of post ends here as false.
    if (!job.IsValid() || !job.IsCountryJob())
        return false;
    return static_cast<const CCountryJob&>(job).GetTechnology() == m_technology;
}

std::string CHasOfficeTrigger::GetTooltip(const CScope&, bool negated, int32_t) const
{
    return GetTriggerLine(negated ? "IS_NOT_RUNNING" : "IS_RUNNING",
                          m_technology != nullptr ? m_technology->GetLocalisedName() : std::string("?"));
}

void CHasOfficeTrigger::CollectCharacterAmbitions(CCharacter& character, const CScope&, bool negated,
                                                  int32_t) const
{
    // Under a "not" the script wants him out of the office, so nothing is marked. Whether he
    // already holds the office makes no difference here.
    if (!negated)
        character.SetSeeksOffice();
}

bool CHasTechOfficeTrigger::Holds(const CCharacter& character, const CScope&) const
{
    // The post is asked for its kind only once he is known to have one.
    return character.HasJob() && character.GetJob().IsCountryJob();
}

bool CIsEnvoyTrigger::Holds(const CCharacter& character, const CScope&) const
{
    return character.GetJob().IsDiploJob();
}

// The title is kept as an index, and later calls fetch it from the database again by that index.
CTitleNameTrigger::CTitleNameTrigger(const CTitle& title) : m_titleIndex(title.GetIndex()) {}

void CTitleNameTrigger::HandleValue(CToken value)
{
    // Both fields are reset first, so reading a second value leaves nothing of the first:
    // "full_term" followed by 30 ends as 30 days with the flag off.
    m_days = 0;
    m_fullTerm = false;
    if (value.Is(KEYWORD_FULL_TERM))
        m_fullTerm = true;
    else
        m_days = value.ToInt();
}

int32_t CTitleNameTrigger::RequiredDays(const CCountryTag& country) const
{
    int32_t days = m_days;
    if (m_fullTerm) {
        const CCountry* holder = CountryOf(country);
        const CTitle& title = CTitleDatabase::GetInstance().GetTitleByIndex(m_titleIndex);
        // Without a country there is no government to ask, so -1 stands in and becomes 365000 days
        // below. A written value of -5 ends the same way, while 0 stays 0 and asks for no minimum
        // time.
        days = holder != nullptr ? holder->GetGovernment().GetOfficeTerm(title.GetKey()) : -1;
    }
    return days < 0 ? FOREVER_DAYS : days;
}

bool CTitleNameTrigger::Evaluate(const CScope& scope) const
{
    const CCharacter* character = scope.GetRealCharacter();
    if (character == nullptr)
        return false;
    const CTitleDatabase& titles = CTitleDatabase::GetInstance();
    const CTitle& title = titles.GetTitleByIndex(m_titleIndex);
    if (!title.IsValid())
        return false;
    const CDate today = GetToday();
    // The term comes from the character's own country, which need not be the country of the scope.
    const int64_t required = RequiredDays(character->GetCountryTag());

    // Each grant is measured on its own and days are never added up: two grants of the title 200
    // and 100 days old do not meet 365. One that is too recent does not end the search either, as
    // the post and the reign below may still satisfy the count.
    for (const CHeldTitle& held : character->GetTitles())
        if (held.GetIndex() == m_titleIndex && DaysBetween(held.GetDate(), today) >= required)
            return true;

    if (character->HasJob()) {
        const CJob& job = character->GetJob();
        // Titles are compared by address, which works because both sides refer to the database's
        // own objects. A copied title would never match.
        if (&job.GetTitle() == &title && DaysBetween(job.GetStartDate(), today) >= required)
            return true;
    }

    // The ruler's title is held for as long as he reigns; only the ruler
    // of his own country holds it that way.
    if (&titles.GetTitleByType(TITLE_RULER) != &title)
        return false;
    const CCountry* country = CountryOf(character->GetCountryTag());
    if (country == nullptr || country->GetMonarch().GetId() != character->GetId())
        return false;
    // A reign that began 400 days ago meets a value of 365 but not one of 500. This is the last of
    // the three sources, so its result is final.
    return DaysBetween(ReignStart(*country), today) >= required;
}

std::string CTitleNameTrigger::GetTooltip(const CScope& scope, bool negated, int32_t) const
{
    // The scope may have no character; CharacterOrNull turns the pointer into a reference that can
    // be asked for its tag and names.
    const CCountryTag& country = CharacterOrNull(scope.GetCharacter()).GetCountryTag();
    const CTitle& title = CTitleDatabase::GetInstance().GetTitleByIndex(m_titleIndex);
    CInternationalizedText text =
        GetText(CSourceLocation{"trigger", __LINE__}, negated ? "HAD_TITLE_LESS_THAN" : "HAD_TITLE_MORE_THAN");
    text.AddVariable("TITLE", title.IsValid() ? title.GetNameForCountry(country) : std::string("?"));
    // A full term is shown as the number of days it comes to for this character's country, so the
    // same node can show different numbers in different scopes.
    text.AddVariable("DAYS", IntToString(m_fullTerm ? RequiredDays(country) : m_days));
    return VariableLine(std::move(text));
}

std::unique_ptr<CTrigger> CreateTitleNameTrigger(const CToken& key)
{
    const CTitle& title = CTitleDatabase::GetInstance().GetTitle(std::string(key.GetTextView()));
    // An unknown tag is refused here, so a node made by this function starts with a valid title.
    if (!title.IsValid())
        return nullptr;
    return std::make_unique<CTitleNameTrigger>(title);
}

void CIsPartyLeaderTrigger::HandleValue(CToken value)
{
    m_party = KEYWORD_NONE;
    m_yes = false;
    // "yes" and "no" both leave the party at KEYWORD_NONE and differ only in the flag. Any other
    // keyword is stored as it is and is checked against the parties when evaluated.
    if (value.Is(KEYWORD_YES))
        m_yes = true;
    else if (!value.Is(KEYWORD_NO))
        m_party = value.GetId();
}

bool CIsPartyLeaderTrigger::Evaluate(const CScope& scope) const
{
    const CCharacter* character = scope.GetRealCharacter();
    // This also answers the "no" form: a prisoner or a subject of a monarchy is false for "no" as
    // well as for "yes". Passing InRepublic also proves that the country exists, which the
    // dereference below relies on.
    if (character == nullptr || !InRepublic(*character) || character->IsPrisoner())
        return false;
    const CCountry& country = *CountryOf(character->GetCountryTag());
    if (m_party == KEYWORD_NONE) {
        bool leads = false;
        for (int32_t party = 0; party < PARTY_COUNT; ++party)
            leads = leads || Leads(country, party, *character);
        // Someone who leads no party gives false == false for "no", which holds, and false == true
        // for "yes", which does not.
        return leads == m_yes;
    }
    const int32_t party = GetPartyFromKeyword(m_party);
    // A keyword that names no party must stop before Leads, which would use it as an index.
    return party != PARTY_NONE && Leads(country, party, *character);
}

std::string CIsPartyLeaderTrigger::GetTooltip(const CScope&, bool, int32_t) const
{
    if (m_party == KEYWORD_NONE)
        return GetTriggerLine(m_yes ? "IS_PARTY_LEADER" : "IS_NOT_PARTY_LEADER");
    return GetTriggerLine("IS_PARTY_LEADER_OF", PartyNameOfKeyword(m_party));
}

void CPartyTrigger::HandleValue(CToken value)
{
    m_this = false;
    m_ruler = false;
    m_party = KEYWORD_NONE;
    if (value.Is(KEYWORD_RULER))
        m_ruler = true;
    else if (value.Is(KEYWORD_THIS))
        m_this = true;
    else
        m_party = value.GetId();
}

bool CPartyTrigger::Evaluate(const CScope& scope) const
{
    const CCharacter* character = scope.GetRealCharacter();
    if (character == nullptr)
        return false;
    if (m_ruler) {
        // A country without a ruler makes the condition false. The parties are compared, not the
        // persons, so the ruler himself passes.
        const CCharacter* ruler = RulerOf(*character);
        return ruler != nullptr && ruler->GetParty() == character->GetParty();
    }
    if (m_this) {
        const CCharacter* root = scope.GetRoot().GetRealCharacter();
        return root != nullptr && root != character && root->GetParty() == character->GetParty();
    }
    return GetPartyFromKeyword(m_party) == character->GetParty();
}

std::string CPartyTrigger::GetTooltip(const CScope& scope, bool, int32_t) const
{
    if (m_ruler || m_this) {
        const CCharacter& character = CharacterOrNull(scope.GetCharacter());
        // Either source may give null, and CharacterOrNull lets the line still ask for a name.
        const CCharacter& other =
            CharacterOrNull(m_ruler ? RulerOf(character) : scope.GetRoot().GetCharacter());
        CInternationalizedText text = GetText(CSourceLocation{"trigger", __LINE__}, "IS_MEMBER_OF_SAME_PARTY");
        text.AddVariable("CHAR1", character.GetName());
        text.AddVariable("CHAR2", other.GetName());
        return VariableLine(std::move(text));
    }
    return GetTriggerLine("IS_MEMBER_OF_PARTY", PartyNameOfKeyword(m_party));
}

namespace
{
// The scope's own country when it is a republic; null otherwise.
const CCountry* ScopeRepublic(const CScope& scope)
{
    const CCountry* country = scope.GetThisCountry();
    return country != nullptr && country->GetGovernment().GetKind() == GOVERNMENT_REPUBLIC ? country : nullptr;
}
} // namespace

void CBiggestPartyTrigger::HandleValue(CToken value)
{
    m_party = value.GetId();
}

bool CBiggestPartyTrigger::Evaluate(const CScope& scope) const
{
    const CCountry* country = ScopeRepublic(scope);
    if (country == nullptr)
        return false;
    // Only a strictly greater strength takes the lead, which is what favours the earlier party:
    // strengths 30, 45, 45, 10, 0 give index 1. When no strength is above 0, index 0 remains the
    // answer.
    int32_t best = 0;
    int32_t top = 0;
    for (int32_t party = 0; party < PARTY_COUNT; ++party) {
        const int32_t strength = country->GetParty(party).GetStrength();
        if (strength > top) {
            best = party;
            top = strength;
        }
    }
    // The winner is turned into its keyword, rather than the stored keyword into a party, so a
    // keyword that is no party needs no test of its own.
    return GetPartyKeyword(best) == m_party;
}

std::string CBiggestPartyTrigger::GetTooltip(const CScope& scope, bool, int32_t) const
{
    if (ScopeRepublic(scope) == nullptr)
        return std::string();
    CInternationalizedText text = GetText(CSourceLocation{"trigger", __LINE__}, "PARTY_IS_BIGGEST");
    text.AddVariable("PARTY", GetPartyName(GetPartyFromKeyword(m_party)));
    return VariableLine(std::move(text));
}

void CGovernmentTrigger::HandleValue(CToken value)
{
    // Everything is cleared first, so at most one of the three flags and the pointer is set
    // afterwards. Evaluate and GetTooltip rely on this.
    m_republic = false;
    m_monarchy = false;
    m_tribal = false;
    m_government = nullptr;
    // The three kinds are tried before the database, so a government bearing one of these words as
    // its name could not be selected by it.
    if (value.Is(KEYWORD_TRIBAL))
        m_tribal = true;
    else if (value.Is(KEYWORD_MONARCHY))
        m_monarchy = true;
    else if (value.Is(KEYWORD_REPUBLIC))
        m_republic = true;
    else
        m_government = GetGovernmentDatabase().GetGovernment(std::string(value.GetTextView()));
}

bool CGovernmentTrigger::Evaluate(const CScope& scope) const
{
    const CCountry* country = scope.GetThisCountry();
    if (country == nullptr)
        return false;
    const CGovernment& government = country->GetGovernment();
    const EGovernmentKind kind = government.GetKind();
    if ((m_republic && kind == GOVERNMENT_REPUBLIC) || (m_monarchy && kind == GOVERNMENT_MONARCHY) ||
        (m_tribal && kind == GOVERNMENT_TRIBAL))
        return true;
    // The same government is recognised by address, so the country must refer to the database's
    // object. For an unknown name the pointer is null and the condition fails.
    return m_government != nullptr && &government == m_government;
}

std::string CGovernmentTrigger::GetTooltip(const CScope&, bool negated, int32_t) const
{
    std::string name;
    if (m_republic)
        name = GetTriggerText("REPUBLIC");
    else if (m_monarchy)
        name = GetTriggerText("MONARCHY");
    else if (m_tribal)
        name = GetTriggerText("TRIBALISM");
    else if (m_government != nullptr)
        name = m_government->GetName();
    // The hex escapes end where they should because Y and W are not hex digits; a letter from A to
    // F in that place would be read as part of the escape. An unknown government leaves the name
    // between them empty.
    return GetTriggerLine(negated ? "HAVE_NOT" : "HAVE", " \xA7Y" + name + "\xA7W");
}

std::unique_ptr<CTrigger> CreateOfficeTrigger(int32_t keyId)
{
    // A new keyword needs its case here, or its key yields null. The node returned still has its
    // default value.
    switch (keyId) {
    case KEYWORD_HAS_OFFICE:
        return std::make_unique<CHasOfficeTrigger>();
    case KEYWORD_HAS_TECH_OFFICE:
        return std::make_unique<CHasTechOfficeTrigger>();
    case KEYWORD_IS_ENVOY:
        return std::make_unique<CIsEnvoyTrigger>();
    case KEYWORD_IS_PARTY_LEADER:
        return std::make_unique<CIsPartyLeaderTrigger>();
    case KEYWORD_PARTY:
        return std::make_unique<CPartyTrigger>();
    case KEYWORD_BIGGEST_PARTY:
        return std::make_unique<CBiggestPartyTrigger>();
    case KEYWORD_GOVERNMENT:
        return std::make_unique<CGovernmentTrigger>();
    default:
        return nullptr;
    }
}
