// The game's block: what a save game holds and a joining machine receives,
// in its fixed order, and how each statement is read back. A save is outside
// input (a file, or the block a host sends), so every statement is bounded:
// an unknown key's value is skipped whole with a log line, repeated
// statements stop at their bound, ids and tags are checked before use.
#include "game/state/gamestate.h"

#include "engine/platform/log.h"
#include "engine/script/idtables.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"
#include "game/ai/airandom.h"
#include "game/character/character.h"
#include "game/character/family.h"
#include "game/character/objective.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/country/diplomacy.h"
#include "game/country/territory.h"
#include "game/definitions/religion.h"
#include "game/definitions/unitcounters.h"
#include "game/economy/trademanager.h"
#include "game/events/eventmanager.h"
#include "game/map/construction.h"
#include "game/map/province.h"
#include "game/map/valueblock.h"
#include "game/military/combatmanager.h"
#include "game/military/hordes.h"
#include "game/military/war.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace
{
// A block value is what the statement must carry; anything else is
// recorded as malformed (and was a single token, already consumed).
bool ExpectBlock(CScriptReader& reader)
{
    if (reader.GetValue().Is(TOKEN_OPEN_BRACE))
        return true;
    reader.ReportMalformed();
    return false;
}

// A statement past its bound: logged once per kind and read, its block
// skipped.
void RefuseOverBound(CScriptReader& reader, const char* what, int32_t bound, int32_t& read)
{
    if (read == bound)
        TARN_LOG(LOG_ERROR) << "The game read holds more than " << bound << " " << what << "; the rest from line "
                            << reader.GetLine() << " of " << reader.GetFileName() << " are skipped\n";
    if (read <= bound)
        ++read;
    reader.SkipBlock();
}

} // namespace

bool CGameState::AdmitReadUnit(CScriptReader& reader)
{
    if (m_readUnits < MAX_SAVED_UNITS) {
        ++m_readUnits;
        return true;
    }
    RefuseOverBound(reader, "armies and fleets", MAX_SAVED_UNITS, m_readUnits);
    return false;
}

namespace
{
// The rebels' and pirates' generator: "world_orders={ seed draws }".
constexpr const char* WORLD_ORDERS_KEY = "world_orders";
// The generator of the computer's event choices: "event_choices={ seed draws }".
constexpr const char* EVENT_CHOICES_KEY = "event_choices";
// The fired events that wait for a choice, after the characters their
// scopes may name: "awaited_choices={ choice={ event={ ... } scope={ ... } } }".
constexpr const char* AWAITED_CHOICES_KEY = "awaited_choices";
// The null country's block, which no tag names.
constexpr std::string_view NULL_COUNTRY_KEY = "null_country";
// The main province of every territory: "territory_mains={ id id ... }".
constexpr const char* TERRITORY_MAINS_KEY = "territory_mains";
// The members of every territory of more than one province in their order,
// each list after its length, country by country as the mains are written:
// "territory_members={ 3 id id id 2 id id ... }".
constexpr const char* TERRITORY_MEMBERS_KEY = "territory_members";
// The province lists of the countries whose order is not that of their ids:
// "province_orders={ RED={ owned={ id ... } controlled={ ... } cores={ ... } } }".
constexpr const char* PROVINCE_ORDERS_KEY = "province_orders";
constexpr std::array<std::string_view, CCountry::PROVINCE_LIST_COUNT> PROVINCE_LIST_KEYS = {"owned", "controlled",
                                                                                             "cores"};

// The country a statement of a block by countries names; an invalid tag,
// the statement refused, for a tag the game does not hold, a value of the
// other form, or more statements than countries.
CCountryTag ReadCountryKey(CScriptReader& reader, size_t held, bool block)
{
    const CCountryTag tag = GetCountryDatabase().FindTag(std::string(reader.GetKey().GetTextView()));
    if (!tag.IsValid() || tag.GetCountry() == nullptr || reader.GetValue().Is(TOKEN_OPEN_BRACE) != block ||
        held >= static_cast<size_t>(GetCountryDatabase().GetCount())) {
        reader.ReportUnexpected();
        return CCountryTag();
    }
    return tag;
}

// The countries' manpower limits where they differ from what the provinces
// give now (the limit follows them only at its moments):
// "max_manpower={ RED=26.988 ... }".
constexpr const char* MAX_MANPOWER_KEY = "max_manpower";

class CMaxManpowers final : public CPersistent
{
public:
    std::vector<std::pair<CCountryTag, CFixedPoint>> countries;

