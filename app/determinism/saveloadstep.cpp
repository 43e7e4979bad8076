// A game saved after five years and loaded into a fresh world runs on as the
// game that was never saved.
#include "app/determinism/workloadtools.h"

#include "engine/platform/random.h"
#include "engine/platform/system.h"
#include "engine/session/command.h"
#include "engine/session/commandregistry.h"
#include "game/character/family.h"
#include "game/definitions/defines.h"
#include "game/events/eventmanager.h"
#include "game/military/combatmanager.h"
#include "game/state/controlcommands.h"
#include "game/state/headlessgame.h"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>

namespace
{
constexpr int32_t kDaysPerYear = 365;
// A month on the loaded game must be the unbroken one to the byte (the
// longer games below are followed for sixty days). The events' candidates,
// which the month gathers, are not saved: both games gather them afresh
// after the save.
constexpr int32_t kDaysEqual = 30;
constexpr int32_t kSeedAfterSave = 77;

CByteBuffer WriteGameBlock(bool binary)
{
    CByteBuffer buffer;
    CScriptWriter writer(std::make_unique<CMemoryFile>(&buffer, true, binary ? FILE_KIND_BINARY : FILE_KIND_TEXT));
    writer.WriteTopLevel(*GetGameState());
    return buffer;
}

void Reseed(int32_t seed)
{
    CSystem* system = GetSystem();
    system->SetRandomSeed(seed);
    system->SetRandomCount(0);
    SeedGlobalRandom();
}

void RunDays(int32_t days)
{
    for (int32_t day = 0; day < days; ++day)
        GetGameState()->AdvanceDay();
}

void AddBlock(CDigest& digest, const CByteBuffer& block)
{
    digest.Add(block.GetBytes().data(), block.GetBytes().size());
}

// The loaded game's block must be the unbroken one's to the byte; else the
// first line that differs is told (a member the save lost).
void ExpectSameBlock(const CByteBuffer& unbroken, const CByteBuffer& loaded, const std::string& what)
{
    if (loaded.GetBytes() == unbroken.GetBytes())
        return;
    const std::string expected(unbroken.GetBytes().begin(), unbroken.GetBytes().end());
    const std::string actual(loaded.GetBytes().begin(), loaded.GetBytes().end());
    const auto at = std::mismatch(expected.begin(), expected.end(), actual.begin(), actual.end()).first;
    const size_t line = static_cast<size_t>(std::count(expected.begin(), at, '\n')) + 1;
    const size_t start = expected.rfind('\n', static_cast<size_t>(at - expected.begin()));
    const size_t from = start == std::string::npos ? 0 : start + 1;
    throw std::runtime_error(what + " parts from the unbroken one at line " + std::to_string(line) +
                             " of its block (a member the save lost): \"" + expected.substr(from, 400) +
                             "\" against \"" + actual.substr(from, 400) + "\"");
}

// The game of a world ends before the world goes, also when a check
// fails.
struct SGameOfWorld
{
    SGameOfWorld() = default;
    SGameOfWorld(const SGameOfWorld&) = delete;
    SGameOfWorld& operator=(const SGameOfWorld&) = delete;
    ~SGameOfWorld()
    {
        DestroyGameState();
        CFamilyDatabase::Destroy();
        CCombatManager::Destroy();
    }
};
} // namespace

// Five years of a new game, saved in both token forms; the unbroken game
// reseeded and run five more years; a fresh world that loads the text save,
// reseeded the same, and run the same. The saves, both games' blocks after
// a month and after the five years, and the draws go into the digest.
void SampleSaveAndLoad(SWorkloadContext& context)
{
    CDigest& digest = context.digest;
    CByteBuffer saved;
    CByteBuffer unbrokenMonth;
    // The system first: loading the world asks it which files there are.
    SetSystem(std::make_unique<CWinSystem>());
    {
        CSampleWorld world(context, "save and load");
        const SGameOfWorld game;
        RunHeadlessGame(GetDefines().GetStartDate(), 2024, 5 * kDaysPerYear);
        saved = WriteGameBlock(false);
        AddBlock(digest, saved);
        AddBlock(digest, WriteGameBlock(true));
        Reseed(kSeedAfterSave);
        GetEventManager().UpdateCandidates();
        RunDays(kDaysEqual);
        unbrokenMonth = WriteGameBlock(false);
        RunDays(5 * kDaysPerYear - kDaysEqual);
        AddBlock(digest, WriteGameBlock(false));
        digest.AddInt(GetSystem()->GetRandomCount());
    }
    {
        CSampleWorld world(context, "save and load, loaded");
        const SGameOfWorld game;
        {
            auto file = std::make_unique<CMemoryFile>(&saved, false, FILE_KIND_TEXT);
            CScriptReader reader(std::make_unique<CTextTokenSource>(std::move(file)), "UNNAMED_SESSION");
            if (!GetGameState()->LoadGame(reader))
                throw std::runtime_error("the saved game does not load");
        }
        Reseed(kSeedAfterSave);
        GetEventManager().UpdateCandidates();
        RunDays(kDaysEqual);
        const CByteBuffer loadedMonth = WriteGameBlock(false);
        ExpectSameBlock(unbrokenMonth, loadedMonth, "the loaded game");
        AddBlock(digest, loadedMonth);
        RunDays(5 * kDaysPerYear - kDaysEqual);
        AddBlock(digest, WriteGameBlock(false));
        digest.AddInt(GetSystem()->GetRandomCount());
    }
    DeleteSystem();
}


