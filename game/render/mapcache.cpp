// The map cache: construction, the two cache files, height lookups and the
// buffer fills.
#include "game/render/mapcache.h"

#include "engine/graphics/primitivescontainer.h"
#include "engine/platform/bytebuffer.h"
#include "engine/platform/discfile.h"
#include "engine/platform/exception.h"
#include "engine/platform/log.h"
#include "engine/platform/path.h"
#include "engine/platform/safefile.h"
#include "engine/platform/thread.h"
#include "game/map/map.h"
#include "game/map/provincetemplate.h"
#include "game/render/worldvertices.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace
{
// Set by the constructor before its tables are filled and cleared again at its end, so whoever
// gets this pointer through GetMapCache may be looking at a cache that is still incomplete.
CMapCache* g_mapCache = nullptr;

// Part of the header that ReadHeader compares byte for byte, so a new number makes both files on
// disk fail and be computed anew. Raise it whenever the layout or the computed content changes:
// files with the old content but matching sizes would otherwise still be accepted.
constexpr int32_t CACHE_VERSION = 5;
// 12 bytes of tag and two 4-byte integers. It must equal what AppendHeader appends, because
// ReadHeader compares this many bytes of its result.
constexpr size_t HEADER_BYTES = 20;

// One shared empty record, so that the getters can return a reference even for a block or entry
// that does not exist.
const CMeshData& EmptyMesh()
{
    static const CMeshData empty;
    return empty;
}

// The 20 bytes both files begin with: tag, version and a zero.
void AppendHeader(std::vector<uint8_t>& bytes)
{
    const char tag[12] = {'M', 'A', 'P', '_', 'C', 'A', 'C', 'H', 'E', 0, 0, 0};
    bytes.insert(bytes.end(), tag, tag + 12);
    // Low byte first whatever the machine's own order: version 5 becomes the bytes 5, 0, 0, 0.
    for (const int32_t value : {CACHE_VERSION, 0})
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> shift));
}

// Collects a file's content in memory. Integers are laid down low byte first, while Data copies
// floats and vertices just as they lie in memory.
class CByteWriter
{
public:
    void Int(int32_t value)
    {
        const uint32_t word = static_cast<uint32_t>(value);
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<uint8_t>(word >> shift));
    }
    void Data(const void* data, size_t size)
    {
        const uint8_t* begin = static_cast<const uint8_t*>(data);
        bytes.insert(bytes.end(), begin, begin + size);
    }
    // Goes by the byte counts, not by the sizes of the vectors, so the bytes must still be held.
    // ReleaseBuildData empties the wave vectors but leaves their counts, so the map file has to be
    // written before it.
    void Mesh(const CMeshData& mesh)
    {
        Int(mesh.vertexBytes);
        Data(mesh.vertices.data(), static_cast<size_t>(mesh.vertexBytes));
        Int(mesh.indexBytes);
        Data(mesh.indices.data(), static_cast<size_t>(mesh.indexBytes));
    }
    std::vector<uint8_t> bytes;
};

