/*
 * Exercises CSafeFile and CSafeFileBatch against real files in a temporary folder. Writes go to a
 * temporary beside the target, named with .tmp added, and Commit puts it in the target's place; a
 * writer that is dropped, discarded or has failed before then leaves the old contents. The fixture
 * gives each test a settings.txt holding "old = yes", so old contents can be told from new. The
 * tests look for the .tmp name as well as the target, since a leftover temporary is a failure too.
 */
#include "engine/platform/safefile.h"

#include "engine/platform/exception.h"
#include "engine/platform/tests/filesizelimit.h"
#include "tempfolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <stdexcept>

class SafeFileTest : public CTempFolderTest
{
protected:
    void SetUp() override
    {
        // The base set-up runs first because WriteBytes needs the temporary folder to exist.
        CTempFolderTest::SetUp();
        WriteBytes("settings.txt", "old = yes\n");
    }
};

TEST_F(SafeFileTest, CommitReplacesTheTarget)
{
    CSafeFile file(At("settings.txt"), FILE_KIND_TEXT);
    file.WriteString("new = yes\n");
    EXPECT_EQ(ReadBytes("settings.txt"), "old = yes\n");
    file.Commit();
    EXPECT_TRUE(file.IsCommitted());
    EXPECT_EQ(ReadBytes("settings.txt"), "new = yes\n");
    // The writer is still alive here, so it is Commit that has cleared the temporary away, not the
    // destructor.
    EXPECT_FALSE(Exists("settings.txt.tmp"));
}

TEST_F(SafeFileTest, OnlyCommitReplacesTheTarget)
{
    // The folders of the path are made; the target appears only on Commit.
    auto file = std::make_unique<CSafeFile>(m_root.string() + "\\save\\game.sav", FILE_KIND_TEXT);
    file->WriteString("date = 1.1.1\n");
    file->Commit();
    // Destruction after a Commit must leave the committed file alone, so the writer is destroyed
    // before the file is read.
    file.reset();
    // The path was given with backslashes, yet the file is found inside a folder named save, so
    // the writer has to treat them as separators.
    EXPECT_EQ(ReadBytes("save/game.sav"), "date = 1.1.1\n");
    EXPECT_FALSE(Exists("save/game.sav.tmp"));

    // Destroyed without Commit: what was written is dropped.
    {
        CSafeFile abandoned(At("settings.txt"), FILE_KIND_TEXT);
        abandoned.WriteString("new = yes\n");
    }
    EXPECT_EQ(ReadBytes("settings.txt"), "old = yes\n");
    EXPECT_FALSE(Exists("settings.txt.tmp"));
}

TEST_F(SafeFileTest, AFinalFlushOnAFullDiscIsReportedByCommit)
{
    bool thrown = false;
    {
        // The old settings.txt has 10 bytes and fits the limit of 16; the 100 characters written
        // below do not. The limit is declared before the writer, so it is destroyed after it and
        // the writer's clean-up still runs under the limit.
        const platformtest::CFileSizeLimit fullDisc(16);
        CSafeFile file(At("settings.txt"), FILE_KIND_TEXT);
        // Small enough for the write buffer: only the final flush meets the
        // full disc.
        file.WriteString(std::string(100, 'x'));
        try {
            file.Commit();
        } catch (const CFileException&) {
            // Kept in a flag so that the outcome is checked once the limit is gone.
            thrown = true;
        }
    }
    EXPECT_TRUE(thrown);
    EXPECT_EQ(ReadBytes("settings.txt"), "old = yes\n");
    EXPECT_FALSE(Exists("settings.txt.tmp"));
}

