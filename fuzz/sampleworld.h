// Shared by the fuzz targets that read outside input against the sample
// world: a scratch copy of the sample data (loading the map writes caches
// beside it), loaded once per process and removed at exit.
#pragma once

#include "engine/platform/localisation.h"
#include "engine/script/idtables.h"
#include "game/definitions/directorysettings.h"
#include "game/map/map.h"
#include "game/state/worlddatabases.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

// A broken promise of the code under test: the fuzzer records the input.
inline void Require(bool condition)
{
    if (!condition)
        std::abort();
}

// The world's databases loaded from a copy of the sample data in a scratch
// folder named after the target, which becomes the working folder.
inline const CMap& LoadSampleWorldCopy(const std::string& target)
{
    static const CMap* map = nullptr;
    if (map != nullptr)
        return *map;
    namespace fs = std::filesystem;
    static const fs::path work = fs::temp_directory_path() / ("tarn-fuzz-" + target + "-" + std::to_string(getpid()));
    fs::remove_all(work);
    fs::create_directories(work);
    for (const char* folder : {"common", "map", "localisation", "history", "missions"})
        fs::copy(fs::path(TARN_DATA_DIR) / folder, work / folder, fs::copy_options::recursive);
    fs::current_path(work);
    std::atexit([] { std::filesystem::remove_all(work); });
    CreateDirectorySettings();
    InitIdTables(0, 0);
    CreateTextDatabase(ReadLocalisationTables("localisation", "", 0), LANGUAGE_ENGLISH);
    map = &LoadWorldDatabases(nullptr);
    return *map;
}
