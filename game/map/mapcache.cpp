// The map's caches: the time stamp that says whether they are current, and
// the naval distance table with its cache file.
#include "game/map/map.h"

#include "engine/platform/discfile.h"
#include "engine/platform/exception.h"
#include "engine/platform/list.h"
#include "engine/platform/log.h"
#include "engine/platform/path.h"
#include "engine/platform/thread.h"
#include "game/map/cachefile.h"
#include "game/map/mapprovince.h"
#include "game/map/pathfinder.h"
#include "game/map/provincetemplate.h"
#include "game/map/seagraph.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <queue>
#include <system_error>

namespace
{
constexpr uint32_t TIME_MAGIC = 0x544D4354;  // "TCMT"
constexpr uint32_t NAVAL_MAGIC = 0x5641544E; // "NTAV"
constexpr uint32_t CACHE_VERSION = 1;
// The longest naval distance, in pixels, a cache may hold: well within what
// ToDistance turns into a 32-bit count of thousandths, and far beyond any
// path across a map.
constexpr float MaxNavalDistance = 2'000'000.0f;

std::string TimeFile()
{
    return CMap::GetCacheFolder() + "\\cache\\time";
}

std::string NavalFile()
{
    return CMap::GetCacheFolder() + "\\cache\\navaldist.bin";
}

// The file's modification time; false when it has none to give.
bool GetModificationTime(const std::string& path, std::filesystem::file_time_type& time)
{
    std::error_code error;
    time = std::filesystem::last_write_time(ToSystemPath(path), error);
    return !error;
}
} // namespace

std::vector<std::string> CMap::GetCacheTimeFiles() const
{
    // Every input the pixel paths and the naval table are computed from.
    return {ResolvePath("default.map"), m_positionsFile,   m_provincesFile, m_definitionsFile,
            m_adjacenciesFile,          m_topologyFile,    m_terrainFile,   m_terrainDefinitionFile,
            m_riversFile};
}

std::vector<std::string> CMap::GetCacheVersionFiles() const
{
    return {m_positionsFile,         m_provincesFile, m_terrainFile,   m_definitionsFile, m_adjacenciesFile,
            m_terrainDefinitionFile, m_riversFile,    m_continentFile, m_regionFile};
}

int32_t CMap::GetDataChecksum() const
{
    uint32_t checksum = 0;
    for (const std::string& file : GetCacheTimeFiles())
        checksum += static_cast<uint32_t>(ChecksumFile(file));
    return static_cast<int32_t>(checksum);
}

bool CMap::IsCacheValid() const
{
    std::filesystem::file_time_type stamp;
    if (!GetModificationTime(TimeFile(), stamp))
        return false;
    for (const std::string& file : GetCacheTimeFiles()) {
        std::filesystem::file_time_type time;
        if (!GetModificationTime(file, time) || time > stamp)
            return false;
    }
    try {
        CCacheReader reader(TimeFile(), TIME_MAGIC, CACHE_VERSION);
        int32_t checksum = 0;
        return reader.ReadInt(checksum) && reader.AtEnd() && checksum == GetDataChecksum();
    } catch (const CFileException& exception) {
        TARN_LOG(LOG_ERROR) << "File exception:\n" << exception.GetText() << "\n";
        return false;
    }
}

void CMap::CheckCacheVersion() const
{
    try {
        CCacheWriter writer(TimeFile(), TIME_MAGIC, CACHE_VERSION);
        writer.WriteInt(GetDataChecksum());
        writer.Commit();
    } catch (const CFileException& exception) {
        TARN_LOG(LOG_ERROR) << "File exception:\n" << exception.GetText() << "\n";
    }
}

namespace
{
// The searches of one naval node's row of the table, in the order a one-row-
// at-a-time build runs them. The rows before it have given a distance to
// exactly the lower naval nodes whose sea search reaches this one, so those
// are known without them; each cell the row writes is kept with the row's
// last value for it.
struct SNavalRow
{
    std::vector<float> values;
    std::vector<uint8_t> written;
};

class CNavalRowSearch
{
public:
    CNavalRowSearch(const CMap& map, const CSeaGraph& graph, const std::vector<std::vector<int32_t>>& sources)
        : m_map(map), m_sources(sources), m_reaches(static_cast<size_t>(map.GetProvinceCount())), m_search(graph)
    {
    }

