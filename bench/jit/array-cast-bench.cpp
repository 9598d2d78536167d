// Array indexing, field walks and type checks in compiled code, each loop of array-cast.il run
// by `vorn` in a child process (the whole engine, as any program) less the run that does nothing
// ("none") or the same loop without the check ("loop"), so start-up and compilation cancel out:
// - the dependent array loop (a[i] = 3 * a[i - 1] + a[i], 4,096 int32, 250,000 passes) and the
//   4,096-node list walk (250,000 walks) against the same loops from the C++ compiler, with the
//   bounds and null checks written out and without them, in the same run: ratio_checked is the
//   compiled loop's time over the checked C++ loop's;
// - isinst and castclass against a sealed class, a class at depth 6, one at depth 8, an interface
//   and a variant interface the cast cache answers: ns per check over the bare loop.
// Times are CPU seconds (the child's user and system time from wait4, the C++ loops' thread CPU
// time), so a loaded machine's waits do not count. One run each; the child must exit 100 (its
// loop's result checked) or the figure is skipped.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

extern char **environ;

namespace {

constexpr int passed = 100;
constexpr double checks = 1e8;
constexpr int elements = 4096;
constexpr int passes = 250000;
constexpr int32_t array_expected = -870439424;

double cpu_seconds(const struct rusage &usage)
{
    return (double)(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           (double)(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

double thread_cpu_now()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return (double)ts.tv_sec + (double)ts.tv_nsec * 1e-9;
}

// CPU seconds `vorn array-cast.exe mode` took, or a negative value when it did not exit 100.
double run_seconds(const char *mode)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    char vorn[] = VORN_PATH, program[] = ARRAY_CAST_EXE;
    char *argv[] = {vorn, program, const_cast<char *>(mode), nullptr};
    pid_t pid = 0;
    int status = 0;
    struct rusage usage {};
    bool ran = posix_spawn(&pid, vorn, &actions, nullptr, argv, environ) == 0 && wait4(pid, &status, 0, &usage) == pid;
    posix_spawn_file_actions_destroy(&actions);
    if (!ran || !WIFEXITED(status) || WEXITSTATUS(status) != passed)
        return -1;
    return cpu_seconds(usage);
}

// The compiled loop's own seconds: the mode's run less the baseline's; negative on a failure.
double loop_seconds(const char *mode, const char *baseline)
{
    double base = run_seconds(baseline), with = run_seconds(mode);
    if (base < 0 || with < 0)
        return -1;
    return with > base ? with - base : 0;
}

struct IntArray {
    int32_t length;
    int32_t *data;
};

__attribute__((noinline)) int32_t array_loop(IntArray *a, int n, bool checked)
{
    for (int p = 0; p < n; p++)
        for (int32_t i = 1; i < a->length; i++) {
            if (checked && ((uint32_t)(i - 1) >= (uint32_t)a->length || (uint32_t)i >= (uint32_t)a->length))
                abort();
            a->data[i] = (int32_t)(3u * (uint32_t)a->data[i - 1] + (uint32_t)a->data[i]);
        }
    return a->data[elements - 1];
}

struct Node {
    int32_t value;
    Node *next;
};

// A field walk has no bounds check: its checked and unchecked C++ figures are the same loop.
__attribute__((noinline)) int32_t list_walk(Node *head, int walks)
{
    uint32_t sum = 0;
    for (int w = 0; w < walks; w++)
        for (Node *n = head; n; n = n->next)
            sum += (uint32_t)n->value;
    return (int32_t)sum;
}

// Seconds of the C++ loop, or a negative value when its result is wrong.
double cpp_array_seconds(bool checked)
{
    std::vector<int32_t> data(elements);
    for (int i = 0; i < elements; i++)
        data[i] = i;
    IntArray a{elements, data.data()};
    double start = thread_cpu_now();
    int32_t last = array_loop(&a, passes, checked);
    double end = thread_cpu_now();
    return last == array_expected ? end - start : -1;
}

double cpp_list_seconds(bool)
{
    std::vector<Node *> nodes;
    Node *head = nullptr;
    for (int i = 0; i < elements; i++) {
        head = new Node{i, head};
        nodes.push_back(head);
    }
    double start = thread_cpu_now();
    int32_t sum = list_walk(head, passes);
    double end = thread_cpu_now();
    for (Node *n : nodes)
        delete n;
    return sum == (int32_t)(8386560u * (uint32_t)passes) ? end - start : -1;
}

void against_cpp(benchmark::State &state, const char *mode, double (*cpp)(bool))
{
    for (auto _ : state) {
        double compiled = loop_seconds(mode, "none");
        double checked = cpp(true), unchecked = cpp(false);
        if (compiled < 0 || checked < 0 || unchecked < 0) {
            state.SkipWithError("a loop gave the wrong result");
            return;
        }
        state.SetIterationTime(compiled);
        state.counters["compiled_s"] = compiled;
        state.counters["cpp_checked_s"] = checked;
        state.counters["cpp_unchecked_s"] = unchecked;
        state.counters["ratio_checked"] = compiled / checked;
        state.counters["ratio_unchecked"] = compiled / unchecked;
    }
}

void per_check(benchmark::State &state, const char *mode)
{
    for (auto _ : state) {
        double seconds = loop_seconds(mode, "loop");
        if (seconds < 0) {
            state.SkipWithError("the program did not exit 100");
            return;
        }
        state.SetIterationTime(seconds);
        state.counters["ns_per_check"] = seconds * 1e9 / checks;
    }
}

void BM_ArrayLoop(benchmark::State &state) { against_cpp(state, "array", cpp_array_seconds); }
void BM_ListWalk(benchmark::State &state) { against_cpp(state, "list", cpp_list_seconds); }
BENCHMARK(BM_ArrayLoop)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListWalk)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

#define CHECK_BENCH(name, mode)                                          \
    void BM_##name(benchmark::State &state) { per_check(state, mode); } \
    BENCHMARK(BM_##name)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
CHECK_BENCH(IsinstSealed, "isinst-sealed")
CHECK_BENCH(IsinstDepth6, "isinst-depth6")
CHECK_BENCH(IsinstDepth8, "isinst-depth8")
CHECK_BENCH(IsinstInterface, "isinst-iface")
CHECK_BENCH(IsinstCached, "isinst-cached")
CHECK_BENCH(CastclassSealed, "castclass-sealed")
CHECK_BENCH(CastclassDepth6, "castclass-depth6")
CHECK_BENCH(CastclassDepth8, "castclass-depth8")
CHECK_BENCH(CastclassInterface, "castclass-iface")
CHECK_BENCH(CastclassCached, "castclass-cached")
#undef CHECK_BENCH

} // namespace
