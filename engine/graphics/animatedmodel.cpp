/*
 * Reads an animated model from script text, writes it back as text, and converts it to and from a
 * compact binary cache. The script reader feeds the HandleToken methods key by key, and each frame
 * block adds one frame to the model. EncodeBinary checks that the frames agree and that the counts
 * fit 16 bits before a byte writer lays them out, and WriteBinaryFile puts the result on disk.
 * ReadBinary takes the same layout apart in the same order, so a change to one needs the matching
 * change in the other.
 */
#include "engine/graphics/animatedmodel.h"

#include "engine/platform/exception.h"
#include "engine/platform/filesystem.h"
#include "engine/platform/log.h"
#include "engine/platform/path.h"
#include "engine/platform/safefile.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <type_traits>

// ReadBinary compares the header whole, so changing a byte here makes it refuse cache files
// already on disk. CAnimatedType::Load then reads the text and tries to write a new cache.
const uint8_t MODEL_CACHE_HEADER[10] = {0x56, 0x4C, 0x4D, 0x41, 0x42, 0x00, 0x01, 0x00, 0x04, 0x00};

// Text form ---------------------------------------------------------------------------------

void CAnimatedModelFrame::HandleToken(CScriptReader& reader, int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_NOOFTRIANGLES:
        reader.ReadInt(m_noOfTriangles);
        break;
    case KEYWORD_NOOFVERTICES:
        reader.ReadInt(m_noOfVertices);
        break;
    case KEYWORD_STANCE:
        reader.ReadInt(m_stance);
        break;
    case KEYWORD_INDICES:
        reader.ReadUnsignedShortList(m_indices);
        break;
    case KEYWORD_VERTICES:
        reader.ReadFloatList(m_vertices);
        break;
    case KEYWORD_LOCATORNAME:
        reader.ReadString(m_locatorName);
        break;
    // The matrix is stored under the last locatorname read, so that key has to stand before its
    // matrix. Two matrices after one name land in the same map entry and the later one wins.
    case KEYWORD_LOCATORMATRIX: {
        std::vector<float> numbers;
        reader.ReadFloatList(numbers);
        // A short block keeps the identity's elements where it ends.
        CMatrix4 matrix;
        // Caps the copy at the 16 elements a matrix has. Counting from 0, number 6 goes to
        // m[1][2].
        const size_t count = std::min<size_t>(numbers.size(), 16);
        for (size_t i = 0; i < count; ++i)
            matrix.m[i / 4][i % 4] = numbers[i];
        m_locators[m_locatorName] = matrix;
        break;
    }
    case KEYWORD_VLMA:
        reader.Read(*this);
        break;
    default:
        CPersistent::HandleToken(reader, keyId);
        break;
    }
}

// The two counts are written as they were stored, not recomputed from the lists, so code that
// edits the indices or vertices has to update them itself.
void CAnimatedModelFrame::Write(CScriptWriter& writer) const
{
    writer.WriteInt(KEYWORD_NOOFTRIANGLES, m_noOfTriangles);
    writer.WriteInt(KEYWORD_NOOFVERTICES, m_noOfVertices);
    writer.WriteInt(KEYWORD_STANCE, m_stance);
    writer.WriteUnsignedShortList(KEYWORD_INDICES, m_indices);
    writer.WriteFloatList(KEYWORD_VERTICES, m_vertices);
}

