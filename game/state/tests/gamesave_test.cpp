// The game's block: the sample world after some years writes, reads back and
// writes the same block in both token forms; the counters read as their
// statements say; hostile blocks load or fail with an error line; save files
// replace the old one only when complete.
#include "game/state/tests/worldsupport.h"

#include "engine/platform/bytebuffer.h"
#include "engine/platform/exception.h"
#include "engine/platform/file.h"
#include "engine/platform/memoryfile.h"
#include "engine/script/binarytoken.h"
#include "engine/script/id.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"
#include "engine/script/tokensource.h"
#include "game/ai/airandom.h"
#include "game/character/character.h"
#include "game/character/family.h"
#include "game/character/job.h"
#include "game/character/title.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/country/territory.h"
#include "game/definitions/defines.h"
#include "game/definitions/government.h"
#include "game/definitions/party.h"
#include "game/definitions/unitcounters.h"
#include "game/events/eventmanager.h"
#include "game/map/gamelink.h"
#include "game/map/map.h"
#include "game/map/province.h"
#include "game/military/hordes.h"
#include "game/military/unit.h"
#include "game/military/war.h"
#include "game/state/headlessgame.h"

#include "engine/script/idtables.h"
#include "engine/script/tests/scriptroundtrip.h"
#include "game/history/warhistory.h"
#include "game/military/battleresult.h"
#include "game/history/countryhistory.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <functional>
#include <fstream>
#include <iterator>
#include <vector>

namespace
{
using statetest::Country;
using statetest::Tag;
using statetest::WorldTest;
using ::testing::HasSubstr;

constexpr int32_t kSeed = 2024;

CByteBuffer WriteGame(bool binary)
{
    CByteBuffer buffer;
    {
        CScriptWriter writer(std::make_unique<CMemoryFile>(&buffer, true, binary ? FILE_KIND_BINARY : FILE_KIND_TEXT));
        writer.WriteTopLevel(*GetGameState());
    }
    return buffer;
}

std::string Text(const CByteBuffer& buffer)
{
    return std::string(buffer.GetBytes().begin(), buffer.GetBytes().end());
}

bool ReadGame(CByteBuffer& buffer, bool binary)
{
    auto file = std::make_unique<CMemoryFile>(&buffer, false, binary ? FILE_KIND_BINARY : FILE_KIND_TEXT);
    std::unique_ptr<CTokenSource> source;
    if (binary)
        source = std::make_unique<CBinaryTokenSource>(std::move(file));
    else
        source = std::make_unique<CTextTokenSource>(std::move(file));
    CScriptReader reader(std::move(source), "UNNAMED_SESSION");
    return GetGameState()->LoadGame(reader);
}

bool ReadText(const std::string& text)
{
    CByteBuffer buffer;
    buffer.AppendData(text.data(), static_cast<int>(text.size()));
    return ReadGame(buffer, false);
}

class GameSaveTest : public WorldTest
{
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        LoadWorld();
    }
    // A new game from the start date, run for the days.
    void RunGame(int32_t days) { RunHeadlessGame(GetDefines().GetStartDate(), kSeed, days); }
    bool LoggedErrorContaining(const std::string& part) const
    {
        for (const std::string& line : m_log->ErrorLines())
            if (line.find(part) != std::string::npos)
                return true;
        return false;
    }
};

TEST_F(GameSaveTest, TheSampleWorldAfterYearsWritesReadsAndWritesTheSameBlockInBothForms)
{
    // Marriages, deaths, successions and objectives; then a horde, a war
    // being fought and one that ended, which the sample years do not make.
    RunGame(20 * 365);
    CGameState* game = GetGameState();
    CHordes& hordes = *game->GetHordes();
    hordes.SpawnHorde(*game->GetProvince(3), hordes.GetFreeBarbarianTag());
    const CCountryDatabase& countries = GetCountryDatabase();
    for (const bool ended : {false, true}) {
        auto war = std::make_unique<CWar>();
        war->AddAttacker(countries.GetCountry(1)->GetTag());
        war->AddDefender(countries.GetCountry(2)->GetTag());
        war->AddDefender(countries.GetCountry(3)->GetTag());
        war->SetStartDate(CDate("490.3.1"));
        war->MakeName(false, false);
        if (ended)
            war->End(CDate("491.1.1"));
        (ended ? GetPreviousWars() : GetActiveWars()).Add(std::move(war));
    }
    for (const bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "binary" : "text");
        CByteBuffer first = WriteGame(binary);
        m_log->lines.clear();
        ASSERT_TRUE(ReadGame(first, binary));
        EXPECT_THAT(m_log->ErrorLines(), ::testing::IsEmpty());
        const CByteBuffer second = WriteGame(binary);
        EXPECT_EQ(Text(first), Text(second));
        EXPECT_TRUE(GetGameState()->IsLoadedGame());
    }
    // The rulers by date are rebuilt from the histories' monarch entries,
    // in date order, one a date.
    const CCountry& aldmoor = *GetCountryDatabase().FindTag("ALD").GetCountry();
    std::vector<std::pair<uint32_t, CDate>> monarchs;
    aldmoor.GetHistory().ForEachStatement([&](const CHistoryEntry& entry) {
        if (const auto* ruler = dynamic_cast<const CCountryHistoryRuler*>(&entry))
            monarchs.emplace_back(ruler->GetRuler().GetId().GetNumber(), entry.GetDate());
    });
    ASSERT_GE(monarchs.size(), 2u);
    const auto& rulers = aldmoor.GetRulersByDate();
    ASSERT_EQ(rulers.size(), monarchs.size());
    for (size_t i = 0; i < rulers.size(); ++i) {
        EXPECT_EQ(rulers[i].first.GetId().GetNumber(), monarchs[i].first);
        EXPECT_EQ(rulers[i].second, monarchs[i].second);
    }
    // The text form: no opening brace, one closing brace at the end.
    const std::string text = Text(WriteGame(false));
    EXPECT_THAT(text, HasSubstr("\nhorde={"));
    EXPECT_THAT(text, HasSubstr("\nactive_war={"));
    EXPECT_THAT(text, HasSubstr("\nprevious_war={"));
    EXPECT_EQ(text.rfind("date=", 0), 0u) << text.substr(0, 40);
    EXPECT_EQ(text.substr(text.size() - 2), "}\n");
}

// The synchronised generator starts again from the seed.
void Reseed(int32_t seed)
{
    CSystem* system = GetSystem();
    system->SetRandomSeed(seed);
    system->SetRandomCount(0);
    SeedGlobalRandom();
}

// The first line where two blocks differ, with what follows it.
std::string FirstDifference(const std::string& expected, const std::string& actual)
{
    const auto [left, right] = std::mismatch(expected.begin(), expected.end(), actual.begin(), actual.end());
    const size_t at = static_cast<size_t>(left - expected.begin());
    const size_t line = expected.rfind('\n', at) == std::string::npos ? 0 : expected.rfind('\n', at) + 1;
    return "line " + std::to_string(std::count(expected.begin(), expected.begin() + static_cast<std::ptrdiff_t>(line), '\n') + 1) +
           ":\nexpected: " + expected.substr(line, 160) + "\nactual:   " + actual.substr(line, 160);
}