    void Write(CScriptWriter& writer) const override
    {
        for (const auto& [tag, value] : countries)
            writer.WriteNamedFixedPoint(tag.GetLetters(), value);
    }
    void HandleToken(CScriptReader& reader, int32_t /*keyId*/) override
    {
        const CCountryTag tag = ReadCountryKey(reader, countries.size(), false);
        if (!tag.IsValid())
            return;
        CFixedPoint value;
        if (reader.ReadFixedPoint(value))
            countries.emplace_back(tag, value);
    }
};

// One country's lists of a save's "province_orders", each bounded.
class CProvinceOrder final : public CPersistent
{
public:
    explicit CProvinceOrder(size_t bound) : m_bound(bound) {}

    std::array<std::vector<int32_t>, CCountry::PROVINCE_LIST_COUNT> lists;

    void Write(CScriptWriter& writer) const override
    {
        for (size_t list = 0; list < lists.size(); ++list)
            if (!lists[list].empty())
                WriteNamedIntegerList(writer, std::string(PROVINCE_LIST_KEYS[list]), lists[list]);
    }
    void HandleToken(CScriptReader& reader, int32_t /*keyId*/) override
    {
        const auto key = std::find(PROVINCE_LIST_KEYS.begin(), PROVINCE_LIST_KEYS.end(), reader.GetKey().GetTextView());
        if (key == PROVINCE_LIST_KEYS.end()) {
            reader.ReportUnexpected();
            return;
        }
        std::vector<int32_t>& list = lists[static_cast<size_t>(key - PROVINCE_LIST_KEYS.begin())];
        list.clear();
        ReadValueBlock(reader, [&](const CToken& token) {
            int number = 0;
            if (token.ToIntAnyBase(number) && list.size() < m_bound)
                list.push_back(number);
        });
    }

private:
    size_t m_bound;
};

// The outer block: the countries' lists by tag, as written or as read.
class CProvinceOrders final : public CPersistent
{
public:
    explicit CProvinceOrders(size_t bound) : m_bound(bound) {}

    std::vector<std::pair<CCountryTag, CProvinceOrder>> countries;

    void Write(CScriptWriter& writer) const override
    {
        for (const auto& [tag, order] : countries)
            writer.WriteNamedObject(tag.GetLetters(), order);
    }
    void HandleToken(CScriptReader& reader, int32_t /*keyId*/) override
    {
        const CCountryTag tag = ReadCountryKey(reader, countries.size(), true);
        if (!tag.IsValid())
            return;
        countries.emplace_back(tag, CProvinceOrder(m_bound));
        ReadObjectBlock(reader, countries.back().second);
    }

private:
    size_t m_bound;
};

// Whether the character's objectives are saved: he lives today, or has no
// death date yet (an unset date lies in year 1).
bool KeepsObjectives(const CCharacter& character, const CDate& today)
{
    return character.GetDeathDate().GetYear() < 2 || character.IsLiving(today);
}

// The key as a whole decimal number.
bool KeyAsNumber(const CToken& key, int32_t& number)
{
    const std::string_view text = key.GetTextView();
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
}
} // namespace