void CAnimatedModel::HandleToken(CScriptReader& reader, int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_SPEED:
        reader.ReadFloat(m_speed);
        break;
    case KEYWORD_VERSION:
        reader.ReadFloat(m_version);
        break;
    case KEYWORD_VERSIONNAME:
        reader.ReadString(m_versionName);
        break;
    case KEYWORD_FRAMES:
        reader.ReadInt(m_frames);
        break;
    case KEYWORD_STANCE:
        reader.ReadString(m_stance);
        break;
    case KEYWORD_EFFECTSTARTFRAME:
        reader.ReadUnsignedShort(m_effectStartFrame);
        break;
    case KEYWORD_TEXTUREFILE:
        reader.ReadString(m_textureFile);
        break;
    // The frame joins the list after its block has been read. An exception in the middle of a
    // block therefore drops that frame, while the frames finished before it stay in the model.
    case KEYWORD_FRAME: {
        auto frame = std::make_unique<CAnimatedModelFrame>();
        reader.Read(*frame);
        m_frameList.push_back(std::move(frame));
        break;
    }
    default:
        CPersistent::HandleToken(reader, keyId);
        break;
    }
}

// m_frames is the number last read from the text, not the length of m_frameList. Code that needs
// the real frame count has to ask the list.
void CAnimatedModel::Write(CScriptWriter& writer) const
{
    writer.WriteFloat(KEYWORD_VERSION, m_version);
    writer.WriteString(KEYWORD_VERSIONNAME, m_versionName);
    writer.WriteInt(KEYWORD_FRAMES, m_frames);
    writer.WriteString(KEYWORD_TEXTUREFILE, m_textureFile);
    for (const auto& frame : m_frameList)
        writer.WriteObject(KEYWORD_FRAME, *frame);
}

// Compares numbers, not vertices, and stops at the first frame that differs. With 27 numbers in
// frame 0 and 18 in frame 2, the answer is "frame 2 has 18 vertex numbers where frame 0 has 27". A
// model without frames passes, so callers test for that separately.
std::string CAnimatedModel::CheckVertexCounts() const
{
    if (m_frameList.empty())
        return {};
    const size_t floats = m_frameList.front()->m_vertices.size();
    for (size_t i = 1; i < m_frameList.size(); ++i)
        if (m_frameList[i]->m_vertices.size() != floats)
            return "frame " + std::to_string(i) + " has " + std::to_string(m_frameList[i]->m_vertices.size()) +
                   " vertex numbers where frame 0 has " + std::to_string(floats);
    return {};
}

// Binary form --------------------------------------------------------------------------------

namespace {

// The largest value a 16-bit field can hold. EncodeBinary tests sizes against it before writing,
// because CByteWriter::U16 keeps just the low 16 bits: 65536 would go out as 0.
constexpr size_t MAX_COUNT = 0xFFFF;

// Builds the record in memory, byte by byte and low byte first, so the layout does not depend on
// the byte order or struct padding of the machine.
class CByteWriter
{
public:
    void Bytes(const void* data, size_t count)
    {
        const auto* bytes = static_cast<const uint8_t*>(data);
        m_bytes.insert(m_bytes.end(), bytes, bytes + count);
    }
    void U16(size_t value)
    {
        const uint8_t bytes[2] = {static_cast<uint8_t>(value & 0xFF), static_cast<uint8_t>((value >> 8) & 0xFF)};
        Bytes(bytes, 2);
    }
    void F32(float value)
    {
        // Copies the bit pattern instead of converting the number, so a float comes back from
        // CByteReader::F32 bit for bit.
        const uint32_t bits = std::bit_cast<uint32_t>(value);
        const uint8_t bytes[4] = {static_cast<uint8_t>(bits), static_cast<uint8_t>(bits >> 8),
                                  static_cast<uint8_t>(bits >> 16), static_cast<uint8_t>(bits >> 24)};
        Bytes(bytes, 4);
    }
    // The length leaves out the closing zero: "top" becomes 3, 0, the three letters and 0, six
    // bytes in all. CByteReader::String has to skip that same extra byte.
    void String(const std::string& text)
    {
        U16(text.size());
        Bytes(text.data(), text.size());
        const uint8_t zero = 0;
        Bytes(&zero, 1);
    }
    // Hands out the member itself, so a caller that wants to avoid a copy has to move from it, and
    // the writer is spent afterwards.
    std::vector<uint8_t>& Take() { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
};

// Every read is checked against what is left; a failed read leaves the
// cursor failed for good.
class CByteReader
{
public:
    explicit CByteReader(std::span<const uint8_t> bytes) : m_bytes(bytes) {}

