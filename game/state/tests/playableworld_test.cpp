// The playable world that scripts/make_world.py writes (into the build tree
// for the tests): it loads in the application's order without an error of
// its own, its countries stand where its history puts them, and the map's
// caches its first load writes are what its second load reads.
#include "game/state/tests/worldsupport.h"

#include "game/country/country.h"
#include "game/country/countrycommands.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/defines.h"
#include "game/diplomacy/diplomaticaction.h"
#include "game/diplomacy/diplomaticactioncommand.h"
#include "game/economy/decision.h"
#include "game/economy/decisioncommands.h"
#include "game/map/map.h"
#include "game/map/pathfinder.h"
#include "game/map/province.h"
#include "game/military/unit.h"
#include "game/military/unitcommands.h"
#include "game/military/unitrules.h"
#include "game/state/gamestate.h"
#include "game/state/headlessgame.h"
#include "game/state/messagehandler.h"
#include "game/state/messagetype.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace
{
namespace fs = std::filesystem;

class PlayableWorldTest : public statetest::WorldTest
{
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        UsePlayableWorld(TARN_PLAYABLE_WORLD);
    }

    // The world loaded and its game started at the start date, the computer
    // players of every country running on the host's own seeds.
    CGameState& StartWithComputerPlayers(CHeadlessHost& host)
    {
        LoadWorld();
        InstallGameCommandTypes();
        StartHeadlessGame(GetDefines().GetStartDate(), 8401);
        host.StartComputerPlayers(8410);
        return *GetGameState();
    }
};

// The keys without a text asked for since the log was last cleared, each
// with the place that asked, as the text database reports them. (The
// first war of a name looks up the empty key for its empty order.)
std::vector<std::string> MissingKeys(const statetest::CTraceLogger& log)
{
    std::vector<std::string> reports;
    for (const auto& [channel, text] : log.lines)
        if (channel == LOG_TEXT_WARNINGS && text.starts_with("Missing text-key") &&
            !text.starts_with("Missing text-key \"\""))
            reports.push_back(text);
    return reports;
}

// The errors the shared data gives every world: the null culture group has
// no barbarian names and one sample event, fired only by scripts, has no
// texts or options.
const std::vector<std::string> SHARED_ERRORS = {
    "Not enough barbarian tags for 'noculturegroup'. Add more to cultures.txt\n",
    "Event #6004 is missing a title in events\\sample_events.txt\n",
    "Event #6004 is missing a desc in events\\sample_events.txt\n",
    "Event #6004 has no options in events\\sample_events.txt\n"};

TEST_F(PlayableWorldTest, LoadsWithoutErrorsAndStartsWithItsCountriesInPlace)
{
    const CMap& map = LoadWorld();
    EXPECT_EQ(m_log->ErrorLines(), SHARED_ERRORS);
    EXPECT_EQ(map.GetWidth(), 2048);
    EXPECT_EQ(map.GetHeight(), 1024);
    int32_t land = 0;
    int32_t ports = 0;
    for (int32_t id = 1; id < map.GetProvinceCount(); ++id) {
        const CProvince& province = *map.GetProvince(id);
        land += province.IsLand() ? 1 : 0;
        ports += province.GetPort() != nullptr ? 1 : 0;
    }
    EXPECT_GE(land, 300);
    EXPECT_GE(map.GetProvinceCount() - 1 - land, 50);
    EXPECT_GE(ports, 100);

    StartHeadlessGame(GetDefines().GetStartDate(), 84);
    EXPECT_EQ(m_log->ErrorLines(), SHARED_ERRORS);
    const CCountryDatabase& countries = GetCountryDatabase();
    int32_t playable = 0;
    for (int32_t index = 1; index < countries.GetCount(); ++index) {
        const CCountry& country = *countries.GetCountry(index);
        if (!country.Exists())
            continue;
        ++playable;
        SCOPED_TRACE(country.GetTag().GetLetters());
        // Its capital is its own, and it has people to rule and lead it.
        ASSERT_GT(country.GetCapital(), 0);
        EXPECT_EQ(map.GetProvince(country.GetCapital())->GetOwner(), country.GetTag());
        EXPECT_GE(country.GetCharacters().size(), 4u);
        EXPECT_GT(country.GetUnits().GetCount(), 0);
    }
    EXPECT_GE(playable, 15);
    EXPECT_LE(playable, 30);
}

