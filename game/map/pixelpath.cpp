// The pixel paths between a province and its neighbours: a best-first search
// over the province and terrain bitmaps, their costs, and their cache files.
#include "game/map/provincetemplate.h"

#include "engine/platform/exception.h"
#include "engine/platform/filesystem.h"
#include "engine/platform/log.h"
#include "engine/platform/path.h"
#include "engine/platform/safefile.h"
#include "engine/platform/thread.h"
#include "game/definitions/terrain.h"
#include "game/map/binaryheap.h"
#include "game/map/cachefile.h"
#include "game/map/map.h"

#include <cmath>
#include <algorithm>
#include <deque>

namespace
{
constexpr uint32_t PATHS_MAGIC = 0x48545054; // "TPTH"
// WritePathCache and ReadPathCache must agree on the file's layout, so raise this whenever either
// changes what it writes or expects.
constexpr uint32_t PATHS_VERSION = 1;

// The eight neighbouring pixels, in the order the search tries them.
constexpr CPoint STEPS[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, -1}, {-1, -1}, {1, 1}, {-1, 1}};
// Step costs of water that is not the way to a port, and of the way between
// a land province and its sea zone.
constexpr float FOREIGN_STEP = 200.0f;
constexpr float PORT_STEP = 0.01f;
// The weight of the remaining distance in a node's value.
constexpr float DISTANCE_WEIGHT = 1.5f;

// A pixel taken into the search. The parents link back to the start, whose own parent is null, and
// that chain is what becomes the path.
struct SPixelNode
{
    CPoint pixel;
    float value = 0.0f;
    float total = 0.0f;
    const SPixelNode* parent = nullptr;
};

struct SPixelNodeKey
{
    float operator()(const SPixelNode& node) const { return node.value; }
};

// The search's visited flags, one per pixel of the map's scratch memory;
// the flags it set are cleared again when it ends.
class CVisitedPixels
{
public:
    // Keeps a reference, so the flags must outlive this object, and they must all be zero on
    // entry.
    CVisitedPixels(std::vector<uint8_t>& flags, int32_t width) : m_flags(flags), m_width(width) {}
    ~CVisitedPixels()
    {
        // Only the marked entries are reset, so ending a short search on a large map doesn't cost
        // a pass over every pixel.
        for (const size_t index : m_marked)
            m_flags[index] = 0;
    }
    // A copy would reset the flags when it died, while the original's search was still relying on
    // them.
    CVisitedPixels(const CVisitedPixels&) = delete;
    CVisitedPixels& operator=(const CVisitedPixels&) = delete;

    bool IsVisited(const CPoint& pixel) const { return m_flags[Index(pixel)] != 0; }
    void Mark(const CPoint& pixel)
    {
        const size_t index = Index(pixel);
        m_flags[index] = 1;
        m_marked.push_back(index);
    }

private:
    size_t Index(const CPoint& pixel) const
    {
        // Row by row: on a map 1000 wide, pixel (5, 2) has index 2005. The pixel must already be
        // on the map, since a negative coordinate would turn into a huge index.
        return static_cast<size_t>(pixel.y) * static_cast<size_t>(m_width) + static_cast<size_t>(pixel.x);
    }

    std::vector<uint8_t>& m_flags;
    int32_t m_width;
    std::vector<size_t> m_marked;
};
} // namespace

std::string CProvinceTemplate::GetPathCacheFile() const
{
    return CMap::GetCacheFolder() + "\\cache\\" + GetPathCacheName();
}

std::string CProvinceTemplate::GetPathCacheName() const
{
    return std::to_string(m_id) + "-paths.bin";
}

void CProvinceTemplate::CalculatePaths(bool regenerate)
{
    CalculatePaths(std::vector<CProvinceTemplate*>{this}, regenerate);
}

