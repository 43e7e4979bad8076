/*
 * Turns party numbers into keywords, texts and idea groups, loads and saves the record of one
 * party, picks its leader and announces its rise to power. The party number doubles as the
 * position in one constant table. Choosing a leader scores the country's characters and marks the
 * winner. A change of ruling party may first place an idea, because the closing message reports
 * it. Early returns and the order of conditions decide how many random numbers are drawn, so
 * reordering them changes the sequence of draws.
 */
#include "game/definitions/party.h"

#include "engine/platform/localisation.h"
#include "engine/platform/random.h"
#include "engine/platform/strings.h"
#include "engine/script/rangedread.h"
#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"
#include "engine/script/token.h"
#include "game/definitions/characterview.h"
#include "game/definitions/countrytagfinder.h"
#include "game/definitions/culture.h"
#include "game/definitions/defines.h"
#include "game/definitions/gamesettings.h"
#include "game/definitions/idea.h"
#include "game/definitions/localise.h"
#include "game/definitions/modifierdatabase.h"
#include "game/state/messagehandler.h"

#include <array>

namespace
{
// Trace tags of the draws.
constexpr int32_t TAG_LEADER_SCOPE = 54;
constexpr int32_t TAG_POPULIST_IDEA = 47;

constexpr int32_t REPUBLIC = 2;
// Below every score a candidate can reach.
constexpr int32_t NO_SCORE = -100000;
// Added to the affinity of a candidate of the party.
constexpr int64_t OWN_PARTY_AFFINITY = 1000000;

struct SPartyEntry
{
    int32_t keywordId;
    const char* colorCode;
    const char* ideaGroup;
};

// The order of the rows must match the party numbers, as lookups index the table directly. The
// third colour code is split into two literals because B is a hexadecimal digit and would
// otherwise be read as part of the \xA7 escape.
constexpr std::array<SPartyEntry, PARTY_COUNT> PARTIES = {{
    {KEYWORD_MILITARY_PARTY, "\xA7R", "military_ideas"},
    {KEYWORD_MERCANTILE_PARTY, "\xA7Y", "economical_ideas"},
    {KEYWORD_RELIGIOUS_PARTY, "\xA7" "B", "religious_ideas"},
    {KEYWORD_CIVIC_PARTY, "\xA7Z", "civic_ideas"},
    {KEYWORD_POPULIST_PARTY, "\xA7g", nullptr},
}};

bool IsParty(int32_t party)
{
    return party >= 0 && party < PARTY_COUNT;
}

CInternationalizedText Text(const CSourceLocation& location, const std::string& key)
{
    return GetText(location, key);
}

std::string Render(const CInternationalizedText& text)
{
    return text.GetString(GetSettings().GetTextFormat());
}

// The groups are compared by address. Two missing cultures both give null and so count as the same
// group.
const CCultureGroup* GroupOf(const CCulture* culture)
{
    return culture != nullptr ? &culture->GetCultureGroup() : nullptr;
}

// The candidate's score for the party, in 32-bit integers through 64-bit
// intermediates, truncated toward zero.
int32_t ScoreCandidate(const CCharacterView& candidate, int32_t party, const CPartyCountry& country)
{
    // The sum is formed in unsigned arithmetic, where overflow wraps instead of being undefined.
    int64_t affinity = static_cast<int32_t>(static_cast<uint32_t>(candidate.GetPartyAffinity(party)) +
                                            static_cast<uint32_t>(candidate.GetPartyConviction(party)));
    if (candidate.GetParty() == party)
        affinity = static_cast<int32_t>(affinity + OWN_PARTY_AFFINITY);
    // With a popularity of 50000 thousandths this gives 500. An affinity of 2000 in the
    // candidate's own party becomes 1002000, the value 500 * 1002000 / 1000 = 501000, and the
    // score 501. Outside the party the same man scores 1.
    const int64_t popularity = static_cast<int32_t>(int64_t{candidate.GetPopularity().GetThousandths()} * 1000 / 100000);
    int64_t value = static_cast<int32_t>(popularity * affinity / 1000);
    // Another religion leaves a hundredth: 501000 becomes 5010, a score of 5.
    if (candidate.GetReligion() != country.GetReligion())
        value = static_cast<int32_t>(value * 1000 / 100000);
    // This cut and the next one add up. A candidate of a foreign culture group normally fails both
    // tests and keeps a hundredth, while one of another culture within the group keeps a tenth.
    if (GroupOf(candidate.GetCulture()) != GroupOf(country.GetPrimaryCulture()))
        value = static_cast<int32_t>(value * 1000 / 10000);
    if (candidate.GetCulture() != country.GetPrimaryCulture())
        value = static_cast<int32_t>(value * 1000 / 10000);
    return static_cast<int32_t>(value / 1000);
}

bool LeadsAParty(const CCharacterView& character, CPartyCountry& country)
{
    for (int32_t party = 0; party < PARTY_COUNT; ++party) {
        // Parties without a leader carry a null id, which must not count as a match.
        const CId leader = country.GetParty(party).GetLeader().GetId();
        if (!leader.IsNull() && leader == character.GetId())
            return true;
    }
    return false;
}

// A first eligible idea, replaced by each later one when a draw is divisible
// by 4; null when the country can take none.
CIdea* ChoosePopulistIdea(const CPartyCountry& country)
{
    CIdea* candidate = nullptr;
    for (const CIdeaGroup* group : GetIdeaDatabase().GetGroups())
        for (CIdea* idea : group->GetIdeas()) {
            if (country.HasIdea(*idea) || !idea->IsAllowed(country.GetTag()))
                continue;
            // The first eligible idea is taken without a draw, so n eligible ideas cost n - 1
            // draws. If one draw in four is divisible by 4, three ideas are chosen with chances of
            // 9/16, 3/16 and 4/16 in file order of the groups' lists.
            if (candidate == nullptr || Random(TAG_POPULIST_IDEA) % 4 == 0)
                candidate = idea;
        }
    return candidate;
}

CTextVariables MessageVariables(const CPartyCountry& country)
{
    CTextVariables variables = country.GetTextVariables();
    variables.Add("MESSENGER", Localise("MESSAGE_HEAD_CHAN"));
    return variables;
}
} // namespace

