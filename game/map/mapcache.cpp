// The map's caches: the time stamp that says whether they are current, and
// the naval distance table with its cache file.
#include "game/map/map.h"

#include "engine/platform/discfile.h"
#include "engine/platform/exception.h"
#include "engine/platform/list.h"
#include "engine/platform/log.h"
#include "engine/platform/path.h"
#include "game/map/cachefile.h"
#include "game/map/mapprovince.h"
#include "game/map/pathfinder.h"
#include "game/map/provincetemplate.h"

#include <filesystem>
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

void CMap::CalculateNavalDistances()
{
    const size_t count = static_cast<size_t>(m_portCount);
    m_navalDistances.assign(count * count, 0.0f);
    if (!m_cacheOutdated && LoadNavalDistances())
        return;
    m_navalDistances.assign(count * count, 0.0f);
    const auto entry = [this, count](int32_t row, int32_t column) -> float& {
        return m_navalDistances[static_cast<size_t>(row) * count + static_cast<size_t>(column)];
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