// Provinces whose cache file is accepted are done in the first loop; the rest are searched in
// parallel. Logging and writing wait until the workers have finished and run in list order, so the
// log doesn't depend on which worker ended first.
void CProvinceTemplate::CalculatePaths(const std::vector<CProvinceTemplate*>& provinces, bool regenerate)
{
    FileSystem::CreateDirectory(CMap::GetCacheFolder() + "\\cache\\");
    CFolderListing cacheFiles(CMap::GetCacheFolder() + "\\cache");
    std::vector<CProvinceTemplate*> searched;
    for (CProvinceTemplate* province : provinces) {
        const std::string name = province->GetPathCacheName();
        // The order of the tests matters: regenerate skips the cache entirely, and only a listed
        // file is opened. A successful ReadPathCache has already installed the paths.
        if (regenerate || !cacheFiles.Contains(name) || !province->ReadPathCache(cacheFiles.Resolve(name)))
            searched.push_back(province);
    }
    const CMap& map = *GetMap();
    const size_t pixels = static_cast<size_t>(map.GetWidth()) * static_cast<size_t>(map.GetHeight());
    // Never more workers than provinces: 3 provinces with 8 build workers give 3. With nothing to
    // search this is 0, and the scratch list still gets one entry.
    const int32_t workers = std::min<int32_t>(GetBuildWorkers(), static_cast<int32_t>(searched.size()));
    std::vector<std::vector<uint8_t>> scratch(static_cast<size_t>(std::max(workers, 1)));
    std::vector<std::string> messages(searched.size());
    RunInParallel(static_cast<int32_t>(searched.size()), workers, [&](int32_t index, int32_t worker) {
        std::vector<uint8_t>& flags = scratch[static_cast<size_t>(worker)];
        // Each worker sizes its buffer at its first province. Later provinces reuse it without
        // clearing, which works because every search resets the flags it set.
        if (flags.size() != pixels)
            flags.assign(pixels, 0);
        // Each call writes to its own province, its own message slot and its worker's flags; of
        // other provinces it only reads.
        searched[static_cast<size_t>(index)]->SearchPaths(flags, messages[static_cast<size_t>(index)]);
    });
    CSafeFileBatch written;
    for (size_t i = 0; i < searched.size(); ++i) {
        if (!messages[i].empty())
            TARN_LOG(LOG_ERROR) << messages[i];
        const std::string name = searched[i]->GetPathCacheName();
        searched[i]->WritePathCache(cacheFiles.Resolve(name), written);
        cacheFiles.Add(name);
    }
    // A failed commit costs only the cache files; the paths found stay in memory.
    try {
        written.Commit();
    } catch (const CFileException& exception) {
        TARN_LOG(LOG_ERROR) << "File exception:\n" << exception.GetText() << "\n";
    }
}

// Answers false, with m_paths untouched, unless the file matches this province's id and its
// neighbours in their present order. Bitmaps and unit or port positions are not compared, so a
// change to those alone needs regenerate.
bool CProvinceTemplate::ReadPathCache(const std::string& path)
{
    const CMap& map = *GetMap();
    std::vector<std::unique_ptr<CPixelPath>> paths;
    try {
        CCacheReader reader(path, PATHS_MAGIC, PATHS_VERSION);
        int32_t id = -1;
        int32_t count = -1;
        if (!reader.ReadInt(id) || id != m_id || !reader.ReadInt(count) || count != GetAdjacencyCount())
            return false;
        for (const CAdjacency& adjacency : m_adjacencies) {
            int32_t neighbour = 0;
            if (!reader.ReadInt(neighbour) || neighbour != adjacency.neighbour)
                return false;
        }
        const int64_t pixelLimit = int64_t{map.GetWidth()} * map.GetHeight();
        for (int32_t i = 0; i < count; ++i) {
            int32_t length = 0;
            // Checked before the resize, so a damaged length cannot ask for a huge allocation. A
            // pixel takes 8 bytes, so a length of 100 needs 800 bytes left; the 64-bit product
            // cannot overflow.
            if (!reader.ReadInt(length) || length < 0 || length > pixelLimit ||
                int64_t{length} * 8 > reader.GetRemaining())
                return false;
            auto pixelPath = std::make_unique<CPixelPath>();
            pixelPath->pixels.resize(static_cast<size_t>(length));
            for (CPoint& pixel : pixelPath->pixels) {
                // The results need no test here, as the length check has shown that the bytes are
                // there.
                reader.ReadInt(pixel.x);
                reader.ReadInt(pixel.y);
                if (pixel.x < 0 || pixel.y < 0 || pixel.x >= map.GetWidth() || pixel.y >= map.GetHeight())
                    return false;
            }
            paths.push_back(std::move(pixelPath));
        }
        if (!reader.AtEnd())
            return false;
    } catch (const CFileException& exception) {
        TARN_LOG(LOG_ERROR) << "File exception:\n" << exception.GetText() << "\n";
        return false;
    }
    // Replaced only now that the whole file has passed.
    m_paths = std::move(paths);
    // The file holds pixels but no costs; CalculatePathCosts has to run afterwards to work them
    // out.
    StorePathCosts();
    return true;
}

