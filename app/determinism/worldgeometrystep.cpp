// The world geometry: the map cache computed on the sample and on the large
// world, its two files and the size of every mesh in it, the trees placed and
// arranged on it (with a generator seeded as the world's) and the nodes of
// its rivers.
#include "app/determinism/workload.h"
#include "app/determinism/workloadtools.h"

#include "game/map/map.h"
#include "game/definitions/terrain.h"
#include "game/render/mapcache.h"
#include "game/render/mapquad.h"
#include "game/render/riverset.h"
#include "game/render/treeset.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>

namespace
{
// Puts the whole file into the digest, its length ahead of its bytes, so that a byte moving from
// the end of one file to the start of the next still shows.
void AddFile(CDigest& digest, const std::string& path)
{
    // Binary mode keeps the bytes as they lie on disk; text mode would translate line ends on
    // Windows.
    std::ifstream in(std::filesystem::path(path).lexically_normal(), std::ios::binary);
    const std::string bytes(std::istreambuf_iterator<char>(in), {});
    // A file that cannot be opened also reads as an empty string, so this one check covers a
    // missing file and an empty one.
    if (bytes.empty())
        throw std::runtime_error("the map cache wrote no " + path);
    digest.AddInt(static_cast<int64_t>(bytes.size()));
    digest.Add(bytes.data(), bytes.size());
}

void AddTrees(CDigest& digest, const CMap& map, const CMapCache& cache)
{
    const auto& definitions = map.GetTreeDefinitions();
    // Tree name to its index in the definitions; of two definitions with the same name the later
    // index stays.
    std::map<std::string, int32_t> names;
    for (size_t i = 0; i < definitions.size(); ++i)
        names[definitions[i]->GetName()] = static_cast<int32_t>(i);
    CTreeSet trees(static_cast<int32_t>(definitions.size()), map.GetProvinceCount());
    const STreeMap treeMap = CTreeSet::MakeTreeMap(map, cache);
    // Seeded afresh on each call, so the trees of the second world do not depend on how many draws
    // the first one took.
    CRandom world;
    world.Seed(42);
    trees.PlaceTrees(treeMap, CQuadGrid(map.GetWidth(), map.GetHeight()), names, world);
    // Meshes of 40 vertices, as the sample's tree model has.
    trees.ArrangeTrees(treeMap, std::vector<uint32_t>(definitions.size(), 40));
    digest.AddInt(static_cast<int64_t>(trees.GetInstances().size()));
    for (const STreeInstance& tree : trees.GetInstances()) {
        digest.AddInt(tree.province);
        digest.AddInt(tree.type);
        digest.AddFloat(tree.position.x);
        digest.AddFloat(tree.position.y);
        digest.AddFloat(tree.position.z);
        digest.AddFloat(tree.angle);
        digest.AddFloat(tree.size);
    }
    // Just the number of batches per province goes in, and the count starts at province 0.
    for (int32_t province = 0; province < map.GetProvinceCount(); ++province)
        digest.AddInt(static_cast<int64_t>(trees.GetBatches(province).size()));
}

// Each river's node count precedes its nodes, so the same nodes split differently between rivers
// give different input.
void AddRivers(CDigest& digest, const CMap& map, const CMapCache& cache)
{
    const std::vector<CRiver> rivers = FindRivers(MakeRiverMap(map, cache));
    digest.AddInt(static_cast<int64_t>(rivers.size()));
    for (const CRiver& river : rivers) {
        digest.AddInt(static_cast<int64_t>(river.size()));
        for (const CRiverNode& node : river) {
            digest.AddInt(node.x);
            digest.AddInt(node.y);
            digest.AddInt(node.width);
        }
    }
}

// The map belongs to the scratch object, which therefore has to outlive the cache and everything
// computed from it here.
void AddGeometry(SWorkloadContext& context, const std::string& source, const std::string& name)
{
    const CScratchMap scratch(context, source, name);
    const CMap& map = scratch.GetMap();
    CDigest& digest = context.digest;
    {
        // The division rounds down and the added one covers the remainder: a width of 1000 gives 8
        // + 1 = 9, and 9 * 120 = 1080 reaches past the edge. An exact multiple such as 240 gets 3,
        // one more than it needs.
        const CMapCache cache(120, 120, map.GetWidth() / 120 + 1, map.GetHeight() / 120 + 1);
        AddFile(digest, cache.GetMapCachePath());
        AddFile(digest, cache.GetBorderCachePath());
        digest.AddInt(cache.GetBlockCount());
        for (int32_t block = 0; block < cache.GetBlockCount(); ++block) {
            // Byte sizes become counts: vertices by the size of their struct, indices by two bytes
            // each. The cast keeps the division signed.
            digest.AddInt(cache.GetWaveMesh(block).vertexBytes / static_cast<int32_t>(sizeof(CWaveVertex)));
            digest.AddInt(cache.GetWaveMesh(block).indexBytes / 2);
            // Border meshes are addressed by position in the block's province list, not by
            // province id.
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
            // With a width of 2000, step 3 samples x = 6.37. The last step, 999, stays inside the
            // map as long as it is wider than 370 and higher than 610.
            const float x = static_cast<float>(i) * static_cast<float>(map.GetWidth()) / 1000.0f + 0.37f;
            const float z = static_cast<float>(i) * static_cast<float>(map.GetHeight()) / 1000.0f + 0.61f;
            digest.AddFloat(cache.GetHeightAt(x, z));
        }
        AddTrees(digest, map, cache);
        AddRivers(digest, map, cache);
    }
}
} // namespace

// Both worlds feed the same digest, so their order is part of the result.
void WorldGeometry(SWorkloadContext& context)
{
    AddGeometry(context, context.dataFolder, "geometry-sample");
    AddGeometry(context, context.largeFolder, "geometry-large");
}
