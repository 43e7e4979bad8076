// A game saved after five years and loaded into a fresh world runs on as the
// game that was never saved.
#include "app/determinism/workloadtools.h"

#include "engine/platform/random.h"
#include "engine/platform/system.h"
#include "game/character/family.h"
#include "game/definitions/defines.h"
#include "game/events/eventmanager.h"
#include "game/military/combatmanager.h"
#include "game/state/headlessgame.h"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>

namespace
{
constexpr int32_t kDaysPerYear = 365;
// Up to the next month's processing the loaded game must be the unbroken
// one to the byte: the month then reads what the countries' blocks leave
// out (their party shift accumulators and the fractions of their relation
// values), and the two games part. Nor are the events' candidates, which
// the month gathers: both games gather them afresh after the save.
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
        if (loadedMonth.GetBytes() != unbrokenMonth.GetBytes()) {
            const std::string expected(unbrokenMonth.GetBytes().begin(), unbrokenMonth.GetBytes().end());
            const std::string actual(loadedMonth.GetBytes().begin(), loadedMonth.GetBytes().end());
            const auto at = std::mismatch(expected.begin(), expected.end(), actual.begin(), actual.end()).first;
            const size_t line = static_cast<size_t>(std::count(expected.begin(), at, '\n')) + 1;
            const size_t start = expected.rfind('\n', static_cast<size_t>(at - expected.begin()));
            const size_t from = start == std::string::npos ? 0 : start + 1;
            throw std::runtime_error("the loaded game parts from the unbroken one at line " + std::to_string(line) +
                                     " of its block (a member the save lost): \"" + expected.substr(from, 400) +
                                     "\" against \"" + actual.substr(from, 400) + "\"");
        }
        AddBlock(digest, loadedMonth);
        RunDays(5 * kDaysPerYear - kDaysEqual);
        AddBlock(digest, WriteGameBlock(false));
        digest.AddInt(GetSystem()->GetRandomCount());
    }
    DeleteSystem();
}
