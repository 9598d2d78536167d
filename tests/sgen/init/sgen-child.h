// Runs a test body in a forked child with VORN_GC_PARAMS and VORN_GC_DEBUG set there, and
// collects its exit status and standard error: collector start-up happens once per process.
// With the helpers the child tests share: reading that output, and starting the finalizer
// thread as an attached thread of the thread layer.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <pthread.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "utils/threads/vorn-threads.h"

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

// An address as the collector's messages print it (%p).
inline std::string hex(const void *p)
{
    char buf[32];
    snprintf(buf, sizeof buf, "%p", p);
    return buf;
}

// Whether text holds the lines (substrings) in this order.
inline bool in_order(const std::string &text, const std::vector<std::string> &lines)
{
    size_t at = 0;
    for (const std::string &l : lines) {
        at = text.find(l, at);
        if (at == std::string::npos)
            return false;
        at += l.size();
    }
    return true;
}

struct LoopStart {
    void (*loop)(void *);
    void *arg;
};

inline void *attached_thread_main(void *data)
{
    LoopStart start = *(LoopStart *)data;
    delete (LoopStart *)data;
    vorn_thread_info_attach();
    start.loop(start.arg);
    return nullptr;
}

// The runtime's thread creation for the finalizer thread: a new thread that attaches to the
// thread layer and runs loop(arg).
inline bool create_attached_thread(void (*loop)(void *), void *arg)
{
    pthread_t thread;
    return pthread_create(&thread, nullptr, attached_thread_main, new LoopStart{loop, arg}) == 0;
}

} // namespace
