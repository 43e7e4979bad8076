#include "app/determinism/workload.h"

#include "engine/script/list.h"
#include "game/definitions/directorysettings.h"
#include "game/map/map.h"
#include "game/map/pathfinder.h"
#include "game/map/province.h"
#include "game/map/provincetemplate.h"

#include <cstring>
#include <filesystem>

void CDigest::Add(const void* data, size_t size)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i) {
        m_value ^= bytes[i];
        m_value *= 0x100000001B3ull;
    }
}

void CDigest::AddInt(int64_t value)
{
    uint8_t bytes[8];
    for (int i = 0; i < 8; ++i)
        bytes[i] = static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * i));
    Add(bytes, sizeof(bytes));
}

void CDigest::AddFloat(float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    AddInt(bits);
}

namespace
{
// A fixed 32-bit linear congruential sequence for the search pairs.
uint32_t Next(uint32_t& state)
{
    state = state * 1664525u + 1013904223u;
    return state >> 8;
}

void AddPath(CDigest& digest, bool found, const CList<int32_t>& path)
{
    digest.AddInt(found ? 1 : 0);
    digest.AddInt(path.GetCount());
    for (const int32_t id : path)
        digest.AddInt(id);
}

// Loads the map folder of `source` in a fresh copy (so every cache is
// computed), then adds its naval distances, every pixel path with its cost
// and a fixed list of searches.
void LoadMapInto(SWorkloadContext& context, const std::string& source, const std::string& name, int32_t searches)
{
    namespace fs = std::filesystem;
    const fs::path work = fs::path(context.scratchFolder) / name;
    fs::remove_all(work);
    fs::create_directories(work);
    fs::copy(fs::path(source) / "map", work / "map", fs::copy_options::recursive);
    const fs::path previous = fs::current_path();
    fs::current_path(work);
    CreateDirectorySettings();
    const CMap& map = *CreateMap(nullptr);
    CDigest& digest = context.digest;

    digest.AddInt(map.GetProvinceCount());
    digest.AddInt(map.GetPortCount());
    for (int32_t a = 0; a < map.GetProvinceCount(); ++a) {
        const CProvinceTemplate& province = *map.GetProvinceTemplate(a);
        if (province.GetPortIndex() >= 0) {
            for (int32_t b = 0; b < map.GetProvinceCount(); ++b)
                if (map.GetProvinceTemplate(b)->GetPortIndex() >= 0)
                    digest.AddInt(map.GetNavalDistance(a, b).GetThousandths());
        }
        for (int32_t i = 0; i < province.GetAdjacencyCount(); ++i) {
            const CAdjacency& adjacency = province.GetAdjacency(i);
            digest.AddInt(adjacency.neighbour);
            digest.AddInt(adjacency.kind);
            const CPixelPath* path = province.GetPath(i);
            digest.AddInt(path->cost.GetThousandths());
            digest.AddInt(static_cast<int64_t>(path->pixels.size()));
            for (const CPoint& pixel : path->pixels) {
                digest.AddInt(pixel.x);
                digest.AddInt(pixel.y);
            }
        }
    }

    CPathFinder finder;
    CFreeArmy army;
    uint32_t seed = 20261217u;
    const uint32_t count = static_cast<uint32_t>(map.GetProvinceCount() - 1);
    for (int32_t i = 0; i < searches; ++i) {
        const CProvince& from = *map.GetProvince(static_cast<int32_t>(1 + Next(seed) % count));
        const CProvince& to = *map.GetProvince(static_cast<int32_t>(1 + Next(seed) % count));
        CList<int32_t> path;
        AddPath(digest, finder.FindPath(army, from, to, path), path);
        CList<int32_t> sea;
        AddPath(digest, finder.FindSeaPath(from, to, sea), sea);
    }

    DestroyMap();
    DestroyDirectorySettings();
    fs::current_path(previous);
}

void SampleMap(SWorkloadContext& context)
{
    LoadMapInto(context, context.dataFolder, "sample", 200);
}

void LargeMap(SWorkloadContext& context)
{
    LoadMapInto(context, context.largeFolder, "large", 200);
}
} // namespace

const std::vector<SWorkloadStep>& GetWorkloadSteps()
{
    static const std::vector<SWorkloadStep> steps = {
        {"sample map", &SampleMap},
        {"large map", &LargeMap},
    };
    return steps;
}
