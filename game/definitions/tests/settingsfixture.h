// Test helpers: the installed system object (whose file test the settings
// use), a scratch folder and a scoped change of the working directory.
#pragma once

#include "engine/platform/system.h"
#include "engine/platform/tests/tempfolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

// Installs the program's system object for the test's duration.
class CSystemTest : public CTempFolderTest
{
protected:
    void SetUp() override
    {
        CTempFolderTest::SetUp();
        SetSystem(std::make_unique<CWinSystem>());
    }
    void TearDown() override
    {
        DeleteSystem();
        CTempFolderTest::TearDown();
    }
};

// Makes `folder` the working directory until the end of the scope.
class CWorkingDirectory
{
public:
    explicit CWorkingDirectory(const std::filesystem::path& folder) : m_previous(std::filesystem::current_path())
    {
        std::filesystem::current_path(folder);
    }
    ~CWorkingDirectory() { std::filesystem::current_path(m_previous); }

    CWorkingDirectory(const CWorkingDirectory&) = delete;
    CWorkingDirectory& operator=(const CWorkingDirectory&) = delete;

private:
    std::filesystem::path m_previous;
};