TEST_F(GameSaveTest, AGameSavedAndLoadedIntoAFreshWorldRunsOnAsTheUnbrokenGame)
{
    // Sixty days take both games through a month's processing, whose
    // relation drift and political shift read the relation values to the
    // thousandth and the parties' accumulated shifts. Ten years in, a ruler
    // who took the throne the day after the start reaches his term: a new
    // game and a loaded one must date his reign alike.
    constexpr int32_t kDaysAfter = 60;
    for (const int32_t years : {5, 10}) {
        SCOPED_TRACE(years);
        RunGame(years * 365);
        CByteBuffer saved = WriteGame(false);
        // The events' candidates are not saved: both runs gather them
        // afresh from the saved state.
        Reseed(77);
        GetEventManager().UpdateCandidates();
        for (int32_t day = 0; day < kDaysAfter; ++day)
            GetGameState()->AdvanceDay();
        const std::string unbroken = Text(WriteGame(false));
        const int32_t unbrokenDraws = GetSystem()->GetRandomCount();

        UnloadWorld();
        LoadWorld();
        ASSERT_TRUE(ReadGame(saved, false));
        Reseed(77);
        GetEventManager().UpdateCandidates();
        for (int32_t day = 0; day < kDaysAfter; ++day)
            GetGameState()->AdvanceDay();
        EXPECT_EQ(GetSystem()->GetRandomCount(), unbrokenDraws);
        const std::string loaded = Text(WriteGame(false));
        EXPECT_TRUE(loaded == unbroken) << FirstDifference(unbroken, loaded);
        UnloadWorld();
        LoadWorld();
    }
}

// What a load builds anew from the provinces and must build as the game held
// it: each country's province lists in the order their provinces joined,
// its territories and their members in order, its manpower limit (which
// follows the provinces only at its moments), and which characters stay in
// their party (a ruler's, a party leader's).
std::string HeldOrders()
{
    std::string text;
    const CCountryDatabase& countries = GetCountryDatabase();
    for (int32_t index = 0; index < countries.GetCount(); ++index) {
        const CCountry& country = *countries.GetCountry(index);
        text += country.GetTag().GetLetters();
        for (int32_t list = 0; list < CCountry::PROVINCE_LIST_COUNT; ++list) {
            text += " |";
            for (const int32_t id : country.GetProvinceList(static_cast<CCountry::EProvinceList>(list)))
                text += " " + std::to_string(id);
        }
        text += " | territories";
        for (const CTerritory* territory : country.GetTerritories()) {
            text += " {";
            for (const CProvince* province : territory->GetProvinces())
                text += " " + std::to_string(province->GetId());
            text += " }";
        }
        text += " | manpower " + std::to_string(country.GetMaxManpower().GetThousandths()) + "\n";
    }
    for (const CCharacter* character : CFamilyDatabase::GetInstance().GetLiving())
        if (character->IsPartyFixed())
            text += "fixed in his party: " + std::to_string(character->GetId().GetNumber()) + "\n";
    return text;
}

TEST_F(GameSaveTest, ProvincesThatChangedHandsKeepTheirPlacesAndTheLimitsTheirValuesThroughASave)
{
    RunGame(40);
    // The provinces of another country go over one by one, the highest id
    // first: they join the taker's lists and territories after the ones it
    // held, in no order of their ids, and its manpower limit stays as it was
    // until its next moment.
    CCountry& taker = Country("ALD");
    const CCountryTag giverTag = Tag("EAS");
    std::vector<int32_t> given(giverTag.GetCountry()->GetOwnedProvinces().begin(),
                               giverTag.GetCountry()->GetOwnedProvinces().end());
    ASSERT_GE(given.size(), 2u);
    std::sort(given.rbegin(), given.rend());
    for (const int32_t id : given) {
        FindProvince(id)->ChangeOwner(taker.GetTag(), GetToday(), false, true);
        FindProvince(id)->AddCore(taker.GetTag());
    }
    GetGameState()->AdvanceDay();
    const std::string held = HeldOrders();
    ASSERT_NE(held.find("fixed in his party"), std::string::npos);
    ASSERT_NE(taker.GetMaxManpower(), taker.ComputeMaxManpower());

    for (const bool binary : {false, true}) {
        SCOPED_TRACE(binary);
        CByteBuffer saved = WriteGame(binary);
        Reseed(77);
        GetEventManager().UpdateCandidates();
        for (int32_t day = 0; day < 30; ++day)
            GetGameState()->AdvanceDay();
        const std::string unbroken = Text(WriteGame(false));

        UnloadWorld();
        LoadWorld();
        const std::vector<std::string> errorsBefore = m_log->ErrorLines();
        ASSERT_TRUE(ReadGame(saved, binary));
        EXPECT_EQ(m_log->ErrorLines(), errorsBefore);
        EXPECT_EQ(HeldOrders(), held);
        Reseed(77);
        GetEventManager().UpdateCandidates();
        for (int32_t day = 0; day < 30; ++day)
            GetGameState()->AdvanceDay();
        const std::string loaded = Text(WriteGame(false));
        EXPECT_TRUE(loaded == unbroken) << FirstDifference(unbroken, loaded);
        // The second form starts from the same game again.
        UnloadWorld();
        LoadWorld();
        ASSERT_TRUE(ReadGame(saved, binary));
    }
}

TEST_F(GameSaveTest, TheComputerPlayersGeneratorStartsFromTheGamesSeedAndGoesOnThroughASave)
{
    // A new game seeds it from the game's seed, whatever it held before.
    SeedAIRandom(5);
    StartHeadlessGame(GetDefines().GetStartDate(), kSeed);
    SeedAIRandom(static_cast<uint32_t>(kSeed));
    const int32_t firstFromSeed = AIRand();
    SeedAIRandom(5);
    StartHeadlessGame(GetDefines().GetStartDate(), kSeed);
    EXPECT_EQ(AIRand(), firstFromSeed);

    // The save carries where it stands; the loaded game draws on from there.
    for (int32_t draw = 0; draw < 10; ++draw)
        AIRand();
    CByteBuffer saved = WriteGame(false);
    const int32_t next = AIRand();
    SeedAIRandom(5);
    ASSERT_TRUE(ReadGame(saved, false));
    EXPECT_EQ(AIRand(), next);
    EXPECT_THAT(Text(saved), HasSubstr("\nseed="));

    // A save without it starts it from the game's seed.
    std::string text = Text(saved);
    const size_t at = text.find("\nseed=");
    text.erase(at + 1, text.find('\n', at + 1) - at);
    GetSystem()->SetRandomSeed(kSeed);
    SeedAIRandom(5);
    ASSERT_TRUE(ReadText(text));
    EXPECT_EQ(AIRand(), firstFromSeed);
}

