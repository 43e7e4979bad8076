/*
 * Folds the outcome of long runs of game code into one running hash and lists those runs by name.
 * CDigest reduces integers and floats to bytes and mixes them into a single value, so both what a
 * step adds and the order it adds it in count. The steps here load databases or a sample world
 * into global singletons, drive the game code and feed the resulting state into the digest of the
 * shared context. They then take down what they set up, because other steps fill the same globals.
 * GetWorkloadSteps gives the table through which the steps are reached.
 */
#include "app/determinism/workloadtools.h"

#include "engine/platform/localisation.h"
#include "engine/platform/memoryfile.h"
#include "engine/platform/filesystem.h"
#include "engine/platform/random.h"
#include "engine/platform/system.h"
#include "engine/script/binarytoken.h"
#include "engine/script/idtables.h"
#include "engine/script/keywordids.h"
#include "engine/platform/list.h"
#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"
#include "engine/script/tokensource.h"
#include "game/character/character.h"
#include "game/character/charactercommands.h"
#include "game/character/court.h"
#include "game/character/job.h"
#include "game/character/objective.h"
#include "game/character/title.h"
#include "game/character/family.h"
#include "game/character/trait.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/country/territory.h"
#include "game/definitions/building.h"
#include "game/definitions/culture.h"
#include "game/definitions/defines.h"
#include "game/definitions/directorysettings.h"
#include "game/definitions/governmentdatabase.h"
#include "game/definitions/idea.h"
#include "game/definitions/modifierdatabase.h"
#include "game/definitions/modifierkind.h"
#include "game/definitions/omen.h"
#include "game/definitions/religion.h"
#include "game/definitions/technologydatabase.h"
#include "game/definitions/tradegoods.h"
#include "game/map/construction.h"
#include "game/map/gamelink.h"
#include "game/map/map.h"
#include "game/military/constructionrules.h"
#include "game/military/subunittypedatabase.h"
#include "game/military/unit.h"
#include "game/definitions/graphicalculturetype.h"
#include "game/history/historydatabase.h"
#include "game/history/historyentry.h"
#include "game/map/pathfinder.h"
#include "game/map/province.h"
#include "game/map/provincetemplate.h"

#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>

// Each byte is XORed in before the multiplication, as in FNV-1a, so swapping two different bytes
// changes the result. No length is mixed in: adding a block in two calls gives the same value as
// adding it in one. With size 0 nothing changes.
void CDigest::Add(const void* data, size_t size)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i) {
        m_value ^= bytes[i];
        m_value *= 0x100000001B3ull;
    }
}

// Takes the bytes lowest first by shifting, so the digest does not depend on the machine's byte
// order: 258 becomes 2, 1 and six zeros. Every integer takes eight bytes whatever its original
// type, and the unsigned cast makes -1 eight bytes of 255.
void CDigest::AddInt(int64_t value)
{
    uint8_t bytes[8];
    for (int i = 0; i < 8; ++i)
        bytes[i] = static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * i));
    Add(bytes, sizeof(bytes));
}

// Adds the exact bit pattern instead of a rounded number, so the smallest difference in a result
// shows. 1.0f goes in as 1065353216, and 0.0f and -0.0f count as different.
void CDigest::AddFloat(float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    AddInt(bits);
}

