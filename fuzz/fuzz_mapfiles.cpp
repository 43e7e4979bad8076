// The map's readers of outside input: the bitmap reader over any bytes, and
// the province definitions and adjacencies tables read by a whole map load.
// The first byte chooses the reader (0 bitmap, 1 definitions, 2 adjacencies);
// the rest is the file.
#include "engine/platform/bytebuffer.h"
#include "engine/platform/memoryfile.h"
#include "game/definitions/directorysettings.h"
#include "game/map/gamebitmap.h"
#include "game/map/map.h"
#include "game/map/provincetemplate.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <stdlib.h>

namespace
{
// Runs one reader per input and aborts the process when a result breaks a rule. Bitmap bytes are
// decoded straight from memory, while a table is written over its file in a small map folder and
// read through a full map load. That folder is made on the first table input and becomes the
// working directory, so the relative "map/" paths depend on it. Each load is followed by
// DestroyMap and by restoring both tables, so that one input does not affect the next.
void Require(bool condition)
{
    if (!condition)
        std::abort();
}

void Write(const std::string& name, const std::string& bytes)
{
    std::ofstream(name, std::ios::binary) << bytes;
}

// Appends the low count bytes of value, lowest first, as bitmap headers need: Put(bytes, 54, 4)
// adds 36 00 00 00 in hex.
void Put(std::string& bytes, uint32_t value, int count)
{
    for (int i = 0; i < count; ++i)
        bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFFu));
}

// A bottom-up bitmap of 4 x 2 pixels from its rows' bytes, bottom row first.
std::string Bitmap(int depth, const std::string& rows)
{
    // Bitmap rows are padded to a multiple of four bytes. At 24 bits, 4 pixels take 12 bytes and
    // need no padding; at 8 bits they take 4.
    const uint32_t rowSize = (4 * static_cast<uint32_t>(depth) / 8 + 3) / 4 * 4;
    std::string bytes = "BM";
    Put(bytes, 54 + rowSize * 2, 4), Put(bytes, 0, 4), Put(bytes, 54, 4);
    Put(bytes, 40, 4), Put(bytes, 4, 4), Put(bytes, 2, 4), Put(bytes, 1, 2), Put(bytes, static_cast<uint32_t>(depth), 2);
    // Six zero words fill the rest of the 40-byte info header, so the pixels start at byte 54 as
    // declared above.
    for (int i = 0; i < 6; ++i)
        Put(bytes, 0, 4);
    // The string holds both rows, so its length must be even. A row longer than rowSize would make
    // the unsigned padding length below wrap round.
    const size_t rowBytes = rows.size() / 2;
    for (size_t row = 0; row < 2; ++row) {
        bytes += rows.substr(row * rowBytes, rowBytes);
        bytes.append(rowSize - rowBytes, '\0');
    }
    return bytes;
}

// The exit handler reaches the path through this function. The string is constructed before the
// handler is registered, so it is destroyed only after the handler has run.
std::string& ScratchFolder()
{
    static std::string folder;
    return folder;
}

// A map of four provinces in a scratch folder made once and removed at exit:
// land 1 and 2 in the bottom row, sea zone 3 in the top row. The cache
// folder's place is taken by a file, so that no load writes caches.
void MakeMapFolder()
{
    std::string& folder = ScratchFolder();
    if (!folder.empty())
        return;
    // mkdtemp replaces the six X characters in place, so the string then holds the real path.
    folder = (std::filesystem::temp_directory_path() / "tarn_fuzz_map_XXXXXX").string();
    Require(::mkdtemp(folder.data()) != nullptr);
    std::atexit([] { std::filesystem::remove_all(ScratchFolder()); });
    std::filesystem::current_path(folder);
    std::filesystem::create_directory("map");
    // Ids run from 0 to 3, and sea_starts = 3 makes the last one the sea zone.
    Write("map/default.map", "max_provinces = 4\nsea_starts = 3\nprovinces = \"p.bmp\"\n"
                             "definitions = \"definition.csv\"\nterrain = \"t.bmp\"\n"
                             "terrain_definition = \"terrain.txt\"\nterrain_topology = \"h.bmp\"\n"
                             "rivers = \"r.bmp\"\ntree_definition = \"trees.txt\"\npositions = \"positions.txt\"\n"
                             "continent = \"continent.txt\"\nregion = \"region.txt\"\nclimate = \"climate.txt\"\n"
                             "adjacencies = \"adjacencies.csv\"\n");
    // Pixels are stored blue, green, red: 01 01 10 in hex is red 16, green 1, blue 1, the colour
    // of province 1 in definition.csv.
    const std::string one("\x01\x01\x10", 3), two("\x02\x02\x20", 3), sea("\x03\x03\x30", 3);
    Write("map/p.bmp", Bitmap(24, one + one + two + two + sea + sea + sea + sea));
    // The explicit length keeps the zero bytes, which would otherwise end the string. Index 0 is
    // plains under the land row, and index 1 is ocean under the sea row.
    Write("map/t.bmp", Bitmap(8, std::string("\0\0\0\0\1\1\1\1", 8)));
    Write("map/h.bmp", Bitmap(8, std::string(8, '\x20')));
    Write("map/r.bmp", Bitmap(8, std::string("\xFF\xFF\x10\xFF\xFF\xFF\xFF\xFF", 8)));
    Write("map/terrain.txt", "plains = { color = { 0 } movement_cost = 1 }\nocean = { color = { 1 } is_water = yes }\n");
    Write("map/positions.txt", "1 = { port = { x = 0.5 y = 0.5 } }\n");
    for (const char* name : {"map/trees.txt", "map/continent.txt", "map/region.txt", "map/climate.txt"})
        Write(name, "");
    Write("map/definition.csv", "province;red;green;blue;x\n1;16;1;1;x\n2;32;2;2;x\n3;48;3;3;x\n");
    Write("map/adjacencies.csv", "From;To;Type;Through\n-1;-1;;\n");
    Write("map/cache", "");
    CreateDirectorySettings();
}

