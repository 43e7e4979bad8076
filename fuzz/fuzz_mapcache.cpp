// The map cache's readers of map.bin and border.bin, on the sample world.
// The first byte chooses the file (bit 0: border.bin) and how the rest makes
// it (bit 1): either the rest is the whole file, or it edits the file the
// cache wrote itself: a 32-bit length to cut it to (modulo its size plus 16;
// a longer file is padded with zeros), then 32-bit offset and value pairs
// written over it. Whatever the file holds, the cache must come out whole:
// every table the size of the map, every mesh whole vertices with indices
// below its vertex count, and a refused file written anew.
#include "fuzz/sampleworld.h"
#include "game/render/mapcache.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace
{
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

uint32_t Word(const uint8_t* data)
{
    return static_cast<uint32_t>(data[0]) | static_cast<uint32_t>(data[1]) << 8 |
           static_cast<uint32_t>(data[2]) << 16 | static_cast<uint32_t>(data[3]) << 24;
}

std::unique_ptr<CMapCache> Build(const CMap& map)
{
    return std::make_unique<CMapCache>(120, 120, map.GetWidth() / 120 + 1, map.GetHeight() / 120 + 1);
}

void RequireMesh(const CMeshData& mesh, size_t stride)
{
    Require(mesh.vertexBytes >= 0 && mesh.vertexBytes % static_cast<int32_t>(stride) == 0);
    Require(mesh.vertices.size() == static_cast<size_t>(mesh.vertexBytes));
    Require(mesh.indices.size() == static_cast<size_t>(mesh.indexBytes));
    const size_t vertices = mesh.vertices.size() / stride;
    for (size_t i = 0; i + 1 < mesh.indices.size(); i += 2)
        Require((static_cast<size_t>(mesh.indices[i]) | static_cast<size_t>(mesh.indices[i + 1]) << 8) < vertices);
}

void RequireWhole(const CMap& map, const CMapCache& cache)
{
    const size_t corners = static_cast<size_t>(map.GetWidth() + 1) * static_cast<size_t>(map.GetHeight() + 1);
    Require(cache.GetHeights().size() == corners);
    // The normals are worked out from the heights: each a unit vector.
    std::vector<CVector3> normals(static_cast<size_t>(cache.GetCornersAcross()));
    for (int32_t row = 0; row <= map.GetHeight(); ++row) {
        cache.GetNormalRow(row, normals.data());
        for (const CVector3& normal : normals) {
            const float length = normal.x * normal.x + normal.y * normal.y + normal.z * normal.z;
            Require(std::isfinite(length) && length > 0.98f && length < 1.02f);
        }
    }
    Require(cache.GetCornerMarks().size() == corners);
    Require(cache.GetRiverMarks().size() <= static_cast<size_t>(map.GetWidth()) * map.GetHeight());
    for (int32_t block = 0; block < cache.GetBlockCount(); ++block) {
        RequireMesh(cache.GetWaveMesh(block), sizeof(CWaveVertex));
        for (int32_t group = 0; group < CMapCache::GROUP_COUNT; ++group)
            for (size_t entry = 0; entry < cache.GetBlockProvinces(block).size(); ++entry)
                RequireMesh(cache.GetBorderMesh(group, block, static_cast<int32_t>(entry)), sizeof(CBorderVertex));
    }
    cache.GetHeightAt(-1.0f, 1e30f);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const CMap& map = LoadSampleWorldCopy("mapcache");
    static std::string good[2];
    static std::string paths[2];
    if (good[0].empty()) {
        std::unique_ptr<CMapCache> cache = Build(map);
        paths[0] = cache->GetMapCachePath();
        paths[1] = cache->GetBorderCachePath();
        for (int i = 0; i < 2; ++i) {
            paths[i] = std::filesystem::path(paths[i]).lexically_normal().string();
            good[i] = ReadFile(paths[i]);
            Require(!good[i].empty());
        }
    }
    const int file = data[0] & 1;
    std::string bytes;
    if ((data[0] & 2) == 0) {
        bytes.assign(reinterpret_cast<const char*>(data + 1), size - 1);
    } else {
        bytes = good[file];
        size_t at = 1;
        if (at + 4 <= size) {
            bytes.resize(Word(data + at) % (good[file].size() + 16), '\0');
            at += 4;
        }
        for (; at + 8 <= size; at += 8) {
            const uint32_t offset = Word(data + at);
            const uint32_t value = Word(data + at + 4);
            if (!bytes.empty() && bytes.size() >= 4) {
                const size_t place = offset % (bytes.size() - 3);
                std::memcpy(bytes.data() + place, &value, 4);
            }
        }
    }
    WriteFile(paths[file], bytes);
    WriteFile(paths[1 - file], good[1 - file]);
    {
        std::unique_ptr<CMapCache> cache = Build(map);
        RequireWhole(map, *cache);
    }
    const std::string after = ReadFile(paths[file]);
    Require(after == bytes || after == good[file]);
    return 0;
}