// The cache files with their bytes.
std::map<std::string, std::string> ReadCache(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) {
            std::ifstream file(entry.path(), std::ios::binary);
            files[fs::relative(entry.path(), folder).string()] =
                std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        }
    return files;
}

TEST_F(PlayableWorldTest, TheMapCachesTheFirstLoadWritesAreReadBackUnchanged)
{
    ASSERT_FALSE(fs::exists(m_root / "map" / "cache"));
    std::vector<int64_t> distances;
    const auto measure = [&distances](const CMap& map) {
        distances.clear();
        for (int32_t a = 1; a < map.GetProvinceCount(); a += 37)
            for (int32_t b = 2; b < map.GetProvinceCount(); b += 53) {
                distances.push_back(map.GetProvince(a)->GetDistanceTo(b).GetThousandths());
                distances.push_back(map.GetProvince(a)->GetNavalDistanceTo(b).GetThousandths());
            }
    };
    {
        const CMap& map = LoadWorld();
        measure(map);
        // The table built on threads is the one searched pair by pair.
        std::vector<float> inOrder;
        map.SearchNavalDistancesInOrder(inOrder);
        EXPECT_TRUE(map.GetNavalDistanceTable() == inOrder);
        // As the map display does once it has built its own caches.
        map.CheckCacheVersion();
    }
    const std::vector<int64_t> first = distances;
    const std::map<std::string, std::string> written = ReadCache(m_root / "map" / "cache");
    ASSERT_TRUE(written.count("navaldist.bin") == 1 && written.count("time") == 1);
    std::map<std::string, fs::file_time_type> times;
    for (const auto& [name, bytes] : written)
        times[name] = fs::last_write_time(m_root / "map" / "cache" / name);

    UnloadWorld();
    m_log->lines.clear();
    measure(LoadWorld());
    EXPECT_EQ(m_log->ErrorLines(), SHARED_ERRORS);
    EXPECT_EQ(distances, first);
    EXPECT_EQ(ReadCache(m_root / "map" / "cache"), written);
    for (const auto& [name, time] : times)
        EXPECT_EQ(fs::last_write_time(m_root / "map" / "cache" / name), time) << name << " was written again";
}
// On the playable world, for armies of every country at the start: where
// the reach of an army's place says no path leads, the land searches the
// computer players and hordes make find none, and where it says one may,
// they find one, for every goal; the sea paths kept for trade are those a
// fresh search finds.
TEST_F(PlayableWorldTest, TheReachOfAnArmyAnswersAsItsSearchesDoOverTheWholeMap)
{
    const CMap& map = LoadWorld();
    StartHeadlessGame(GetDefines().GetStartDate(), 84);
    CPathFinder plain;
    CCautiousPathFinder cautious;
    const CCountryDatabase& countries = GetCountryDatabase();
    int32_t armies = 0;
    int32_t reachable = 0;
    int32_t unreachable = 0;
    for (int32_t index = 1; index < countries.GetCount(); ++index) {
        const CCountry& country = *countries.GetCountry(index);
        if (!country.Exists())
            continue;
        for (const CUnit* unit : country.GetUnits()) {
            const CProvince* here = unit->GetLocationProvince();
            if (!unit->IsArmy() || here == nullptr)
                continue;
            ++armies;
            const CUnitPathView view(*unit);
            for (CPathFinder* rules : {&plain, static_cast<CPathFinder*>(&cautious)}) {
                SPathReach reach;
                ASSERT_TRUE(rules->MapReach(view, *here, reach));
                for (int32_t id = 1; id < map.GetProvinceCount(); ++id) {
                    CList<int32_t> path;
                    const bool found = rules->FindPath(view, *here, *map.GetProvince(id), path);
                    ASSERT_EQ(rules->MayReach(view, reach, *map.GetProvince(id)), found)
                        << country.GetTag().GetLetters() << " from " << here->GetId() << " to " << id;
                    (found ? reachable : unreachable) += 1;
                }
            }
            break;
        }
    }
    EXPECT_GE(armies, 15);
    EXPECT_GT(reachable, 0);
    EXPECT_GT(unreachable, 0);

    int32_t sailed = 0;
    for (int32_t from = 1; from < map.GetProvinceCount(); from += 7)
        for (int32_t to = 2; to < map.GetProvinceCount(); to += 11) {
            CList<int32_t> fresh;
            CList<int32_t> kept;
            const bool found = plain.FindSeaPath(*map.GetProvince(from), *map.GetProvince(to), fresh);
            for (int32_t round = 0; round < 2; ++round) {
                ASSERT_EQ(plain.FindKeptSeaPath(*map.GetProvince(from), *map.GetProvince(to), kept = {}), found);
                EXPECT_TRUE(std::equal(kept.begin(), kept.end(), fresh.begin(), fresh.end())) << from << " to " << to;
            }
            sailed += found ? 1 : 0;
        }
    EXPECT_GT(sailed, 0);
}

