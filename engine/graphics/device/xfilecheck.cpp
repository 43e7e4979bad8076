#include "engine/graphics/device/xfilecheck.h"

#include <assimp/fast_atof.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// The smallest number of bytes one element can take: each number is at
// least a digit and its separator.
constexpr size_t VERTEX_BYTES = 6;
constexpr size_t FACE_BYTES = 2;
constexpr size_t COLOUR_BYTES = 10;
constexpr size_t INDEX_BYTES = 2;
constexpr size_t WEIGHT_BYTES = 4;

// What the reader's number parser throws for a malformed number, here.
struct SMalformedNumber
{
    template <typename... Parts>
    explicit SMalformedNumber(Parts&&...)
    {
    }
};

// The reader's work for a mesh grows with its bones times its vertices and
// with its materials times its faces; a model may ask for this much of
// either (the game's largest ask for a few thousand).
constexpr uint64_t MAX_MESH_WORK = uint64_t{1} << 26;

enum class EBlock { Frame, Mesh, MaterialList, Material, AnimationSet, Animation };

struct SBlock
{
    EBlock kind;
    // Meshes only.
    uint32_t vertices = 0;
    uint32_t faces = 0;
    uint64_t bones = 0;
    uint64_t materials = 0;
    // The mesh's lists given so far (normals, texture coordinates, vertex
    // colours, materials), a bit each: the reader takes a second list of a
    // kind beside the first, and its faces then disagree with the mesh's.
    uint32_t lists = 0;
    // Material lists only: the largest material a face names, and how many
    // materials the list gives (in full or by reference).
    uint32_t largestIndex = 0;
    uint32_t given = 0;
    uint32_t indices = 0;
};

// Walks the text token by token as the model reader does (the same
// whitespace, comments, separators and number forms), so that every count
// and index it checks is the one the reader will use.
class CXTextCheck
{
public:
    // The text ends at `end`, where a zero byte follows it.
    CXTextCheck(const char* begin, const char* end) : m_p(begin), m_end(end) {}

    bool Run();
    const std::string& GetError() const { return m_error; }

private:
    bool Fail(const std::string& why)
    {
        if (m_error.empty())
            m_error = why + " (line " + std::to_string(m_line) + ")";
        return false;
    }
    size_t Remaining() const { return m_p < m_end ? static_cast<size_t>(m_end - m_p) : 0; }
    // A mesh gives each of its lists once.
    bool GivenOnce(SBlock& mesh, uint32_t list, std::string_view name)
    {
        const uint32_t bit = uint32_t{1} << list;
        if ((mesh.lists & bit) != 0)
            return Fail("a mesh gives a second " + std::string(name));
        mesh.lists |= bit;
        return true;
    }
    // A count of elements of at least `bytes` bytes each that the rest of
    // the file cannot hold is refused before anything is read by it.
    bool CheckCount(uint32_t count, size_t bytes, const char* what)
    {
        if (count > Remaining() / bytes)
            return Fail("it declares " + std::to_string(count) + " " + what + ", more than the " +
                        std::to_string(Remaining()) + " bytes after the count can hold");
        return true;
    }

    void SkipLine();
    void SkipSpace();
    std::string_view NextToken();
    bool ReadInt(uint32_t& value);
    bool ReadFloat();
    bool ReadFloats(int count);
    bool Separator();
    void TestSeparator();
    bool ReadString();
    bool Expect(std::string_view wanted, const char* what);
    bool Head();
    bool Open(EBlock kind);
    bool SkipUnknown();

    bool ReadMesh();
    bool ReadNormals(const SBlock& mesh);
    bool ReadTextureCoords(const SBlock& mesh);
    bool ReadVertexColours(const SBlock& mesh);
    bool ReadMaterialList(const SBlock& mesh);
    bool ReadMaterial();
    bool ReadSkinWeights(SBlock& mesh);
    bool CheckWork(uint64_t items, uint32_t elements, const char* what, const char* of);
    bool CountMesh(uint32_t& meshes);
    bool ReadAnimationKey();
    bool ReadSmallObject(int ints, int floats);

    const char* m_p;
    const char* m_end;
    size_t m_line = 1;
    std::vector<SBlock> m_blocks;
    std::string m_error;
    // Meshes of the file's own level and inside frames: the reader leaks
    // what it made of a file that gives both.
    uint32_t m_looseMeshes = 0;
    uint32_t m_framedMeshes = 0;
};

