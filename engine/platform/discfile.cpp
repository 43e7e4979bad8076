/*
 * Puts the engine's file interface on C streams in two ways: one class reads and writes straight
 * through its handle, the other only reads, serving characters from a block it refills itself.
 * Both record the name last asked for in one shared string. A disc file may exist without a
 * handle; its reads then find no data and writing any bytes throws. Character reads first ask the
 * base class for what is waiting there and touch the stream only after that. Byte sums over memory
 * and whole files are computed here as well.
 */
#include "engine/platform/discfile.h"

#include "engine/platform/bytebuffer.h"
#include "engine/platform/exception.h"
#include "engine/platform/fileerror.h"
#include "engine/platform/path.h"
#include "engine/platform/strings.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// A function-local static is built on first use, so a file opened while other globals are still
// being constructed finds it ready.
std::string& LastOpenedFileNameStorage()
{
    static std::string name;
    return name;
}

// The description of a string that failed to write: its start only, since
// a writer hands on whole pieces of a save at once.
std::string StringWriteError(const std::string& text)
{
    constexpr size_t shown = 64;
    return "Error while writing string: " + (text.size() > shown ? text.substr(0, shown) + "..." : text);
}

} // namespace

const std::string& LastOpenedFileName()
{
    return LastOpenedFileNameStorage();
}

uint32_t SumBytes(std::span<const unsigned char> bytes)
{
    // Eight bytes at a time: their even and odd bytes added into four 16-bit
    // lanes, which 128 rounds cannot overflow (128 x 2 x 255 < 65536), then
    // the lanes added together.
    constexpr uint64_t EVEN_BYTES = 0x00FF00FF00FF00FFull;
    constexpr size_t ROUNDS = 128;
    uint32_t sum = 0;
    size_t at = 0;
    while (bytes.size() - at >= 8) {
        uint64_t lanes = 0;
        for (size_t round = 0; round < ROUNDS && bytes.size() - at >= 8; ++round, at += 8) {
            uint64_t word;
            std::memcpy(&word, bytes.data() + at, sizeof word);
            // Each lane takes two neighbouring bytes, at most 510 a round and 65280 after 128
            // rounds. Every byte is counted once whichever lane it lands in, so the host's byte
            // order does not change the sum.
            lanes += (word & EVEN_BYTES) + ((word >> 8) & EVEN_BYTES);
        }
        for (int shift = 0; shift < 64; shift += 16)
            sum += static_cast<uint32_t>((lanes >> shift) & 0xFFFFu);
    }
    // The last 0 to 7 bytes: of 20, two rounds take 16 and this loop adds the other 4.
    for (; at < bytes.size(); ++at)
        sum += bytes[at];
    return sum;
}

// Addition does not care where the blocks are cut, so the result equals one SumBytes over the
// whole file, wrapping at 32 bits. A file that cannot be opened gives 0, the same as an empty one.
int32_t ChecksumFile(const std::string& path)
{
    const std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(ToSystemPath(path).c_str(), "rb"), std::fclose);
    if (!file)
        return 0;
    // The program file is large: blocks of 64 KB keep the reads few.
    uint32_t sum = 0;
    std::vector<unsigned char> block(64 * 1024);
    while (const size_t count = std::fread(block.data(), 1, block.size(), file.get()))
        sum += SumBytes({block.data(), count});
    return static_cast<int32_t>(sum);
}

// --- CDiscFile ---------------------------------------------------------------

CDiscFile::CDiscFile(const std::string& path, int kind, bool write, std::string suffix)
    : CFile(kind, path), m_path(path)
{
    // Recorded before the attempt, so the name of a file that fails to open can still be asked
    // for.
    LastOpenedFileNameStorage() = path;
    Open(write, ToSystemPath(path), suffix);
}

CDiscFile::CDiscFile(const std::string& path, bool write) : CDiscFile(path, FILE_KIND_TEXT, write) {}

// Opens for writing at `systemPath` exactly as given. `path` stays the name used in messages and
// the one whose directories are made.
CDiscFile::CDiscFile(const std::string& path, int kind, const std::string& systemPath) : CFile(kind, path), m_path(path)
{
    LastOpenedFileNameStorage() = path;
    Open(true, systemPath, std::string());
}

CDiscFile::~CDiscFile()
{
    CloseHandle();
}

