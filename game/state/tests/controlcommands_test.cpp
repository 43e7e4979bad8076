// "set_controller" on the sample world: who plays which country after each
// command (the other country and the player's former one to the computer
// unless another machine's player holds them, a machine without a player
// refused), what it writes, and which machine the host takes it from.
// "addplayer": who is in the game after each, and its journey between
// machines; "startgame" reaches the current screen. The host's own set-up
// commands: clearing every controller, quitting, the saved game and its
// loading, a conquest. A table of who may send which seat, country or
// set-up command, in the set-up and once the game has begun.
#include "game/state/tests/worldsupport.h"

#include "engine/platform/memoryfile.h"
#include "engine/script/scriptwriter.h"
#include "engine/session/commandauthority.h"
#include "engine/session/commandregistry.h"
#include "engine/session/tests/commandroundtrip.h"
#include "game/country/countrydatabase.h"
#include "game/state/controlcommands.h"
#include "game/map/gamelink.h"
#include "game/map/province.h"
#include "game/state/gameidler.h"

#include <functional>
#include <ostream>
#include <typeinfo>

#include <gtest/gtest.h>

namespace
{
using statetest::Tag;
using statetest::WorldTest;

class ControlCommandsTest : public WorldTest
{
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        LoadWorld();
        InstallControlCommandTypes();
        RegisterAllCommands();
        CGameState& game = *GetGameState();
        game.AddPlayer({"Scipio", 1, CCountryTag()});
        game.AddPlayer({"Livia", 2, CCountryTag()});
    }
    void TearDown() override
    {
        ClearCommandRegistry();
        SetPlayerDirectory(nullptr);
        WorldTest::TearDown();
    }

    static int32_t Controller(const char* letters)
    {
        const std::vector<int32_t>& controllers = GetGameState()->GetControllers();
        const auto index = static_cast<size_t>(Tag(letters).GetIndex());
        return index < controllers.size() ? controllers[index] : 0;
    }
    bool Logged(const std::string& text) const
    {
        for (const auto& [channel, line] : m_log->lines)
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }
    static void Run(const char* country, const char* other, int32_t machine)
    {
        CSetControllerCommand command(Tag(country), Tag(other), machine);
        ASSERT_TRUE(command.IsValid());
        command.Execute();
    }
};

TEST_F(ControlCommandsTest, WhoPlaysWhatAfterEachCommand)
{
    // Without a screen every player counts as this machine's.
    struct SStep
    {
        const char* country;
        const char* other;
        int32_t machine;
        // The controllers of ALD, EAS and WES afterwards.
        int32_t ald;
        int32_t eas;
        int32_t wes;
        const char* logged;
    };
    const SStep steps[] = {
        {"ALD", "---", 1, 1, 0, 0, "Local player will control ALD"},
        // Another country: the former goes to the computer.
        {"EAS", "ALD", 1, 0, 1, 0, "AI will control ALD"},
        // The second machine's player takes WES; the first keeps EAS.
        {"WES", "---", 2, 0, 1, 1, "Local player will control WES"},
        // The other country named is held by the second machine's player:
        // it stays his.
        {"ALD", "WES", 1, 1, 0, 1, "AI will control EAS"},
        // No player at machine 7: the other country would go to the
        // computer first, but machine 1's player holds it; the command is
        // refused.
        {"EAS", "ALD", 7, 1, 0, 1, "Attempted to assign EAS to nonextistant human 7"},
        // Leaving a country for the null tag hands it to the computer.
        {"---", "---", 2, 1, 0, 0, "AI will control WES"},
    };
    for (const SStep& step : steps) {
        Run(step.country, step.other, step.machine);
        EXPECT_EQ(Controller("ALD"), step.ald) << step.country << " " << step.machine;
        EXPECT_EQ(Controller("EAS"), step.eas) << step.country << " " << step.machine;
        EXPECT_EQ(Controller("WES"), step.wes) << step.country << " " << step.machine;
        EXPECT_TRUE(Logged(step.logged)) << step.logged;
    }
    EXPECT_FALSE(GetGameState()->FindPlayerEntry(2).country.IsValid());
}