TEST_F(GameSaveTest, TheRebelsAndPiratesGeneratorStartsFromTheGamesSeedAndGoesOnThroughASave)
{
    // Two new games of one seed draw alike, another seed otherwise; nothing
    // comes from the clock.
    CGameState& game = *GetGameState();
    StartHeadlessGame(GetDefines().GetStartDate(), kSeed);
    const std::array<int32_t, 3> first = {game.DrawWorldOrders(), game.DrawWorldOrders(), game.DrawWorldOrders()};
    StartHeadlessGame(GetDefines().GetStartDate(), kSeed);
    EXPECT_EQ(game.GetWorldOrdersDraws(), 0);
    EXPECT_EQ((std::array<int32_t, 3>{game.DrawWorldOrders(), game.DrawWorldOrders(), game.DrawWorldOrders()}), first);
    StartHeadlessGame(GetDefines().GetStartDate(), kSeed + 1);
    EXPECT_NE(game.DrawWorldOrders(), first[0]);

    // The save carries its seed and draws; the loaded game draws on.
    StartHeadlessGame(GetDefines().GetStartDate(), kSeed);
    for (int32_t draw = 0; draw < 700; ++draw)
        game.DrawWorldOrders();
    for (const bool binary : {false, true}) {
        CByteBuffer saved = WriteGame(binary);
        const int32_t draws = game.GetWorldOrdersDraws();
        const int32_t next = game.DrawWorldOrders();
        game.SeedWorldOrders(kSeed + 9);
        ASSERT_TRUE(ReadGame(saved, binary));
        EXPECT_EQ(game.GetWorldOrdersDraws(), draws) << binary;
        EXPECT_EQ(game.DrawWorldOrders(), next) << binary;
    }

    // A save without it, or with a count below 0, starts from the seed.
    std::string text = Text(WriteGame(false));
    const size_t at = text.find("\nworld_orders=");
    ASSERT_NE(at, std::string::npos);
    const std::string withoutOrders = text.substr(0, at + 1) + text.substr(text.find('}', at) + 2);
    GetSystem()->SetRandomSeed(kSeed);
    ASSERT_TRUE(ReadText(withoutOrders));
    EXPECT_EQ(game.GetWorldOrdersDraws(), 0);
    EXPECT_EQ(game.DrawWorldOrders(), first[0]);
    const std::string negative = text.substr(0, at + 1) + "world_orders={ " + std::to_string(game.GetWorldOrdersSeed()) +
                                 " -5 }\n" + text.substr(text.find('}', at) + 2);
    ASSERT_TRUE(ReadText(negative));
    EXPECT_EQ(game.GetWorldOrdersDraws(), 0);
    EXPECT_EQ(game.DrawWorldOrders(), first[0]);
}

TEST_F(GameSaveTest, ALoadedProvinceSumsItsModifiersFromTheWholeLoadedWorld)
{
    // A province's modifiers read its territory and its owner, which the
    // save brings after the province itself: manpower shows it.
    RunGame(40);
    CGameState* game = GetGameState();
    std::vector<int32_t> manpower;
    for (int32_t id = 1; id < game->GetProvinceCount(); ++id) {
        game->GetProvince(id)->RecalculateModifiers();
        manpower.push_back(game->GetProvince(id)->GetManpower().GetThousandths());
    }
    CByteBuffer saved = WriteGame(false);

    UnloadWorld();
    LoadWorld();
    ASSERT_TRUE(ReadGame(saved, false));
    game = GetGameState();
    for (int32_t id = 1; id < game->GetProvinceCount(); ++id)
        EXPECT_EQ(game->GetProvince(id)->GetManpower().GetThousandths(), manpower[static_cast<size_t>(id - 1)])
            << "province " << id;
}

TEST_F(GameSaveTest, TheCountersReadAsTheirStatementsSay)
{
    struct SCase
    {
        const char* text;
        int32_t rebel;
        int32_t horde;
        int32_t unit;
    };
    // horde_id is a script integer (a leading 0 is octal); rebel and unit
    // read their leading decimal digits.
    const SCase cases[] = {
        {"rebel=010\nhorde_id=010\nunit=010\n", 10, 8, 10},
        {"rebel=7x\nhorde_id=0x10\nunit=33\n", 7, 16, 33},
        {"rebel=abc\nhorde_id=abc\nunit=\"12\"\n", 0, 0, 12},
    };
    for (const SCase& entry : cases) {
        SCOPED_TRACE(entry.text);
        ReadText(entry.text);
        EXPECT_EQ(GetRebelCounter(), entry.rebel);
        EXPECT_EQ(GetNextHordeId(), entry.horde);
        EXPECT_EQ(GetSubunitCounter(), entry.unit);
    }
}

TEST_F(GameSaveTest, TheKeysOfProvincesCountriesAndReligionsAreCheckedBeforeUse)
{
    RunGame(1);
    CGameState* game = GetGameState();
    const int32_t count = game->GetProvinceCount();
    // Province 0, a number at the count, a tag and a religion the data do
    // not hold, and "XXX": each block is skipped whole with a line, and the
    // statements after it are still read.
    const std::string text = "0={ unit=99 }\n" + std::to_string(count) + "={ unit=98 }\n" +
                             "ZZZ={ unit=97 }\nXXX={ unit=96 }\nnosuchfaith=3.000\n-5={ unit=95 }\nunit=42\n";
    m_log->lines.clear();
    EXPECT_TRUE(ReadText(text));
    EXPECT_EQ(GetSubunitCounter(), 42);
    EXPECT_TRUE(LoggedErrorContaining("Unexpected"));
}

TEST_F(GameSaveTest, HostileBlocksLoadOrFailWithAnErrorLine)
{
    RunGame(30);
    const std::string saved = Text(WriteGame(false));
    const size_t afterUnit = saved.find('\n', saved.find("\nunit=") + 1) + 1;

    std::string deep = "nosuchkey=";
    for (int32_t level = 0; level < 5000; ++level)
        deep += "{ a=";
    deep += "1";
    for (int32_t level = 0; level < 5000; ++level)
        deep += " }";
    deep += "\nunit=5\n";

    std::string hordes;
    for (int32_t horde = 0; horde < 100'000; ++horde)
        hordes += "horde={ }\n";

    struct SCase
    {
        const char* name;
        std::string text;
        const char* errorPart; // null: loads without an error
    };
    const SCase cases[] = {
        {"cut after unit", saved.substr(0, afterUnit), nullptr},
        {"cut inside a block", saved.substr(0, saved.size() / 2), nullptr},
        {"unknown block key", "nosuchkey={ unit=9 date=\"1.1.1\" }\nunit=5\n", "Unexpected"},
        {"a block for a single value", "unit={ unit=9 }\nrebel={ }\nroman_pantheon={ unit=8 }\nunit=5\n", "Unexpected"},
        {"deep nesting", deep, "Unexpected"},
        {"100,000 hordes", hordes, "more than"},
        {"a war side of no country", "active_war={ name=\"w\" attacker=\"ZZZ\" defender=\"---\" }\n", "names no country"},
        {"an objective of nobody", "active_objective={ type=\"nosuch\" start_date=\"1.1.1\" }\n", nullptr},
        {"a list block where a word should be", "barbarian_names={ x { y } x }\n", "Malformed"},
        {"territory members past the end", "territory_members={ 2 1 2 9 3 }\nunit=5\n", "breaks off"},
        {"a province order of no country", "province_orders={ ZZZ={ owned={ 2 1 } } }\nunit=5\n", "Unexpected"},
        {"a province order of no list", "province_orders={ ALD={ sold={ 2 1 } } }\nunit=5\n", "Unexpected"},
        {"a manpower limit that is a block", "max_manpower={ ALD={ 5 } }\nunit=5\n", "Unexpected"},
    };
    for (const SCase& entry : cases) {
        SCOPED_TRACE(entry.name);
        m_log->lines.clear();
        EXPECT_TRUE(ReadText(entry.text));
        // What follows a refused block is still read.
        if (entry.text.find("\nunit=5\n") != std::string::npos) {
            EXPECT_EQ(GetSubunitCounter(), 5);
        }
        if (entry.errorPart != nullptr) {
            EXPECT_TRUE(LoggedErrorContaining(entry.errorPart));
        }
    }
}

// The first value written after `key` within `span` bytes of each `marker` of
// the text replaced by `value`; the number of values replaced.
int32_t ReplaceValues(std::string& text, const std::string& marker, const std::string& key, const std::string& value,
                      size_t span)
{
    int32_t replaced = 0;
    for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + 1)) {
        const size_t found = text.find(key, at);
        if (found == std::string::npos || found > at + span)
            continue;
        const size_t start = found + key.size();
        const size_t end = text.find_first_of(" \t\r\n}", start);
        text.replace(start, end - start, value);
        ++replaced;
    }
    return replaced;
}

