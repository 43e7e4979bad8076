/*
 * Exercises CDiscFile and CBufferedFile on real files in a temporary folder, together with the
 * checksum functions. Where both readers must agree, a template or a loop over CFile pointers runs
 * the same steps on each. Files are prepared and inspected with the fixture's own helpers, so
 * reading and writing are checked apart from each other. Failures are provoked with missing files,
 * a folder opened as a file, and /dev/full, and their exact texts are part of what is tested.
 */
#include "engine/platform/discfile.h"

#include "engine/platform/bytebuffer.h"
#include "engine/platform/exception.h"
#include "engine/platform/fileerror.h"
#include "tempfolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <span>
#include <vector>

#include <memory>

namespace {

// Expects `action` to throw a CFileException with exactly `description`.
template <typename Action>
void ExpectFileException(Action action, const std::string& description)
{
    try {
        action();
        // Records the failure without throwing, so it does not land in the handler below. An
        // exception of another type passes through and fails the test by itself.
        ADD_FAILURE() << "no exception, expected: " << description;
    } catch (const CFileException& e) {
        EXPECT_EQ(e.GetDescription(), description);
    }
}

} // namespace

class DiscFileTest : public CTempFolderTest
{
};

TEST_F(DiscFileTest, OpeningAMissingFileThrows)
{
    ExpectFileException([&] { CDiscFile(At("missing.txt"), false); }, "Could not open file: " + At("missing.txt"));
    ExpectFileException([&] { CBufferedFile(At("missing.txt"), false); },
                        "Could not open file: " + At("missing.txt"));
}

TEST_F(DiscFileTest, ConstructorsRecordLastOpenedFileName)
{
    WriteBytes("a.txt", "a");
    CDiscFile disc(At("a.txt"), false);
    EXPECT_EQ(LastOpenedFileName(), At("a.txt"));
    CBufferedFile buffered(At("a.txt"), false);
    EXPECT_EQ(LastOpenedFileName(), At("a.txt"));
    EXPECT_THROW(CDiscFile(At("b.gui"), false), CFileException);
    // The name is recorded although the open failed, so after an error it tells which file was
    // being tried.
    EXPECT_EQ(LastOpenedFileName(), At("b.gui"));
}

TEST_F(DiscFileTest, KindsSetBinaryAndWideFlags)
{
    CDiscFile binary(At("b"), FILE_KIND_BINARY, true);
    // Without a kind the constructor opens a text file; the last argument, true, opens for writing
    // and so creates the files used here.
    CDiscFile text(At("t"), true);
    CDiscFile wide(At("w"), FILE_KIND_WIDE_TEXT, true);
    EXPECT_TRUE(binary.IsBinary());
    EXPECT_FALSE(text.IsBinary());
    EXPECT_FALSE(wide.IsBinary());
    EXPECT_TRUE(wide.IsWide());
    EXPECT_EQ(text.GetLine(), 1);
}

// Both readers: the last byte of a file without a final newline counts; the
// end reads as 0xFF and only then turns IsGood false.
template <typename File>
void CheckEndOfText(const std::string& path)
{
    // Both classes take the same path and write flag, which lets one template serve them.
    File file(path, false);
    EXPECT_EQ(file.ReadChar(), 'a');
    EXPECT_EQ(file.ReadChar(), 'b');
    EXPECT_TRUE(file.IsGood());
    EXPECT_EQ(file.ReadChar(), FILE_END_CHAR);
    EXPECT_FALSE(file.IsGood());
    EXPECT_EQ(file.ReadChar(), FILE_END_CHAR);
    EXPECT_FALSE(file.IsGood());
}

TEST_F(DiscFileTest, LastCharacterWithoutNewlineThenEnd)
{
    WriteBytes("ab.txt", "ab");
    CheckEndOfText<CDiscFile>(At("ab.txt"));
    CheckEndOfText<CBufferedFile>(At("ab.txt"));
}

