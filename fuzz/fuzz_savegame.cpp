// Reads any bytes as a game's block (a save, or the game a host sends a
// joining machine) into the game state on the sample world: the first byte
// chooses the token form (even: text, odd: binary), the rest is the block.
// The game read is then written again in both forms.
#include "fuzz/sampleworld.h"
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
// The sample world, loaded once with a game started on it.
void SampleWorld()
{
    static bool loaded = false;
    if (loaded)
        return;
    loaded = true;
    SetSystem(std::make_unique<CWinSystem>());
    LoadSampleWorldCopy("savegame");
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