TEST_F(SafeFileTest, WritingThroughALinkReplacesTheFileItLeadsTo)
{
    std::filesystem::create_directory(m_root / "real");
    WriteBytes("real/settings.txt", "old\n");
    // A relative link target is resolved from the folder that holds the link, so this leads to the
    // file under m_root wherever the test is started from.
    std::filesystem::create_symlink("real/settings.txt", m_root / "settings.link");
    // A link to a link: following a single step would stop at settings.link and replace that link
    // instead of the file.
    std::filesystem::create_symlink("settings.link", m_root / "second.link");

    CSafeFile file(At("second.link"), FILE_KIND_TEXT);
    file.WriteString("new\n");
    file.Commit();
    // is_symlink looks at the name itself without following it, so a link overwritten by a plain
    // file would show here.
    EXPECT_TRUE(std::filesystem::is_symlink(m_root / "settings.link"));
    EXPECT_TRUE(std::filesystem::is_symlink(m_root / "second.link"));
    EXPECT_EQ(ReadBytes("real/settings.txt"), "new\n");
    EXPECT_FALSE(Exists("real/settings.txt.tmp"));
}

TEST_F(SafeFileTest, FailedWriteLeavesTheOldFile)
{
    {
        CSafeFile file(At("settings.txt"), FILE_KIND_BINARY);
        file.WriteString("half");
        // A write of zero bytes counts as failed, which gives a write error without a full disc.
        // The four bytes written before it must not reach the target.
        EXPECT_THROW(file.WriteData("x", 0), CFileException);
    }
    EXPECT_EQ(ReadBytes("settings.txt"), "old = yes\n");
    EXPECT_FALSE(Exists("settings.txt.tmp"));

    // This writer outlives its failed write. The failure is remembered: a caller that swallows the
    // exception and still calls Commit gets another one, and the target stays as it was.
    CSafeFile file(At("settings.txt"), FILE_KIND_BINARY);
    EXPECT_THROW(file.WriteData("x", 0), CFileException);
    try {
        file.Commit();
        FAIL();
    } catch (const CFileException& e) {
        EXPECT_EQ(e.GetDescription(), "Could not replace file: " + At("settings.txt"));
    }
    EXPECT_EQ(ReadBytes("settings.txt"), "old = yes\n");
}

