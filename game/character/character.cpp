/*
 * Keeps the state of one person in the game and carries it between memory and a script block.
 * Write puts the state out key by key, HandleToken takes it back one key at a time, and OnReadEnd
 * then joins him to his family and settles what depends on several keys. The other methods change
 * him in play and keep matching records in step: court holder lists, family members, posts, trait
 * marks and the far side of a friendship or rivalry. Stored values stay apart from the modifier
 * sums, which the getters add on reading. Changes to traits and titles therefore end in
 * RecalculateModifiers. Ages must have been set by UpdateAge before the methods that compare them
 * with the adult age are used.
 */
#include "game/character/character.h"
#include "game/map/valueblock.h"
#include "game/character/characterhistory.h"

#include "engine/platform/localisation.h"
#include "engine/platform/log.h"
#include "engine/platform/random.h"
#include "engine/platform/strings.h"
#include "engine/script/globals.h"
#include "engine/script/keywordids.h"
#include "engine/script/rangedread.h"
#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"
#include "game/character/court.h"
#include "game/character/dna.h"
#include "game/character/family.h"
#include "game/character/job.h"
#include "game/character/objective.h"
#include "game/character/scriptvalues.h"
#include "game/character/title.h"
#include "game/character/trait.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/culture.h"
#include "game/definitions/defines.h"
#include "game/definitions/femininename.h"
#include "game/definitions/gamesettings.h"
#include "game/definitions/localise.h"
#include "game/definitions/party.h"
#include "game/definitions/religion.h"
#include "game/map/gamelink.h"
#include "game/military/unit.h"
#include "game/script/scope.h"

#include <algorithm>
#include <cmath>