TEST_F(DiscFileTest, RealFFByteIsToldFromTheEndByIsGood)
{
    WriteBytes("ff", "\xFF");
    CDiscFile disc(At("ff"), FILE_KIND_BINARY, false);
    // A real 0xFF byte and the end give the same value. Only IsGood, asked after the read, tells
    // them apart, so a loop that compares with FILE_END_CHAR alone would stop early on binary
    // data.
    EXPECT_EQ(disc.ReadChar(), FILE_END_CHAR);
    EXPECT_TRUE(disc.IsGood());
    CBufferedFile buffered(At("ff"), false);
    EXPECT_EQ(buffered.ReadChar(), FILE_END_CHAR);
    EXPECT_TRUE(buffered.IsGood());
}

template <typename File>
void CheckLineCounting(const std::string& path)
{
    File file(path, false);
    EXPECT_EQ(file.ReadChar(), 'a');
    EXPECT_EQ(file.GetLine(), 1);
    EXPECT_EQ(file.ReadChar(), '\n');
    // The line number rises with the read after a line break, not with the break itself.
    EXPECT_EQ(file.GetLine(), 1);
    file.UngetChar();
    EXPECT_EQ(file.GetLine(), 0);
    EXPECT_EQ(file.ReadChar(), '\n');
    EXPECT_EQ(file.GetLine(), 1);
    EXPECT_EQ(file.ReadChar(), 'b');
    EXPECT_EQ(file.GetLine(), 2);
    file.UngetChar();
    EXPECT_EQ(file.GetLine(), 2);
    EXPECT_EQ(file.ReadChar(), 'b');
    EXPECT_EQ(file.ReadChar(), FILE_END_CHAR);
}

TEST_F(DiscFileTest, LineCountingWithUngetChar)
{
    WriteBytes("lines.txt", "a\nb");
    CheckLineCounting<CDiscFile>(At("lines.txt"));
    CheckLineCounting<CBufferedFile>(At("lines.txt"));
}

TEST_F(DiscFileTest, BufferedFileOfExactMultipleOfBlockSize)
{
    // The file ends exactly where the second block does, so the end can be found only by a refill
    // that brings nothing. The differing last byte shows that the final position was really
    // reached.
    std::string bytes(2 * CBufferedFile::BUFFER_SIZE, 'x');
    bytes.back() = 'y';
    WriteBytes("block", bytes);
    CBufferedFile file(At("block"), false);
    // ASSERT stops at the first wrong byte; EXPECT would report thousands of them.
    for (size_t i = 0; i + 1 < bytes.size(); ++i)
        ASSERT_EQ(file.ReadChar(), 'x') << i;
    EXPECT_EQ(file.ReadChar(), 'y');
    EXPECT_TRUE(file.IsGood());
    EXPECT_EQ(file.ReadChar(), FILE_END_CHAR);
    EXPECT_FALSE(file.IsGood());
    EXPECT_EQ(file.ReadChar(), FILE_END_CHAR);
}

TEST_F(DiscFileTest, ReadBytesDeliversPushedBackCharacterThenTheRest)
{
    std::string bytes;
    // Three full blocks and a tail of 17 bytes. With the running alphabet, a character lost or
    // doubled at a block border shifts all that follows and shows in the comparison.
    for (int i = 0; i < 3 * CBufferedFile::BUFFER_SIZE + 17; ++i)
        bytes += static_cast<char>('a' + i % 26);
    WriteBytes("blocks", bytes);

    CBufferedFile buffered(At("blocks"), false);
    CDiscFile disc(At("blocks"), FILE_KIND_BINARY, false);
    for (CFile* file : {static_cast<CFile*>(&buffered), static_cast<CFile*>(&disc)}) {
        EXPECT_EQ(file->ReadChar(), bytes[0]);
        // The pushed-back character must come first in the block read; otherwise the text
        // collected below would lack its first letter.
        file->UngetChar();
        std::string read;
        char chunk[5000];
        // A count of 0 ends the loop, and by then the file must also report its end through
        // IsGood.
        while (const int count = file->ReadBytes(chunk, sizeof chunk))
            read.append(chunk, static_cast<size_t>(count));
        EXPECT_EQ(read, bytes);
        EXPECT_FALSE(file->IsGood());
        EXPECT_EQ(file->ReadChar(), FILE_END_CHAR);
    }
}

