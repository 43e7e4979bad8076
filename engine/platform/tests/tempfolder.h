// Scratch folders of tests under the system's temporary folder (TMPDIR when
// it is set), removed with everything in them whatever way the test ends.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include <stdlib.h>
#include <unistd.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(undefined_behavior_sanitizer)
#define TARN_TEST_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(TARN_TEST_SANITIZED)
#define TARN_TEST_SANITIZED 1
#endif
#ifdef TARN_TEST_SANITIZED
#include <sanitizer/common_interface_defs.h>
#endif

namespace scratchtest
{
// The scratch folders of the process that are still there. The program's end
// removes them: a normal one, exit() from deep in the code under test, or a
// sanitizer's report, none of which runs the test's TearDown. A child the
// test forks removes none of its parent's.
struct SScratchFolders
{
    std::mutex mutex;
    std::set<std::string> paths;
    pid_t owner = ::getpid();
};

void RemoveAllScratchFolders();

inline SScratchFolders& ScratchFolders()
{
    // Never destroyed, so that it outlives every static that holds a folder.
    static SScratchFolders* const folders = [] {
        auto* made = new SScratchFolders;
        std::atexit(RemoveAllScratchFolders);
#ifdef TARN_TEST_SANITIZED
        __sanitizer_set_death_callback(RemoveAllScratchFolders);
#endif
        return made;
    }();
    return *folders;
}

inline void RemoveAllScratchFolders()
{
    SScratchFolders& folders = ScratchFolders();
    // A report may end the program while another thread holds the lock.
    std::unique_lock lock(folders.mutex, std::try_to_lock);
    if (!lock.owns_lock() || folders.owner != ::getpid())
        return;
    for (const std::string& path : folders.paths) {
        std::error_code error;
        std::filesystem::remove_all(path, error);
    }
    folders.paths.clear();
}
} // namespace scratchtest

// A fresh folder "<temporary folder>/<prefix>_XXXXXX", removed with
// everything in it when the object goes, or at the latest when the program
// ends. The path is empty when the folder could not be made.
class CScratchFolder
{
public:
    explicit CScratchFolder(const std::string& prefix)
    {
        std::error_code error;
        std::string pattern = (std::filesystem::temp_directory_path(error) / (prefix + "_XXXXXX")).string();
        if (error || ::mkdtemp(pattern.data()) == nullptr)
            return;
        scratchtest::SScratchFolders& folders = scratchtest::ScratchFolders();
        const std::lock_guard lock(folders.mutex);
        folders.paths.insert(pattern);
        m_path = pattern;
    }
    ~CScratchFolder() { Remove(); }
    CScratchFolder(const CScratchFolder&) = delete;
    CScratchFolder& operator=(const CScratchFolder&) = delete;

    const std::filesystem::path& GetPath() const { return m_path; }

    // Removes the folder now (a folder whose contents cannot all be removed
    // is left to the program's end).
    void Remove()
    {
        if (m_path.empty() || m_owner != ::getpid())
            return;
        std::error_code error;
        std::filesystem::remove_all(m_path, error);
        if (!error) {
            scratchtest::SScratchFolders& folders = scratchtest::ScratchFolders();
            const std::lock_guard lock(folders.mutex);
            folders.paths.erase(m_path.string());
        }
        m_path.clear();
    }

private:
    std::filesystem::path m_path;
    pid_t m_owner = ::getpid();
};

// A path in a scratch folder of this process's own, removed when the program
// ends: ctest runs the tests of one program side by side, each in a process
// of its own.
inline std::string ProcessTempPath(const std::string& name)
{
    static const CScratchFolder folder("tarn_" + std::to_string(::getpid()));
    return (folder.GetPath() / name).string();
}

class CTempFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = std::make_unique<CScratchFolder>("tarn_io");
        m_root = m_folder->GetPath();
        ASSERT_FALSE(m_root.empty());
    }
    void TearDown() override { m_folder.reset(); }

    // The path of a name inside the folder.
    std::string At(const std::string& name) const { return (m_root / name).string(); }

    void WriteBytes(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(m_root / name, std::ios::binary) << bytes;
    }
    std::string ReadBytes(const std::string& name) const
    {
        std::ifstream in(m_root / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    bool Exists(const std::string& name) const { return std::filesystem::exists(m_root / name); }

    std::unique_ptr<CScratchFolder> m_folder;
    std::filesystem::path m_root;
};
