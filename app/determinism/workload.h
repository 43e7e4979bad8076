// The determinism check's workload: a fixed list of steps, each running part
// of the engine from fixed inputs and a fixed seed and feeding every result
// that must come out the same on every machine into one digest. The check is
// built by two compilers and run twice; the digests must be equal.
//
// To add a step, write a function taking the context in a file of its own
// (workloadtools.h has what the steps share), declare it below and append it
// to the table in workload.cpp; keep the order of the steps fixed.
#pragma once

#include "game/map/pathfinder.h"

#include <cstdint>
#include <string>
#include <vector>

// FNV-1a over the bytes of every value added, in order.
class CDigest
{
public:
    void Add(const void* data, size_t size);
    void AddInt(int64_t value);
    void AddFloat(float value);
    uint64_t GetValue() const { return m_value; }

private:
    uint64_t m_value = 0xCBF29CE484222325ull;
};

// An army that may go anywhere: the searches of the workload and of the
// map's benchmark are made with it.
class CFreeArmy final : public IPathUnit
{
public:
    bool IsNavy() const override { return false; }
    bool CanEnter(const CProvince&) const override { return true; }
    bool IsSeaZoneClosed(const CProvince&) const override { return false; }
    int64_t GetTotalStrength() const override { return 0; }
    int64_t GetHostileStrength(const CProvince&) const override { return 0; }
};

struct SWorkloadContext
{
    // The sample data folder and a folder holding the large generated map
    // ("<folder>/map"); steps work in copies under the scratch folder.
    std::string dataFolder;
    std::string largeFolder;
    std::string scratchFolder;
    CDigest digest;
    // The playable world's folder (scripts/make_world.py writes it).
    std::string playableFolder;
};

struct SWorkloadStep
{
    const char* name;
    void (*run)(SWorkloadContext& context);
};

// The steps, in the order they run.
const std::vector<SWorkloadStep>& GetWorkloadSteps();

// Steps written in files of their own, in the order they run.
// A year of research and missions (countrymonthstep.cpp).
void CountryYear(SWorkloadContext& context);
// The game start of the sample world's countries, then wars inherited, a
// country broken and two annexed (collapsestep.cpp).
void SampleStartAndAnnexation(SWorkloadContext& context);
// A year of relations drifting (relationstep.cpp).
void SampleRelationYear(SWorkloadContext& context);
// A horde and a revolt on the sample world (disorderstep.cpp).
void SampleDisorder(SWorkloadContext& context);
// Armies and navies march, board, sail and land (unitmarchstep.cpp).
void SampleUnitMarch(SWorkloadContext& context);
// A war of ninety days: battles on land and at sea, sieges by phases and by
// assault (battlestep.cpp).
void SampleBattlesAndSieges(SWorkloadContext& context);
// A year and a half of trade routes, a law and the missions' choice on the
// sample world (tradestep.cpp).
void SampleTradeRoutes(SWorkloadContext& context);
// A war declared, fought and ended by a peace that cedes a province
// (warpeacestep.cpp).
void SampleWarAndPeace(SWorkloadContext& context);
// A year of alliances, tribute, guarantees and warnings proposed and
// answered by a script (diplomacystep.cpp).
void SampleDiplomaticYear(SWorkloadContext& context);
// Two years of a new game in which the countries take missions, decisions
// and policy commands by a script (countrychoicesstep.cpp).
void SampleCountryChoices(SWorkloadContext& context);
// A year of intrigues of every kind (intriguestep.cpp).
void SampleIntrigueYear(SWorkloadContext& context);
// A year of a new game run by its computer players in replay
// (computerplayersstep.cpp).
void SampleComputerPlayersYear(SWorkloadContext& context);
// Two months of a game launched through the set-up as the screen plays it,
// against the same game started without one (screenmonthsstep.cpp).
void SampleScreenMonths(SWorkloadContext& context);
// A year of the playable world run by its computer players
// (playableworldstep.cpp).
void PlayableWorldYear(SWorkloadContext& context);
// Twenty years of a new game on the sample world (twentyyearsstep.cpp).
void SampleTwentyYears(SWorkloadContext& context);
// Every sample condition in the world the twenty years left; runs right
// after them (twentyyearsstep.cpp).
void SampleConditions(SWorkloadContext& context);
// Barbarians, pirates' ships and a civil war that changes tags in a new game
// on the sample world (civilwarstep.cpp).
void SampleCivilWarAndBarbarians(SWorkloadContext& context);
// The sample events run on the start world (effectsstep.cpp).
void SampleEffects(SWorkloadContext& context);
// Every event of the sample events folder run on the start world, with the
// history entries its blocks file (worldeffectsstep.cpp).
void SampleWorldEffects(SWorkloadContext& context);
// A year of the sample world with its events firing and their options
// chosen from a seeded source (eventsstep.cpp).
void SampleEventsYear(SWorkloadContext& context);
// The map cache of the sample and of the large world (worldgeometrystep.cpp).
void WorldGeometry(SWorkloadContext& context);
// A game saved after five years, loaded into a fresh world and run on
// beside the unbroken game (saveloadstep.cpp).
void SampleSaveAndLoad(SWorkloadContext& context);
// A game with events and computer players saved after one, five and ten
// years, each save loaded and run on beside the unbroken game
// (saveloadstep.cpp).
void SampleLongSaveAndLoad(SWorkloadContext& context);
// The sample history replayed to the start, back and forth (historystep.cpp).
void SampleHistoryReplay(SWorkloadContext& context);
// Two years of one game played by two machines on the loopback address,
// compared month by month (twomachinesstep.cpp).
void SampleTwoMachines(SWorkloadContext& context);
// The sample world and the playable world saved after one, five and ten
// years in both forms, each save loaded by a process of its own and run two
// more years beside the unbroken game, without the computer players, and
// the sample world with them (savedgamesstep.cpp).
void SavedGamesGoOn(SWorkloadContext& context);
