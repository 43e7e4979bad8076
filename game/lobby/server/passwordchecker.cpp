/*
 * The constructor starts a worker thread that sleeps until Submit queues a job or the destructor
 * asks it to stop, and everything the two threads share is guarded by one mutex.
 */
#include "game/lobby/server/passwordchecker.h"

#include "game/lobby/server/passwordhash.h"

#include <sodium.h>

CPasswordChecker::CPasswordChecker() : m_thread([this] { Run(); })
{
}

CPasswordChecker::~CPasswordChecker()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stop = true;
        // Waiting jobs go, but a hash already running cannot be interrupted, so the join below
        // lasts until it ends.
        m_jobs.clear();
    }
    m_wake.notify_all();
    m_thread.join();
}

uint64_t CPasswordChecker::Submit(std::string hash, std::string digest)
{
    uint64_t ticket = 0;
    {
        const std::lock_guard lock(m_mutex);
        ticket = m_nextTicket++;
        m_jobs.push_back({ticket, std::move(hash), std::move(digest)});
        ++m_pending;
    }
    m_wake.notify_one();
    return ticket;
}

std::vector<CPasswordChecker::SResult> CPasswordChecker::TakeResults()
{
    const std::lock_guard lock(m_mutex);
    std::vector<SResult> results = std::move(m_results);
    m_results.clear();
    // The count falls here and not when a check ends, so it covers waiting, running and finished
    // checks.
    m_pending -= results.size();
    return results;
}

size_t CPasswordChecker::GetPending() const
{
    const std::lock_guard lock(m_mutex);
    return m_pending;
}

void CPasswordChecker::Run()
{
    std::unique_lock lock(m_mutex);
    while (true) {
        m_wake.wait(lock, [this] { return m_stop || !m_jobs.empty(); });
        if (m_stop)
            return;
        SJob job = std::move(m_jobs.front());
        m_jobs.pop_front();
        // Hashing without the lock keeps Submit and TakeResults from waiting for it.
        lock.unlock();
        const bool right = VerifyPasswordHash(job.hash, job.digest);
        sodium_memzero(job.digest.data(), job.digest.size());
        lock.lock();
        m_results.push_back({job.ticket, right});
    }
}