namespace
{
// constinit makes the compiler insist on constant initialisation, so the owner is ready before any
// dynamic initialiser runs and does not depend on the order of source files.
constinit CSingletonOwner<CNullCharacter> g_nullCharacter;

// Indexes of the modifier kinds a character reads.
constexpr int32_t KIND_INTRIGUE_MISSIONS = 65;
constexpr int32_t KIND_CORRUPTION = 68;
constexpr int32_t KIND_MARTIAL = 110;
constexpr int32_t KIND_FINESSE = 111;
constexpr int32_t KIND_CHARISMA = 112;
constexpr int32_t KIND_FERTILITY = 113;
constexpr int32_t KIND_HEALTH = 114;
constexpr int32_t KIND_PROMINENCE = 120;
// First of a run of kinds, one for each party: party i reads kind 121 + i. The kinds must stay
// adjacent and in the order of the party indexes, or convictions would go to the wrong party.
constexpr int32_t KIND_FIRST_CONVICTION = 121;
// The key of his convictions, party by party, in thousandths; older saves
// lack it and start them at 0.
constexpr std::string_view PARTY_CONVICTIONS_KEY = "party_convictions";
// What his objectives made him seek, which nothing but his making clears;
// older saves lack them and he seeks nothing until an objective asks it.
constexpr std::string_view SEEKS_RULE_KEY = "seeks_rule";
constexpr std::string_view SEEKS_OFFICE_KEY = "seeks_office";

// The seed of the scope in which a title's conditions are tested for a
// grant.
constexpr int32_t TITLE_GRANT_SEED = 4455;

// Trace tag of the draws of starting leanings.
constexpr int32_t TAG_PARTY_AFFINITY = 52;

// These limits are in thousandths, like the values they bound: 100000 is 100.0, 1000 is 1.0 and
// 10000 is 10.0.
constexpr int32_t MAX_SHARE = 100000;     // loyalty, popularity, prominence, affinities
constexpr int32_t MAX_CORRUPTION = 1000;
constexpr int32_t MAX_HEALTH = 10000;

// Holds a value in thousandths between 0 and high. With high 100000, 115000 becomes 100000 and -5
// becomes 0. The value is taken in 64 bits so that the comparison itself cannot overflow.
CFixedPoint Clamp(int64_t value, int32_t high)
{
    return CFixedPoint::FromThousandths(static_cast<int32_t>(std::clamp<int64_t>(value, 0, high)));
}

// Adds through unsigned numbers, so a sum outside 32 bits wraps round with a defined result, where
// a signed addition would be undefined behaviour. Callers that clamp do so on the sum as it comes
// out here.
int32_t Add32(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

// The year of a date: hours from year 0 in whole days, / 365, truncated
// (the integer division gives what days / 365.0 truncated gives: no day
// count comes near enough to a multiple of 365 for the double to round
// across it).
int32_t DateYear(const CDate& date)
{
    // Day 364 still belongs to year 0 and day 365 is the first of year 1. There are no leap days
    // in this count.
    const int32_t days = (date.GetHours() - CDate::kYearZeroHours) / CDate::kHoursPerDay;
    return days / CDate::kDaysPerYear;
}

// Null for a character without a culture, so every caller has to test the result before it asks
// for names.
const CCultureGroup* GroupOf(const CCulture* culture)
{
    return culture != nullptr ? &culture->GetCultureGroup() : nullptr;
}

// The weight the success conditions of an objective share among their
// alternatives.
constexpr int32_t AMBITION_WEIGHT = 100;
} // namespace

// Builds the parts that need a size or an owner and leaves the field values to their initialisers.
// The marks are sized from the trait database, which should be loaded by then; AddTrait enlarges
// them if a higher index turns up.
CCharacter::CCharacter(SBare)
    : m_traitMarks(static_cast<size_t>(CTraitDatabase::GetInstance().GetCount()), false),
      m_history(std::make_unique<CCharacterHistoryRoot>(this))
{
    // The result is dropped on purpose: the first call fixes the adult age for the rest of the
    // run, so the defines have to be loaded before the first character is made.
    GetAdultAge();
}

// Reset runs in the body, after the delegated constructor, because it clears the history and the
// trait marks that constructor has made.
CCharacter::CCharacter() : CCharacter(SBare{})
{
    Reset();
}

CCharacter::CCharacter(const CId& id) : CCharacter()
{
    Register(id);
}

CCharacter::~CCharacter()
{
    // Every list that names him lets go of him here: his family and the
    // family database, his country's court, the post he held and the troops
    // loyal to him.
    CFamilyDatabase::Forget(*this);
    if (CCountry* country = CountryOf(m_country))
        country->RemoveCharacter(*this, false);
    ReleaseJob();
    ReleaseLoyalSubunits();
}

// Drops one entry from his own list and leaves the subunit itself untouched. A subunit that is not
// listed changes nothing.
void CCharacter::RemoveLoyalSubunit(const CSubunit& subunit)
{
    if (const auto found = std::find(m_loyalSubunits.begin(), m_loyalSubunits.end(), &subunit);
        found != m_loyalSubunits.end())
        m_loyalSubunits.erase(found);
}

void CCharacter::ReleaseLoyalSubunits()
{
    // The list is moved out before the walk, so if ClearPersonalLoyalty calls back into
    // RemoveLoyalSubunit it searches an empty list and cannot invalidate this loop.
    const std::vector<CSubunit*> loyal = std::move(m_loyalSubunits);
    // A moved-from vector is valid but its content is unspecified; clearing it makes it certainly
    // empty.
    m_loyalSubunits.clear();
    for (CSubunit* subunit : loyal)
        subunit->ClearPersonalLoyalty();
}

void CCharacter::ReleaseJob()
{
    if (m_job == nullptr)
        return;
    // The post is freed while the job still exists, since the court is handed a reference to it.
    // Only then may the pointer let go of it.
    CCourt::FreePost(*m_job);
    m_job.reset();
}

// Takes the next number from the family database and returns whether the registration succeeded.
bool CCharacter::RegisterNewId()
{
    return Register(CId(ID_TYPE, CFamilyDatabase::GetInstance().NewCharacterIdNumber()));
}

// Uses the bare constructor and so skips Reset. He is given no id, which is how callers such as
// GetMarriagePortion tell him from a real person through IsRegistered.
CNullCharacter::CNullCharacter() : CCharacter(SBare{})
{
    SetName(Localise("NO_CHAR"));
}

CCharacter& CCharacter::GetNullCharacter()
{
    return g_nullCharacter.Get();
}

// The define is in thousandths and is cut to whole years: 16000 gives 16, and so would 16500. The
// static keeps the first answer, so a later change to the defines has no effect here.
int32_t CCharacter::GetAdultAge()
{
    static const int32_t adultAge = GetDefines().GetCharacter(0).GetThousandths() / 1000;
    return adultAge;
}

// Sets the starting values of a new character. Country and family are cleared as plain fields,
// which suits someone no list names yet; a member of a court or family would first have to be
// taken out through RemoveCharacter and RemoveMember.
void CCharacter::Reset()
{
    m_ruler = false;
    m_name.clear();
    m_familyDisplayName.clear();
    m_province = 0;
    m_holdings = 0;
    m_female = false;
    m_affinities.fill(0);
    m_convictions.fill(0);
    m_deathDate = CDate();
    m_father = CCharacterRef();
    m_mother = CCharacterRef();
    m_spouses.Clear();
    m_children.Clear();
    m_flags.Clear();
    m_variables.Clear();
    m_attributes = CCharacterAttributes();
    // Thousandths again: fertility starts at 0.5 and health at 1.0.
    m_fertility = CFixedPoint::FromThousandths(500);
    m_health = CFixedPoint::FromThousandths(1000);
    m_traits.Clear();
    // The marks mirror the trait list and are cleared together with it. Filling rather than
    // emptying keeps their size, which HasTrait compares with the index.
    std::fill(m_traitMarks.begin(), m_traitMarks.end(), false);
    m_titles.Clear();
    // On the scale up to 100000, loyalty starts at 75 and popularity at 50.
    m_loyalty = CFixedPoint::FromThousandths(75000);
    m_popularity = CFixedPoint::FromThousandths(50000);
    m_wealth = CFixedPoint();
    // Religion and culture point at the entries for none rather than at null.
    m_religion = &GetNoReligion();
    m_culture = &GetNoCulture();
    m_rivals.Clear();
    m_friends.Clear();
    m_country = CCountryTag();
    m_homeCountry = CCountryTag();
    m_unborn.Clear();
    m_history->Reset();
    m_familyName.clear();
    m_prisonerHome = CCountryTag();
    m_prisoner = false;
    // Each '0' is a gene that has not been set, the same sign HandleToken uses to fill up a short
    // text.
    m_dna = "000000000";
    m_lastVictory = CDate();
    m_heirScore = 0;
    // Goes through ReleaseJob and not a plain reset of the pointer, so that the court learns the
    // post is free.
    ReleaseJob();
    ReleaseLoyalSubunits();
    m_objectives.clear();
    for (CSavedModifierSum& sum : m_savedSums)
        sum.Clear();
    m_sumsRead = false;
    // Comes last, when traits, titles and post are gone, so that the new sums do not include any
    // of them.
    RecalculateModifiers();
}

// --- Save-game and history block ---

void CCharacter::Write(CScriptWriter& writer) const
{
    // Values at their default are often left out, such as zero corruption or an empty set of
    // flags; on loading they stay as a new character has them. A new optional field needs a
    // default that means the same as its absence.
    writer.WriteString(KEYWORD_NAME, m_name);
    // A nickname his name does not hold (his culture's names leave it out)
    // is still his sons' to inherit.
    if (m_nickname != NamePartsOf(m_name, m_female, m_culture).nickname.value_or(std::string()))
        writer.WriteString(KEYWORD_NICKNAME, m_nickname);
    if (m_historical)
        writer.WriteBool(KEYWORD_HISTORICAL, true);
    writer.WriteString(KEYWORD_COUNTRY, m_country.GetLetters());
    writer.WriteString(KEYWORD_HOME_COUNTRY, m_homeCountry.GetLetters());
    writer.WriteInt(KEYWORD_PROVINCE, m_province);
    if (m_holdings > 0)
        writer.WriteInt(KEYWORD_HOLDINGS, m_holdings);
    if (m_female)
        writer.WriteBool(KEYWORD_FEMALE, true);
    writer.WriteString(KEYWORD_BIRTH_DATE, m_birthDate.ToString());
    if (m_deathDate.GetHours() != 0)
        writer.WriteString(KEYWORD_DEATH_DATE, m_deathDate.ToString());
    if (m_lastRulerTerm.GetHours() != 0)
        writer.WriteString(KEYWORD_LAST_RULER_TERM, m_lastRulerTerm.ToString());
    // A parent is written only if the reference still finds a character, so a save does not carry
    // a father or mother who no longer exists.
    if (FindCharacter(m_father) != nullptr)
        writer.WriteKeyedId(KEYWORD_FATHER, m_father.GetId());
    if (FindCharacter(m_mother) != nullptr)
        writer.WriteKeyedId(KEYWORD_MOTHER, m_mother.GetId());
    WriteCharacterRefList(writer, KEYWORD_CHILDREN, m_children);
    writer.WriteObject(KEYWORD_ATTRIBUTES, m_attributes);
    WriteCharacterRefList(writer, KEYWORD_SPOUSE, m_spouses);
    for (const auto* node = m_traits.GetHead(); node != nullptr; node = node->GetNext())
        writer.WriteKeyword(KEYWORD_TRAIT, node->GetValue()->GetKeywordId());
    for (const auto* node = m_titles.GetHead(); node != nullptr; node = node->GetNext())
        writer.WriteObject(KEYWORD_TITLE, node->GetValue());
    writer.WriteFixedPoint(KEYWORD_LOYALTY, m_loyalty);
    writer.WriteFixedPoint(KEYWORD_POPULARITY, m_popularity);
    writer.WriteFixedPoint(KEYWORD_WEALTH, m_wealth);
    // The stored value is written, not what GetCorruption returns. With 100 stored and 50 from
    // modifiers the getter gives 150; saving that would make it 200 after a load, and more with
    // each further save.
    if (m_corruption.GetThousandths() != 0)
        writer.WriteFixedPoint(KEYWORD_CORRUPTION, m_corruption);
    if (m_prominence.GetThousandths() != 0)
        writer.WriteFixedPoint(KEYWORD_PROMINENCE, m_prominence);
    writer.WriteFixedPoint(KEYWORD_FERTILITY, m_fertility);
    writer.WriteFixedPoint(KEYWORD_HEALTH, m_health);
    // A null religion or culture is written under the name of the entry for none, so the key is
    // present in every case.
    writer.WriteString(KEYWORD_RELIGION, m_religion != nullptr ? m_religion->GetName() : GetNoReligion().GetName());
    writer.WriteString(KEYWORD_CULTURE, m_culture != nullptr ? m_culture->GetName() : GetNoCulture().GetName());
    WriteCharacterRefList(writer, KEYWORD_FRIENDS, m_friends);
    WriteCharacterRefList(writer, KEYWORD_RIVALS, m_rivals);
    if (m_history->HasSavedEntries())
        writer.WriteObject(KEYWORD_HISTORY, *m_history);
    if (!m_unborn.IsEmpty()) {
        // The children follow as blocks without keys of their own, the form that ReadUnnamedBlocks
        // takes apart on loading.
        writer.WriteKey(KEYWORD_UNBORN);
        writer.BeginBlock();
        for (const auto* node = m_unborn.GetHead(); node != nullptr; node = node->GetNext()) {
            writer.WriteIndent();
            writer.Write(node->GetValue());
        }
        writer.EndBlock();
    }
    writer.WriteString(KEYWORD_FAMILY_NAME, m_familyName);
    // The key tells which kind of post it is: HandleToken passes it to CreateJob before it reads
    // the block.
    if (HasJob())
        writer.WriteObject(m_job->GetKeyword(), *m_job);
    // The home country has a meaning only during captivity, so it is written together with the
    // flag.
    if (m_prisoner) {
        writer.WriteBool(KEYWORD_IS_PRISONER, true);
        writer.WriteString(KEYWORD_PRISONER_HOME, m_prisonerHome.GetLetters());
    }
    if (m_bastard)
        writer.WriteBool(KEYWORD_IS_BASTARD, true);
    if (HasDna())
        writer.WriteString(KEYWORD_DNA, m_dna);
    if (m_flags.HasAnyFlag())
        writer.WriteObject(KEYWORD_FLAGS, m_flags);
    if (m_variables.HasAnyValue())
        writer.WriteObject(KEYWORD_VARIABLES, m_variables);
    if (m_lastVictory > CDate())
        writer.WriteString(KEYWORD_LAST_VICTORY, m_lastVictory.ToString());
    for (const auto* node = m_conquered.GetHead(); node != nullptr; node = node->GetNext())
        writer.WriteInt(KEYWORD_CONQUERED, node->GetValue());
    // Each party has a keyword of its own, so the affinities do not depend on their order in the
    // save.
    for (int32_t i = 0; i < PARTY_COUNT; ++i)
        writer.WriteFixedPoint(GetPartyKeyword(i), CFixedPoint::FromThousandths(m_affinities[static_cast<size_t>(i)]));
    // The party he holds once he ruled a republic, which his leanings need
    // not give back, then or later: one that is not held follows them.
    if (m_party != NO_PARTY)
        writer.WriteInt(KEYWORD_PARTY, m_party);
    // The convictions his modifiers have added up: they weigh in his party.
    if (std::any_of(m_convictions.begin(), m_convictions.end(), [](int32_t value) { return value != 0; }))
        WriteNamedIntegerList(writer, std::string(PARTY_CONVICTIONS_KEY), std::vector<int32_t>(m_convictions.begin(), m_convictions.end()));
    // What he seeks outlives the objectives that asked it (an unemployed
    // man of a republic who seeks office loses loyalty every month).
    if (m_seeksRule)
        writer.WriteNamedKeyword(std::string(SEEKS_RULE_KEY), KEYWORD_YES);
    if (m_seeksOffice)
        writer.WriteNamedKeyword(std::string(SEEKS_OFFICE_KEY), KEYWORD_YES);
    // A living man's sums as they stand, each part that holds a value; a
    // load takes them back and every part left out as zeros. The dead's
    // sums are read by nothing.
    for (int32_t part = 0; part < MODIFIER_PART_COUNT && IsLiving(GetToday()); ++part) {
        const CModifier& sum = m_modifiers[static_cast<size_t>(part)];
        bool held = false;
        // Stops at the first value that is not zero, which is enough to know that the part has to
        // be written.
        for (int32_t kind = 0; kind < sum.GetValueCount() && !held; ++kind)
            held = sum.GetValue(kind).GetThousandths() != 0;
        if (held)
            CSavedModifierSum::Write(writer, sum, part);
    }
}

void CCharacter::RestoreSavedModifierSums()
{
    // Puts the sums read from a save in place of those computed during loading. Without any saved
    // sum, as in a save that lacks them, the computed ones stand.
    if (!m_sumsRead)
        return;
    for (int32_t part = 0; part < MODIFIER_PART_COUNT; ++part) {
        CSavedModifierSum& saved = m_savedSums[static_cast<size_t>(part)];
        CCharacterModifierPart& sum = m_modifiers[static_cast<size_t>(part)];
        // The scaled copy was made from the old values and would be out of date once they are
        // replaced below.
        sum.ForgetScaledCopy();
        // Write leaves out a part whose values are all zero, so a missing part means zeros and not
        // that the computed sum should stay. Values that are already zero are skipped.
        if (saved.IsEmpty())
            for (int32_t kind = 0; kind < sum.GetValueCount(); ++kind)
                if (sum.GetValue(kind).GetThousandths() != 0)
                    sum.SetValue(kind, CFixedPoint());
        saved.Restore(sum);
    }
    // The saved sums apply once. A second call returns at the top and does not undo what has
    // changed since the load.
    m_sumsRead = false;
}

// Takes one key of his block. Known keywords come first; the default branch then tries the post
// kinds, the party keywords and the keys compared by their text, and hands the rest to the base
// class. Most cases fill plain fields, because relations between fields can be settled only in
// OnReadEnd, when all keys are in.
void CCharacter::HandleToken(CScriptReader& reader, int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_NAME: {
        std::string name;
        if (reader.ReadString(name)) {
            // The name must be stored before it is split, since SplitName works on m_name.
            SetName(std::move(name));
            SplitName();
        }
        break;
    }
    case KEYWORD_NICKNAME: {
        // Kept aside until OnReadEnd, because the split of the name done there could overwrite a
        // nickname stored directly.
        std::string nickname;
        if (reader.ReadString(nickname))
            m_nicknameRead = std::move(nickname);
        break;
    }
    case KEYWORD_HISTORICAL:
        reader.ReadBool(m_historical);
        break;
    case KEYWORD_COUNTRY:
        // Only the tag is stored. Unlike SetCountry, this neither joins the court nor adds to the
        // history.
        ReadTagValue(reader, m_country);
        break;
    case KEYWORD_HOME_COUNTRY:
        ReadTagValue(reader, m_homeCountry);
        break;
    case KEYWORD_PROVINCE:
        reader.ReadInt(m_province);
        break;
    case KEYWORD_HOLDINGS:
        reader.ReadInt(m_holdings);
        break;
    case KEYWORD_FEMALE:
        reader.ReadBool(m_female);
        break;
    case KEYWORD_BIRTH_DATE:
        ReadDateValue(reader, m_birthDate);
        break;
    case KEYWORD_DEATH_DATE:
        ReadDateValue(reader, m_deathDate);
        break;
    case KEYWORD_LAST_RULER_TERM:
        ReadDateValue(reader, m_lastRulerTerm);
        break;
    case KEYWORD_FATHER:
        ReadIdRefValue(reader, m_father);
        break;
    case KEYWORD_MOTHER:
        ReadIdRefValue(reader, m_mother);
        break;
    case KEYWORD_CHILDREN:
        ReadCharacterRefList(reader, m_children, MAX_LIST_ENTRIES);
        break;
    case KEYWORD_SPOUSE:
        ReadCharacterRefList(reader, m_spouses, MAX_LIST_ENTRIES);
        break;
    case KEYWORD_FRIENDS:
        ReadCharacterRefList(reader, m_friends, MAX_LIST_ENTRIES);
        break;
    case KEYWORD_RIVALS:
        ReadCharacterRefList(reader, m_rivals, MAX_LIST_ENTRIES);
        break;
    case KEYWORD_ATTRIBUTES:
        ReadBlockValue(reader, m_attributes);
        break;
    case KEYWORD_TRAIT:
        // AddTrait refuses an invalid trait and one he already has, so a repeated key leaves a
        // single entry in the list.
        AddTrait(CTraitDatabase::GetInstance().GetTrait(std::string(reader.GetValue().GetTextView())));
        break;
    case KEYWORD_TITLE:
        if (reader.GetValue().Is(TOKEN_OPEN_BRACE)) {
            CHeldTitle title;
            title.ReadBlock(reader);
            // Saves hold title indices: one that names no title, or more
            // records than a save may give, is refused.
            if (title.GetIndex() > 0 && title.GetIndex() < CTitleDatabase::GetInstance().GetCount() &&
                m_titles.GetCount() < MAX_LIST_ENTRIES)
                m_titles.PushBack(title);
            else
                reader.ReportMalformed();
        } else {
            reader.ReportMalformed();
        }
        break;
    // Wealth and fertility have no bound.
    case KEYWORD_LOYALTY:
        ReadFixedPointInRange(reader, "loyalty", m_loyalty, 0, MAX_SHARE);
        break;
    case KEYWORD_POPULARITY:
        ReadFixedPointInRange(reader, "popularity", m_popularity, 0, MAX_SHARE);
        break;
    case KEYWORD_WEALTH:
        reader.ReadFixedPoint(m_wealth);
        break;
    case KEYWORD_CORRUPTION:
        ReadFixedPointInRange(reader, "corruption", m_corruption, 0, MAX_CORRUPTION);
        break;
    case KEYWORD_PROMINENCE:
        ReadFixedPointInRange(reader, "prominence", m_prominence, 0, MAX_SHARE);
        break;
    case KEYWORD_FERTILITY:
        reader.ReadFixedPoint(m_fertility);
        break;
    case KEYWORD_HEALTH:
        ReadFixedPointInRange(reader, "health", m_health, 0, MAX_HEALTH);
        break;
    case KEYWORD_RELIGION:
        // A name that finds no religion falls back to the entry for none, which keeps the pointer
        // usable.
        if (CReligion* religion = GetReligionDatabase().GetReligion(std::string(reader.GetValue().GetTextView())))
            m_religion = religion;
        else
            m_religion = &GetNoReligion();
        break;
    case KEYWORD_CULTURE:
        m_culture = &GetCultureDatabase().GetCulture(std::string(reader.GetValue().GetTextView()));
        break;
    case KEYWORD_HISTORY:
        ReadBlockValue(reader, *m_history);
        break;
    case KEYWORD_UNBORN:
        if (!reader.GetValue().Is(TOKEN_OPEN_BRACE)) {
            reader.ReportMalformed();
            break;
        }
        ReadUnnamedBlocks(reader, [&] {
            CUnbornChild child;
            // The block is read before the count is tested, so the reader has passed it even when
            // the child is refused.
            child.ReadBlock(reader);
            if (m_unborn.GetCount() >= MAX_LIST_ENTRIES)
                return false;
            m_unborn.PushBack(child);
            return true;
        });
        break;
    case KEYWORD_FAMILY_NAME: {
        std::string name;
        if (reader.ReadString(name)) {
            // Stored without SetFamilyName, which would list him in the family now; OnReadEnd does
            // that once for the finished character.
            m_familyName = std::move(name);
            UpdateFamilyDisplayName();
        }
        break;
    }
    case KEYWORD_IS_PRISONER:
        reader.ReadBool(m_prisoner);
        break;
    case KEYWORD_PRISONER_HOME:
        ReadTagValue(reader, m_prisonerHome);
        break;
    case KEYWORD_IS_BASTARD:
        reader.ReadBool(m_bastard);
        break;
    case KEYWORD_DNA: {
        // Genes are '0' (unset) or 'a' to 'p'; a shorter text leaves the
        // rest unset, other letters are refused.
        std::string text(reader.GetValue().GetTextView());
        // The text is cut to DNA_LENGTH first, which keeps the subtraction below from going under
        // zero. A text of "ab" then becomes "ab" followed by zeros up to the full length, while
        // "aB" is refused and the old genes stay.
        text.resize(std::min(text.size(), DNA_LENGTH));
        if (std::all_of(text.begin(), text.end(), [](char c) { return c == '0' || (c >= 'a' && c <= 'p'); }))
            m_dna = text + std::string(DNA_LENGTH - text.size(), '0');
        else
            reader.ReportMalformed();
        break;
    }
    case KEYWORD_FLAGS:
        ReadBlockValue(reader, m_flags);
        break;
    case KEYWORD_VARIABLES:
        ReadBlockValue(reader, m_variables);
        break;
    case KEYWORD_LAST_VICTORY:
        ReadDateValue(reader, m_lastVictory);
        break;
    case KEYWORD_PARTY: {
        int32_t party = NO_PARTY;
        // The local value keeps m_party as it was when the number is unreadable or outside 0 to
        // PARTY_COUNT - 1. m_party is used as an index elsewhere, so nothing else may be stored.
        if (reader.ReadInt(party)) {
            if (party >= 0 && party < PARTY_COUNT)
                m_party = party;
            else
                reader.ReportMalformed();
        }
        break;
    }
    case KEYWORD_CONQUERED: {
        int32_t province = 0;
        if (reader.ReadInt(province)) {
            if (m_conquered.GetCount() < MAX_LIST_ENTRIES)
                AddConqueredProvince(province);
            else
                reader.ReportMalformed();
        }
        break;
    }
    case KEYWORD_ID:
        CIdHolder::HandleToken(reader, keyId);
        break;
    default:
        if (IsJobKeyword(keyId)) {
            if (!reader.GetValue().Is(TOKEN_OPEN_BRACE)) {
                reader.ReportMalformed();
                break;
            }
            // A second post in the same block replaces the first, whose place at court must be
            // freed. The new one is set without SetJob, so loading adds no title entries to the
            // history.
            ReleaseJob();
            m_job = CreateJob(keyId);
            m_job->ReadBlock(reader);
            break;
        }
        // A result of PARTY_COUNT or more means that the key belongs to no party, and the search
        // goes on below.
        if (const int32_t party = GetPartyFromKeyword(keyId); party < PARTY_COUNT) {
            // An older save wrote his own party's 0.001 above what he held,
            // where his leanings would not give it back.
            CFixedPoint value;
            if (ReadFixedPointInRange(reader, "party affinity", value, 0, MAX_SHARE + 1))
                m_affinities[static_cast<size_t>(party)] = value.GetThousandths();
            break;
        }
        if (reader.GetKey().GetTextView() == PARTY_CONVICTIONS_KEY) {
            ReadIntegerBlock(reader, m_convictions);
            // Tells OnReadEnd that the convictions are already complete and that the modifiers
            // must not be added to them again.
            m_convictionsRead = true;
            break;
        }
        if (const std::string_view key = reader.GetKey().GetTextView(); key == SEEKS_RULE_KEY || key == SEEKS_OFFICE_KEY) {
            bool& flag = key == SEEKS_RULE_KEY ? m_seeksRule : m_seeksOffice;
            bool seeks = false;
            if (reader.ReadBool(seeks))
                flag = seeks;
            break;
        }
        if (reader.GetKey().GetTextView() == CSavedModifierSum::KEY) {
            CSavedModifierSum sum;
            // Starts outside the valid range, so a sum that names no part fails the test below and
            // is reported.
            int32_t part = -1;
            if (sum.Read(reader, &part)) {
                if (part >= 0 && part < MODIFIER_PART_COUNT) {
                    // Held back until RestoreSavedModifierSums, because later keys such as a trait
                    // still call RecalculateModifiers and would replace sums applied at this
                    // point.
                    m_savedSums[static_cast<size_t>(part)] = std::move(sum);
                    m_sumsRead = true;
                } else {
                    reader.ReportMalformed();
                }
            }
            break;
        }
        CPersistent::HandleToken(reader, keyId);
        break;
    }
}

