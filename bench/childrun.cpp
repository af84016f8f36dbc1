/*
 * Measures a callable in a forked process and hands the numbers back through a pipe. The child
 * times the work with two clocks, writes a ChildRun as raw bytes and exits; the parent reads them,
 * reaps the child and adds its peak memory. On failure the caller gets a default ChildRun, whose
 * ok is false.
 */
#include "childrun.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

namespace {

double seconds(clockid_t clock)
{
    timespec ts {};
    clock_gettime(clock, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

} // namespace

ChildRun runInChild(const std::function<WorkResult()> &work)
{
    ChildRun run;
    int fds[2];
    if (pipe(fds) != 0)
        return run;
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return run;
    }
    if (pid == 0) {
        close(fds[0]);
        ChildRun mine;
        const double cpu0 = seconds(CLOCK_PROCESS_CPUTIME_ID);
        const double wall0 = seconds(CLOCK_MONOTONIC);
        mine.result = work();
        mine.cpuSeconds = seconds(CLOCK_PROCESS_CPUTIME_ID) - cpu0;
        mine.wallSeconds = seconds(CLOCK_MONOTONIC) - wall0;
        mine.ok = true;
        const ssize_t written = write(fds[1], &mine, sizeof mine);
        // The result is freed by the exit; destructors would only add time nobody measures.
        _exit(written == ssize_t(sizeof mine) ? 0 : 1);
    }
    // If the parent kept this end open, a child that died early would never give end of file, and
    // the read loop would hang.
    close(fds[1]);
    ChildRun theirs;
    size_t got = 0;
    while (got < sizeof theirs) {
        const ssize_t n
            = read(fds[0], reinterpret_cast<char *>(&theirs) + got, sizeof theirs - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += size_t(n);
    }
    close(fds[0]);
    int status = 0;
    rusage usage {};
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) { }
    // Both a complete struct and exit code 0 are needed, so a crash in the work leaves the default
    // result.
    if (got == sizeof theirs && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        run = theirs;
        run.peakRssKiB = usage.ru_maxrss;
    }
    return run;
}
