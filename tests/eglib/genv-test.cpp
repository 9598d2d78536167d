// Tests of the environment helpers. The temporary directory is computed once per process, so
// those cases run in child processes with the variables set inside the child.
#include "eglib/genv.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <pthread.h>
#include <thread>
#include <string>
#include <vector>
#include <unistd.h>

#include "owned-text.h"

namespace {

// Exercises the environment, directory and sleep helpers against the real process state. Cases
// that change the working directory or depend on the first temporary directory lookup run inside
// EXPECT_EXIT, where a child does the work and reports through its exit code. That keeps such
// changes out of the other tests. The sleep test stays in this process and must put back the
// signal handler it replaces.
TEST(Getenv, CopiesValuesAndTellsUnsetFromEmpty) {
    setenv("VORN_GENV_TEST_SET", "value", 1);
    setenv("VORN_GENV_TEST_EMPTY", "", 1);
    unsetenv("VORN_GENV_TEST_UNSET");
    char *value = vorneg_g_getenv("VORN_GENV_TEST_SET");
    ASSERT_NE(value, nullptr);
    // The result has to be a separate copy, so its address must differ from the one the C library
    // returns for the same variable.
    EXPECT_NE(value, getenv("VORN_GENV_TEST_SET"));
    EXPECT_EQ(take(value), "value");
    EXPECT_EQ(take(vorneg_g_getenv("VORN_GENV_TEST_EMPTY")), "");
    EXPECT_EQ(vorneg_g_getenv("VORN_GENV_TEST_UNSET"), nullptr);
    EXPECT_TRUE(vorneg_g_hasenv("VORN_GENV_TEST_EMPTY"));
    EXPECT_FALSE(vorneg_g_hasenv("VORN_GENV_TEST_UNSET"));
}

// One row of the lookup table: the three variables to set up, and the directory that must come
// back. The name becomes the suffix of the test's name.
struct TmpCase {
    const char *name;
    const char *tmpdir, *tmp, *temp; // null: unset
    const char *expected;
};

class TmpDir : public ::testing::TestWithParam<TmpCase> {};

TEST_P(TmpDir, FirstSetVariableWinsAndIsKept) {
    const TmpCase &c = GetParam();
    // A fresh process: the temporary directory is computed once per process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The variables are tried in the order TMPDIR, TMP, TEMP, with /tmp as the last resort. The
    // child then changes TMPDIR and asks again; comparing the two pointers, not just the text,
    // shows that the first answer is kept.
    EXPECT_EXIT(
        {
            auto apply = [](const char *name, const char *value) {
                // Null has to remove the variable actively, or a value inherited from the
                // surrounding environment would decide the case.
                if (value)
                    setenv(name, value, 1);
                else
                    unsetenv(name);
            };
            apply("TMPDIR", c.tmpdir);
            apply("TMP", c.tmp);
            apply("TEMP", c.temp);
            const char *first = vorneg_g_get_tmp_dir();
            setenv("TMPDIR", "/changed", 1);
            const char *second = vorneg_g_get_tmp_dir();
            exit(strcmp(first, c.expected) == 0 && first == second ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// For example, the "temp" row unsets TMPDIR and TMP, so /t3 from TEMP is expected.
INSTANTIATE_TEST_SUITE_P(Table, TmpDir,
                         ::testing::Values(TmpCase{"tmpdir", "/t1", "/t2", "/t3", "/t1"},
                                           TmpCase{"tmp", nullptr, "/t2", "/t3", "/t2"},
                                           TmpCase{"temp", nullptr, nullptr, "/t3", "/t3"},
                                           TmpCase{"none", nullptr, nullptr, nullptr, "/tmp"},
                                           TmpCase{"empty_counts", "", "/t2", nullptr, ""}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(TmpDirConcurrency, RacingFirstCallsShareOneResult) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Eight threads may all make the first call at once. Each writes only its own slot, and the
    // slots are read after the joins, so the test adds no race of its own. All pointers must be
    // equal, which fails if two threads each publish their own string.
    EXPECT_EXIT(
        {
            setenv("TMPDIR", "/raced", 1);
            constexpr int thread_count = 8;
            const char *seen[thread_count] = {};
            std::vector<std::thread> threads;
            for (int i = 0; i < thread_count; i++)
                threads.emplace_back([&seen, i] { seen[i] = vorneg_g_get_tmp_dir(); });
            for (std::thread &thread : threads)
                thread.join();
            bool same = true;
            for (const char *dir : seen)
                same = same && dir == seen[0] && strcmp(dir, "/raced") == 0;
            exit(same ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(CurrentDir, MatchesGetcwdForLongPaths) {
    // Eight components of 46 characters make a path of more than 368 bytes, so a small fixed
    // buffer cannot hold it. The directory is read before the tree is removed, because getcwd
    // fails once it is gone. Exit code 2 means the setup failed, 1 that the path differed.
    EXPECT_EXIT(
        {
            std::string deep = "/tmp/vorn-genv-" + std::to_string(getpid());
            for (int i = 0; i < 8; i++)
                deep += "/a-rather-long-directory-name-to-pass-32-bytes";
            std::filesystem::create_directories(deep);
            if (chdir(deep.c_str()) != 0)
                exit(2);
            std::string cwd = take(vorneg_g_get_current_dir());
            std::filesystem::remove_all("/tmp/vorn-genv-" + std::to_string(getpid()));
            exit(cwd == deep ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(CurrentDir, RemovedDirectoryGivesDot) {
    // The child removes the directory it stands in, so getcwd has no path to report and the helper
    // falls back to a dot.
    EXPECT_EXIT(
        {
            std::string dir = "/tmp/vorn-genv-gone-" + std::to_string(getpid());
            std::filesystem::create_directory(dir);
            if (chdir(dir.c_str()) != 0)
                exit(2);
            std::filesystem::remove(dir);
            exit(take(vorneg_g_get_current_dir()) == "." ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// Does nothing, but has to be a real handler: an ignored signal would not interrupt the sleep, and
// the default action of SIGUSR1 ends the process.
void ignore_signal(int) {}

TEST(Usleep, SleepsTheWholeTimeDespiteSignals) {
    struct sigaction action = {};
    action.sa_handler = ignore_signal;
    struct sigaction previous;
    sigaction(SIGUSR1, &action, &previous);
    // Taken here because pthread_self inside the lambda would name the interrupting thread.
    pthread_t sleeper = pthread_self();
    auto start = std::chrono::steady_clock::now();
    // Five signals about 10 ms apart should all land within the 120 ms sleep. A helper that gives
    // up at the first interruption would return after roughly 10 ms.
    std::thread interrupter([sleeper] {
        for (int i = 0; i < 5; i++) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            pthread_kill(sleeper, SIGUSR1);
        }
    });
    vorneg_g_usleep(120000);
    auto elapsed = std::chrono::steady_clock::now() - start;
    // Joined before the old handler returns, since a late SIGUSR1 could otherwise meet the default
    // action and end the test run.
    interrupter.join();
    sigaction(SIGUSR1, &previous, nullptr);
    EXPECT_GE(elapsed, std::chrono::milliseconds(120));
    // A generous bound that leaves room for a busy machine and still catches a sleep of the wrong
    // magnitude.
    EXPECT_LT(elapsed, std::chrono::seconds(10));
}

}  // namespace
