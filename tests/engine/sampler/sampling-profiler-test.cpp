// The sampling profiler, reached the way a profiler module reaches it: the engine loads this
// executable's "sampler" profiler (VORN_PROFILE), whose init function asks for sampling at
// 1000 Hz, and start-up starts the sampler. Deadlines are checked on the values the sampler
// records, not on wall time; the sampler is stopped by the last test (the tests run in order).
#include <gtest/gtest.h>

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "engine/diagnostics/sampling-profiler.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/profiler/profiler.h"
#include "support/host-start.h"
#include "support/polling-wait.h"
#include "vm/objects/runtime-invoke.h"
#include "engine/compile/jit-compile-on-demand.h"
#include "vm/tables/jit-info.h"
#include "utils/threads/vorn-threads.h"

extern "C" const char *__lsan_default_suppressions() { return VORN_TEST_START_UP_LEAKS; }

namespace {

constexpr uint32_t kFrequency = 1000;
VornProfilerRecord *sampler_profiler;
bool owner, refused_zero, refused_stranger;
std::atomic<const uint8_t *> watched_start{nullptr}, watched_end{nullptr};
std::atomic<int> hits_on_watched{0}, hits_inside{0};
// The thread running the watched code: every attached thread is signalled, and only this one's
// samples can fall in the code it runs.
pthread_t watched_thread;

void on_sample_hit(void *, const uint8_t *ip, const void *)
{
    const uint8_t *start = watched_start.load(std::memory_order_relaxed);
    if (!start || !pthread_equal(pthread_self(), watched_thread))
        return;
    hits_on_watched.fetch_add(1, std::memory_order_relaxed);
    if (ip >= start && ip < watched_end.load(std::memory_order_relaxed))
        hits_inside.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void vorn_profiler_init_sampler(const char *)
{
    sampler_profiler = vorn_profiler_create(nullptr);
    vorn_profiler_set_sample_hit_callback(sampler_profiler, on_sample_hit);
    owner = vorn_profiler_enable_sampling(sampler_profiler);
    VornProfilerRecord *stranger = vorn_profiler_create(nullptr);
    refused_stranger = !vorn_profiler_enable_sampling(stranger) && !vorn_profiler_set_sample_mode(stranger, 1, 10);
    refused_zero = !vorn_profiler_set_sample_mode(sampler_profiler, 1, 0);
    vorn_profiler_set_sample_mode(sampler_profiler, 1, kFrequency);
}

namespace {

VornImage *fixture_image()
{
    static VornImage *image = [] {
        setenv("VORN_PROFILE", "sampler", 1);
        test_host_start::start_engine_as_host(SAMPLER_FIXTURE_DIR, SAMPLER_FIXTURE);
        test_host_start::enter_managed_thread();
        return test_host_start::open_assembly_image(SAMPLER_FIXTURE);
    }();
    return image;
}

VornMethod *work_method(const char *name, int params)
{
    VornClass *klass = vorn_class_from_name(fixture_image(), "Sampled", "Work");
    return klass ? vorn_class_get_method_from_name(klass, name, params) : nullptr;
}

// Bounded by time, generously: the sampler and the thread it signals may wait long for a core
// on a busy machine. The waiting thread is a running managed thread, so it polls.
template <typename Condition>
bool wait_for(Condition condition)
{
    return test_wait::wait_bounded_pausing(condition, [] { test_wait::poll_and_sleep(std::chrono::milliseconds(5)); },
                                           std::chrono::seconds(30));
}

TEST(SamplingProfiler, OwnerAndRefusals)
{
    fixture_image();
    EXPECT_TRUE(owner);
    EXPECT_TRUE(refused_stranger);
    EXPECT_TRUE(refused_zero);
    EXPECT_TRUE(vorn_profiler_sampling_enabled());
    EXPECT_TRUE(vorn_stat_profiler_state().running);
}

TEST(SamplingProfiler, DeadlinesAreStartPlusWholePeriods)
{
    fixture_image();
    uint64_t deadlines[40];
    ASSERT_TRUE(wait_for([&] { return vorn_stat_profiler_deadlines(deadlines, 40) == 40; }));
    constexpr uint64_t period = 1000000000ull / kFrequency;
    for (int k = 0; k < 40; k++)
        EXPECT_EQ(deadlines[k], deadlines[0] + k * period) << k;
    EXPECT_GT(vorn_stat_profiler_state().signals_sent, 0);
}

TEST(SamplingProfiler, ThreadStartedMeanwhileIsSignalled)
{
    fixture_image();
    std::atomic<bool> acknowledged{false}, done{false};
    std::thread late([&] {
        test_host_start::enter_managed_thread();
        VornThreadInfo *info = vorn_thread_info_current();
        acknowledged = wait_for([&] { return __atomic_load_n(&info->profiler_signal_ack, __ATOMIC_RELAXED) == 1; });
        done = true;
        test_host_start::leave_managed_thread();
    });
    // GC-safe: attaching the thread may need the world stopped.
    test_host_start::in_gc_safe([&] { late.join(); });
    EXPECT_TRUE(done);
    EXPECT_TRUE(acknowledged);
}

int32_t invoke_int(VornMethod *method, int32_t argument)
{
    void *params[] = {&argument};
    VornError error;
    error_init(&error);
    VornObject *boxed = vorn_runtime_invoke_checked(method, nullptr, params, &error);
    EXPECT_TRUE(is_ok(&error));
    vorn_error_cleanup(&error);
    return boxed ? *reinterpret_cast<int32_t *>(reinterpret_cast<uint8_t *>(boxed) + sizeof(VornObject)) : -1;
}

TEST(SamplingProfiler, HitsOfABusyLoopFallInItsCode)
{
    VornMethod *busy = work_method("Busy", 1);
    ASSERT_NE(busy, nullptr);
    invoke_int(busy, 10);  // compiles it
    VornJitInfo *ji = nullptr;
    ASSERT_NE(vorn_jit_find_compiled_method_with_jit_info(busy, &ji), nullptr);
    ASSERT_NE(ji, nullptr);
    auto *start = static_cast<const uint8_t *>(ji->code_start);
    watched_end = start + ji->code_size;
    watched_thread = pthread_self();
    hits_on_watched = 0;
    hits_inside = 0;
    watched_start = start;
    auto begin = std::chrono::steady_clock::now();
    // Until 100 hits of this thread arrived (a loaded machine merges pending signals and may run
    // the sampler seldom), at most 30 s.
    while (hits_on_watched.load() < 100 && std::chrono::steady_clock::now() - begin < std::chrono::seconds(30))
        invoke_int(busy, 20000000);
    watched_start = nullptr;
    EXPECT_GT(hits_on_watched.load(), 50);
    EXPECT_GT(hits_inside.load() * 2, hits_on_watched.load()) << hits_inside.load() << " of " << hits_on_watched.load();
}

TEST(SamplingProfiler, BlockingCallsFinishUnderSampling)
{
    VornMethod *blocking = work_method("Blocking", 0);
    ASSERT_NE(blocking, nullptr);
    VornError error;
    error_init(&error);
    auto begin = std::chrono::steady_clock::now();
    VornObject *boxed = vorn_runtime_invoke_checked(blocking, nullptr, nullptr, &error);
    auto elapsed = std::chrono::steady_clock::now() - begin;
    ASSERT_TRUE(is_ok(&error));
    ASSERT_NE(boxed, nullptr);
    EXPECT_EQ(*reinterpret_cast<int32_t *>(reinterpret_cast<uint8_t *>(boxed) + sizeof(VornObject)), 100);
    // Sleep 20 ms, wait 20 ms, join a 30 ms nap: interrupted sleeps resume for their whole time.
    EXPECT_GE(elapsed, std::chrono::milliseconds(70));
}

// Runs last: the sampler leaves its loop, restores its scheduling and signals its exit.
TEST(SamplingProfiler, ZStoppingRestoresSchedulingAndSetsExited)
{
    fixture_image();
    ASSERT_TRUE(vorn_stat_profiler_stop(5000));
    VornSamplerState state = vorn_stat_profiler_state();
    EXPECT_FALSE(state.running);
    EXPECT_TRUE(state.exited);
    EXPECT_TRUE(state.scheduling_restored);
    int32_t sent = state.signals_sent;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(vorn_stat_profiler_state().signals_sent, sent);
}

}  // namespace
