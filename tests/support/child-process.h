// Runs a test body in a forked child whose standard output and error the parent collects, bounded
// in time: faults, signal handlers and process ends stay out of the test process.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>

namespace child {

struct End {
    int status;
    std::string output;
    pid_t pid; // the child's process id (0 when none was made)
};

// The child exits with body's result; it is killed after the given seconds.
End run(const std::function<int()> &body, int seconds = 30);
// The exit status, or -1000 - signal number for a child ended by a signal.
int exit_code(const End &end);
bool died_by(const End &end, int signo);
bool has(const std::string &text, const char *part);
// Runs a shell command line and collects its standard output; status is its wait status as run's
// is (exit_code reads it), pid 0.
End shell(const std::string &command);

} // namespace child
