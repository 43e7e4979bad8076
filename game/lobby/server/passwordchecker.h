// Checks password digests against their Argon2id strings on a thread of its
// own, so that the lobby server's thread, which answers everything else,
// never waits for a hash. Checks run one at a time in the order they were
// handed in, and their results come back in that order; the server's thread
// takes them when it next looks.
//
// Thread use: Submit, TakeResults and GetPending on the server's thread;
// the checks on the checker's own thread.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CPasswordChecker
{
public:
    struct SResult
    {
        uint64_t ticket;
        bool right;
    };

    CPasswordChecker();
    // Ends the check that is running and drops the ones waiting.
    ~CPasswordChecker();
    CPasswordChecker(const CPasswordChecker&) = delete;
    CPasswordChecker& operator=(const CPasswordChecker&) = delete;

    // Queues a check of the digest against the hash; its ticket.
    uint64_t Submit(std::string hash, std::string digest);
    // The checks finished since the last call, in the order they were handed in.
    std::vector<SResult> TakeResults();
    // Checks handed in whose results have not been taken.
    size_t GetPending() const;

private:
    struct SJob
    {
        uint64_t ticket;
        std::string hash;
        std::string digest;
    };
    void Run();

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<SJob> m_jobs;
    std::vector<SResult> m_results;
    size_t m_pending = 0;
    uint64_t m_nextTicket = 1;
    bool m_stop = false;
    std::thread m_thread;
};
