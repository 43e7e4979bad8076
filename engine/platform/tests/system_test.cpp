/*
 * Checks the process-wide system object and the products its factory methods make, in three forms:
 * the default that GetSystem supplies when none is installed, a counting test double, and
 * CWinSystem. SetSystem takes ownership and makes the new system current, GetTime reads a shared
 * clock made by that system, and DeleteSystem destroys what was installed and brings the default
 * back. The installed system and hardware info outlive a test body, so the fixture clears both
 * after each test.
 */
#include "engine/platform/system.h"

#include "engine/platform/clock.h"
#include "engine/platform/filesystem.h"
#include "engine/platform/input.h"
#include "engine/platform/thread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <vector>

namespace {

// A system whose clocks report their destruction, to see which clock is shared.
class CCountingClock final : public CClock
{
public:
    // The counter is a reference to a local of the test and must outlive the clock. The time is
    // fixed whatever Start and Stop do, so a test can recognise a clock by the time it reports.
    CCountingClock(int& destroyed, double time) : m_destroyed(destroyed), m_time(time) {}
    ~CCountingClock() override { ++m_destroyed; }
    void Start() override { m_running = true; }
    void Stop() override {}
    void Pause() override {}
    void Restart() override {}
    double GetTime() const override { return m_time; }
    bool IsRunning() const override { return m_running; }

private:
    int& m_destroyed;
    double m_time;
    bool m_running = false;
};

// Hands out clocks with a chosen time and counts its own destruction. CreateCriticalSection is not
// overridden, so calling it on this class reaches the one inherited from CSystem.
class CClockSystem final : public CSystem
{
public:
    CClockSystem(int& clocksDestroyed, int& systemsDestroyed, double time)
        : m_clocksDestroyed(clocksDestroyed), m_systemsDestroyed(systemsDestroyed), m_time(time)
    {
    }
    ~CClockSystem() override { ++m_systemsDestroyed; }

    std::unique_ptr<CClock> CreateClock() override
    {
        return std::make_unique<CCountingClock>(m_clocksDestroyed, m_time);
    }
    std::unique_ptr<CDirectInput> CreateDirectInput() override { return nullptr; }
    std::unique_ptr<CInputHandler> CreateInputHandler(COsWindow*, bool) override { return nullptr; }
    bool HasAudioDevices() const override { return false; }
    std::unique_ptr<CProcess> CreateProcess(std::string) override { return nullptr; }
    std::shared_ptr<CHardwareInfo> GetHardwareInfo() override { return nullptr; }
    void DeleteFile(const std::string&) override {}
    // True for any name, where the default system answers false even for the current folder; a
    // test uses this to tell which object it is calling.
    bool FileExists(const std::string&) override { return true; }
    void SetFileAttributes(const std::string&) override {}
    void CreateDirectory(const std::string&) override {}
    std::unique_ptr<CThread> CreateThread() override { return nullptr; }
    CList<std::string> GetSubdirectories(const std::string&) override { return {}; }
    CList<std::string> GetFiles(const std::string&, std::string, bool) override { return {}; }
    CList<std::string> GetFilesExcept(const std::string&, const CList<std::string>&, std::string) override
    {
        return {};
    }
    std::string GetThreadValue(const std::string&) override { return {}; }
    void SetThreadValue(const std::string&, const std::string&) override {}

private:
    int& m_clocksDestroyed;
    int& m_systemsDestroyed;
    double m_time;
};

} // namespace

class SystemTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // Both are process-wide, so without this a system or hardware info installed by one test
        // would still be there in the next. Installing null brings back the null hardware info.
        DeleteSystem();
        InstallHardwareInfo(nullptr);
    }
};

TEST_F(SystemTest, DefaultSystemStandsInWithNullProducts)
{
    CSystem* system = GetSystem();
    ASSERT_NE(dynamic_cast<CDefaultSystem*>(system), nullptr);
    // The default object is made once and kept: a second call gives the same pointer.
    EXPECT_EQ(GetSystem(), system);

    auto clock = system->CreateClock();
    clock->Start();
    EXPECT_FALSE(clock->IsRunning());
    EXPECT_EQ(clock->GetTime(), 0.0);

    auto keyboard = system->CreateDirectInput();
    EXPECT_NE(dynamic_cast<CNullDirectInput*>(keyboard.get()), nullptr);
    EXPECT_FALSE(keyboard->AnyKeyPressed());
    auto mouse = system->CreateInputHandler(nullptr, true);
    EXPECT_NE(dynamic_cast<CNullInputHandler*>(mouse.get()), nullptr);
    EXPECT_EQ(mouse->GetCursor(), 0);


    auto process = system->CreateProcess("/bin/true");
    EXPECT_FALSE(process->IsRunning());
    EXPECT_FALSE(process->Terminate());

    // Threads and locks come back as null pointers, unlike the clock, input and process products
    // above, which can be called. Code using the default system has to check for this.
    EXPECT_EQ(system->CreateThread(), nullptr);
    EXPECT_EQ(system->CreateCriticalSection("KESTROWIND_LEXER_MUTEX"), nullptr);

    // The current folder does exist, so the answer shows that the default system does not consult
    // the disc.
    EXPECT_FALSE(system->FileExists("."));
    system->CreateDirectory("never\\");
    // Asked of the file system directly, because the default system's own answer would prove
    // nothing.
    EXPECT_FALSE(FileSystem::FileExists("never"));
    EXPECT_TRUE(system->GetSubdirectories(".").IsEmpty());
    EXPECT_TRUE(system->GetFiles(".", "", false).IsEmpty());
    EXPECT_TRUE(system->GetFilesExcept(".", {}, "").IsEmpty());

    system->SetThreadValue("key", "value");
    EXPECT_EQ(system->GetThreadValue("key"), "");

    auto first = system->GetHardwareInfo();
    auto second = system->GetHardwareInfo();
    // Each call makes a new object here, whereas CWinSystem keeps a single one.
    EXPECT_NE(first, second);
    EXPECT_EQ(first->GetTotalPhysicalMemory(), 0u);
    EXPECT_EQ(first->GetFixedDriveName(0), "");

    // No shared clock: engine time stands at 0.
    EXPECT_EQ(system->GetTime(), 0.0L);
}

