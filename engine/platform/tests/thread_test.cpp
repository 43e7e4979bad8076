/*
 * Checks the named locks, the worker thread and the parallel loop of thread.h by watching them
 * from a second thread. Lock tests probe from another thread, because the locks are recursive and
 * their holder would get in again. Thread tests hand a worker a task that records what it saw, or
 * one that blocks until released, and read the results after joining. The lock tables are one
 * state for the whole process, so each test that makes them also destroys them.
 */
#include "engine/platform/thread.h"

#include "engine/platform/log.h"
#include "engine/platform/tests/logcapture.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <atomic>
#include <cerrno>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Answers whether another thread could take the lock right now.
bool TryLockFromOtherThread(CCriticalSection& section)
{
    // The async policy matters: a deferred call would run inside get() on the calling thread,
    // where a recursive lock already held would be taken again.
    return std::async(std::launch::async, [&section] {
               const bool taken = section.TryLock();
               // A recursive mutex may be unlocked only by the thread that owns it, so the probe
               // gives it back here.
               if (taken)
                   section.Unlock();
               return taken;
           })
        .get();
}

// On Linux a nice value belongs to a thread, so asking with a thread id reads the caller's own
// value and not one for the whole process.
int CurrentNice()
{
    errno = 0;
    return ::getpriority(PRIO_PROCESS, static_cast<id_t>(GetCurrentThreadId()));
}

class CRecordingTask final : public CThreadTask
{
public:
    void Run() override
    {
        ++m_runs;
        m_threadId = GetCurrentThreadId();
        m_nice = CurrentNice();
    }

    std::atomic<int> m_runs = 0;
    std::atomic<uint32_t> m_threadId = 0;
    std::atomic<int> m_nice = 0;
};

// Runs until released.
class CBlockingTask final : public CThreadTask
{
public:
    void Run() override
    {
        m_release.get_future().wait();
        m_done.set_value();
    }

    std::promise<void> m_release;
    std::promise<void> m_done;
};

} // namespace

class CriticalSectionTest : public ::testing::Test
{
protected:
    // With the tables made first, the lock constructors log no warning.
    void SetUp() override { CWinCriticalSection::CreateTables(); }
    void TearDown() override { CWinCriticalSection::DestroyTables(); }
};

TEST_F(CriticalSectionTest, ObjectsOfOneNameShareOneCountedSection)
{
    auto first = std::make_unique<CWinCriticalSection>("A");
    auto second = std::make_unique<CWinCriticalSection>("A");
    EXPECT_EQ(CWinCriticalSection::GetReferenceCount("A"), 2);
    EXPECT_EQ(second->GetName(), "A");

    first->Lock();
    EXPECT_FALSE(TryLockFromOtherThread(*second));
    first->Unlock();
    EXPECT_TRUE(TryLockFromOtherThread(*second));

    first.reset();
    EXPECT_EQ(CWinCriticalSection::GetReferenceCount("A"), 1);
    second->Lock();
    // The count falls from 2 to 1 without removing the entry, so this object joins the mutex that
    // `second` holds. Had the entry gone with `first`, a fresh mutex would let the probe below
    // succeed.
    CWinCriticalSection third("A");
    EXPECT_FALSE(TryLockFromOtherThread(third));
    second->Unlock();

    second.reset();
    EXPECT_EQ(CWinCriticalSection::GetReferenceCount("A"), 1);
}

TEST_F(CriticalSectionTest, LastObjectRemovesTheName)
{
    {
        CWinCriticalSection first("B");
        CWinCriticalSection second("B");
    }
    EXPECT_EQ(CWinCriticalSection::GetReferenceCount("B"), 0);
}

TEST_F(CriticalSectionTest, NamesDifferingInCaseAreDifferentLocks)
{
    CWinCriticalSection upper("Lock");
    CWinCriticalSection lower("lock");
    upper.Lock();
    EXPECT_TRUE(TryLockFromOtherThread(lower));
    upper.Unlock();
}

TEST_F(CriticalSectionTest, HolderLocksAgainThroughAnyObjectOfTheName)
{
    CWinCriticalSection first("C");
    CWinCriticalSection second("C");
    first.Lock();
    // The depth goes from 1 to 2 here and to 3 with the next Lock; two unlocks bring it back to 1,
    // so the other thread is still shut out until the last one.
    EXPECT_TRUE(second.TryLock());
    second.Lock();
    second.Unlock();
    second.Unlock();
    EXPECT_FALSE(TryLockFromOtherThread(first));
    first.Unlock();
    EXPECT_TRUE(TryLockFromOtherThread(first));
}

TEST(CriticalSectionBeforeSystemTest, WarnsOnceAndMakesTheTables)
{
    // The warning comes only when a constructor finds no tables, so the test means nothing if some
    // are left over.
    ASSERT_FALSE(CWinCriticalSection::TablesExist());
    std::vector<platformtest::SLogLine> lines;
    {
        const platformtest::CLogCapture log;
        {
            CWinCriticalSection first("early");
            CWinCriticalSection second("early");
            EXPECT_TRUE(CWinCriticalSection::TablesExist());
            first.Lock();
            EXPECT_FALSE(TryLockFromOtherThread(second));
            first.Unlock();
        }
        lines = log.GetLines();
    }
    // Lock destructors erase only their entries, so the tables made by the first constructor are
    // still there.
    CWinCriticalSection::DestroyTables();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].channel, LOG_KERNEL_DEBUG);
    EXPECT_EQ(lines[0].text, "Warning: Critical section created before system initialized. Memory may leak. \n");
}