void CGameState::Write(CScriptWriter& writer) const
{
    writer.WriteString(KEYWORD_DATE, m_date.ToString());
    const CCountryDatabase& countries = GetCountryDatabase();
    const CCountry* player = m_playerTagIndex > 0 ? countries.GetCountry(m_playerTagIndex) : nullptr;
    writer.WriteString(KEYWORD_PLAYER, player != nullptr ? player->GetTag().GetLetters() : std::string("---"));
    WriteUnitCounters(writer);
    writer.WriteInt(KEYWORD_UNIT, GetSubunitCounter());
    // The computer players' generator goes on where it stood, and so do
    // the rebels' and pirates'.
    writer.WriteUnsigned(KEYWORD_SEED, GetAIRandomState());
    WriteNamedIntegerList(writer, WORLD_ORDERS_KEY, {m_worldOrdersSeed, m_worldOrdersDraws});
    // And so does the generator of the computer's event choices, once it
    // drew.
    if (const CEventManager::SChoiceState choices = GetEventManager().GetChoiceState(); choices.seeded)
        WriteNamedIntegerList(writer, EVENT_CHOICES_KEY, {choices.seed, choices.draws});

    // The highest number of every run-time id type in use, the ids the
    // constructions hold for what they will raise, and this machine's
    // counter, which may have given out more.
    std::vector<CId> highest(kSavedIdCounterCount);
    CollectHighestIdNumbers(highest);
    for (const CProvince* province : m_provinces)
        if (province != nullptr)
            for (const auto& construction : province->GetConstructions())
                if (const auto* military = dynamic_cast<const CMilitaryConstruction*>(construction.get())) {
                    RaiseIdNumber(highest, military->GetUnitId());
                    RaiseIdNumber(highest, military->GetRegimentId());
                }
    RaiseToOwnIdCounter(highest);

    const CFamilyDatabase& families = CFamilyDatabase::GetInstance();
    writer.WriteObject(KEYWORD_CHARACTER, families);
    for (const auto* node = families.GetLiving().GetHead(); node != nullptr; node = node->GetNext()) {
        const CCharacter& character = *node->GetValue();
        if (node->IsRemoved() || !KeepsObjectives(character, m_date))
            continue;
        // Finished objectives too: the types a character already took are
        // those he does not take again.
        for (const std::unique_ptr<CObjective>& objective : character.GetObjectives())
            writer.WriteObject(KEYWORD_ACTIVE_OBJECTIVE, *objective);
    }
    if (m_hordes != nullptr)
        m_hordes->Write(writer);

    for (const CId& entry : highest)
        if (entry.GetNumber() != 0)
            writer.WriteKeyedId(KEYWORD_ID, entry);

    // The null religion too: it holds a share of the world, which its omen
    // chance follows.
    for (const CReligion* religion : GetReligionDatabase().GetReligions()) {
        if (religion->IsValid() && religion->GetDate().GetYear() > 0 && religion->IsEnabled())
        {
            writer.WriteKey(KEYWORD_ENABLE);
            writer.WriteValue(CToken(religion->GetName()));
            writer.WriteToken(TOKEN_LINE_BREAK);
        }
        writer.WriteNamedFixedPoint(religion->GetName(), religion->GetShare());
    }

    for (const CProvince* province : m_provinces) {
        if (province == nullptr || province->GetId() == 0)
            continue;
        writer.WriteIndent();
        writer.WriteValue(CToken(static_cast<int>(province->GetId())));
        writer.WriteToken(TOKEN_EQUALS);
        province->WriteBlock(writer);
    }
    for (int32_t index = 1; index < countries.GetCount(); ++index) {
        const CCountry& country = *countries.GetCountry(index);
        writer.WriteNamedObject(country.GetTag().GetLetters(), country);
    }
    // The null country at index 0 has a state of its own, which a new game
    // gave it (stability, relations that drift, ...) and the days read.
    if (countries.GetCount() > 0)
        writer.WriteNamedObject(std::string(NULL_COUNTRY_KEY), *countries.GetCountry(0));
    // A territory chooses its main province only as its provinces change,
    // on the populations of that day: the territories a load builds anew
    // take back the main provinces the game held.
    std::vector<int32_t> mains;
    for (int32_t index = 0; index < countries.GetCount(); ++index)
        for (const CTerritory* territory : countries.GetCountry(index)->GetTerritories())
            if (territory != nullptr && territory->GetMainProvince() != 0)
                mains.push_back(territory->GetMainProvince());
    WriteNamedIntegerList(writer, TERRITORY_MAINS_KEY, mains);
    std::vector<int32_t> members;
    for (int32_t index = 0; index < countries.GetCount(); ++index)
        for (const CTerritory* territory : countries.GetCountry(index)->GetTerritories())
            if (territory != nullptr && territory->GetProvinces().size() > 1) {
                members.push_back(static_cast<int32_t>(territory->GetProvinces().size()));
                for (const CProvince* province : territory->GetProvinces())
                    members.push_back(province->GetId());
            }
    WriteNamedIntegerList(writer, TERRITORY_MEMBERS_KEY, members);
    WriteProvinceOrders(writer);
    // From index 1, as the countries' blocks (the null country raises none).
    CMaxManpowers manpowers;
    for (int32_t index = 1; index < countries.GetCount(); ++index) {
        const CCountry& country = *countries.GetCountry(index);
        if (country.GetMaxManpower() != country.ComputeMaxManpower())
            manpowers.countries.emplace_back(country.GetTag(), country.GetMaxManpower());
    }
    if (!manpowers.countries.empty())
        writer.WriteNamedObject(MAX_MANPOWER_KEY, manpowers);

    writer.WriteObject(KEYWORD_DIPLOMACY, GetDiplomacy());
    writer.WriteObject(KEYWORD_COMBAT, CCombatManager::GetInstance());
    if (m_unattachedBattlesWar != nullptr)
        writer.WriteObject(KEYWORD_WAR, *m_unattachedBattlesWar);
    for (const std::unique_ptr<CWar>& war : GetActiveWars().GetWars())
        writer.WriteObject(KEYWORD_ACTIVE_WAR, *war);
    for (const std::unique_ptr<CWar>& war : GetPreviousWars().GetWars())
        writer.WriteObject(KEYWORD_PREVIOUS_WAR, *war);

    if (m_hordes != nullptr && !m_hordes->GetBarbarianNameKeys().empty()) {
        writer.WriteKey(KEYWORD_BARBARIAN_NAMES);
        writer.WriteToken(TOKEN_OPEN_BRACE);
        for (const std::string& key : m_hordes->GetBarbarianNameKeys()) {
            writer.WriteValue(CToken(key));
            writer.WriteToken(TOKEN_SPACE);
        }
        writer.WriteToken(TOKEN_CLOSE_BRACE);
        writer.WriteToken(TOKEN_LINE_BREAK);
    }
    writer.WriteObject(KEYWORD_INCOME_STATISTICS, m_incomeStatistics);
    writer.WriteObject(KEYWORD_NATION_SIZE_STATISTICS, m_nationSizeStatistics);
    writer.WriteObject(KEYWORD_TRADE_ROUTES, GetTradeManager());
    // A machine that joins, or a game loaded, while an event waits for its
    // choice takes the choice when it comes.
    GetEventManager().WriteAwaitedChoices(writer, AWAITED_CHOICES_KEY);
    WriteDifficulty(writer);
}

