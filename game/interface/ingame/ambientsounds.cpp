/*
 * Turns the terrain around a map point into the volumes of the background loops and now and then
 * an event sound. Update samples the terrain, derives a target for each loop from the counts and
 * moves the kept volumes one step towards it; the same counts then choose the event sound. Start
 * comes first, since Update sets the loops' volumes but does not start them.
 */
#include "game/interface/ingame/ambientsounds.h"

#include "engine/platform/audio/sound.h"
#include "game/definitions/terrain.h"

#include <cmath>
#include <cstdlib>

namespace
{
// Works on every 7th call.
constexpr int32_t SKIPPED_CALLS = 5;
constexpr int32_t EVENT_DIE = 64;
constexpr int32_t EVENT_CHANCE = 5;
constexpr int32_t PAN_RANGE = 20000;
constexpr int32_t PAN_HALF = 10000;
// A coast has more than two land samples.
constexpr int32_t COAST_MARGIN = 2;

// Keeps the remainders taken from random numbers at zero or above.
int32_t Magnitude(int32_t value)
{
    // The smallest value has no positive counterpart: it counts as the largest.
    return value == INT32_MIN ? INT32_MAX : std::abs(value);
}
} // namespace

// Samples the centre and twelve points on the edge of a square reaching 50 to each side.
SAmbientCounts CountAmbientSamples(const TTerrainAt& terrainAt, float x, float y)
{
    static constexpr int32_t OFFSETS[AMBIENT_SAMPLE_POINTS][2] = {
        {0, 0},    {-50, -50}, {-50, 50}, {50, 50},  {50, -50}, {-50, -25}, {-50, 25},
        {50, 25},  {50, -25},  {-25, -50}, {-25, 50}, {25, 50},  {25, -50},
    };
    SAmbientCounts counts;
    for (const auto& offset : OFFSETS) {
        switch (terrainAt(static_cast<int32_t>(x + static_cast<float>(offset[0])),
                          static_cast<int32_t>(y + static_cast<float>(offset[1])))) {
        case EAmbientTerrain::WATER:
            counts.water += 1;
            break;
        case EAmbientTerrain::DESERT:
            // One desert sample weighs as much as four of another terrain: three of them count 12.
            counts.desert += 4;
            break;
        case EAmbientTerrain::LAND:
            counts.land += 1;
            break;
        case EAmbientTerrain::FOREST:
            counts.forest += 1;
            break;
        case EAmbientTerrain::NONE:
            break;
        }
    }
    return counts;
}

// The order decides: water is tested before the name, and a desert stays a desert even with a tree
// set.
EAmbientTerrain ClassifyAmbientTerrain(const CTerrain* terrain)
{
    if (terrain == nullptr)
        return EAmbientTerrain::NONE;
    if (terrain->IsWater())
        return EAmbientTerrain::WATER;
    if (terrain->GetName() == "desert")
        return EAmbientTerrain::DESERT;
    return terrain->GetTree().empty() ? EAmbientTerrain::LAND : EAmbientTerrain::FOREST;
}

std::array<float, AMBIENT_LOOPS> ComputeAmbientTargets(const SAmbientCounts& counts)
{
    std::array<float, AMBIENT_LOOPS> targets{};
    const int32_t total = counts.Total();
    // Avoids the division by zero below; with all targets at zero the loops fade out.
    if (total < 1)
        return targets;
    const auto share = [total](int32_t count) {
        return AMBIENT_BASE_VOLUME + AMBIENT_VOLUME_RANGE * static_cast<float>(count) / static_cast<float>(total);
    };
    targets[AMBIENT_DESERT] = share(counts.desert);
    targets[AMBIENT_FOREST] = share(counts.forest);
    targets[AMBIENT_LAND] = share(counts.land);
    const float water = share(counts.water);
    // Water feeds one of two loops and the other drops to the base volume. With a total of 13, a
    // water count of 10 is still coast and 11 is open sea.
    if (total - COAST_MARGIN > counts.water) {
        targets[AMBIENT_COASTAL] = water;
        targets[AMBIENT_OPEN_SEA] = AMBIENT_BASE_VOLUME;
    } else {
        targets[AMBIENT_COASTAL] = AMBIENT_BASE_VOLUME;
        targets[AMBIENT_OPEN_SEA] = water;
    }
    return targets;
}

