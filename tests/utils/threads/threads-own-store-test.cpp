// Tests of the owner's plain stores of its RUNNING/STATE_BLOCKING word: a held request sends the
// owner to the full transition; an initiator meeting an open window over a plain word waits for
// it to close (and one over any other word does not); and threads flipping between native and
// managed code as fast as they can while an initiator keeps stopping the world are never seen
// GC-safe while they run managed code, and never run it while stopped, with the process-wide
// barrier and without it (refused as by a kernel that lacks it, so every transition swaps).
// Policies are read once per process, so each case runs in a child process.
#include <gtest/gtest.h>

#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "utils/threads/threads-doubles.h"
#include "utils/threads/world.h"
#include "utils/threads/vorn-threads-coop.h"
#include "utils/threads/vorn-threads-state-machine.h"
#include "utils/threads/vorn-threads-suspend.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr int kRaceRounds = 1000;
#else
constexpr int kRaceRounds = 10000;
#endif
constexpr int kRaceThreads = 4;

#define CHILD_CHECK(cond)                                                                   \
    do {                                                                                    \
        if (!(cond)) {                                                                      \
            fprintf(stderr, "child check failed at line %d: %s\n", __LINE__, #cond);       \
            fflush(stderr);                                                                 \
            _exit(1);                                                                       \
        }                                                                                   \
    } while (0)

uint32_t plain(VornThreadState state) { return vorn_thread_state_build(state, false, 0); }

void run_held_request_sends_owner_to_full_loop()
{
    threads_test_init();
    CHILD_CHECK(vorn_threads_transition_own_stores_enabled());
    VornThreadInfo* self = vorn_thread_info_current();
    CHILD_CHECK(self->thread_state == plain(STATE_RUNNING));

    vorn_threads_transition_hold_requests();
    CHILD_CHECK(!vorn_threads_transition_store_own_plain_word(self, STATE_RUNNING, STATE_BLOCKING));
    CHILD_CHECK(self->thread_state == plain(STATE_RUNNING));
    vorn_threads_transition_release_requests();

    CHILD_CHECK(vorn_threads_transition_store_own_plain_word(self, STATE_RUNNING, STATE_BLOCKING));
    CHILD_CHECK(self->thread_state == plain(STATE_BLOCKING));
    // Only the plain word of the mode being left is stored over.
    CHILD_CHECK(!vorn_threads_transition_store_own_plain_word(self, STATE_RUNNING, STATE_BLOCKING));
    CHILD_CHECK(vorn_threads_transition_store_own_plain_word(self, STATE_BLOCKING, STATE_RUNNING));
    CHILD_CHECK(self->own_store_window == 0);
    fprintf(stderr, "own store checks done\n");
    exit(0);
}

TEST(OwnStoreDeathTest, HeldRequestSendsTheOwnerToTheFullTransition)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(run_held_request_sends_owner_to_full_loop(), testing::ExitedWithCode(0), "own store checks done");
}

struct WindowCase {
    const char* name;
    uint32_t word;
    bool waits;
    VornRequestSuspendResult result;
    uint32_t after;
};

// A record no thread owns, its window held open by the test; the request runs on a thread of
// its own and must not finish before the window closes when it waits.
void run_window_case(const WindowCase& c)
{
    threads_test_init();
    CHILD_CHECK(vorn_threads_transition_own_stores_enabled());
    VornThreadInfo record = {};
    record.thread_state = c.word;
    record.own_store_window = 1;
    std::atomic<int> arrived{0};
    std::atomic<bool> done{false};
    VornRequestSuspendResult result = ReqSuspendAlreadySuspended;
    std::thread initiator([&] {
        test_wait::arrive_and_wait(arrived, 2);
        result = vorn_threads_transition_request_suspension(&record);
        done = true;
    });
    test_wait::arrive_and_wait(arrived, 2);
    if (c.waits) {
        // However long it runs, the request does not pass an open window over a plain word.
        for (int i = 0; i < 200; i++) {
            std::this_thread::yield();
            CHILD_CHECK(!done.load());
        }
        CHILD_CHECK(record.thread_state == c.word);
        __atomic_store_n(&record.own_store_window, 0u, __ATOMIC_RELEASE);
    }
    CHILD_CHECK(test_wait::wait_bounded([&] { return done.load(); }));
    initiator.join();
    CHILD_CHECK(result == c.result);
    CHILD_CHECK(record.thread_state == c.after);
    fprintf(stderr, "window case done\n");
    exit(0);
}