void CGameState::HandleToken(CScriptReader& reader, int32_t keyId)
{
    // The statements of single values: a block in their place is refused
    // whole, so that its inner statements are not taken for the game's.
    switch (keyId) {
    case KEYWORD_DATE:
    case KEYWORD_PLAYER:
    case KEYWORD_REBEL:
    case KEYWORD_HORDE_ID:
    case KEYWORD_UNIT:
    case KEYWORD_SEED:
    case KEYWORD_ENABLE:
        if (reader.GetValue().Is(TOKEN_OPEN_BRACE)) {
            reader.ReportUnexpected();
            return;
        }
        break;
    default:
        break;
    }
    switch (keyId) {
    case KEYWORD_DATE: {
        std::string text;
        reader.ReadString(text);
        CDate date;
        date.Parse(text);
        m_date = date;
        CFamilyDatabase::GetInstance().SetToday(m_date);
        break;
    }
    case KEYWORD_PLAYER:
        // The player's country is chosen again by the players.
        reader.SkipBlock();
        break;
    case KEYWORD_REBEL:
    case KEYWORD_HORDE_ID:
        ReadUnitCounter(reader, keyId);
        break;
    case KEYWORD_UNIT:
        SetSubunitCounter(reader.GetValue().ToInt());
        break;
    case KEYWORD_SEED: {
        uint32_t state = 0;
        if (reader.ReadUnsigned(state))
            SeedAIRandom(state);
        break;
    }
    case KEYWORD_CHARACTER:
        if (ExpectBlock(reader))
            CFamilyDatabase::GetInstance().ReadBlock(reader);
        break;
    case KEYWORD_ACTIVE_OBJECTIVE:
        ReadActiveObjective(reader);
        break;
    case KEYWORD_HORDE:
        if (!ExpectBlock(reader))
            break;
        if (m_hordes == nullptr || m_readHordes >= MAX_SAVED_HORDES) {
            RefuseOverBound(reader, "hordes", MAX_SAVED_HORDES, m_readHordes);
            break;
        }
        ++m_readHordes;
        m_hordes->ReadHorde(reader);
        break;
    case KEYWORD_ID: {
        if (!ExpectBlock(reader))
            break;
        if (m_readIds >= MAX_SAVED_ID_STATEMENTS) {
            RefuseOverBound(reader, "id statements", MAX_SAVED_ID_STATEMENTS, m_readIds);
            break;
        }
        ++m_readIds;
        // Only this machine's own run-time type moves its counter.
        ResumeIdCounter(reader.ReadId());
        break;
    }
    case KEYWORD_ENABLE: {
        std::string name;
        reader.ReadString(name);
        if (CReligion* religion = GetReligionDatabase().GetReligion(name); religion != nullptr && religion->IsValid())
            religion->SetEnabled(true);
        break;
    }
    case KEYWORD_DIPLOMACY:
        if (ExpectBlock(reader))
            GetDiplomacy().ReadBlock(reader);
        break;
    case KEYWORD_INCOME_STATISTICS:
        if (ExpectBlock(reader))
            m_incomeStatistics.ReadBlock(reader);
        break;
    case KEYWORD_NATION_SIZE_STATISTICS:
        if (ExpectBlock(reader))
            m_nationSizeStatistics.ReadBlock(reader);
        break;
    case KEYWORD_COMBAT:
        if (ExpectBlock(reader))
            CCombatManager::GetInstance().ReadBlock(reader);
        break;
    case KEYWORD_TRADE_ROUTES:
        if (ExpectBlock(reader))
            GetTradeManager().ReadBlock(reader);
        break;
    case KEYWORD_WAR:
        if (ExpectBlock(reader) && m_unattachedBattlesWar != nullptr)
            m_unattachedBattlesWar->ReadBlock(reader);
        else
            reader.SkipBlock();
        break;
    case KEYWORD_ACTIVE_WAR:
    case KEYWORD_PREVIOUS_WAR:
        ReadWar(reader, keyId == KEYWORD_ACTIVE_WAR);
        break;
    case KEYWORD_BARBARIAN_NAMES:
        ReadBarbarianNames(reader);
        break;
    default:
        if (reader.GetKey().GetTextView() == WORLD_ORDERS_KEY) {
            ReadWorldOrders(reader);
            break;
        }
        if (reader.GetKey().GetTextView() == TERRITORY_MAINS_KEY) {
            ReadTerritoryMains(reader);
            break;
        }
        if (reader.GetKey().GetTextView() == TERRITORY_MEMBERS_KEY) {
            ReadTerritoryMembers(reader);
            break;
        }
        if (reader.GetKey().GetTextView() == MAX_MANPOWER_KEY) {
            CMaxManpowers manpowers;
            m_savedMaxManpowers.clear();
            if (ReadObjectBlock(reader, manpowers))
                m_savedMaxManpowers = std::move(manpowers.countries);
            break;
        }
        if (reader.GetKey().GetTextView() == PROVINCE_ORDERS_KEY) {
            ReadProvinceOrders(reader);
            break;
        }
        if (reader.GetKey().GetTextView() == EVENT_CHOICES_KEY) {
            if (ExpectBlock(reader)) {
                std::array<int32_t, 2> values{};
                ReadIntegerBlock(reader, values);
                GetEventManager().ResumeChoices(values[0], values[1]);
            }
            break;
        }
        if (reader.GetKey().GetTextView() == AWAITED_CHOICES_KEY) {
            GetEventManager().ReadAwaitedChoices(reader);
            break;
        }
        if (!ReadDifficulty(reader, keyId))
            ReadKeyedBlock(reader);
        break;
    }
}