void CXTextCheck::SkipLine()
{
    while (m_p < m_end) {
        if (*m_p == '\n' || *m_p == '\r') {
            ++m_p;
            ++m_line;
            return;
        }
        ++m_p;
    }
}

void CXTextCheck::SkipSpace()
{
    for (;;) {
        while (m_p < m_end && std::isspace(static_cast<unsigned char>(*m_p))) {
            if (*m_p == '\n')
                ++m_line;
            ++m_p;
        }
        if (m_p >= m_end)
            return;
        if ((m_p[0] == '/' && m_p[1] == '/') || m_p[0] == '#')
            SkipLine();
        else
            return;
    }
}

std::string_view CXTextCheck::NextToken()
{
    SkipSpace();
    if (m_p >= m_end)
        return {};
    const char* start = m_p;
    while (m_p < m_end && !std::isspace(static_cast<unsigned char>(*m_p))) {
        if (*m_p == ';' || *m_p == '}' || *m_p == '{' || *m_p == ',') {
            if (m_p == start)
                ++m_p;
            break;
        }
        ++m_p;
    }
    return {start, static_cast<size_t>(m_p - start)};
}

bool CXTextCheck::Separator()
{
    const std::string_view token = NextToken();
    if (token != "," && token != ";")
        return Fail("a separator (';' or ',') is missing");
    return true;
}

void CXTextCheck::TestSeparator()
{
    SkipSpace();
    if (m_p < m_end && (*m_p == ';' || *m_p == ','))
        ++m_p;
}

bool CXTextCheck::ReadInt(uint32_t& value)
{
    SkipSpace();
    bool negative = false;
    if (m_p < m_end && *m_p == '-') {
        negative = true;
        ++m_p;
    }
    if (m_p >= m_end || !std::isdigit(static_cast<unsigned char>(*m_p)))
        return Fail("a number is missing");
    // The reader's own arithmetic: digits beyond 32 bits wrap.
    uint32_t number = 0;
    while (m_p < m_end && std::isdigit(static_cast<unsigned char>(*m_p)))
        number = number * 10u + static_cast<uint32_t>(*m_p++ - '0');
    value = negative ? 0u - number : number;
    return Separator();
}

bool CXTextCheck::ReadFloat()
{
    SkipSpace();
    if (m_p >= m_end)
        return Fail("a number is missing");
    // Forms some exporters write for "not a number", taken as 0 by the
    // reader with the same lengths.
    if (std::strncmp(m_p, "-1.#IND00", 9) == 0 || std::strncmp(m_p, "1.#IND00", 8) == 0) {
        m_p += 9;
        return Separator();
    }
    if (std::strncmp(m_p, "1.#QNAN0", 8) == 0) {
        m_p += 8;
        return Separator();
    }
    try {
        float value = 0.0f;
        m_p = Assimp::fast_atoreal_move<float, SMalformedNumber>(m_p, value);
    } catch (const SMalformedNumber&) {
        return Fail("a number is malformed");
    }
    return Separator();
}

bool CXTextCheck::ReadFloats(int count)
{
    for (int i = 0; i < count; ++i)
        if (!ReadFloat())
            return false;
    return true;
}

bool CXTextCheck::ReadString()
{
    SkipSpace();
    if (m_p >= m_end || *m_p != '"')
        return Fail("a quoted text is missing");
    ++m_p;
    while (m_p < m_end && *m_p != '"')
        ++m_p;
    if (m_p >= m_end - 1 || m_p[1] != ';')
        return Fail("a quoted text does not end with '\";'");
    m_p += 2;
    return true;
}

bool CXTextCheck::Expect(std::string_view wanted, const char* what)
{
    if (NextToken() != wanted)
        return Fail(std::string(what) + " is missing");
    return true;
}

// The name (optional) and the opening brace of a block, which must not nest
// deeper than the limit.
bool CXTextCheck::Head()
{
    if (m_blocks.size() + 1 > XFILE_MAX_DEPTH)
        return Fail("its blocks nest deeper than " + std::to_string(XFILE_MAX_DEPTH) + " levels");
    const std::string_view nameOrBrace = NextToken();
    if (nameOrBrace != "{" && NextToken() != "{")
        return Fail("an opening brace is missing");
    return true;
}

bool CXTextCheck::Open(EBlock kind)
{
    if (!Head())
        return false;
    m_blocks.push_back({kind});
    return true;
}