TEST_F(DiscFileTest, BinaryWritesAndReadsBack)
{
    {
        CDiscFile file(At("data.bin"), FILE_KIND_BINARY, true);
        file.WriteLong(-2);
        file.WriteByte('\x7F');
        file.WriteData("xyz", 3);
        file.WriteString("");
        file.WriteString("s\n");
    }
    // The block above closes the file first, so its buffered bytes are on disk. -2 is FE FF FF FF
    // with the low byte first, and strings are written without a terminator, so the sizes are 4 +
    // 1 + 3 + 0 + 2 = 10.
    EXPECT_EQ(ReadBytes("data.bin"), std::string("\xFE\xFF\xFF\xFF\x7Fxyzs\n", 10));

    CDiscFile file(At("data.bin"), FILE_KIND_BINARY, false);
    EXPECT_EQ(file.GetSize(), 10);
    int32_t value = 0;
    EXPECT_TRUE(file.Read(&value, 4));
    EXPECT_EQ(value, -2);
    // A read of zero bytes counts as failed, even though the file is in order.
    EXPECT_FALSE(file.Read(&value, 0));
    char rest[16];
    // Only 6 bytes are left after the first 4, and a short read reports false. Rewind must then
    // clear the end state, or ReadAll would get nothing.
    EXPECT_FALSE(file.Read(rest, 16));
    EXPECT_TRUE(file.Rewind());
    CByteBuffer all;
    EXPECT_TRUE(file.ReadAll(all));
    EXPECT_EQ(all.GetSize(), 10);
    // The position counts from the start of the file, so 4 skips the long and lands on the 0x7F
    // byte.
    EXPECT_TRUE(file.Seek(4));
    EXPECT_EQ(file.ReadChar(), '\x7F');
}

TEST_F(DiscFileTest, TextFilesAreWrittenWithLineFeedsOnly)
{
    {
        CDiscFile file(At("text.txt"), true);
        file.WriteString("a = 1\nb = 2\n");
    }
    EXPECT_EQ(ReadBytes("text.txt"), "a = 1\nb = 2\n");
}

TEST_F(DiscFileTest, WideTextHasMarkerAndSignExtendedCharacters)
{
    {
        CDiscFile file(At("wide.txt"), FILE_KIND_WIDE_TEXT, true);
        file.WriteString("ab");
        file.WriteString("\xE9");
    }
    // After the two marker bytes each character takes two, low byte first: 'a' is 61 00. The char
    // 0xE9 is negative, so widening fills its high byte with FF. The length 8 is given because the
    // literal contains zero bytes, which would otherwise cut it short.
    EXPECT_EQ(ReadBytes("wide.txt"), std::string("\xFE\xFF\x61\x00\x62\x00\xE9\xFF", 8));
}

TEST_F(DiscFileTest, WideTextOpenedForReadingHoldsNoData)
{
    WriteBytes("wide.txt", "\xFE\xFF\x61\x00");
    CDiscFile file(At("wide.txt"), FILE_KIND_WIDE_TEXT, false);
    // No handle is kept for this kind when reading, so each operation must cope with a null one:
    // reads give the end, false or 0, and a write throws.
    EXPECT_EQ(file.GetHandle(), nullptr);
    EXPECT_EQ(file.ReadChar(), FILE_END_CHAR);
    EXPECT_FALSE(file.IsGood());
    char byte;
    EXPECT_FALSE(file.Read(&byte, 1));
    EXPECT_EQ(file.ReadBytes(&byte, 1), 0);
    EXPECT_EQ(file.GetSize(), 0);
    ExpectFileException([&] { file.WriteByte('x'); }, "Error while writing byte");
}

TEST_F(DiscFileTest, ReadTextNarrowsWideLinesUpToTheFirstEmptyLine)
{
    // The length 24 keeps the zero bytes in the string. The carriage return is dropped, and the
    // empty line after "two" ends the text, so 'x' is never delivered.
    WriteBytes("wide.txt", std::string("\xFF\xFEo\0n\0e\0\r\0\n\0t\0w\0o\0\n\0\n\0x\0", 24));
    // Opened as binary, because a file opened for reading as wide text would hold no data.
    CDiscFile file(At("wide.txt"), FILE_KIND_BINARY, false);
    CByteBuffer buffer;
    EXPECT_TRUE(file.ReadText(buffer));
    EXPECT_EQ(buffer.GetText(), "one\ntwo\n");
}