// Reads a cache file held whole in memory; every read is checked against
// the bytes that remain.
class CByteReader
{
public:
    // Only points at the bytes; the buffer must outlive the reader.
    CByteReader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    // Cannot wrap below zero, because m_position moves only after a read has been found to fit.
    // Comparing a size with this remainder also avoids the overflow that adding it to the position
    // could cause.
    size_t Remaining() const { return m_size - m_position; }
    bool AtEnd() const { return m_position == m_size; }
    bool Int(int32_t& value)
    {
        if (Remaining() < 4)
            return false;
        const uint8_t* b = m_data + m_position;
        // The bytes are widened to unsigned before the shift, since a top byte of 128 or more
        // shifted by 24 would not fit a signed int.
        value = static_cast<int32_t>(static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                                     static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24);
        m_position += 4;
        return true;
    }
    bool Skip(size_t size)
    {
        if (Remaining() < size)
            return false;
        m_position += size;
        return true;
    }
    bool Data(void* destination, size_t size)
    {
        if (Remaining() < size)
            return false;
        // The data pointer of an empty vector may be null, which memcpy does not allow even for
        // zero bytes.
        if (size > 0)
            std::memcpy(destination, m_data + m_position, size);
        m_position += size;
        return true;
    }
    // A mesh record of vertices of `stride` bytes: the counts must fit the
    // file, whole vertices and indices, and every index a vertex.
    bool Mesh(CMeshData& mesh, int32_t stride)
    {
        int32_t vertexBytes = 0;
        // The sign is tested before the cast to size_t, and the count is held against the
        // remaining bytes before the resize, so a damaged count cannot ask for more memory than
        // the file is long. With a stride of 16, a count of 40 is refused because 8 bytes would be
        // left over.
        if (!Int(vertexBytes) || vertexBytes < 0 || vertexBytes % stride != 0 ||
            static_cast<size_t>(vertexBytes) > Remaining())
            return false;
        mesh.vertexBytes = vertexBytes;
        mesh.vertices.resize(static_cast<size_t>(vertexBytes));
        Data(mesh.vertices.data(), mesh.vertices.size());
        int32_t indexBytes = 0;
        if (!Int(indexBytes) || indexBytes < 0 || indexBytes % 2 != 0 || static_cast<size_t>(indexBytes) > Remaining())
            return false;
        mesh.indexBytes = indexBytes;
        mesh.indices.resize(static_cast<size_t>(indexBytes));
        Data(mesh.indices.data(), mesh.indices.size());
        // With 64 vertex bytes and a stride of 16 there are 4 vertices, so indices 0 to 3 pass and
        // 4 fails the file. A record without vertices can therefore have no indices either.
        const uint32_t vertexCount = static_cast<uint32_t>(vertexBytes / stride);
        for (size_t i = 0; i + 1 < mesh.indices.size(); i += 2) {
            const uint32_t index = static_cast<uint32_t>(mesh.indices[i]) | static_cast<uint32_t>(mesh.indices[i + 1]) << 8;
            if (index >= vertexCount)
                return false;
        }
        return true;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_position = 0;
};

bool GetModificationTime(const std::string& path, std::filesystem::file_time_type& time)
{
    // The overload with an error code does not throw for a missing file; the caller just gets
    // false.
    std::error_code error;
    time = std::filesystem::last_write_time(ToSystemPath(path), error);
    return !error;
}

void WriteCacheFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    // A file that cannot be written is logged and otherwise ignored, so a read-only folder costs a
    // computation at each start but does not stop the game.
    try {
        CSafeFile file(path, FILE_KIND_BINARY);
        file.WriteData(bytes.data(), static_cast<int>(bytes.size()));
        file.Commit();
    } catch (const CFileException& exception) {
        // The computed data serve this run; the next start computes again.
        TARN_LOG(LOG_ERROR) << "File exception:\n" << exception.GetText() << "\n";
    }
}
} // namespace

CMapCache* GetMapCache()
{
    return g_mapCache;
}

// Both counts are in bytes, not in vertices or indices. The data are copied, so the source may go
// away afterwards, but it must not be this mesh's own vectors.
void CMeshData::Assign(const void* vertexData, int32_t vertexByteCount, const void* indexData, int32_t indexByteCount)
{
    vertexBytes = vertexByteCount;
    const uint8_t* v = static_cast<const uint8_t*>(vertexData);
    vertices.assign(v, v + vertexByteCount);
    indexBytes = indexByteCount;
    const uint8_t* i = static_cast<const uint8_t*>(indexData);
    indices.assign(i, i + indexByteCount);
}

int32_t CMapCache::ProvinceCodeScale(int32_t provinceCount)
{
    // 512 ids keep 64, as 512 x 64 is exactly 32768. 513 ids give 32832 and drop to 32; 3000 ids
    // go through 32 and 16 to 8, where the product is 24000. The product is taken in 64 bits so
    // that a large count cannot overflow, and the loop ends at 1 at the latest.
    int32_t scale = 64;
    while (scale > 1 && static_cast<int64_t>(provinceCount) * scale > 32768)
        scale /= 2;
    return scale;
}