void CCharacter::OnReadEnd()
{
    // The family is found through the family name, so this has to wait until every key has been
    // read.
    GetFamily().AddMember(*this);
    // Lets a later SetFamilyName know that there is an entry to remove from the old family.
    m_familyListed = true;
    // The name came before his sex and culture, which say how it splits.
    SplitNameParts();
    // The nickname from the save comes after the split, so it wins over the one found in the name.
    if (m_nicknameRead)
        m_nickname = *m_nicknameRead;
    m_nicknameRead.reset();
    // Convictions read from a save are those the game had added up already.
    if (m_convictionsRead)
        MarkAmbitions();
    else
        ApplyObjectiveAndConviction();
    m_convictionsRead = false;
}

// Clears relations that point to nobody and logs each one. It may run only after all characters
// have been loaded, or it would drop references to people still to come. Empty parent references
// are normal and pass without a message.
void CCharacter::DropUnknownReferences()
{
    auto report = [&](const char* what, const CCharacterRef& reference) {
        TARN_LOG(LOG_ERROR) << "Character " << GetId().GetNumber() << " (" << m_name << "): " << what << " "
                            << reference.GetId().GetNumber() << " names no character and is dropped\n";
    };
    for (auto [what, reference] : {std::pair{"father", &m_father}, std::pair{"mother", &m_mother}})
        if (!reference->GetId().IsNull() && FindCharacter(*reference) == nullptr) {
            report(what, *reference);
            *reference = CCharacterRef();
        }
    for (auto [what, list] : {std::pair{"child", &m_children}, std::pair{"spouse", &m_spouses},
                              std::pair{"friend", &m_friends}, std::pair{"rival", &m_rivals}})
        for (auto* node = list->GetHead(); node != nullptr;) {
            // The next node is fetched before the removal, since RemoveNode may free the current
            // one.
            auto* next = node->GetNext();
            if (!node->IsRemoved() && FindCharacter(node->GetValue()) == nullptr) {
                report(what, node->GetValue());
                list->RemoveNode(node);
            }
            node = next;
        }
}