int32_t GetPartyFromKeyword(int32_t keywordId)
{
    for (int32_t party = 0; party < PARTY_COUNT; ++party)
        if (PARTIES[static_cast<size_t>(party)].keywordId == keywordId)
            return party;
    return PARTY_NONE;
}

int32_t GetPartyKeyword(int32_t party)
{
    // A number outside the table gives KEYWORD_NONE, so the name functions below look up that
    // keyword's text instead of reading past the table.
    return IsParty(party) ? PARTIES[static_cast<size_t>(party)].keywordId : KEYWORD_NONE;
}

std::string GetPartyName(int32_t party)
{
    return Localise(GetTokenText(GetPartyKeyword(party)));
}

std::string GetPartyShortName(int32_t party)
{
    // Only the part before the first underscore serves as the text key: "x_y" is looked up as "x".
    const std::vector<std::string> words = SplitString(GetTokenText(GetPartyKeyword(party)), '_');
    if (words.empty())
        return std::string();
    return Localise(words.front());
}

std::string GetPartyColorCode(int32_t party)
{
    return IsParty(party) ? PARTIES[static_cast<size_t>(party)].colorCode : "\xA7W";
}

int32_t GetIdeaCategory(const std::string& groupName)
{
    // The populist row has no idea group. The null test must come first, since comparing a string
    // with a null pointer is undefined; no group name therefore leads to that party.
    for (int32_t party = 0; party < PARTY_COUNT; ++party)
        if (const char* group = PARTIES[static_cast<size_t>(party)].ideaGroup; group != nullptr && groupName == group)
            return party;
    return PARTY_NONE;
}

// The keys written here are the ones HandleToken reads back, so the two must change together.
void CParty::Write(CScriptWriter& writer) const
{
    writer.WriteString(KEYWORD_COUNTRY, m_country.GetLetters());
    writer.WriteInt(KEYWORD_STRENGTH, m_strength);
    // Only a leader who still exists is written; the id block ends its line.
    if (FindObjectById<CCharacterView>(m_leader.GetId()) != nullptr)
        writer.WriteKeyedId(KEYWORD_LEADER, m_leader.GetId());
}

void CParty::HandleToken(CScriptReader& reader, int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_COUNTRY:
        m_country = FindCountryTag(reader.GetValue().GetTextView());
        break;
    case KEYWORD_STRENGTH:
        ReadIntInRange(reader, "party strength", m_strength, MIN_STRENGTH, MAX_STRENGTH);
        break;
    case KEYWORD_LEADER:
        // The saved record holds an id but no name, so the reference starts with an empty one.
        if (reader.GetValue().Is(TOKEN_OPEN_BRACE))
            m_leader = CIdRef(reader.ReadId(), std::string());
        else
            reader.ReportMalformed();
        break;
    default:
        reader.SkipBlock();
        break;
    }
}

void CParty::SetStrength(int32_t strength)
{
    m_strength = strength > MAX_STRENGTH ? MAX_STRENGTH : (strength < MIN_STRENGTH ? MIN_STRENGTH : strength);
}

void CParty::AddStrength(int32_t change)
{
    // SetStrength brings the sum back into the permitted range, so callers may pass any step up or
    // down that fits beside the current strength.
    SetStrength(static_cast<int32_t>(static_cast<uint32_t>(m_strength) + static_cast<uint32_t>(change)));
}