TEST_F(ControlCommandsTest, WritesOtherOnlyForARealCountry)
{
    struct SCase
    {
        const char* other;
        bool writesOther;
    };
    for (const SCase c : {SCase{"ALD", true}, SCase{"---", false}, SCase{"XXX", false}}) {
        CByteBuffer buffer;
        {
            CScriptWriter writer(std::make_unique<CMemoryFile>(&buffer, true, FILE_KIND_TEXT));
            CSetControllerCommand(Tag("EAS"), Tag(c.other), 2).Write(writer);
        }
        const std::string text(buffer.GetBytes().begin(), buffer.GetBytes().end());
        EXPECT_EQ(text.find("other") != std::string::npos, c.writesOther) << text;
        EXPECT_NE(text.find("machineid=2"), std::string::npos) << text;
        EXPECT_NE(text.find("country=\"EAS\""), std::string::npos) << text;
    }
    // The null country is a valid choice: the player leaves his country.
    EXPECT_TRUE(CSetControllerCommand(Tag("---"), Tag("---"), 1).IsValid());
}

TEST_F(ControlCommandsTest, TheHostTakesItOnlyForTheSendersOwnPlayer)
{
    std::unique_ptr<CCommand> own = std::make_unique<CSetControllerCommand>(Tag("EAS"), Tag("---"), 2);
    EXPECT_TRUE(AuthoriseCommand(own, 2));
    std::unique_ptr<CCommand> other = std::make_unique<CSetControllerCommand>(Tag("EAS"), Tag("---"), 1);
    EXPECT_FALSE(AuthoriseCommand(other, 2));
}

// Who plays what, as one line: each player's name, machine and country.
std::string Seating()
{
    std::string text;
    for (const CPlayerEntry& entry : GetGameState()->GetPlayers())
        text += entry.name + "@" + std::to_string(entry.playerId) + ":" +
                (entry.country.IsValid() ? entry.country.GetLetters() : std::string("---")) + " ";
    return text;
}

// One control command as a machine sends it, in the set-up or once the game
// has begun ("startgame" has run), to the game where Scipio (the host,
// machine 1) plays EAS and Livia (machine 2) ALD; WES is free.
struct SControlCase
{
    const char* what;
    bool begun;
    int32_t sender;
    std::function<std::unique_ptr<CCommand>()> make;
    // The host numbers it; then every machine asks whether it may run.
    bool numbered;
    bool valid;
    // Who plays what once it has run (or been refused).
    const char* seating;
    // A line the refusal logs.
    const char* logged;
};

void PrintTo(const SControlCase& entry, std::ostream* out)
{
    *out << entry.what;
}

template <typename Command, typename... Arguments>
std::function<std::unique_ptr<CCommand>()> Sends(Arguments... arguments)
{
    return [=] { return std::make_unique<Command>(arguments...); };
}

std::function<std::unique_ptr<CCommand>()> Choose(const char* country, const char* other, int32_t machine)
{
    return [=] { return std::make_unique<CSetControllerCommand>(Tag(country), Tag(other), machine); };
}

constexpr const char* SEATED = "Scipio@1:EAS Livia@2:ALD ";

