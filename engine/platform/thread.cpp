#include "engine/platform/thread.h"

#include "engine/platform/exception.h"
#include "engine/platform/log.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <map>
#include <system_error>
#include <vector>

uint32_t GetCurrentThreadId()
{
    return static_cast<uint32_t>(::gettid());
}

namespace {

int GetThreadNice(uint32_t threadId)
{
    errno = 0;
    const int nice = ::getpriority(PRIO_PROCESS, static_cast<id_t>(threadId));
    return errno == 0 ? nice : 0;
}

// Applies a relative priority level (Windows style: +1 above normal, -1 below
// normal) as a nice value around `baseNice`. Raising a thread above its base
// needs privileges; without them the call fails and the thread keeps its
// priority, as an ignored priority request does on every system.
void SetThreadLevel(uint32_t threadId, int baseNice, int32_t level)
{
    const int nice = std::clamp(baseNice - std::clamp(level, -40, 40), -20, 19);
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(threadId), nice);
}

// The level that Start gives an engine priority.
int32_t LevelOfEnginePriority(int32_t priority)
{
    switch (priority) {
    case 1:
        return 0;
    case 2:
        return 1;
    default:
        return -1;
    }
}

uint32_t RunTask(CThreadTask* task, uint32_t creatorId)
{
    if (task == nullptr || GetCurrentThreadId() == creatorId)
        return 0;
    task->Run();
    return 1;
}

} // namespace

// State that the worker shares with its thread object. The worker holds its
// own reference, so a worker detached by the destructor never touches the
// destroyed object.
struct CWinThread::SShared
{
    std::mutex mutex;
    std::condition_variable changed;
    uint32_t threadId = 0;
    bool finished = false;
};

CWinThread::CWinThread()
    : m_shared(std::make_shared<SShared>()), m_creatorId(GetCurrentThreadId()),
      m_creatorNice(GetThreadNice(m_creatorId))
{
}

CWinThread::~CWinThread()
{
    if (!m_worker.joinable())
        return;
    std::unique_lock lock(m_shared->mutex);
    const bool finished = m_shared->changed.wait_for(lock, std::chrono::milliseconds(JOIN_TIMEOUT_MS),
                                                     [this] { return m_shared->finished; });
    lock.unlock();
    if (finished) {
        m_worker.join();
        return;
    }
    TARN_LOG(LOG_KERNEL_DEBUG) << "Thread " << m_threadId << " did not end within " << JOIN_TIMEOUT_MS
                               << " ms and was left running" << std::endl;
    m_worker.detach();
}

void CWinThread::Start()
{
    if (m_threadId != 0)
        return;
    try {
        m_worker = std::thread([shared = m_shared, task = m_task, creatorId = m_creatorId,
                                baseNice = m_creatorNice, level = LevelOfEnginePriority(m_priority)] {
            const uint32_t id = GetCurrentThreadId();
            SetThreadLevel(id, baseNice, level);
            {
                std::lock_guard guard(shared->mutex);
                shared->threadId = id;
            }
            shared->changed.notify_all();
            RunTask(task, creatorId);
            {
                std::lock_guard guard(shared->mutex);
                shared->finished = true;
            }
            shared->changed.notify_all();
        });
    } catch (const std::system_error&) {
        TARN_THROW(CThreadException, "Thread Creation failed!");
    }
    // The id is known once the worker runs, as it is when a thread is created.
    std::unique_lock lock(m_shared->mutex);
    m_shared->changed.wait(lock, [this] { return m_shared->threadId != 0; });
    m_threadId = m_shared->threadId;
}

void CWinThread::Wait()
{
    if (m_worker.joinable())
        m_worker.join();
}

void CWinThread::SetPriority(int32_t priority)
{
    if (IsRunning())
        SetThreadLevel(m_threadId, m_creatorNice, priority);
    m_priority = priority;
}

bool CWinThread::IsRunning()
{
    std::lock_guard guard(m_shared->mutex);
    return m_threadId != 0 && !m_shared->finished;
}

