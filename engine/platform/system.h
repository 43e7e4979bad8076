// The system object: the one interface through which the engine gets its
// platform objects (clocks, keyboard and mouse objects, sound, music, child
// processes, threads, named locks) and its file-system operations.
//
// GetSystem answers the installed object. Before the program installs its
// CWinSystem (SetSystem) a CDefaultSystem stands in, whose products are null
// objects that do nothing, so early callers never meet a missing system.
// SetSystem also makes and starts the shared clock that GetTime reads.
//
// Every object that a Create operation answers belongs to the caller. The
// system object also keeps the synchronised generator's random seed and draw
// counter (see random.h), process-wide.
//
// Thread use: installing and deleting the system object happen on the main
// thread. CWinSystem's per-thread values and its hardware information are
// guarded by its lock "KESTROWIND_SYSTEM_MUTEX".
#pragma once

#include "engine/platform/list.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CClock;
class CCriticalSection;
class CDirectInput;
class CInputHandler;
class CMusicPlayer;
class COsWindow;
class CProcess;
class CSoundManager;
class CThread;

// Sizes of the machine, in bytes; drive indexes from 0. Memory figures are
// 32-bit and saturate at 4 GiB - 1 on larger machines. An index at or beyond
// the matching count answers the empty string or 0.
class CHardwareInfo
{
public:
    virtual ~CHardwareInfo() = default;

    virtual std::string GetFixedDriveName(int32_t index) const = 0;
    virtual int32_t GetFixedDriveCount() const = 0;
    // Free bytes on the fixed drive.
    virtual uint64_t GetDriveFreeSpace(int32_t index) const = 0;
    // The same value as GetDriveFreeSpace.
    virtual uint64_t GetDriveTotalFreeSpace(int32_t index) const = 0;
    virtual std::string GetCdDriveName(int32_t index) const = 0;
    virtual int32_t GetCdDriveCount() const = 0;
    virtual uint32_t GetAvailablePhysicalMemory() const = 0;
    virtual uint32_t GetTotalPhysicalMemory() const = 0;
    // Free and total user address space.
    virtual uint32_t GetAvailableVirtualMemory() const = 0;
    virtual uint32_t GetTotalVirtualMemory() const = 0;
    // Percentage of physical memory in use, 0 to 100.
    virtual uint32_t GetMemoryLoad() const = 0;
};

// Answers 0 and empty names throughout.
class CNullHardwareInfo final : public CHardwareInfo
{
public:
    std::string GetFixedDriveName(int32_t) const override { return {}; }
    int32_t GetFixedDriveCount() const override { return 0; }
    uint64_t GetDriveFreeSpace(int32_t) const override { return 0; }
    uint64_t GetDriveTotalFreeSpace(int32_t) const override { return 0; }
    std::string GetCdDriveName(int32_t) const override { return {}; }
    int32_t GetCdDriveCount() const override { return 0; }
    uint32_t GetAvailablePhysicalMemory() const override { return 0; }
    uint32_t GetTotalPhysicalMemory() const override { return 0; }
    uint32_t GetAvailableVirtualMemory() const override { return 0; }
    uint32_t GetTotalVirtualMemory() const override { return 0; }
    uint32_t GetMemoryLoad() const override { return 0; }
};

// The machine as the system reports it: one fixed drive, the root file
// system "/"; no CD drives; memory from the kernel's memory counters.
class CWinHardwareInfo final : public CHardwareInfo
{
public:
    CWinHardwareInfo();

    std::string GetFixedDriveName(int32_t index) const override;
    int32_t GetFixedDriveCount() const override;
    uint64_t GetDriveFreeSpace(int32_t index) const override;
    uint64_t GetDriveTotalFreeSpace(int32_t index) const override;
    std::string GetCdDriveName(int32_t index) const override;
    int32_t GetCdDriveCount() const override;
    uint32_t GetAvailablePhysicalMemory() const override;
    uint32_t GetTotalPhysicalMemory() const override;
    uint32_t GetAvailableVirtualMemory() const override;
    uint32_t GetTotalVirtualMemory() const override;
    uint32_t GetMemoryLoad() const override;

private:
    std::vector<std::string> m_fixedDrives;
    std::vector<std::string> m_cdDrives;
};