void CGameState::ReadTerritoryMains(CScriptReader& reader)
{
    // One for each territory at most, which holds a province at least.
    const size_t bound = m_provinces.size();
    m_savedTerritoryMains.clear();
    ReadValueBlock(reader, [&](const CToken& token) {
        int number = 0;
        if (token.ToIntAnyBase(number) && FindProvince(number) != nullptr && m_savedTerritoryMains.size() < bound)
            m_savedTerritoryMains.push_back(number);
    });
}

void CGameState::ReadTerritoryMembers(CScriptReader& reader)
{
    // Every province once at most, with a length before each list.
    const size_t bound = 2 * m_provinces.size();
    m_savedTerritoryMembers.clear();
    ReadValueBlock(reader, [&](const CToken& token) {
        int number = 0;
        if (token.ToIntAnyBase(number) && m_savedTerritoryMembers.size() < bound)
            m_savedTerritoryMembers.push_back(number);
    });
}

void CGameState::RestoreTerritoryMembers()
{
    const std::span<const int32_t> saved(m_savedTerritoryMembers);
    for (size_t at = 0; at < saved.size();) {
        const int32_t length = saved[at++];
        if (length < 1 || static_cast<size_t>(length) > saved.size() - at) {
            TARN_LOG(LOG_ERROR) << "The saved order of the territories' members breaks off at value " << at
                                << "; the rest are taken as the load built them\n";
            break;
        }
        const std::span<const int32_t> members = saved.subspan(at, static_cast<size_t>(length));
        at += static_cast<size_t>(length);
        if (const CProvince* province = FindProvince(members.front()))
            if (CTerritory* territory = province->GetTerritory())
                territory->TakeProvinceOrder(members);
    }
    m_savedTerritoryMembers.clear();
}