uint32_t CWinThread::Run()
{
    return RunTask(m_task, m_creatorId);
}

const std::string& CNullCriticalSection::GetName() const
{
    static const std::string empty;
    return empty;
}

namespace {

struct SSection
{
    std::shared_ptr<std::recursive_mutex> mutex;
    int32_t count = 0;
};

// Name to section and live count; an entry exists exactly while its count is
// above 0. Ordered by byte-wise comparison, so names differing in case differ.
using CSectionTable = std::map<std::string, SSection>;

struct STables
{
    std::mutex mutex;
    std::unique_ptr<CSectionTable> sections;
};

// Never destroyed, so that lock objects with static storage may still be
// destroyed at program exit.
STables& Tables()
{
    static auto* tables = new STables;
    return *tables;
}

} // namespace

CWinCriticalSection::CWinCriticalSection(std::string name) : m_name(std::move(name))
{
    STables& tables = Tables();
    std::lock_guard guard(tables.mutex);
    if (!tables.sections) {
        TARN_LOG(LOG_KERNEL_DEBUG) << "Warning: Critical section created before system initialized. Memory may leak. "
                                   << std::endl;
        tables.sections = std::make_unique<CSectionTable>();
    }
    SSection& section = (*tables.sections)[m_name];
    if (section.count++ == 0)
        section.mutex = std::make_shared<std::recursive_mutex>();
    m_section = section.mutex;
}

CWinCriticalSection::~CWinCriticalSection()
{
    STables& tables = Tables();
    std::lock_guard guard(tables.mutex);
    if (!tables.sections)
        return;
    const auto found = tables.sections->find(m_name);
    // A table made anew since this object was built does not know its section.
    if (found == tables.sections->end() || found->second.mutex != m_section)
        return;
    if (--found->second.count == 0)
        tables.sections->erase(found);
}

bool CWinCriticalSection::CreateTables()
{
    STables& tables = Tables();
    std::lock_guard guard(tables.mutex);
    if (tables.sections)
        return false;
    tables.sections = std::make_unique<CSectionTable>();
    return true;
}

void CWinCriticalSection::DestroyTables()
{
    STables& tables = Tables();
    std::lock_guard guard(tables.mutex);
    tables.sections.reset();
}

bool CWinCriticalSection::TablesExist()
{
    STables& tables = Tables();
    std::lock_guard guard(tables.mutex);
    return tables.sections != nullptr;
}

int32_t CWinCriticalSection::GetReferenceCount(const std::string& name)
{
    STables& tables = Tables();
    std::lock_guard guard(tables.mutex);
    if (!tables.sections)
        return 0;
    const auto found = tables.sections->find(name);
    return found == tables.sections->end() ? 0 : found->second.count;
}

namespace {
int32_t g_buildWorkers = 0;
} // namespace

void RunInParallel(int32_t count, int32_t workers, const std::function<void(int32_t index, int32_t worker)>& job)
{
    workers = std::max(1, std::min(workers, count));
    std::atomic<int32_t> next{0};
    std::atomic<bool> failed{false};
    std::exception_ptr first;
    std::mutex firstLock;
    const auto work = [&](int32_t worker) {
        for (int32_t index = next++; index < count && !failed; index = next++) {
            try {
                job(index, worker);
            } catch (...) {
                const std::lock_guard<std::mutex> lock(firstLock);
                if (!first)
                    first = std::current_exception();
                failed = true;
            }
        }
    };
    std::vector<std::thread> threads;
    for (int32_t worker = 1; worker < workers; ++worker)
        threads.emplace_back(work, worker);
    work(0);
    for (std::thread& thread : threads)
        thread.join();
    if (first)
        std::rethrow_exception(first);
}

int32_t GetBuildWorkers()
{
    if (g_buildWorkers > 0)
        return g_buildWorkers;
    return static_cast<int32_t>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
}

void SetBuildWorkers(int32_t workers)
{
    g_buildWorkers = std::max(0, workers);
}
