// The engine's two concurrency primitives, handed out by the system object:
// CThread, a worker that runs one task object, and CCriticalSection, a named
// recursive lock. Every lock object made with the same name shares one mutex,
// so two parts of the engine that create a lock under the same name exclude
// each other without sharing an object; names are compared byte for byte.
//
// Thread use: lock objects may be locked from any thread. Creating and
// destroying lock objects, and the section tables, are meant for the main
// thread, but the tables carry their own mutex all the same.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

// The operating system's id of the calling thread.
uint32_t GetCurrentThreadId();

// Runs job(index, worker) for every index from 0 to count - 1 on so many
// workers (the calling thread one of them), each taking the next index
// that is left; `worker` is the worker's number, 0 to workers - 1, for
// scratch space of its own. For work whose result does not depend on the
// order. The first exception a job throws is thrown again once all have
// stopped; the indices not started then are skipped.
void RunInParallel(int32_t count, int32_t workers, const std::function<void(int32_t index, int32_t worker)>& job);
// The workers the map's caches are built with: the machine's processors, at
// most eight, unless SetBuildWorkers set a number (1 for a one-thread
// build).
int32_t GetBuildWorkers();
void SetBuildWorkers(int32_t workers);

// The work that a thread runs. The thread never owns or destroys its task.
class CThreadTask
{
public:
    virtual ~CThreadTask() = default;
    virtual void Run() = 0;
};

class CThread
{
public:
    virtual ~CThread() = default;

    // Starts the worker; a thread starts at most once.
    virtual void Start() = 0;
    // Sets the task to run; call it before Start.
    virtual void SetTask(CThreadTask* task) = 0;
    // Blocks until the worker has ended; returns at once when never started.
    virtual void Wait() = 0;
    // Engine priority: 1 normal, 2 above normal, anything else below normal
    // when applied by Start; on a started worker the value is taken as the
    // operating system's own relative level (1 is then above normal).
    virtual void SetPriority(int32_t priority) = 0;
    virtual bool IsRunning() = 0;
    // Runs the task on the calling thread: 1 when it ran, 0 when refused.
    virtual uint32_t Run() = 0;
};

class CWinThread final : public CThread
{
public:
    // The join time-out of the destructor.
    static constexpr uint32_t JOIN_TIMEOUT_MS = 2000;

    CWinThread();
    // Waits for a started worker up to the join time-out. A worker still busy
    // then cannot be ended safely, so it is detached and the fact logged.
    ~CWinThread() override;

    CWinThread(const CWinThread&) = delete;
    CWinThread& operator=(const CWinThread&) = delete;

    // Throws CThreadException "Thread Creation failed!" when no worker can be made.
    void Start() override;
    void SetTask(CThreadTask* task) override { m_task = task; }
    void Wait() override;
    void SetPriority(int32_t priority) override;
    bool IsRunning() override;
    // Refuses (answers 0) on the thread that constructed the object, so a task
    // never runs on its creator; also refuses when no task is set.
    uint32_t Run() override;

    uint32_t GetThreadId() const { return m_threadId; }
    int32_t GetPriority() const { return m_priority; }

private:
    struct SShared;

    std::shared_ptr<SShared> m_shared;
    std::thread m_worker;
    uint32_t m_threadId = 0;
    uint32_t m_creatorId;
    int m_creatorNice;
    CThreadTask* m_task = nullptr;
    int32_t m_priority = 0;
};

class CCriticalSection
{
public:
    virtual ~CCriticalSection() = default;

    // True when the lock was taken; never blocks.
    virtual bool TryLock() = 0;
    // Blocks until the lock is free; the holder may lock again (and must
    // unlock as often).
    virtual void Lock() = 0;
    virtual void Unlock() = 0;
    virtual const std::string& GetName() const = 0;
};

// The lock of a system object that has none to give: every operation
// succeeds without excluding anybody, and its name is empty.
class CNullCriticalSection final : public CCriticalSection
{
public:
    bool TryLock() override { return true; }
    void Lock() override {}
    void Unlock() override {}
    const std::string& GetName() const override;
};

class CWinCriticalSection final : public CCriticalSection
{
public:
    // Shares the section of `name`, or makes it when no lock of that name is
    // alive. Made before the section tables exist (that is, before the system
    // object), it logs a warning and makes the tables itself.
    explicit CWinCriticalSection(std::string name);
    // Releases this object's share; the last one of a name removes the name.
    ~CWinCriticalSection() override;

    CWinCriticalSection(const CWinCriticalSection&) = delete;
    CWinCriticalSection& operator=(const CWinCriticalSection&) = delete;

    bool TryLock() override { return m_section->try_lock(); }
    void Lock() override { m_section->lock(); }
    void Unlock() override { m_section->unlock(); }
    const std::string& GetName() const override { return m_name; }

    // The section tables live from the system object's construction to its
    // destruction. CreateTables answers false when they already exist.
    static bool CreateTables();
    static void DestroyTables();
    static bool TablesExist();
    // The number of live lock objects of `name`; 0 when it has no section.
    static int32_t GetReferenceCount(const std::string& name);

private:
    std::string m_name;
    // Held by each object too, so a lock keeps working even when the tables
    // were destroyed before it.
    std::shared_ptr<std::recursive_mutex> m_section;
};
