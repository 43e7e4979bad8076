// The map's background sounds: five loops ("forest", "desert", "land",
// "opensea", "coastal") whose volumes follow the terrain around the camera,
// and now and then a one-off sound of the surrounding ("<name>_event_1" to
// "_5"). Every 7th Update samples 13 map pixels around the camera's map
// position, moves each loop's volume 50 towards its target and scales it by
// the master and ambient volumes and the camera's height.
//
// The event sounds draw from the object's own generator, seeded with the
// time: never from the game's synchronised one.
//
// Thread use: the main thread only.
#pragma once

#include "engine/platform/random.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

class CTerrain;

// The loops, in the order of the volumes.
enum EAmbientLoop : int32_t
{
    AMBIENT_DESERT = 0,
    AMBIENT_OPEN_SEA = 1,
    AMBIENT_COASTAL = 2,
    AMBIENT_FOREST = 3,
    AMBIENT_LAND = 4,
    AMBIENT_LOOPS = 5,
};

constexpr int32_t AMBIENT_SAMPLE_POINTS = 13;
constexpr float AMBIENT_BASE_VOLUME = 7000.0f;
constexpr float AMBIENT_VOLUME_RANGE = 3500.0f;
constexpr float AMBIENT_VOLUME_STEP = 50.0f;

// What the samples found: desert samples weigh 4.
struct SAmbientCounts
{
    int32_t desert = 0;
    int32_t water = 0;
    int32_t forest = 0;
    int32_t land = 0;
    int32_t Total() const { return desert + water + forest + land; }
};

// What a sample finds.
enum class EAmbientTerrain
{
    NONE,
    WATER,
    DESERT,
    LAND,
    FOREST,
};
// Water ("is_water"), else "desert" by name, else land without a "tree",
// else forest; NONE for no terrain (off the map).
EAmbientTerrain ClassifyAmbientTerrain(const CTerrain* terrain);
// What the terrain at a map pixel is.
using TTerrainAt = std::function<EAmbientTerrain(int32_t x, int32_t y)>;

// The 13 points around (x, y), truncated to whole pixels.
SAmbientCounts CountAmbientSamples(const TTerrainAt& terrainAt, float x, float y);
// The loops' target volumes (7000 + 3500 x the share; all 0 without
// samples); the water share goes to the coast, or to the open sea when at
// most two samples are land.
std::array<float, AMBIENT_LOOPS> ComputeAmbientTargets(const SAmbientCounts& counts);
// One step of a volume towards its target.
float StepAmbientVolume(float current, float target);
// The factor of the loops' volumes: master / 100 x ambient / 100 x
// (1 - (height - minimum) / maximum).
float AmbientVolumeFactor(float masterVolume, float ambientVolume, float height, float minHeight, float maxHeight);
// The surrounding whose event sounds play: "forest", "coastal", "land", or
// empty.
std::string ChooseAmbientSurrounding(const SAmbientCounts& counts);

class CAmbientSounds
{
public:
    static constexpr const char* LOOP_NAMES[AMBIENT_LOOPS] = {"desert", "opensea", "coastal", "forest", "land"};

    CAmbientSounds();

    // The five loops, looping and silent (the open sea's too).
    void Start();
    void Stop();
    // Every 7th call: samples around (x, y) and sets the loops' volumes.
    void Update(const TTerrainAt& terrainAt, float x, float y, float factor);
    // With a chance of 5 in 64, one of the surrounding's event sounds, unless
    // the last one still plays; a missing one is skipped without a word.
    void PlayEventSound(const std::string& surrounding, float factor);

    const std::array<float, AMBIENT_LOOPS>& GetVolumes() const { return m_volumes; }
    const std::array<float, AMBIENT_LOOPS>& GetTargets() const { return m_targets; }
    // The random generator, for tests that fix its seed.
    CRandom& GetRandom() { return m_random; }

private:
    int32_t m_counter = 0;
    std::array<float, AMBIENT_LOOPS> m_volumes{};
    std::array<float, AMBIENT_LOOPS> m_targets{};
    CRandom m_random;
    int32_t m_eventSound = -1;
};
