/*
 * Sets up and tears down the process-wide state the steps run in, and fills it with content that
 * depends on fixed formulas alone. CSampleWorld and CScratchMap each take over the working
 * directory, the directory settings and the map, so their lifetimes must not overlap. The
 * functions that walk countries, provinces, events or units find them through global databases, so
 * they need a CSampleWorld alive around them. The walks go in table, id or list order, which keeps
 * the order of digest bytes and random draws fixed.
 */
#include "app/determinism/workloadtools.h"

#include "engine/platform/localisation.h"
#include "engine/platform/random.h"
#include "engine/platform/system.h"
#include "engine/script/idtables.h"
#include "engine/script/keywordids.h"
#include "game/character/character.h"
#include "game/character/family.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/building.h"
#include "game/definitions/directorysettings.h"
#include "game/definitions/idref.h"
#include "game/definitions/tradegoods.h"
#include "game/history/provincehistory.h"
#include "game/events/eventmanager.h"
#include "game/map/province.h"
#include "game/military/subunittypedatabase.h"
#include "game/military/unit.h"
#include "game/military/war.h"
#include "game/script/scope.h"
#include "game/state/worlddatabases.h"

// Reads the statements of the text into the object, as a block is read.
void ReadStatements(CPersistent& object, const std::string& text)
{
    // The memory file reads through a pointer to this buffer, so the buffer must outlive the
    // reader; the reader is a temporary that ends with its statement.
    CByteBuffer buffer(std::vector<uint8_t>(text.begin(), text.end()));
    CScriptReader(std::make_unique<CTextTokenSource>(std::make_unique<CMemoryFile>(&buffer, false, FILE_KIND_TEXT)),
                  "workload")
        .Read(object);
}

// The path comes from the directory settings, so a CSampleWorld or CScratchMap must be alive when
// this is called.
std::unique_ptr<CScriptReader> OpenCommon(const std::string& file)
{
    return std::make_unique<CScriptReader>(
        std::make_unique<CTextTokenSource>(GetDirectorySettings().GetDataFilePath(DIRECTORY_COMMON, "\\" + file)),
        "UNNAMED_SESSION");
}

CSampleWorld::CSampleWorld(const SWorkloadContext& context, const char* name)
    : CSampleWorld(context.dataFolder, context, name)
{
}

// Remembers the working directory before anything changes it, so the destructor can go back.
CSampleWorld::CSampleWorld(const std::string& source, const SWorkloadContext& context, const char* name)
    : m_previous(std::filesystem::current_path())
{
    namespace fs = std::filesystem;
    const fs::path work = fs::path(context.scratchFolder) / name;
    // Leftovers of an earlier run under the same name would otherwise mix with the fresh copy.
    fs::remove_all(work);
    fs::create_directories(work);
    // The links of a generated world are copied as the files they name.
    for (const char* folder : {"common", "events", "map", "localisation", "history", "missions", "decisions"})
        fs::copy(fs::path(source) / folder, work / folder, fs::copy_options::recursive);
    // Comes after the copying because the source and scratch folders may be relative paths, and
    // before the loading because "localisation" below is looked up from here.
    fs::current_path(work);
    CreateDirectorySettings();
    InitIdTables(0, 0);
    CreateTextDatabase(ReadLocalisationTables("localisation", "", 0), LANGUAGE_ENGLISH);
    // The map belongs to the databases; the pointer, and what GetMap returns, holds only until the
    // destructor unloads them.
    m_map = &LoadWorldDatabases(nullptr);
}

CSampleWorld::~CSampleWorld()
{
    // Undoes the constructor's steps in exactly the reverse order, so nothing is taken away while
    // something loaded after it still stands.
    UnloadWorldDatabases();
    SetTextDatabase(nullptr);
    FreeIdTables();
    DestroyDirectorySettings();
    std::filesystem::current_path(m_previous);
}

CScratchMap::CScratchMap(const SWorkloadContext& context, const std::string& source, const std::string& name)
    : m_work(std::filesystem::path(context.scratchFolder) / name), m_previous(std::filesystem::current_path())
{
    namespace fs = std::filesystem;
    fs::remove_all(m_work);
    fs::create_directories(m_work);
    fs::copy(fs::path(source) / "map", m_work / "map", fs::copy_options::recursive);
    fs::current_path(m_work);
    CreateDirectorySettings();
    m_map = CreateMap(nullptr);
}

