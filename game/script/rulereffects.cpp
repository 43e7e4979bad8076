/*
 * Builds and runs the script effects on rulers, parties, convictions and laws. Each node stores
 * what HandleValue read, and looks up country, character, party or law in the scope or database
 * only when it is executed or described. A target that cannot be found makes Execute do nothing
 * and the description empty. RulerOf, IsRepublic and IsParty hold the shared tests, and the
 * effects rely on them for their null and range checks before they dereference a country or pass
 * on a party index.
 */
#include "game/script/rulereffects.h"

#include "engine/platform/localisation.h"
#include "engine/platform/strings.h"
#include "engine/script/keywordids.h"
#include "game/character/character.h"
#include "game/country/country.h"
#include "game/definitions/gamesettings.h"
#include "game/definitions/government.h"
#include "game/definitions/party.h"
#include "game/economy/decision.h"

// Works in two stages: keywords with a fixed meaning go through the switch, the rest are tried as
// names of parties.
std::unique_ptr<CEffect> CreateRulerEffect(int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_SUCCESSION:
        return std::make_unique<CSuccessionEffect>();
    case KEYWORD_SET_RULER:
        return std::make_unique<CSetRulerEffect>();
    case KEYWORD_START_CIVIL_WAR:
        return std::make_unique<CStartCivilWarEffect>();
    case KEYWORD_PARTY:
        // Index 5 is the value of NO_PARTY below and tells the node to find the party when it
        // runs.
        return std::make_unique<CPartyEffect>(5);
    case KEYWORD_RULING_PARTY:
        return std::make_unique<CRulingPartyEffect>();
    case KEYWORD_MILITARY_CONVICTION:
        return std::make_unique<CConvictionEffect>(0);
    case KEYWORD_MERCANTILE_CONVICTION:
        return std::make_unique<CConvictionEffect>(1);
    case KEYWORD_RELIGIOUS_CONVICTION:
        return std::make_unique<CConvictionEffect>(2);
    case KEYWORD_CIVIC_CONVICTION:
        return std::make_unique<CConvictionEffect>(3);
    case KEYWORD_POPULIST_CONVICTION:
        return std::make_unique<CConvictionEffect>(4);
    case KEYWORD_RULER_CONVICTION:
        return std::make_unique<CConvictionEffect>(5);
    case KEYWORD_ADD_LAW:
        return std::make_unique<CLawEffect>(true);
    case KEYWORD_REVOKE_LAW:
        return std::make_unique<CLawEffect>(false);
    default:
        break;
    }
    const int32_t party = GetPartyFromKeyword(keyId);
    // The upper bound matters: a node built with 5 would act on the scope character's party
    // instead of the key being refused.
    if (party >= 0 && party < 5)
        return std::make_unique<CPartyEffect>(party);
    return nullptr;
}

namespace
{
// Has two roles: in a node it means that the party is looked up in the scope, as a result it means
// that none was found. It is also the upper bound in IsParty, so it must stay equal to the number
// of parties and to the 5 passed by the factory.
constexpr int32_t NO_PARTY = 5;
// The compensation starts at a party chosen from the current month.
constexpr int32_t MONTHLY_START = 5;

// The default argument is evaluated at the call, so the source location carries the caller's line;
// __LINE__ in the body would give the same line for every text.
CInternationalizedText Text(const char* key, int32_t line = __builtin_LINE())
{
    return GetText(CSourceLocation{"effect", line}, key);
}

std::string Render(const CInternationalizedText& text)
{
    return text.GetString(GetSettings().GetTextFormat());
}

// False for null as well, so a country that passes this test can be dereferenced without another
// check.
bool IsRepublic(const CCountry* country)
{
    return country != nullptr && country->GetGovernment().GetKind() == GOVERNMENT_REPUBLIC;
}

bool IsParty(int32_t party)
{
    return party >= 0 && party < NO_PARTY;
}

// The country's ruler; null for none.
CCharacter* RulerOf(const CCountry* country)
{
    if (country == nullptr)
        return nullptr;
    // The ruler is kept as a reference that may find nothing or a character no longer valid; both
    // count as no ruler.
    CCharacter* ruler = country->GetMonarch().Get<CCharacter>();
    return ruler != nullptr && ruler->IsValid() ? ruler : nullptr;
}

// Takes the amount in thousandths and shows whole points: 2000 becomes 2. An amount of 0 is worded
// as a gain.
std::string PartyLine(int32_t party, int32_t amount)
{
    CInternationalizedText text = Text("PARTY_SUPPORT");
    text.AddVariable("PARTY", GetPartyName(party));
    text.AddVariable("DIRECTION", Text(amount < 0 ? "LOSE" : "GAIN"));
    text.AddVariable("VALUE", IntToString(amount / 1000));
    return Render(text);
}
} // namespace

