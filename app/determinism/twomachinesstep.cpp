// Two years of one game of the sample world played by two machines on the
// loopback address, as two processes: the host plays Aldmoor and runs the
// computer players for every country nobody plays, the joined machine plays
// Eastfold; both give orders to their armies. Every month each machine
// computes its checksum of the game state and writes its state (a save);
// the host's ticks carry its checksums, which the joined machine compares.
// The checksums and the saves of the two machines must be the same month by
// month (but for the statements that differ between machines by design, see
// WithoutMachineStatements), and no machine may find its game out of step.
// The checksums and the host's saves go into the digest.
//
// So that the run does not depend on the machines' timing, both players
// give their orders when their screen hears of the day, and the joined
// machine's player then names his first unit after the day; the host posts
// the next day only once that name came back to it. Every command then has
// the same place in the command order in every run.
#include "app/determinism/workloadtools.h"

#include "engine/platform/system.h"
#include "engine/platform/tests/childprocess.h"
#include "engine/script/id.h"
#include "engine/session/clienttransport.h"
#include "engine/session/commandregistry.h"
#include "engine/session/gameversion.h"
#include "engine/session/session.h"
#include "game/ai/aiagent.h"
#include "game/ai/airandom.h"
#include "game/character/family.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/defines.h"
#include "game/map/map.h"
#include "game/map/province.h"
#include "game/map/provincetemplate.h"
#include "game/military/unit.h"
#include "game/military/unitcommands.h"
#include "game/state/controlcommands.h"
#include "game/state/gameidler.h"
#include "game/state/gamestate.h"
#include "game/state/headlessgame.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace
{
constexpr int32_t kDays = 730;
constexpr int32_t kGameSeed = 15101;
constexpr uint32_t kComputerSeed = 15120;
// The armies march every this many days.
constexpr int32_t kOrderInterval = 9;
constexpr std::chrono::seconds kTimeout(600);

// A machine's screen: it hands the game state its session, and its player
// gives his orders when the screen hears of a new day, at the same place of
// the day on every machine.
class CSessionIdler final : public IGameIdler
{
public:
    CSessionIdler(CSession& session, std::function<void()> onNewDay)
        : m_session(session), m_onNewDay(std::move(onNewDay))
    {
    }
    CSession* GetSession() override { return &m_session; }
    void AddInfoPopup(const std::string&, const std::string&, const std::string&) override {}
    void OnNewDay() override { m_onNewDay(); }

private:
    CSession& m_session;
    std::function<void()> m_onNewDay;
};

int32_t DayNumber(const CDate& date)
{
    return date.GetHours() / CDate::kHoursPerDay;
}

// The country's first unit; null when it has none.
const CUnit* FirstUnit(const CCountryTag& tag)
{
    const CCountry* country = tag.GetCountry();
    return country != nullptr && !country->GetUnits().IsEmpty() ? country->GetUnits().GetHead()->GetValue() : nullptr;
}

// The name the joined machine's first unit takes on the day.
std::string DayName()
{
    return "Day " + GetGameState()->GetDate().ToString();
}

// The country's order of the day: on every kOrderInterval-th day its first
// army that stands still marches to the first neighbour of its place, or
// home to the capital when it stands away from it. Every machine would
// choose alike; only the country's own machine posts it.
void GiveOrders(CSession& session, const CCountryTag& tag, int32_t& posted)
{
    const CGameState& game = *GetGameState();
    if (DayNumber(game.GetDate()) % kOrderInterval != 0)
        return;
    const CCountry* country = tag.GetCountry();
    if (country == nullptr)
        return;
    for (const CUnit* unit : country->GetUnits()) {
        const CProvince* here = unit->GetLocationProvince();
        if (unit->AsArmy() == nullptr || unit->IsMoving() || here == nullptr)
            continue;
        int32_t target = country->GetCapital();
        if (here->GetId() == target) {
            const CProvinceTemplate* place = GetMap()->GetProvinceTemplate(target);
            if (place == nullptr || place->GetAdjacencyCount() == 0)
                return;
            target = place->GetNeighbourId(0);
        }
        session.PostCommand(std::make_unique<CMoveOrderCommand>(*unit, target, true));
        ++posted;
        return;
    }
}

// What a machine's checks gave: "<date> <checksum>" a line.
void NoteCheck(std::string& checks, int32_t& lastCheck)
{
    const SStateChecksum* held = GetGameState()->GetHeldStateChecksum();
    if (held == nullptr || held->date == lastCheck)
        return;
    lastCheck = held->date;
    checks += CDate::FromHours(held->date).ToString() + " " + std::to_string(held->value) + "\n";
}

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// A save without the statements that differ between the machines by
// design: the machine's own player; the generators of the computer players,
// of the computer's event choices and of the rebels' and pirates' orders,
// which only the host draws from;
// and the highest ids in use, which count the computer players' own
// objects, made only where they run.
std::string WithoutMachineStatements(const std::string& save)
{
    std::string kept;
    bool inIds = false;
    bool inChoices = false;
    size_t start = 0;
    while (start < save.size()) {
        const size_t end = std::min(save.find('\n', start), save.size());
        const std::string_view line(save.data() + start, end - start);
        start = end + 1;
        if (inIds) {
            inIds = line != "}";
            continue;
        }
        // The event choices' seed and draws close their block on their line.
        if (inChoices) {
            inChoices = !line.ends_with("}");
            continue;
        }
        if (line == "id={") {
            inIds = true;
            continue;
        }
        if (line == "event_choices={") {
            inChoices = true;
            continue;
        }
        if (!line.starts_with("player=") && !line.starts_with("seed=") && !line.starts_with("world_orders="))
            kept.append(line).push_back('\n');
    }
    return kept;
}

// The machine's state files by name.
std::map<std::string, std::string> StateFiles(const std::filesystem::path& folder)
{
    std::map<std::string, std::string> files;
    if (!std::filesystem::is_directory(folder))
        return files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().rfind("state_", 0) == 0)
            files[entry.path().filename().string()] = WithoutMachineStatements(ReadFile(entry.path()));
    return files;
}
// Where the two machines' saves first differ: the file and a line of each.
std::string FirstDifference(const std::map<std::string, std::string>& host,
                            const std::map<std::string, std::string>& joined)
{
    for (const auto& [name, save] : host) {
        const auto other = joined.find(name);
        if (other == joined.end())
            return ": " + name + " only on the host";
        if (other->second == save)
            continue;
        size_t at = 0;
        while (at < save.size() && at < other->second.size() && save[at] == other->second[at])
            ++at;
        const size_t line = save.rfind('\n', at) == std::string::npos ? 0 : save.rfind('\n', at) + 1;
        return ": " + name + " host \"" + save.substr(line, save.find('\n', at) - line) + "\" joined \"" +
               other->second.substr(line, other->second.find('\n', at) - line) + "\"";
    }
    return joined.size() == host.size() ? std::string() : ": the joined machine wrote more";
}
} // namespace