int16_t CMapCache::ProvinceCode(int32_t id, int32_t scale)
{
    // Adding half the scale puts the code in the middle of the id's range: id 3 at scale 64 owns
    // 192 to 255 and gets 224. The highest id of a 512-id map, 511, gets 32736, which still fits a
    // positive int16_t.
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(id * scale + scale / 2)));
}

CMapCache::CMapCache(int32_t blockWidth, int32_t blockHeight, int32_t blocksAcross, int32_t blocksDown)
{
    const CMap& map = *GetMap();
    m_map = &map;
    m_width = map.GetWidth();
    m_height = map.GetHeight();
    m_cornersAcross = m_width + 1;
    m_cornersDown = m_height + 1;
    // Block sizes are divisors further down, so they are at least 1. Block counts may be 0, which
    // gives a cache without blocks.
    m_blockWidth = std::max(blockWidth, 1);
    m_blockHeight = std::max(blockHeight, 1);
    m_blocksAcross = std::max(blocksAcross, 0);
    m_blocksDown = std::max(blocksDown, 0);
    m_paddedWidth = m_width + 2;
    m_paddedHeight = m_height + 2;
    m_seaStart = map.GetSeaStart();
    m_provinceCount = map.GetProvinceCount();
    m_codeScale = ProvinceCodeScale(m_provinceCount);
    g_mapCache = this;

    // Indexed directly by province id, so there is a slot for id 0 too, although the loop below
    // starts at 1.
    m_landJunctions.resize(static_cast<size_t>(m_provinceCount));
    m_seaJunctions.resize(static_cast<size_t>(m_provinceCount));
    const size_t blocks = static_cast<size_t>(GetBlockCount());
    // The mesh lists get their final length here, because ReadMapFile and WriteMapFile take the
    // number of blocks from them and fill or write the records in place.
    m_reservedMeshes.resize(blocks);
    m_waveMeshes.resize(blocks);
    for (std::vector<std::vector<CMeshData>>& group : m_borders)
        group.resize(blocks);

    // Both files stay together, so that a mod with a map of its own never
    // shares the base game's borders.
    const std::string folder = CMap::GetCacheFolder();
    m_mapCachePath = folder + "/cache/map.bin";
    m_borderCachePath = folder + "/cache/border.bin";

    m_blockProvinces.resize(blocks);
    // Ids are added in ascending order, so each block's list is ascending. Border records are
    // matched to provinces only by their position in this list; a change of the order would hand
    // the records of an existing border file to the wrong provinces.
    for (int32_t id = 1; id < m_provinceCount; ++id) {
        const CProvinceTemplate* province = map.GetProvinceTemplate(id);
        const CPoint position = province->GetCentre();
        // Negative positions need their own test, because integer division rounds towards zero: -3
        // / 64 is 0 and would pass as the first column.
        if (position.x < 0 || position.y < 0 || position.x / m_blockWidth >= m_blocksAcross ||
            position.y / m_blockHeight >= m_blocksDown) {
            TARN_LOG(LOG_ERROR) << "Province " << id << " lies outside the map's blocks at (" << position.x << ","
                                << position.y << ")\n";
            continue;
        }
        // With blocks of 64 x 64 and 10 blocks across, the position (130, 70) is in column 2 of
        // row 1, which is block 12.
        const int32_t block = (position.y / m_blockHeight) * m_blocksAcross + position.x / m_blockWidth;
        m_blockProvinces[static_cast<size_t>(block)].push_back(id);
    }

    const bool borderStale = IsStale(m_borderCachePath);
    const bool mapStale = IsStale(m_mapCachePath);
    // A stale map file is not even opened. When it is stale or refused, everything is computed and
    // both files are written, even if the border file was current. When only the border file
    // fails, the borders alone are computed, with the heights and marks just read from the map
    // file, which is why that file comes first.
    if (mapStale || !ReadMapFile()) {
        Compute(false);
        WriteMapFile();
        WriteBorderFile();
    } else if (borderStale || !ReadBorderFile()) {
        Compute(true);
        WriteBorderFile();
    }

    // The junctions serve only the computation. clear() alone would keep the memory, hence the
    // shrink_to_fit.
    m_landJunctions.clear();
    m_landJunctions.shrink_to_fit();
    m_seaJunctions.clear();
    m_seaJunctions.shrink_to_fit();
    g_mapCache = nullptr;
}