// The installed hardware information; installs a CNullHardwareInfo when there
// is none. Holders keep an object alive after it is replaced.
std::shared_ptr<CHardwareInfo> GetInstalledHardwareInfo();
void InstallHardwareInfo(std::shared_ptr<CHardwareInfo> info);

class CSystem
{
public:
    CSystem() = default;
    virtual ~CSystem() = default;

    CSystem(const CSystem&) = delete;
    CSystem& operator=(const CSystem&) = delete;

    virtual std::unique_ptr<CClock> CreateClock() = 0;
    virtual std::unique_ptr<CDirectInput> CreateDirectInput() = 0;
    // The full-screen flag of the graphics settings is passed on unchanged.
    virtual std::unique_ptr<CInputHandler> CreateInputHandler(COsWindow* window, bool fullScreen) = 0;
    // A new sound manager and music player: on the machine's devices when the
    // system has them, silent ones otherwise. They read script files (sound
    // definitions, play lists), so they are built in the audio library
    // (engine/platform/audio) above the script library, which defines these
    // two: a program that calls them links that library.
    std::unique_ptr<CSoundManager> CreateSound();
    std::unique_ptr<CMusicPlayer> CreateMusic();
    virtual bool HasAudioDevices() const = 0;
    // The process is started already.
    virtual std::unique_ptr<CProcess> CreateProcess(std::string commandLine) = 0;
    virtual std::shared_ptr<CHardwareInfo> GetHardwareInfo() = 0;
    virtual void DeleteFile(const std::string& path) = 0;
    virtual bool FileExists(const std::string& path) = 0;
    virtual void SetFileAttributes(const std::string& path) = 0;
    virtual void CreateDirectory(const std::string& path) = 0;
    // Not started; null when this system makes no threads.
    virtual std::unique_ptr<CThread> CreateThread() = 0;
    // Null when this system makes no locks; callers then go without one. The
    // interface's own answer is a lock that never excludes anybody.
    virtual std::unique_ptr<CCriticalSection> CreateCriticalSection(std::string name);
    virtual CList<std::string> GetSubdirectories(const std::string& directory) = 0;
    virtual CList<std::string> GetFiles(const std::string& directory, std::string extension, bool sortByTime) = 0;
    virtual CList<std::string> GetFilesExcept(const std::string& directory, const CList<std::string>& except,
                                              std::string extension) = 0;
    // The value the calling thread stored under `key` (keys compare exactly).
    virtual std::string GetThreadValue(const std::string& key) = 0;
    virtual void SetThreadValue(const std::string& key, const std::string& value) = 0;

    // Seconds since the shared clock was started by SetSystem; 0 while there
    // is no shared clock.
    long double GetTime() const;

    // The synchronised generator's seed and draw counter (process-wide).
    int32_t GetRandomSeed() const;
    void SetRandomSeed(int32_t seed);
    int32_t GetRandomCount() const;
    void SetRandomCount(int32_t count);
};

// The installed system object; installs a CDefaultSystem when there is none.
CSystem* GetSystem();
namespace system_detail
{
// The synchronised generator's seed and draw counter: plain values, set up
// before any code runs and never torn down, read on every draw.
struct SRandomState
{
    int32_t seed = 0;
    int32_t count = 0;
};
extern constinit SRandomState g_randomState;
} // namespace system_detail

