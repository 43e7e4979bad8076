// Reads any bytes as the save a host sends a joining machine in the game
// set-up, the way that machine takes it: packed, unpacked and read into the
// game state on the sample world as a text block. The first byte chooses
// what the rest is: even, the save's text, which is packed as a host packs
// it and must unpack to the same bytes; odd, the packed bytes themselves,
// as a hostile host may send them.
#include "fuzz/sampleworld.h"

#include "engine/platform/bytebuffer.h"
#include "engine/platform/compression.h"
#include "engine/platform/memoryfile.h"
#include "engine/platform/system.h"
#include "engine/script/scriptreader.h"
#include "engine/script/tokensource.h"
#include "game/definitions/defines.h"
#include "game/state/gamestate.h"
#include "game/state/headlessgame.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
void SampleWorld()
{
    static const bool loaded = [] {
        SetSystem(std::make_unique<CWinSystem>());
        LoadSampleWorldCopy("transferredsave");
        StartHeadlessGame(GetDefines().GetStartDate(), 1);
        return true;
    }();
    (void)loaded;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    SampleWorld();
    const CByteBuffer rest(std::vector<uint8_t>(data + 1, data + size));
    CByteBuffer packed;
    if ((data[0] & 1) == 0) {
        if (!CompressBuffer(rest, packed))
            return 0;
    } else {
        packed = rest;
    }
    CByteBuffer save;
    if (!DecompressBuffer(packed, save) || save.GetSize() == 0)
        return 0; // the joined machine shows its error and loads nothing
    if ((data[0] & 1) == 0 &&
        (save.GetSize() != rest.GetSize() || !std::equal(rest.GetData(), rest.GetData() + rest.GetSize(), save.GetData())))
        std::abort();
    auto file = std::make_unique<CMemoryFile>(&save, false, FILE_KIND_TEXT);
    CScriptReader reader(std::make_unique<CTextTokenSource>(std::move(file)), "UNNAMED_SESSION");
    GetGameState()->LoadGame(reader);
    return 0;
}