// A block the reader passes over by its braces.
bool CXTextCheck::SkipUnknown()
{
    for (;;) {
        const std::string_view token = NextToken();
        if (token.empty())
            return Fail("the file ends inside a block");
        if (token == "{")
            break;
    }
    size_t open = 1;
    while (open > 0) {
        if (m_blocks.size() + open > XFILE_MAX_DEPTH)
            return Fail("its blocks nest deeper than " + std::to_string(XFILE_MAX_DEPTH) + " levels");
        const std::string_view token = NextToken();
        if (token.empty())
            return Fail("the file ends inside a block");
        if (token == "{")
            ++open;
        else if (token == "}")
            --open;
    }
    return true;
}

bool CXTextCheck::ReadMesh()
{
    if (!Head())
        return false;
    SBlock mesh{EBlock::Mesh};
    if (!ReadInt(mesh.vertices) || !CheckCount(mesh.vertices, VERTEX_BYTES, "vertices"))
        return false;
    for (uint32_t v = 0; v < mesh.vertices; ++v) {
        if (!ReadFloats(3))
            return false;
        TestSeparator();
    }
    if (!ReadInt(mesh.faces) || !CheckCount(mesh.faces, FACE_BYTES, "faces"))
        return false;
    for (uint32_t f = 0; f < mesh.faces; ++f) {
        uint32_t corners = 0;
        if (!ReadInt(corners) || !CheckCount(corners, INDEX_BYTES, "corners of a face"))
            return false;
        // The reader's triangulation fails on a face of no corners; a face of
        // fewer than three draws nothing.
        if (corners < 3)
            return Fail("a face has " + std::to_string(corners) + " corners, fewer than three");
        for (uint32_t c = 0; c < corners; ++c) {
            uint32_t index = 0;
            if (!ReadInt(index))
                return false;
            if (index >= mesh.vertices)
                return Fail("a face names vertex " + std::to_string(index) + " of a mesh of " +
                            std::to_string(mesh.vertices));
        }
        TestSeparator();
    }
    m_blocks.push_back(mesh);
    return true;
}

bool CXTextCheck::ReadNormals(const SBlock& mesh)
{
    if (!Head())
        return false;
    uint32_t normals = 0;
    if (!ReadInt(normals) || !CheckCount(normals, VERTEX_BYTES, "normals"))
        return false;
    for (uint32_t n = 0; n < normals; ++n) {
        if (!ReadFloats(3))
            return false;
        TestSeparator();
    }
    uint32_t faces = 0;
    if (!ReadInt(faces))
        return false;
    if (faces != mesh.faces)
        return Fail("its normals have " + std::to_string(faces) + " faces for a mesh of " +
                    std::to_string(mesh.faces));
    for (uint32_t f = 0; f < faces; ++f) {
        uint32_t corners = 0;
        if (!ReadInt(corners) || !CheckCount(corners, INDEX_BYTES, "corners of a face"))
            return false;
        for (uint32_t c = 0; c < corners; ++c) {
            uint32_t index = 0;
            if (!ReadInt(index))
                return false;
            if (index >= normals)
                return Fail("a face names normal " + std::to_string(index) + " of " + std::to_string(normals));
        }
        TestSeparator();
    }
    return Expect("}", "a closing brace");
}

bool CXTextCheck::ReadTextureCoords(const SBlock& mesh)
{
    if (!Head())
        return false;
    uint32_t coordinates = 0;
    if (!ReadInt(coordinates))
        return false;
    if (coordinates != mesh.vertices)
        return Fail("it has " + std::to_string(coordinates) + " texture coordinates for a mesh of " +
                    std::to_string(mesh.vertices) + " vertices");
    for (uint32_t c = 0; c < coordinates; ++c) {
        if (!ReadFloats(2))
            return false;
        TestSeparator();
    }
    return Expect("}", "a closing brace");
}

bool CXTextCheck::ReadVertexColours(const SBlock& mesh)
{
    if (!Head())
        return false;
    uint32_t colours = 0;
    if (!ReadInt(colours) || !CheckCount(colours, COLOUR_BYTES, "vertex colours"))
        return false;
    if (colours != mesh.vertices)
        return Fail("it has " + std::to_string(colours) + " vertex colours for a mesh of " +
                    std::to_string(mesh.vertices) + " vertices");
    for (uint32_t c = 0; c < colours; ++c) {
        uint32_t index = 0;
        if (!ReadInt(index))
            return false;
        if (index >= mesh.vertices)
            return Fail("a vertex colour names vertex " + std::to_string(index) + " of a mesh of " +
                        std::to_string(mesh.vertices));
        if (!ReadFloats(4))
            return false;
        TestSeparator();
        TestSeparator();
    }
    return Expect("}", "a closing brace");
}

