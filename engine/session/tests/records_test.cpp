/*
 * Checks that version and game records survive being written and read, in text and binary, and
 * that their comparisons use the right fields. Most tests build a record, write it through
 * WriteToBuffer, read it back with MakeReader and compare the text forms, so a field that is not
 * written must be checked by its getter. The checksum tests work on small files in a temporary
 * folder, with byte values chosen so that the sum shows which files were counted.
 */
#include "engine/platform/tests/tempfolder.h"
#include "engine/session/tests/sessiontest.h"

#include "engine/session/gameinfo.h"
#include "engine/session/gameversion.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace sessiontest;

// The text form serves as the comparison value for records, even those that were read from binary.
std::string WriteText(const CPersistent& object)
{
    return ToText(WriteToBuffer(false, [&](CScriptWriter& writer) { object.Write(writer); }));
}

CGameVersion VersionOf(int32_t executable, int32_t data, const std::string& name = "Tarn 1.0")
{
    // The constructor takes just a name, so the checksums are set by reading them as script text.
    // That text has no name key, and the name given here stays.
    CGameVersion version(name);
    CByteBuffer text = BufferOf("executable=" + std::to_string(executable) + " data=" + std::to_string(data));
    MakeReader(text, false)->Read(version);
    return version;
}

// --- Game version ------------------------------------------------------------

TEST(CGameVersionTest, TheDisplayNameHasFourLettersFromTheChecksums)
{
    // A sum of 0 gives four times A. For -100 below, 100 mod 26 = 22 is W, and -100 >> 4 = -7,
    // taken as 7, is H; the larger shifts leave -1, taken as 1, which gives the two Bs.
    EXPECT_EQ(CGameVersion("Tarn 1.0").GetDisplayName(), "Tarn 1.0 (AAAA)");
    // 97: 97 mod 26 = 19, 97 >> 4 = 6, then 0 and 0.
    EXPECT_EQ(VersionOf(100, -3).GetDisplayName(), "Tarn 1.0 (TGAA)");
    // -100: the shifts keep the sign and the remainders are taken without it.
    EXPECT_EQ(VersionOf(-50, -50).GetDisplayName(), "Tarn 1.0 (WHBB)");
    // The sum wraps around in 32 bits.
    EXPECT_EQ(VersionOf(INT32_MAX, 1).GetDisplayName(), VersionOf(INT32_MIN, 0).GetDisplayName());
}

TEST(CGameVersionTest, EqualityNeedsBothChecksumsAndTheExactName)
{
    // Each unequal pair below differs in one thing: a trailing space in the name, the data
    // checksum, or the executable checksum.
    EXPECT_TRUE(VersionOf(1, 2).IsEqual(VersionOf(1, 2)));
    EXPECT_FALSE(VersionOf(1, 2).IsEqual(VersionOf(1, 2, "Tarn 1.0 ")));
    EXPECT_FALSE(VersionOf(1, 2).IsEqual(VersionOf(1, 3)));
    EXPECT_FALSE(VersionOf(1, 2).IsEqual(VersionOf(0, 2)));
}

TEST(CGameVersionTest, WritesTheMinimumValueOnlyWhenPositive)
{
    CGameVersion version = VersionOf(5, 6);
    EXPECT_EQ(WriteText(version), "executable=5\ndata=6\nname=\"Tarn 1.0\"\n");

    CByteBuffer text = BufferOf("minValue=1.5 name=\"vyr3 1.0\"");
    // Reading into a filled record changes just the keys that are present: the checksums stay 5
    // and 6 while the name and the minimum value change. 1.5 is kept as 1500 thousandths and
    // written with three decimals.
    MakeReader(text, false)->Read(version);
    EXPECT_EQ(version.GetMinimumValue().GetThousandths(), 1500);
    EXPECT_EQ(WriteText(version), "executable=5\ndata=6\nname=\"vyr3 1.0\"\nminValue=1.500\n");

    CGameVersion copy;
    CByteBuffer bytes = WriteToBuffer(true, [&](CScriptWriter& writer) { version.Write(writer); });
    MakeReader(bytes, true)->Read(copy);
    EXPECT_TRUE(copy.IsEqual(version));
    EXPECT_EQ(copy.GetMinimumValue(), version.GetMinimumValue());
}

class CGameVersionFileTest : public CTempFolderTest
{
};

TEST_F(CGameVersionFileTest, DataChecksumsAddFileSums)
{
    // Bytes count as unsigned: 1 + 2 + 255 = 258. Taken as signed, 0xFF would be -1 and the sum 2.
    WriteBytes("a.txt", std::string("\x01\x02\xFF", 3));
    CGameVersion version;
    EXPECT_EQ(version.AddDataFileChecksum(At("a.txt")), 258);
    // A missing file adds nothing and is no error. The same file added again counts again, so the
    // total is 2 * 258 = 516.
    EXPECT_EQ(version.AddDataFileChecksum(At("missing.txt")), 0);
    EXPECT_EQ(version.AddDataFileChecksum(At("a.txt")), 258);
    EXPECT_EQ(version.GetDataChecksum(), 516);
}

