// Runs a test body in a forked child with VORN_GC_PARAMS and VORN_GC_DEBUG set there, and
// collects its exit status and standard error: start-up happens once per process. With the
// helpers the child tests share: starting the whole engine there as the host starts it (the
// collector options from the child's environment), the vtables of the fixture's classes, reading
// that output, and starting threads attached to the thread layer.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <pthread.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "engine/debug-options.h"
#include "engine/host-entry.h"
#include "engine/startup.h"
#include "metadata/class-lookup.h"
#include "sgen/sgen-gc.h"
#include "support/host-start.h"
#include "utils/vorn-error.h"
#include "utils/vorn-threads.h"
#include "vm/vtable.h"

namespace {

constexpr char INIT_FIXTURE[] = SGEN_INIT_FIXTURE_DIR "/SgenInitFix.dll";

// Starts the engine as the host starts it, with the collector options the child's environment
// holds (none when VORN_GC_PARAMS is unset) and the fixture as the entry assembly; the calling
// thread then stays GC-unsafe, as managed code runs.
inline void start_engine_in_child()
{
    mini_parse_debug_option("no-gdb-backtrace");
    std::string tpa = std::string(VORN_CORELIB_DLL) + ":" + INIT_FIXTURE;
    const char *keys[] = {"APP_CONTEXT_BASE_DIRECTORY", "APP_PATHS", "NATIVE_DLL_SEARCH_DIRECTORIES",
                          "TRUSTED_PLATFORM_ASSEMBLIES"};
    const char *values[] = {SGEN_INIT_FIXTURE_DIR, SGEN_INIT_FIXTURE_DIR, SGEN_INIT_FIXTURE_DIR, tpa.c_str()};
    vornvm_initialize(4, keys, values);
    vorn_jit_init_version(INIT_FIXTURE, "v4.0.30319");
    test_host_start::enter_managed_thread();
}

// The vtable of the fixture's class Test.name (after start_engine_in_child); null when the
// class does not load.
inline GCVTable *fixture_vtable(const char *name)
{
    static VornImage *image = test_host_start::open_assembly_image(INIT_FIXTURE);
    VornClass *klass = image ? vorn_class_from_name(image, "Test", name) : nullptr;
    if (!klass)
        return nullptr;
    VornError error;
    error_init(&error);
    VornVtable *vtable = vorn_class_vtable_checked(klass, &error);
    vorn_error_cleanup(&error);
    return vtable;
}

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