bool CXTextCheck::ReadMaterialList(const SBlock& mesh)
{
    if (!Head())
        return false;
    uint32_t materials = 0;
    uint32_t indices = 0;
    if (!ReadInt(materials) || !ReadInt(indices))
        return false;
    if (indices != mesh.faces && indices != 1)
        return Fail("its material list has " + std::to_string(indices) + " faces for a mesh of " +
                    std::to_string(mesh.faces));
    SBlock list{EBlock::MaterialList};
    list.indices = indices;
    for (uint32_t i = 0; i < indices; ++i) {
        uint32_t index = 0;
        if (!ReadInt(index))
            return false;
        list.largestIndex = std::max(list.largestIndex, index);
    }
    // Some exporters end the indices with a second semicolon.
    if (m_p < m_end && *m_p == ';')
        ++m_p;
    m_blocks.push_back(list);
    return true;
}

bool CXTextCheck::ReadMaterial()
{
    if (!Head())
        return false;
    // Diffuse colour, power, specular and emissive colours.
    if (!ReadFloats(4))
        return false;
    TestSeparator();
    if (!ReadFloat() || !ReadFloats(3))
        return false;
    TestSeparator();
    if (!ReadFloats(3))
        return false;
    TestSeparator();
    m_blocks.push_back({EBlock::Material});
    return true;
}

bool CXTextCheck::CheckWork(uint64_t items, uint32_t elements, const char* what, const char* of)
{
    if (items * elements > MAX_MESH_WORK)
        return Fail("its mesh has " + std::to_string(items) + " " + what + " for " + std::to_string(elements) + " " +
                    of + ", more than a model may ask");
    return true;
}

bool CXTextCheck::ReadSkinWeights(SBlock& mesh)
{
    if (!Head() || !ReadString() || !CheckWork(++mesh.bones, mesh.vertices, "bones", "vertices"))
        return false;
    uint32_t weights = 0;
    if (!ReadInt(weights) || !CheckCount(weights, WEIGHT_BYTES, "skin weights"))
        return false;
    for (uint32_t w = 0; w < weights; ++w) {
        uint32_t vertex = 0;
        if (!ReadInt(vertex))
            return false;
        if (vertex >= mesh.vertices)
            return Fail("a skin weight names vertex " + std::to_string(vertex) + " of a mesh of " +
                        std::to_string(mesh.vertices));
    }
    // The weights, then the offset matrix.
    for (uint32_t w = 0; w < weights; ++w)
        if (!ReadFloat())
            return false;
    return ReadFloats(16) && Expect(";", "a semicolon") && Expect("}", "a closing brace");
}

bool CXTextCheck::ReadAnimationKey()
{
    if (!Head())
        return false;
    uint32_t type = 0;
    uint32_t keys = 0;
    if (!ReadInt(type) || !ReadInt(keys))
        return false;
    for (uint32_t k = 0; k < keys; ++k) {
        uint32_t time = 0;
        uint32_t values = 0;
        if (!ReadInt(time) || !ReadInt(values))
            return false;
        switch (type) {
        case 0:
            if (values != 4 || !ReadFloats(4) || !Expect(";", "a semicolon"))
                return Fail("a rotation key is malformed");
            break;
        case 1:
        case 2:
            if (values != 3 || !ReadFloats(3))
                return Fail("a vector key is malformed");
            TestSeparator();
            break;
        case 3:
        case 4:
            if (values != 16 || !ReadFloats(16) || !Expect(";", "a semicolon"))
                return Fail("a matrix key is malformed");
            break;
        default:
            return Fail("an animation key has the unknown type " + std::to_string(type));
        }
        if (!Separator())
            return false;
    }
    return Expect("}", "a closing brace");
}

// A block of a few integers or numbers and its closing brace.
bool CXTextCheck::ReadSmallObject(int ints, int floats)
{
    if (!Head())
        return false;
    for (int i = 0; i < ints; ++i) {
        uint32_t value = 0;
        if (!ReadInt(value))
            return false;
    }
    if (floats > 0 && (!ReadFloats(floats) || !Expect(";", "a semicolon")))
        return false;
    return Expect("}", "a closing brace");
}

bool CXTextCheck::CountMesh(uint32_t& meshes)
{
    ++meshes;
    if (m_looseMeshes > 0 && m_framedMeshes > 0)
        return Fail("it gives meshes both inside its frames and outside them");
    return true;
}