class OwnStoreWindow : public testing::TestWithParam<WindowCase> {};

TEST_P(OwnStoreWindow, InitiatorWaitsOnlyForAWindowOverAPlainWord)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(run_window_case(GetParam()), testing::ExitedWithCode(0), "window case done");
}

INSTANTIATE_TEST_SUITE_P(
    Words, OwnStoreWindow,
    testing::Values(
        WindowCase{"Running", vorn_thread_state_build(STATE_RUNNING, false, 0), true, ReqSuspendInitSuspendRunning,
                   vorn_thread_state_build(STATE_ASYNC_SUSPEND_REQUESTED, false, 1)},
        WindowCase{"Blocking", vorn_thread_state_build(STATE_BLOCKING, false, 0), true, ReqSuspendInitSuspendBlocking,
                   vorn_thread_state_build(STATE_BLOCKING_SUSPEND_REQUESTED, false, 1)},
        WindowCase{"SelfSuspended", vorn_thread_state_build(STATE_SELF_SUSPENDED, false, 1), false,
                   ReqSuspendAlreadySuspended, vorn_thread_state_build(STATE_SELF_SUSPENDED, false, 2)},
        WindowCase{"BlockingSuspendRequested", vorn_thread_state_build(STATE_BLOCKING_SUSPEND_REQUESTED, false, 1),
                   false, ReqSuspendAlreadySuspendedBlocking,
                   vorn_thread_state_build(STATE_BLOCKING_SUSPEND_REQUESTED, false, 2)}),
    [](const testing::TestParamInfo<WindowCase>& info) { return std::string(info.param.name); });

// A thread that alternates an empty native call with a short stretch of managed work, counting
// the stretches; in_managed is set only between leaving and re-entering the GC-safe region.
struct Flipper {
    std::atomic<VornThreadInfo*> info{nullptr};
    std::atomic<int> in_managed{0};
    std::atomic<uint64_t> managed_steps{0};
    std::atomic<uint64_t> native_calls{0};
    std::thread thread;
};

std::atomic<bool> flippers_stop{false};

void flip(Flipper& f)
{
    VORN_STACKDATA(stackdata);
    void* cookie = vorn_threads_enter_gc_safe_region_internal(&stackdata);
    f.native_calls.fetch_add(1, std::memory_order_relaxed);
    vorn_threads_exit_gc_safe_region_internal(cookie, &stackdata);
    f.in_managed.store(1, std::memory_order_relaxed);
    f.managed_steps.fetch_add(1, std::memory_order_relaxed);
    f.in_managed.store(0, std::memory_order_relaxed);
    vorn_threads_safepoint();
}

bool is_gc_safe(VornThreadState state)
{
    return state == STATE_BLOCKING || state == STATE_BLOCKING_ASYNC_SUSPENDED ||
           state == STATE_BLOCKING_SELF_SUSPENDED || state == STATE_BLOCKING_SUSPEND_REQUESTED;
}

bool is_stopped(VornThreadsSuspendPolicy policy, VornThreadState state)
{
    if (policy == VORN_THREADS_SUSPEND_FULL_COOP)
        return state == STATE_SELF_SUSPENDED || state == STATE_BLOCKING_SELF_SUSPENDED ||
               state == STATE_BLOCKING_SUSPEND_REQUESTED;
    return state == STATE_ASYNC_SUSPENDED || state == STATE_SELF_SUSPENDED ||
           state == STATE_BLOCKING_ASYNC_SUSPENDED || state == STATE_BLOCKING_SELF_SUSPENDED;
}