void CDiscFile::Open(bool write, const std::string& systemPath, const std::string& suffix)
{
    // Another kind leaves the object without a handle and without an error; the constructor still
    // succeeds.
    const int kind = GetKind();
    if (kind != FILE_KIND_BINARY && kind != FILE_KIND_TEXT && kind != FILE_KIND_WIDE_TEXT)
        return;
    SetBinary(kind == FILE_KIND_BINARY);
    SetWide(kind == FILE_KIND_WIDE_TEXT);
    if (kind == FILE_KIND_WIDE_TEXT && !write)
        return; // Wide text is only ever written; reading it finds no data.

    // Creating a file does not create its directories, so they must exist before fopen.
    if (write)
        MakeDirectories(m_path);
    std::string mode;
    if (kind == FILE_KIND_WIDE_TEXT)
        mode = "wb";
    else
        mode = std::string(write ? (kind == FILE_KIND_BINARY ? "wb" : "w") : "rb") + suffix;
    m_handle = std::fopen(systemPath.c_str(), mode.c_str());
    if (m_handle == nullptr) {
        // Saved at once, because building the message strings below may change errno.
        const int error = errno;
        TARN_THROW_REFUSED("Could not open file: " + m_path, m_path, DescribeSystemError(error));
    }
    if (kind == FILE_KIND_WIDE_TEXT) {
        // The marker 0xFFFE, least significant byte first.
        const unsigned char marker[2] = {0xFE, 0xFF};
        if (std::fwrite(marker, 1, 2, m_handle) != 2)
            ThrowWriteError("Error while writing data");
    }
}

// Makes each parent in turn: "save/a/b.sav" creates "save", then "save/a". The part after the last
// separator is the file itself and is left alone. Results of mkdir are ignored, as a directory
// that already exists reports an error too; a parent that is really missing shows when the open
// fails.
void CDiscFile::MakeDirectories(const std::string& path)
{
    // '/' is searched first, so a '\' before a later '/' is passed over: the
    // prefix ending at it is not created.
    size_t start = 0;
    for (;;) {
        size_t separator = path.find('/', start);
        if (separator == std::string::npos)
            separator = path.find('\\', start);
        if (separator == std::string::npos)
            return;
        // A leading or doubled separator has nothing new before it, so no directory is made for
        // it.
        if (separator > start)
            ::mkdir(ToSystemPath(path.substr(0, separator)).c_str(), 0777);
        start = separator + 1;
    }
}

bool CDiscFile::CloseHandle()
{
    if (m_handle == nullptr)
        return true;
    // Closing writes out what the stream still buffers, so a failure here can mean lost data and
    // is reported. The handle is cleared either way, since a stream may not be used after fclose
    // even if that failed; a second call then does nothing.
    const bool closed = std::fclose(m_handle) == 0;
    m_handle = nullptr;
    return closed;
}

void CDiscFile::ThrowWriteError(const std::string& description)
{
    // The reason of the write that failed, before anything else can change it.
    const int error = errno;
    // Set before the throw, so the object still knows of the failure after the exception has left
    // it.
    m_writeFailed = true;
    TARN_THROW_REFUSED(description, m_path, m_handle == nullptr ? "the file is not open" : DescribeSystemError(error));
}

char CDiscFile::ReadChar()
{
    if (BeginReadChar())
        return GetLastChar();
    // Kept as an int until tested: a byte 0xFF reads as 255 and stays distinct from EOF, which a
    // char could not guarantee.
    const int c = m_handle != nullptr ? std::fgetc(m_handle) : EOF;
    return SetLastChar(c == EOF ? FILE_END_CHAR : static_cast<char>(c));
}

bool CDiscFile::ReadAll(CByteBuffer& buffer)
{
    const int size = GetSize();
    buffer.Resize(size);
    // Without a handle GetSize answers 0, so fread is never given a null stream.
    if (size != 0)
        std::fread(buffer.GetData(), 1, static_cast<size_t>(size), m_handle);
    return true;
}

bool CDiscFile::Read(void* destination, int count)
{
    if (count <= 0 || m_handle == nullptr)
        return false;
    // Asks for one item of `count` bytes, so the answer is all or nothing. When fewer remain, the
    // result is false, though the position has moved and part of the destination may be filled. A
    // stream error throws instead.
    if (std::fread(destination, static_cast<size_t>(count), 1, m_handle) == 1)
        return true;
    if (std::ferror(m_handle))
        TARN_THROW(CFileException, "Error reading datafile");
    return false;
}

