// The save blocks of a strategy and its entries.
#include "game/ai/aistrategy.h"

#include "game/map/gamelink.h"
#include "game/map/province.h"

#include <algorithm>
#include <utility>

// Keeps a country's weighted goals in lists sorted from largest value to smallest, merges new
// weights into them and reads and writes them as script blocks. Additions sum an amount into the
// matching entry or make a new one, drop results below 1 and put the rest back through Place,
// which keeps the order that its own search relies on. Entries read from a block go to Place
// directly, without merging or caps. Country lists also have a table of values by tag index, which
// must be rebuilt after each change because the lookups read the table and not the list.
bool CAIStrategyEntry::IsKnown() const
{
    if (m_kind == COUNTRY)
        return m_country.GetIndex() != 0;
    const CMap* map = GetMap();
    return m_province > 0 && (map == nullptr || m_province < map->GetProvinceCount());
}

std::string CAIStrategyEntry::Describe() const
{
    return m_kind == COUNTRY ? "country " + m_countryText : "province " + std::to_string(m_province);
}

// The kind itself is not written: the key of the enclosing block tells the reader which list, and
// so which kind, the entry belongs to.
void CAIStrategyEntry::Write(CScriptWriter& writer) const
{
    if (m_kind == BUILDING)
        writer.WriteString(KEYWORD_KEY, m_building);
    if (m_kind == COUNTRY)
        writer.WriteString(KEYWORD_ID, m_country.GetLetters());
    else
        writer.WriteInt(KEYWORD_ID, m_province);
    writer.WriteInt(KEYWORD_VALUE, m_value);
}

void CAIStrategyEntry::HandleToken(CScriptReader& reader, int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_ID:
        if (m_kind != COUNTRY)
            reader.ReadInt(m_province);
        else if (reader.ReadString(m_countryText))
            m_country = FindCountryTag(m_countryText);
        break;
    case KEYWORD_KEY:
        if (m_kind == BUILDING)
            reader.ReadString(m_building);
        break;
    case KEYWORD_VALUE: reader.ReadInt(m_value); break;
    default: reader.SkipBlock(); break;
    }
}

CAIStrategy::CAIStrategy() : m_date(GetDefines().GetStartDate()) {}

// The age counter is not reset, so entries added later still count as younger than those cleared.
// The index pass zeroes the country tables, which would otherwise go on answering for entries that
// are gone.
void CAIStrategy::Clear()
{
    for (auto& list : m_lists)
        list.clear();
    for (int32_t list = 0; list < LIST_COUNT; ++list)
        IndexCountries(static_cast<EList>(list));
}

void CAIStrategy::Write(CScriptWriter& writer) const
{
    writer.WriteBool(KEYWORD_INITIALIZED, m_initialized);
    writer.WriteBool(KEYWORD_CONSOLIDATE, m_consolidate);
    writer.WriteString(KEYWORD_DATE, m_date.ToString());
    writer.WriteBool(KEYWORD_STATIC, m_static);
    for (int32_t list = 0; list < LIST_COUNT; ++list)
        for (const CAIStrategyEntry& entry : m_lists[static_cast<size_t>(list)])
            writer.WriteObject(LIST_KEYS[static_cast<size_t>(list)], entry);
}

void CAIStrategy::HandleToken(CScriptReader& reader, int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_INITIALIZED: reader.ReadBool(m_initialized); return;
    case KEYWORD_CONSOLIDATE: reader.ReadBool(m_consolidate); return;
    case KEYWORD_DATE: ReadDate(reader, m_date); return;
    case KEYWORD_STATIC: reader.ReadBool(m_static); return;
    default: break;
    }
    // LIST_KEYS is laid out in the order of EList, so the position of the key is the list:
    // KEYWORD_CONQUER_PROV is at position 1, which is CONQUEST. The two orders must change
    // together.
    const auto key = std::find(LIST_KEYS.begin(), LIST_KEYS.end(), keyId);
    if (key == LIST_KEYS.end()) {
        reader.SkipBlock();
        return;
    }
    const auto list = static_cast<size_t>(key - LIST_KEYS.begin());
    CAIStrategyEntry entry(KindOf(list));
    if (!ReadObjectBlock(reader, entry))
        return;
    // Tested only once the whole block is read, since the id may stand anywhere in it.
    if (!entry.IsKnown()) {
        std::optional<CLogEntry> log;
        OpenLogEntry(log, "ai_strategy", __LINE__, LOG_ERROR)
            << "AI strategy of " << m_owner.GetLetters() << " names no " << entry.Describe() << std::endl;
        return;
    }
    Place(static_cast<EList>(list), entry);
    IndexCountries(static_cast<EList>(list));
}