void CheckBitmap(const uint8_t* data, size_t size)
{
    CByteBuffer buffer(std::vector<uint8_t>(data, data + size));
    CMemoryFile file(&buffer, false, 0);
    CGameBitmap bitmap;
    if (!bitmap.Load(file)) {
        // A refused bitmap must not hand out pixels.
        Require(bitmap.GetPixel(0, 0) == nullptr);
        return;
    }
    const int32_t width = bitmap.GetWidth();
    const int32_t height = bitmap.GetHeight();
    Require(width > 0 && height > 0);
    // Width and height are the first coordinates out of range, so they must give null, as must -1.
    Require(bitmap.GetPixel(width, 0) == nullptr && bitmap.GetPixel(0, height) == nullptr);
    Require(bitmap.GetPixel(-1, 0) == nullptr);
    // Depth 1 is left out because several of its pixels share a byte. The volatile read cannot be
    // optimised away, so a pixel buffer that is too short is really touched.
    if (bitmap.GetBitDepth() != 1) {
        // Touch the last byte of the last pixel.
        volatile uint8_t last = bitmap.GetPixel(width - 1, height - 1)[bitmap.GetBytesPerPixel() - 1];
        (void)last;
    }
}

void CheckMapLoad(const char* file, const uint8_t* data, size_t size)
{
    MakeMapFolder();
    // Opening the stream truncates the file, so the input replaces the whole table; an empty input
    // leaves an empty file.
    Write(file, std::string(reinterpret_cast<const char*>(data), size));
    CMap* map = CreateMap(nullptr);
    // The count comes from max_provinces in default.map and must hold whatever the tables say.
    Require(map->GetProvinceCount() == 4);
    for (int32_t id = 0; id < 4; ++id) {
        const CProvinceTemplate& province = *map->GetProvinceTemplate(id);
        for (int32_t i = 0; i < province.GetAdjacencyCount(); ++i) {
            const int32_t neighbour = province.GetNeighbourId(i);
            // Neighbours must be 1 to 3: id 0 is never one, nor is the province itself. The next
            // check requires the link in both directions.
            Require(neighbour > 0 && neighbour < 4 && neighbour != id);
            Require(map->GetProvinceTemplate(neighbour)->IsNeighbour(id));
        }
    }
    DestroyMap();
    // Both tables are put back whichever one was replaced, so the next input is tested against one
    // good table.
    Write("map/definition.csv", "province;red;green;blue;x\n1;16;1;1;x\n2;32;2;2;x\n3;48;3;3;x\n");
    Write("map/adjacencies.csv", "From;To;Type;Through\n-1;-1;;\n");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // A first byte of 5 gives 5 % 3 = 2, the adjacencies table.
    switch (data[0] % 3) {
    case 0:
        CheckBitmap(data + 1, size - 1);
        break;
    case 1:
        CheckMapLoad("map/definition.csv", data + 1, size - 1);
        break;
    default:
        CheckMapLoad("map/adjacencies.csv", data + 1, size - 1);
        break;
    }
    return 0;
}