CMapCache::~CMapCache()
{
    ReleaseBuildData();
    // Compared first, so that destroying one cache does not clear the pointer to another that is
    // being constructed.
    if (g_mapCache == this)
        g_mapCache = nullptr;
}

void CMapCache::ReleaseBuildData()
{
    m_riverMarks.clear();
    m_riverMarks.shrink_to_fit();
    // With the counts left in place, IsEmpty still tells which blocks have waves, while
    // FillWaveBuffers sees that counts and vector sizes differ and fills nothing. The border
    // meshes are not touched, so their fills go on working.
    for (std::vector<CMeshData>* meshes : {&m_reservedMeshes, &m_waveMeshes}) {
        for (CMeshData& mesh : *meshes) {
            mesh.vertices.clear();
            mesh.vertices.shrink_to_fit();
            mesh.indices.clear();
            mesh.indices.shrink_to_fit();
        }
    }
}

bool CMapCache::IsStale(const std::string& path) const
{
    std::filesystem::file_time_type cacheTime;
    // A cache file that is missing, or whose time cannot be read, counts as stale.
    if (!GetModificationTime(path, cacheTime))
        return true;
    for (const std::string& source : m_map->GetCacheVersionFiles()) {
        std::filesystem::file_time_type time;
        // A source whose time cannot be read makes the cache stale as well. Equal times count as
        // current; only a source newer than the cache forces a new computation.
        if (!GetModificationTime(source, time) || time > cacheTime)
            return true;
    }
    return false;
}

const std::vector<int32_t>& CMapCache::GetBlockProvinces(int32_t block) const
{
    static const std::vector<int32_t> none;
    if (block < 0 || block >= GetBlockCount())
        return none;
    return m_blockProvinces[static_cast<size_t>(block)];
}

const CMeshData& CMapCache::GetWaveMesh(int32_t block) const
{
    if (block < 0 || block >= GetBlockCount())
        return EmptyMesh();
    return m_waveMeshes[static_cast<size_t>(block)];
}

const CMeshData& CMapCache::GetBorderMesh(int32_t group, int32_t block, int32_t entry) const
{
    // Group and block are checked before they are used as indices, the entry only once its list is
    // known. The entry is a position in GetBlockProvinces(block), not a province id.
    if (group < 0 || group >= GROUP_COUNT || block < 0 || block >= GetBlockCount())
        return EmptyMesh();
    const std::vector<CMeshData>& records = m_borders[group][static_cast<size_t>(block)];
    if (entry < 0 || entry >= static_cast<int32_t>(records.size()))
        return EmptyMesh();
    return records[static_cast<size_t>(entry)];
}

// Gives the lower right corner (c, r) of the cell around the position and the fractions within the
// cell. c lies in 1 to W and r in 1 to H, so callers may read c - 1 and r - 1 without a check. For
// x = 10.75, a is 11.25: c is 11 and fx 0.25, a quarter of the way from corner 10 (at 10.5) to
// corner 11. The map must be at least one pixel wide and high.
void CMapCache::ClampCorner(float x, float z, int32_t& c, int32_t& r, float& fx, float& fz) const
{
    // Valid for 0.5 <= x < W + 0.5 and 0.5 <= z < H + 0.5; outside (and for
    // NaN) the nearest valid position is taken.
    float a = x + 0.5f;
    float b = z + 0.5f;
    const float maxA = static_cast<float>(m_width);
    const float maxB = static_cast<float>(m_height);
    // Written so that a NaN, for which every comparison is false, falls through to 1.0; casting it
    // to an integer would be undefined.
    a = a >= 1.0f ? (a <= maxA ? a : maxA) : 1.0f;
    b = b >= 1.0f ? (b <= maxB ? b : maxB) : 1.0f;
    // The cast drops the fraction, which equals rounding down because a and b are at least 1 here.
    c = static_cast<int32_t>(a);
    r = static_cast<int32_t>(b);
    fx = a - static_cast<float>(c);
    fz = b - static_cast<float>(r);
}

