// Runs one benchmark program under `vorn` in a child process, its output discarded, and times
// it on the steady clock. A program that does not exit 100 gives a negative time, so a wrong
// path never passes for a fast one.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

extern char **environ;

namespace vorn_child {

constexpr int passed = 100;

// Seconds `vorn PROGRAM MODE` took, or a negative value when it did not exit 100.
inline double run_seconds(const char *vorn_path, const char *program_path, const char *mode)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    char *argv[] = {const_cast<char *>(vorn_path), const_cast<char *>(program_path), const_cast<char *>(mode),
                    nullptr};
    auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    int status = 0;
    bool ran = posix_spawn(&pid, vorn_path, &actions, nullptr, argv, environ) == 0 && waitpid(pid, &status, 0) == pid;
    auto end = std::chrono::steady_clock::now();
    posix_spawn_file_actions_destroy(&actions);
    if (!ran || !WIFEXITED(status) || WEXITSTATUS(status) != passed)
        return -1;
    return std::chrono::duration<double>(end - start).count();
}

// The shortest of several runs (a loaded machine only ever adds time), or a negative value when
// any run failed.
inline double best_seconds(const char *vorn_path, const char *program_path, const char *mode, int runs)
{
    double best = -1;
    for (int i = 0; i < runs; i++) {
        double t = run_seconds(vorn_path, program_path, mode);
        if (t < 0)
            return -1;
        if (best < 0 || t < best)
            best = t;
    }
    return best;
}

} // namespace vorn_child