// --- Names ---

void CCharacter::SetName(std::string name)
{
    m_name = std::move(name);
    // These sums carry his name as their own label, so a new name has to be set through this
    // method to reach them.
    for (int32_t part = MODIFIER_TOTAL; part <= MODIFIER_MARTIAL; ++part)
        m_modifiers[static_cast<size_t>(part)].SetName(m_name);
}

// Looked up anew from m_familyName on each call. Changing that field while he is listed would make
// this return a family that does not have him, and leave him behind in the old one.
CFamily& CCharacter::GetFamily() const
{
    return CFamilyDatabase::GetInstance().GetFamily(m_familyName);
}

void CCharacter::SetFamilyName(const std::string& name)
{
    // A character new from the factory is in no family's list yet, and the
    // family of no name lists thousands to walk for nothing.
    if (m_familyListed)
        GetFamily().RemoveMember(*this);
    // The removal above must come before this line, because GetFamily depends on the name that is
    // replaced here.
    m_familyName = name;
    // Families are kept under lower-case names; the capital comes back in the display name.
    MakeLower(m_familyName);
    GetFamily().AddMember(*this);
    m_familyListed = true;
    UpdateFamilyDisplayName();
}

// Derives the shown form of the family name. For a woman the culture group is asked first, and the
// endings are changed by rule only if it has no answer.
void CCharacter::UpdateFamilyDisplayName()
{
    const CCultureGroup* group = GroupOf(m_culture);
    if (m_female)
        m_familyDisplayName = group != nullptr ? group->GetFemaleFamilyName(m_familyName) : std::string();
    if (m_familyDisplayName.empty()) {
        // The added blank lets the man's rule match "ii" at the end of a word only: "cornelii "
        // becomes "cornelius". The woman's rule gives "cornelia ", and the blank is trimmed off
        // below.
        m_familyDisplayName = m_familyName + " ";
        if (m_female)
            ReplaceFirst(m_familyDisplayName, "ii", "ia");
        else
            ReplaceFirst(m_familyDisplayName, "ii ", "ius");
    }
    m_familyDisplayName = Trim(m_familyDisplayName);
    if (!m_familyDisplayName.empty())
        CapitalizeFirst(m_familyDisplayName);
}

void CCharacter::SplitName()
{
    SplitNameParts();
    // A name of one word is taken as a personal name and rebuilt in full with the family. In a
    // save the name comes before the family name, so the display name is still empty at that point
    // and the name stays as read.
    if (SplitString(m_name, ' ').size() == 1 && !m_familyDisplayName.empty())
        SetName(BuildFullName());
}

// Parts the name does not show keep their earlier value, so a two-word name does not erase a
// nickname.
void CCharacter::SplitNameParts()
{
    const SNameParts parts = NamePartsOf(m_name, m_female, m_culture);
    if (parts.personalName)
        m_personalName = *parts.personalName;
    if (parts.nickname)
        m_nickname = *parts.nickname;
}

// Splits a name without touching a character, so Write can also use it to see whether the nickname
// follows from the name. An absent part is distinct from an empty one.
CCharacter::SNameParts CCharacter::NamePartsOf(const std::string& name, bool female, const CCulture* culture)
{
    const std::vector<std::string> words = SplitString(name, ' ');
    const CCultureGroup* group = GroupOf(culture);
    SNameParts parts;
    // Women of the latin group carry the personal name last: "A B C" gives nickname B and personal
    // name C, "A B" gives personal name B, and a single word gives neither.
    if (female && group != nullptr && group->GetName() == "latin") {
        if (words.size() == 3) {
            parts.nickname = words[1];
            parts.personalName = words[2];
        } else if (words.size() == 2) {
            parts.personalName = words[1];
        }
    } else {
        // Here the personal name comes first, the family second and the nickname third. "Gaius
        // Julius Caesar" gives Gaius and Caesar; the middle word is skipped, since the family is
        // kept in a field of its own.
        if (!words.empty())
            parts.personalName = words[0];
        if (words.size() >= 3)
            parts.nickname = words[2];
    }
    return parts;
}

// Fills a localised pattern chosen by culture group and sex, such as "latin_malename". Without a
// culture the key starts with the underscore.
std::string CCharacter::BuildFullName() const
{
    const CCultureGroup* group = GroupOf(m_culture);
    const std::string groupName = group != nullptr ? group->GetName() : std::string();
    CInternationalizedText text =
        GetText(TARN_SOURCE_LOCATION, groupName + (m_female ? "_femalename" : "_malename"));
    // All variables are set for either sex, and the chosen pattern decides which of them appear.
    text.AddVariable("NAME_MALE", m_personalName);
    text.AddVariable("NAME_FEMALE", m_personalName);
    text.AddVariable("FEMALE_ORDER", m_personalName);
    text.AddVariable("NICKNAME", m_nickname);
    // The blank at the end lets "id " match a name that ends in "id". For the latin group
    // "Seleucid " becomes "Seleucus ", and a woman then gets the feminine form of that.
    std::string family = m_familyDisplayName + " ";
    bool latinDynasty = false;
    if (groupName == "latin" && family.find("id ", 1) != std::string::npos) {
        ReplaceFirst(family, "id ", "us ");
        latinDynasty = true;
    }
    text.AddVariable("FAMILY_MALE", Trim(family));
    text.AddVariable("FAMILY_FEMALE", Trim(latinDynasty ? MakeFeminineName(family, false) : family));
    return Trim(text.GetString(GetSettings().GetTextFormat()));
}

// Puts the family name first for sorted lists: "Gaius Julius" gives "Julius, Gaius", and "Gaius
// Julius Caesar" gives "Julius, Gaius 'Caesar'". A single word is returned as it is.
std::string CCharacter::GetSortName() const
{
    const std::vector<std::string> words = SplitString(Trim(m_name), ' ');
    if (words.size() <= 1)
        return words.empty() ? std::string() : words[0];
    std::string result = words[1] + ", ";
    if (words.size() == 3)
        result += words[0] + " '" + words[2] + "'";
    else if (words.size() == 2)
        result += words[0];
    return result;
}