const SControlCase CONTROL_CASES[] = {
    // The set-up: a player takes a free country, or leaves his, but never
    // takes another player's.
    {"set-up: a free country", false, 2, Choose("WES", "ALD", 2), true, true, "Scipio@1:EAS Livia@2:WES ", ""},
    {"set-up: the host's country", false, 2, Choose("EAS", "ALD", 2), true, false, SEATED,
     "machine 2 may not take EAS: Scipio plays EAS"},
    {"set-up: leaving his country", false, 2, Choose("---", "ALD", 2), true, true, "Scipio@1:EAS Livia@2:--- ",
     ""},
    {"set-up: for another machine", false, 2, Choose("WES", "EAS", 1), false, true, SEATED,
     "from machine 2: it names another machine"},
    {"set-up: the host takes his guest's", false, 1, Choose("ALD", "EAS", 1), true, false, SEATED,
     "machine 1 may not take ALD: Livia plays ALD"},
    // The game has begun: nobody changes country but the host's player (his
    // console), and nobody takes another's. Leaving is always allowed.
    {"begun: a free country", true, 2, Choose("WES", "ALD", 2), true, false, SEATED,
     "machine 2 may not take WES: the game has begun"},
    {"begun: the host's country", true, 2, Choose("EAS", "ALD", 2), true, false, SEATED,
     "machine 2 may not take EAS: Scipio plays EAS"},
    {"begun: leaving his country", true, 2, Choose("---", "ALD", 2), true, true, "Scipio@1:EAS Livia@2:--- ", ""},
    {"begun: the host's own for a guest", true, 1, Choose("WES", "ALD", 2), true, false, SEATED,
     "machine 2 may not take WES: the game has begun"},
    {"begun: the host's console", true, 1, Choose("WES", "EAS", 1), true, true, "Scipio@1:WES Livia@2:ALD ", ""},
    {"begun: the host's console on his guest's", true, 1, Choose("ALD", "EAS", 1), true, false, SEATED,
     "machine 1 may not take ALD: Livia plays ALD"},
    // Seats: one player a machine, taken while the game is prepared, left at
    // any time.
    {"set-up: a new player", false, 3, Sends<CAddPlayerCommand>(std::string("Cato"), 3, true), true, true,
     "Scipio@1:EAS Livia@2:ALD Cato@3:--- ", ""},
    {"set-up: a second seat", false, 2, Sends<CAddPlayerCommand>(std::string("Cato"), 2, true), true, false, SEATED,
     "machine 2 has its player, Livia"},
    {"begun: a new player", true, 3, Sends<CAddPlayerCommand>(std::string("Cato"), 3, true), true, false, SEATED,
     "Cato may not join at machine 3: the game has begun"},
    {"begun: a player leaves", true, 2, Sends<CAddPlayerCommand>(std::string("Livia"), 2, false), true, true,
     "Scipio@1:EAS ", ""},
    // The set-up's own commands: the host's, while the game is prepared.
    {"set-up: the host clears the countries", false, 1, Sends<CClearAllControllersCommand>(), true, true,
     "Scipio@1:--- Livia@2:--- ", ""},
    {"set-up: a guest clears the countries", false, 2, Sends<CClearAllControllersCommand>(), false, true, SEATED,
     "from machine 2: only the host may post it"},
    {"begun: the host clears the countries", true, 1, Sends<CClearAllControllersCommand>(), true, false, SEATED,
     "clear_all_controllers refused: the game has begun"},
    {"begun: the difficulty", true, 1, Sends<CSetDifficultyCommand>(0), true, false, SEATED,
     "setdifficulty refused: the game has begun"},
    {"begun: the date", true, 1, Sends<CSetHistoricalDateCommand>(CDate::FromHours(480 * 8760)), true, false, SEATED,
     "sethistoricaldate refused: the game has begun"},
};

class ControlCommandCaseTest : public ControlCommandsTest, public ::testing::WithParamInterface<SControlCase>
{
};