TEST_F(DiscFileTest, WriteFailuresHaveExactTexts)
{
    CDiscFile file(At("out.bin"), FILE_KIND_BINARY, true);
    // Writing zero bytes is an error even to a file that accepts writes, so callers must skip
    // empty data themselves.
    ExpectFileException([&] { file.WriteData("x", 0); }, "Error while writing data");

    // /dev/full accepts the open but fails every flushed write.
    CDiscFile full("/dev/full", FILE_KIND_BINARY, true, "");
    ::setvbuf(full.GetHandle(), nullptr, _IONBF, 0);
    // With buffering switched off, each write reaches the device at once and fails there; a
    // buffered one would seem to succeed until the flush. Texts are quoted up to 64 characters in
    // the message: the one of 66 below loses its "bc" and gets dots.
    ExpectFileException([&] { full.WriteString("abc"); }, "Error while writing string: abc");
    // A long text is told by its start.
    ExpectFileException([&] { full.WriteString(std::string(64, 'a') + "bc"); },
                        "Error while writing string: " + std::string(64, 'a') + "...");
    ExpectFileException([&] { full.WriteLong(1); }, "Error while writing long");
    ExpectFileException([&] { full.WriteByte('x'); }, "Error while writing byte");
    ExpectFileException([&] { full.WriteData("x", 1); }, "Error while writing data");
}

TEST_F(DiscFileTest, RefusedWritesAndOpensNameTheFileAndTheSystemsReason)
{
    CDiscFile full("/dev/full", FILE_KIND_BINARY, true, "");
    ::setvbuf(full.GetHandle(), nullptr, _IONBF, 0);
    try {
        full.WriteString("culture");
        ADD_FAILURE() << "no exception";
    } catch (const CRefusedFileException& e) {
        // The same refused write is caught as a CFileException in the test above, so handlers for
        // the general type keep working; this type adds the file and the system's reason.
        EXPECT_EQ(e.GetFile(), "/dev/full");
        EXPECT_EQ(e.GetCause(), std::strerror(ENOSPC));
    }
    // A folder in the way of the file's folder.
    WriteBytes("blocked", "a file");
    try {
        CDiscFile(At("blocked/out.txt"), true);
        ADD_FAILURE() << "no exception";
    } catch (const CRefusedFileException& e) {
        EXPECT_EQ(e.GetFile(), At("blocked/out.txt"));
        // "blocked" is a plain file, so the system refuses to treat it as a folder on the path.
        EXPECT_EQ(e.GetCause(), std::strerror(ENOTDIR));
    }
}

TEST_F(DiscFileTest, ReadErrorHasExactText)
{
    // Reading a folder opens but fails with an error, not an end of file.
    std::filesystem::create_directory(m_root / "folder");
    CDiscFile folder(At("folder"), FILE_KIND_BINARY, false);
    char byte;
    ExpectFileException([&] { folder.Read(&byte, 1); }, "Error reading datafile");
}

TEST_F(DiscFileTest, BackslashPathsMapToTheFileSystem)
{
    WriteBytes("Data.TXT", "d");
    // The name also differs in case from the file on disk, so the lookup has to ignore case
    // besides turning the backslash round.
    CDiscFile file(m_root.string() + "\\data.txt", false);
    EXPECT_EQ(file.ReadChar(), 'd');
}

TEST_F(DiscFileTest, MakeDirectoriesWithBackslashes)
{
    // The unnamed object is destroyed at the end of the statement, which closes the file; what
    // stays behind are the folders and the file.
    CDiscFile(m_root.string() + "\\one\\two\\f.txt", true);
    EXPECT_TRUE(Exists("one/two/f.txt"));
}

TEST_F(DiscFileTest, MakeDirectoriesWithSlashThenBackslash)
{
    CDiscFile(m_root.string() + "/one/two\\f.txt", true);
    EXPECT_TRUE(Exists("one/two/f.txt"));
}

TEST_F(DiscFileTest, MakeDirectoriesPassesOverBackslashBeforeLaterSlash)
{
    // The root itself is reached through slashes; then "one\two/" is the next
    // separator, so "one" alone is never created and the open fails.
    const std::string path = m_root.string() + "/one\\two/f.txt";
    ExpectFileException([&] { CDiscFile(path, true); }, "Could not open file: " + path);
    EXPECT_FALSE(Exists("one"));
}