// The men of a country who may carry its diplomatic actions.
int32_t CountEnvoys(const CCountry& country)
{
    int32_t envoys = 0;
    for (const CIdRef& member : country.GetCharacters())
        if (const auto* character = member.Get<CCharacter>();
            character != nullptr && character->IsValid() && CanActAsEnvoy(*character, country.GetTag()))
            ++envoys;
    return envoys;
}

// Every country that holds land, as a player finds it on entering the game,
// has men at court who may carry its diplomatic actions, more than one, so
// that the player may choose: the first appointments leave some without a
// post. The countries that hold land.
int32_t ExpectEnvoysEverywhere()
{
    StartHeadlessPlay(GetDefines().GetStartDate(), 84);
    const CCountryDatabase& countries = GetCountryDatabase();
    int32_t landed = 0;
    for (int32_t index = 1; index < countries.GetCount(); ++index) {
        const CCountry& country = *countries.GetCountry(index);
        if (!country.Exists() || country.GetOwnedProvinces().GetCount() == 0)
            continue;
        ++landed;
        EXPECT_GE(CountEnvoys(country), 2) << country.GetTag().GetLetters() << " of "
                                           << country.GetCharacters().size() << " characters";
    }
    return landed;
}

TEST_F(PlayableWorldTest, EveryCountryHasEnvoysAsTheGameIsEntered)
{
    LoadWorld();
    EXPECT_GE(ExpectEnvoysEverywhere(), 15);
}

// Each kind of message the playable world knows has its label in the
// message settings and its line in the message log; and what its computer
// players and its history post over the first months is of a kind it knows,
// each line with its text: a kind missing from the list, or a text missing
// from the tables, shows the player its raw key.
TEST_F(PlayableWorldTest, EveryMessageKindAndEveryPostedMessageHasItsTexts)
{
    LoadWorld();
    m_log->lines.clear();
    CMessageHandler& handler = CMessageHandler::GetInstance();
    handler.LoadMessageTypes();
    ASSERT_GE(handler.GetTypeCount(), 150);
    for (const CMessageType* type : handler.GetMessageTypes()) {
        CMessageHandler::GetSetupText(*type);
        RenderMessageText(CMessage(type->GetName(), CTextVariables(), CCountryTag(), CCountryTag(), 0, std::string()),
                          "_LOG");
    }
    EXPECT_EQ(MissingKeys(*m_log), std::vector<std::string>{});
    // Kinds that only a player's own orders post, which the computer
    // players' months below need not reach.
    for (const char* kind : {"APPOINT", "APPOINTCOURTIER", "WEIMPRISON", "CHARESCAPE", "WEBRIBE", "WEEXILE"})
        EXPECT_NE(handler.FindMessageType(kind), nullptr) << kind;

    InstallGameCommandTypes();
    CHeadlessHost host;
    StartHeadlessGame(GetDefines().GetStartDate(), 8401);
    host.StartComputerPlayers(8410);
    CGameState& game = *GetGameState();
    std::map<std::string, int32_t> posted;
    for (int32_t day = 1; day <= 200; ++day) {
        game.AdvanceDay();
        for (const CHeadlessHost::SPosted& command : host.TakePosted())
            if (command.command->IsValid())
                command.command->Execute();
        for (const CMessage& message : handler.TakePosted()) {
            ++posted[message.GetType()];
            handler.FindMessageType(message.GetType());
            GetMessageLogText(message);
        }
    }
    EXPECT_GE(posted.size(), 5u);
    for (const std::string& line : m_log->ErrorLines())
        EXPECT_FALSE(line.starts_with("Failed to find message type")) << line;
    EXPECT_EQ(MissingKeys(*m_log), std::vector<std::string>{});
}