namespace
{
// A fixed 32-bit linear congruential sequence for the search pairs.
uint32_t Next(uint32_t& state)
{
    // The unsigned state wraps at 32 bits, which is part of the sequence. The low eight bits are
    // dropped because they repeat soonest in such a generator, leaving results below 16777216.
    state = state * 1664525u + 1013904223u;
    return state >> 8;
}

// The flag and the count go in before the ids, so a failed search still leaves its mark and two
// paths in a row cannot run into each other.
void AddPath(CDigest& digest, bool found, const CList<int32_t>& path)
{
    digest.AddInt(found ? 1 : 0);
    digest.AddInt(path.GetCount());
    for (const int32_t id : path)
        digest.AddInt(id);
}

// Loads the map folder of `source` in a fresh copy (so every cache is
// computed), then adds its naval distances, every pixel path with its cost
// and a fixed list of searches.
void LoadMapInto(SWorkloadContext& context, const std::string& source, const std::string& name, int32_t searches)
{
    const CScratchMap scratch(context, source, name);
    const CMap& map = scratch.GetMap();
    CDigest& digest = context.digest;

    digest.AddInt(map.GetProvinceCount());
    digest.AddInt(map.GetPortCount());
    // Walks the provinces by index and, within each, first its port distances and then its
    // adjacencies. The nesting is part of the digest's meaning.
    for (int32_t a = 0; a < map.GetProvinceCount(); ++a) {
        const CProvinceTemplate& province = *map.GetProvinceTemplate(a);
        if (province.GetPortIndex() >= 0) {
            // Distances are added for every ordered pair of ports, both a to b and b to a, and a
            // port to itself, so a lopsided table would be noticed.
            for (int32_t b = 0; b < map.GetProvinceCount(); ++b)
                if (map.GetProvinceTemplate(b)->GetPortIndex() >= 0)
                    digest.AddInt(map.GetNavalDistance(a, b).GetThousandths());
        }
        for (int32_t i = 0; i < province.GetAdjacencyCount(); ++i) {
            const CAdjacency& adjacency = province.GetAdjacency(i);
            digest.AddInt(adjacency.neighbour);
            digest.AddInt(adjacency.kind);
            // Pixel paths share the index of their adjacency, so path i belongs to the neighbour
            // added just above.
            const CPixelPath* path = province.GetPath(i);
            digest.AddInt(path->cost.GetThousandths());
            digest.AddInt(static_cast<int64_t>(path->pixels.size()));
            for (const CPoint& pixel : path->pixels) {
                digest.AddInt(pixel.x);
                digest.AddInt(pixel.y);
            }
        }
    }

    CPathFinder finder;
    CFreeArmy army;
    uint32_t seed = 20261217u;
    // Leaves province 0 out of the draw: 1 + Next % count lies between 1 and the last id. With 11
    // provinces count is 10, and a draw of 37 gives province 8.
    const uint32_t count = static_cast<uint32_t>(map.GetProvinceCount() - 1);
    for (int32_t i = 0; i < searches; ++i) {
        // Start and goal are drawn in two statements to fix which draw comes first; as arguments
        // of one call their order would be up to the compiler. Both may turn out to be the same
        // province.
        const CProvince& from = *map.GetProvince(static_cast<int32_t>(1 + Next(seed) % count));
        const CProvince& to = *map.GetProvince(static_cast<int32_t>(1 + Next(seed) % count));
        CList<int32_t> path;
        // The path is passed by reference, and the search that fills it is finished before AddPath
        // starts to read it.
        AddPath(digest, finder.FindPath(army, from, to, path), path);
        CList<int32_t> sea;
        AddPath(digest, finder.FindSeaPath(from, to, sea), sea);
    }
}

// The sample characters as history makes them: their files, one each named
// by his id number, read and replayed to the date. Gives the number read.
int32_t LoadSampleCharacters(const CDate& date)
{
    CHistoryDatabase& history = GetHistoryDatabase();
    const int32_t read = history.LoadCharacters("history");
    // The replay runs in two adjoining spans, the second starting where the first ended, so the
    // characters are brought up to the date in order.
    history.Execute(g_historyBeforeStart, g_historyYearTwo);
    history.Execute(g_historyYearTwo, date);
    return read;
}

// The sample characters at the start; then every character's block written,
// read back and written again.
void SampleCharacters(SWorkloadContext& context)
{
    // Needs the defines for the start date, so SampleBlocks calls this while its world still
    // stands. The history and family databases are used here alone and are destroyed again at the
    // end.
    CFamilyDatabase& families = CFamilyDatabase::GetInstance();
    families.Load();
    const int32_t read = LoadSampleCharacters(GetDefines().GetStartDate());
    // Every character read has to be either living or dead by the start date. A sum that differs
    // means that one was lost on the way, and a count of zero that no file was found to test.
    if (read == 0 || families.GetLiving().GetCount() + families.GetDead().GetCount() != read)
        throw std::runtime_error("a sample character was not read");
    for (const CList<CCharacter*>* list : {&families.GetLiving(), &families.GetDead()})
        for (const CCharacter* character : *list)
            WriteReadWrite(context, *character, [] { return std::make_unique<CCharacter>(); });
    DestroyHistoryDatabase();
    CFamilyDatabase::Destroy();
}

// The sample world's countries and provinces (furnished as above, with
// relations and incomes by a fixed rule): every country's and every
// province's save block written, read back and written again, and the
// sample characters' blocks likewise.
void SampleBlocks(SWorkloadContext& context)
{
    const CSampleWorld world(context, "blocks");
    const CMap& map = world.GetMap();
    FurnishSampleProvinces(map);
    CCountryDatabase& countries = GetCountryDatabase();
    for (int32_t id = 1; id < map.GetProvinceCount(); ++id) {
        CProvince& province = *map.GetProvince(id);
        // Picks among the five countries at indices 4 to 8, and the relation goes to the next one
        // round the ring, never to the owner itself. Province 9 gives country 8 with a relation to
        // country 4, of 9 * 4567 - 90000 = -48897 thousandths. From province 20 on the values are
        // positive, so both signs are written.
        CCountry& owner = *countries.GetCountry(4 + id % 5);
        owner.GetRelation(countries.GetTagAt(4 + (id + 1) % 5)).SetValue(CFixedPoint::FromThousandths(id * 4567 - 90000));
        owner.GetLedger().AddIncome(id % INCOME_CATEGORY_COUNT, CFixedPoint::FromThousandths(id * 333));
        // The reading side starts from a bare province with the same id and name; everything else
        // has to come out of the block.
        WriteReadWrite(context, province, [&] { return std::make_unique<CProvince>(id, province.GetName()); });
    }
    // Index 0 is left out. The others are written after the province loop, so their blocks hold
    // the relations and incomes set there.
    for (int32_t index = 1; index < countries.GetCount(); ++index) {
        CCountry& country = *countries.GetCountry(index);
        // Strategy entries and governors by a fixed rule.
        const std::string other = countries.GetTagAt(4 + index % 5).GetLetters();
        // The remainder is taken before the 1 is added, so the id stays between 1 and the last
        // province. Country 4 on a map of 11 provinces gets 1 + 12 % 10 = 3.
        const std::string province = std::to_string(1 + index * 3 % (map.GetProvinceCount() - 1));
        // The entries come in as script text through the country's own reader, so the parsing is
        // exercised as well as the writing. The rival named is never the country itself: index 4
        // names 8, index 5 names 4.
        ReadStatements(country, "ai_hard_strategy = { conquer_prov = { id = " + province + " value = " +
                                    std::to_string(index * 7) + " } rival = { id = \"" + other + "\" value = " +
                                    std::to_string(index % 4 + 1) + " } }\n"
                                    "ai = { initialized = yes building_prov = { key = \"temple\" id = " + province +
                                    " value = 3 } threat = { id = \"" + other + "\" value = 12 } }\n"
                                    "governor = { key = \"region" + std::to_string(index) + "\" id = { id = " +
                                    std::to_string(index) + " type = 44 } }\n");
        // The blank copy gets its relations created before the block is read into it, as the
        // relations in the block need somewhere to go.
        WriteReadWrite(context, country, [&] {
            auto copy = std::make_unique<CCountry>(country.GetTag());
            copy->CreateRelations();
            return copy;
        });
    }
    SampleCharacters(context);
}

// Two game years of province updates on the furnished sample world from a
// fixed seed: the draws and every province's changing values.
void SampleProvinceYears(SWorkloadContext& context)
{
    const CSampleWorld world(context, "years");
    const CMap& map = world.GetMap();
    FurnishSampleProvinces(map);
    // Seeded before the game object is made and deleted after the inner block has closed, so the
    // random state outlives everything in it that draws.
    SetSeededSystem(20261218);
    {
        CWorkloadGame game;
        BuildTerritories();
        CDigest& digest = context.digest;
        for (int32_t day = 0; day < 730; ++day) {
            // The update is given the day that has just ended, while the game's date already shows
            // the new one.
            const CDate yesterday = game->GetDate();
            game->SetDate(CDate::FromHours(yesterday.GetHours() + 24));
            RunProvinceUpdates(yesterday);
            // The provinces are updated every day, but only the day numbered 0 in each month is
            // sampled, which keeps the digest's work small over 730 days.
            if (game->GetDate().GetDay() != 0)
                continue;
            // The draw count leads each sample: one draw too many or too few shows up even if no
            // province value has changed yet.
            digest.AddInt(GetSystem()->GetRandomCount());
            for (int32_t id = 1; id < map.GetProvinceCount(); ++id) {
                const CProvince& province = *map.GetProvince(id);
                digest.AddInt(province.GetOwner().GetIndex());
                digest.AddInt(province.GetController().GetIndex());
                digest.AddInt(province.GetWinter());
                for (int32_t i = 0; i < CProvince::POPULATION_CLASSES; ++i)
                    digest.AddInt(province.GetPopulation(i).GetThousandths());
                for (const CFixedPoint value :
                     {province.GetBarbarianPower(), province.GetMercenary(), province.GetCivilizationValue(),
                      province.GetGarrison(), province.GetRevoltRiskValue(), province.GetTaxIncome(),
                      province.GetModifiers().GetSum()})
                    digest.AddInt(value.GetThousandths());
            }
        }
    }
    DeleteSystem();
}

// Aldmoor builds one of each construction in its provinces: a regiment, a
// ship, a building and a colony next door, each item's save block read back;
// then the days pass until all are done, and the units, their names, the
// building and the colony go into the digest.
void SampleConstructions(SWorkloadContext& context)
{
    const CSampleWorld world(context, "constructions");
    const CMap& map = world.GetMap();
    CWorkloadGame game;
    const CConstructionRules rules;
    CCountry& country = *GetCountryDatabase().FindTag("ALD").GetCountry();
    const CCountryTag tag = country.GetTag();
    for (const int32_t id : {1, 2, 3, 4}) {
        CProvince& province = *map.GetProvince(id);
        province.SetOwner(tag, game->GetDate(), false, false);
        province.SetController(tag, game->GetDate(), false);
        province.AddCore(tag);
        // Each province gets different numbers, so a mix-up between them would show: province 1
        // has a population of 7500 thousandths, province 4 of 12000.
        province.SetPopulation(1, CFixedPoint::FromThousandths(6000 + id * 1500));
        province.SetCivilizationValue(CFixedPoint::FromThousandths(40000 + id * 5000));
    }
    country.SetCapital(1);
    // The first unowned land province next to Aldmoor's.
    int32_t colony = 0;
    // The test for colony == 0 in the inner loop ends the search at the first match; later
    // provinces are then passed through without looking. Zero can stand for none because it is no
    // province of play here. Neighbours from the sea start upwards are sea zones and are skipped.
    for (const int32_t id : country.GetOwnedProvinces()) {
        const CProvinceTemplate& place = *map.GetProvinceTemplate(id);
        for (int32_t i = 0; i < place.GetAdjacencyCount() && colony == 0; ++i) {
            const int32_t neighbour = place.GetNeighbourId(i);
            if (neighbour < map.GetSeaStart() && !map.GetProvince(neighbour)->HasOwner())
                colony = neighbour;
        }
    }
    if (colony == 0)
        throw std::runtime_error("Aldmoor has no unowned neighbour to colonise");

    const CSubunitTypeDatabase& types = CSubunitTypeDatabase::GetInstance();
    // Country and dates are set before the item is handed to the province, as the pointer is empty
    // afterwards. The province is then written with the item still unfinished, which is the state
    // a save has to carry.
    const auto start = [&](int32_t id, std::unique_ptr<CConstruction> item, const char* until) {
        item->SetCountry(tag);
        item->Start(game->GetDate(), CDate(until));
        CProvince& province = *map.GetProvince(id);
        province.AddConstruction(std::move(item));
        WriteReadWrite(context, province, [&] { return std::make_unique<CProvince>(id, province.GetName()); });
    };
    // Regiment and ship share province 1, and the ship, added second, is due first, on 480.1.20
    // against 480.2.1. Items there must therefore be finished by their dates, not by their place
    // in the list.
    start(1, std::make_unique<CMilitaryConstruction>(*types.Find("hoplites"), CId(), CId(), false), "480.2.1");
    start(1, std::make_unique<CMilitaryConstruction>(*types.Find("triremes"), CId(), CId(), false), "480.1.20");
    start(2, std::make_unique<CBuildingConstruction>(*GetBuildingDatabase().GetBuilding("barracks")), "480.3.1");
    start(colony, std::make_unique<CColonyConstruction>(), "480.4.1");
    // The last item is due on 480.4.1, so running to 480.6.1 leaves time to spare. Only the three
    // provinces with items are updated.
    while (game->GetDate() < CDate("480.6.1")) {
        game->SetDate(CDate::FromHours(game->GetDate().GetHours() + CDate::kHoursPerDay));
        for (const int32_t id : {1, 2, colony})
            map.GetProvince(id)->UpdateConstructions(game->GetDate());
    }

    CDigest& digest = context.digest;
    // Names go in as well as numbers, since the units and their regiments are named by the game
    // when they are completed.
    for (const CUnit* unit : country.GetUnits()) {
        digest.Add(unit->GetName().data(), unit->GetName().size());
        digest.AddInt(unit->GetLocation());
        for (const auto& subunit : unit->GetSubunits()) {
            digest.Add(subunit->GetName().data(), subunit->GetName().size());
            digest.Add(subunit->GetType()->GetName().data(), subunit->GetType()->GetName().size());
            digest.AddInt(subunit->GetExperience().GetThousandths());
        }
    }
    // The list of constructions is counted too, so an item that was finished but not taken off
    // would change the digest.
    for (const int32_t id : {1, 2, 3, 4, colony}) {
        const CProvince& province = *map.GetProvince(id);
        digest.AddInt(province.GetOwner().GetIndex());
        digest.AddInt(province.GetTotalPopulation().GetThousandths());
        digest.AddInt(province.CountBuildings());
        digest.AddInt(static_cast<int64_t>(province.GetConstructions().size()));
    }
    // Two units are expected, one from each military item. The checks throw because a digest alone
    // could agree between runs in which nothing was ever built.
    if (country.GetUnits().GetCount() != 2 || !(map.GetProvince(colony)->GetOwner() == tag) ||
        !map.GetProvince(2)->HasBuilding(*GetBuildingDatabase().GetBuilding("barracks")))
        throw std::runtime_error("a construction of the sample world was not completed");
}

// A small court of Rome acted on by each of the ten character commands: every
// command written, read back and written again in both forms, then checked
// and run when valid; the court's loyalties, the court reactions to each
// action, the treasury and the draws made go into the digest.
void CharacterCommands(SWorkloadContext& context)
{
    InitIdTables(0, 0);
    // Seed and count are set on the system first, and the global generator is then seeded from
    // there. Without this the draws would depend on whatever ran before.
    GetSystem()->SetRandomSeed(53);
    GetSystem()->SetRandomCount(0);
    SeedGlobalRandom();
    {
        // The two countries are read from a script held in memory, which needs no data files: ROM
        // and CAR, each with an empty block.
        CByteBuffer buffer(std::vector<uint8_t>({'R', 'O', 'M', '=', '{', '}', ' ', 'C', 'A', 'R', '=', '{', '}'}));
        CScriptReader reader(
            std::make_unique<CTextTokenSource>(std::make_unique<CMemoryFile>(&buffer, false, FILE_KIND_TEXT)),
            "workload");
        GetCountryDatabase().Load(reader);
    }
    const CCountryTag rome = GetCountryDatabase().FindTag("ROM");
    const CCountryTag carthage = GetCountryDatabase().FindTag("CAR");
    std::vector<std::unique_ptr<CCharacter>> court;
    std::string members;
    // Parties run through number % 5 and loyalties from 41000 to 52000 thousandths, so every
    // member is told apart by his loyalty. Only the first eleven are listed for Rome's court; the
    // twelfth starts as a Carthaginian.
    for (uint32_t number = 1; number <= 12; ++number) {
        court.push_back(std::make_unique<CCharacter>(CId(CCharacter::ID_TYPE, number)));
        CCharacter& member = *court.back();
        member.SetName("Member" + std::to_string(number));
        member.SetCountryTag(number == 12 ? carthage : rome);
        member.SetParty(static_cast<int32_t>(number % 5));
        member.SetLoyalty(CFixedPoint::FromThousandths(static_cast<int32_t>(40000 + number * 1000)));
        if (number < 12)
            members += "character = { id = " + std::to_string(number) + " type = 44 }\n";
    }
    ReadStatements(*rome.GetCountry(), members);
    // Members 3, 6 and 9 become friends of the first and 4, 7 and 10 his rivals; 2, 5, 8 and 11
    // are neither. The first is the target of the later commands, so the court has every kind of
    // reaction to show.
    for (uint32_t number = 2; number <= 11; ++number) {
        if (number % 3 == 0)
            court[number - 1]->AddFriend(*court[0], CDate());
        else if (number % 3 == 1)
            court[number - 1]->AddRival(*court[0], CDate());
    }
    rome.GetCountry()->SetTreasury(CFixedPoint::FromThousandths(500000));
    // The twelfth is Carthage's envoy at Rome's court, who brought it an
    // errand it did not take; Rome seizes him.
    CCharacter& envoy = *court[11];
    envoy.SetCountryTag(rome);
    envoy.SetJob(std::make_unique<CDiploJob>(envoy, carthage, rome, CDate()));
    rome.GetCountry()->AddSeizableEnvoy(envoy.GetId());

    // The court owns the characters, and the commands are made with plain pointers to them, so the
    // court has to live until the last command has been used.
    CCharacter* target = court[0].get();
    std::vector<std::unique_ptr<CCommand>> commands;
    commands.push_back(std::make_unique<CAppointToOfficeCommand>(rome, court[1].get(), "civic_tech"));
    commands.push_back(std::make_unique<CAppointToCourtCommand>(rome, court[2].get(), "title_senator", 1));
    commands.push_back(std::make_unique<CGrantTitleCommand>(rome, court[3].get(), "title_friend_of_the_people"));
    commands.push_back(std::make_unique<CSiezeEnvoyCommand>(court[11].get(), true, rome));
    commands.push_back(std::make_unique<CTogglePrisonCommand>(target, rome));
    commands.push_back(std::make_unique<CExecuteCharacterCommand>(target, rome));
    commands.push_back(std::make_unique<CBanishCharacterCommand>(target, rome));
    commands.push_back(std::make_unique<CAssassinateCharacterCommand>(target, rome));
    commands.push_back(std::make_unique<CSmearCharacterCommand>(target, carthage));
    commands.push_back(std::make_unique<CBribeCharacterCommand>(target, rome));
    for (const auto& command : commands) {
        const CCommand& prototype = *command;
        WriteReadWrite(context, prototype, [&prototype] { return prototype.Clone(std::string()); });
        // Checked just before each command runs and not for all beforehand, because several act on
        // the same target and an earlier one can change whether a later one is allowed. A refusal
        // is recorded as 0 and is no error here.
        const bool valid = command->IsValid();
        context.digest.AddInt(valid ? 1 : 0);
        if (valid)
            command->Execute();
    }
    // Starts at the fifth command, leaving out the two appointments, the title and the envoy. The
    // remaining six all act on the first member, and their reactions are taken whether or not the
    // command itself was run.
    for (size_t action = 4; action < commands.size(); ++action) {
        const std::string reactions =
            static_cast<const CCharacterCommand&>(*commands[action]).ApplyCourtReactions(false, "");
        context.digest.Add(reactions.data(), reactions.size());
    }
    for (const auto& member : court)
        context.digest.AddInt(member->GetLoyalty().GetThousandths());
    context.digest.AddInt(rome.GetCountry()->GetTreasury().GetThousandths());
    context.digest.AddInt(GetSystem()->GetRandomCount());
    // The characters go before the country database and the id tables, in the reverse of the order
    // in which they were set up.
    court.clear();
    DestroyCountryDatabase();
    FreeIdTables();
}

// Ten years of the sample world's courts from a fixed seed: the sample
// characters in their countries' courts, the court's steps of each day and
// month; then every country's ruler, heirs and court, and the draw count.
void SampleCourtDecade(SWorkloadContext& context)
{
    // Stands in for the running game: it reports being in game and gives a date that the day loop
    // below moves by hand.
    class CDecadeLink final : public CGameLink
    {
    public:
        CDate GetDate() const override { return date; }
        bool IsInGame() const override { return true; }
        CDate date{"474.1.1"};
    } link;
    // The loaders use relative names such as "localisation" and "history", so the working folder
    // is changed for the step and put back at the end.
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(context.dataFolder);
    // Set before anything is loaded and cleared only after the databases are gone, as `link` is a
    // local object that the game reaches by pointer.
    SetGameLink(&link);
    CreateDirectorySettings();
    InitIdTables(0, 0);
    CreateTextDatabase(ReadLocalisationTables("localisation", "", 0), LANGUAGE_ENGLISH);
    BuildModifierKinds();
    GetDefines().Load(GetDirectorySettings().GetDataFilePath(DIRECTORY_COMMON, "\\defines.txt"));
    GetCultureDatabase().Load(*OpenCommon("cultures.txt"));
    GetReligionDatabase().Load(*OpenCommon("religion.txt"));
    GetGovernmentDatabase().Load(*OpenCommon("governments.txt"));
    CCountryDatabase& countries = GetCountryDatabase();
    countries.Load(*OpenCommon("countries.txt"));
    CTraitDatabase::GetInstance().Load(*OpenCommon("traits.txt"));
    CTitleDatabase::GetInstance().Load(*OpenCommon("titles.txt"));
    CObjectiveDatabase::GetInstance().Load(*OpenCommon("objectives.txt"));
    CFamilyDatabase& families = CFamilyDatabase::GetInstance();
    families.Load();
    {
        // The inner block ends the court's life before the databases of characters, traits and
        // countries are destroyed.
        CCourt court;
        LoadSampleCharacters(link.date);
        // Walks a copy of the living list, so the loop does not depend on that list staying
        // untouched while characters join their countries.
        for (CCharacter* character : std::vector(families.GetLiving().begin(), families.GetLiving().end()))
            character->GetCountryTag().GetCountry()->AddCharacter(*character);
        families.FinishHistory(link.date);
        families.ApplyDna();
        // The playable countries stand at indices 4 to 8.
        for (int32_t index = 4; index <= 8; ++index)
            countries.GetCountry(index)->GetOwnedProvinces().PushBack(index);
        // Set after the loading, so the count added at the end covers just the entry into the game
        // and the ten years.
        GetSystem()->SetRandomSeed(20240);
        GetSystem()->SetRandomCount(0);
        SeedGlobalRandom();
        court.EnterGame();
        for (int32_t day = 0; day < 3650; ++day) {
            // The month is noted before the date moves. ProcessDay is thus told true only on the
            // day on which the month changes, and the monthly steps run once a month.
            const int32_t month = link.date.GetMonth();
            link.date = CDate::FromHours(link.date.GetHours() + 24);
            court.ProcessDay(link.date.GetMonth() != month);
        }
        // Goes through the same five countries by index and through the characters in the order
        // the country holds them, so a changed order alone alters the digest.
        for (int32_t index = 4; index <= 8; ++index) {
            const CCountry& country = *countries.GetCountry(index);
            context.digest.AddInt(country.GetMonarch().GetId().GetNumber());
            for (const CIdRef& member : country.GetCharacters()) {
                context.digest.AddInt(member.GetId().GetNumber());
                const CCharacter* character = FindCharacter(member);
                context.digest.Add(character->GetDna().data(), character->GetDna().size());
                for (const auto& objective : character->GetObjectives())
                    context.digest.AddInt(objective->GetType().GetIndex());
            }
            for (const CIdRef& heir : country.GetHeirs())
                context.digest.AddInt(heir.GetId().GetNumber());
        }
        // Taken while the court still exists, before any teardown could add to the count.
        context.digest.AddInt(GetSystem()->GetRandomCount());
    }
    // History and characters go first, then the definitions they were built on, then the countries
    // and the remaining definitions. The text database, id tables and directory settings follow,
    // as they were set up before the rest.
    DestroyHistoryDatabase();
    CFamilyDatabase::Destroy();
    CObjectiveDatabase::Destroy();
    CTitleDatabase::Destroy();
    CTraitDatabase::Destroy();
    DestroyCountryDatabase();
    DestroyGovernmentDatabase();
    DestroyReligionDatabase();
    DestroyCultureDatabase();
    DestroyDefines();
    ClearModifierKinds();
    SetTextDatabase(nullptr);
    FreeIdTables();
    DestroyDirectorySettings();
    SetGameLink(nullptr);
    std::filesystem::current_path(previous);
}

// Each of the 200 pairs is searched by land and by sea, so the digest gets 400 path results
// besides the map's own tables.
void SampleMap(SWorkloadContext& context)
{
    LoadMapInto(context, context.dataFolder, "sample", 200);
}

// Does the same work as the sample map, with the same seed and number of searches; the pairs
// differ when the number of provinces does.
void LargeMap(SWorkloadContext& context)
{
    LoadMapInto(context, context.largeFolder, "large", 200);
}
} // namespace