// Precondition: the list is already sorted, or the binary search lands in the wrong spot.
void CAIStrategy::Place(EList list, CAIStrategyEntry entry)
{
    std::vector<CAIStrategyEntry>& entries = m_lists[list];
    // Age 0 marks an entry that was never placed. One that was taken out to be summed keeps its
    // age, so a change of weight does not make it younger.
    if (entry.GetAge() == 0)
        entry.SetAge(++m_nextAge);
    const auto after = std::upper_bound(entries.begin(), entries.end(), entry.GetValue(),
                                        [](int32_t value, const CAIStrategyEntry& held) {
                                            // Finds the first held value smaller than the new one.
                                            // With 40, 25, 25, 10 held, a new 25 goes before the
                                            // 10, behind its equals.
                                            return value > held.GetValue();
                                        });
    entries.insert(after, std::move(entry));
}

// The pointer is into the vector, so it holds only until the list is next changed.
template <typename TMatch>
CAIStrategyEntry* CAIStrategy::Find(EList list, TMatch matches)
{
    for (CAIStrategyEntry& entry : m_lists[list])
        if (matches(entry))
            return &entry;
    return nullptr;
}

CAIStrategyEntry CAIStrategyEntry::ForProvince(int32_t province, int32_t value)
{
    CAIStrategyEntry entry(PROVINCE);
    entry.m_province = province;
    entry.m_value = value;
    return entry;
}

CAIStrategyEntry CAIStrategyEntry::ForBuilding(const std::string& building, int32_t province, int32_t value)
{
    CAIStrategyEntry entry(BUILDING);
    entry.m_building = building;
    entry.m_province = province;
    entry.m_value = value;
    return entry;
}

CAIStrategyEntry CAIStrategyEntry::ForCountry(const CCountryTag& country, int32_t value)
{
    CAIStrategyEntry entry(COUNTRY);
    entry.m_country = country;
    entry.m_countryText = country.GetLetters();
    entry.m_value = value;
    return entry;
}

// The fresh entry already carries the weight as its value, so the weight is added only to a held
// one. The held entry leaves the list because its new value may belong at another position; if the
// caller does not place it again, it is gone.
template <typename TMatch>
std::pair<CAIStrategyEntry, bool> CAIStrategy::TakeOrMake(EList list, TMatch matches, const CAIStrategyEntry& fresh,
                                                          int32_t weight)
{
    const CAIStrategyEntry* held = Find(list, matches);
    if (held == nullptr)
        return {fresh, false};
    std::vector<CAIStrategyEntry>& entries = m_lists[list];
    const auto at = entries.begin() + (held - entries.data());
    CAIStrategyEntry taken = std::move(*at);
    entries.erase(at);
    taken.AddValue(weight);
    return {taken, true};
}

namespace
{
// How a list of provinces or countries takes an amount: the entry that
// `matches` finds (looked for only where it may be listed) is taken out,
// summed and placed again unless it falls below 1; otherwise a new entry
// from `make` is placed unless the amount is below 1. A new entry no larger
// than the last of a full list would be placed last and cut off at once: it
// only uses up its age. The list is cut to `cap`. Whether the list changed.
template <typename TMatch, typename TMake, typename TPlace>
bool AddToList(std::vector<CAIStrategyEntry>& entries, int32_t amount, size_t cap, bool mayBeListed, TMatch matches,
               TMake make, TPlace place, uint64_t& nextAge, CAIStrategyEntry::EKind kind)
{
    // When the caller rules out a listed entry, the search is skipped and the amount is treated as
    // new. A wrong promise would leave two entries for one province.
    const auto held = mayBeListed ? std::find_if(entries.begin(), entries.end(), matches) : entries.end();
    if (held != entries.end()) {
        CAIStrategyEntry taken = std::move(*held);
        entries.erase(held);
        taken.AddValue(amount);
        // The entry is already erased, so returning here is what removes it. A held 10 with an
        // amount of -10 ends this way, and the caller must learn of the change.
        if (taken.GetValue() < 1)
            return true;
        place(std::move(taken));
    } else if (amount < 1) {
        // A negative amount for something not listed has nothing to lower and must not create an
        // entry.
        return false;
    } else if (!entries.empty() && entries.size() >= cap && amount <= entries.back().GetValue()) {
        ++nextAge;
        // A list read longer than its cap is still cut.
        if (entries.size() <= cap)
            return false;
    } else {
        place(make());
    }
    if (entries.size() > cap)
        entries.resize(cap, CAIStrategyEntry(kind));
    return true;
}
} // namespace