float CMapCache::GetHeightAt(float x, float z) const
{
    if (m_width <= 0 || m_height <= 0)
        return 0.0f;
    int32_t c = 0;
    int32_t r = 0;
    float fx = 0.0f;
    float fz = 0.0f;
    ClampCorner(x, z, c, r, fx, fz);
    const float h00 = CornerHeight(c - 1, r - 1);
    const float h10 = CornerHeight(c, r - 1);
    const float h01 = CornerHeight(c - 1, r);
    const float h11 = CornerHeight(c, r);
    // First along z on the cell's left and right sides, then along x between them. With h00 = 0,
    // h10 = 4, h01 = 2, h11 = 6, fx = 0.25 and fz = 0.5, left is 1, right is 5 and the height is
    // 2.
    const float left = h00 + (h01 - h00) * fz;
    const float right = h10 + (h11 - h10) * fz;
    return left + (right - left) * fx;
}

float CMapCache::GetHighestCornerHeight(float x, float z) const
{
    if (m_width <= 0 || m_height <= 0)
        return 0.0f;
    int32_t c = 0;
    int32_t r = 0;
    float fx = 0.0f;
    float fz = 0.0f;
    ClampCorner(x, z, c, r, fx, fz);
    // The fractions are not used: the result is the same anywhere within a cell and, apart from
    // rounding, is no lower than what GetHeightAt gives there.
    return std::max(std::max(CornerHeight(c - 1, r - 1), CornerHeight(c, r - 1)),
                    std::max(CornerHeight(c - 1, r), CornerHeight(c, r)));
}

CVector3 CMapCache::GetNormal(int32_t c, int32_t r) const
{
    return ComputeNormal(c, r);
}

float CMapCache::GetGridHeight(int32_t column, int32_t row) const
{
    // Before the heights exist there is nothing to look up. Once they do, the grid has at least
    // one corner, so the upper bounds of the clamps are not below 0.
    if (m_heights.empty())
        return 0.0f;
    return CornerHeight(std::clamp(column, 0, m_cornersAcross - 1), std::clamp(row, 0, m_cornersDown - 1));
}

CVector3 CMapCache::GetNormalAt(int32_t column, int32_t row) const
{
    // Without a test for an empty table here, the upper bound is held at 0 or more, since
    // std::clamp is undefined when the upper bound is below the lower one.
    return GetNormal(std::clamp(column, 0, std::max(m_cornersAcross - 1, 0)),
                     std::clamp(row, 0, std::max(m_cornersDown - 1, 0)));
}

// ---- Files ----