void CGameState::RestoreTerritoryMains()
{
    for (const int32_t id : m_savedTerritoryMains)
        if (const CProvince* province = FindProvince(id))
            if (CTerritory* territory = province->GetTerritory())
                territory->TakeMainProvince(id);
    // The mains were written country by country in the order each listed
    // its territories: the countries list them in that order again (those
    // the save did not name after them, as they stand).
    if (!m_savedTerritoryMains.empty()) {
        std::vector<size_t> rank(m_provinces.size(), m_savedTerritoryMains.size());
        for (size_t at = m_savedTerritoryMains.size(); at-- > 0;)
            if (const auto id = static_cast<size_t>(m_savedTerritoryMains[at]); id < rank.size())
                rank[id] = at;
        const auto rankOf = [&rank](const CTerritory* territory) {
            const auto id = static_cast<size_t>(territory->GetMainProvince());
            return id < rank.size() ? rank[id] : rank.size();
        };
        const CCountryDatabase& countries = GetCountryDatabase();
        for (int32_t index = 0; index < countries.GetCount(); ++index) {
            CCountry& country = *countries.GetCountry(index);
            std::vector<CTerritory*> territories(country.GetTerritories().begin(), country.GetTerritories().end());
            std::vector<CTerritory*> ordered = territories;
            std::stable_sort(ordered.begin(), ordered.end(),
                             [&](const CTerritory* a, const CTerritory* b) { return rankOf(a) < rankOf(b); });
            if (ordered == territories)
                continue;
            country.ClearTerritories();
            for (CTerritory* territory : ordered)
                country.AddTerritory(territory);
        }
    }
    m_savedTerritoryMains.clear();
}

void CGameState::WriteProvinceOrders(CScriptWriter& writer) const
{
    CProvinceOrders orders(m_provinces.size());
    const CCountryDatabase& countries = GetCountryDatabase();
    for (int32_t index = 1; index < countries.GetCount(); ++index) {
        const CCountry& country = *countries.GetCountry(index);
        CProvinceOrder order(m_provinces.size());
        bool any = false;
        for (int32_t list = 0; list < CCountry::PROVINCE_LIST_COUNT; ++list) {
            const CList<int32_t>& held = country.GetProvinceList(static_cast<CCountry::EProvinceList>(list));
            std::vector<int32_t> ids(held.begin(), held.end());
            if (std::is_sorted(ids.begin(), ids.end()))
                continue;
            order.lists[static_cast<size_t>(list)] = std::move(ids);
            any = true;
        }
        if (any)
            orders.countries.emplace_back(country.GetTag(), std::move(order));
    }
    if (!orders.countries.empty())
        writer.WriteNamedObject(PROVINCE_ORDERS_KEY, orders);
}

void CGameState::ReadProvinceOrders(CScriptReader& reader)
{
    CProvinceOrders orders(m_provinces.size());
    m_savedProvinceOrders.clear();
    if (!ReadObjectBlock(reader, orders))
        return;
    for (auto& [tag, order] : orders.countries)
        m_savedProvinceOrders.push_back({tag, std::move(order.lists)});
}

void CGameState::RestoreProvinceOrders()
{
    for (const SSavedProvinceOrder& saved : m_savedProvinceOrders)
        if (CCountry* country = saved.tag.GetCountry())
            for (int32_t list = 0; list < CCountry::PROVINCE_LIST_COUNT; ++list)
                if (!saved.lists[static_cast<size_t>(list)].empty())
                    country->OrderProvinceList(static_cast<CCountry::EProvinceList>(list),
                                               saved.lists[static_cast<size_t>(list)]);
    m_savedProvinceOrders.clear();
}