bool CDiscFile::ReadText(CByteBuffer& buffer)
{
    // 16-bit characters, least significant byte first, after an optional
    // marker; lines end at "\n" (a "\r" before it is dropped), and the first
    // empty line ends the text.
    std::wstring text;
    std::wstring line;
    // Answers false for an empty line, which stops the reading: "Hi\r\n\r\nx" gives "Hi\n" and the
    // "x" is never reached.
    auto endLine = [&] {
        if (!line.empty() && line.back() == L'\r')
            line.pop_back();
        if (line.empty())
            return false;
        text += line;
        text += L'\n';
        line.clear();
        return true;
    };
    bool atStart = true;
    unsigned char pair[2];
    while (m_handle != nullptr && std::fread(pair, 1, 2, m_handle) == 2) {
        const auto c = static_cast<wchar_t>(pair[0] | (pair[1] << 8));
        // Only the very first character can be the marker; the same value later on is kept as
        // text.
        const bool marker = atStart && c == 0xFEFF;
        atStart = false;
        if (marker)
            continue;
        if (c != L'\n')
            line += c;
        else if (!endLine())
            break;
    }
    // Adds a last line that has no "\n" after it. When the loop stopped at an empty line, `line`
    // is empty and nothing is added.
    endLine();
    buffer.SetText(NarrowString(text));
    return true;
}

void CDiscFile::WriteString(const std::string& text)
{
    if (!IsWide()) {
        if (text.empty())
            return;
        if (m_handle == nullptr || std::fwrite(text.data(), 1, text.size(), m_handle) < text.size())
            ThrowWriteError(StringWriteError(text));
        return;
    }
    // Each byte becomes a 16-bit character by sign extension (0x80 to 0xFF
    // become 0xFF80 to 0xFFFF), least significant byte first.
    if (text.empty())
        return;
    std::vector<char> wide;
    wide.reserve(2 * text.size());
    for (const char c : text) {
        wide.push_back(c);
        wide.push_back(c < 0 ? static_cast<char>(0xFF) : 0);
    }
    // Items of 2 bytes make fwrite count characters, which is what text.size() is compared with.
    if (m_handle == nullptr || std::fwrite(wide.data(), 2, text.size(), m_handle) < text.size())
        ThrowWriteError(StringWriteError(text));
}

void CDiscFile::WriteLong(int32_t value)
{
    // The bytes are laid out by shifts, so the file is the same whatever the host's byte order.
    const auto bits = static_cast<uint32_t>(value);
    const unsigned char bytes[4] = {static_cast<unsigned char>(bits), static_cast<unsigned char>(bits >> 8),
                                    static_cast<unsigned char>(bits >> 16), static_cast<unsigned char>(bits >> 24)};
    if (m_handle == nullptr || std::fwrite(bytes, 1, 4, m_handle) < 4)
        ThrowWriteError("Error while writing long");
}

void CDiscFile::WriteByte(char value)
{
    // fputc answers the byte as an unsigned value, so writing -1 returns 255 and is not taken for
    // EOF.
    if (m_handle == nullptr || std::fputc(static_cast<unsigned char>(value), m_handle) == EOF)
        ThrowWriteError("Error while writing byte");
}

void CDiscFile::WriteData(const void* data, int count)
{
    // A count of 0 or less is treated as a failed write, unlike an empty string, which WriteString
    // passes over.
    if (count <= 0 || m_handle == nullptr || std::fwrite(data, static_cast<size_t>(count), 1, m_handle) != 1)
        ThrowWriteError("Error while writing data");
}

bool CDiscFile::IsGood()
{
    // The end flag is raised by a read that runs into the end, so a file whose last byte has just
    // been read exactly is still good.
    return m_handle != nullptr && !std::feof(m_handle) && !std::ferror(m_handle);
}

bool CDiscFile::Seek(int position)
{
    return m_handle != nullptr && std::fseek(m_handle, position, SEEK_SET) == 0;
}

bool CDiscFile::Rewind()
{
    return Seek(0);
}

bool CDiscFile::Flush()
{
    return m_handle != nullptr && std::fflush(m_handle) == 0;
}

// Measures by going to the end and back, so the reading position survives. The seeks also clear
// the stream's end flag, so IsGood may answer true again afterwards. A failed ftell gives -1,
// which becomes 0.
int CDiscFile::GetSize()
{
    if (m_handle == nullptr)
        return 0;
    const long position = std::ftell(m_handle);
    std::fseek(m_handle, 0, SEEK_END);
    const long size = std::ftell(m_handle);
    std::fseek(m_handle, position, SEEK_SET);
    return static_cast<int>(std::max(size, 0L));
}