CScratchMap::~CScratchMap()
{
    DestroyMap();
    DestroyDirectorySettings();
    // Must come before the removal: a relative m_work resolves only from the old directory, and
    // Windows does not delete a process's current directory.
    std::filesystem::current_path(m_previous);
    // With an error code a failed removal is passed over; an exception leaving a destructor would
    // end the program.
    std::error_code ignored;
    std::filesystem::remove_all(m_work, ignored);
}

// The object holds no state of its own: it works on the one global game state, which its
// destructor destroys, so two of them must not live at once.
CWorkloadGame::CWorkloadGame(const CDate& date)
{
    GetGameState()->SetProvinces();
    GetGameState()->SetDate(date);
}

void StartPeacefulGame(CWorkloadGame& game)
{
    game->SetInGame(true);
    GetActiveWars().Clear();
    GetPreviousWars().Clear();
}

void RefreshCountries()
{
    // Starts at index 0, the null country included. Both calls are made for one country before the
    // next, so a country is refreshed while those after it still have their old subject status.
    const CCountryDatabase& countries = GetCountryDatabase();
    for (int32_t index = 0; index < countries.GetCount(); ++index) {
        countries.GetCountry(index)->UpdateSubjectStatus();
        countries.GetCountry(index)->Refresh();
    }
}

void ForEachUnit(const std::function<void(CUnit&)>& visit)
{
    const CCountryDatabase& countries = GetCountryDatabase();
    for (int32_t index = 0; index < countries.GetCount(); ++index) {
        const CList<CUnit*>& units = countries.GetCountry(index)->GetUnits();
        // The copy holds bare pointers: a visit may delete the unit it is given, but not one still
        // ahead in the same country's list. Units added to that country meanwhile are not visited.
        for (CUnit* unit : std::vector<CUnit*>(units.begin(), units.end()))
            visit(*unit);
    }
}

void SetSeededSystem(int32_t seed)
{
    SetSystem(std::make_unique<CWinSystem>());
    GetSystem()->SetRandomSeed(seed);
    GetSystem()->SetRandomCount(0);
    // Comes last because it draws its seed from the system's generator set up just above.
    SeedGlobalRandom();
}

// Gives every land and sea province of the sample world an owner, a
// controller, a core, the owner's culture and religion, goods, people, a
// building, civilization and dated history entries by a fixed rule, as a
// game would; the playable countries stand at indices 4 to 8.
void FurnishSampleProvinces(const CMap& map)
{
    const CCountryDatabase& countries = GetCountryDatabase();
    const std::vector<CBuilding*>& buildings = GetBuildingDatabase().GetElements();
    const std::vector<CTradeGoods*>& goods = GetTradeGoodsDatabase().GetElements();
    // Ten years before CWorkloadGame's default date, so the entries lie in that game's past.
    const CDate start("470.1.1");
    for (int32_t id = 1; id < map.GetProvinceCount(); ++id) {
        CProvince& province = *map.GetProvince(id);
        CCountry& owner = *countries.GetCountry(4 + id % 5);
        province.SetOwner(owner.GetTag(), start, false, false);
        // The shift by id / 7 makes some provinces occupied: provinces 1 to 6 are controlled by
        // their owner, while province 7 has owner index 6 and controller index 7.
        province.SetController(countries.GetTagAt(4 + (id + id / 7) % 5), start, false);
        province.AddCore(owner.GetTag());
        province.SetCulture(owner.GetPrimaryCulture(), false);
        province.SetReligion(owner.GetReligion(), false);
        // The index runs from 1 to size - 1, never 0, so the table needs at least two elements;
        // with 10 goods, province 12 gets 1 + 12 % 9 = 4. Buildings below are chosen the same way.
        province.SetTradeGoods(*goods[static_cast<size_t>(1 + id % (static_cast<int32_t>(goods.size()) - 1))], false);
        // The remainder is taken before the factor 1000, giving whole people below 9000 plus a
        // small fraction: province 10 gets 3370.070 in class 0 and 6740.070 in class 1.
        for (int32_t i = 0; i < CProvince::POPULATION_CLASSES; ++i)
            province.AddPopulation(i, CFixedPoint::FromThousandths(id * 1237 * (i + 1) % 9000 * 1000 + id * 7));
        // Capital-only buildings stand in capitals alone.
        const CBuilding& building =
            *buildings[static_cast<size_t>(1 + id % (static_cast<int32_t>(buildings.size()) - 1))];
        // A province whose index falls on a capital-only building gets none here; no other is
        // chosen in its place.
        if (!building.IsCapitalOnly())
            province.SetBuilding(building, false);
        // Stays from 0 to 99.999: province 50 gets 115550 % 100000 thousandths, that is 15.550.
        province.SetCivilizationValue(CFixedPoint::FromThousandths(id * 2311 % 100000));
        province.AddHistoryEntry(std::make_shared<CProvinceHistoryOwner>(&province, KEYWORD_OWNER, owner.GetTag()),
                                 start);
        province.AddHistoryEntry(std::make_shared<CProvinceHistoryText>(&province, KEYWORD_CAPITAL, province.GetName()),
                                 start);
    }
}