void CGameState::ReadWorldOrders(CScriptReader& reader)
{
    if (!ExpectBlock(reader))
        return;
    std::array<int32_t, 2> values{};
    ReadIntegerBlock(reader, values);
    const auto [seed, draws] = values;
    // The generator goes on after the draws the saved game made; a negative
    // count is no count and starts it at the seed.
    m_worldOrdersSeed = seed;
    m_worldOrdersDraws = std::max(draws, 0);
    m_worldOrdersRandom.Seed(seed);
    m_worldOrdersRandom.Skip(m_worldOrdersDraws);
}

void CGameState::ReadActiveObjective(CScriptReader& reader)
{
    if (!ExpectBlock(reader))
        return;
    if (m_readObjectives >= MAX_SAVED_OBJECTIVES) {
        RefuseOverBound(reader, "objectives", MAX_SAVED_OBJECTIVES, m_readObjectives);
        return;
    }
    ++m_readObjectives;
    auto objective = std::make_unique<CObjective>();
    objective->ReadBlock(reader);
    CCharacter* character = objective->GetParentCharacter();
    // An objective of nobody real is dropped (and freed here).
    if (character == nullptr || !character->IsValid())
        return;
    character->AddObjective(std::move(objective));
}

void CGameState::ReadWar(CScriptReader& reader, bool active)
{
    if (!ExpectBlock(reader))
        return;
    if (m_readWars >= MAX_SAVED_WARS) {
        RefuseOverBound(reader, "wars", MAX_SAVED_WARS, m_readWars);
        return;
    }
    ++m_readWars;
    auto war = std::make_unique<CWar>();
    war->ReadBlock(reader);
    (active ? GetActiveWars() : GetPreviousWars()).Add(std::move(war));
}

void CGameState::ReadBarbarianNames(CScriptReader& reader)
{
    if (!ExpectBlock(reader))
        return;
    // Bare words up to the list's end, each into the next place of the
    // table; words past its end are dropped.
    std::vector<std::string> keys;
    const size_t size = m_hordes != nullptr ? m_hordes->GetBarbarianNameKeys().size() : 0;
    CTokenSource& source = reader.GetSource();
    // Blocks have no place in the list: one is skipped whole.
    int32_t nested = 0;
    while (!reader.PeekToken().Is(TOKEN_END_OF_INPUT)) {
        source.ReadToken();
        const CToken& token = source.GetToken();
        if (token.Is(TOKEN_CLOSE_BRACE)) {
            if (nested == 0)
                break;
            --nested;
        } else if (token.Is(TOKEN_OPEN_BRACE)) {
            if (nested == 0)
                reader.ReportMalformed();
            ++nested;
        } else if (nested == 0 && keys.size() < size) {
            keys.emplace_back(token.GetTextView());
        }
    }
    if (m_hordes != nullptr)
        m_hordes->SetBarbarianNameKeys(keys);
}

void CGameState::ReadKeyedBlock(CScriptReader& reader)
{
    const CToken& key = reader.GetKey();
    int32_t number = 0;
    if (KeyAsNumber(key, number) && number > 0 && number < GetProvinceCount()) {
        if (CProvince* province = m_provinces[static_cast<size_t>(number)]; province != nullptr && ExpectBlock(reader))
            province->ReadBlock(reader);
        return;
    }
    const std::string name(key.GetTextView());
    if (CReligion* religion = GetReligionDatabase().GetReligion(name);
        religion != nullptr && (religion->IsValid() || religion == &GetNoReligion())) {
        if (reader.GetValue().Is(TOKEN_OPEN_BRACE)) {
            reader.ReportUnexpected();
            return;
        }
        CFixedPoint share;
        if (reader.ReadFixedPoint(share))
            religion->SetShare(share);
        return;
    }
    if (name == NULL_COUNTRY_KEY && GetCountryDatabase().GetCount() > 0) {
        if (ExpectBlock(reader))
            GetCountryDatabase().GetCountry(0)->ReadBlock(reader);
        return;
    }
    const CCountryTag tag = GetCountryDatabase().FindTag(name);
    if (tag.IsValid()) {
        if (CCountry* country = tag.GetCountry(); country != nullptr && ExpectBlock(reader))
            country->ReadBlock(reader);
        return;
    }
    // A province, religion or country the game's data do not hold (or a
    // stray key): logged, and its block skipped whole, so that its inner
    // statements are not taken for the game's own.
    reader.ReportUnexpected();
}