int CDiscFile::ReadBytes(char* destination, int capacity)
{
    // Characters waiting in the base class come first and count towards the capacity: with one
    // delivered and room for 10, at most 9 are read from the stream.
    const int delivered = TakePushedBackInto(destination, capacity);
    if (m_handle == nullptr || capacity <= delivered)
        return delivered;
    return delivered +
           static_cast<int>(std::fread(destination + delivered, 1, static_cast<size_t>(capacity - delivered), m_handle));
}

// --- CBufferedFile -----------------------------------------------------------

CBufferedFile::CBufferedFile(const std::string& path, int kind, bool /*write*/, std::string suffix)
    : CFile(kind, path), m_path(path)
{
    LastOpenedFileNameStorage() = path;
    m_handle = std::fopen(ToSystemPath(path).c_str(), ("rb" + suffix).c_str());
    // Throwing here means a constructed object has an open handle, which is why the other methods
    // and the destructor use it untested.
    if (m_handle == nullptr)
        TARN_THROW(CFileException, "Could not open file: " + path);
}

CBufferedFile::CBufferedFile(const std::string& path, bool write) : CBufferedFile(path, FILE_KIND_TEXT, write) {}

CBufferedFile::~CBufferedFile()
{
    std::fclose(m_handle);
}

// An index equal to BUFFER_SIZE means the block is used up and must be refilled; a smaller one
// points at the next character, or at m_count once a short last block is spent.
void CBufferedFile::Fill()
{
    m_count = static_cast<int32_t>(std::fread(m_buffer.data(), 1, m_buffer.size(), m_handle));
    m_index = 0;
}

char CBufferedFile::ReadChar()
{
    if (BeginReadChar())
        return GetLastChar();
    // After a short block the index never reaches BUFFER_SIZE again, so the
    // end keeps reading as FILE_END_CHAR without touching the stream.
    if (m_index == BUFFER_SIZE)
        Fill();
    if (m_index < m_count)
        return SetLastChar(m_buffer[static_cast<size_t>(m_index++)]);
    // Set by the read past the end, not by the one that delivers the last character.
    m_exhausted = true;
    return SetLastChar(FILE_END_CHAR);
}

int CBufferedFile::ReadBytes(char* destination, int capacity)
{
    int delivered = TakePushedBackInto(destination, capacity);
    while (delivered < capacity) {
        if (m_index == BUFFER_SIZE)
            Fill();
        // With 100 characters left in a full block and 300 wanted, the first round copies 100 and
        // the next takes 200 from a new block. After a short block the difference reaches 0, which
        // ends the loop.
        const int count = std::min(m_count - m_index, capacity - delivered);
        if (count <= 0)
            break;
        std::memcpy(destination + delivered, m_buffer.data() + m_index, static_cast<size_t>(count));
        m_index += count;
        delivered += count;
    }
    // A partial delivery leaves the file good; the next call, which delivers nothing, marks the
    // end.
    if (delivered == 0 && capacity > 0)
        m_exhausted = true;
    return delivered;
}

// A buffered file only serves characters; block reads report no data rather
// than success without it.
bool CBufferedFile::ReadAll(CByteBuffer& /*buffer*/)
{
    return false;
}

bool CBufferedFile::Read(void* /*destination*/, int /*count*/)
{
    return false;
}

bool CBufferedFile::ReadText(CByteBuffer& /*buffer*/)
{
    return true;
}

// The file is read-only: writes do nothing.
void CBufferedFile::WriteString(const std::string& /*text*/) {}
void CBufferedFile::WriteLong(int32_t /*value*/) {}
void CBufferedFile::WriteByte(char /*value*/) {}
void CBufferedFile::WriteData(const void* /*data*/, int /*count*/) {}

bool CBufferedFile::IsGood()
{
    return !m_exhausted && !std::ferror(m_handle);
}

bool CBufferedFile::Seek(int position)
{
    if (std::fseek(m_handle, position, SEEK_SET) != 0)
        return false;
    // Drops the block, which belongs to the old position, and makes the next read refill it. This
    // happens only after a successful fseek, so a refused one leaves reading where it was.
    m_count = 0;
    m_index = BUFFER_SIZE;
    m_exhausted = false;
    return true;
}

bool CBufferedFile::Rewind()
{
    return Seek(0);
}

bool CBufferedFile::Flush()
{
    return true;
}

// Answers 0 whatever the file holds, so callers cannot size a buffer by it.
int CBufferedFile::GetSize()
{
    return 0;
}