void WriteReadWriteCountriesAndProvinces(SWorkloadContext& context, const CMap& map)
{
    const CCountryDatabase& countries = GetCountryDatabase();
    for (int32_t index = 1; index < countries.GetCount(); ++index) {
        CCountry& country = *countries.GetCountry(index);
        // The maker is called once for the text form and once for the binary, so neither read sees
        // the other's leftovers. Relations are created in it because the block is read straight
        // into what it returns.
        WriteReadWrite(context, country, [&] {
            auto copy = std::make_unique<CCountry>(country.GetTag());
            copy->CreateRelations();
            return copy;
        });
    }
    for (int32_t id = 1; id < map.GetProvinceCount(); ++id) {
        CProvince& province = *map.GetProvince(id);
        WriteReadWrite(context, province, [&] { return std::make_unique<CProvince>(id, province.GetName()); });
    }
}

void ForEachEventScope(const CEventManager& events, const CMap& map, CDate today,
                       const std::function<void(const CEvent&, CScope&)>& run)
{
    const CCountryDatabase& countries = GetCountryDatabase();
    for (const auto& event : events.GetCountryEvents())
        for (int32_t index = 1; index < countries.GetCount(); ++index) {
            // Event 12 for country 5 is seeded with 12005; seeds of neighbouring events stay apart
            // while the index or id is below 1000.
            CScope scope(static_cast<int32_t>(event->GetId().GetNumber()) * 1000 + index);
            scope.SetThis(countries.GetCountry(index)->GetTag());
            scope.SetDate(today);
            run(*event, scope);
        }
    for (const auto& event : events.GetProvinceEvents())
        for (int32_t id = 1; id < map.GetProvinceCount(); ++id) {
            CScope scope(static_cast<int32_t>(event->GetId().GetNumber()) * 1000 + id);
            scope.SetProvince(map.GetProvince(id));
            scope.SetDate(today);
            run(*event, scope);
        }
    // Taken after the country and province events have run, so it reflects their births and
    // deaths. Ids are kept instead of pointers, since a pointer could dangle once an event removes
    // a character.
    std::vector<CId> living;
    for (const CCharacter* character : CFamilyDatabase::GetInstance().GetLiving())
        living.push_back(character->GetId());
    for (const auto& event : events.GetCharacterEvents())
        for (const CId& id : living) {
            // Looked up again for each event, as an earlier run may have removed the character or
            // made it invalid.
            CCharacter* character = CIdRef(id, std::string()).Get<CCharacter>();
            if (character == nullptr || !character->IsValid())
                continue;
            CScope scope(static_cast<int32_t>(event->GetId().GetNumber() * 1000 + character->GetId().GetNumber()));
            scope.SetThis(character->GetCountryTag());
            scope.SetCharacter(character);
            scope.SetDate(today);
            run(*event, scope);
        }
}

CUnit& RaiseUnit(const char* letters, bool navy, int32_t province, const char* type, int32_t count,
                 std::optional<CFixedPoint> morale)
{
    // The letters must name a known country, as the result is used unchecked.
    CCountry& country = *GetCountryDatabase().FindTag(letters).GetCountry();
    std::unique_ptr<CUnit> unit;
    if (navy)
        unit = std::make_unique<CNavy>(CId());
    else
        unit = std::make_unique<CArmy>(CId());
    const CSubunitType* kind = CSubunitTypeDatabase::GetInstance().Find(type);
    // Thrown before the country is touched; the unfinished unit is freed with its pointer.
    if (kind == nullptr)
        throw std::runtime_error(std::string("no unit type ") + type);
    for (int32_t i = 0; i < count; ++i) {
        CSubunit& subunit = unit->AddSubunit(MakeSubunit(*kind, CId()));
        // The type is set before the morale, so that a given morale is the last value written.
        subunit.SetType(kind);
        if (morale)
            subunit.SetMorale(*morale);
    }
    // Taken before the move empties the pointer. The country owns the unit from then on, and the
    // returned reference lasts only as long as the unit does.
    CUnit& raised = *unit;
    country.AddUnit(std::move(unit));
    raised.SetLocation(province);
    return raised;
}