    void Search(int32_t start, int32_t nodes, SNavalRow& row)
    {
        const auto at = [](int32_t id) { return static_cast<size_t>(id); };
        row.values.assign(static_cast<size_t>(nodes), 0.0f);
        row.written.assign(static_cast<size_t>(nodes), 0);
        // The provinces whose sea search reaches `start`: it ends there from
        // any step before, and goes on only through open sea.
        std::fill(m_reaches.begin(), m_reaches.end(), 0);
        m_stack.assign(1, start);
        while (!m_stack.empty()) {
            const int32_t id = m_stack.back();
            m_stack.pop_back();
            for (const int32_t source : m_sources[at(id)]) {
                if (m_reaches[at(source)] != 0)
                    continue;
                m_reaches[at(source)] = 1;
                if (IsOpenSea(*m_map.GetProvinceTemplate(source)))
                    m_stack.push_back(source);
            }
        }
        const auto known = [&](int32_t id, int32_t u) {
            return row.written[at(u)] != 0 ? row.values[at(u)] != 0.0f : id < start && m_reaches[at(id)] != 0;
        };
        const auto write = [&](int32_t u, float value) {
            row.values[at(u)] = value;
            row.written[at(u)] = 1;
        };
        for (int32_t to = 0; to < m_map.GetProvinceCount(); ++to) {
            const int32_t u = m_map.GetProvinceTemplate(to)->GetPortIndex();
            if (u < 0 || known(to, u))
                continue;
            m_search.Find(start, to, m_route);
            float sum = 0.0f;
            int32_t previous = start;
            for (const int32_t step : m_route) {
                sum += static_cast<float>(m_map.GetDistance(previous, step).GetThousandths()) / 1000.0f;
                const int32_t j = m_map.GetProvinceTemplate(step)->GetPortIndex();
                if (j >= 0)
                    write(j, sum);
                previous = step;
            }
            write(u, sum);
        }
    }

private:
    const CMap& m_map;
    const std::vector<std::vector<int32_t>>& m_sources;
    std::vector<uint8_t> m_reaches;
    std::vector<int32_t> m_stack;
    std::vector<int32_t> m_route;
    CSeaRouteSearch m_search;
};
} // namespace

void CMap::SearchNavalDistancesInOrder(std::vector<float>& table) const
{
    const size_t count = static_cast<size_t>(m_portCount);
    table.assign(count * count, 0.0f);
    const auto entry = [&table, count](int32_t row, int32_t column) -> float& {
        return table[static_cast<size_t>(row) * count + static_cast<size_t>(column)];
    };
    CPathFinder finder;
    for (int32_t from = 0; from < m_provinceCount; ++from) {
        const int32_t l = m_templates[static_cast<size_t>(from)]->GetPortIndex();
        if (l < 0)
            continue;
        for (int32_t to = 0; to < m_provinceCount; ++to) {
            const int32_t u = m_templates[static_cast<size_t>(to)]->GetPortIndex();
            if (u < 0 || entry(u, l) != 0.0f)
                continue;
            CList<int32_t> path;
            finder.FindSeaPath(*GetProvince(from), *GetProvince(to), path);
            float sum = 0.0f;
            int32_t previous = from;
            for (const int32_t step : path) {
                sum += static_cast<float>(GetDistance(previous, step).GetThousandths()) / 1000.0f;
                const int32_t j = m_templates[static_cast<size_t>(step)]->GetPortIndex();
                if (j >= 0) {
                    entry(j, l) = sum;
                    entry(l, j) = sum;
                }
                previous = step;
            }
            entry(l, u) = sum;
            entry(u, l) = sum;
        }
    }
}