TEST_F(GameSaveTest, ValuesOutOfTheirRangeAreHeldToItAndLoggedAndTheMonthRunsOn)
{
    RunGame(30);
    std::string saved = Text(WriteGame(false));
    // The largest party strengths, the most negative ship strengths and
    // stabilities, and maintenance above the full level.
    int32_t parties = 0;
    for (const char* party :
         {"military_party={", "mercantile_party={", "religious_party={", "civic_party={", "populist_party={"})
        parties += ReplaceValues(saved, party, "strength=", "2147483647", 80);
    const int32_t ships = ReplaceValues(saved, "ship={", "strength=", "-2147483.648", 400);
    const int32_t stabilities = ReplaceValues(saved, "\n    stability=", "stability=", "-2147483.648", 20);
    const int32_t maintenance = ReplaceValues(saved, "\n    land_maintenance=", "land_maintenance=", "2147483.647", 30);
    ASSERT_GT(parties, 0);
    ASSERT_GT(ships, 0);
    ASSERT_GT(stabilities, 0);
    ASSERT_GT(maintenance, 0);

    UnloadWorld();
    LoadWorld();
    m_log->lines.clear();
    ASSERT_TRUE(ReadText(saved));
    EXPECT_TRUE(LoggedErrorContaining("party strength 2147483647 is out of range; read as 96"));
    EXPECT_TRUE(LoggedErrorContaining("strength -2147483.648 is out of range; read as 0.000"));
    EXPECT_TRUE(LoggedErrorContaining("stability -2147483.648 is out of range; read as -3.000"));
    EXPECT_TRUE(LoggedErrorContaining("land maintenance 2147483.647 is out of range; read as 1.000"));
    for (int32_t index = 0; index < GetCountryDatabase().GetCount(); ++index) {
        const CCountry* country = GetCountryDatabase().GetCountry(index);
        if (country == nullptr)
            continue;
        for (int32_t party = 0; party < PARTY_COUNT; ++party) {
            EXPECT_GE(country->GetParty(party).GetStrength(), CParty::MIN_STRENGTH);
            EXPECT_LE(country->GetParty(party).GetStrength(), CParty::MAX_STRENGTH);
        }
        EXPECT_GE(country->GetStability().GetThousandths(), -3000);
    }
    // A month and its processing: the party shifts, the ships' repairs.
    for (int32_t day = 0; day < 40; ++day)
        GetGameState()->AdvanceDay();
}

// A save placing more armies than a game reads loads the first
// MAX_SAVED_UNITS of them, counting those the save had already, and says
// where the rest began. (They stand in twenty provinces, so that the test
// does not spend its time on one crowded province.)
TEST_F(GameSaveTest, ASaveOfMoreArmiesThanTheBoundLoadsTheBoundAndLogsTheRest)
{
    RunGame(1);
    const auto countUnits = [] {
        int32_t units = 0;
        const CCountryDatabase& countries = GetCountryDatabase();
        for (int32_t index = 0; index < countries.GetCount(); ++index)
            units += countries.GetCountry(index)->GetUnits().GetCount();
        return units;
    };
    const int32_t saved = countUnits();
    std::string text = Text(WriteGame(false));
    const size_t country = text.find("\nALD=");
    ASSERT_NE(country, std::string::npos);
    const size_t inside = text.find('{', country) + 1;
    std::string armies;
    const int32_t extra = CGameState::MAX_SAVED_UNITS - saved + 50;
    const int32_t lands = std::min(20, GetMap()->GetSeaStart() - 1);
    ASSERT_GT(lands, 0);
    for (int32_t i = 0; i < extra; ++i)
        armies += "army={ id={ id=" + std::to_string(500'000 + i) + " type=43 } name=\"Horde " + std::to_string(i) +
                  "\" location=" + std::to_string(1 + i % lands) + " }\n";
    text.insert(inside, "\n" + armies);
    m_log->lines.clear();
    ASSERT_TRUE(ReadText(text));
    EXPECT_EQ(countUnits(), CGameState::MAX_SAVED_UNITS);
    EXPECT_TRUE(LoggedErrorContaining("more than 20000 armies and fleets"));
    // A second load counts afresh.
    m_log->lines.clear();
    ASSERT_TRUE(ReadText(Text(WriteGame(false))));
    EXPECT_EQ(countUnits(), CGameState::MAX_SAVED_UNITS);
    EXPECT_FALSE(LoggedErrorContaining("armies and fleets"));
}

// In each block of the text from a `marker` up to the `end` after it, the
// value after `key` replaced by `value`; the number of blocks changed.
int32_t ReplaceInBlocks(std::string& text, const std::string& marker, const std::string& end, const std::string& key,
                        const std::string& value)
{
    int32_t replaced = 0;
    for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + 1)) {
        const size_t stop = text.find(end, at + marker.size());
        const size_t found = text.find(key, at);
        if (found == std::string::npos || found > stop)
            continue;
        const size_t start = found + key.size();
        text.replace(start, text.find_first_of(" \t\r\n}", start) - start, value);
        ++replaced;
    }
    return replaced;
}