void CMapCache::WriteMapFile() const
{
    // The order is header, block layout, heights and normals each after their size in bytes, river
    // marks after their number, corner marks without a count, then a reserved and a wave mesh per
    // block. ReadMapFile walks through the same order, so the two must change together.
    CByteWriter out;
    const size_t corners = static_cast<size_t>(m_cornersAcross) * static_cast<size_t>(m_cornersDown);
    // The file's size, so that the bytes are not copied as they grow.
    size_t meshBytes = 0;
    for (size_t block = 0; block < m_waveMeshes.size(); ++block)
        for (const CMeshData* mesh : {&m_reservedMeshes[block], &m_waveMeshes[block]})
            meshBytes += 8 + static_cast<size_t>(mesh->vertexBytes) + static_cast<size_t>(mesh->indexBytes);
    // 28 is seven integers: four for the block layout, two table sizes and the number of river
    // marks. A corner takes 17 bytes: 4 for its height, 12 for its normal and 1 for its mark. A
    // river mark is two integers, 8 bytes.
    out.bytes.reserve(HEADER_BYTES + 28 + 17 * corners + 8 * m_riverMarks.size() + meshBytes);
    AppendHeader(out.bytes);
    for (const int32_t value : {m_blockWidth, m_blockHeight, m_blocksAcross, m_blocksDown})
        out.Int(value);
    out.Int(static_cast<int32_t>(4 * corners));
    out.Data(m_heights.data(), 4 * corners);
    out.Int(static_cast<int32_t>(12 * corners));
    // The normals a band of rows at a time, the rows on the build's threads.
    constexpr int32_t BAND_ROWS = 64;
    std::vector<CVector3> band;
    // Only one band of normals is in memory at a time. A grid of 130 rows is written as bands of
    // 64, 64 and 2 rows.
    for (int32_t first = 0; first < m_cornersDown; first += BAND_ROWS) {
        const int32_t rows = std::min(BAND_ROWS, m_cornersDown - first);
        band.resize(static_cast<size_t>(rows) * static_cast<size_t>(m_cornersAcross));
        // The band gets its size before the threads start, and each index writes only its own row
        // of it, so no lock is needed. In the band starting at row 64, index 3 computes row 67 and
        // stores it three rows into the band.
        RunInParallel(rows, GetBuildWorkers(), [&](int32_t index, int32_t) {
            GetNormalRow(first + index, band.data() + static_cast<size_t>(index) * static_cast<size_t>(m_cornersAcross));
        });
        // The size written above counts 12 bytes per normal, so CVector3 has to be exactly three
        // floats without padding.
        out.Data(band.data(), band.size() * sizeof(CVector3));
    }
    out.Int(static_cast<int32_t>(m_riverMarks.size()));
    for (const std::pair<int32_t, int32_t>& mark : m_riverMarks) {
        out.Int(mark.first);
        out.Int(mark.second);
    }
    out.Data(m_cornerMarks.data(), corners);
    for (size_t block = 0; block < m_waveMeshes.size(); ++block) {
        out.Mesh(m_reservedMeshes[block]);
        out.Mesh(m_waveMeshes[block]);
    }
    WriteCacheFile(m_mapCachePath, out.bytes);
}

void CMapCache::WriteBorderFile() const
{
    CByteWriter out;
    AppendHeader(out.bytes);
    for (const int32_t value : {m_blockWidth, m_blockHeight, m_blocksAcross, m_blocksDown})
        out.Int(value);
    // Blocks on the outside, the groups in the order of EBorderGroup within them, and before each
    // group's records their number, which ReadBorderFile compares with the block's province list.
    for (size_t block = 0; block < m_blockProvinces.size(); ++block) {
        for (const std::vector<std::vector<CMeshData>>& group : m_borders) {
            const std::vector<CMeshData>& records = group[block];
            out.Int(static_cast<int32_t>(records.size()));
            for (const CMeshData& record : records)
                out.Mesh(record);
        }
    }
    WriteCacheFile(m_borderCachePath, out.bytes);
}

namespace
{
// The whole file, or false when it cannot be read.
bool ReadWholeFile(const std::string& path, CByteBuffer& buffer)
{
    // A file that cannot be opened is an ordinary case, such as on the first start, so the
    // exception becomes a plain false and the caller computes the content.
    try {
        CDiscFile file(path, FILE_KIND_BINARY, false);
        return file.ReadAll(buffer);
    } catch (const CFileException&) {
        return false;
    }
}

bool ReadHeader(CByteReader& in, const int32_t (&blocks)[4])
{
    std::vector<uint8_t> expected;
    // The expected bytes come from the same function that writes them, so writer and reader cannot
    // drift apart.
    AppendHeader(expected);
    uint8_t header[HEADER_BYTES] = {};
    if (!in.Data(header, HEADER_BYTES) || std::memcmp(header, expected.data(), HEADER_BYTES) != 0)
        return false;
    // The block layout is compared too: meshes cut for other block sizes or counts are useless
    // even when the map has not changed.
    for (const int32_t value : blocks) {
        int32_t stored = 0;
        if (!in.Int(stored) || stored != value)
            return false;
    }
    return true;
}
} // namespace

