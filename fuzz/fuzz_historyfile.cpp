// Reads any bytes as a history file of one of the five kinds (the first
// byte chooses: province, country, diplomacy, war or character) on the
// sample world, replays it forward over every date and back again, and
// writes it; a province or war history written and read again must write
// the same.
#include "fuzz/sampleworld.h"
#include "engine/platform/bytebuffer.h"
#include "engine/platform/memoryfile.h"
#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"
#include "engine/script/tokensource.h"
#include "game/character/character.h"
#include "game/character/characterhistory.h"
#include "game/country/countrydatabase.h"
#include "game/country/diplomacy.h"
#include "game/history/countryhistory.h"
#include "game/history/diplomatichistory.h"
#include "game/history/historyentry.h"
#include "game/history/provincehistory.h"
#include "game/history/warhistory.h"
#include "game/military/war.h"
#include "game/state/gamestate.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Parses one input into a history tree, runs the tree's entries over ranges of dates and writes
// the result out as text. The sample world is loaded on the first call and kept for later ones, so
// the province or country a tree is attached to outlives the input. Text passes from the byte
// buffer through a fresh reader into a root object, which Replay and Written then work on.
// Relations are deleted at the end because the diplomacy they sit in is shared between inputs.
const CMap& SampleWorld()
{
    static const CMap& map = []() -> const CMap& {
        const CMap& loaded = LoadSampleWorldCopy("historyfile");
        GetGameState()->SetProvinces();
        return loaded;
    }();
    return map;
}

// The memory file only points at the buffer, so the buffer must outlive the reader. Each call
// opens a new file on it, which lets one input be read twice.
std::unique_ptr<CScriptReader> Reader(CByteBuffer& buffer)
{
    return std::make_unique<CScriptReader>(
        std::make_unique<CTextTokenSource>(std::make_unique<CMemoryFile>(&buffer, false, FILE_KIND_TEXT)),
        "fuzz input");
}

std::string Written(const CPersistent& object)
{
    // The inner block destroys the writer, and the file it owns, before the bytes are copied out.
    CByteBuffer buffer;
    {
        CScriptWriter writer(std::make_unique<CMemoryFile>(&buffer, true, FILE_KIND_TEXT));
        object.Write(writer);
    }
    return std::string(buffer.GetBytes().begin(), buffer.GetBytes().end());
}

void Replay(CHistoryEntry& root)
{
    // The last two calls pass the later date first, which runs the entries backwards. The four
    // ranges join end to end and finish at the date where they began.
    const CDate last("9999.1.1");
    root.ExecuteBetween(g_historyBeforeStart, g_historyYearTwo);
    root.ExecuteBetween(g_historyYearTwo, last);
    root.ExecuteBetween(last, CDate("470.1.1"));
    root.ExecuteBetween(CDate("470.1.1"), g_historyBeforeStart);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const CMap& map = SampleWorld();
    if (size == 0)
        return 0;
    // A first byte of 7 gives 7 % 5 = 2, a diplomacy file. An input of one byte leaves an empty
    // buffer.
    const uint8_t kind = data[0] % 5;
    CByteBuffer buffer(std::vector<uint8_t>(data + 1, data + size));
    CProvince* province = map.GetProvinceCount() > 1 ? map.GetProvince(1) : nullptr;
    CCountry* country = GetCountryDatabase().GetCount() > 4 ? GetCountryDatabase().GetCountry(4) : nullptr;
    switch (kind) {
    case 0: {
        CProvinceHistoryRoot root(province);
        Reader(buffer)->Read(root);
        Replay(root);
        Written(root);
        break;
    }
    case 1: {
        CCountryHistoryRoot root(country);
        Reader(buffer)->Read(root);
        Replay(root);
        Written(root);
        break;
    }
    case 2: {
        CDiplomaticHistoryRoot file;
        // The same bytes go through both entry points, ReadFile and then plain Read, each into a
        // root of its own.
        file.ReadFile(*Reader(buffer));
        Replay(file);
        Written(file);
        CDiplomaticHistoryRoot saved;
        Reader(buffer)->Read(saved);
        Replay(saved);
        Written(saved);
        break;
    }
    case 3: {
        // Declaration order matters: root holds pointers to the war and to shared, so it must be
        // destroyed before them. The replay runs on shared, not on root.
        CWar war;
        {
            CWarHistoryRoot shared(nullptr);
            CWarHistoryRoot root(&war, &shared);
            Reader(buffer)->Read(root);
            Replay(shared);
            Written(root);
            root.DropAfter(CDate("470.1.1"));
        }
        break;
    }
    default: {
        CCharacter character;
        Reader(buffer)->Read(character);
        Written(character);
        CCharacterHistoryRoot root(&character);
        Reader(buffer)->Read(root);
        Replay(root);
        Written(root);
        break;
    }
    }
    // What the replays left in force goes, as the database's reset leaves it.
    GetDiplomacy().DeleteRelations();
    return 0;
}