// Shortens words to initials from the left until the rest fits below maxLength. For "Gaius Julius
// Caesar" and 17, the first measure is 19, so Gaius becomes "G. "; the second is 16, so Julius
// stays, giving "G. Julius Caesar". The last word is kept whole, so the result can still be longer
// than asked.
std::string CCharacter::GetShortName(int32_t maxLength) const
{
    const std::vector<std::string> words = SplitString(m_name, ' ');
    if (words.size() <= 1)
        return m_name;
    std::string result;
    for (size_t i = 0; i + 1 < words.size(); ++i) {
        // The text so far, this word, one blank, every later word but the
        // last with one blank each, and the last word.
        size_t measure = result.size() + words[i].size() + 1;
        for (size_t j = i + 1; j + 1 < words.size(); ++j)
            measure += words[j].size() + 1;
        measure += words.back().size();
        if (static_cast<int64_t>(measure) < maxLength || words[i].size() == 1)
            result += words[i] + " ";
        else
            result += words[i].substr(0, 1) + ". ";
    }
    return result + words.back();
}

// --- Party ---

int32_t CCharacter::GetParty() const
{
    // A party he holds goes before his leanings; without one the answer is worked out at each call
    // and can change with them.
    return m_party != NO_PARTY ? m_party : ComputeParty();
}

int32_t CCharacter::ComputeParty() const
{
    // With no affinity or conviction above zero, this first value is the answer.
    int32_t result = PARTY_RELIGIOUS;
    int32_t best = 0;
    for (int32_t i = 0; i < PARTY_COUNT; ++i) {
        const int32_t affinity = m_affinities[static_cast<size_t>(i)];
        const int32_t conviction = m_convictions[static_cast<size_t>(i)];
        const int64_t value = int64_t{conviction / 1000} * 1000 + affinity;
        // The best so far is kept in whole points while the candidate has its full affinity. After
        // a party with 5900 best is 5, so a later one with 5400 takes its place, whereas 5000
        // against a best of 5 does not. The order of the parties therefore matters.
        if (value > int64_t{best} * 1000) {
            result = i;
            best = affinity / 1000 + conviction / 1000;
        }
    }
    return result;
}

int32_t CCharacter::GetPartyAffinity(int32_t party) const
{
    return party >= 0 && party < PARTY_COUNT ? m_affinities[static_cast<size_t>(party)] : 0;
}

int32_t CCharacter::GetPartyConviction(int32_t party) const
{
    return party >= 0 && party < PARTY_COUNT ? m_convictions[static_cast<size_t>(party)] : 0;
}

// Changes one leaning and keeps it from 0 to 100000. Once his party is fixed, calls have no
// effect.
void CCharacter::AddPartyAffinity(int32_t party, int32_t amount)
{
    if (m_partyFixed || party < 0 || party >= PARTY_COUNT)
        return;
    int32_t& affinity = m_affinities[static_cast<size_t>(party)];
    affinity = Add32(affinity, amount);
    if (affinity > MAX_SHARE) {
        const int32_t excess = affinity - MAX_SHARE;
        affinity = MAX_SHARE;
        // What exceeds the cap is taken from the others, a quarter of it from each. From 98000,
        // adding 10000 gives an excess of 8000, so this party stops at 100000 and each other one
        // loses 2000, down to 0 at the lowest. A share is zero or less, so the nested calls do not
        // raise any leaning.
        const int32_t share = static_cast<int32_t>(int64_t{-excess} * 1000 / 4000);
        for (int32_t other = 0; other < PARTY_COUNT; ++other)
            if (other != party)
                AddPartyAffinity(other, share);
    } else if (affinity < 0) {
        affinity = 0;
    }
}

// Lets the success conditions of each unfinished objective mark what he strives for. It adds
// nothing to the convictions, so OnReadEnd can call it alone after reading them from a save.
void CCharacter::MarkAmbitions()
{
    const CDate today = GetToday();
    for (const std::unique_ptr<CObjective>& objective : m_objectives)
        if (!objective->IsFinished(today))
            objective->GetType().GetSuccess().CollectCharacterAmbitions(*this, objective->GetScope(), false, AMBITION_WEIGHT);
}

// Adds the current conviction modifiers to the running totals, so each call counts them once more:
// with 1000 stored and a modifier of 300, two calls give 1600. A fixed party stops the adding, but
// the ambitions are marked first in either case.
void CCharacter::ApplyObjectiveAndConviction()
{
    MarkAmbitions();
    if (m_partyFixed)
        return;
    for (int32_t i = 0; i < PARTY_COUNT; ++i)
        m_convictions[static_cast<size_t>(i)] =
            Add32(m_convictions[static_cast<size_t>(i)], GetModifierValue(KIND_FIRST_CONVICTION + i).GetThousandths());
}

// Gives an adult his first leanings from a parent or by chance, and then from his attributes. The
// age has to be up to date, since a minor gets nothing.
void CCharacter::InitPartyAffinities(const CDate& today)
{
    if (m_age < GetAdultAge())
        return;
    auto usable = [&](const CCharacterRef& reference) -> const CCharacter* {
        const CCharacter* parent = FindCharacter(reference);
        // A parent counts only while alive today. The mother is asked when the father does not
        // qualify, so the two are not mixed.
        return parent != nullptr && parent->IsValid() && parent->IsLiving(today) ? parent : nullptr;
    };
    const CCharacter* father = usable(m_father);
    const CCharacter* mother = usable(m_mother);
    for (int32_t party = 0; party < PARTY_COUNT; ++party) {
        // A child takes a tenth of the parent's leaning: 45000 gives 4500. Without a usable parent
        // a draw is made for each party and its last digit counts in thousands, so 27 gives 7000.
        int32_t amount = 0;
        if (father != nullptr)
            amount = static_cast<int32_t>(int64_t{father->GetPartyAffinity(party)} * 1000 / 10000);
        else if (mother != nullptr)
            amount = static_cast<int32_t>(int64_t{mother->GetPartyAffinity(party)} * 1000 / 10000);
        else
            amount = Random(TAG_PARTY_AFFINITY) % 10 * 1000;
        AddPartyAffinity(party, amount);
    }
    // In 64 bits, held to 32: a modifier may carry an attribute far.
    const int64_t martial = GetEffectiveAttribute(ATTRIBUTE_MARTIAL);
    const int64_t charisma = GetEffectiveAttribute(ATTRIBUTE_CHARISMA);
    const int64_t finesse = GetEffectiveAttribute(ATTRIBUTE_FINESSE);
    const auto held = [](int64_t amount) {
        return static_cast<int32_t>(std::clamp<int64_t>(amount, INT32_MIN, INT32_MAX));
    };
    // With martial 8, charisma 6 and finesse 7, these add 16000, 13000, 12000, 14000 and 3000. The
    // last turns negative when martial and finesse together exceed 18. Each call caps at once and
    // may take from the other parties, so the order of the calls can change the result.
    AddPartyAffinity(PARTY_MILITARY, held(2000 * martial));
    AddPartyAffinity(PARTY_MERCANTILE, held(1000 * (finesse + charisma)));
    AddPartyAffinity(PARTY_RELIGIOUS, held(2000 * charisma));
    AddPartyAffinity(PARTY_CIVIC, held(2000 * finesse));
    AddPartyAffinity(PARTY_POPULIST, held(1000 * (18 - martial - finesse)));
}

// --- Plain fields ---

void CCharacter::OnHoldingsLost()
{
    // A ruler is spared the loss of 25 points of loyalty, but the family loses its prestige
    // whoever he is.
    if (!m_ruler)
        AddLoyalty(CFixedPoint::FromThousandths(-25000));
    GetFamily().AddPrestige(-5);
}

void CCharacter::AddConqueredProvince(int32_t id)
{
    // Keeps each province once, however often he conquers it.
    if (!m_conquered.Contains(id))
        m_conquered.PushBack(id);
}

// --- Dates and age ---

bool CCharacter::IsAlive(const CDate& today) const
{
    // The day of birth counts as alive and the day of death no longer does. An unset death date
    // lies before any real day, so use IsLiving where the date may be unset.
    return m_birthDate <= today && today < m_deathDate;
}

bool CCharacter::IsLiving(const CDate& today) const
{
    // A death date in year 0 or 1 means that no death is recorded. SetAgeOn draws the same line
    // with its test for year 2 or later.
    return DateYear(m_deathDate) <= 1 || IsAlive(today);
}

void CCharacter::UpdateAge(const CDate& today)
{
    SetAgeOn(today, DateYear(today), today.GetDayOfYear());
}

// Uses the parts of the date worked out once in SCharacterDay, which spares the divisions when
// many characters are updated for the same day.
void CCharacter::UpdateAge(const SCharacterDay& day)
{
    SetAgeOn(day.today, day.year, day.dayOfYear);
}

void CCharacter::SetAgeOn(const CDate& today, int32_t year, int32_t dayOfYear)
{
    if (DateYear(m_deathDate) >= 2 && !IsAlive(today)) {
        // The age of the dead is the plain difference of the years and stays the same from then
        // on: born in 100 and dead in 150 gives 50, whatever the birthday.
        m_age = DateYear(m_deathDate) - DateYear(m_birthDate);
        return;
    }
    // Born on day 200 of year 100, he is 30 - 1 = 29 on day 150 of year 130, and 30 from day 200
    // on.
    int32_t age = year - DateYear(m_birthDate);
    // One year less before this year's birthday.
    if (m_birthDate.GetDayOfYear() > dayOfYear)
        --age;
    // Someone not yet born gets age 0 rather than a negative one.
    m_age = std::max(age, 0);
}

SCharacterDay::SCharacterDay(const CDate& date)
    : today(date), month(date.GetMonth()), day(date.GetDay()), year(DateYear(date)), dayOfYear(date.GetDayOfYear())
{
}

// --- Values ---