TEST_F(SystemTest, InterfaceLockNeverExcludes)
{
    int clocks = 0;
    int systems = 0;
    CClockSystem system(clocks, systems, 0.0);
    auto lock = system.CreateCriticalSection("anything");
    ASSERT_NE(lock, nullptr);
    lock->Lock();
    // TryLock runs on another thread while this one holds the lock. On the same thread success
    // would prove little, since a re-entrant lock also lets its holder in again.
    EXPECT_TRUE(std::async(std::launch::async, [&lock] { return lock->TryLock(); }).get());
    EXPECT_EQ(lock->GetName(), "");
}

TEST_F(SystemTest, SetSystemInstallsAndStartsTheSharedClock)
{
    CSystem* stand = GetSystem();
    auto standClock = stand->CreateClock();

    int clocks = 0;
    int systems = 0;
    auto owned = std::make_unique<CClockSystem>(clocks, systems, 2.5);
    // Ownership moves into SetSystem on the next line, so the raw pointer is kept to compare and
    // to call later.
    CSystem* first = owned.get();
    SetSystem(std::move(owned));
    EXPECT_EQ(GetSystem(), first);
    // The time comes from a clock that SetSystem had the new system make. 2.5 is exact in binary,
    // so plain equality holds.
    EXPECT_EQ(GetSystem()->GetTime(), 2.5L);
    // The default object and its products stay usable.
    EXPECT_FALSE(stand->FileExists("."));
    EXPECT_EQ(standClock->GetTime(), 0.0);

    SetSystem(std::make_unique<CClockSystem>(clocks, systems, 7.0));
    EXPECT_EQ(GetSystem()->GetTime(), 7.0L);
    // Installing a second system destroys neither the first one nor its clock, so pointers
    // obtained earlier stay valid until DeleteSystem.
    EXPECT_EQ(clocks, 0);
    EXPECT_EQ(systems, 0);
    EXPECT_TRUE(first->FileExists("x"));

    // This has to happen inside the test body: the clocks and systems count into locals here,
    // which would be gone by the time TearDown destroyed them. Both systems and both clocks go at
    // once.
    DeleteSystem();
    EXPECT_EQ(clocks, 2);
    EXPECT_EQ(systems, 2);
    EXPECT_EQ(GetSystem()->GetTime(), 0.0L);
    EXPECT_NE(dynamic_cast<CDefaultSystem*>(GetSystem()), nullptr);
}

TEST_F(SystemTest, WinSystemMakesRealProducts)
{
    SetSystem(std::make_unique<CWinSystem>());
    CSystem* system = GetSystem();
    EXPECT_GE(system->GetTime(), 0.0L);

    auto clock = system->CreateClock();
    EXPECT_NE(dynamic_cast<CHighPrefWinClock*>(clock.get()), nullptr);
    EXPECT_NE(dynamic_cast<CWinDirectInput*>(system->CreateDirectInput().get()), nullptr);
    EXPECT_NE(dynamic_cast<CWinInputHandler*>(system->CreateInputHandler(nullptr, false).get()), nullptr);

    auto thread = system->CreateThread();
    ASSERT_NE(thread, nullptr);
    // Creating a thread does not start it.
    EXPECT_FALSE(thread->IsRunning());

    // Thirty seconds keeps the process alive well past the next check, and Terminate ends it so
    // the test need not wait.
    auto process = system->CreateProcess("/bin/sleep 30");
    EXPECT_TRUE(process->IsRunning());
    EXPECT_TRUE(process->Terminate());

    EXPECT_TRUE(system->FileExists("."));
    EXPECT_FALSE(system->GetSubdirectories("/").IsEmpty());
}