void CParty::SetLeader(const CCharacterView& leader)
{
    // Outside republics every party is told each day that it has no leader:
    // a record that already names him as a fresh reference stays.
    if (m_leader.GetId() == leader.GetId() && m_leader.GetName() == leader.GetPersonalName() &&
        m_leader.GetCached() == nullptr)
        return;
    m_leader = CIdRef(leader.GetId(), leader.GetPersonalName());
}

void CParty::UpdateLeader(CPartyCountry& country)
{
    if (country.GetGovernmentKind() != REPUBLIC) {
        m_leader = CIdRef();
        return;
    }
    // The sitting leader is released before the search, and the winner is fixed only after it.
    if (CCharacterView* current = m_leader.Resolve<CCharacterView>(); current != nullptr && current->IsValid())
        current->SetPartyFixed(false);

    // The define is in thousandths: 16000 means an age of 16.
    const int32_t adultAge = GetDefines().GetCharacter(0).GetThousandths() / 1000;
    CCharacterView* best = nullptr;
    int32_t bestScore = NO_SCORE;
    for (CCharacterView* candidate : country.GetCharacters()) {
        if (candidate->IsFemale() || candidate->GetAge() < adultAge || LeadsAParty(*candidate, country))
            continue;
        // On a tie the earlier candidate stays.
        if (const int32_t score = ScoreCandidate(*candidate, m_party, country); score > bestScore) {
            best = candidate;
            bestScore = score;
        }
    }
    // Without an eligible candidate no number is drawn.
    if (best == nullptr)
        return;
    SetLeader(*best);
    best->CheckTitleLossInNewScope(Random(TAG_LEADER_SCOPE));
    best->SetPartyFixed(true);
}

void CParty::ChangeRulingParty(CPartyCountry& country)
{
    // Without a valid ruler nothing happens: no draw, no idea and no message.
    const CCharacterView* ruler = country.GetMonarch();
    if (ruler == nullptr || !ruler->IsValid())
        return;
    const CStaticModifier* partyModifier = GetPartyStaticModifier(m_party);

    const CIdea* placedIdea = nullptr;
    const int32_t slotCount = country.GetIdeaSlotCount();
    // At least one slot is required because the slot is drawn modulo the slot count; a draw of 7
    // with 3 slots picks slot 1.
    if (m_party == PARTY_POPULIST && slotCount >= 1 && !GetIdeaDatabase().GetGroups().empty()) {
        if (CIdea* idea = ChoosePopulistIdea(country)) {
            country.SetIdea(Random(TAG_POPULIST_IDEA) % slotCount, *idea);
            // The modifier is rebuilt after the idea is in its slot, and the maintenance costs are
            // updated after that.
            country.RecalculateModifier();
            country.UpdateMaintenanceCosts();
            CTextVariables variables = MessageVariables(country);
            variables.Add("IDEA", idea->GetLocalisedName());
            variables.Add("COUNTRY", country.GetTagName());
            CMessageHandler::GetInstance().PostMessage(CMessage(country.IsLocalPlayer() ? "NEWIDEAWE" : "NEWIDEAOTHER",
                                                                std::move(variables), country.GetTag(),
                                                                CCountryTag(), 0, std::string()));
            // Remembered for the effect text below, which mentions an idea only when one was
            // really placed.
            placedIdea = idea;
        }
    }

    std::string effect;
    if (m_party == PARTY_POPULIST) {
        if (placedIdea != nullptr) {
            CInternationalizedText text = Text(TARN_SOURCE_LOCATION, "POPULIST_IDEA_ADDED");
            text.AddVariable("GAINED", placedIdea->GetLocalisedName());
            effect += Render(text) + "\n";
        }
    } else if (IsParty(m_party)) {
        CInternationalizedText text = Text(TARN_SOURCE_LOCATION, "PARTY_IDEA_EFFECT");
        text.AddVariable("ADJ", GetPartyShortName(m_party));
        effect += Render(text) + "\n";
    }
    if (partyModifier != nullptr)
        effect += Localise("COUNTRY_MODIFIER") + ":\n" + partyModifier->GetDescription();
    // Each part ends its line with a break, so the last one is trimmed off. The text may be empty;
    // the message is posted all the same.
    effect = Trim(effect);

    CTextVariables variables = MessageVariables(country);
    variables.Add("PARTYNAME", GetPartyName(m_party));
    variables.Add("PARTYADJ", GetPartyShortName(m_party));
    variables.Add("TITLE", country.GetRulerTitle());
    variables.Add("EFFECT", effect);
    CMessageHandler::GetInstance().PostMessage(CMessage(country.IsLocalPlayer() ? "RULINGPARTYUS" : "RULINGPARTYOTHER",
                                                        std::move(variables), country.GetTag(), CCountryTag(),
                                                        country.GetCapital(), std::string()));
}