bool CXTextCheck::Run()
{
    if (Remaining() < 16 || std::strncmp(m_p, "xof ", 4) != 0)
        return Fail("it is not a model file");
    if (std::strncmp(m_p + 8, "txt ", 4) != 0)
        return Fail("only text models are read");
    m_p += 16;
    SkipLine();
    for (;;) {
        const std::string_view token = NextToken();
        if (m_blocks.empty()) {
            // The file's own level.
            if (token.empty())
                return true;
            bool read = true;
            if (token == "template") {
                // Its members are passed over up to the first closing brace.
                read = Head() && !NextToken().empty();
                for (std::string_view member; read && (member = NextToken()) != "}";)
                    if (member.empty())
                        read = Fail("the file ends inside a template");
            } else if (token == "Frame")
                read = Open(EBlock::Frame);
            else if (token == "Mesh")
                read = CountMesh(m_looseMeshes) && ReadMesh();
            else if (token == "AnimTicksPerSecond")
                read = ReadSmallObject(1, 0);
            else if (token == "AnimationSet")
                read = Open(EBlock::AnimationSet);
            else if (token == "Material")
                read = ReadMaterial();
            else if (token != "}")
                read = SkipUnknown();
            if (!read)
                return false;
            continue;
        }
        if (token.empty())
            return Fail("the file ends inside a block");
        if (token == "}") {
            // The reader fails on faces of materials a list does not give,
            // also when the list gives none at all.
            const SBlock& closed = m_blocks.back();
            if (closed.kind == EBlock::MaterialList && closed.indices > 0 && closed.largestIndex >= closed.given)
                return Fail("a face names material " + std::to_string(closed.largestIndex) + " of a list of " +
                            std::to_string(closed.given));
            m_blocks.pop_back();
            continue;
        }
        SBlock& block = m_blocks.back();
        bool read = true;
        switch (block.kind) {
        case EBlock::Frame:
            if (token == "Frame")
                read = Open(EBlock::Frame);
            else if (token == "FrameTransformMatrix")
                read = ReadSmallObject(0, 16);
            else if (token == "Mesh")
                read = CountMesh(m_framedMeshes) && ReadMesh();
            else
                read = SkipUnknown();
            break;
        case EBlock::Mesh:
            if (token == "MeshNormals")
                read = GivenOnce(block, 0, token) && ReadNormals(block);
            else if (token == "MeshTextureCoords")
                read = GivenOnce(block, 1, token) && ReadTextureCoords(block);
            else if (token == "MeshVertexColors")
                read = GivenOnce(block, 2, token) && ReadVertexColours(block);
            else if (token == "MeshMaterialList")
                read = GivenOnce(block, 3, token) && ReadMaterialList(block);
            else if (token == "XSkinMeshHeader")
                read = ReadSmallObject(3, 0);
            else if (token == "SkinWeights")
                read = ReadSkinWeights(block);
            else
                read = SkipUnknown();
            break;
        case EBlock::MaterialList:
            if (token == "{") {
                // A material by reference: its name and the closing brace.
                ++block.given;
                read = !NextToken().empty() && Expect("}", "a closing brace");
            } else if (token == "Material") {
                ++block.given;
                // The list's mesh is the block around it.
                SBlock& mesh = m_blocks[m_blocks.size() - 2];
                read = CheckWork(++mesh.materials, mesh.faces, "materials", "faces") && ReadMaterial();
            } else if (token != ";")
                read = SkipUnknown();
            break;
        case EBlock::Material:
            if (token == "TextureFilename" || token == "TextureFileName" || token == "NormalmapFilename" ||
                token == "NormalmapFileName")
                read = Head() && ReadString() && Expect("}", "a closing brace");
            else
                read = SkipUnknown();
            break;
        case EBlock::AnimationSet:
            read = token == "Animation" ? Open(EBlock::Animation) : SkipUnknown();
            break;
        case EBlock::Animation:
            if (token == "AnimationKey")
                read = ReadAnimationKey();
            else if (token == "{")
                read = !NextToken().empty() && Expect("}", "a closing brace");
            else
                read = SkipUnknown();
            break;
        }
        if (!read)
            return false;
    }
}

} // namespace

bool CheckXFileText(std::string_view bytes, std::string& error)
{
    // The reader's buffer ends with a zero byte; the walk relies on it too.
    const std::string text(bytes);
    CXTextCheck check(text.c_str(), text.c_str() + text.size());
    if (check.Run())
        return true;
    error = check.GetError();
    return false;
}
