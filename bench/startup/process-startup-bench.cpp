// Process start to exit of `vorn` running a Main that returns at once (bench/programs/empty.il),
// against a C hello-world process from the same build, run alternately in the same benchmark so
// the machine's load falls on both alike: the median of 21 runs of each, and their ratio (the goal
// is at most 2). Where the host is built, the same Main as an application bundle run by its host
// (engine and Objective-C bridge brought up from the bundle) against `vorn` on it: the goal is at
// most 30 ms more. Pin the benchmark to a quiet core to read the figures.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <vector>

extern char **environ;

namespace {

constexpr int runs = 21;

// Seconds from spawn to exit, or a negative value when the process did not exit 0.
double run_seconds(char *const argv[])
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    int status = 0;
    bool ran = posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ) == 0 && waitpid(pid, &status, 0) == pid;
    auto end = std::chrono::steady_clock::now();
    posix_spawn_file_actions_destroy(&actions);
    if (!ran || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return std::chrono::duration<double>(end - start).count();
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Runs the measured and the baseline process alternately; the medians go to the counters named.
void measure_against(benchmark::State &state, char *const measured_argv[], char *const baseline_argv[],
                     const char *measured_name, const char *baseline_name)
{
    for (auto _ : state) {
        std::vector<double> measured, baseline;
        for (int i = 0; i < runs; i++) {
            double m = run_seconds(measured_argv), b = run_seconds(baseline_argv);
            if (m < 0 || b < 0) {
                state.SkipWithError("a process did not exit 0");
                return;
            }
            measured.push_back(m);
            baseline.push_back(b);
        }
        double m = median(measured), b = median(baseline);
        state.SetIterationTime(m);
        state.counters[measured_name] = m * 1e3;
        state.counters[baseline_name] = b * 1e3;
        state.counters["ratio"] = m / b;
        state.counters["extra_ms"] = (m - b) * 1e3;
    }
}

void BM_EmptyMainAgainstHelloWorld(benchmark::State &state)
{
    char vorn[] = VORN_PATH, program[] = EMPTY_EXE, hello[] = HELLO_PATH;
    char *vorn_argv[] = {vorn, program, nullptr};
    char *hello_argv[] = {hello, nullptr};
    measure_against(state, vorn_argv, hello_argv, "vorn_ms", "c_hello_ms");
}
BENCHMARK(BM_EmptyMainAgainstHelloWorld)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

#ifdef HOST_APP_PATH
void BM_HostBundleAgainstVorn(benchmark::State &state)
{
    char host[] = HOST_APP_PATH, vorn[] = VORN_PATH, program[] = EMPTY_EXE;
    char *host_argv[] = {host, nullptr};
    char *vorn_argv[] = {vorn, program, nullptr};
    measure_against(state, host_argv, vorn_argv, "host_ms", "vorn_ms");
}
BENCHMARK(BM_HostBundleAgainstVorn)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
#endif

} // namespace
