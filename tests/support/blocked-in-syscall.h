// Whether another thread of this process sleeps inside a given system call, read from /proc. A
// test that must act on a thread only once it is blocked (to interrupt the call, say) waits for
// this instead of sleeping for a while: on a busy machine the thread may not have reached the
// call yet after any fixed time.
#pragma once

#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace test_wait {

// Whether the thread tid sleeps in system call number: its /proc syscall line names the call;
// where that file cannot be read, an interruptible sleep is taken as it.
inline bool blocked_in_syscall(pid_t tid, long number)
{
    std::string base = "/proc/self/task/" + std::to_string(tid);
    if (FILE *f = fopen((base + "/syscall").c_str(), "r")) {
        long current = -1;
        int got = fscanf(f, "%ld", &current);
        fclose(f);
        if (got == 1)
            return current == number;
    }
    FILE *f = fopen((base + "/stat").c_str(), "r");
    if (!f)
        return false;
    char line[512] = {};
    size_t n = fread(line, 1, sizeof line - 1, f);
    fclose(f);
    const char *after_name = n ? strrchr(line, ')') : nullptr;
    return after_name && after_name[1] == ' ' && after_name[2] == 'S';
}

inline bool blocked_in_read(pid_t tid) { return blocked_in_syscall(tid, SYS_read); }

// The calling thread's kernel id, the one /proc names it by.
inline pid_t current_tid() { return static_cast<pid_t>(syscall(SYS_gettid)); }

} // namespace test_wait
