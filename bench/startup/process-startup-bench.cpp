// Process start to exit of `vorn` running a Main that returns at once (bench/programs/empty.il),
// against a C hello-world process from the same build, run alternately in the same benchmark so
// the machine's load falls on both alike: the median of 21 runs of each, and their ratio (the goal
// is at most 2). Pin the benchmark to a quiet core to read the figures.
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

void BM_EmptyMainAgainstHelloWorld(benchmark::State &state)
{
    char vorn[] = VORN_PATH, program[] = EMPTY_EXE, hello[] = HELLO_PATH;
    char *vorn_argv[] = {vorn, program, nullptr};
    char *hello_argv[] = {hello, nullptr};
    for (auto _ : state) {
        std::vector<double> engine, floor;
        for (int i = 0; i < runs; i++) {
            double e = run_seconds(vorn_argv), f = run_seconds(hello_argv);
            if (e < 0 || f < 0) {
                state.SkipWithError("a process did not exit 0");
                return;
            }
            engine.push_back(e);
            floor.push_back(f);
        }
        double e = median(engine), f = median(floor);
        state.SetIterationTime(e);
        state.counters["vorn_ms"] = e * 1e3;
        state.counters["c_hello_ms"] = f * 1e3;
        state.counters["ratio"] = e / f;
    }
}
BENCHMARK(BM_EmptyMainAgainstHelloWorld)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