TEST_F(SystemTest, WinSystemLocksShareTheirSectionByName)
{
    SetSystem(std::make_unique<CWinSystem>());
    // CWinSystem holds a lock of its own, so one reference exists before the test asks for any.
    EXPECT_EQ(CWinCriticalSection::GetReferenceCount(CWinSystem::LOCK_NAME), 1);
    auto first = GetSystem()->CreateCriticalSection("KESTROWIND_LEXER_MUTEX");
    auto second = GetSystem()->CreateCriticalSection("KESTROWIND_LEXER_MUTEX");
    // Two lock objects, one section: equal names share it, and the count gives the number of
    // holders.
    EXPECT_EQ(CWinCriticalSection::GetReferenceCount("KESTROWIND_LEXER_MUTEX"), 2);
    first->Lock();
    // Held through the first object, the section is closed to the second. The attempt needs its
    // own thread, because a Windows critical section lets its owner enter again.
    EXPECT_FALSE(std::async(std::launch::async, [&second] { return second->TryLock(); }).get());
    first->Unlock();
    first.reset();
    second.reset();
    // The tables go only with the last reference. The test's two were released above; this drops
    // the system's own.
    DeleteSystem();
    EXPECT_FALSE(CWinCriticalSection::TablesExist());
}

TEST_F(SystemTest, HardwareInfoIsBuiltOnceAndKept)
{
    SetSystem(std::make_unique<CWinSystem>());
    auto first = GetSystem()->GetHardwareInfo();
    auto second = GetSystem()->GetHardwareInfo();
    EXPECT_EQ(first, second);
    // The object built by the first call is also the installed one, so both ways of asking share
    // it.
    EXPECT_EQ(first, GetInstalledHardwareInfo());
    ASSERT_NE(dynamic_cast<CWinHardwareInfo*>(first.get()), nullptr);

    EXPECT_EQ(first->GetFixedDriveCount(), 1);
    EXPECT_EQ(first->GetFixedDriveName(0), "/");
    // An index past the last drive gives an empty name, and further down a free space of 0, rather
    // than an error.
    EXPECT_EQ(first->GetFixedDriveName(1), "");
    EXPECT_GT(first->GetDriveFreeSpace(0), 0u);
    // With one fixed drive the whole free space is that drive's. Each call
    // reads the volume at its own moment, and other processes may write in
    // between, so the two agree only within a margin.
    const uint64_t driveFree = first->GetDriveFreeSpace(0);
    const uint64_t totalFree = first->GetDriveTotalFreeSpace(0);
    // The values are unsigned, so the smaller is taken from the larger; a plain difference could
    // wrap to a huge number. The margin is 2^30 bytes.
    EXPECT_LT(std::max(driveFree, totalFree) - std::min(driveFree, totalFree), uint64_t{1} << 30);
    EXPECT_EQ(first->GetDriveFreeSpace(5), 0u);
    EXPECT_EQ(first->GetCdDriveCount(), 0);
    EXPECT_EQ(first->GetCdDriveName(0), "");

    EXPECT_GT(first->GetTotalPhysicalMemory(), 0u);
    EXPECT_LE(first->GetAvailablePhysicalMemory(), first->GetTotalPhysicalMemory());
    EXPECT_GT(first->GetTotalVirtualMemory(), 0u);
    EXPECT_LE(first->GetAvailableVirtualMemory(), first->GetTotalVirtualMemory());
    EXPECT_LE(first->GetMemoryLoad(), 100u);
}

TEST_F(SystemTest, InstalledHardwareInfoDefaultsToNullAndIsReplaceable)
{
    auto null = GetInstalledHardwareInfo();
    EXPECT_NE(dynamic_cast<CNullHardwareInfo*>(null.get()), nullptr);
    EXPECT_EQ(GetInstalledHardwareInfo(), null);
    auto real = std::make_shared<CWinHardwareInfo>();
    InstallHardwareInfo(real);
    EXPECT_EQ(GetInstalledHardwareInfo(), real);
    // A holder keeps the replaced object.
    EXPECT_EQ(null->GetFixedDriveCount(), 0);
}

TEST_F(SystemTest, ThreadValuesBelongToTheirThread)
{
    SetSystem(std::make_unique<CWinSystem>());
    CSystem* system = GetSystem();
    EXPECT_EQ(system->GetThreadValue("name"), "");
    system->SetThreadValue("name", "main");
    // Names are case-sensitive: this is a second value and leaves the first alone.
    system->SetThreadValue("Name", "other case");
    EXPECT_EQ(system->GetThreadValue("name"), "main");
    EXPECT_EQ(system->GetThreadValue("Name"), "other case");

    const std::string seen = std::async(std::launch::async, [system] {
                                 const std::string before = system->GetThreadValue("name");
                                 system->SetThreadValue("name", "worker");
                                 return before + "|" + system->GetThreadValue("name");
                             }).get();
    // The part before the bar is what the worker saw first. It is empty although the main thread
    // had already set the name, and the worker's own value does not reach the main thread
    // afterwards.
    EXPECT_EQ(seen, "|worker");
    EXPECT_EQ(system->GetThreadValue("name"), "main");
}