void CProvinceTemplate::WritePathCache(const std::string& systemPath, CSafeFileBatch& written) const
{
    try {
        CCacheWriter writer(PATHS_MAGIC, PATHS_VERSION);
        writer.WriteInt(m_id);
        writer.WriteInt(GetAdjacencyCount());
        for (const CAdjacency& adjacency : m_adjacencies)
            writer.WriteInt(adjacency.neighbour);
        // A path that was not found is written with length 0, and reading accepts that, so a
        // failed search is not repeated while the file is used.
        for (const std::unique_ptr<CPixelPath>& pixelPath : m_paths) {
            writer.WriteInt(static_cast<int32_t>(pixelPath->pixels.size()));
            for (const CPoint& pixel : pixelPath->pixels) {
                writer.WriteInt(pixel.x);
                writer.WriteInt(pixel.y);
            }
        }
        writer.CommitTo(written, systemPath);
    } catch (const CFileException& exception) {
        TARN_LOG(LOG_ERROR) << "File exception:\n" << exception.GetText() << "\n";
    }
}

// Runs one search per adjacency and adds a path for each, even an empty one, so that m_paths and
// m_adjacencies share their indices.
void CProvinceTemplate::SearchPaths(std::vector<uint8_t>& flags, std::string& messages)
{
    const CMap& map = *GetMap();
    const int32_t width = map.GetWidth();
    const int32_t height = map.GetHeight();
    m_paths.clear();
    // The heap and the parent links hold addresses of nodes, and a deque keeps those valid as it
    // grows at the end; a vector would move them.
    std::deque<SPixelNode> nodes;
    CBinaryHeap<SPixelNode, SPixelNodeKey> open;

    for (int32_t i = 0; i < GetAdjacencyCount(); ++i) {
        m_paths.push_back(std::make_unique<CPixelPath>());
        CPixelPath& path = *m_paths.back();
        const CProvinceTemplate& neighbour = *map.GetProvinceTemplate(GetNeighbourId(i));
        // Between land and sea the path runs to or from the land province's port, whichever side
        // is searching; between two of a kind it joins the unit positions.
        const CPoint start =
            m_land && !neighbour.IsLand() ? m_portPosition.ToPoint() : m_unitPosition;
        const CPoint goal =
            neighbour.IsLand() && !m_land ? neighbour.GetPortPosition().ToPoint() : neighbour.GetUnitPosition();

        const SPixelNode* reached = nullptr;
        if (start.x >= 0 && start.y >= 0 && start.x < width && start.y < height) {
            CVisitedPixels visited(flags, width);
            visited.Mark(start);
            nodes.push_back(SPixelNode{start, 0.0f, 0.0f, nullptr});
            open.Push(&nodes.back());
            while (const SPixelNode* node = open.Pop()) {
                if (node->pixel == goal) {
                    reached = node;
                    break;
                }
                for (const CPoint& step : STEPS) {
                    CPoint pixel = node->pixel + step;
                    // The map wraps from east to west but not from north to south: at width 1000,
                    // x = -1 becomes 999 and x = 1000 becomes 0.
                    if (pixel.x < 0)
                        pixel.x += width;
                    else if (pixel.x >= width)
                        pixel.x -= width;
                    if (pixel.y < 0 || pixel.y >= height)
                        continue;
                    const CProvinceTemplate* owner = map.GetProvinceTemplateAt(pixel);
                    // Land of a third province blocks the way. Its water, and pixels without a
                    // province, stay open at the costs chosen below.
                    if (owner != nullptr && owner != this && owner != &neighbour && owner->IsLand())
                        continue;
                    if (visited.IsVisited(pixel))
                        continue;
                    const CTerrain* terrain = map.GetTerrainAt(pixel);
                    if (terrain == nullptr) {
                        messages += "WARNING: Pixel without terrain found at " + std::to_string(pixel.x) + " " +
                                    std::to_string(pixel.y) + "\n";
                        continue;
                    }
                    float cost;
                    // Applies only when searching from land to sea, and to any sea zone's water.
                    // From the sea side, water costs its terrain: 1500 thousandths give 1.5.
                    if (m_land && !neighbour.IsLand() && owner != nullptr && !owner->IsLand())
                        cost = PORT_STEP;
                    else if (owner == nullptr || owner->IsLand() != m_land)
                        cost = FOREIGN_STEP;
                    else
                        cost = static_cast<float>(terrain->GetMovementCost().GetThousandths()) / 1000.0f;
                    if (pixel == goal)
                        cost = 0.0f;
                    // A negative terrain cost closes the pixel, and marking it saves asking again.
                    // The goal's cost was set to 0 just before, so the goal itself is never
                    // closed.
                    if (cost < 0.0f) {
                        visited.Mark(pixel);
                        continue;
                    }
                    // The goal comes from the data and may lie anywhere.
                    const float dx = static_cast<float>(int64_t{pixel.x} - goal.x);
                    const float dy = static_cast<float>(int64_t{pixel.y} - goal.y);
                    const float value = node->total + cost + DISTANCE_WEIGHT * std::sqrt(dx * dx + dy * dy);
                    nodes.push_back(SPixelNode{pixel, value, value, node});
                    open.Push(&nodes.back());
                    // Marked when queued, not when popped, so a pixel gets one node and keeps the
                    // parent that reached it first.
                    visited.Mark(pixel);
                }
            }
        }
        if (reached == nullptr) {
            messages += "ERROR: Unable to create path betwen " + std::to_string(m_id) + " & " +
                        std::to_string(neighbour.GetId()) + "\n";
        }
        // Walks from the goal back to the start, both included; with nothing reached, the path
        // stays empty.
        for (const SPixelNode* node = reached; node != nullptr; node = node->parent)
            path.pixels.push_back(node->pixel);
        std::reverse(path.pixels.begin(), path.pixels.end());
        // Stopping at the goal leaves entries in the heap, and they point into nodes, so both are
        // emptied before the next neighbour.
        open.Clear();
        nodes.clear();
    }
    StorePathCosts();
}