void CSuccessionEffect::HandleValue(CToken value)
{
    // The word is turned into an index once, while the script is read; Execute and the description
    // only test for 5.
    m_law = CCountry::GetSuccessionLawIndex(std::string(value.GetTextView()));
}

void CSuccessionEffect::Execute(CScope& scope) const
{
    CCountry* country = scope.GetThisCountry();
    if (m_law != 5 && country != nullptr)
        country->SetSuccessionLaw(m_law);
}

std::string CSuccessionEffect::GetOwnDescription(CScope&) const
{
    if (m_law == 5)
        return std::string();
    return GetEffectText("SUCCESSION_BY") + " " + CCountry::GetSuccessionLawName(m_law) + "\n";
}

void CSetRulerEffect::Execute(CScope& scope) const
{
    CCharacter* character = scope.GetRealCharacter();
    if (character == nullptr)
        return;
    // The country comes from the character, so the scope's own country plays no part. A country
    // pointer alone is not enough; the tag must be valid too.
    if (CCountry* country = character->GetCountryTag().GetCountry(); country != nullptr && character->GetCountryTag().IsValid())
        country->SetMonarch(*character);
}

std::string CSetRulerEffect::GetOwnDescription(CScope& scope) const
{
    const CCharacter* character = scope.GetRealCharacter();
    if (character == nullptr || !character->GetCountryTag().IsValid())
        return std::string();
    CInternationalizedText text = Text("BECOMES_RULER");
    text.AddVariable("WHO", character->GetDisplayName());
    text.AddVariable("TITLE", std::string());
    return Render(text);
}

void CStartCivilWarEffect::Execute(CScope& scope) const
{
    CCharacter* character = scope.GetRealCharacter();
    if (character == nullptr)
        return;
    // Uses the country he serves, not the one he belongs to as set_ruler does; the two tags can
    // differ. The value read into m_yes is not consulted.
    const CCountryTag& employer = character->GetEmployerTag();
    if (CCountry* country = employer.GetCountry(); country != nullptr && employer.IsValid())
        country->StartCharacterCivilWar(*character);
}

std::string CStartCivilWarEffect::GetOwnDescription(CScope& scope) const
{
    const CCharacter* character = scope.GetRealCharacter();
    if (character == nullptr)
        return std::string();
    return character->GetDisplayName() + GetEffectText("STARTS_A_CIVIL_WAR");
}

void CPartyEffect::Execute(CScope& scope) const
{
    int32_t party = m_party;
    CCountry* country = scope.GetThisCountry();
    // With index 5 both party and country are replaced by the character's, and the scope's country
    // is ignored. With a named party the character is not needed.
    if (party == NO_PARTY) {
        const CCharacter* character = scope.GetRealCharacter();
        if (character == nullptr)
            return;
        party = character->GetParty();
        country = character->GetCountryTag().GetCountry();
    }
    // The character may himself have no party, so the index is tested after the lookup. IsRepublic
    // also covers a null country. An amount of -3000 changes the strength by -3 points.
    if (IsParty(party) && IsRepublic(country))
        country->ChangePartyPopularity(party, m_amount / 1000, MONTHLY_START);
}

