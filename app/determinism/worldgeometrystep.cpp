// The world geometry: the map cache computed on the sample and on the large
// world, its two files and the size of every mesh in it.
#include "app/determinism/workload.h"
#include "app/determinism/workloadtools.h"

#include "game/map/map.h"
#include "game/render/mapcache.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace
{
void AddFile(CDigest& digest, const std::string& path)
{
    std::ifstream in(std::filesystem::path(path).lexically_normal(), std::ios::binary);
    const std::string bytes(std::istreambuf_iterator<char>(in), {});
    if (bytes.empty())
        throw std::runtime_error("the map cache wrote no " + path);
    digest.AddInt(static_cast<int64_t>(bytes.size()));
    digest.Add(bytes.data(), bytes.size());
}

void AddGeometry(SWorkloadContext& context, const std::string& source, const std::string& name)
{
    const CScratchMap scratch(context, source, name);
    const CMap& map = scratch.GetMap();
    CDigest& digest = context.digest;
    {
        const CMapCache cache(120, 120, map.GetWidth() / 120 + 1, map.GetHeight() / 120 + 1);
        AddFile(digest, cache.GetMapCachePath());
        AddFile(digest, cache.GetBorderCachePath());
        digest.AddInt(cache.GetBlockCount());
        for (int32_t block = 0; block < cache.GetBlockCount(); ++block) {
            digest.AddInt(cache.GetWaveMesh(block).vertexBytes / static_cast<int32_t>(sizeof(CWaveVertex)));
            digest.AddInt(cache.GetWaveMesh(block).indexBytes / 2);
            const int32_t entries = static_cast<int32_t>(cache.GetBlockProvinces(block).size());
            digest.AddInt(entries);
            for (int32_t group = 0; group < CMapCache::GROUP_COUNT; ++group) {
                for (int32_t entry = 0; entry < entries; ++entry) {
                    const CMeshData& mesh = cache.GetBorderMesh(group, block, entry);
                    digest.AddInt(mesh.vertexBytes / static_cast<int32_t>(sizeof(CBorderVertex)));
                    digest.AddInt(mesh.indexBytes / 2);
                }
            }
        }
        // Heights between the corners, along a fixed diagonal.
        for (int32_t i = 0; i < 1000; ++i) {
            const float x = static_cast<float>(i) * static_cast<float>(map.GetWidth()) / 1000.0f + 0.37f;
            const float z = static_cast<float>(i) * static_cast<float>(map.GetHeight()) / 1000.0f + 0.61f;
            digest.AddFloat(cache.GetHeightAt(x, z));
        }
    }
}
} // namespace

void WorldGeometry(SWorkloadContext& context)
{
    AddGeometry(context, context.dataFolder, "geometry-sample");
    AddGeometry(context, context.largeFolder, "geometry-large");
}