void CCharacter::SetLoyalty(CFixedPoint value)
{
    m_loyalty = Clamp(value.GetThousandths(), MAX_SHARE);
}

void CCharacter::AddLoyalty(CFixedPoint delta)
{
    // At 90000, adding 25000 gives 115000, which is held to 100000; the surplus is lost and does
    // not offset a later drop.
    m_loyalty = Clamp(Add32(m_loyalty.GetThousandths(), delta.GetThousandths()), MAX_SHARE);
}

void CCharacter::SetPopularity(CFixedPoint value)
{
    m_popularity = Clamp(value.GetThousandths(), MAX_SHARE);
}

void CCharacter::AddPopularity(CFixedPoint delta)
{
    m_popularity = Clamp(Add32(m_popularity.GetThousandths(), delta.GetThousandths()), MAX_SHARE);
}

void CCharacter::SetProminence(CFixedPoint value)
{
    m_prominence = Clamp(value.GetThousandths(), MAX_SHARE);
}

void CCharacter::AddProminence(CFixedPoint delta)
{
    m_prominence = Clamp(Add32(m_prominence.GetThousandths(), delta.GetThousandths()), MAX_SHARE);
}

void CCharacter::AddCorruption(CFixedPoint delta)
{
    m_corruption = Clamp(Add32(m_corruption.GetThousandths(), delta.GetThousandths()), MAX_CORRUPTION);
}

void CCharacter::AddWealth(CFixedPoint value)
{
    // Wealth is not clamped, so it may go below zero.
    m_wealth = CFixedPoint::FromThousandths(Add32(m_wealth.GetThousandths(), value.GetThousandths()));
}

void CCharacter::SetHealth(CFixedPoint value)
{
    m_health = Clamp(value.GetThousandths(), MAX_HEALTH);
}

CFixedPoint CCharacter::GetModifierValue(int32_t kindIndex) const
{
    // Reads from his summed modifier, so the answer is as recent as the last recalculation or
    // restore.
    return GetModifier().GetValue(kindIndex);
}

CFixedPoint CCharacter::GetCorruption() const
{
    // The modifier is added for the reader only and the stored value stays as it is. The clamp
    // applies to the sum, so a large negative modifier shows as 0 without wiping out the
    // corruption underneath.
    return Clamp(Add32(m_corruption.GetThousandths(), GetModifierValue(KIND_CORRUPTION).GetThousandths()),
                 MAX_CORRUPTION);
}

CFixedPoint CCharacter::GetProminence() const
{
    return Clamp(Add32(m_prominence.GetThousandths(), GetModifierValue(KIND_PROMINENCE).GetThousandths()),
                 MAX_SHARE);
}

CFixedPoint CCharacter::GetFertility() const
{
    const int32_t value = Add32(m_fertility.GetThousandths(), GetModifierValue(KIND_FERTILITY).GetThousandths());
    return CFixedPoint::FromThousandths(std::max(value, 0));
}

CFixedPoint CCharacter::GetHealth() const
{
    // Only the lower bound applies here: the cap of SetHealth is for the stored part, so 9000 with
    // a modifier of 2000 reads as 11000.
    const int32_t value = Add32(m_health.GetThousandths(), GetModifierValue(KIND_HEALTH).GetThousandths());
    return CFixedPoint::FromThousandths(std::max(value, 0));
}

CFixedPoint CCharacter::GetIntrigueSkill() const
{
    // Turns finesse into tenths: 7 becomes 0.7, then 0.7005, then about 700.5, and the floor gives
    // 700, that is 0.700. The added 0.0005 keeps a float slightly under 0.7 from falling to 699.
    // The steps and their types decide the last thousandth, so they should not be merged.
    const auto finesse = static_cast<float>(GetEffectiveAttribute(ATTRIBUTE_FINESSE));
    float x = static_cast<float>(finesse / 10.0);
    x = static_cast<float>(x + 0.0005);
    x = x * 1000.0f;
    const auto base = static_cast<int32_t>(std::floor(x));
    return CFixedPoint::FromThousandths(Add32(base, GetModifierValue(KIND_INTRIGUE_MISSIONS).GetThousandths()));
}

// --- Attributes ---

int32_t CCharacter::GetEffectiveAttribute(int32_t attribute) const
{
    // The order must be that of the attribute indexes, because the attribute number picks the
    // modifier kind directly.
    static constexpr int32_t KINDS[ATTRIBUTE_COUNT] = {KIND_MARTIAL, KIND_CHARISMA, KIND_FINESSE};
    if (attribute < 0 || attribute >= ATTRIBUTE_COUNT)
        return 0;
    // The modifier counts in whole points, cut towards zero: 2900 adds 2 and -2900 takes 2 away.
    const int32_t value =
        Add32(m_attributes.Get(attribute), GetModifierValue(KINDS[attribute]).GetThousandths() / 1000);
    return std::max(value, 0);
}

// Reduces the attributes of a minor in proportion to age and overwrites the stored values, so it
// must run once for a character: a second call would shrink them again.
void CCharacter::ScaleAttributesToAge()
{
    const int32_t adultAge = GetAdultAge();
    if (m_age >= adultAge)
        return;
    const int64_t divisor = int64_t{adultAge} * 1000;
    // With age 8 and adult age 16 the ratio is 500 thousandths; an attribute of 9 becomes 4500
    // thousandths and is cut to 4.
    const int64_t ratio = divisor != 0 ? int64_t{m_age} * 1000 * 1000 / divisor : -1;
    for (int32_t a = 0; a < ATTRIBUTE_COUNT; ++a)
        m_attributes.Set(a, static_cast<int32_t>(int64_t{m_attributes.Get(a)} * 1000 * ratio / 1000 / 1000));
}

// --- Traits ---

bool CCharacter::HasTrait(const CTrait& trait) const
{
    // Answers from the marks without walking the list. A negative index turns into a very large
    // size_t and fails the size test.
    const auto index = static_cast<size_t>(trait.GetIndex());
    return trait.IsValid() && index < m_traitMarks.size() && m_traitMarks[index];
}

// Refuses a trait he has, one opposed to a trait he has, and a second trait with a combat event.
// AddTrait does not ask this itself, so callers who want these rules kept must test first.
bool CCharacter::CanHaveTrait(const CTrait& trait) const
{
    if (HasTrait(trait))
        return false;
    bool combat = false;
    for (const auto* node = m_traits.GetHead(); node != nullptr; node = node->GetNext()) {
        const CTrait* held = node->GetValue();
        if (held == &trait || held->IsOpposite(trait))
            return false;
        combat = combat || held->HasCombatEvent();
    }
    return !(combat && trait.HasCombatEvent());
}

bool CCharacter::AddTrait(const CTrait& trait)
{
    const auto index = static_cast<size_t>(trait.GetIndex());
    if (!trait.IsValid() || HasTrait(trait))
        return false;
    if (index >= m_traitMarks.size())
        m_traitMarks.resize(index + 1, false);
    // Mark and list entry are set together; HasTrait reads the one, while saving and CanHaveTrait
    // read the other.
    m_traitMarks[index] = true;
    m_traits.PushBack(&trait);
    RecalculateModifiers();
    return true;
}

bool CCharacter::RemoveTrait(const CTrait& trait)
{
    // RemoveItem finds the first live node, then frees it (or only marks it
    // while a walk of the traits is in progress): nothing reads the node after.
    const bool removed = m_traits.RemoveItem(&trait);
    if (const auto index = static_cast<size_t>(trait.GetIndex()); index < m_traitMarks.size())
        m_traitMarks[index] = false;
    RecalculateModifiers();
    return removed;
}

// --- Country ---

CCountry* CountryOf(const CCountryTag& tag)
{
    // Null for an invalid tag, so callers can test the result and skip people without a country.
    return tag.IsValid() ? tag.GetCountry() : nullptr;
}

void CCharacter::SetCountry(const CCountryTag& tag, bool history)
{
    // Copied before the field changes, because the history entry names both the old country and
    // the new.
    const CCountryTag old = m_country;
    // He leaves the old court while m_country still names it, and joins the new one only after the
    // field has changed.
    if (CCountry* country = CountryOf(m_country))
        country->RemoveCharacter(*this, history);
    m_country = tag;
    if (CCountry* country = CountryOf(tag))
        CCourt::JoinCourt(*country, *this);
    if (history) {
        auto entry = std::make_shared<CCharacterHistoryEmployerCountry>(this);
        entry->Set(tag, old);
        AddHistoryEntry(entry, GetToday());
    }
}

void CCharacter::LeaveCountry()
{
    if (CCountry* country = CountryOf(m_country))
        country->RemoveCharacter(*this, false);
}

void CCharacter::Imprison(const CCountryTag& captor)
{
    // Taken before anything else, since the steps below may change his country or end his post.
    // For a man in employment, home is the country he serves.
    m_prisonerHome = HasJob() ? m_job->GetCountry() : m_country;
    const CDate today = GetToday();
    if (!(captor == m_country)) {
        // A foreign captor takes him out of his old court altogether. In his own country he stays
        // a member, so the branch below takes away post, title and marriage to the ruler one by
        // one.
        SetCountry(captor, false);
    } else {
        if (HasJob())
            SetJob(nullptr);
        if (const CTitle* title = GetCourtierOrSenatorialTitle())
            RemoveTitle(*title, true);
        const CCountry* country = CountryOf(m_country);
        CCharacter* ruler = country != nullptr ? country->GetMonarch().Get<CCharacter>() : nullptr;
        // Only the last spouse in the list is compared, the same one GetLivingSpouse treats as the
        // present one.
        if (ruler != nullptr && !m_spouses.IsEmpty() &&
            m_spouses.GetTail()->GetValue().GetId() == ruler->GetId() && IsMarried(today)) {
            // RemoveSpouse works on one side, so the marriage has to be removed from both.
            RemoveSpouse(MakeCharacterRef(*ruler));
            ruler->RemoveSpouse(MakeCharacterRef(*this));
        }
    }
    RemoveActiveObjective(today);
    m_prisoner = true;
}

