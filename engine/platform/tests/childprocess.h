// Test support: runs one side of a two-process test in a forked child while
// the test's own process keeps turning its side, and brings back the text
// the child reports. Tests of two machines on loopback use it: the child is
// the joined machine, the parent the host.
//
// The child runs `child` and reports the text it returns through a pipe,
// then ends at once (_exit: no destructors, no test framework shut-down).
// Meanwhile the parent calls `turn` about once a millisecond until the child
// has ended or the time is up; a child still running then is killed.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

struct SChildProcessRun
{
    // False when the pipe or the fork failed, or the child ran out of time.
    bool ended = false;
    // The child ended by itself with status 0 (its report fully written).
    bool succeeded = false;
    std::string report;
};

inline SChildProcessRun RunChildProcess(const std::function<std::string()>& child,
                                        const std::function<void()>& turn,
                                        std::chrono::seconds timeout)
{
    SChildProcessRun run;
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return run;
    const pid_t pid = fork();
    if (pid < 0) {
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        return run;
    }
    if (pid == 0) {
        close(pipeEnds[0]);
        const std::string report = child();
        const ssize_t written = write(pipeEnds[1], report.data(), report.size());
        _exit(written == static_cast<ssize_t>(report.size()) ? 0 : 1);
    }

    close(pipeEnds[1]);
    fcntl(pipeEnds[0], F_SETFL, O_NONBLOCK);
    const auto drain = [&] {
        char buffer[512];
        for (ssize_t got = 0; (got = read(pipeEnds[0], buffer, sizeof(buffer))) > 0;)
            run.report.append(buffer, static_cast<size_t>(got));
    };
    int status = 0;
    pid_t ended = 0;
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (ended == 0 && std::chrono::steady_clock::now() < end) {
        turn();
        drain();
        ended = waitpid(pid, &status, WNOHANG);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (ended == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    } else {
        run.ended = true;
        run.succeeded = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    drain();
    close(pipeEnds[0]);
    return run;
}
