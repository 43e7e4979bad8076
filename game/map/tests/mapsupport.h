// Test helpers of the map tests: a fixture that copies a map folder (the
// sample world by default) into a scratch folder, works there, installs the
// sample texts and keeps every log line; loads the map and reads what it
// logged and cached.
#pragma once

#include "engine/platform/localisation.h"
#include "engine/platform/system.h"
#include "engine/platform/tests/logcapture.h"
#include "engine/platform/tests/tempfolder.h"
#include "game/definitions/directorysettings.h"
#include "game/definitions/tests/typessupport.h"
#include "game/map/map.h"
#include "game/map/mapservices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <stdlib.h>

namespace maptest
{
inline const std::string DATA_DIR = TARN_DATA_DIR;

using typestest::InstallSampleTexts;

// Copies the sample map's own files to the folder `to`, leaving out what a
// game run in the data folder writes there: the caches (which other tests may
// be writing while this copies) and the colour map's stamp.
inline void CopySampleMap(const std::filesystem::path& to)
{
    std::filesystem::create_directories(to);
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(DATA_DIR + "/map"))
    {
        const std::string name = entry.path().filename().string();
        if (name == "cache" || name == "colormap_time")
            continue;
        std::filesystem::copy(entry.path(), to / name, std::filesystem::copy_options::recursive);
    }
}

// Records what the map asks of the graphics system.
class CRecordingGraphics final : public IMapGraphics
{
public:
    void DrawLoadingScreen(const std::string& text) override { drawn.push_back(text); }
    int32_t GetTexture(const std::string& file) override
    {
        textures.push_back(file);
        return 7;
    }
    std::vector<std::string> drawn;
    std::vector<std::string> textures;
};

class MapTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_scratch = std::make_unique<CScratchFolder>("tarn_map");
        m_root = m_scratch->GetPath();
        ASSERT_FALSE(m_root.empty());
        m_previous = std::filesystem::current_path();
        // Each test starts from the map files alone.
        CopySampleMap(m_root / "map");
        std::filesystem::current_path(m_root);
        SetSystem(std::make_unique<CWinSystem>());
        m_log.emplace();
        InstallSampleTexts();
        CreateDirectorySettings();
    }
    void TearDown() override
    {
        DestroyMap();
        DestroyDirectorySettings();
        SetTextDatabase(nullptr);
        m_log.reset();
        DeleteSystem();
        std::filesystem::current_path(m_previous);
        m_scratch.reset();
    }

    // Loads the map of the scratch folder, as the application does.
    CMap& Load()
    {
        m_log->Clear();
        m_graphics.drawn.clear();
        CMap* map = CreateMap(&m_graphics);
        return *map;
    }
    // Loads the map, then stamps its caches current as the map display does.
    CMap& LoadAndStamp()
    {
        CMap& map = Load();
        map.CheckCacheVersion();
        return map;
    }

    // A file of the scratch map folder.
    std::filesystem::path MapFile(const std::string& name) const { return m_root / "map" / name; }
    void WriteMapFile(const std::string& name, const std::string& text) const
    {
        std::ofstream(MapFile(name), std::ios::binary) << text;
    }
    std::string ReadMapFile(const std::string& name) const
    {
        std::ifstream in(MapFile(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Puts another world's map in place of the sample's, without the
    // caches it holds, so that its load builds them anew.
    void UseMapOf(const std::filesystem::path& world) const
    {
        std::filesystem::remove_all(m_root / "map");
        std::filesystem::copy(world / "map", m_root / "map", std::filesystem::copy_options::recursive);
        std::filesystem::remove_all(m_root / "map" / "cache");
    }
    // Makes the file a microsecond newer than the caches' time stamp, as an
    // edit after the last start would.
    void Touch(const std::string& name) const
    {
        const auto stamp = std::filesystem::last_write_time(MapFile("cache/time"));
        std::filesystem::last_write_time(MapFile(name), stamp + std::chrono::microseconds(1));
    }

    std::vector<std::string> LinesOn(uint32_t channel) const { return m_log->GetTexts(channel); }
    // The lines of both error channels.
    std::vector<std::string> ErrorLines() const
    {
        std::vector<std::string> lines;
        for (const platformtest::SLogLine& line : m_log->GetLines())
            if (line.channel == LOG_ERROR || line.channel == LOG_KESTROWIND_ERROR)
                lines.push_back(line.text);
        return lines;
    }
    bool Logged(uint32_t channel, const std::string& text) const { return m_log->Contains(channel, text); }

    std::unique_ptr<CScratchFolder> m_scratch;
    std::filesystem::path m_root;
    std::filesystem::path m_previous;
    std::optional<platformtest::CLogCapture> m_log;
    CRecordingGraphics m_graphics;
};
} // namespace maptest