std::string CPartyEffect::GetOwnDescription(CScope& scope) const
{
    const CCountryTag& tag = scope.GetThis();
    // A scope without a valid country passes this test, which leaves the decision to the
    // character's country below.
    if (tag.IsValid() && !IsRepublic(tag.GetCountry()))
        return std::string();
    const CCharacter* character = scope.GetRealCharacter();
    if (character != nullptr && !IsRepublic(character->GetCountryTag().GetCountry()))
        return std::string();
    int32_t party = m_party;
    // Index 5 without a character stays NO_PARTY and gives an empty text at the next test.
    if (party == NO_PARTY)
        party = character != nullptr ? character->GetParty() : NO_PARTY;
    if (!IsParty(party))
        return std::string();
    return PartyLine(party, m_amount);
}

void CRulingPartyEffect::Execute(CScope& scope) const
{
    CCountry* country = scope.GetThisCountry();
    // The ruler is looked up only in a republic, so a ruler that is not null also proves that the
    // country is not null.
    const CCharacter* ruler = IsRepublic(country) ? RulerOf(country) : nullptr;
    if (ruler != nullptr && IsParty(ruler->GetParty()))
        country->ChangePartyPopularity(ruler->GetParty(), m_amount / 1000, MONTHLY_START);
}

std::string CRulingPartyEffect::GetOwnDescription(CScope& scope) const
{
    const CCountry* country = scope.GetThisCountry();
    // The same tests as in Execute, so the line appears only where the effect would act.
    const CCharacter* ruler = IsRepublic(country) ? RulerOf(country) : nullptr;
    if (ruler == nullptr || !IsParty(ruler->GetParty()))
        return std::string();
    return PartyLine(ruler->GetParty(), m_amount);
}

// Finds the party an effect is about. For index 5 it goes from the character to the country he
// serves, to its ruler, to the ruler's party; a missing link gives NO_PARTY, which callers must
// test with IsParty.
int32_t CConvictionEffect::Party(const CCharacter& character) const
{
    if (m_party != NO_PARTY)
        return m_party;
    const CCharacter* ruler = RulerOf(character.GetEmployerTag().GetCountry());
    return ruler != nullptr ? ruler->GetParty() : NO_PARTY;
}

void CConvictionEffect::Execute(CScope& scope) const
{
    CCharacter* character = scope.GetRealCharacter();
    if (character == nullptr)
        return;
    const int32_t party = Party(*character);
    // The amount stays in thousandths here, unlike party strengths, which are divided by 1000: 5
    // in the script passes 5000.
    if (IsParty(party))
        character->AddPartyAffinity(party, m_amount);
}

std::string CConvictionEffect::GetOwnDescription(CScope& scope) const
{
    const CCharacter* character = scope.GetRealCharacter();
    // Only the text is limited to a republic; Execute has no such test.
    if (character == nullptr || !IsRepublic(character->GetCountryTag().GetCountry()))
        return std::string();
    const int32_t party = Party(*character);
    if (!IsParty(party))
        return std::string();
    CInternationalizedText text = Text("CHARACTER_CONVICTION");
    text.AddVariable("PARTY", GetPartyShortName(party));
    text.AddVariable("DIRECTION", Text(m_amount < 0 ? "LOSE" : "GAIN"));
    text.AddVariable("VALUE", FixedPointToString(m_amount));
    return Render(text);
}

// Looks the name up at each use, so the node keeps no pointer into the database and the script can
// be read before the decisions are. A decision that is not a law counts as not found.
const CDecision* CLawEffect::FindLaw() const
{
    const CDecision* decision = GetDecisionDatabase().GetDecision(m_name);
    return decision != nullptr && decision->IsLaw() ? decision : nullptr;
}

void CLawEffect::Execute(CScope& scope) const
{
    const CDecision* law = FindLaw();
    CCountry* country = scope.GetThisCountry();
    if (law == nullptr || country == nullptr)
        return;
    if (m_add)
        country->AddLaw(*law);
    else
        country->RemoveLaw(*law);
}

std::string CLawEffect::GetOwnDescription(CScope& scope) const
{
    const CDecision* law = FindLaw();
    const CCountry* country = scope.GetThisCountry();
    // Comparing with m_add covers both directions: adding a law already in force and revoking one
    // not in force each give no text.
    if (law == nullptr || country == nullptr || country->HasLaw(*law) == m_add)
        return std::string();
    return GetEffectText(m_add ? "IMPLEMENT_LAW" : "REVOKE_LAW") + "'\xA7Y" + m_name + "\xA7W'\n";
}