// Every character's and province's values written beyond their ranges, each
// read as the nearer end of its range with a line that names it; the game
// then loads and runs its month. A value may bring along a statement the
// game writes only when it is set.
TEST_F(GameSaveTest, CharacterAndProvinceValuesBeyondTheirRangesAreReadIntoThem)
{
    RunGame(30);
    std::string saved = Text(WriteGame(false));
    const std::string character = "\n        name=\"";
    const std::string characterEnd = "\n    }\n";
    const std::string province = "={\n    flags={\n    }\n    variables={";
    const std::string provinceEnd = "\n}\n";
    struct SCase
    {
        bool ofCharacter;
        const char* key;
        const char* written;
        std::vector<const char*> logged;
    };
    const SCase cases[] = {
        {true, "\n            finesse=", "2147483647", {"finesse 2147483647 is out of range; read as 1000"}},
        {true, "\n            martial=", "-2147483648", {"martial -2147483648 is out of range; read as -1000"}},
        {true, "\n            charisma=", "99999", {"charisma 99999 is out of range; read as 1000"}},
        {true, "\n        loyalty=", "2147483.647", {"loyalty 2147483.647 is out of range; read as 100.000"}},
        {true, "\n        popularity=", "-2147483.648", {"popularity -2147483.648 is out of range; read as 0.000"}},
        {true, "\n        health=", "11.000", {"health 11.000 is out of range; read as 10.000"}},
        {true, "\n        wealth=", "0.000\n        corruption=-5.000\n        prominence=900.000",
         {"corruption -5.000 is out of range; read as 0.000", "prominence 900.000 is out of range; read as 100.000"}},
        // An older save wrote his own party's 0.001 above what he held.
        {true, "\n        military_party=", "100.002", {"party affinity 100.002 is out of range; read as 100.001"}},
        {true, "\n        last_ruler_term=", "\"2147483647.1.1\"",
         {"last_ruler_term 2147483647.1.1 is out of range; read as 9999.1.1"}},
        {false, "\n    citizens=", "2147483.647", {"citizens 2147483.647 is out of range; read as 99999.000"}},
        {false, "\n    mercenary=", "-2147483.648", {"mercenaries -2147483.648 is out of range; read as 0.000"}},
        {false, "\n    civilization_value=", "250.000", {"civilization value 250.000 is out of range; read as 100.000"}},
        {false, "\n    garrison=", "-1.000\n    revolt_risk=-2147483.648\n    winter=7\n    looted=\"-490768.1.1\"",
         {"garrison -1.000 is out of range; read as 0.000", "revolt risk -2147483.648 is out of range; read as 0.000",
          "winter 7 is out of range; read as 3", "looted date -490768.1.1 is out of range; read as -1.1.1"}},
    };
    for (const SCase& c : cases)
        ASSERT_GT(ReplaceInBlocks(saved, c.ofCharacter ? character : province, c.ofCharacter ? characterEnd : provinceEnd,
                                  c.key, c.written),
                  0)
            << c.key;

    UnloadWorld();
    LoadWorld();
    m_log->lines.clear();
    ASSERT_TRUE(ReadText(saved));
    for (const SCase& c : cases)
        for (const char* line : c.logged)
            EXPECT_TRUE(LoggedErrorContaining(line)) << line;
    for (const CCharacter* held : CFamilyDatabase::GetInstance().GetLiving()) {
        EXPECT_EQ(held->GetFinesse(), ATTRIBUTE_LIMIT);
        EXPECT_EQ(held->GetMartial(), -ATTRIBUTE_LIMIT);
        EXPECT_EQ(held->GetCharisma(), ATTRIBUTE_LIMIT);
        EXPECT_EQ(held->GetLoyalty().GetThousandths(), 100000);
        EXPECT_EQ(held->GetPopularity().GetThousandths(), 0);
    }
    for (int32_t id = 1; id < GetGameState()->GetProvinceCount(); ++id) {
        const CProvince* held = GetGameState()->GetProvince(id);
        if (held == nullptr)
            continue;
        EXPECT_GE(held->GetRevoltRiskValue().GetThousandths(), 0);
        EXPECT_LE(held->GetCivilizationValue().GetThousandths(), CProvince::MAX_CIVILIZATION);
        EXPECT_LE(held->GetWinter(), 3);
    }
    // A month and its processing with them: the court's and the country's
    // sums of the attributes, the provinces' month.
    for (int32_t day = 0; day < 40; ++day)
        GetGameState()->AdvanceDay();
}

TEST_F(GameSaveTest, OnlyThisMachinesIdStatementMovesItsCounter)
{
    RunGame(1);
    // This machine's run-time type is 4712 (machine 0).
    const uint32_t before = CId::Generate().GetNumber();
    ReadText("id={ id=900000 type=9000 }\n");
    const uint32_t afterForeign = CId::Generate().GetNumber();
    EXPECT_LT(afterForeign, 900000u);
    ReadText("id={ id=800000 type=4712 }\n");
    EXPECT_GT(CId::Generate().GetNumber(), 800000u);
    EXPECT_GT(afterForeign, 0u);
    (void)before;
}

TEST_F(GameSaveTest, WarsKeepTheirSidesAndOnlyActiveWarsLinkTheirPairs)
{
    RunGame(1);
    const CCountryDatabase& countries = GetCountryDatabase();
    const CCountryTag a = countries.GetCountry(1)->GetTag();
    const CCountryTag b = countries.GetCountry(2)->GetTag();
    const std::string pair = "attacker=\"" + a.GetLetters() + "\" defender=\"" + b.GetLetters() + "\"";
    // The ended war comes after the war being fought: it must not take its
    // pair's record.
    ReadText("date=\"480.1.1\"\nactive_war={ name=\"now\" start_date=\"479.1.1\" " + pair +
             " }\nprevious_war={ name=\"then\" start_date=\"470.1.1\" end_date=\"471.1.1\" " + pair + " }\n");
    ASSERT_EQ(GetActiveWars().GetCount(), 1);
    ASSERT_EQ(GetPreviousWars().GetCount(), 1);
    const CWar& now = *GetActiveWars().GetWars()[0];
    EXPECT_EQ(a.GetCountry()->GetRelation(b).GetWar(), &now);
    EXPECT_EQ(b.GetCountry()->GetRelation(a).GetWar(), &now);
    const CWar& then = *GetPreviousWars().GetWars()[0];
    EXPECT_EQ(then.GetName(), "then");
    EXPECT_EQ(then.GetEndDate(), CDate("471.1.1"));
    EXPECT_EQ(then.GetAttackers(), std::vector<CCountryTag>{a});
    EXPECT_EQ(then.GetDefenders(), std::vector<CCountryTag>{b});
}

TEST_F(GameSaveTest, AnEnteredLoadedGameKnowsItsEnemiesFromItsOwnWarsAlone)
{
    RunGame(1);
    const CCountryDatabase& countries = GetCountryDatabase();
    const CCountryTag a = countries.GetCountry(1)->GetTag();
    const CCountryTag b = countries.GetCountry(2)->GetTag();
    const CCountryTag c = countries.GetCountry(3)->GetTag();
    const auto war = [](const CCountryTag& attacker, const CCountryTag& defender) {
        return "active_war={ name=\"" + attacker.GetLetters() + "\" start_date=\"479.1.1\" attacker=\"" +
               attacker.GetLetters() + "\" defender=\"" + defender.GetLetters() + "\" }\n";
    };
    const auto enemies = [](const CCountryTag& tag) {
        std::vector<CCountryTag> list;
        for (const CCountryTag& enemy : tag.GetCountry()->GetEnemies())
            list.push_back(enemy);
        return list;
    };
    // Each save read over the last: the wars of the one before leave with it.
    struct Case
    {
        const char* what;
        std::string wars;
        std::vector<CCountryTag> ofA;
        std::vector<CCountryTag> ofC;
    };
    const Case cases[] = {
        {"a war", war(a, b), {b}, {}},
        {"another war of the same country", war(c, a), {c}, {a}},
        {"no war", "", {}, {}},
    };
    for (const Case& step : cases) {
        ASSERT_TRUE(ReadText("date=\"480.1.1\"\n" + step.wars)) << step.what;
        GetGameState()->EnterGame();
        EXPECT_EQ(enemies(a), step.ofA) << step.what;
        EXPECT_EQ(enemies(c), step.ofC) << step.what;
        EXPECT_EQ(a.GetCountry()->IsAtWar(), !step.ofA.empty()) << step.what;
    }
}

