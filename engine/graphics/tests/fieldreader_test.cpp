/*
 * Runs the field reader over small semicolon-separated tables and checks what each read returns,
 * what it stores and where it stops. The fixture wraps a string in a memory file and hands back a
 * reader; the last test does the same through a file on disc. Reads consume the data in order, so
 * the expectations in a test depend on the ones before them. A read returns true when a semicolon
 * or line feed closed the field, and false when the data ran out first.
 */
#include "engine/graphics/fieldreader.h"

#include "engine/platform/bytebuffer.h"
#include "engine/platform/discfile.h"
#include "engine/platform/memoryfile.h"
#include "engine/platform/tests/tempfolder.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// Readers over texts in memory; each buffer outlives its reader.
class FieldReaderTest : public ::testing::Test
{
protected:
    CFieldReader& Open(const std::string& text)
    {
        // A deque keeps its elements in place as it grows, so the pointer given to the memory file
        // stays valid when a test opens a second reader.
        CByteBuffer& buffer = m_buffers.emplace_back();
        buffer.AppendData(text.data(), static_cast<int>(text.size()));
        return *m_readers.emplace_back(
            std::make_unique<CFieldReader>(std::make_unique<CMemoryFile>(&buffer, false, FILE_KIND_BINARY)));
    }

private:
    // Declared before the readers because members are destroyed in reverse order: the readers go
    // first, while their buffers still exist.
    std::deque<CByteBuffer> m_buffers;
    std::vector<std::unique_ptr<CFieldReader>> m_readers;
};

TEST_F(FieldReaderTest, ReadsIntegerAndTextFieldsOfARecord)
{
    CFieldReader& reader = Open("12;river;3\n");
    int first = 0;
    std::string name;
    int last = 0;
    EXPECT_TRUE(reader.ReadInt(first));
    EXPECT_TRUE(reader.ReadField(name));
    EXPECT_TRUE(reader.ReadInt(last));
    EXPECT_EQ(first, 12);
    EXPECT_EQ(name, "river");
    EXPECT_EQ(last, 3);
    // The line feed closed the third field, so nothing is left. The failed read still clears the
    // string, which held "river".
    EXPECT_FALSE(reader.ReadField(name));
    EXPECT_EQ(name, "");
}

TEST_F(FieldReaderTest, EmptyFieldsReadAsEmpty)
{
    // Five fields: 7, empty and 9 on the first line, then two empty ones on the second, since a
    // lone semicolon separates two fields.
    CFieldReader& reader = Open("7;;9\n;\n");
    int value = 0;
    std::string field = "old";
    EXPECT_TRUE(reader.ReadInt(value));
    EXPECT_EQ(value, 7);
    EXPECT_TRUE(reader.ReadField(field));
    EXPECT_EQ(field, "");
    EXPECT_TRUE(reader.ReadInt(value));
    EXPECT_EQ(value, 9);
    EXPECT_TRUE(reader.ReadField(field));
    EXPECT_EQ(field, "");
    EXPECT_TRUE(reader.ReadField(field));
    EXPECT_EQ(field, "");
}

TEST_F(FieldReaderTest, TellsWhetherTheLastFieldEndedTheLine)
{
    CFieldReader& reader = Open("1;2\n3");
    int value = 0;
    EXPECT_TRUE(reader.ReadInt(value));
    EXPECT_FALSE(reader.LastFieldEndedLine());
    EXPECT_TRUE(reader.ReadInt(value));
    EXPECT_TRUE(reader.LastFieldEndedLine());
    // The 3 is cut off by the end of the data, so this read fails and also resets the line flag
    // that the 2 had set.
    EXPECT_FALSE(reader.ReadInt(value));
    EXPECT_FALSE(reader.LastFieldEndedLine()) << "the end of the data is not a line feed";
}

TEST_F(FieldReaderTest, LastFieldWithoutLineFeedComesBackWithFalse)
{
    CFieldReader& reader = Open("1;Roma");
    int value = 0;
    std::string field;
    EXPECT_TRUE(reader.ReadInt(value));
    // False here does not mean that nothing was read: a caller that drops the string on false
    // would lose "Roma".
    EXPECT_FALSE(reader.ReadField(field));
    EXPECT_EQ(field, "Roma");

    CFieldReader& numbers = Open("5;6");
    EXPECT_TRUE(numbers.ReadInt(value));
    // A marker value that neither field holds, so a write of 6 or 0 by the failing read would
    // show.
    value = 99;
    EXPECT_FALSE(numbers.ReadInt(value));
    EXPECT_EQ(value, 99); // left alone at the end of the data
}