TEST_F(DiscFileTest, MakeDirectoriesSkipsLeadingAndDoubledSeparators)
{
    // The last part of the path is taken as a file name, so "file" is not made as a folder.
    // Doubled separators must not lead to an attempt to create a folder without a name.
    CDiscFile::MakeDirectories(m_root.string() + "//a\\\\b\\file");
    EXPECT_TRUE(Exists("a"));
    EXPECT_FALSE(Exists("file"));
}

TEST_F(DiscFileTest, Checksum)
{
    WriteBytes("empty", "");
    WriteBytes("two", "\x01\xFF");
    EXPECT_EQ(ChecksumFile(At("empty")), 0);
    // Bytes are added as unsigned values: 1 + 255 = 256. As signed chars they would cancel out to
    // 0.
    EXPECT_EQ(ChecksumFile(At("two")), 256);
    // A missing file gives the same 0 as an empty one, so the checksum alone does not show whether
    // the file exists.
    EXPECT_EQ(ChecksumFile(At("missing")), 0);
    WriteBytes("large", std::string(5000, '\xFF'));
    EXPECT_EQ(ChecksumFile(At("large")), 5000 * 255);
}

// The word-wise sum against the byte-wise one: lengths around the 8-byte
// words, the 128-word rounds and the 64 KB read blocks, at every alignment,
// and a file whose sum wraps.
TEST_F(DiscFileTest, ByteSumsMatchAddingEachByte)
{
    // Three full read blocks of 65536 bytes and an odd tail of 21.
    std::vector<unsigned char> bytes(3 * 65536 + 21);
    uint32_t state = 12345;
    for (unsigned char& byte : bytes) {
        // A fixed seed makes each run use the same bytes, so a failure can be repeated. The top
        // byte is taken because the low bits of such a generator repeat after short periods.
        state = state * 1103515245u + 12345u;
        byte = static_cast<unsigned char>(state >> 24);
    }
    for (const size_t length : {0, 1, 7, 8, 9, 1023, 1024, 1025, 128 * 8 - 1, 128 * 8, 128 * 8 + 1, 65535, 65536,
                                65537, 3 * 65536 + 21}) {
        for (const size_t offset : {0, 1, 3, 7}) {
            // The full length fits only at offset 0; the other offsets are passed over for it.
            if (offset + length > bytes.size())
                continue;
            const std::span<const unsigned char> part(bytes.data() + offset, length);
            uint32_t expected = 0;
            for (const unsigned char byte : part)
                expected += byte;
            EXPECT_EQ(SumBytes(part), expected) << length << " bytes at " << offset;
        }
    }
    WriteBytes("random", std::string(bytes.begin(), bytes.end()));
    uint32_t expected = 0;
    for (const unsigned char byte : bytes)
        expected += byte;
    EXPECT_EQ(ChecksumFile(At("random")), static_cast<int32_t>(expected));
    // 17 MB of 0xFF sum past 2^32: the sum wraps.
    const std::vector<unsigned char> ones((1u << 24) + (1u << 20), 0xFF);
    // 17,825,792 bytes of 255 make 4,545,576,960, and taking off 2^32 leaves 250,609,664. The
    // expected value is multiplied in 64 bits and cut down only afterwards.
    EXPECT_EQ(SumBytes(ones), static_cast<uint32_t>(255ull * ones.size()));
}

TEST_F(DiscFileTest, BufferedFileRewindsAndRefusesBlockReads)
{
    WriteBytes("r.txt", "xy");
    CBufferedFile file(At("r.txt"), false);
    EXPECT_EQ(file.ReadChar(), 'x');
    EXPECT_EQ(file.ReadChar(), 'y');
    EXPECT_EQ(file.ReadChar(), FILE_END_CHAR);
    // The end has been reached here, so Rewind must clear that state as well as go back to the
    // first byte.
    EXPECT_TRUE(file.Rewind());
    EXPECT_TRUE(file.IsGood());
    EXPECT_EQ(file.ReadChar(), 'x');
    char byte;
    // The 'y' is still unread, so the false comes from the class and not from the end of the file.
    // Code holding a CBufferedFile has to use ReadChar or ReadBytes instead.
    EXPECT_FALSE(file.Read(&byte, 1));
    CByteBuffer buffer;
    EXPECT_FALSE(file.ReadAll(buffer));
}