    // The position moves forward after a successful check, so it stays at or below the size and
    // the subtraction cannot wrap round. Subtracting also avoids the overflow that position plus
    // count could run into.
    bool Has(size_t count) const { return m_good && m_bytes.size() - m_position >= count; }
    bool Good() const { return m_good; }
    bool AtEnd() const { return m_good && m_position == m_bytes.size(); }

    bool Skip(size_t count)
    {
        if (!Has(count))
            return m_good = false;
        m_position += count;
        return true;
    }
    bool U16(uint16_t& value)
    {
        if (!Has(2))
            return m_good = false;
        value = static_cast<uint16_t>(m_bytes[m_position] | (m_bytes[m_position + 1] << 8));
        m_position += 2;
        return true;
    }
    bool F32(float& value)
    {
        if (!Has(4))
            return m_good = false;
        const uint32_t bits = static_cast<uint32_t>(m_bytes[m_position]) |
                              (static_cast<uint32_t>(m_bytes[m_position + 1]) << 8) |
                              (static_cast<uint32_t>(m_bytes[m_position + 2]) << 16) |
                              (static_cast<uint32_t>(m_bytes[m_position + 3]) << 24);
        value = std::bit_cast<float>(bits);
        m_position += 4;
        return true;
    }
    // The length, then the characters and one more byte, which ends the
    // text whatever it holds.
    bool String(std::string& text)
    {
        uint16_t length = 0;
        // The length is widened before 1 is added, so 65535 asks for 65536 bytes and does not wrap
        // to 0.
        if (!U16(length) || !Has(static_cast<size_t>(length) + 1))
            return m_good = false;
        text.assign(reinterpret_cast<const char*>(m_bytes.data() + m_position), length);
        m_position += static_cast<size_t>(length) + 1;
        return true;
    }
    // elementSize has to be the number of bytes read for one T: 4 for float, 2 for the 16-bit
    // values. The one check up front covers the whole list, which is why the results of the single
    // reads are ignored. It also comes before the resize, so a damaged count cannot allocate room
    // for more elements than the bytes left could hold.
    template <typename T>
    bool List(std::vector<T>& values, size_t count, size_t elementSize)
    {
        if (!Has(count * elementSize))
            return m_good = false;
        values.resize(count);
        for (T& value : values) {
            if constexpr (std::is_same_v<T, float>)
                F32(value);
            else
                U16(value);
        }
        return m_good;
    }

private:
    std::span<const uint8_t> m_bytes;
    size_t m_position = 0;
    bool m_good = true;
};

// Maps iterate in ascending key order, so equal name sets line up pair by pair. The sizes are
// compared first because std::equal takes no end for the second range and would run past it.
bool SameNames(const std::map<std::string, CMatrix4>& a, const std::map<std::string, CMatrix4>& b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](const auto& x, const auto& y) { return x.first == y.first; });
}

} // namespace