namespace
{
constexpr int32_t kSaveYears[] = {1, 5, 10};
constexpr int32_t kDaysAfterLoad = 60;
constexpr int32_t kLongGameSeed = 2031;

// The host's day: the commands posted on it are carried out after it, each
// when still valid, as every machine would.
void RunHostDays(CHeadlessHost& host, int32_t days)
{
    for (int32_t day = 0; day < days; ++day) {
        GetGameState()->AdvanceDay();
        for (const CHeadlessHost::SPosted& posted : host.TakePosted())
            if (posted.command->IsValid())
                posted.command->Execute();
    }
}

// The synchronised generator is not saved (each day's tick carries it), nor
// are the events' candidates: at a save both games go on from the seed of
// that save, their candidates gathered afresh.
void GoOnAfterSave(size_t save)
{
    Reseed(kSeedAfterSave + static_cast<int32_t>(save));
    GetEventManager().UpdateCandidates();
}
} // namespace

// A new game of the sample world whose events choose for every computer
// country through the host's session, saved after one, five and ten years;
// each save loaded into a fresh world and run sixty days beside the unbroken
// game, whose block it must equal to the byte. The saves, the loaded games'
// blocks and their draws go into the digest.
void SampleLongSaveAndLoad(SWorkloadContext& context)
{
    CDigest& digest = context.digest;
    std::vector<CByteBuffer> saves;
    std::vector<CByteBuffer> unbroken;
    SetSystem(std::make_unique<CWinSystem>());
    InstallGameCommandTypes();
    {
        CSampleWorld world(context, "long save and load");
        const SGameOfWorld game;
        CHeadlessHost host;
        StartHeadlessGame(GetDefines().GetStartDate(), kLongGameSeed);
        GetGameState()->SetIdler(&host);
        int32_t daysRun = 0;
        for (const int32_t years : kSaveYears) {
            RunHostDays(host, years * kDaysPerYear - daysRun);
            saves.push_back(WriteGameBlock(false));
            GoOnAfterSave(saves.size());
            RunHostDays(host, kDaysAfterLoad);
            daysRun = years * kDaysPerYear + kDaysAfterLoad;
            unbroken.push_back(WriteGameBlock(false));
        }
    }
    for (size_t save = 0; save < saves.size(); ++save) {
        CSampleWorld world(context, "long save and load, loaded");
        const SGameOfWorld game;
        CHeadlessHost host;
        {
            auto file = std::make_unique<CMemoryFile>(&saves[save], false, FILE_KIND_TEXT);
            CScriptReader reader(std::make_unique<CTextTokenSource>(std::move(file)), "UNNAMED_SESSION");
            if (!GetGameState()->LoadGame(reader))
                throw std::runtime_error("the saved game does not load");
        }
        GetGameState()->SetIdler(&host);
        GoOnAfterSave(save + 1);
        RunHostDays(host, kDaysAfterLoad);
        const CByteBuffer loaded = WriteGameBlock(false);
        ExpectSameBlock(unbroken[save], loaded,
                        "the game saved after " + std::to_string(kSaveYears[save]) + " years and loaded");
        AddBlock(digest, saves[save]);
        AddBlock(digest, loaded);
        digest.AddInt(GetSystem()->GetRandomCount());
    }
    ClearCommandRegistry();
    DeleteSystem();
}