TEST(NullCriticalSectionTest, NeverExcludes)
{
    CNullCriticalSection section;
    section.Lock();
    EXPECT_TRUE(section.TryLock());
    EXPECT_TRUE(TryLockFromOtherThread(section));
    EXPECT_EQ(section.GetName(), "");
}

TEST(ThreadTest, RunRefusesOnTheCreatingThread)
{
    CRecordingTask task;
    CWinThread thread;
    thread.SetTask(&task);
    // RunTask compares thread ids and returns 0 before it touches the task.
    EXPECT_EQ(thread.Run(), 0u);
    EXPECT_EQ(task.m_runs, 0);
}

TEST(ThreadTest, StartRunsTheTaskOnceOnAWorker)
{
    CRecordingTask task;
    CWinThread thread;
    thread.SetTask(&task);
    EXPECT_FALSE(thread.IsRunning());
    thread.Start();
    thread.Start();
    thread.Wait();
    // Start does nothing once the thread id is set, and Wait leaves the id in place, so even a
    // finished thread does not run again.
    thread.Start();
    thread.Wait();
    EXPECT_EQ(task.m_runs, 1);
    EXPECT_NE(task.m_threadId, GetCurrentThreadId());
    EXPECT_EQ(task.m_threadId, thread.GetThreadId());
    EXPECT_FALSE(thread.IsRunning());
}

TEST(ThreadTest, IsRunningWhileTheTaskWorks)
{
    CBlockingTask task;
    CWinThread thread;
    thread.SetTask(&task);
    thread.Start();
    // No race: Start returns only after the worker has published its id, and the worker cannot
    // finish before the release.
    EXPECT_TRUE(thread.IsRunning());
    task.m_release.set_value();
    thread.Wait();
    EXPECT_FALSE(thread.IsRunning());
}

TEST(ThreadTest, WaitOnAThreadNeverStartedReturns)
{
    CWinThread thread;
    thread.Wait();
    EXPECT_FALSE(thread.IsRunning());
}

TEST(ThreadTest, PriorityMapsToTheWorkersNiceValue)
{
    const int base = CurrentNice();
    // Nice values stop at 19, so a step below normal could not be seen from there.
    if (base >= 19)
        GTEST_SKIP() << "already at the lowest priority";

    CRecordingTask below;
    CWinThread unset;
    unset.SetTask(&below);
    unset.Start();
    unset.Wait();
    // The default priority 0 becomes level -1, and base - (-1) is base + 1: from 0 the worker goes
    // to 1.
    EXPECT_EQ(below.m_nice, base + 1);

    CRecordingTask normal;
    CWinThread one;
    // Before Start, 1 is an engine priority and becomes level 0. On a running worker it would be
    // the level itself and ask for base - 1.
    one.SetPriority(1);
    one.SetTask(&normal);
    one.Start();
    one.Wait();
    EXPECT_EQ(normal.m_nice, base);

    // Raising needs privileges; without them the worker stays at its base.
    CRecordingTask above;
    CWinThread two;
    two.SetPriority(2);
    two.SetTask(&above);
    two.Start();
    two.Wait();
    EXPECT_LE(above.m_nice, base);
}

// A worker still busy after the join time-out is left running: the object is
// destroyed, the fact is logged, and the worker finishes later without
// touching the destroyed object (the sanitizers watch for that).
TEST(ThreadTest, DestructorLeavesAStuckWorkerRunningAndLogs)
{
    // Outlives the detached worker's last steps.
    static CBlockingTask task;
    std::vector<platformtest::SLogLine> lines;
    {
        const platformtest::CLogCapture log;
        {
            // The end of this block runs the destructor, which waits out the full time-out because
            // the task is not released yet.
            CWinThread thread;
            thread.SetTask(&task);
            thread.Start();
        }
        lines = log.GetLines();
    }
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].text.find("did not end within 2000 ms"), std::string::npos);

    task.m_release.set_value();
    // Keeps the test from ending before the detached worker has come through its task.
    task.m_done.get_future().wait();
}

// Every index runs once, on a worker numbered within the count, for counts
// of none, fewer than the workers and many; a job's exception reaches the
// caller after the workers stopped.
TEST(RunInParallelTest, EachIndexOnceAndTheFirstFailureThrown)
{
    for (const int32_t count : {0, 1, 3, 1000}) {
        // The worker count is cut to the job count but is at least 1: 3 jobs on 16 workers use 3,
        // and 0 jobs use the calling thread alone.
        for (const int32_t workers : {1, 4, 16}) {
            SCOPED_TRACE(std::to_string(count) + " jobs on " + std::to_string(workers));
            std::vector<std::atomic<int32_t>> runs(static_cast<size_t>(count));
            std::atomic<bool> workerInRange{true};
            RunInParallel(count, workers, [&](int32_t index, int32_t worker) {
                ++runs[static_cast<size_t>(index)];
                if (worker < 0 || worker >= workers)
                    workerInRange = false;
            });
            for (const std::atomic<int32_t>& run : runs)
                EXPECT_EQ(run.load(), 1);
            EXPECT_TRUE(workerInRange);
        }
    }
    EXPECT_THROW(RunInParallel(100, 4,
                               [](int32_t index, int32_t) {
                                   // The throw may happen on any of the four workers; it is stored
                                   // there and thrown again on the calling thread after the joins.
                                   if (index == 10)
                                       throw std::runtime_error("job failed");
                               }),
                 std::runtime_error);
}