// All checks come before the first byte is written, so the writing part below needs no error
// handling. Since the frames must agree with frame 0, limits tested on frame 0 hold for the rest.
std::optional<std::vector<uint8_t>> CAnimatedModel::EncodeBinary(std::string* reason) const
{
    const auto refuse = [&](std::string why) -> std::optional<std::vector<uint8_t>> {
        if (reason != nullptr)
            *reason = std::move(why);
        return std::nullopt;
    };
    if (m_frameList.empty())
        return refuse("the model has no frames");
    const CAnimatedModelFrame& first = *m_frameList.front();
    // Comes before the limit on vertex numbers further down, which looks at frame 0 alone.
    if (std::string counts = CheckVertexCounts(); !counts.empty())
        return refuse(counts);
    if (m_frameList.size() > MAX_COUNT)
        return refuse("more than 65535 frames");
    if (first.m_indices.size() > MAX_COUNT)
        return refuse("more than 65535 indices");
    // The negative test has to come first, since a cast of -1 to size_t gives a huge number.
    if (first.m_noOfTriangles < 0 || static_cast<size_t>(first.m_noOfTriangles) > MAX_COUNT)
        return refuse("a triangle count outside 0 to 65535");
    // The limit counts floats, so at nine a vertex a frame can hold at most 7281 whole vertices
    // (65529 numbers).
    if (first.m_vertices.size() > MAX_COUNT)
        return refuse("more than 65535 vertex numbers a frame");
    if (first.m_locators.size() > MAX_COUNT)
        return refuse("more than 65535 locators");
    if (m_textureFile.size() > MAX_COUNT)
        return refuse("a texture name longer than 65535 characters");
    for (const auto& [name, matrix] : first.m_locators)
        if (name.size() > MAX_COUNT)
            return refuse("a locator name longer than 65535 characters");
    for (size_t i = 1; i < m_frameList.size(); ++i) {
        const CAnimatedModelFrame& frame = *m_frameList[i];
        if (frame.m_indices != first.m_indices || frame.m_noOfTriangles != first.m_noOfTriangles)
            return refuse("frame " + std::to_string(i) + " has a triangle list of its own");
        if (!SameNames(frame.m_locators, first.m_locators))
            return refuse("frame " + std::to_string(i) + " has locators of its own");
    }

    CByteWriter out;
    out.Bytes(MODEL_CACHE_HEADER, sizeof(MODEL_CACHE_HEADER));
    out.U16(m_frameList.size());
    out.U16(first.m_indices.size());
    out.U16(static_cast<size_t>(first.m_noOfTriangles));
    out.F32(m_speed);
    out.U16(m_effectStartFrame);
    out.String(m_textureFile);
    for (const uint16_t index : first.m_indices)
        out.U16(index);
    out.U16(first.m_locators.size());
    for (const auto& [name, matrix] : first.m_locators)
        out.String(name);
    // Matrices go out without names. Each frame's map has the same keys in the same order as frame
    // 0, so the position alone tells which name a matrix belongs to.
    for (const auto& frame : m_frameList) {
        out.U16(frame->m_locators.size());
        for (const auto& [name, matrix] : frame->m_locators)
            for (const auto& row : matrix.m)
                for (const float element : row)
                    out.F32(element);
        out.U16(frame->m_vertices.size());
        for (const float value : frame->m_vertices)
            out.F32(value);
    }
    // Take returns a reference, so without the move the whole record would be copied into the
    // result.
    return std::move(out.Take());
}