// Three years of the playable world's computer players. A law a computer
// player passed stays: one it revoked and passed again (or passed twice)
// was weighed for taking and for revoking in the same state. And no request
// they send is refused for its envoy, who was free when it was sent but not
// when it went: the sender knew the post it had given him that day.
TEST_F(PlayableWorldTest, OverThreeYearsTheComputerPlayersKeepTheirLawsAndSendOnlyFreeEnvoys)
{
    CHeadlessHost host;
    CGameState& game = StartWithComputerPlayers(host);
    // Each country's passes of each law.
    std::map<std::pair<std::string, std::string>, int32_t> passed;
    int32_t laws = 0;
    std::vector<std::string> unfreeEnvoys;
    int32_t requests = 0;
    for (int32_t day = 1; day <= 3 * 365; ++day) {
        game.AdvanceDay();
        for (const CHeadlessHost::SPosted& posted : host.TakePosted()) {
            CCommand& command = *posted.command;
            const bool valid = command.IsValid();
            const auto* execute = dynamic_cast<const CExecuteDecisionCommand*>(&command);
            if (execute != nullptr && valid &&
                GetDecisionDatabase().GetDecision(execute->GetDecisionName()) != nullptr) {
                ++passed[{execute->GetActingCountry(), execute->GetDecisionName()}];
                ++laws;
            }
            if (const auto* diplomacy = dynamic_cast<const CDiplomaticActionCommand*>(&command);
                diplomacy != nullptr && diplomacy->GetAction().IsRequest()) {
                ++requests;
                const CDiplomaticAction& action = diplomacy->GetAction();
                if (!valid && posted.validWhenPosted && !action.HasSendableEnvoy())
                    unfreeEnvoys.push_back(action.GetActor().GetLetters() + " to " +
                                           action.GetRecipient().GetLetters() + " on " + GetToday().ToString());
            }
            if (valid)
                command.Execute();
        }
    }
    EXPECT_GE(laws, 10) << "the computer players pass laws";
    for (const auto& [which, count] : passed)
        EXPECT_EQ(count, 1) << which.first << " passed " << which.second;
    EXPECT_GE(requests, 50);
    EXPECT_EQ(unfreeEnvoys, std::vector<std::string>{});
}

// A year of the playable world's computer players. An army split off is
// not merged back into the army it left within days, and no man is given
// an army to lead over and over (each part split off got a leader, whom
// the merge took away again). A defence plan split its army down to the
// ships of its one fleet, found the part left too small for the target,
// gave the crossing up, merged the parts again and was sent again by the
// King, every four days (Ulcrest at its capital).
TEST_F(PlayableWorldTest, OverAYearNoArmyIsSplitAndMergedBackWithinDays)
{
    CHeadlessHost host;
    CGameState& game = StartWithComputerPlayers(host);
    // The day each army was split off, by its id.
    std::map<uint32_t, int32_t> splitOn;
    std::vector<std::string> mergedBack;
    // How often each man was given a unit to lead; each unit's leader.
    std::map<uint32_t, int32_t> appointed;
    std::map<uint32_t, CId> leaders;
    for (int32_t day = 1; day <= 365; ++day) {
        game.AdvanceDay();
        for (const CHeadlessHost::SPosted& posted : host.TakePosted()) {
            CCommand& command = *posted.command;
            if (!command.IsValid())
                continue;
            if (const auto* create = dynamic_cast<const CCreateUnitCommand*>(&command);
                create != nullptr && !create->IsNavy())
                splitOn[create->GetUnitId().GetHashKey()] = day;
            if (const auto* merge = dynamic_cast<const CMergeUnitsCommand*>(&command))
                for (size_t i = 1; i < merge->GetUnits().size(); ++i)
                    if (const auto found = splitOn.find(merge->GetUnits()[i].GetId().GetHashKey());
                        found != splitOn.end() && day - found->second <= 10)
                        mergedBack.push_back(merge->GetActingCountry() + " on " + GetToday().ToString());
            command.Execute();
        }
        for (int32_t index = 0; index < GetCountryDatabase().GetCount(); ++index)
            if (const CCountry* country = GetCountryDatabase().GetCountry(index))
                for (const CUnit* unit : country->GetUnits()) {
                    const CId leader = unit->GetLeader().GetId();
                    CId& had = leaders[unit->GetId().GetHashKey()];
                    if (!leader.IsNull() && leader != had)
                        ++appointed[leader.GetHashKey()];
                    had = leader;
                }
    }
    EXPECT_LE(mergedBack.size(), 3u) << ::testing::PrintToString(mergedBack);
    for (const auto& [leader, count] : appointed)
        EXPECT_LE(count, 4) << "leader " << leader << " was given an army " << count << " times";
}
} // namespace