// Makes membarrier fail with ENOSYS in this process from now on.
bool refuse_membarrier()
{
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_membarrier, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (ENOSYS & SECCOMP_RET_DATA)),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program = {static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

struct RaceCase {
    const char* policy;
    bool with_barrier;
};

void run_flip_race(const RaceCase& c)
{
    if (!c.with_barrier)
        CHILD_CHECK(refuse_membarrier());
    setenv("VORN_THREADS_SUSPEND", c.policy, 1);
    // A request lost to an own store leaves its initiator waiting for a report that never
    // comes: end with the dump instead of hanging.
    setenv("VORN_SLEEP_ABORT_LIMIT", "30000", 1);
    threads_test_init();
    CHILD_CHECK(vorn_threads_transition_own_stores_enabled() == c.with_barrier);
    VornThreadsSuspendPolicy policy = vorn_threads_suspend_policy();
    std::vector<Flipper> flippers(kRaceThreads);
    std::atomic<int> arrived{0};
    flippers_stop = false;
    for (Flipper& f : flippers) {
        f.thread = std::thread([&f, &arrived] {
            f.info = vorn_thread_info_attach();
            test_wait::arrive_and_wait(arrived, kRaceThreads + 1);
            while (!flippers_stop.load(std::memory_order_relaxed))
                flip(f);
            vorn_thread_info_detach();
        });
    }
    // The initiator starts only once every flipper is attached and flipping.
    test_wait::arrive_and_wait(arrived, kRaceThreads + 1);
    World world;
    uint64_t before[kRaceThreads];
    int seen_gc_safe = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    for (int round = 0; round < kRaceRounds && std::chrono::steady_clock::now() < deadline; round++) {
        world_stop(world);
        for (int i = 0; i < kRaceThreads; i++) {
            VornThreadState state = vorn_thread_info_current_state(flippers[i].info.load());
            CHILD_CHECK(is_stopped(policy, state));
            if (is_gc_safe(state)) {
                seen_gc_safe++;
                CHILD_CHECK(flippers[i].in_managed.load() == 0);
            }
            before[i] = flippers[i].managed_steps.load();
        }
        for (int k = 0; k < 2000; k++)
            asm volatile("" ::: "memory");
        for (int i = 0; i < kRaceThreads; i++) {
            CHILD_CHECK(flippers[i].managed_steps.load() == before[i]);
            CHILD_CHECK(!is_gc_safe(vorn_thread_info_current_state(flippers[i].info.load())) ||
                        flippers[i].in_managed.load() == 0);
        }
        world_restart(world);
    }
    // Every round ends with the requests released: none left with the barrier, one for good
    // without it.
    CHILD_CHECK(vorn_threads_transition_requests == (c.with_barrier ? 0u : 1u));
    for (Flipper& f : flippers)
        CHILD_CHECK(test_wait::wait_bounded([&] { return f.native_calls.load() > 0; }));
    flippers_stop = true;
    for (Flipper& f : flippers)
        f.thread.join();
    fprintf(stderr, "flip race done, %d stops found a thread GC-safe\n", seen_gc_safe);
    exit(0);
}

class OwnStoreRace : public testing::TestWithParam<RaceCase> {};

TEST_P(OwnStoreRace, NoThreadIsSeenGcSafeWhileItRunsManagedCode)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(run_flip_race(GetParam()), testing::ExitedWithCode(0), "flip race done");
}

INSTANTIATE_TEST_SUITE_P(Policies, OwnStoreRace,
                         testing::Values(RaceCase{"coop", true}, RaceCase{"hybrid", true},
                                         RaceCase{"coop", false}, RaceCase{"hybrid", false}),
                         [](const testing::TestParamInfo<RaceCase>& info) {
                             return std::string(info.param.policy) +
                                    (info.param.with_barrier ? "WithBarrier" : "WithoutBarrier");
                         });

} // namespace