void CAIStrategy::AddProvinceEntry(EList list, int32_t provinceId, int32_t amount, size_t cap, bool mayBeListed)
{
    if (amount == 0)
        return;
    AddToList(
        m_lists[list], amount, cap, mayBeListed, [&](const CAIStrategyEntry& e) { return e.GetProvince() == provinceId; },
        [&] { return CAIStrategyEntry::ForProvince(provinceId, amount); },
        [&](CAIStrategyEntry entry) { Place(list, std::move(entry)); }, m_nextAge, CAIStrategyEntry::PROVINCE);
}

// A province that is not found is still accepted. The refusal of an owned province covers negative
// amounts too, so its existing entry cannot be lowered through here.
void CAIStrategy::AddConquestProvince(int32_t provinceId, int32_t amount)
{
    const CProvince* province = FindProvince(provinceId);
    if (province != nullptr && province->IsOwnedBy(m_owner) && m_owner.IsValid())
        return;
    AddProvinceEntry(CONQUEST, provinceId, amount, CONQUEST_CAP);
}

void CAIStrategy::AddColonisationProvince(int32_t provinceId, int32_t amount)
{
    const CProvince* province = FindProvince(provinceId);
    if (province != nullptr && province->HasOwner())
        return;
    AddProvinceEntry(COLONISATION, provinceId, amount, SIZE_MAX);
}

void CAIStrategy::AddCountryEntry(EList list, const CCountryTag& country, int32_t amount, size_t cap)
{
    if (amount == 0 || country == m_owner)
        return;
    const bool changed = AddToList(
        m_lists[list], amount, cap, true, [&](const CAIStrategyEntry& e) { return e.GetCountry() == country; },
        [&] { return CAIStrategyEntry::ForCountry(country, amount); },
        [&](CAIStrategyEntry entry) { Place(list, std::move(entry)); }, m_nextAge, CAIStrategyEntry::COUNTRY);
    // AddToList returns false only when it left the entries as they were, so the table is still
    // right and the rebuild can be spared.
    if (changed)
        IndexCountries(list);
}

void CAIStrategy::AddThreat(const CCountryTag& country, int32_t amount)
{
    AddCountryEntry(THREATS, country, amount, SIZE_MAX);
}

void CAIStrategy::AddRival(const CCountryTag& country, int32_t amount)
{
    AddCountryEntry(RIVALS, country, amount, 4);
}

void CAIStrategy::AddHostilityTarget(const CCountryTag& country, int32_t amount)
{
    AddCountryEntry(HOSTILITY, country, amount, 7);
}

void CAIStrategy::AddFriend(const CCountryTag& country, int32_t amount)
{
    AddCountryEntry(FRIENDS, country, amount, 4);
}

void CAIStrategy::AddVassalTarget(const CCountryTag& country, int32_t amount)
{
    AddCountryEntry(VASSALS, country, amount, 10);
}

void CAIStrategy::AddProtege(const CCountryTag& country, int32_t amount)
{
    AddCountryEntry(PROTEGES, country, amount, 4);
}

// Building and province must both match, so one building wanted in two provinces makes two
// entries. The list has no cap.
void CAIStrategy::AddBuildingProvince(const std::string& building, int32_t provinceId, int32_t amount)
{
    if (amount == 0)
        return;
    const CAIStrategyEntry entry = TakeOrMake(
                                       BUILDINGS,
                                       [&](const CAIStrategyEntry& e) {
                                           return e.GetBuilding() == building && e.GetProvince() == provinceId;
                                       },
                                       CAIStrategyEntry::ForBuilding(building, provinceId, amount), amount)
                                       .first;
    // TakeOrMake has already taken a held entry out, so skipping Place deletes it; a fresh one
    // below 1 never gets in.
    if (entry.GetValue() >= 1)
        Place(BUILDINGS, entry);
}

