// Invoke of a delegate over a static method and of a delegate closed over an instance, beside a
// direct call of the same one-line method: each loop of delegate-invoke.il runs 10^8 steps in a
// child `vorn` (the whole engine, call sites patched as in any program), and the run of the
// same loop with the step added in place is subtracted, so the figure is the cost of the call
// path alone (start-up and compilation cancel out). Reported as ns per call; one run each.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

extern char **environ;

namespace {

constexpr double steps = 1e8;
constexpr int passed = 100;

// Seconds the program took in the given mode, or a negative value when it did not exit 100.
double run_seconds(const char *mode)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    char vorn[] = VORN_PATH, program[] = DELEGATE_INVOKE_EXE;
    char *argv[] = {vorn, program, const_cast<char *>(mode), nullptr};
    auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    int status = 0;
    bool ran = posix_spawn(&pid, vorn, &actions, nullptr, argv, environ) == 0 && waitpid(pid, &status, 0) == pid;
    auto end = std::chrono::steady_clock::now();
    posix_spawn_file_actions_destroy(&actions);
    if (!ran || !WIFEXITED(status) || WEXITSTATUS(status) != passed)
        return -1;
    return std::chrono::duration<double>(end - start).count();
}

void per_call(benchmark::State &state, const char *mode)
{
    for (auto _ : state) {
        double in_place = run_seconds("none");
        double through = run_seconds(mode);
        if (in_place < 0 || through < 0) {
            state.SkipWithError("the program did not exit 100");
            return;
        }
        state.SetIterationTime(through > in_place ? through - in_place : 0);
        state.counters["ns_per_call"] = (through - in_place) * 1e9 / steps;
    }
}

void BM_DirectCall(benchmark::State &state) { per_call(state, "direct"); }
void BM_StaticDelegateInvoke(benchmark::State &state) { per_call(state, "static"); }
void BM_ClosedDelegateInvoke(benchmark::State &state) { per_call(state, "closed"); }
BENCHMARK(BM_DirectCall)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StaticDelegateInvoke)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClosedDelegateInvoke)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