// A rise takes a whole step and may pass the target by less than one; the next call then lands on
// it exactly.
float StepAmbientVolume(float current, float target)
{
    if (target > current)
        return current + AMBIENT_VOLUME_STEP;
    if (current - target > AMBIENT_VOLUME_STEP)
        return std::max(current - AMBIENT_VOLUME_STEP, 0.0f);
    return target;
}

float AmbientVolumeFactor(float masterVolume, float ambientVolume, float height, float minHeight, float maxHeight)
{
    const float volumes = masterVolume / 100.0f * ambientVolume / 100.0f;
    if (maxHeight <= 0.0f)
        return volumes;
    // Falls as the height grows: with a minimum of 100 and a maximum of 400, height 100 keeps the
    // full volume and height 400 a quarter.
    return volumes * (1.0f - (height - minHeight) / maxHeight);
}

std::string ChooseAmbientSurrounding(const SAmbientCounts& counts)
{
    // The first match wins, so a wooded coast sounds as forest. The thirds are whole numbers: a
    // total of 13 gives 4, and forest needs 5. Open sea matches nothing and gets no event sound.
    const int32_t total = counts.Total();
    if (counts.forest > total / 3)
        return "forest";
    if (counts.water > 0 && counts.water < total - COAST_MARGIN)
        return "coastal";
    if (counts.land > total / 3)
        return "land";
    return {};
}

CAmbientSounds::CAmbientSounds()
{
    m_random.SeedWithTime();
}

// The loops begin at volume 0 and become audible through Update.
void CAmbientSounds::Start()
{
    CSoundManager& sounds = GetSoundManager();
    // A world without its background sounds plays none.
    for (const char* name : LOOP_NAMES) {
        const int32_t id = sounds.FindSound(name, false);
        if (id >= 0)
            sounds.PlayWithVolume(id, 1, 0, 128);
    }
}

void CAmbientSounds::Stop()
{
    CSoundManager& sounds = GetSoundManager();
    for (const char* name : LOOP_NAMES) {
        const int32_t id = sounds.FindSound(name, false);
        if (id >= 0)
            sounds.Stop(id);
    }
}

void CAmbientSounds::Update(const TTerrainAt& terrainAt, float x, float y, float factor)
{
    // After a working pass the counter is 0: six calls see 0 to 5 and return, the seventh sees 6.
    if (m_counter++ <= SKIPPED_CALLS)
        return;
    m_counter = 0;
    const SAmbientCounts counts = CountAmbientSamples(terrainAt, x, y);
    m_targets = ComputeAmbientTargets(counts);
    CSoundManager& sounds = GetSoundManager();
    // The loops in their fixed order of updates.
    for (const int32_t loop : {AMBIENT_DESERT, AMBIENT_OPEN_SEA, AMBIENT_FOREST, AMBIENT_LAND, AMBIENT_COASTAL}) {
        // A reference, so the step is kept for the next pass. The factor is applied only to the
        // value handed on, so a change of it takes effect without fading.
        float& volume = m_volumes[static_cast<size_t>(loop)];
        volume = StepAmbientVolume(volume, m_targets[static_cast<size_t>(loop)]);
        const int32_t id = sounds.FindSound(LOOP_NAMES[loop], false);
        if (id >= 0)
            sounds.SetSoundVolume(id, static_cast<int32_t>(volume * factor));
    }
    const std::string surrounding = ChooseAmbientSurrounding(counts);
    if (!surrounding.empty())
        PlayEventSound(surrounding, factor);
}

void CAmbientSounds::PlayEventSound(const std::string& surrounding, float factor)
{
    CSoundManager& sounds = GetSoundManager();
    // One event sound at a time: no new draw while the last one plays.
    if (m_eventSound >= 0 && sounds.IsPlaying(m_eventSound))
        return;
    // The draw decides both whether a sound plays, 5 chances in 64, and which: 2 in a forest gives
    // "forest_event_3".
    const int32_t die = Magnitude(m_random.Next()) % EVENT_DIE;
    if (die >= EVENT_CHANCE)
        return;
    m_eventSound = sounds.FindSound(surrounding + "_event_" + std::to_string(die + 1), false);
    if (m_eventSound < 0)
        return;
    const auto volume = static_cast<int32_t>(factor * m_volumes[AMBIENT_FOREST]);
    sounds.PlayWithVolume(m_eventSound, 0, volume, 128);
    // Gives a pan from -10000 to 9999.
    sounds.SetPan(m_eventSound, Magnitude(m_random.Next()) % PAN_RANGE - PAN_HALF);
    sounds.SetSoundVolume(m_eventSound, volume);
}
