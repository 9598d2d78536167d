// Runs a test body in a forked child with VORN_GC_PARAMS and VORN_GC_DEBUG set there, and
// collects its exit status and standard error: collector start-up happens once per process.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct ChildResult {
    int status;   // exit status, or 128 + signal
    std::string err;
};

// Runs body in a child with the two variables set (null: unset); its standard error and exit.
// The child is killed after `seconds`.
template <typename Body>
ChildResult run_child(const char *params, const char *debug, Body body, unsigned seconds = 60)
{
    char path[] = "/tmp/sgen-init-XXXXXX";
    int fd = mkstemp(path);
    unlink(path);
    fflush(stderr);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(fd, 2);
        params ? setenv("VORN_GC_PARAMS", params, 1) : unsetenv("VORN_GC_PARAMS");
        debug ? setenv("VORN_GC_DEBUG", debug, 1) : unsetenv("VORN_GC_DEBUG");
        alarm(seconds);
        body();
        fflush(stderr);
        _exit(0);
    }
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    ChildResult result;
    result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    lseek(fd, 0, SEEK_SET);
    char buf[4096];
    ssize_t n;
    while ((n = read(fd, buf, sizeof buf)) > 0)
        result.err.append(buf, (size_t)n);
    close(fd);
    return result;
}

} // namespace
