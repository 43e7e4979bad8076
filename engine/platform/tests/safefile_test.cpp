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
    EXPECT_FALSE(Exists("settings.txt.tmp"));
}

TEST_F(SafeFileTest, OnlyCommitReplacesTheTarget)
{
    // The folders of the path are made; the target appears only on Commit.
    auto file = std::make_unique<CSafeFile>(m_root.string() + "\\save\\game.sav", FILE_KIND_TEXT);
    file->WriteString("date = 1.1.1\n");
    file->Commit();
    file.reset();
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
        const platformtest::CFileSizeLimit fullDisc(16);
        CSafeFile file(At("settings.txt"), FILE_KIND_TEXT);
        // Small enough for the write buffer: only the final flush meets the
        // full disc.
        file.WriteString(std::string(100, 'x'));
        try {
            file.Commit();
        } catch (const CFileException&) {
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
    std::filesystem::create_symlink("real/settings.txt", m_root / "settings.link");
    std::filesystem::create_symlink("settings.link", m_root / "second.link");

    CSafeFile file(At("second.link"), FILE_KIND_TEXT);
    file.WriteString("new\n");
    file.Commit();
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
        EXPECT_THROW(file.WriteData("x", 0), CFileException);
    }
    EXPECT_EQ(ReadBytes("settings.txt"), "old = yes\n");
    EXPECT_FALSE(Exists("settings.txt.tmp"));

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
    CSafeFile file(At("cache"), FILE_KIND_BINARY);
    file.WriteString("data");
    EXPECT_THROW(file.Commit(), CFileException);
    EXPECT_EQ(ReadBytes("cache/keep"), "k");
    EXPECT_FALSE(Exists("cache.tmp"));
}

TEST_F(SafeFileTest, UnwritableFolderThrowsOnOpen)
{
    const std::string path = At("settings.txt/inside");
    try {
        CSafeFile file(path, FILE_KIND_TEXT);
        FAIL();
    } catch (const CFileException& e) {
        EXPECT_EQ(e.GetDescription(), "Could not open file: " + path);
    }
}