// Fills the members while it reads, so after false they may be partly filled and must not be used
// until Compute(false) has run, as the constructor arranges.
bool CMapCache::ReadMapFile()
{
    CByteBuffer buffer;
    if (!ReadWholeFile(m_mapCachePath, buffer))
        return false;
    CByteReader in(buffer.GetData(), static_cast<size_t>(buffer.GetSize()));
    if (!ReadHeader(in, {m_blockWidth, m_blockHeight, m_blocksAcross, m_blocksDown}))
        return false;
    const size_t corners = static_cast<size_t>(m_cornersAcross) * static_cast<size_t>(m_cornersDown);
    int32_t size = 0;
    // The size must be the one this map's grid gives, so a cache of a map with other dimensions
    // fails here. A negative number becomes a huge size_t and fails as well. The bytes are known
    // to be there before the table is resized, which is why the read below needs no check.
    if (!in.Int(size) || static_cast<size_t>(size) != 4 * corners || in.Remaining() < 4 * corners)
        return false;
    m_heights.resize(corners);
    in.Data(m_heights.data(), 4 * corners);
    // The normals follow from the heights: they are passed over.
    if (!in.Int(size) || static_cast<size_t>(size) != 12 * corners || !in.Skip(12 * corners))
        return false;
    int32_t marks = 0;
    const int64_t pixels = static_cast<int64_t>(m_width) * m_height;
    // At most one mark per pixel is accepted. Dividing the remaining bytes by 8, rather than
    // multiplying the count, cannot overflow: with 100 bytes left, 12 marks pass and 13 do not.
    if (!in.Int(marks) || marks < 0 || marks > pixels || in.Remaining() / 8 < static_cast<size_t>(marks))
        return false;
    m_riverMarks.resize(static_cast<size_t>(marks));
    for (std::pair<int32_t, int32_t>& mark : m_riverMarks)
        if (!in.Int(mark.first) || !in.Int(mark.second))
            return false;
    m_cornerMarks.resize(corners);
    if (!in.Data(m_cornerMarks.data(), corners))
        return false;
    for (size_t block = 0; block < m_waveMeshes.size(); ++block)
        if (!in.Mesh(m_reservedMeshes[block], sizeof(CWaveVertex)) || !in.Mesh(m_waveMeshes[block], sizeof(CWaveVertex)))
            return false;
    // Bytes left over mean that the file does not have the expected layout, so it is refused as a
    // whole.
    return in.AtEnd();
}

bool CMapCache::ReadBorderFile()
{
    CByteBuffer buffer;
    if (!ReadWholeFile(m_borderCachePath, buffer))
        return false;
    CByteReader in(buffer.GetData(), static_cast<size_t>(buffer.GetSize()));
    if (!ReadHeader(in, {m_blockWidth, m_blockHeight, m_blocksAcross, m_blocksDown}))
        return false;
    for (size_t block = 0; block < m_blockProvinces.size(); ++block) {
        for (std::vector<std::vector<CMeshData>>& group : m_borders) {
            // One record per entry of the block's province list, as the
            // province manager asks for them.
            int32_t count = 0;
            // A differing number means that the file was made for another distribution of
            // provinces over the blocks, and its records could no longer be matched by position.
            if (!in.Int(count) || count != static_cast<int32_t>(m_blockProvinces[block].size()))
                return false;
            std::vector<CMeshData>& records = group[block];
            // Starts from empty records, so nothing from an earlier filling remains.
            records.assign(static_cast<size_t>(count), CMeshData());
            for (CMeshData& record : records)
                if (!in.Mesh(record, sizeof(CBorderVertex)))
                    return false;
        }
    }
    return in.AtEnd();
}

// ---- Buffers ----

