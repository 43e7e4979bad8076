// Saved games that go on as the game (savedgames.h). Both games run as the
// program runs one without a display: a session of this machine that holds
// the authority, a screen that leaves every window unanswered, the days one
// after the other, each followed by the computer players' jobs and then by
// the commands they posted, carried through the session's binary form.
//
// Two things of a save are not the game's to keep, and the unbroken game is
// given them as the loaded one has them at each save: the synchronised
// generator, which the launch of a loaded game seeds afresh ("setrandom"),
// so the unbroken game takes the same seed at the save; and the events'
// candidates, which a loaded game holds none of until its first month
// change, so the unbroken game drops its own at the save.
#include "app/determinism/savedgames.h"

#include "app/determinism/workloadtools.h"

#include "engine/platform/random.h"
#include "engine/platform/system.h"
#include "engine/session/commandregistry.h"
#include "engine/session/gameversion.h"
#include "engine/session/session.h"
#include "game/ai/aiagent.h"
#include "game/character/family.h"
#include "game/definitions/defines.h"
#include "game/events/eventmanager.h"
#include "game/state/controlcommands.h"
#include "game/state/gameidler.h"
#include "game/state/gamestate.h"
#include "game/state/headlessgame.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <stdexcept>
#include <tuple>

extern char** environ;

namespace
{
constexpr int32_t kDaysPerYear = 365;
// The new game's seed, and the seeds the launch of each save gives.
constexpr int32_t kGameSeed = 6007;
constexpr int32_t kSeedAtSave = 6100;
// The seed of the front end's world before a save is loaded.
constexpr int32_t kFrontEndSeed = 6001;

// A game of the loaded world on this machine's session, from the program's
// start-up on; it ends before the world goes.
class CPlayedGame
{
public:
    explicit CPlayedGame(bool computerPlayers)
        : m_session("InitialSession", "NoAdress", SESSION_MODE_LOCAL, 666, 32, 0, 0, CGameVersion()),
          m_screen(m_session), m_computerPlayers(computerPlayers)
    {
        // The application's start-up: the game state on the world at the
        // start date; then the front end, whose world is that of the start
        // date with every country the computer's.
        CGameState& game = *GetGameState();
        game.SetDate(GetDefines().GetStartDate());
        game.Setup();
        game.RefreshAllCountries();
        game.ResetControllers();
    }
    ~CPlayedGame()
    {
        GetGameState()->SetIdler(nullptr);
        DestroyGameState();
        CAIAgentClearSubscriptions();
        CFamilyDatabase::Destroy();
    }
    CPlayedGame(const CPlayedGame&) = delete;
    CPlayedGame& operator=(const CPlayedGame&) = delete;

    // "Play" on a new game: the launch's seed, the world at the start date.
    void StartNew(int32_t seed)
    {
        SetSeed(seed);
        PrepareHeadlessGame(GetDefines().GetStartDate(), seed);
        Launch();
    }

    // The front end's world at the start date, the save loaded over it,
    // then "Play" with the seed.
    void Load(const std::string& path, bool binary, int32_t seed)
    {
        CGameState& game = *GetGameState();
        PrepareHeadlessGame(GetDefines().GetStartDate(), kFrontEndSeed);
        game.RefreshAllCountries();
        SetInSyncSection(false);
        const bool loaded = game.LoadGameFile(path, binary);
        SetInSyncSection(true);
        if (!loaded)
            throw std::runtime_error("the save " + path + " does not load");
        game.RefreshAllCountries();
        SetSeed(seed);
        Launch();
    }

    void RunDays(int32_t days)
    {
        CGameState& game = *GetGameState();
        for (int32_t day = 0; day < days; ++day) {
            game.StoreRandomState();
            game.AdvanceDay();
            RunFrame();
        }
    }

    // As the launch of a loaded game seeds every machine ("setrandom"),
    // and with no events' candidates until the month changes, as a loaded
    // game starts.
    static void GoOnAfterSave(int32_t seed)
    {
        SetSeed(seed);
        GetEventManager().ClearCandidates();
    }

    static void Save(const std::string& path, bool binary) { GetGameState()->SaveGameFile(path, binary); }

