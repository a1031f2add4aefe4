/*
 * Forks a child to do the work, reads its reports through a pipe and ends it with SIGKILL, which
 * it cannot catch.
 */
#include "support/KilledWhileWorking.h"

#include <csignal>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace support {

void KilledWhileWorking(const std::function<void(int report)>& work, int micros, bool awaitFirst, int& last) {
    int pipes[2];
    ASSERT_EQ(pipe(pipes), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipes[0]);
        work(pipes[1]);
        _exit(0);
    }
    // While the parent held a write end, the last loop of reads would block forever instead of
    // meeting the end of the pipe.
    close(pipes[1]);
    if (awaitFirst) {
        int first = 0;
        if (read(pipes[0], &first, sizeof first) != sizeof first) {
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
            close(pipes[0]);
            FAIL() << "the work reported nothing before it ended";
        }
        last = first;
    }
    usleep(static_cast<useconds_t>(micros));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    // Reports written before the kill are still in the pipe, so the last one read is the newest.
    for (int reported = 0; read(pipes[0], &reported, sizeof reported) == sizeof reported;) last = reported;
    close(pipes[0]);
}

}  // namespace support