TEST_F(FieldReaderTest, SkipLinesConsumesWholeLines)
{
    CFieldReader& reader = Open("province;name\nheader two\n4;Athens\n");
    EXPECT_TRUE(reader.SkipLines(2));
    int id = 0;
    std::string name;
    EXPECT_TRUE(reader.ReadInt(id));
    EXPECT_TRUE(reader.ReadField(name));
    EXPECT_EQ(id, 4);
    EXPECT_EQ(name, "Athens");
    // Both header lines and the record are consumed, so there is no further line to skip.
    EXPECT_FALSE(reader.SkipLines(1));
}

TEST_F(FieldReaderTest, SkipLinesOfAHeaderWithoutLineFeedFails)
{
    EXPECT_FALSE(Open("province;name").SkipLines(1));
    // Skipping zero lines succeeds even on empty data, because no line feed has to be found.
    EXPECT_TRUE(Open("").SkipLines(0));
}

TEST_F(FieldReaderTest, FieldsKeepBlanksAndCarriageReturns)
{
    CFieldReader& reader = Open(" 8 ;\"quoted\"; name\r\n");
    std::string field;
    EXPECT_TRUE(reader.ReadField(field));
    EXPECT_EQ(field, " 8 ");
    EXPECT_TRUE(reader.ReadField(field));
    EXPECT_EQ(field, "\"quoted\"");
    EXPECT_TRUE(reader.ReadField(field));
    // Only the line feed ends a line; the carriage return before it stays in the text.
    EXPECT_EQ(field, " name\r");
}

TEST_F(FieldReaderTest, IntegersTakeTheLeadingDecimalNumber)
{
    // In turn: trailing letters are ignored, no digits gives 0, a sign is accepted, leading blanks
    // are skipped, and a number too large for an int is clamped.
    CFieldReader& reader = Open("12abc;abc;-5;  42;99999999999\n");
    int value = -1;
    EXPECT_TRUE(reader.ReadInt(value));
    EXPECT_EQ(value, 12);
    EXPECT_TRUE(reader.ReadInt(value));
    EXPECT_EQ(value, 0);
    EXPECT_TRUE(reader.ReadInt(value));
    EXPECT_EQ(value, -5);
    EXPECT_TRUE(reader.ReadInt(value));
    EXPECT_EQ(value, 42);
    EXPECT_TRUE(reader.ReadInt(value));
    EXPECT_EQ(value, 2147483647); // saturates rather than overflowing
}

// Windows-1252 text holds 0xFF as a letter; it must not end the table.
TEST_F(FieldReaderTest, ByteFFIsDataNotTheEnd)
{
    // As a signed char 0xFF equals -1, the usual end-of-file value, so a reader that mixes up the
    // two would stop after the 3.
    CFieldReader& reader = Open("3;\xFFgypt;4\n");
    int value = 0;
    std::string name;
    EXPECT_TRUE(reader.ReadInt(value));
    EXPECT_TRUE(reader.ReadField(name));
    EXPECT_EQ(name, "\xFFgypt");
    EXPECT_TRUE(reader.ReadInt(value));
    EXPECT_EQ(value, 4);
}

TEST(FieldReaderDiscTest, ReadsATableFromDisc)
{
    const std::filesystem::path path = ProcessTempPath("fieldreader_test.csv");
    {
        // The inner scope closes the stream, which flushes the text before the reader opens the
        // file. Binary mode keeps the line feeds as written.
        std::ofstream out(path, std::ios::binary);
        out << "id;name\n1;\xFF" << "a\n2;b";
    }
    {
        // This scope destroys the reader, and with it the file it owns, before the file is
        // removed.
        CFieldReader reader(std::make_unique<CDiscFile>(path.string(), FILE_KIND_BINARY, false));
        EXPECT_TRUE(reader.SkipLines(1));
        int id = 0;
        std::string name;
        EXPECT_TRUE(reader.ReadInt(id));
        EXPECT_TRUE(reader.ReadField(name));
        // The literal is split because a hex escape takes every hex digit that follows; "\xFFa"
        // would be read as one oversized character.
        EXPECT_EQ(name, "\xFF" "a");
        EXPECT_TRUE(reader.ReadInt(id));
        EXPECT_EQ(id, 2);
        EXPECT_FALSE(reader.ReadField(name));
        EXPECT_EQ(name, "b");
    }
    std::filesystem::remove(path);
}

} // namespace