namespace
{
void FillContainer(const CMeshData& mesh, int32_t stride, CDevice& device, CPrimitivesContainer& target,
                   STriangleRuns* runs)
{
    // Cleared before the checks, so the caller does not keep old runs when nothing is filled.
    if (runs != nullptr)
        *runs = STriangleRuns{};
    // The counts differ from the vector sizes once a mesh's bytes have been released; copying by
    // the counts would then read past the end.
    if (mesh.IsEmpty() || mesh.vertices.size() != static_cast<size_t>(mesh.vertexBytes) ||
        mesh.indices.size() != static_cast<size_t>(mesh.indexBytes))
        return;
    if (runs != nullptr) {
        // The mesh holds plain bytes, so the indices are copied into real 16-bit values rather
        // than read through a cast pointer.
        std::vector<uint16_t> indices(mesh.indices.size() / sizeof(uint16_t));
        if (!indices.empty())
            std::memcpy(indices.data(), mesh.indices.data(), indices.size() * sizeof(uint16_t));
        *runs = MeasureTriangleRuns(mesh.vertices, stride, indices);
    }
    target.CreateVertexBuffer(device, mesh.vertexBytes / stride, stride, 0, false, false);
    if (void* vertices = target.LockVertices()) {
        std::memcpy(vertices, mesh.vertices.data(), mesh.vertices.size());
        target.UnlockVertices();
    }
    target.CreateIndexBuffer(device, mesh.indexBytes / 2, true);
    if (void* indices = target.LockIndices()) {
        std::memcpy(indices, mesh.indices.data(), mesh.indices.size());
        target.UnlockIndices();
    }
}
} // namespace

void CMapCache::FillWaveBuffers(int32_t block, CDevice& device, CPrimitivesContainer& target,
                                STriangleRuns* runs) const
{
    if (runs != nullptr)
        *runs = STriangleRuns{};
    const CMeshData& mesh = GetWaveMesh(block);
    if (mesh.IsEmpty() || mesh.vertices.size() != static_cast<size_t>(mesh.vertexBytes) ||
        mesh.indices.size() != static_cast<size_t>(mesh.indexBytes) || mesh.vertices.size() % sizeof(CWaveVertex) != 0 ||
        mesh.indices.size() % sizeof(uint16_t) != 0)
        return;
    // The checks above ensure whole vertices and indices, so these copies fill the typed vectors
    // exactly.
    std::vector<CWaveVertex> vertices(mesh.vertices.size() / sizeof(CWaveVertex));
    std::memcpy(vertices.data(), mesh.vertices.data(), mesh.vertices.size());
    std::vector<uint16_t> indices(mesh.indices.size() / sizeof(uint16_t));
    std::memcpy(indices.data(), mesh.indices.data(), mesh.indices.size());
    // The merge happens at each fill, and the cache keeps its two triangles per pixel. Only the
    // index list is replaced; the vertices keep their number and order, so mesh.vertexBytes still
    // holds below.
    indices = MergeWaveCells(vertices, indices);
    CMeshData merged;
    merged.Assign(vertices.data(), mesh.vertexBytes, indices.data(),
                  static_cast<int32_t>(indices.size() * sizeof(uint16_t)));
    FillContainer(merged, sizeof(CWaveVertex), device, target, runs);
}

void CMapCache::FillBorderBuffers(int32_t group, int32_t block, int32_t entry, CDevice& device,
                                  CPrimitivesContainer& target, STriangleRuns* runs) const
{
    // A group, block or entry out of range needs no check here: GetBorderMesh answers with the
    // empty mesh, for which no buffer is created.
    FillContainer(GetBorderMesh(group, block, entry), sizeof(CBorderVertex), device, target, runs);
}

// The entry number means the same province in all four border fills, because each group of a block
// holds one record per entry of the block's province list.
void CMapCache::FillLandStripBuffers(int32_t block, int32_t entry, CDevice& device, CPrimitivesContainer& target,
                                     STriangleRuns* runs) const
{
    FillBorderBuffers(GROUP_LAND_STRIPS, block, entry, device, target, runs);
}

void CMapCache::FillLandCapBuffers(int32_t block, int32_t entry, CDevice& device, CPrimitivesContainer& target,
                                   STriangleRuns* runs) const
{
    FillBorderBuffers(GROUP_LAND_CAPS, block, entry, device, target, runs);
}

void CMapCache::FillSeaStripBuffers(int32_t block, int32_t entry, CDevice& device, CPrimitivesContainer& target,
                                    STriangleRuns* runs) const
{
    FillBorderBuffers(GROUP_SEA_STRIPS, block, entry, device, target, runs);
}

void CMapCache::FillSeaCapBuffers(int32_t block, int32_t entry, CDevice& device, CPrimitivesContainer& target,
                                  STriangleRuns* runs) const
{
    FillBorderBuffers(GROUP_SEA_CAPS, block, entry, device, target, runs);
}