// CountryValue falls back on this walk for tags with a negative index, which have no slot in the
// table.
int32_t CAIStrategy::SearchCountryValue(EList list, const CCountryTag& country) const
{
    for (const CAIStrategyEntry& entry : m_lists[list])
        if (entry.GetCountry() == country)
            return entry.GetValue();
    return 0;
}

void CAIStrategy::IndexCountries(EList list)
{
    if (KindOf(list) != CAIStrategyEntry::COUNTRY)
        return;
    SCountryIndex& index = m_countryIndex[list];
    // Zeroes only the slots filled last time, so the cost follows the number of entries and not
    // the size of the table, which never shrinks.
    for (const int32_t held : index.set)
        index.values[static_cast<size_t>(held)] = 0;
    index.set.clear();
    const std::vector<CAIStrategyEntry>& entries = m_lists[list];
    // From the last, so that the first entry of a country is the one kept.
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        const int32_t tagIndex = entry->GetCountry().GetIndex();
        // A negative index would become a huge position once cast to size_t.
        if (tagIndex < 0)
            continue;
        const auto at = static_cast<size_t>(tagIndex);
        if (at >= index.values.size())
            index.values.resize(at + 1, 0);
        // If a country is listed with 40 and then 25, the walk writes 25 first and 40 over it,
        // matching what SearchCountryValue returns. Its index then stands in the set twice, which
        // merely zeroes the slot twice.
        index.values[at] = entry->GetValue();
        index.set.push_back(tagIndex);
    }
}

int32_t CAIStrategy::GetConquestValue(int32_t provinceId) const
{
    for (const CAIStrategyEntry& entry : m_lists[CONQUEST])
        if (entry.GetProvince() == provinceId)
            return entry.GetValue();
    return 0;
}

// The match is exact: an entry made for province 0 is not found when asking about province 12.
int32_t CAIStrategy::GetBuildingValue(const std::string& building, int32_t provinceId) const
{
    for (const CAIStrategyEntry& entry : m_lists[BUILDINGS])
        if (entry.GetProvince() == provinceId && entry.GetBuilding() == building)
            return entry.GetValue();
    return 0;
}

// Uses this strategy's owner and caps, and entries new to it get ages of its own; flags and date
// are not taken over. The other strategy must be a different object, as the additions change the
// lists being walked. Caps apply after each addition: with rivals A 50, B 40, C 30, D 20 held,
// adding E 25 pushes D out, and a following D 10 is turned away instead of summing to 30.
void CAIStrategy::AddStrategy(const CAIStrategy& other)
{
    for (const CAIStrategyEntry& entry : other.m_lists[COLONISATION])
        AddColonisationProvince(entry.GetProvince(), entry.GetValue());
    for (const CAIStrategyEntry& entry : other.m_lists[CONQUEST])
        AddConquestProvince(entry.GetProvince(), entry.GetValue());
    for (const CAIStrategyEntry& entry : other.m_lists[BUILDINGS])
        AddBuildingProvince(entry.GetBuilding(), entry.GetProvince(), entry.GetValue());
    for (const CAIStrategyEntry& entry : other.m_lists[THREATS])
        AddThreat(entry.GetCountry(), entry.GetValue());
    for (const CAIStrategyEntry& entry : other.m_lists[HOSTILITY])
        AddHostilityTarget(entry.GetCountry(), entry.GetValue());
    for (const CAIStrategyEntry& entry : other.m_lists[FRIENDS])
        AddFriend(entry.GetCountry(), entry.GetValue());
    for (const CAIStrategyEntry& entry : other.m_lists[PROTEGES])
        AddProtege(entry.GetCountry(), entry.GetValue());
    for (const CAIStrategyEntry& entry : other.m_lists[RIVALS])
        AddRival(entry.GetCountry(), entry.GetValue());
    for (const CAIStrategyEntry& entry : other.m_lists[VASSALS])
        AddVassalTarget(entry.GetCountry(), entry.GetValue());
}

// Whatever is not named here counts as a country list, so a new list of provinces must be added to
// the test, or its ids would be read as country tags.
CAIStrategyEntry::EKind CAIStrategy::KindOf(size_t list)
{
    if (list == BUILDINGS)
        return CAIStrategyEntry::BUILDING;
    return list == COLONISATION || list == CONQUEST ? CAIStrategyEntry::PROVINCE : CAIStrategyEntry::COUNTRY;
}