    // The computer players start afresh as at a load, and the frame runs
    // their first jobs as the launch's does.
    void RestartComputerPlayers()
    {
        GetGameState()->RestartAI();
        RunFrame();
    }

private:
    static void SetSeed(int32_t seed)
    {
        CSystem* system = GetSystem();
        system->SetRandomSeed(seed);
        system->SetRandomCount(0);
        ReplayGlobalRandom();
    }

    // The launch: the countries of absent humans to the computer, the
    // in-game screen built (the computer players start, unless the game
    // leaves them out) and entered.
    void Launch()
    {
        CGameState& game = *GetGameState();
        game.DropMissingHumans();
        game.SetIdler(&m_screen);
        if (m_computerPlayers)
            game.StartAI();
        game.EnterGame();
        RunFrame();
    }

    // The computer players' jobs of the day, then the commands posted.
    void RunFrame()
    {
        CGameState& game = *GetGameState();
        while (game.GetAIJobCount() > 0)
            game.RunAIJobs();
        SetInSyncSection(false);
        m_session.ExecuteCommands();
    }

    CSession m_session;
    CUnwatchedScreen m_screen;
    bool m_computerPlayers;
};

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::string();
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The line of the text at the offset, without its line break.
std::string LineAt(const std::string& text, size_t offset)
{
    const size_t start = offset == 0 ? std::string::npos : text.rfind('\n', offset - 1);
    const size_t begin = start == std::string::npos ? 0 : start + 1;
    const size_t end = text.find('\n', begin);
    return text.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

// The first line where the two saves part, with the top-level statement
// that holds it; empty when they are the same.
std::string FirstDifference(const std::string& expected, const std::string& actual)
{
    if (expected == actual)
        return std::string();
    const auto at = std::mismatch(expected.begin(), expected.end(), actual.begin(), actual.end()).first;
    const auto offset = static_cast<size_t>(at - expected.begin());
    const size_t line = static_cast<size_t>(std::count(expected.begin(), at, '\n')) + 1;
    // The statement: the last line before that does not start indented.
    std::string statement;
    for (size_t start = offset == 0 ? std::string::npos : expected.rfind('\n', offset - 1); start != std::string::npos;
         start = start == 0 ? std::string::npos : expected.rfind('\n', start - 1)) {
        const char next = start + 1 < expected.size() ? expected[start + 1] : ' ';
        if (next != ' ' && next != '}') {
            statement = LineAt(expected, start + 1);
            break;
        }
    }
    return "line " + std::to_string(line) + " (in \"" + statement + "\"): \"" + LineAt(expected, offset) +
           "\" against \"" + LineAt(actual, std::min(offset, actual.size())) + "\"";
}

std::string CheckName(const std::filesystem::path& folder, const char* what, int32_t years, int32_t day)
{
    return (folder / (std::string(what) + "." + std::to_string(years) + "." + std::to_string(day))).string();
}

// A loaded game's process, started with the arguments.
pid_t StartProcess(const std::vector<std::string>& arguments)
{
    std::vector<std::string> words = arguments;
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        throw std::runtime_error("the loaded game's process does not start");
    return pid;
}

void WaitForProcess(pid_t pid)
{
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("a loaded game's process failed");
}
} // namespace

std::vector<SSavedGameCase> RunSavedGames(SWorkloadContext& context, const char* name, const std::string& world,
                                          const SSavedGamesPlan& plan)
{
    namespace fs = std::filesystem;
    const fs::path folder = fs::absolute(fs::path(context.scratchFolder) / (std::string(name) + " saves"));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::string program = fs::read_symlink("/proc/self/exe").string();
    const int32_t lastDay = plan.checkDays.back();

    std::deque<pid_t> running;
    std::vector<SSavedGameCase> cases;
    const auto finishOldest = [&running]() {
        const pid_t pid = running.front();
        running.pop_front();
        WaitForProcess(pid);
    };
    // A process that fails leaves none of the others running on.
    struct SReaper
    {
        std::deque<pid_t>& running;
        ~SReaper()
        {
            for (const pid_t pid : running) {
                int status = 0;
                waitpid(pid, &status, 0);
            }
        }
    } reaper{running};

    SetSystem(std::make_unique<CWinSystem>());
    InstallGameCommandTypes();
    {
        const CSampleWorld loaded(world, context, name);
        CPlayedGame game(plan.computerPlayers);
        game.StartNew(kGameSeed);
        // Each save is left behind at its day, and the unbroken game goes on
        // to the check days of every save.
        std::vector<std::pair<int32_t, std::pair<size_t, int32_t>>> checks;
        for (size_t save = 0; save < plan.saveYears.size(); ++save)
            for (const int32_t day : plan.checkDays)
                checks.push_back({plan.saveYears[save] * kDaysPerYear + day, {save, day}});
        std::stable_sort(checks.begin(), checks.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        size_t nextCheck = 0;
        int32_t today = 0;
        for (size_t save = 0; save <= plan.saveYears.size(); ++save) {
            const int32_t until = save < plan.saveYears.size() ? plan.saveYears[save] * kDaysPerYear
                                                               : plan.saveYears.back() * kDaysPerYear + lastDay;
            // The checks up to the save's day, which is a check day of the
            // saves before (and its own day 0, taken as it is saved, or
            // once its computer players started afresh).
            const bool afresh = plan.computerPlayers && plan.afreshAtSave;
            const auto takeChecks = [&](bool ownDayZero) {
                while (nextCheck < checks.size() && checks[nextCheck].first <= until) {
                    const auto [which, day] = checks[nextCheck].second;
                    if (afresh && !ownDayZero && which == save)
                        break;
                    game.RunDays(checks[nextCheck].first - today);
                    today = checks[nextCheck].first;
                    const std::string path = CheckName(folder, "unbroken", plan.saveYears[which], day);
                    CPlayedGame::Save(path, false);
                    const std::string bytes = ReadFile(path);
                    context.digest.Add(bytes.data(), bytes.size());
                    ++nextCheck;
                }
            };
            takeChecks(false);
            if (save == plan.saveYears.size())
                break;
            game.RunDays(until - today);
            today = until;
            const int32_t years = plan.saveYears[save];
            const int32_t seed = kSeedAtSave + years;
            for (const bool binary : {false, true}) {
                const std::string form = binary ? "binary" : "text";
                const std::string path = (folder / ("save." + std::to_string(years) + "." + form)).string();
                CPlayedGame::Save(path, binary);
                std::vector<std::string> arguments = {
                    program,
                    "--loaded-game",
                    world,
                    context.scratchFolder,
                    std::string(name) + " loaded " + std::to_string(years) + " " + form,
                    path,
                    form,
                    std::to_string(seed),
                    plan.computerPlayers ? "computer-players" : "no-computer-players",
                    (folder / (form + "." + std::to_string(years))).string()};
                for (const int32_t day : plan.checkDays)
                    arguments.push_back(std::to_string(day));
                while (static_cast<int32_t>(running.size()) >= std::max(plan.parallel, 1))
                    finishOldest();
                running.push_back(StartProcess(arguments));
                cases.push_back({years, binary, kNoDifference, std::string()});
            }
            CPlayedGame::GoOnAfterSave(seed);
            if (afresh) {
                game.RestartComputerPlayers();
                takeChecks(true);
            }
        }
        context.digest.AddInt(GetSystem()->GetRandomCount());
    }
    ClearCommandRegistry();
    DeleteSystem();
    while (!running.empty())
        finishOldest();

    for (SSavedGameCase& entry : cases) {
        for (const int32_t day : plan.checkDays) {
            const std::string expected = ReadFile(CheckName(folder, "unbroken", entry.years, day));
            const std::string actual = ReadFile(CheckName(folder, entry.binary ? "binary" : "text", entry.years, day));
            if (actual.empty())
                throw std::runtime_error("a loaded game wrote no save for day " + std::to_string(day));
            std::string difference = FirstDifference(expected, actual);
            if (!difference.empty()) {
                entry.firstDifferingDay = day;
                entry.difference = std::move(difference);
                break;
            }
        }
        // A binary save goes on as the text save of the same day does.
        if (entry.binary)
            for (const int32_t day : plan.checkDays)
                if (ReadFile(CheckName(folder, "binary", entry.years, day)) !=
                    ReadFile(CheckName(folder, "text", entry.years, day)))
                    throw std::runtime_error("the game loaded from the binary save of year " +
                                             std::to_string(entry.years) + " parts from the one loaded from text on day " +
                                             std::to_string(day));
        context.digest.AddInt(entry.firstDifferingDay);
    }
    // TARN_KEEP_SAVES keeps the saves and the days compared, to be read by
    // hand.
    if (std::getenv("TARN_KEEP_SAVES") == nullptr)
        fs::remove_all(folder);
    return cases;
}

std::string FormatSavedGameCases(const std::string& world, const std::vector<SSavedGameCase>& cases)
{
    std::string text;
    for (const SSavedGameCase& entry : cases) {
        text += world + ", saved after " + std::to_string(entry.years) + " years, " +
                (entry.binary ? "binary" : "text") + ": ";
        if (entry.firstDifferingDay == kNoDifference)
            text += "the unbroken game\n";
        else
            text += "differs " + std::to_string(entry.firstDifferingDay) + " days after the load, " +
                    entry.difference + "\n";
    }
    return text;
}

int RunLoadedGameProcess(const std::vector<std::string>& arguments)
{
    if (arguments.size() < 9) {
        std::fprintf(stderr, "--loaded-game <world> <scratch> <name> <save> text|binary <seed> "
                             "computer-players|no-computer-players <out> <day>...\n");
        return 2;
    }
    SWorkloadContext context;
    context.scratchFolder = arguments[1];
    const bool binary = arguments[4] == "binary";
    const int32_t seed = std::stoi(arguments[5]);
    const bool computerPlayers = arguments[6] == "computer-players";
    const std::string& out = arguments[7];
    std::vector<int32_t> days;
    for (size_t at = 8; at < arguments.size(); ++at)
        days.push_back(std::stoi(arguments[at]));
    SetSystem(std::make_unique<CWinSystem>());
    InstallGameCommandTypes();
    {
        const CSampleWorld world(arguments[0], context, arguments[2].c_str());
        CPlayedGame game(computerPlayers);
        game.Load(std::filesystem::absolute(arguments[3]).string(), binary, seed);
        int32_t today = 0;
        for (const int32_t day : days) {
            game.RunDays(day - today);
            today = day;
            CPlayedGame::Save(out + "." + std::to_string(day), false);
        }
    }
    ClearCommandRegistry();
    DeleteSystem();
    std::filesystem::remove_all(std::filesystem::path(context.scratchFolder) / arguments[2]);
    return 0;
}

namespace
{
std::string JoinNumbers(const std::vector<int32_t>& numbers)
{
    std::string text;
    for (const int32_t number : numbers)
        text += (text.empty() ? "" : ",") + std::to_string(number);
    return text;
}

std::vector<int32_t> SplitNumbers(const std::string& text)
{
    std::vector<int32_t> numbers;
    for (size_t start = 0; start < text.size();) {
        const size_t end = std::min(text.find(',', start), text.size());
        numbers.push_back(std::stoi(text.substr(start, end - start)));
        start = end + 1;
    }
    return numbers;
}

// The plan run by a process of its own, as the program plays one game from
// its start-up (what the steps before left in this process is not the
// game's); its digest goes into this one.
std::vector<SSavedGameCase> RunSavedGamesApart(SWorkloadContext& context, const char* name, const std::string& world,
                                               const SSavedGamesPlan& plan)
{
    const std::filesystem::path out =
        std::filesystem::absolute(std::filesystem::path(context.scratchFolder) / (std::string(name) + " cases"));
    WaitForProcess(StartProcess({std::filesystem::read_symlink("/proc/self/exe").string(), "--saved-games-run", world,
                                 context.scratchFolder, name, JoinNumbers(plan.saveYears),
                                 JoinNumbers(plan.checkDays), std::to_string(plan.parallel),
                                 !plan.computerPlayers ? "no-computer-players"
                                 : plan.afreshAtSave   ? "computer-players-afresh"
                                                       : "computer-players",
                                 out.string()}));
    std::ifstream in(out);
    unsigned long long digest = 0;
    if (!(in >> std::hex >> digest >> std::dec))
        throw std::runtime_error("the saved games' process wrote no digest");
    context.digest.AddInt(static_cast<int64_t>(digest));
    std::vector<SSavedGameCase> cases;
    SSavedGameCase entry;
    int binary = 0;
    while (in >> entry.years >> binary >> entry.firstDifferingDay) {
        entry.binary = binary != 0;
        std::getline(in, entry.difference);
        if (!entry.difference.empty())
            entry.difference.erase(0, 1);
        cases.push_back(entry);
    }
    std::filesystem::remove(out);
    return cases;
}
} // namespace

int RunSavedGamesProcess(const std::vector<std::string>& arguments)
{
    if (arguments.size() != 8) {
        std::fprintf(stderr, "--saved-games-run <world> <scratch> <name> <years,...> <days,...> <parallel> "
                             "computer-players|computer-players-afresh|no-computer-players <out>\n");
        return 2;
    }
    SWorkloadContext context;
    context.scratchFolder = arguments[1];
    const SSavedGamesPlan plan{SplitNumbers(arguments[3]), SplitNumbers(arguments[4]), std::stoi(arguments[5]),
                               arguments[6] != "no-computer-players", arguments[6] == "computer-players-afresh"};
    if (plan.saveYears.empty() || plan.checkDays.empty())
        return 2;
    const std::vector<SSavedGameCase> cases = RunSavedGames(context, arguments[2].c_str(), arguments[0], plan);
    std::ofstream out(arguments[7]);
    out << std::hex << context.digest.GetValue() << std::dec << '\n';
    for (const SSavedGameCase& entry : cases)
        out << entry.years << ' ' << (entry.binary ? 1 : 0) << ' ' << entry.firstDifferingDay << ' '
            << entry.difference << '\n';
    return out ? 0 : 1;
}

void SavedGamesGoOn(SWorkloadContext& context)
{
    // Played by a process of its own, saved after one, five and ten years,
    // each save run two more years in a process of its own, the days of the
    // check before a month, about a month and the years after. Without
    // computer players every loaded game is the unbroken one, on the sample
    // world and on the playable world.
    // With them, the loaded game's computer players start afresh from the
    // save (their plans and orders are theirs, not the game's): on the
    // sample world, how long each loaded game stays the unbroken one goes
    // into the digest. When the unbroken game's computer players too start
    // afresh at each save, every loaded game is the unbroken one again: all
    // else that decides is saved (on the playable world, saved after one
    // and five years; its game saved after ten parts from the loaded one a
    // month after the load, where an event falls to another character).
    const SSavedGamesPlan without{{1, 5, 10}, {0, 1, 2, 10, 30, 60, 365, 730}, 2, false};
    SSavedGamesPlan with = without;
    with.computerPlayers = true;
    SSavedGamesPlan afresh = with;
    afresh.afreshAtSave = true;
    SSavedGamesPlan playableAfresh = afresh;
    playableAfresh.saveYears = {1, 5};
    std::vector<std::tuple<const char*, std::string, const SSavedGamesPlan*>> runs = {
        {"saved sample games", context.dataFolder, &without}};
    if (!context.playableFolder.empty())
        runs.emplace_back("saved playable games", context.playableFolder, &without);
    runs.emplace_back("saved sample games afresh", context.dataFolder, &afresh);
    if (!context.playableFolder.empty())
        runs.emplace_back("saved playable games afresh", context.playableFolder, &playableAfresh);
    for (const auto& [name, folder, plan] : runs)
        for (const SSavedGameCase& entry : RunSavedGamesApart(context, name, folder, *plan))
            if (entry.firstDifferingDay != kNoDifference)
                throw std::runtime_error(std::string(name) + ": a loaded game parts from the unbroken one: " +
                                         FormatSavedGameCases(folder, {entry}));
    RunSavedGamesApart(context, "saved sample games", context.dataFolder, with);
}