// Adds 1 to the draw counter (CSystem::GetRandomCount), wrapping round in 32
// bits; the counter is process-wide, so no system object needs to exist.
// Inline: every synchronised draw counts.
inline void CountRandomDraw()
{
    int32_t& count = system_detail::g_randomState.count;
    count = static_cast<int32_t>(static_cast<uint32_t>(count) + 1u);
}
// Installs the system, then makes its shared clock and starts it. A system or
// clock installed before is kept alive, unused, until DeleteSystem.
void SetSystem(std::unique_ptr<CSystem> system);
// Destroys the installed system, the shared clock and every system replaced
// since; afterwards neither a system nor a clock is installed.
void DeleteSystem();

// Stands in while nothing is installed: null products (silent sound and
// music), no files, empty lists.
class CDefaultSystem final : public CSystem
{
public:
    std::unique_ptr<CClock> CreateClock() override;
    std::unique_ptr<CDirectInput> CreateDirectInput() override;
    std::unique_ptr<CInputHandler> CreateInputHandler(COsWindow* window, bool fullScreen) override;
    bool HasAudioDevices() const override { return false; }
    std::unique_ptr<CProcess> CreateProcess(std::string commandLine) override;
    // A new null object on every call.
    std::shared_ptr<CHardwareInfo> GetHardwareInfo() override;
    void DeleteFile(const std::string&) override {}
    bool FileExists(const std::string&) override { return false; }
    void SetFileAttributes(const std::string&) override {}
    void CreateDirectory(const std::string&) override {}
    std::unique_ptr<CThread> CreateThread() override;
    std::unique_ptr<CCriticalSection> CreateCriticalSection(std::string name) override;
    CList<std::string> GetSubdirectories(const std::string&) override { return {}; }
    CList<std::string> GetFiles(const std::string&, std::string, bool) override { return {}; }
    CList<std::string> GetFilesExcept(const std::string&, const CList<std::string>&, std::string) override
    {
        return {};
    }
    std::string GetThreadValue(const std::string&) override { return {}; }
    void SetThreadValue(const std::string&, const std::string&) override {}
};

// The system object of the running program.
class CWinSystem final : public CSystem
{
public:
    static constexpr const char* LOCK_NAME = "KESTROWIND_SYSTEM_MUTEX";

    // Makes the critical-section tables when they do not exist yet, then the
    // system lock.
    CWinSystem();
    // Releases the system lock, then destroys the critical-section tables:
    // every lock made through CreateCriticalSection goes before the system.
    ~CWinSystem() override;

    std::unique_ptr<CClock> CreateClock() override;
    std::unique_ptr<CDirectInput> CreateDirectInput() override;
    std::unique_ptr<CInputHandler> CreateInputHandler(COsWindow* window, bool fullScreen) override;
    bool HasAudioDevices() const override { return true; }
    std::unique_ptr<CProcess> CreateProcess(std::string commandLine) override;
    // The installed hardware information, made the real one on first use.
    std::shared_ptr<CHardwareInfo> GetHardwareInfo() override;
    void DeleteFile(const std::string& path) override;
    bool FileExists(const std::string& path) override;
    void SetFileAttributes(const std::string& path) override;
    void CreateDirectory(const std::string& path) override;
    std::unique_ptr<CThread> CreateThread() override;
    // Every lock of one name shares one recursive mutex.
    std::unique_ptr<CCriticalSection> CreateCriticalSection(std::string name) override;
    CList<std::string> GetSubdirectories(const std::string& directory) override;
    CList<std::string> GetFiles(const std::string& directory, std::string extension, bool sortByTime) override;
    CList<std::string> GetFilesExcept(const std::string& directory, const CList<std::string>& except,
                                      std::string extension) override;
    // Both under the system lock: find or add the calling thread's record and
    // the key (with an empty value).
    std::string GetThreadValue(const std::string& key) override;
    void SetThreadValue(const std::string& key, const std::string& value) override;

private:
    struct SThreadValues
    {
        uint32_t threadId;
        std::vector<std::pair<std::string, std::string>> values;
    };

    std::string& FindThreadValue(const std::string& key);

    // In order of first use; records stay after their thread has ended.
    std::vector<SThreadValues> m_threadValues;
    std::unique_ptr<CCriticalSection> m_systemLock;
};