TEST_F(CGameVersionFileTest, APatternAddsTheMatchingFilesOfItsFolderOnly)
{
    // The values are powers of two, so the sum names the files: 3 = 1 + 2 means a.txt and B.TXT,
    // matched without regard to case. The folder sub.txt fits the pattern but is not counted, nor
    // is the file inside it.
    WriteBytes("a.txt", "\x01");
    WriteBytes("B.TXT", "\x02");
    WriteBytes("c.csv", "\x04");
    std::filesystem::create_directory(m_root / "sub.txt");
    WriteBytes("sub.txt/d.txt", "\x08");

    CGameVersion version;
    version.AddDirectoryChecksum(m_root.string() + "\\*.txt");
    EXPECT_EQ(version.GetDataChecksum(), 3);

    // Without a backslash the pattern names files of the current folder.
    const std::filesystem::path previous = std::filesystem::current_path();
    // The current folder belongs to the whole process, so it is put back before the check, and
    // later tests do not run inside a folder that is about to go.
    std::filesystem::current_path(m_root);
    CGameVersion here;
    here.AddDirectoryChecksum("?.csv");
    std::filesystem::current_path(previous);
    EXPECT_EQ(here.GetDataChecksum(), 4);
}

// --- Game info ---------------------------------------------------------------

const CGameInfo kHosted("LobbySession", "localhost", 1638, "Punic Wars", 0x0100007F, 6, SESSION_MODE_HOST,
                        GAME_STATUS_RUNNING, CGameVersion("Tarn 1.0"));

TEST(CGameInfoTest, ADefaultRecordPlaysAlone)
{
    const CGameInfo info;
    EXPECT_EQ(info.GetMode(), SESSION_MODE_LOCAL);
    EXPECT_EQ(info.GetSessionName(), "INVALID");
    EXPECT_EQ(info.GetGameName(), "NO_GAME");
    EXPECT_EQ(info.GetHostText(), "");
    EXPECT_EQ(info.GetPort(), 0);
}

TEST(CGameInfoTest, WritesSevenKeysAndReadsThemBack)
{
    // The address is written as a plain decimal number: 0x0100007F is 16777343.
    EXPECT_EQ(WriteText(kHosted), "port=1638\ntype=6\nstring_address=\"localhost\"\nstatus=1\n"
                                  "session_name=\"LobbySession\"\naddress=16777343\nbasic_type=1\n");
    for (const bool binary : {false, true}) {
        CGameInfo read;
        CByteBuffer bytes = WriteToBuffer(binary, [&](CScriptWriter& writer) { kHosted.Write(writer); });
        MakeReader(bytes, binary)->Read(read);
        EXPECT_EQ(WriteText(read), WriteText(kHosted));
        // The game name and the version are not among the seven keys, so the record read back
        // keeps its defaults for them. The text comparison cannot show this.
        EXPECT_EQ(read.GetGameName(), "NO_GAME");
        EXPECT_EQ(read.GetVersion().GetName(), "");
    }
}

// A lobby message that carries a game as its last value.
class CCarrier final : public CPersistent
{
public:
    void Write(CScriptWriter& writer) const override
    {
        writer.WriteInt(KEYWORD_VALUE, value);
        writer.WriteObject(KEYWORD_GAME, game);
    }
    void HandleToken(CScriptReader& reader, int32_t keyId) override
    {
        // Reading the nested game must consume its block exactly. Keys the carrier does not know
        // go to the base class.
        if (keyId == KEYWORD_VALUE)
            reader.ReadInt(value);
        else if (keyId == KEYWORD_GAME)
            game.ReadBlock(reader);
        else
            CPersistent::HandleToken(reader, keyId);
    }
    int32_t value = 0;
    CGameInfo game;
};

TEST(CGameInfoTest, ARecordInsideAnotherBlockReadsBackWhole)
{
    CCarrier first;
    first.value = 1;
    first.game = kHosted;
    CCarrier second;
    second.value = 2;
    for (const bool binary : {false, true}) {
        CByteBuffer bytes = WriteToBuffer(binary, [&](CScriptWriter& writer) {
            writer.WriteObject(KEYWORD_MESSAGE, first);
            writer.WriteObject(KEYWORD_MESSAGE, second);
        });
        std::unique_ptr<CScriptReader> reader = MakeReader(bytes, binary);
        CCarrier readFirst;
        CCarrier readSecond;
        // The reader must stand on each message's statement before its block is read. If the inner
        // game took too much or too little, the second carrier would not come out with value 2.
        ASSERT_TRUE(reader->NextStatement());
        readFirst.ReadBlock(*reader);
        ASSERT_TRUE(reader->NextStatement());
        readSecond.ReadBlock(*reader);
        EXPECT_TRUE(reader->HasNoErrors());
        EXPECT_EQ(WriteText(readFirst.game), WriteText(kHosted));
        EXPECT_EQ(readSecond.value, 2);
    }
}

TEST(CGameInfoTest, TheSameGameIsTheSameHostAndPort)
{
    // Differs from kHosted in names, type, mode, status and version, but keeps host, address and
    // port. The moved copy below changes the port alone and is already another game.
    const CGameInfo renamed("Other", "localhost", 1638, "Another name", 0x0100007F, 7, SESSION_MODE_CLIENT,
                            GAME_STATUS_SAVED, CGameVersion());
    CGameInfo moved = kHosted;
    moved.SetPort(1639);
    EXPECT_TRUE(kHosted.IsSameGame(renamed));
    EXPECT_FALSE(kHosted.IsSameGame(moved));

    CGameInfoList list;
    list.Add(renamed);
    EXPECT_TRUE(list.Contains(kHosted));
    EXPECT_FALSE(list.Contains(moved));
}

} // namespace