TEST_F(GameSaveTest, AWarKeepsItsHistoryWithItsBattlesThroughASaveWhileItsLeadersLeaveTheirsOut)
{
    RunGame(1);
    // The Marsh War, ended before the start, and its battle of 468.
    ASSERT_EQ(GetPreviousWars().GetCount(), 1);
    const auto battleOf = [](const CWar& war) -> const CWarHistoryBattle* {
        const CWarHistoryRoot* history = war.FindHistory();
        if (history == nullptr)
            return nullptr;
        for (const auto& block : history->GetChildren())
            for (const auto& entry : block->GetChildren())
                if (const auto* battle = dynamic_cast<const CWarHistoryBattle*>(entry.get()))
                    return battle;
        return nullptr;
    };
    const CWarHistoryBattle* before = battleOf(*GetPreviousWars().GetWars()[0]);
    ASSERT_NE(before, nullptr);
    const int32_t losses = before->GetResult()->GetAttacker().GetLosses();
    CByteBuffer saved = WriteGame(false);
    const std::string text = Text(saved);
    EXPECT_THAT(text, HasSubstr("\n    history={\n        name=\"The Marsh War\"\n        466.4.1={"));
    ASSERT_TRUE(ReadGame(saved, false));
    const CWarHistoryBattle* after = battleOf(*GetPreviousWars().GetWars()[0]);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->GetDate(), CDate("468.6.20"));
    EXPECT_EQ(after->GetResult()->GetAttacker().GetLosses(), losses);
    EXPECT_EQ(after->GetResult()->GetAttacker().GetLeader()->GetId().GetNumber(), 11u);
    // The leader's own battle entry is for the window only.
    const CCharacter& leader = *FindObjectById<CCharacter>(CId(CCharacter::ID_TYPE, 11));
    EXPECT_THAT(scripttest::WriteText(leader), ::testing::Not(HasSubstr("battle")));
    EXPECT_EQ(Text(WriteGame(false)), text);
}

TEST_F(GameSaveTest, ALoadedGameThatIsEnteredGivesTheCourtPostsBackToTheirHolders)
{
    // A month in, the court has its posts; one man is made high priest.
    RunGame(40);
    CCountry& country = *GetCountryDatabase().FindTag("ALD").GetCountry();
    CCharacter* priest = nullptr;
    for (const CIdRef& member : country.GetCharacters())
        if (CCharacter* character = member.Get<CCharacter>();
            priest == nullptr && character != nullptr && character->IsValid() && !character->IsRuler())
            priest = character;
    ASSERT_NE(priest, nullptr);
    priest->AddTitle(CTitleDatabase::GetInstance().GetTitle("title_high_priest"), false);
    const auto posts = [] { return GetCountryDatabase().FindTag("ALD").GetCountry()->GetPostHolders(); };
    const std::vector<std::pair<std::string, CId>> held = posts();
    ASSERT_EQ(GetCountryDatabase().FindTag("ALD").GetCountry()->GetTitleHolderId("title_high_priest"),
              priest->GetId());
    // A save names only the titles the characters hold.
    CByteBuffer buffer = WriteGame(false);
    ASSERT_TRUE(ReadGame(buffer, false));
    GetGameState()->EnterGame();
    EXPECT_EQ(posts(), held);
}

// A republic's parties are led from the moment the game is entered, each by
// a man of age of its court, and a kingdom's or a tribe's by nobody; a save made then
// and entered again keeps the leaders and draws nothing, while a party that
// the save leaves without a leader chooses one as the loaded game is
// entered.
TEST_F(GameSaveTest, ARepublicsPartiesHaveTheirLeadersAsAGameIsEnteredAndKeepThemThroughASave)
{
    StartHeadlessPlay(GetDefines().GetStartDate(), kSeed);
    const auto leaders = [](const char* letters) {
        const CCountry& country = *GetCountryDatabase().FindTag(letters).GetCountry();
        std::vector<CId> ids;
        for (int32_t party = 0; party < PARTY_COUNT; ++party)
            ids.push_back(country.GetParty(party).GetLeader().GetId());
        return ids;
    };
    const CCountry& republic = *GetCountryDatabase().FindTag("ALD").GetCountry();
    ASSERT_EQ(republic.GetGovernment().GetKind(), GOVERNMENT_REPUBLIC);
    const std::vector<CId> led = leaders("ALD");
    for (int32_t party = 0; party < PARTY_COUNT; ++party) {
        SCOPED_TRACE(party);
        const auto* leader = FindObjectById<CCharacter>(led[static_cast<size_t>(party)]);
        ASSERT_NE(leader, nullptr);
        EXPECT_TRUE(leader->IsValid());
        EXPECT_FALSE(leader->IsFemale());
        EXPECT_GE(leader->GetAge(), CCharacter::GetAdultAge());
        EXPECT_EQ(leader->GetCountryTag(), republic.GetTag());
        EXPECT_EQ(std::count(led.begin(), led.end(), led[static_cast<size_t>(party)]), 1);
    }
    // A kingdom and a tribe.
    for (const char* other : {"RED", "EAS"}) {
        ASSERT_NE(GetCountryDatabase().FindTag(other).GetCountry()->GetGovernment().GetKind(), GOVERNMENT_REPUBLIC);
        EXPECT_EQ(leaders(other), std::vector<CId>(PARTY_COUNT, CCharacter::GetNullCharacter().GetId())) << other;
    }

    CByteBuffer saved = WriteGame(false);
    const int32_t draws = GetSystem()->GetRandomCount();
    ASSERT_TRUE(ReadGame(saved, false));
    GetGameState()->EnterGame();
    EXPECT_EQ(leaders("ALD"), led);
    EXPECT_EQ(GetSystem()->GetRandomCount(), draws);
    EXPECT_EQ(Text(WriteGame(false)), Text(saved));

    // The civic party's leader is not in the save.
    GetCountryDatabase().FindTag("ALD").GetCountry()->GetParty(PARTY_CIVIC).SetLeader(
        CCharacter::GetNullCharacter());
    CByteBuffer leaderless = WriteGame(false);
    ASSERT_TRUE(ReadGame(leaderless, false));
    GetGameState()->EnterGame();
    const std::vector<CId> chosen = leaders("ALD");
    EXPECT_NE(chosen[PARTY_CIVIC], CCharacter::GetNullCharacter().GetId());
    EXPECT_NE(FindObjectById<CCharacter>(chosen[PARTY_CIVIC]), nullptr);
    for (int32_t party = 0; party < PARTY_COUNT; ++party)
        if (party != PARTY_CIVIC)
            EXPECT_EQ(chosen[static_cast<size_t>(party)], led[static_cast<size_t>(party)]) << party;
}

// A save does not hold the share of a country's home ports under blockade:
// entering the loaded game reckons it from the ports before the first month.
TEST_F(GameSaveTest, ALoadedGameThatIsEnteredKnowsItsBlockadedHomePorts)
{
    RunGame(40);
    CByteBuffer buffer = WriteGame(false);
    ASSERT_TRUE(ReadGame(buffer, false));
    CCountry& country = *GetCountryDatabase().FindTag("ALD").GetCountry();
    EXPECT_EQ(country.GetBlockadeShare(), CFixedPoint());
    int32_t ports = 0;
    for (const int32_t id : country.GetOwnedProvinces())
        if (CProvince* province = GetGameState()->GetProvince(id); province != nullptr && province->HasOwnedPort()) {
            province->SetBlockaded(true);
            ++ports;
        }
    ASSERT_GT(ports, 0);
    GetGameState()->EnterGame();
    EXPECT_EQ(country.GetBlockadeShare(), CFixedPoint::FromThousandths(1000));
}

