/*
 * Forks, runs the work in the child and reports whether SIGKILL ended it.
 */
#include "support/KilledProcess.h"

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

namespace sky::test {

bool RunThenKill(const std::function<void()>& work) {
    const pid_t child = fork();
    if (child == -1) return false;
    if (child == 0) {
        work();
        raise(SIGKILL);
        _exit(1);
    }
    int status = 0;
    // A child that exits or crashes inside the work ends differently, giving false.
    return waitpid(child, &status, 0) == child && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

}  // namespace sky::test