void CCharacter::Release()
{
    // Cleared before the move, so that whatever runs while he joins his home court already sees a
    // free man.
    m_prisoner = false;
    SetCountry(m_prisonerHome, false);
}

// --- Post ---

CJob& CCharacter::GetJob() const
{
    // Without a post the shared null job is returned, so callers can use the reference without a
    // null test; HasJob tells the two apart.
    return m_job != nullptr ? *m_job : CNullJob::GetInstance();
}

bool CCharacter::HasJob() const
{
    // GetJob's stand-in, the null job, is never valid.
    return m_job != nullptr && m_job->IsValid();
}

// Replaces his post and takes ownership of the new one. Null or an invalid job leaves him without
// a post. The history gets the lost title before the gained one.
void CCharacter::SetJob(std::unique_ptr<CJob> job)
{
    if (job != nullptr && job->IsValid() && job->GetHolder().GetId() != GetId())
        TARN_LOG(LOG_ERROR) << "Character mismatch in job assignment, Char ID: " << GetId().GetNumber()
                            << " and Char ID: " << job->GetHolder().GetId().GetNumber() << " )\n";
    // A post's title comes and goes with it; an envoy's post has none.
    if (HasJob() && !m_job->IsDiploJob())
        AddHistoryEntry(KEYWORD_REMOVE_TITLE, m_job->GetTitle().GetKey(), GetToday());
    // Must follow the entry above, which still reads the title from the old job, and come before
    // the assignment, which would destroy that job without telling the court.
    ReleaseJob();
    m_job = job != nullptr && job->IsValid() ? std::move(job) : nullptr;
    if (HasJob() && !m_job->IsDiploJob())
        AddHistoryEntry(KEYWORD_GIVE_TITLE, m_job->GetTitle().GetKey(), GetToday());
    // Binding comes last, when the job is in place and belongs to him.
    if (HasJob())
        m_job->Bind(*this);
}

const CCountryTag& CCharacter::GetEmployerTag() const
{
    // Captivity goes before employment, and employment before membership: a prisoner still counts
    // for the country he came from.
    if (m_prisoner)
        return m_prisonerHome;
    if (HasJob())
        return m_job->GetCountry();
    return m_country;
}

// --- Titles ---

bool CCharacter::HoldsTitle(const CTitle& title) const
{
    // A title can come from three places: a record in his list, the post he holds, or his rule.
    // AddTitle keeps office titles out of the list, so those are found through the post.
    for (const auto* node = m_titles.GetHead(); node != nullptr; node = node->GetNext())
        if (!node->IsRemoved() && node->GetValue().GetIndex() == title.GetIndex())
            return true;
    if (HasJob() && &m_job->GetTitle() == &title)
        return true;
    return m_ruler && &CTitleDatabase::GetInstance().GetTitleByType(TITLE_RULER) == &title;
}

CDate CCharacter::GetTitleGrantDate(const CTitle& title) const
{
    for (const auto* node = m_titles.GetHead(); node != nullptr; node = node->GetNext())
        if (!node->IsRemoved() && node->GetValue().GetIndex() == title.GetIndex())
            return node->GetValue().GetDate();
    // A title held through a post or by ruling has no record, so it gets the empty date even
    // though HoldsTitle says yes.
    return CDate();
}

bool CCharacter::HasGrantableTitle() const
{
    const CTitleDatabase& titles = CTitleDatabase::GetInstance();
    for (const auto* node = m_titles.GetHead(); node != nullptr; node = node->GetNext()) {
        const CTitle& title = titles.GetTitleByIndex(node->GetValue().GetIndex());
        if (title.IsValid() && title.IsGrantable())
            return true;
    }
    return false;
}

bool CCharacter::HasCourtierOrSenatorialTitle() const
{
    return GetCourtierOrSenatorialTitle() != nullptr;
}

const CTitle* CCharacter::GetCourtierOrSenatorialTitle() const
{
    const CTitleDatabase& titles = CTitleDatabase::GetInstance();
    // The first match in the order of granting is returned.
    for (const auto* node = m_titles.GetHead(); node != nullptr; node = node->GetNext()) {
        const CTitle& title = titles.GetTitleByIndex(node->GetValue().GetIndex());
        if (title.IsCourtier() || title.IsSenatorial())
            return &title;
    }
    return nullptr;
}

// --- Objectives ---

void CCharacter::AddObjective(std::unique_ptr<CObjective> objective)
{
    // The list owns the objectives. Pointers from GetActiveObjective and FindObjective are
    // borrowed and end with the objective.
    m_objectives.push_back(std::move(objective));
}

CObjective* CCharacter::GetActiveObjective(const CDate& today) const
{
    // Finished objectives stay in the list and are passed over here, whereas FindObjective returns
    // them too.
    for (const std::unique_ptr<CObjective>& objective : m_objectives)
        if (!objective->IsFinished(today))
            return objective.get();
    return nullptr;
}

CObjective* CCharacter::FindObjective(const std::string& typeName) const
{
    for (const std::unique_ptr<CObjective>& objective : m_objectives)
        if (objective->GetType().GetKey() == typeName)
            return objective.get();
    return nullptr;
}

// Tests in order of cost: he must not hold the title, the country must have room for another
// holder, and the title's own conditions must allow it unless skipAllow is set.
bool CCharacter::CanBeGrantedTitle(const CTitle& title, bool skipAllow) const
{
    if (HoldsTitle(title))
        return false;
    if (title.IsGrantable() && !title.IsCourtier() && !title.IsSenatorial()) {
        // Counts the other members of his country who hold the title by any route HoldsTitle
        // knows. With a limit of 2 and two holders, a third is refused. Without a country the
        // count stays 0.
        int32_t holders = 0;
        if (const CCountry* country = CountryOf(m_country))
            for (const CIdRef& reference : country->GetCharacters())
                if (const CCharacter* member = FindCharacter(reference))
                    holders += member != this && member->HoldsTitle(title) ? 1 : 0;
        if (holders >= title.GetGrantLimit())
            return false;
    }
    if (skipAllow)
        return true;
    CScope scope(TITLE_GRANT_SEED);
    scope.SetThis(m_country);
    // The scope wants a character it may change, hence the cast in a const method.
    scope.SetCharacter(const_cast<CCharacter*>(this));
    return title.IsAllowed(scope);
}

// Counts what he could be given right now. Each candidate title may walk the whole court, so the
// cost grows with titles times members.
int32_t CCharacter::CountGrantableTitles() const
{
    int32_t count = 0;
    for (const CTitle* title : CTitleDatabase::GetInstance().GetElements())
        if (title->IsValid() && title->IsGrantable() && !title->IsCourtier() && !title->IsSenatorial() &&
            CanBeGrantedTitle(*title, false))
            ++count;
    return count;
}

void CCharacter::AddTitle(const CTitle& title, bool history)
{
    // The title's allow test is the granter's, made before the gain effect
    // ran: a grant that has paid its cost is not refused for what it paid.
    if (!title.IsValid() || title.IsOfficeTitle() || !CanBeGrantedTitle(title, true))
        return;
    CCountry* country = CountryOf(m_country);
    // A country has at most grant_limit censors; one must leave first.
    if (title.IsCensor() && (country == nullptr || static_cast<int32_t>(country->GetCensors().size()) >=
                                                       title.GetGrantLimit()))
        return;
    m_titles.PushBack(CHeldTitle(title.GetIndex(), GetToday()));
    // The country keeps its own record of holders, which must match his list; RemoveTitle undoes
    // each of these branches.
    if (country != nullptr) {
        if (title.IsCourtier())
            country->SetTitleHolder(title.GetKey(), GetId());
        else if (title.IsSenatorial())
            country->GetSenators().push_back(GetId());
        else if (title.IsCensor())
            country->GetCensors().push_back(GetId());
    }
    if (history)
        AddHistoryEntry(KEYWORD_GIVE_TITLE, title.GetKey(), GetToday());
    RecalculateModifiers();
}

void CCharacter::RemoveTitle(const CTitle& title, bool history)
{
    if (title.IsOfficeTitle())
        return;
    // The node is found first and removed after the search: RemoveNode frees
    // it unless a walk of the titles is in progress.
    CListNode<CHeldTitle>* held = nullptr;
    for (auto* node = m_titles.GetHead(); node != nullptr && held == nullptr; node = node->GetNext())
        if (!node->IsRemoved() && node->GetValue().GetIndex() == title.GetIndex())
            held = node;
    // A title without a record leaves held null, and the method ends here with court lists,
    // history and modifiers unchanged. This relies on RemoveNode returning false for null.
    if (!m_titles.RemoveNode(held))
        return;
    if (CCountry* country = CountryOf(m_country)) {
        if (title.IsCourtier()) {
            // The empty id marks the court title as vacant.
            country->SetTitleHolder(title.GetKey(), CId());
        } else if (title.IsSenatorial() || title.IsCensor()) {
            std::vector<CId>& holders = title.IsCensor() ? country->GetCensors() : country->GetSenators();
            if (const auto found = std::find(holders.begin(), holders.end(), GetId()); found != holders.end())
                holders.erase(found);
        }
    }
    if (history)
        AddHistoryEntry(KEYWORD_REMOVE_TITLE, title.GetKey(), GetToday());
    RecalculateModifiers();
}