TEST_F(GameSaveTest, ACountryWithoutProvincesKeepsTheRelationValuesItSharesThroughASave)
{
    // A save writes no record about a country without provinces, but that
    // country's own records about the others: one that holds no land at the
    // start (REB) and one that lost it all (EAS, to ALD). Each value is
    // shared by both sides of the pair.
    RunGame(40);
    const CCountryDatabase& countries = GetCountryDatabase();
    CCountry& eastfold = *countries.FindTag("EAS").GetCountry();
    const std::vector<int32_t> lost(eastfold.GetOwnedProvinces().begin(), eastfold.GetOwnedProvinces().end());
    for (const int32_t id : lost)
        GetGameState()->GetProvince(id)->ChangeOwner(countries.FindTag("ALD"), GetToday(), false, true);
    struct SPair
    {
        const char* landed;
        const char* landless;
        int32_t change;
    };
    const SPair pairs[] = {{"ALD", "REB", -7500}, {"NOR", "REB", 12345}, {"ALD", "EAS", 40000}, {"WES", "EAS", -1}};
    std::vector<int32_t> expected;
    for (const SPair& pair : pairs) {
        CCountry& landed = *countries.FindTag(pair.landed).GetCountry();
        const CCountry& landless = *countries.FindTag(pair.landless).GetCountry();
        ASSERT_TRUE(landed.Exists()) << pair.landed;
        ASSERT_FALSE(landless.Exists()) << pair.landless;
        landed.ChangeRelation(landless.GetTag(), CFixedPoint::FromThousandths(pair.change));
        expected.push_back(landed.GetRelation(landless.GetTag()).GetValue().GetThousandths());
    }
    CByteBuffer saved = WriteGame(false);
    UnloadWorld();
    LoadWorld();
    ASSERT_TRUE(ReadGame(saved, false));
    const CCountryDatabase& loaded = GetCountryDatabase();
    for (size_t i = 0; i < std::size(pairs); ++i) {
        SCOPED_TRACE(std::string(pairs[i].landed) + "-" + pairs[i].landless);
        const CCountry& landed = *loaded.FindTag(pairs[i].landed).GetCountry();
        const CCountry& landless = *loaded.FindTag(pairs[i].landless).GetCountry();
        EXPECT_EQ(landless.GetRelation(landed.GetTag()).GetValue().GetThousandths(), expected[i]);
        EXPECT_EQ(landed.GetRelation(landless.GetTag()).GetValue().GetThousandths(), expected[i]);
    }
    EXPECT_EQ(Text(WriteGame(false)), Text(saved));
}

TEST_F(GameSaveTest, ASaveFileIsReplacedOnlyByAWholeOneAndReadsBack)
{
    RunGame(10);
    CGameState* game = GetGameState();
    const std::string path = (m_root / "save games" / "one.eu").string();
    const std::string expected = Text(WriteGame(false));
    game->SaveGameFile(path);
    {
        std::ifstream file(path, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), expected);
    }
    // Nothing but the save lies beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_root / "save games"), {}), 1);
    EXPECT_TRUE(game->LoadGameFile(path));
    EXPECT_EQ(Text(WriteGame(false)), expected);

    // A file that cannot be read: the line, the flag, and failure.
    m_log->lines.clear();
    EXPECT_FALSE(game->LoadGameFile((m_root / "none.eu").string()));
    EXPECT_TRUE(LoggedErrorContaining("Failed to load save file File exception: "));
}

// A file whose every read fails as a disc failing under the reader does.
class CFailingFile final : public CFile
{
public:
    CFailingFile() : CFile(FILE_KIND_TEXT, "failing.eu") {}
    char ReadChar() override { Fail(); }
    bool ReadAll(CByteBuffer&) override { Fail(); }
    bool Read(void*, int) override { Fail(); }
    bool ReadText(CByteBuffer&) override { Fail(); }
    void WriteString(const std::string&) override {}
    void WriteLong(int32_t) override {}
    void WriteByte(char) override {}
    void WriteData(const void*, int) override {}
    bool IsGood() override { return true; }
    int GetSize() override { return 100; }
    int ReadBytes(char*, int) override { Fail(); }

private:
    [[noreturn]] static void Fail() { throw CFileException(__LINE__, __FILE__, "Could not read file: failing.eu"); }
};

TEST_F(GameSaveTest, AFileFailingWhileReadIsLoggedAndAnsweredAsAFailedLoad)
{
    RunGame(1);
    m_log->lines.clear();
    CScriptReader reader(std::make_unique<CTextTokenSource>(std::make_unique<CFailingFile>()), "UNNAMED_SESSION");
    EXPECT_FALSE(GetGameState()->LoadGame(reader));
    EXPECT_TRUE(GetGameState()->IsLoadedGame());
    EXPECT_TRUE(LoggedErrorContaining("Failed to load save file File exception: Could not read file: failing.eu"));
}

TEST_F(GameSaveTest, MissingHumansGoBackToTheComputerAndControllersReset)
{
    CGameState* game = GetGameState();
    game->Setup();
    const CCountryDatabase& countries = GetCountryDatabase();
    const CCountryTag played = countries.GetCountry(1)->GetTag();
    const CCountryTag absent = countries.GetCountry(2)->GetTag();
    const CCountryTag null = countries.GetCountry(0)->GetTag();
    game->AddPlayer({"left", -1, played});
    game->SetController(played, CGameState::CONTROLLER_REMOTE_HUMAN);
    game->SetController(absent, CGameState::CONTROLLER_REMOTE_HUMAN);
    game->SetController(null, CGameState::CONTROLLER_LOCAL_HUMAN);
    EXPECT_TRUE(game->TakePlayersChanged());
    EXPECT_FALSE(game->TakePlayersChanged());

    m_log->lines.clear();
    game->DropMissingHumans();
    // The entry of a player who left still holds his country; index 0 is
    // never touched.
    EXPECT_EQ(game->GetControllers()[1], CGameState::CONTROLLER_REMOTE_HUMAN);
    EXPECT_EQ(game->GetControllers()[2], CGameState::CONTROLLER_COMPUTER);
    EXPECT_EQ(game->GetControllers()[0], CGameState::CONTROLLER_LOCAL_HUMAN);
    EXPECT_THAT(m_log->ErrorLines(), ::testing::ElementsAre("Human controller set for " + absent.GetName() +
                                                           ", human does not exist. AI takes over\n"));
    EXPECT_FALSE(game->TakePlayersChanged());

    game->ResetControllers();
    EXPECT_TRUE(game->GetPlayers().empty());
    for (const int32_t controller : game->GetControllers())
        EXPECT_EQ(controller, CGameState::CONTROLLER_COMPUTER);
    EXPECT_EQ(game->GetPlayerTagIndex(), -1);
}