void CMap::CalculateNavalDistances()
{
    const size_t count = static_cast<size_t>(m_portCount);
    m_navalDistances.assign(count * count, 0.0f);
    if (!m_cacheOutdated && LoadNavalDistances())
        return;
    // A step of negative cost may hide a province from a search: the rows
    // are then searched one after another.
    if (m_negativeMovementCost) {
        SearchNavalDistancesInOrder(m_navalDistances);
        SaveNavalDistances();
        return;
    }
    // Every row's searches on the build's threads. A cell {a, b} is written
    // by the rows of a and b alone, so the later row's last value is the
    // one an in-order build leaves, else the earlier row's.
    std::vector<std::vector<int32_t>> sources(static_cast<size_t>(m_provinceCount));
    std::vector<int32_t> starts;
    std::vector<int32_t> nodes(count, 0);
    for (int32_t id = 0; id < m_provinceCount; ++id) {
        const CProvinceTemplate& from = *m_templates[static_cast<size_t>(id)];
        if (from.GetPortIndex() >= 0) {
            starts.push_back(id);
            nodes[static_cast<size_t>(from.GetPortIndex())] = id;
        }
        for (int32_t i = 0; i < from.GetAdjacencyCount(); ++i) {
            const CAdjacency& adjacency = from.GetAdjacency(i);
            if (adjacency.kind != ADJACENCY_IMPASSABLE && IsValidId(adjacency.neighbour) &&
                adjacency.neighbour != id)
                sources[static_cast<size_t>(adjacency.neighbour)].push_back(id);
        }
    }
    const CSeaGraph graph(*this);
    std::vector<SNavalRow> rows(count);
    const int32_t workers = std::min<int32_t>(GetBuildWorkers(), static_cast<int32_t>(starts.size()));
    std::vector<std::unique_ptr<CNavalRowSearch>> searches(static_cast<size_t>(std::max(workers, 1)));
    RunInParallel(static_cast<int32_t>(starts.size()), workers, [&](int32_t index, int32_t worker) {
        std::unique_ptr<CNavalRowSearch>& search = searches[static_cast<size_t>(worker)];
        if (search == nullptr)
            search = std::make_unique<CNavalRowSearch>(*this, graph, sources);
        const int32_t start = starts[static_cast<size_t>(index)];
        search->Search(start, m_portCount,
                       rows[static_cast<size_t>(m_templates[static_cast<size_t>(start)]->GetPortIndex())]);
    });
    for (size_t a = 0; a < count; ++a)
        for (size_t b = 0; b < count; ++b) {
            // The row of the higher id runs later.
            const bool later = nodes[b] > nodes[a] || (nodes[b] == nodes[a] && b >= a);
            const SNavalRow& first = later ? rows[b] : rows[a];
            const SNavalRow& second = later ? rows[a] : rows[b];
            const size_t inFirst = later ? a : b;
            const size_t inSecond = later ? b : a;
            float value = 0.0f;
            if (first.written[inFirst] != 0)
                value = first.values[inFirst];
            else if (second.written[inSecond] != 0)
                value = second.values[inSecond];
            m_navalDistances[a * count + b] = value;
        }
    SaveNavalDistances();
}

bool CMap::LoadNavalDistances()
{
    try {
        CCacheReader reader(NavalFile(), NAVAL_MAGIC, CACHE_VERSION);
        int32_t count = 0;
        if (!reader.ReadInt(count) || count != m_portCount)
            return false;
        for (float& distance : m_navalDistances) {
            if (!reader.ReadFloat(distance))
                return false;
            // A damaged file may hold any bits: only a distance whose
            // thousandths fit the fixed-point count is taken.
            if (!(distance >= 0.0f && distance <= MaxNavalDistance)) {
                TARN_LOG(LOG_ERROR) << "The naval distance cache holds " << distance << ", outside 0 to "
                                    << MaxNavalDistance << ": computed again\n";
                return false;
            }
        }
        return reader.AtEnd();
    } catch (const CFileException& exception) {
        TARN_LOG(LOG_ERROR) << "File exception:\n" << exception.GetText() << "\n";
        return false;
    }
}

void CMap::SaveNavalDistances() const
{
    try {
        CCacheWriter writer(NavalFile(), NAVAL_MAGIC, CACHE_VERSION);
        writer.WriteInt(m_portCount);
        for (const float distance : m_navalDistances)
            writer.WriteFloat(distance);
        writer.Commit();
    } catch (const CFileException& exception) {
        TARN_LOG(LOG_ERROR) << "File exception:\n" << exception.GetText() << "\n";
    }
}

CFixedPoint CMap::GetNavalDistance(int32_t a, int32_t b) const
{
    const int32_t from = GetProvinceTemplate(a)->GetPortIndex();
    const int32_t to = GetProvinceTemplate(b)->GetPortIndex();
    if (from < 0 || to < 0 || m_navalDistances.empty())
        return CFixedPoint();
    return ToDistance(m_navalDistances[static_cast<size_t>(to) * static_cast<size_t>(m_portCount) +
                                       static_cast<size_t>(from)]);
}
