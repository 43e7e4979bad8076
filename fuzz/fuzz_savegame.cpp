// Reads any bytes as a game's block (a save, or the game a host sends a
// joining machine) into the game state on the sample world: the first byte
// chooses the token form (even: text, odd: binary), the rest is the block.
// The game read is then written again in both forms.
#include "engine/platform/bytebuffer.h"
#include "engine/platform/localisation.h"
#include "engine/platform/memoryfile.h"
#include "engine/platform/system.h"
#include "engine/script/binarytoken.h"
#include "engine/script/idtables.h"
#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"
#include "engine/script/tokensource.h"
#include "game/definitions/defines.h"
#include "game/definitions/directorysettings.h"
#include "game/state/gamestate.h"
#include "game/state/headlessgame.h"
#include "game/state/worlddatabases.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace
{
// A scratch copy of the sample data, loaded once with a game started on
// it; removed at exit.
void SampleWorld()
{
    static bool loaded = false;
    if (loaded)
        return;
    loaded = true;
    namespace fs = std::filesystem;
    static const fs::path work = fs::temp_directory_path() / ("tarn-fuzz-savegame-" + std::to_string(getpid()));
    fs::remove_all(work);
    fs::create_directories(work);
    for (const char* folder : {"common", "map", "localisation", "history", "missions"})
        fs::copy(fs::path(TARN_DATA_DIR) / folder, work / folder, fs::copy_options::recursive);
    fs::current_path(work);
    std::atexit([] { std::filesystem::remove_all(work); });
    SetSystem(std::make_unique<CWinSystem>());
    CreateDirectorySettings();
    InitIdTables(0, 0);
    CreateTextDatabase(ReadLocalisationTables("localisation", "", 0), LANGUAGE_ENGLISH);
    LoadWorldDatabases(nullptr);
    StartHeadlessGame(GetDefines().GetStartDate(), 1);
}

void WriteGame(bool binary)
{
    CByteBuffer buffer;
    CScriptWriter writer(std::make_unique<CMemoryFile>(&buffer, true, binary ? FILE_KIND_BINARY : FILE_KIND_TEXT));
    writer.WriteTopLevel(*GetGameState());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    SampleWorld();
    const bool binary = (data[0] & 1) != 0;
    CByteBuffer buffer(std::vector<uint8_t>(data + 1, data + size));
    auto file = std::make_unique<CMemoryFile>(&buffer, false, binary ? FILE_KIND_BINARY : FILE_KIND_TEXT);
    std::unique_ptr<CTokenSource> source;
    if (binary)
        source = std::make_unique<CBinaryTokenSource>(std::move(file));
    else
        source = std::make_unique<CTextTokenSource>(std::move(file));
    CScriptReader reader(std::move(source), "UNNAMED_SESSION");
    GetGameState()->LoadGame(reader);
    WriteGame(false);
    WriteGame(true);
    return 0;
}