TEST_F(GameSaveTest, EveryChangeOfTheControllersShowsAtOnceWhetherAHumanMayPlay)
{
    CGameState* game = GetGameState();
    game->Setup();
    const CCountryDatabase& countries = GetCountryDatabase();
    const CCountryTag played = countries.GetCountry(1)->GetTag();
    const CCountryTag absent = countries.GetCountry(2)->GetTag();
    const CCountryTag other = countries.GetCountry(3)->GetTag();
    struct SStep
    {
        const char* what;
        std::function<void()> change;
        bool humans;
    };
    const SStep steps[] = {
        {"set up", [] {}, false},
        {"a remote human", [&] { game->SetController(absent, CGameState::CONTROLLER_REMOTE_HUMAN); }, true},
        {"a local human", [&] { game->SetController(played, CGameState::CONTROLLER_LOCAL_HUMAN); }, true},
        {"the remote one back to the computer",
         [&] { game->SetController(absent, CGameState::CONTROLLER_COMPUTER); },
         true},
        {"every controller cleared", [&] { game->ClearAllControllers(); }, false},
        {"a human without a player entry dropped",
         [&] {
             game->SetController(absent, CGameState::CONTROLLER_REMOTE_HUMAN);
             game->DropMissingHumans();
         },
         false},
        {"a player's country kept by a new game",
         [&] {
             game->AddPlayer({"stays", -1, played});
             game->SetController(played, CGameState::CONTROLLER_REMOTE_HUMAN);
             game->StartNewGame(GetDefines().GetStartDate());
         },
         true},
        {"the played country's tag changed", [&] { game->ChangeTag(played, other); }, true},
        {"the controllers reset", [&] { game->ResetControllers(); }, false},
        {"a human's table set up again",
         [&] {
             game->SetController(other, CGameState::CONTROLLER_LOCAL_HUMAN);
             game->Setup();
         },
         false},
    };
    for (const SStep& step : steps) {
        step.change();
        const bool listed = std::any_of(game->GetControllers().begin(), game->GetControllers().end(),
                                        [](int32_t controller) { return controller != CGameState::CONTROLLER_COMPUTER; });
        EXPECT_EQ(listed, step.humans) << step.what;
        EXPECT_EQ(game->MayHaveHumanPlayers(), step.humans) << step.what;
    }
}

TEST_F(GameSaveTest, SetupTakesTheTablesAndTheHordeTags)
{
    CGameState* game = GetGameState();
    game->Setup();
    const CCountryDatabase& countries = GetCountryDatabase();
    EXPECT_EQ(game->GetControllers().size(), static_cast<size_t>(countries.GetCount()));
    EXPECT_GT(game->GetProvinceCount(), 1);
    for (const CCountryTag& tag : game->GetHordeTags()) {
        const std::string& letters = tag.GetLetters();
        EXPECT_EQ(letters[0], 'B');
        EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(letters[1])) && std::isdigit(static_cast<unsigned char>(letters[2])))
            << letters;
    }
    EXPECT_FALSE(game->IsLoadedGame());
}
} // namespace

namespace
{
TEST_F(GameSaveTest, TheConsistencyCheckReportsAnOccupationOnlyOutsideWarAndChangesNothing)
{
    RunGame(1);
    CGameState* game = GetGameState();
    m_log->lines.clear();
    game->CheckConsistency();
    const std::vector<std::string> sample = m_log->ErrorLines();

    CProvince& province = *game->GetProvince(3);
    const CCountryTag owner = province.GetOwner();
    const CCountryDatabase& countries = GetCountryDatabase();
    // A normal country (rebels are at war with everyone).
    CCountryTag occupier;
    for (int32_t index = 1; index < countries.GetCount() && !occupier.IsValid(); ++index)
        if (const CCountryTag& tag = countries.GetCountry(index)->GetTag(); tag.IsNormalCountry() && !(tag == owner))
            occupier = tag;
    province.SetController(occupier, game->GetDate(), false);
    const std::string line = game->GetDate().ToString() + " : Inconsistency in owner/controller for #3 (" +
                             province.GetName() + " )   (Owner = " + owner.GetLetters() +
                             " ) (Controller = " + occupier.GetLetters() + " ) when not at war.\n";
    m_log->lines.clear();
    game->CheckConsistency();
    std::vector<std::string> expected = {line};
    expected.insert(expected.end(), sample.begin(), sample.end());
    EXPECT_THAT(m_log->ErrorLines(), ::testing::UnorderedElementsAreArray(expected));
    EXPECT_EQ(province.GetController(), occupier);

    // At war, the occupation is no finding.
    auto war = std::make_unique<CWar>();
    war->AddAttacker(occupier);
    war->AddDefender(owner);
    GetActiveWars().Add(std::move(war));
    m_log->lines.clear();
    game->CheckConsistency();
    for (const std::string& error : m_log->ErrorLines())
        EXPECT_THAT(error, ::testing::Not(HasSubstr("Inconsistency in owner/controller")));
}
} // namespace

namespace
{
TEST_F(GameSaveTest, ABarbarianCountryTakesTheNameItsHordeGaveItsTagAndKeepsItThroughASave)
{
    RunGame(1);
    CGameState* game = GetGameState();
    const CCountryTag tag("B07", 3);
    EXPECT_EQ(tag.GetName(), "B07");
    game->GetHordes()->SetBarbarianName(tag, "Boii");
    const std::string name = game->GetHordes()->GetBarbarianName(tag);
    EXPECT_EQ(tag.GetName(), name);
    EXPECT_EQ(tag.GetAdjective(), game->GetHordes()->GetBarbarianAdjective(tag));

    CByteBuffer saved = WriteGame(true);
    ASSERT_TRUE(ReadGame(saved, true));
    EXPECT_EQ(game->GetHordes()->GetBarbarianNameKeys()[3], "Boii");
    EXPECT_EQ(tag.GetName(), name);
    // Words past the table are dropped; places past the last word keep "x".
    const size_t size = game->GetHordes()->GetBarbarianNameKeys().size();
    std::string words;
    for (size_t place = 0; place < size + 3; ++place)
        words += place == 1 ? "Senones " : "x ";
    ReadText("barbarian_names={ " + words + "}\nunit=3\n");
    EXPECT_EQ(game->GetHordes()->GetBarbarianNameKeys().size(), size);
    EXPECT_EQ(game->GetHordes()->GetBarbarianNameKeys()[1], "Senones");
    EXPECT_EQ(GetSubunitCounter(), 3);
}
} // namespace

namespace
{
// After a load, a commander's post learns again from its unit whether it
// commands a navy: that is not part of the post's block.
TEST_F(GameSaveTest, ACommandersPostKnowsAgainAfterALoadThatItCommandsANavy)
{
    RunGame(1);
    CCountry* owner = nullptr;
    CUnit* navy = nullptr;
    for (int32_t index = 1; index < GetCountryDatabase().GetCount() && navy == nullptr; ++index)
        for (CUnit* unit : GetCountryDatabase().GetCountry(index)->GetUnits())
            if (unit->IsNavy()) {
                owner = GetCountryDatabase().GetCountry(index);
                navy = unit;
                break;
            }
    ASSERT_NE(navy, nullptr);
    CCharacter* admiral = nullptr;
    for (const CIdRef& member : owner->GetCharacters())
        if (CCharacter* character = member.Get<CCharacter>();
            character != nullptr && character->IsLiving(GetGameState()->GetDate()) && !character->HasJob() &&
            !character->IsRuler()) {
            admiral = character;
            break;
        }
    ASSERT_NE(admiral, nullptr);
    navy->SetLeader(admiral);
    ASSERT_EQ(admiral->GetJob().GetTitleType(), TITLE_ADMIRAL);
    const CId id = admiral->GetId();

    CByteBuffer saved = WriteGame(false);
    UnloadWorld();
    LoadWorld();
    ASSERT_TRUE(ReadGame(saved, false));
    const CCharacter* loaded = FindObjectById<CCharacter>(id);
    ASSERT_NE(loaded, nullptr);
    ASSERT_TRUE(loaded->GetJob().IsUnitJob());
    EXPECT_EQ(loaded->GetJob().GetTitleType(), TITLE_ADMIRAL);
}
} // namespace
