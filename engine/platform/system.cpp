/*
 * Keeps the process-wide system object, its shared clock and the hardware information, and
 * implements the default and the real system. SetSystem installs a system and has it make the
 * clock that GetTime reads; GetSystem falls back to a CDefaultSystem, for which no clock is made.
 * DeleteSystem takes down the systems and clocks but leaves the hardware information installed.
 * The installation functions take no lock themselves, while CWinSystem guards its per-thread
 * values and the change to real hardware information with one named lock. Memory and drive space
 * figures are read from the operating system anew on each query.
 */
#include "engine/platform/system.h"

#include "engine/platform/clock.h"
#include "engine/platform/exception.h"
#include "engine/platform/filesystem.h"
#include "engine/platform/input.h"
#include "engine/platform/thread.h"

#include <sys/resource.h>
#include <sys/statvfs.h>
#include <sys/sysinfo.h>

#include <algorithm>
#include <fstream>
#include <limits>
#include <sstream>

constinit system_detail::SRandomState system_detail::g_randomState;

namespace {

// Process-wide state of the system object. The systems replaced by SetSystem
// stay alive, since objects they made may still be in use, until DeleteSystem.
struct SSystemState
{
    // Not an owner: it points at an object held in `systems`, or is null while nothing is
    // installed.
    CSystem* installed = nullptr;
    std::vector<std::unique_ptr<CSystem>> systems;
    std::unique_ptr<CClock> clock;
    std::vector<std::unique_ptr<CClock>> replacedClocks;
};

// Never destroyed: a system still installed at program exit is left alone
// rather than torn down while other statics are already gone.
SSystemState& State()
{
    static auto* state = new SSystemState;
    return *state;
}

// Null until it is first asked for or installed. It is shared, so a caller's copy outlives a
// replacement.
std::shared_ptr<CHardwareInfo> g_hardwareInfo;

// Holds the section for the length of a scope, so it is released on early returns and exceptions
// too. The section must outlive the lock object.
class CSectionLock
{
public:
    explicit CSectionLock(CCriticalSection& section) : m_section(section) { m_section.Lock(); }
    ~CSectionLock() { m_section.Unlock(); }
    CSectionLock(const CSectionLock&) = delete;
    CSectionLock& operator=(const CSectionLock&) = delete;

private:
    CCriticalSection& m_section;
};

uint32_t Saturate32(uint64_t value)
{
    // A plain cast would keep only the low 32 bits, turning 8 GiB into 0; this gives 4294967295
    // instead.
    return static_cast<uint32_t>(std::min<uint64_t>(value, std::numeric_limits<uint32_t>::max()));
}

// A "Key:   123 kB" line of a /proc status file, in bytes; 0 when missing.
uint64_t ReadProcBytes(const char* file, const std::string& key)
{
    std::ifstream input(file);
    std::string line;
    while (std::getline(input, line)) {
        // The length is checked before the byte after the key is read, and the colon there keeps a
        // key from matching a longer one that begins the same way.
        if (line.compare(0, key.size(), key) != 0 || line.size() <= key.size() || line[key.size()] != ':')
            continue;
        // For "MemAvailable:   2048 kB" the extraction skips the blanks and stops after the
        // digits, giving 2048 * 1024 = 2097152. The unit is not examined, so the key must name a
        // line in kB.
        std::istringstream fields(line.substr(key.size() + 1));
        uint64_t kilobytes = 0;
        fields >> kilobytes;
        return kilobytes * 1024;
    }
    return 0;
}

struct SPhysicalMemory
{
    uint64_t total = 0;
    uint64_t available = 0;
};

SPhysicalMemory ReadPhysicalMemory()
{
    SPhysicalMemory memory;
    struct sysinfo info;
    if (::sysinfo(&info) == 0) {
        // sysinfo counts in units of mem_unit bytes. If the call fails, the total stays 0, which
        // GetMemoryLoad takes as unknown.
        memory.total = static_cast<uint64_t>(info.totalram) * info.mem_unit;
        memory.available = static_cast<uint64_t>(info.freeram) * info.mem_unit;
    }
    // What the kernel estimates can be had without swapping, caches included.
    if (const uint64_t available = ReadProcBytes("/proc/meminfo", "MemAvailable"); available != 0)
        memory.available = available;
    return memory;
}

uint64_t UserAddressSpace()
{
    // The x86-64 and AArch64 user half of the address space, unless limited.
    constexpr uint64_t userSpace = uint64_t{1} << 47;
    struct rlimit limit;
    // A limit larger than the user half is cut to 2^47 bytes, so the result never exceeds what a
    // process could address.
    if (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        return std::min<uint64_t>(limit.rlim_cur, userSpace);
    return userSpace;
}

} // namespace

// Hardware information ----------------------------------------------------

CWinHardwareInfo::CWinHardwareInfo() : m_fixedDrives{"/"}
{
}

std::string CWinHardwareInfo::GetFixedDriveName(int32_t index) const
{
    return index >= 0 && index < GetFixedDriveCount() ? m_fixedDrives[index] : std::string();
}

int32_t CWinHardwareInfo::GetFixedDriveCount() const
{
    return static_cast<int32_t>(m_fixedDrives.size());
}

uint64_t CWinHardwareInfo::GetDriveFreeSpace(int32_t index) const
{
    if (index < 0 || index >= GetFixedDriveCount())
        return 0;
    // The file system is asked on each call, so the figure follows the disc; a failed query reads
    // as no free space.
    struct statvfs info;
    if (::statvfs(m_fixedDrives[index].c_str(), &info) != 0)
        return 0;
    // f_bfree counts blocks of f_frsize bytes, not of f_bsize. It is widened before the product so
    // that large discs do not overflow.
    return static_cast<uint64_t>(info.f_bfree) * info.f_frsize;
}

uint64_t CWinHardwareInfo::GetDriveTotalFreeSpace(int32_t index) const
{
    return GetDriveFreeSpace(index);
}

std::string CWinHardwareInfo::GetCdDriveName(int32_t index) const
{
    return index >= 0 && index < GetCdDriveCount() ? m_cdDrives[index] : std::string();
}

int32_t CWinHardwareInfo::GetCdDriveCount() const
{
    return static_cast<int32_t>(m_cdDrives.size());
}

uint32_t CWinHardwareInfo::GetAvailablePhysicalMemory() const
{
    return Saturate32(ReadPhysicalMemory().available);
}

uint32_t CWinHardwareInfo::GetTotalPhysicalMemory() const
{
    return Saturate32(ReadPhysicalMemory().total);
}

uint32_t CWinHardwareInfo::GetAvailableVirtualMemory() const
{
    const uint64_t total = UserAddressSpace();
    const uint64_t used = ReadProcBytes("/proc/self/status", "VmSize");
    // When the size cannot be read, `used` is 0 and the whole address space counts as free. The
    // comparison keeps the unsigned subtraction from wrapping. The result saturates, so it usually
    // reads 4 GiB - 1 unless the process runs under a small address space limit.
    return Saturate32(total > used ? total - used : 0);
}

uint32_t CWinHardwareInfo::GetTotalVirtualMemory() const
{
    return Saturate32(UserAddressSpace());
}

uint32_t CWinHardwareInfo::GetMemoryLoad() const
{
    const SPhysicalMemory memory = ReadPhysicalMemory();
    // A total of 0 would divide by zero. The two figures can come from different sources, and an
    // available amount above the total would wrap the subtraction below.
    if (memory.total == 0 || memory.available > memory.total)
        return 0;
    // Multiplying before dividing keeps the percentage: 8000 in total with 6000 available gives
    // 2000 * 100 / 8000 = 25. The fraction is dropped.
    return static_cast<uint32_t>((memory.total - memory.available) * 100 / memory.total);
}

std::shared_ptr<CHardwareInfo> GetInstalledHardwareInfo()
{
    // The answer is therefore never null, even after a null pointer was installed.
    if (!g_hardwareInfo)
        g_hardwareInfo = std::make_shared<CNullHardwareInfo>();
    return g_hardwareInfo;
}

void InstallHardwareInfo(std::shared_ptr<CHardwareInfo> info)
{
    g_hardwareInfo = std::move(info);
}

// Installation ------------------------------------------------------------

CSystem* GetSystem()
{
    SSystemState& state = State();
    if (state.installed == nullptr) {
        state.systems.push_back(std::make_unique<CDefaultSystem>());
        state.installed = state.systems.back().get();
    }
    return state.installed;
}

void SetSystem(std::unique_ptr<CSystem> system)
{
    SSystemState& state = State();
    // `system` must not be null, as it is used below. The pointer is taken before the move empties
    // `system`, and is set before CreateClock runs, so code reached from there already gets the
    // new system from GetSystem.
    state.installed = system.get();
    state.systems.push_back(std::move(system));
    std::unique_ptr<CClock> clock = state.installed->CreateClock();
    if (state.clock)
        state.replacedClocks.push_back(std::move(state.clock));
    // The old clock is set aside only once the new one exists: if CreateClock throws, GetTime goes
    // on reading the old clock.
    state.clock = std::move(clock);
    state.clock->Start();
}

void DeleteSystem()
{
    SSystemState& state = State();
    state.installed = nullptr;
    // Clocks are destroyed before the systems that made them. A later GetSystem starts again with
    // a new CDefaultSystem.
    state.clock.reset();
    state.replacedClocks.clear();
    // The newest first: the one installed last goes before those it replaced.
    while (!state.systems.empty())
        state.systems.pop_back();
}

// CSystem -----------------------------------------------------------------

std::unique_ptr<CCriticalSection> CSystem::CreateCriticalSection(std::string)
{
    return std::make_unique<CNullCriticalSection>();
}

long double CSystem::GetTime() const
{
    const SSystemState& state = State();
    // The shared clock is read whichever system object is asked, so a replaced system reports the
    // same time as the installed one.
    return state.clock ? static_cast<long double>(state.clock->GetTime()) : 0.0L;
}

int32_t CSystem::GetRandomSeed() const
{
    return system_detail::g_randomState.seed;
}

void CSystem::SetRandomSeed(int32_t seed)
{
    system_detail::g_randomState.seed = seed;
}

int32_t CSystem::GetRandomCount() const
{
    return system_detail::g_randomState.count;
}

void CSystem::SetRandomCount(int32_t count)
{
    system_detail::g_randomState.count = count;
}

// CDefaultSystem ----------------------------------------------------------

std::unique_ptr<CClock> CDefaultSystem::CreateClock()
{
    return std::make_unique<CNullClock>();
}

std::unique_ptr<CDirectInput> CDefaultSystem::CreateDirectInput()
{
    return std::make_unique<CNullDirectInput>();
}

std::unique_ptr<CInputHandler> CDefaultSystem::CreateInputHandler(COsWindow*, bool)
{
    return std::make_unique<CNullInputHandler>();
}

std::unique_ptr<CProcess> CDefaultSystem::CreateProcess(std::string)
{
    return std::make_unique<CNullProcess>();
}

std::shared_ptr<CHardwareInfo> CDefaultSystem::GetHardwareInfo()
{
    // This object is not installed, so g_hardwareInfo stays as it was and a later CWinSystem can
    // still put the real information there.
    return std::make_shared<CNullHardwareInfo>();
}

std::unique_ptr<CThread> CDefaultSystem::CreateThread()
{
    return nullptr;
}

std::unique_ptr<CCriticalSection> CDefaultSystem::CreateCriticalSection(std::string)
{
    return nullptr;
}

// CWinSystem --------------------------------------------------------------

CWinSystem::CWinSystem()
{
    // The tables come first because the named lock made next depends on them. The virtual call in
    // the constructor reaches CWinSystem's own version, as the object is already a CWinSystem
    // here.
    CWinCriticalSection::CreateTables();
    m_systemLock = CreateCriticalSection(LOCK_NAME);
}

CWinSystem::~CWinSystem()
{
    // Members are destroyed only after the destructor's body, so without this explicit reset the
    // lock would outlive the tables.
    m_systemLock.reset();
    CWinCriticalSection::DestroyTables();
}

std::unique_ptr<CClock> CWinSystem::CreateClock()
{
    return std::make_unique<CHighPrefWinClock>();
}

std::unique_ptr<CDirectInput> CWinSystem::CreateDirectInput()
{
    return std::make_unique<CWinDirectInput>();
}

std::unique_ptr<CInputHandler> CWinSystem::CreateInputHandler(COsWindow* window, bool fullScreen)
{
    return std::make_unique<CWinInputHandler>(window, fullScreen);
}

std::unique_ptr<CProcess> CWinSystem::CreateProcess(std::string commandLine)
{
    return std::make_unique<CWinProcess>(commandLine);
}

std::shared_ptr<CHardwareInfo> CWinSystem::GetHardwareInfo()
{
    CSectionLock lock(*m_systemLock);
    // Only a null object is replaced, so information of another kind installed by the program is
    // kept. The first call builds the real one and later calls reuse it; after a failure the next
    // call tries again.
    if (dynamic_cast<CNullHardwareInfo*>(GetInstalledHardwareInfo().get()) != nullptr) {
        // A failure to build the real one leaves the null one installed.
        try {
            InstallHardwareInfo(std::make_shared<CWinHardwareInfo>());
        } catch (const std::exception&) {
        }
    }
    return GetInstalledHardwareInfo();
}

void CWinSystem::DeleteFile(const std::string& path)
{
    FileSystem::DeleteFile(path);
}

bool CWinSystem::FileExists(const std::string& path)
{
    return FileSystem::FileExists(path);
}

void CWinSystem::SetFileAttributes(const std::string& path)
{
    FileSystem::SetFileAttributes(path);
}

void CWinSystem::CreateDirectory(const std::string& path)
{
    FileSystem::CreateDirectory(path);
}

std::unique_ptr<CThread> CWinSystem::CreateThread()
{
    return std::make_unique<CWinThread>();
}

std::unique_ptr<CCriticalSection> CWinSystem::CreateCriticalSection(std::string name)
{
    return std::make_unique<CWinCriticalSection>(std::move(name));
}

CList<std::string> CWinSystem::GetSubdirectories(const std::string& directory)
{
    return FileSystem::GetSubdirectories(directory);
}

CList<std::string> CWinSystem::GetFiles(const std::string& directory, std::string extension, bool sortByTime)
{
    return FileSystem::GetFiles(directory, extension, sortByTime);
}

CList<std::string> CWinSystem::GetFilesExcept(const std::string& directory, const CList<std::string>& except,
                                              std::string extension)
{
    return FileSystem::GetFilesExcept(directory, except, extension);
}

// The caller must hold m_systemLock and finish with the reference before releasing it: a record or
// key added by another call can move the strings in the vectors and leave the reference dangling.
std::string& CWinSystem::FindThreadValue(const std::string& key)
{
    const uint32_t threadId = GetCurrentThreadId();
    auto record = std::find_if(m_threadValues.begin(), m_threadValues.end(),
                               [threadId](const SThreadValues& values) { return values.threadId == threadId; });
    if (record == m_threadValues.end())
        record = m_threadValues.insert(m_threadValues.end(), SThreadValues{threadId, {}});
    auto& values = record->values;
    auto entry = std::find_if(values.begin(), values.end(), [&key](const auto& pair) { return pair.first == key; });
    if (entry == values.end())
        entry = values.insert(values.end(), {key, std::string()});
    return entry->second;
}

std::string CWinSystem::GetThreadValue(const std::string& key)
{
    CSectionLock lock(*m_systemLock);
    // The result is copied before `lock` is destroyed, so the caller gets a string that later
    // changes do not touch.
    return FindThreadValue(key);
}

void CWinSystem::SetThreadValue(const std::string& key, const std::string& value)
{
    CSectionLock lock(*m_systemLock);
    // The key is found or added first, so storing again under the same key overwrites the value
    // and a thread's record holds no duplicate keys.
    FindThreadValue(key) = value;
}