// The table is built on the first call and lives until the program ends, so callers may keep the
// reference. A new step needs a name and a function taking the workload context.
const std::vector<SWorkloadStep>& GetWorkloadSteps()
{
    static const std::vector<SWorkloadStep> steps = {
        {"sample map", &SampleMap},
        {"large map", &LargeMap},
        {"sample blocks", &SampleBlocks},
        {"sample province years", &SampleProvinceYears},
        {"sample constructions", &SampleConstructions},
        {"character commands", &CharacterCommands},
        {"court decade", &SampleCourtDecade},
        {"country year", &CountryYear},
        {"start and annexation", &SampleStartAndAnnexation},
        {"relation year", &SampleRelationYear},
        {"sample disorder", &SampleDisorder},
        {"twenty years", &SampleTwentyYears},
        {"conditions", &SampleConditions},
        {"civil war and barbarians", &SampleCivilWarAndBarbarians},
        {"effects", &SampleEffects},
        {"effects II", &SampleWorldEffects},
        {"events year", &SampleEventsYear},
        {"save and load", &SampleSaveAndLoad},
        {"world geometry", &WorldGeometry},
        {"history replay", &SampleHistoryReplay},
        {"unit march", &SampleUnitMarch},
        {"battles and sieges", &SampleBattlesAndSieges},
        {"trade routes", &SampleTradeRoutes},
        {"war and peace", &SampleWarAndPeace},
        {"diplomatic year", &SampleDiplomaticYear},
        {"country choices", &SampleCountryChoices},
        {"intrigue year", &SampleIntrigueYear},
        {"computer players year", &SampleComputerPlayersYear},
        {"screen months", &SampleScreenMonths},
        {"long save and load", &SampleLongSaveAndLoad},
        {"playable world year", &PlayableWorldYear},
        {"two machines", &SampleTwoMachines},
        {"saved games", &SavedGamesGoOn},
    };
    return steps;
}