TEST_P(ControlCommandCaseTest, TakesOnlyWhatTheSenderMayTakeNow)
{
    const SControlCase& c = GetParam();
    Run("EAS", "---", 1);
    Run("ALD", "---", 2);
    ASSERT_EQ(Seating(), SEATED);
    if (c.begun)
        CStartGameCommand().Execute();
    EXPECT_EQ(GetGameState()->IsInPreparation(), !c.begun);

    std::unique_ptr<CCommand> command = c.make();
    ASSERT_EQ(AuthoriseCommand(command, c.sender), c.numbered);
    // Every machine asks alike; the host's sender check comes first.
    EXPECT_EQ(command->IsValid(), c.valid);
    if (c.numbered && command->IsValid())
        command->Execute();
    EXPECT_EQ(Seating(), c.seating);
    if (*c.logged != '\0')
        EXPECT_TRUE(Logged(c.logged)) << c.logged;
    // What a refused command leaves: the controllers of who plays what.
    if (!c.numbered || !c.valid) {
        EXPECT_NE(Controller("EAS"), 0);
        EXPECT_NE(Controller("ALD"), 0);
        EXPECT_EQ(Controller("WES"), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Senders, ControlCommandCaseTest, ::testing::ValuesIn(CONTROL_CASES));

std::vector<std::string> PlayerNames()
{
    std::vector<std::string> names;
    for (const CPlayerEntry& entry : GetGameState()->GetPlayers())
        names.push_back(entry.name + "@" + std::to_string(entry.playerId));
    return names;
}

TEST_F(ControlCommandsTest, PlayersJoinAndLeaveByTheirMachine)
{
    struct SStep
    {
        const char* name;
        int32_t machine;
        bool join;
        bool valid;
        std::vector<std::string> players;
    };
    const SStep steps[] = {
        // A player joins with no country.
        {"Cato", 3, true, true, {"Scipio@1", "Livia@2", "Cato@3"}},
        // No name, or joining at no machine: refused.
        {"", 4, true, false, {"Scipio@1", "Livia@2", "Cato@3"}},
        {"Brutus", -1, true, false, {"Scipio@1", "Livia@2", "Cato@3"}},
        // A name a player holds, at another machine or at his own: refused
        // (names are compared exactly).
        {"Livia", 4, true, false, {"Scipio@1", "Livia@2", "Cato@3"}},
        {"Cato", 3, true, false, {"Scipio@1", "Livia@2", "Cato@3"}},
        {"livia", 4, true, true, {"Scipio@1", "Livia@2", "Cato@3", "livia@4"}},
        {"x", 4, false, true, {"Scipio@1", "Livia@2", "Cato@3"}},
        // Leaving goes by the machine, whatever the name.
        {"Someone", 2, false, true, {"Scipio@1", "Cato@3"}},
        // Leaving a machine where nobody plays, or no machine, removes nothing.
        {"Livia", 2, false, true, {"Scipio@1", "Cato@3"}},
        {"Cato", -1, false, true, {"Scipio@1", "Cato@3"}},
    };
    for (const SStep& step : steps) {
        CAddPlayerCommand command(step.name, step.machine, step.join);
        EXPECT_EQ(command.IsValid(), step.valid) << step.name << " " << step.machine;
        if (command.IsValid())
            command.Execute();
        EXPECT_EQ(PlayerNames(), step.players) << step.name << " " << step.machine;
    }
    EXPECT_FALSE(GetGameState()->FindPlayerEntry(3).country.IsValid());
    // A saved game's seat whose player has not come back is at no machine:
    // leaving no machine leaves that seat too.
    GetGameState()->AddPlayer({"Marcus", -1, CCountryTag()});
    CAddPlayerCommand nobody("Cato", -1, false);
    ASSERT_TRUE(nobody.IsValid());
    nobody.Execute();
    EXPECT_EQ(PlayerNames(), (std::vector<std::string>{"Scipio@1", "Cato@3", "Marcus@-1"}));

    // Between machines it keeps its name, machine and flag, in both forms.
    for (bool binary : {false, true}) {
        const std::unique_ptr<CCommand> read =
            commandtest::RoundTrip(CAddPlayerCommand("Cato", 3, false), binary);
        const auto* back = dynamic_cast<const CAddPlayerCommand*>(read.get());
        ASSERT_NE(back, nullptr) << binary;
        EXPECT_EQ(back->GetName(), "Cato");
        EXPECT_EQ(back->GetMachineId(), 3);
        EXPECT_FALSE(back->GetJoin());
        EXPECT_TRUE(back->KeepsCopy());
        EXPECT_EQ(back->GetAdmissionToken(), "");
        // A lobby game's seat request carries the lobby's token to the host.
        const std::unique_ptr<CCommand> lobby =
            commandtest::RoundTrip(CAddPlayerCommand("Cato", 3, true, "a1b2"), binary);
        const auto* seat = dynamic_cast<const CAddPlayerCommand*>(lobby.get());
        ASSERT_NE(seat, nullptr) << binary;
        EXPECT_EQ(seat->GetAdmissionToken(), "a1b2");
        EXPECT_TRUE(seat->TakesSeat());
    }
    // The host takes it from a machine for that machine's player only.
    std::unique_ptr<CCommand> own = std::make_unique<CAddPlayerCommand>("Cato", 3, false);
    EXPECT_TRUE(AuthoriseCommand(own, 3));
    std::unique_ptr<CCommand> other = std::make_unique<CAddPlayerCommand>("Livia", 2, false);
    EXPECT_FALSE(AuthoriseCommand(other, 3));
}

// A screen that counts the starts.
class CStartCounter final : public IGameIdler
{
public:
    CSession* GetSession() override { return nullptr; }
    void AddInfoPopup(const std::string&, const std::string&, const std::string&) override {}
    void StartGame() override { ++starts; }
    void OnSaveGameReceived(const CByteBuffer& save) override { saves.push_back(save.GetBytes()); }
    void OnLoadGameStart() override { ++loadStarts; }
    int32_t starts = 0;
    std::vector<std::vector<uint8_t>> saves;
    int32_t loadStarts = 0;
};

TEST_F(ControlCommandsTest, TheStartReachesTheCurrentScreenAndOnlyTheHostPostsIt)
{
    CStartGameCommand start;
    // Without a screen nothing happens.
    start.Execute();
    CStartCounter screen;
    GetGameState()->SetIdler(&screen);
    start.Execute();
    GetGameState()->SetIdler(nullptr);
    EXPECT_EQ(screen.starts, 1);
    EXPECT_TRUE(start.KeepsCopy());
    EXPECT_NE(dynamic_cast<CStartGameCommand*>(commandtest::RoundTrip(start, false).get()), nullptr);
    std::unique_ptr<CCommand> fromJoined = std::make_unique<CStartGameCommand>();
    EXPECT_FALSE(AuthoriseCommand(fromJoined, 2));
}

// Each travels between machines as itself, is kept or not, and comes from
// the host alone.
TEST_F(ControlCommandsTest, TheHostsOwnCommandsTravelAndComeFromTheHostAlone)
{
    GetGameState()->SetProvinces();
    struct SCase
    {
        std::unique_ptr<CCommand> command;
        bool kept;
    };
    std::vector<SCase> cases;
    cases.push_back({std::make_unique<CClearAllControllersCommand>(), true});
    cases.push_back({std::make_unique<CQuitCommand>(), true});
    cases.push_back({std::make_unique<CLoadGameCommand>(CByteBuffer(std::vector<uint8_t>{1, 2, 3})), true});
    cases.push_back({std::make_unique<CLoadGameStartCommand>(), true});
    cases.push_back({std::make_unique<CConquerCommand>(1, Tag("EAS")), false});
    for (SCase& c : cases) {
        SCOPED_TRACE(c.command->GetType());
        EXPECT_EQ(c.command->KeepsCopy(), c.kept);
        for (const bool binary : {false, true}) {
            SCOPED_TRACE(binary);
            const std::unique_ptr<CCommand> back = commandtest::RoundTrip(*c.command, binary);
            ASSERT_NE(back, nullptr);
            const CCommand& backCommand = *back;
            const CCommand& command = *c.command;
            EXPECT_EQ(typeid(backCommand), typeid(command));
            EXPECT_TRUE(back->IsValid()) << commandtest::Text(*back);
        }
        EXPECT_FALSE(AuthoriseCommand(c.command, 2));
    }
}

TEST_F(ControlCommandsTest, ClearingAllControllersLeavesThePlayersWithoutCountries)
{
    Run("EAS", "---", 1);
    Run("WES", "---", 2);
    ASSERT_NE(Controller("EAS"), 0);
    CClearAllControllersCommand().Execute();
    EXPECT_EQ(Controller("EAS"), 0);
    EXPECT_EQ(Controller("WES"), 0);
    EXPECT_EQ(GetGameState()->GetPlayerTagIndex(), -1);
    ASSERT_EQ(GetGameState()->GetPlayers().size(), 2u);
    for (const CPlayerEntry& player : GetGameState()->GetPlayers())
        EXPECT_FALSE(player.country.IsValid()) << player.name;
}

// The save's bytes arrive whole in the commands' binary form, also when
// they span many string parts;
// without a save the command is refused; its clone starts afresh.
TEST_F(ControlCommandsTest, TheSavedGameAndItsLoadingReachTheCurrentScreen)
{
    std::vector<uint8_t> bytes(1000);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i * 7);
    const CLoadGameCommand load{CByteBuffer(bytes)};
    const std::unique_ptr<CCommand> back = commandtest::RoundTrip(load, true);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(static_cast<const CLoadGameCommand&>(*back).GetSave().GetBytes(), bytes);
    EXPECT_FALSE(CLoadGameCommand().IsValid());
    const std::unique_ptr<CCommand> clone = load.Clone(std::string());
    EXPECT_EQ(static_cast<const CLoadGameCommand&>(*clone).GetSave().GetBytes(), bytes);

    CStartCounter screen;
    GetGameState()->SetIdler(&screen);
    back->Execute();
    CLoadGameStartCommand().Execute();
    GetGameState()->SetIdler(nullptr);
    ASSERT_EQ(screen.saves.size(), 1u);
    EXPECT_EQ(screen.saves[0], bytes);
    EXPECT_EQ(screen.loadStarts, 1);
}

TEST_F(ControlCommandsTest, AConquestNeedsARealOwnerAndAProvinceOfTheGame)
{
    GetGameState()->SetProvinces();
    const int32_t province = 1;
    const CCountryTag before = FindProvince(province)->GetOwner();
    const char* taker = before == Tag("EAS") ? "WES" : "EAS";
    EXPECT_FALSE(CConquerCommand(province, Tag("---")).IsValid());
    EXPECT_FALSE(CConquerCommand(-1, Tag(taker)).IsValid());
    EXPECT_FALSE(CConquerCommand(1 << 30, Tag(taker)).IsValid());
    // An unknown owner's text reads as "---".
    CConquerCommand unknown(province, Tag(taker));
    std::string text = commandtest::Text(unknown);
    text.replace(text.find(taker), 3, "QQQ");
    CByteBuffer buffer(std::vector<uint8_t>(text.begin(), text.end()));
    std::unique_ptr<CScriptReader> reader = scripttest::MakeReader(buffer, false);
    CCommandFactory factory;
    std::unique_ptr<CPersistent> read = reader->ReadObject(factory);
    ASSERT_NE(dynamic_cast<CConquerCommand*>(read.get()), nullptr);
    EXPECT_FALSE(static_cast<CConquerCommand&>(*read).IsValid());

    CConquerCommand conquest(province, Tag(taker));
    ASSERT_TRUE(conquest.IsValid());
    conquest.Execute();
    EXPECT_EQ(FindProvince(province)->GetOwner(), Tag(taker));
    EXPECT_EQ(FindProvince(province)->GetController(), Tag(taker));
}
// A lobby that keeps what it hears.
class CHeardArrivals final : public CPlayerArrivals
{
public:
    void PlayerArrived(const std::string& name, int32_t machineId) override
    {
        heard.push_back("+" + name + "@" + std::to_string(machineId));
    }
    void PlayerLeft(const std::string& name, int32_t machineId) override
    {
        heard.push_back("-" + name + "@" + std::to_string(machineId));
    }
    std::vector<std::string> heard;
};

// Some other object under the lobby's id.
class CNoLobby final : public CIdHolder
{
public:
    CNoLobby() : CIdHolder(CPlayerArrivals::PLAYER_ARRIVALS_ID) {}
};

TEST_F(ControlCommandsTest, APlayerConnectedReachesTheLobbyItNamesOnly)
{
    const CPlayerConnectedCommand back("Livia", 2, true, CPlayerArrivals::PLAYER_ARRIVALS_ID);
    const CPlayerConnectedCommand lost("Livia", 2, false, CPlayerArrivals::PLAYER_ARRIVALS_ID);
    {
        // Without a lobby, or with something else under its id, the
        // command is refused.
        EXPECT_FALSE(back.IsValid());
        CNoLobby other;
        EXPECT_FALSE(back.IsValid());
    }
    CHeardArrivals lobby;
    for (const bool binary : {false, true}) {
        std::unique_ptr<CCommand> read = commandtest::RoundTrip(back, binary);
        ASSERT_NE(dynamic_cast<CPlayerConnectedCommand*>(read.get()), nullptr) << binary;
        EXPECT_TRUE(read->IsValid());
        read->Execute();
        std::unique_ptr<CCommand> gone = commandtest::RoundTrip(lost, binary);
        gone->Execute();
    }
    EXPECT_EQ(lobby.heard, (std::vector<std::string>{"+Livia@2", "-Livia@2", "+Livia@2", "-Livia@2"}));
    EXPECT_FALSE(CPlayerConnectedCommand("", 2, true, CPlayerArrivals::PLAYER_ARRIVALS_ID).IsValid());
    // A machine names only its own player.
    std::unique_ptr<CCommand> own = std::make_unique<CPlayerConnectedCommand>(back);
    EXPECT_TRUE(AuthoriseCommand(own, 2));
    std::unique_ptr<CCommand> other = std::make_unique<CPlayerConnectedCommand>(back);
    EXPECT_FALSE(AuthoriseCommand(other, 3));
}

} // namespace