// Takes away what ties him to a court, including grantable honours and a censor's seat, whereas
// RemoveCourtAndSenateTitles leaves those two.
void CCharacter::RemoveCourtTitles()
{
    RemoveTitlesWhere([](const CTitle& title) {
        return title.IsGrantable() || title.IsCourtier() || title.IsSenatorial() || title.IsCensor();
    });
}

void CCharacter::RemoveCourtAndSenateTitles()
{
    RemoveTitlesWhere([](const CTitle& title) { return title.IsCourtier() || title.IsSenatorial(); });
}

void CCharacter::RemoveTitlesWhere(const std::function<bool(const CTitle&)>& matches)
{
    // The matches are gathered first because RemoveTitle takes nodes out of the very list being
    // walked. The pointers refer to titles in the database, so they outlive the nodes.
    std::vector<const CTitle*> matching;
    for (const auto* node = m_titles.GetHead(); node != nullptr; node = node->GetNext()) {
        const CTitle& title = CTitleDatabase::GetInstance().GetTitleByIndex(node->GetValue().GetIndex());
        if (!node->IsRemoved() && title.IsValid() && matches(title))
            matching.push_back(&title);
    }
    for (const CTitle* title : matching)
        RemoveTitle(*title, true);
}

// --- Relations ---

bool CCharacter::RemoveFromList(CCharacterRefList& list, const CId& id)
{
    return list.RemoveNode(FindCharacterNode(list, id));
}

// The last entry is the present spouse. If that one is dead the result is null, and earlier
// entries are not tried.
CCharacter* CCharacter::GetLivingSpouse(const CDate& today) const
{
    if (m_spouses.IsEmpty())
        return nullptr;
    CCharacter* spouse = FindCharacter(m_spouses.GetTail()->GetValue());
    return spouse != nullptr && spouse->IsLiving(today) ? spouse : nullptr;
}

// Changes his side only; a marriage needs the same call on the other partner.
void CCharacter::AddSpouse(const CCharacterRef& spouse)
{
    if (!IsSpouse(spouse))
        m_spouses.PushBack(spouse);
}

void CCharacter::RemoveSpouse(const CCharacterRef& spouse)
{
    RemoveFromList(m_spouses, spouse.GetId());
}

int32_t CCharacter::CountLivingChildren(const CDate& today) const
{
    int32_t count = 0;
    for (const auto* node = m_children.GetHead(); node != nullptr; node = node->GetNext())
        if (const CCharacter* child = FindCharacter(node->GetValue()); child != nullptr && child->IsLiving(today))
            ++count;
    return count;
}

CCharacter& CCharacter::GetOldestSon() const
{
    CCharacter* result = &GetNullCharacter();
    // Starts below zero so that a newborn of age 0 can be chosen. The strict comparison keeps the
    // first listed of two sons of the same age, and without a son the null character is returned.
    int32_t bestAge = -1;
    for (const auto* node = m_children.GetHead(); node != nullptr; node = node->GetNext())
        if (CCharacter* child = FindCharacter(node->GetValue());
            child != nullptr && !child->IsFemale() && child->GetAge() > bestAge) {
            result = child;
            bestAge = child->GetAge();
        }
    return *result;
}

// One common parent is enough, so half-siblings count.
bool CCharacter::IsSibling(const CCharacterRef& other) const
{
    for (const CCharacterRef* parent : {&m_father, &m_mother})
        if (const CCharacter* found = FindCharacter(*parent); found != nullptr && found->IsChild(other))
            return true;
    return false;
}

CCharacterRefList CCharacter::GetSiblings() const
{
    CCharacterRefList siblings;
    for (const CCharacterRef* parent : {&m_father, &m_mother}) {
        const CCharacter* found = FindCharacter(*parent);
        if (found == nullptr)
            continue;
        for (const auto* node = found->m_children.GetHead(); node != nullptr; node = node->GetNext()) {
            const CId& id = node->GetValue().GetId();
            // Full siblings turn up under both parents and are added once; he himself is left out.
            if (id != GetId() && !ContainsCharacter(siblings, id))
                siblings.PushBack(node->GetValue());
        }
    }
    return siblings;
}

// Covers parents, siblings, grandparents, children and grandchildren, but not uncles or cousins.
// The father and mother of both people are looked at, so the answer does not depend on who asks.
bool CCharacter::IsCloseRelative(const CCharacter& other) const
{
    // The null character has no id of its own to compare.
    if (!IsValid() || !other.IsValid())
        return false;
    const CId otherId = other.GetId();
    const CId selfId = GetId();
    // Parents, siblings through a parent, grandparents.
    if (const CCharacter* father = FindCharacter(m_father)) {
        // Compared only once the father has been found; otherwise two people without a known
        // father would match through their empty ids.
        if (otherId == m_father.GetId() || other.m_father.GetId() == m_father.GetId() ||
            otherId == father->m_father.GetId() || otherId == father->m_mother.GetId())
            return true;
    }
    if (const CCharacter* mother = FindCharacter(m_mother)) {
        if (otherId == m_mother.GetId() || other.m_mother.GetId() == m_mother.GetId() ||
            otherId == mother->m_father.GetId() || otherId == mother->m_mother.GetId())
            return true;
    }
    // Children and grandchildren.
    if (const CCharacter* father = FindCharacter(other.m_father)) {
        if (other.m_father.GetId() == selfId || father->m_father.GetId() == selfId ||
            father->m_mother.GetId() == selfId)
            return true;
    }
    if (const CCharacter* mother = FindCharacter(other.m_mother)) {
        if (other.m_mother.GetId() == selfId || mother->m_father.GetId() == selfId ||
            mother->m_mother.GetId() == selfId)
            return true;
    }
    return false;
}

// Returns the sum to be paid for the marriage and names who pays it. Define 6 is the basic amount;
// a groom with a family who marries a bride without one gets define 7.
CFixedPoint CCharacter::GetMarriagePortion(const CCharacter& bride, CCharacterRef& payer, const CDate& today) const
{
    const int64_t p6 = GetDefines().GetCharacter(6).GetThousandths();
    const int64_t p7 = GetDefines().GetCharacter(7).GetThousandths();
    int64_t amount = p6;
    const CFamily& groomFamily = GetFamily();
    const CFamily& brideFamily = bride.GetFamily();
    if (groomFamily.IsValid() && !brideFamily.IsValid())
        amount = p7;
    if (groomFamily.IsValid() && brideFamily.IsValid()) {
        const int64_t divisor = int64_t{brideFamily.GetPrestige()} * 1000;
        // Ratio of the two prestiges in thousandths: 30 for the groom and 20 for the bride gives
        // 1500, so a basic amount of 100000 becomes 150000, unless define 7 is lower and caps it.
        const int64_t ratio = divisor != 0 ? int64_t{groomFamily.GetPrestige()} * 1000 * 1000 / divisor : -1;
        amount = std::min(ratio * p6 / 1000, p7);
    }
    // The bride's father pays while he lives, and otherwise his oldest son. If neither is found,
    // payer keeps what the caller put in.
    if (const CCharacter* father = FindCharacter(bride.m_father)) {
        if (father->IsLiving(today))
            payer = bride.m_father;
        else if (const CCharacter& son = father->GetOldestSon(); son.IsRegistered())
            payer = MakeCharacterRef(son);
    }
    return CFixedPoint::FromThousandths(static_cast<int32_t>(amount));
}

// Makes the friendship mutual. Any rivalry ends first, even if the other turns out to be dead and
// no friendship follows.
void CCharacter::AddFriend(CCharacter& other, const CDate& today)
{
    const CCharacterRef reference = MakeCharacterRef(other);
    RemoveRival(reference);
    if (!other.IsLiving(today))
        return;
    if (!IsFriend(reference))
        m_friends.PushBack(reference);
    // His own entry is already in the list, so the call on the other side finds it and does not
    // call back again.
    if (!other.IsFriend(MakeCharacterRef(*this)))
        other.AddFriend(*this, today);
}

// The mirror image of AddFriend: friendship ends first, and the rivalry is entered on both sides.
void CCharacter::AddRival(CCharacter& other, const CDate& today)
{
    const CCharacterRef reference = MakeCharacterRef(other);
    RemoveFriend(reference);
    if (!other.IsLiving(today))
        return;
    if (!IsRival(reference))
        m_rivals.PushBack(reference);
    if (!other.IsRival(MakeCharacterRef(*this)))
        other.AddRival(*this, today);
}

void CCharacter::RemoveFriend(const CCharacterRef& other)
{
    CCharacter* found = FindCharacter(other);
    if (found == nullptr)
        return;
    // Removed here before the other side is asked, so that its call back to this one does not
    // repeat. RemoveRival follows the same order.
    RemoveFromList(m_friends, other.GetId());
    if (found->IsFriend(MakeCharacterRef(*this)))
        found->RemoveFriend(MakeCharacterRef(*this));
}

void CCharacter::RemoveRival(const CCharacterRef& other)
{
    CCharacter* found = FindCharacter(other);
    if (found == nullptr)
        return;
    RemoveFromList(m_rivals, other.GetId());
    if (found->IsRival(MakeCharacterRef(*this)))
        found->RemoveRival(MakeCharacterRef(*this));
}

// Called on the mother, who carries the entry; the father is kept as a reference.
void CCharacter::AddUnbornChild(const CCharacter& father, bool bastard, const CDate& today)
{
    CDate due = today;
    // Nine months ahead. Late in the year the sum passes the last month, and SetMonth has to carry
    // it into the next year.
    due.SetMonth(due.GetMonth() + 9);
    m_unborn.PushBack(CUnbornChild(MakeCharacterRef(*this), MakeCharacterRef(father), due, bastard));
}