// Everything is read into locals and moved into the model after the last check, so each refusal
// leaves the model as it was.
bool CAnimatedModel::ReadBinary(std::span<const uint8_t> bytes)
{
    CByteReader in(bytes);
    if (!in.Has(sizeof(MODEL_CACHE_HEADER)) ||
        std::memcmp(bytes.data(), MODEL_CACHE_HEADER, sizeof(MODEL_CACHE_HEADER)) != 0)
        return false;
    in.Skip(sizeof(MODEL_CACHE_HEADER));

    uint16_t frameCount = 0;
    uint16_t indexCount = 0;
    uint16_t triangleCount = 0;
    float speed = 0.0f;
    uint16_t effectStartFrame = 0;
    std::string texture;
    std::vector<uint16_t> indices;
    uint16_t nameCount = 0;
    if (!in.U16(frameCount) || !in.U16(indexCount) || !in.U16(triangleCount) || !in.F32(speed) ||
        !in.U16(effectStartFrame) || !in.String(texture) || !in.List(indices, indexCount, 2) || !in.U16(nameCount))
        return false;
    std::vector<std::string> names(nameCount);
    for (std::string& name : names)
        if (!in.String(name))
            return false;

    std::vector<std::unique_ptr<CAnimatedModelFrame>> frames;
    for (uint16_t f = 0; f < frameCount; ++f) {
        auto frame = std::make_unique<CAnimatedModelFrame>();
        uint16_t matrixCount = 0;
        // Every frame pairs its matrices with the stored names one by one.
        if (!in.U16(matrixCount) || matrixCount != nameCount || !in.Has(static_cast<size_t>(matrixCount) * 64))
            return false;
        // The size check above covers all matrices at 64 bytes each, so the single reads below
        // cannot fail.
        for (uint16_t k = 0; k < matrixCount; ++k) {
            CMatrix4 matrix;
            for (auto& row : matrix.m)
                for (float& element : row)
                    in.F32(element);
            frame->m_locators[names[k]] = matrix;
        }
        uint16_t floatCount = 0;
        if (!in.U16(floatCount) || !in.List(frame->m_vertices, floatCount, 4))
            return false;
        if (!frames.empty() && frame->m_vertices.size() != frames.front()->m_vertices.size())
            return false;
        // Each frame gets its own copy of the shared list, which is the shape EncodeBinary expects
        // when it compares frames. m_noOfVertices is not in the record and stays 0; vertex counts
        // come from the size of m_vertices.
        frame->m_indices = indices;
        frame->m_noOfTriangles = triangleCount;
        frames.push_back(std::move(frame));
    }
    // A file with more after its last frame is not one this model wrote.
    if (!in.AtEnd())
        return false;

    m_speed = speed;
    m_effectStartFrame = effectStartFrame;
    m_textureFile = std::move(texture);
    // Frames are added behind those already there. A caller that wants a fresh model clears
    // m_frameList first, as CAnimatedType::Load does.
    std::move(frames.begin(), frames.end(), std::back_inserter(m_frameList));
    return true;
}

bool CAnimatedModel::ReadBinaryMesh(const std::string& path)
{
    std::ifstream file(ToSystemPath(path), std::ios::binary);
    if (!file)
        return false;
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (file.bad())
        return false;
    if (!ReadBinary(bytes)) {
        TARN_LOG(LOG_KESTROWIND_ERROR) << "The model cache " << path << " is damaged; the model is read from its text";
        return false;
    }
    return true;
}

// Encoding comes first, so a model that is refused never touches the file already on disk.
bool CAnimatedModel::WriteBinaryFile(const std::string& path) const
{
    std::string reason;
    const std::optional<std::vector<uint8_t>> bytes = EncodeBinary(&reason);
    if (!bytes) {
        // A model without frames simply has nothing to cache.
        if (!m_frameList.empty())
            TARN_LOG(LOG_KESTROWIND_ERROR) << "The model " << path << " is not cached: " << reason;
        return false;
    }
    // A cache marked read-only stays as it is (whoever runs the program).
    std::error_code error;
    // A missing file, or a status query that fails, falls through to the write attempt, which
    // reports its own errors.
    const std::filesystem::file_status status = std::filesystem::status(ToSystemPath(path), error);
    if (!error && std::filesystem::exists(status) &&
        (status.permissions() & std::filesystem::perms::owner_write) == std::filesystem::perms::none) {
        TARN_LOG(LOG_KESTROWIND_ERROR) << "The model cache " << path << " is not writable; it is left as it is";
        return false;
    }
    // Commit comes after all the data has been handed over. An exception from opening, writing or
    // committing ends in the same log line and false.
    try {
        CSafeFile file(path, FILE_KIND_BINARY);
        file.WriteData(bytes->data(), static_cast<int>(bytes->size()));
        file.Commit();
    } catch (const CException& exception) {
        TARN_LOG(LOG_KESTROWIND_ERROR) << "The model cache " << path << " could not be written: "
                                       << exception.GetDescription();
        return false;
    }
    return true;
}