void SampleTwoMachines(SWorkloadContext& context)
{
    SetSystem(std::make_unique<CWinSystem>());
    const CSampleWorld world(context, "two machines");
    InstallGameCommandTypes();
    CGameState::SetStateFileAtEveryCheck(true);
    CGameState& game = *GetGameState();
    const CDate start = GetDefines().GetStartDate();
    const CDate last = CDate::FromHours(start.GetHours() + kDays * CDate::kHoursPerDay);
    const CCountryTag hostCountry = GetCountryDatabase().FindTag("ALD");
    const CCountryTag joinedCountry = GetCountryDatabase().FindTag("EAS");

    const CGameVersion version("Tarn 1.0");
    CSession host("Host", "127.0.0.1", SESSION_MODE_HOST, 0, 4, 0, 0, version);
    host.GetTransport().SetServiceTimeout(1);
    const int32_t port = host.GetPort();
    if (port == 0)
        throw std::runtime_error("two machines: the host has no port");
    // Each machine starts the game itself, as a launched game does, with
    // the players of both machines seated and its own as the local one.
    const auto startGame = [&](int32_t joined, bool hosting) {
        game.AddPlayer({"Host", kHostMachineId, CCountryTag()});
        game.SetPlayerCountry(kHostMachineId, hostCountry, hosting);
        game.AddPlayer({"Client", joined, CCountryTag()});
        game.SetPlayerCountry(joined, joinedCountry, !hosting);
        StartHeadlessPlay(start, kGameSeed);
    };

    // The joined machine plays in a folder of its own, where its state
    // files go. It reports its checks, its orders and whether it found its
    // game out of step.
    const auto joinedMachine = [&]() -> std::string {
        CSession client("Client", "127.0.0.1", SESSION_MODE_CLIENT, port, 1, 0, 0, version);
        client.GetTransport().SetServiceTimeout(1);
        int32_t orders = 0;
        CSessionIdler idler(client, [&] {
            GiveOrders(client, joinedCountry, orders);
            if (const CUnit* unit = FirstUnit(joinedCountry))
                client.PostCommand(std::make_unique<CRenameUnitCommand>(*unit, DayName()));
        });
        game.SetIdler(&idler);
        if (!client.Connect(0) || client.GetState() != SESSION_STATE_GAME_STATE_RECEIVED)
            return "not admitted";
        startGame(client.GetLocalPlayer(), false);
        client.Synchronise();
        client.SetStarted(true);
        std::filesystem::create_directory("client");
        std::filesystem::current_path("client");
        std::string checks;
        int32_t lastCheck = 0;
        const auto end = std::chrono::steady_clock::now() + kTimeout;
        while (game.GetDate() < last && std::chrono::steady_clock::now() < end) {
            client.ExecuteCommands();
            NoteCheck(checks, lastCheck);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        game.SetIdler(nullptr);
        return checks + "orders " + std::to_string(orders) + (game.WasOutOfSyncShown() ? " out of step" : "");
    };

    // The host runs the computer players in replay, each day's jobs inside
    // the day, and posts the next day once the joined machine's unit took
    // the day's name (or is gone).
    int32_t orders = 0;
    CId awaited;
    CSessionIdler idler(host, [&] {
        GiveOrders(host, hostCountry, orders);
        const CUnit* unit = FirstUnit(joinedCountry);
        awaited = unit != nullptr ? unit->GetId() : CId();
    });
    const auto joinedDayIn = [&] {
        const CUnit* unit = awaited.IsNull() ? nullptr : FindObjectById<CUnit>(awaited);
        return unit == nullptr || unit->GetName() == DayName();
    };
    game.SetIdler(&idler);
    host.SetStarted(true);
    game.SetAIReplay(true);
    bool started = false;
    CDate posted = kNullDate;
    const size_t alone = host.GetMachines().size();
    int32_t waited = 0;
    std::string checks;
    int32_t lastCheck = 0;
    const auto hostTurn = [&] {
        host.ExecuteCommands();
        NoteCheck(checks, lastCheck);
        if (!started && host.GetMachines().size() > alone && ++waited > 300) {
            started = true;
            startGame(host.GetMachines().back(), true);
            SeedAIRandom(kComputerSeed);
            game.StartAI();
        }
        if (!started || game.GetDate() >= last)
            return;
        if (game.GetDate() != posted && joinedDayIn()) {
            posted = game.GetDate();
            game.UpdateGameClock(6.0f);
        }
    };
    const SChildProcessRun run = RunChildProcess(joinedMachine, hostTurn, kTimeout);
    game.SetIdler(nullptr);

    // What went wrong, told once the game is put away.
    std::string failure;
    const std::string hostReport = checks + "orders " + std::to_string(orders) +
                                   (game.WasOutOfSyncShown() ? " out of step" : "");
    const size_t joinedOrders = run.report.rfind("orders ");
    const std::map<std::string, std::string> saves = StateFiles("logs");
    if (!run.ended || !run.succeeded || joinedOrders == std::string::npos)
        failure = "the joined machine did not end: " + run.report;
    else if (game.GetDate() != last || run.report.substr(0, joinedOrders) != checks || checks.empty() ||
             run.report.find("out of step") != std::string::npos ||
             hostReport.find("out of step") != std::string::npos)
        failure = "the machines' checks differ\nhost:\n" + hostReport + "\njoined machine:\n" + run.report;
    else if (orders == 0 || run.report.substr(joinedOrders) == "orders 0")
        failure = "a machine gave no orders";
    else if (saves.size() < static_cast<size_t>(kDays / 31) || StateFiles("client/logs") != saves)
        failure = "the machines' monthly saves differ" + FirstDifference(saves, StateFiles("client/logs"));
    context.digest.Add(hostReport.data(), hostReport.size());
    for (const auto& [name, save] : saves) {
        context.digest.Add(name.data(), name.size());
        context.digest.Add(save.data(), save.size());
    }

    CGameState::SetStateFileAtEveryCheck(false);
    ClearCommandRegistry();
    DestroyGameState();
    CAIAgentClearSubscriptions();
    CFamilyDatabase::Destroy();
    DeleteSystem();
    if (!failure.empty())
        throw std::runtime_error("two machines: " + failure);
}