// Sums the terrain cost of every pixel on a path, both ends included; the search's own step costs
// play no part. Pixels of 1000, 1000 and 1500 thousandths give 3.5. The paths must have been read
// or searched before.
void CProvinceTemplate::CalculatePathCosts()
{
    const CMap& map = *GetMap();
    for (size_t i = 0; i < m_paths.size() && i < m_adjacencies.size(); ++i) {
        int32_t cost = 0;
        for (const CPoint& pixel : m_paths[i]->pixels) {
            const CTerrain* terrain = map.GetTerrainAt(pixel);
            if (terrain == nullptr)
                continue;
            // One river pixel outside this province is enough to turn a plain adjacency into a
            // river one. Other kinds are kept, and nothing here turns a river back into a plain
            // one.
            if (map.GetRiverAt(pixel) < 254 && map.GetProvinceTemplateAt(pixel) != this &&
                m_adjacencies[i].kind == ADJACENCY_PLAIN)
                m_adjacencies[i].kind = ADJACENCY_RIVER;
            // Added as unsigned, so that a sum too large wraps instead of being undefined signed
            // overflow.
            cost = static_cast<int32_t>(static_cast<uint32_t>(cost) +
                                        static_cast<uint32_t>(terrain->GetMovementCost().GetThousandths()));
        }
        m_paths[i]->cost = CFixedPoint::FromThousandths(cost);
    }
    StorePathCosts();
}

void CProvinceTemplate::StorePathCosts()
{
    // Atomic because SearchPaths gets here on several workers at once. The new number tells
    // holders of remembered answers, such as FindKeptSeaPath, to drop them.
    s_revision.fetch_add(1, std::memory_order_relaxed);
    m_pathCosts.clear();
    for (const std::unique_ptr<CPixelPath>& path : m_paths)
        m_pathCosts.push_back(path != nullptr ? path->cost.GetThousandths() : 0);
}
