// Death tests: tables of fatal cases, and quiet children for binaries that start the engine.
// A death test of the "threadsafe" style runs its statement in a fresh run of the test binary,
// which starts the engine as every run does and with it the engine's SIGABRT handler: the native
// crash report it prints goes to standard output, which the parent does not capture, so every
// expected abort would flood the test's output and push a real failure out of a cut log. In such a
// child the default disposition of SIGABRT comes back: the fatal message still reaches standard
// error (what the death test matches) and the child still dies by SIGABRT, silently.
#pragma once

#include <gtest/gtest.h>

#include <csignal>
#include <cstddef>

namespace test_death_child {

// Whether this run of the binary is the child of a "threadsafe" death test.
inline bool in_death_test_child() { return !GTEST_FLAG_GET(internal_run_death_test).empty(); }

// After the engine started: in a death-test child, an abort ends the process without the report.
inline void abort_quietly_in_death_test_child()
{
    if (!in_death_test_child())
        return;
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(SIGABRT, &action, nullptr);
}

// One fatal misuse in a table of them: what it is, the statement that commits it, and the
// pattern its fatal message must match.
struct FatalCase {
    const char *what;
    void (*action)();
    const char *message;
};

// Runs each case as its own death test; a failure names the case.
template <size_t N> void expect_each_fatal(const FatalCase (&cases)[N])
{
    for (const FatalCase &c : cases)
        EXPECT_DEATH(c.action(), c.message) << c.what;
}

} // namespace test_death_child
