// Forked test children (see child-process.h).
#include "child-process.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

namespace child {

// Runs body in a forked child whose output streams feed a pipe, and reads that pipe until end of
// file or the time limit. The child's wait status lands in End, which exit_code and died_by
// decode; shell fills the same structure from a command line.
End run(const std::function<int()> &body, int seconds)
{
    int fds[2];
    if (pipe(fds) != 0)
        return {-1, "pipe failed", 0};
    // Text still buffered at the fork would be copied into the child and turn up in its collected
    // output.
    fflush(stdout);
    fflush(stderr);
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        dup2(fds[1], STDOUT_FILENO);
        dup2(fds[1], STDERR_FILENO);
        int result = body();
        fflush(stdout);
        fflush(stderr);
        // Skips the exit handlers and static destructors inherited from the parent, hence the
        // explicit flushes above.
        _exit(result);
    }
    // While the parent held this end open, read would never report end of file.
    close(fds[1]);
    End end {0, "", pid};
    char buf[4096];
    for (int waited_ms = 0; waited_ms < seconds * 1000;) {
        struct pollfd p = {fds[0], POLLIN, 0};
        if (poll(&p, 1, 100) == 0) {
            waited_ms += 100;
            continue;
        }
        ssize_t n = read(fds[0], buf, sizeof buf);
        if (n <= 0)
            break;
        end.output.append(buf, (size_t)n);
    }
    close(fds[0]);
    if (waitpid(pid, &end.status, WNOHANG) == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &end.status, 0);
    }
    return end;
}

int exit_code(const End &end)
{
    // Signal 9 gives -1009, which cannot collide with an exit status of 0 to 255.
    return WIFEXITED(end.status) ? WEXITSTATUS(end.status) : -1000 - WTERMSIG(end.status);
}

bool died_by(const End &end, int signo)
{
    return WIFSIGNALED(end.status) && WTERMSIG(end.status) == signo;
}

bool has(const std::string &text, const char *part)
{
    return text.find(part) != std::string::npos;
}

End shell(const std::string &command)
{
    End end{-1, "", 0};
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe)
        return end;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0)
        end.output.append(buf, n);
    end.status = pclose(pipe);
    return end;
}

} // namespace child