TEST_F(SafeFileTest, ExceptionUnwindingThroughTheWriterLeavesTheOldFile)
{
    try {
        CSafeFile file(At("settings.txt"), FILE_KIND_TEXT);
        file.WriteString("partial");
        // Unwinding destroys the writer before the handler is entered, so the checks below see
        // what the destructor left behind, with no call to Discard.
        throw std::runtime_error("writer failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(ReadBytes("settings.txt"), "old = yes\n");
    EXPECT_FALSE(Exists("settings.txt.tmp"));
}

TEST_F(SafeFileTest, DiscardLeavesTheOldFile)
{
    {
        CSafeFile file(At("settings.txt"), FILE_KIND_TEXT);
        file.WriteString("x");
        // The destructor still runs after this, so it has to cope with a temporary that is already
        // gone.
        file.Discard();
    }
    EXPECT_EQ(ReadBytes("settings.txt"), "old = yes\n");
    EXPECT_FALSE(Exists("settings.txt.tmp"));
}

TEST_F(SafeFileTest, FailedReplaceLeavesTheTargetAndNoTemporary)
{
    // A non-empty folder cannot be replaced by a file.
    std::filesystem::create_directory(m_root / "cache");
    WriteBytes("cache/keep", "k");
    // Opening succeeds, since the temporary is cache.tmp beside the folder; the conflict shows
    // only when Commit tries to take the name cache.
    CSafeFile file(At("cache"), FILE_KIND_BINARY);
    file.WriteString("data");
    EXPECT_THROW(file.Commit(), CFileException);
    EXPECT_EQ(ReadBytes("cache/keep"), "k");
    // The writer is still in scope, so the failed Commit has to remove the temporary itself rather
    // than leave it to the destructor.
    EXPECT_FALSE(Exists("cache.tmp"));
}

TEST_F(SafeFileTest, UnwritableFolderThrowsOnOpen)
{
    // settings.txt is a plain file and cannot serve as a folder, so the constructor throws. The
    // message carries the path the caller gave, not the temporary's name.
    const std::string path = At("settings.txt/inside");
    try {
        CSafeFile file(path, FILE_KIND_TEXT);
        FAIL();
    } catch (const CFileException& e) {
        EXPECT_EQ(e.GetDescription(), "Could not open file: " + path);
    }
}

// A batch: nothing replaces a target before Commit, Commit replaces them all
// and leaves no temporary, and a batch dropped without Commit leaves the old
// files and no temporary.
TEST_F(SafeFileTest, BatchReplacesItsTargetsOnlyOnCommit)
{
    WriteBytes("2-paths.bin", "old two");
    {
        CSafeFileBatch dropped;
        dropped.Add(At("settings.txt"), "dropped", 7);
        dropped.Add(At("2-paths.bin"), "dropped", 7);
    }
    EXPECT_EQ(ReadBytes("settings.txt"), "old = yes\n");
    EXPECT_EQ(ReadBytes("2-paths.bin"), "old two");
    EXPECT_FALSE(Exists("settings.txt.tmp"));
    EXPECT_FALSE(Exists("2-paths.bin.tmp"));

    CSafeFileBatch batch;
    // The last argument is the length in bytes without the closing NUL: ten here, the newline
    // counting as one.
    batch.Add(At("settings.txt"), "new = yes\n", 10);
    // Empty contents are a valid entry, unlike the zero-byte WriteData above: Commit creates the
    // file with nothing in it.
    batch.Add(At("1-paths.bin"), "", 0);
    batch.Add(At("2-paths.bin"), "new two", 7);
    EXPECT_EQ(ReadBytes("settings.txt"), "old = yes\n");
    EXPECT_FALSE(Exists("1-paths.bin"));
    batch.Commit();
    EXPECT_EQ(batch.GetCount(), 0u);
    EXPECT_EQ(ReadBytes("settings.txt"), "new = yes\n");
    EXPECT_TRUE(Exists("1-paths.bin"));
    EXPECT_EQ(ReadBytes("1-paths.bin"), "");
    EXPECT_EQ(ReadBytes("2-paths.bin"), "new two");
    for (const char* name : {"settings.txt.tmp", "1-paths.bin.tmp", "2-paths.bin.tmp"})
        EXPECT_FALSE(Exists(name)) << name;
}

// A file that cannot be written is refused at once and the batch keeps the
// others; a target that cannot be replaced is refused by Commit, the ones
// before it replaced, no temporary left.
TEST_F(SafeFileTest, BatchReportsTheFileThatFails)
{
    CSafeFileBatch batch;
    batch.Add(At("a.bin"), "a", 1);
    try {
        batch.Add(At("settings.txt/inside"), "x", 1);
        FAIL();
    } catch (const CFileException& e) {
        EXPECT_EQ(e.GetDescription(), "Could not open file: " + At("settings.txt/inside"));
    }
    EXPECT_EQ(batch.GetCount(), 1u);

    std::filesystem::create_directory(m_root / "cache");
    WriteBytes("cache/keep", "k");
    // cache.tmp can be written beside the folder, so this Add succeeds and the batch holds a.bin,
    // cache and z.bin in that order.
    batch.Add(At("cache"), "c", 1);
    batch.Add(At("z.bin"), "z", 1);
    try {
        batch.Commit();
        FAIL();
    } catch (const CFileException& e) {
        EXPECT_EQ(e.GetDescription(), "Could not replace file: " + At("cache"));
    }
    // Targets are replaced in the order they were added, and earlier ones are not rolled back:
    // a.bin is new, cache failed, and z.bin does not appear.
    EXPECT_EQ(ReadBytes("a.bin"), "a");
    EXPECT_EQ(ReadBytes("cache/keep"), "k");
    EXPECT_FALSE(Exists("z.bin"));
    for (const char* name : {"a.bin.tmp", "cache.tmp", "z.bin.tmp"})
        EXPECT_FALSE(Exists(name)) << name;
}
