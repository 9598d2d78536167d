// Stop-the-world: 1,000 stops of threads spinning, blocked in read, futex and nanosleep,
// allocating in the critical region, and flagged out of collections (never stopped); every
// stopped thread's stack start lies inside its stack; blocked calls go on after the restart;
// stopping twice and restarting a running world are fatal; the terminated-thread query.
#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <linux/futex.h>
#include <sys/syscall.h>
#include <thread>
#include <time.h>
#include <unistd.h>
#include <vector>

#include "sgen/sgen-alloc.h"
#include "sgen/sgen-driver-double.h"
#include "sgen/sgen-gc-requests.h"
#include "sgen/sgen-marksweep.h"
#include "sgen/sgen-pinning.h"
#include "sgen/sgen-vorn-threads.h"
#include "sgen/sgen-stw.h"
#include "support/sgen-object-model.h"
#include "utils/vorn-linked-list-set.h"
#include "utils/vorn-threads-coop.h"
#include "utils/vorn-threads-state-machine.h"

using namespace sgen_test;

namespace {

enum WorkerKind { SPIN, READ, FUTEX, SLEEP, ALLOC, NO_GC, KIND_COUNT };

struct Worker {
    WorkerKind kind;
    std::atomic<long> progress{0};
    std::atomic<bool> started{false};
    long blocked_results_bad = 0;
};

std::atomic<bool> stop_flag;

// A blocking call inside a GC-safe region, as the runtime brackets every blocking call.
template <typename Call>
auto blocking(Call call)
{
    VORN_STACKDATA(stackdata);
    void *cookie = vorn_threads_enter_gc_safe_region_internal(&stackdata);
    auto result = call();
    vorn_threads_exit_gc_safe_region_internal(cookie, &stackdata);
    return result;
}
int pipe_fds[2];
int32_t futex_word;

void run_worker(Worker *w)
{
    register_test_thread();
    if (w->kind == NO_GC)
        vorn_thread_info_set_flags(VORN_THREAD_INFO_FLAGS_NO_GC);
    w->started = true;
    VornVtable *vt = object_vtable(32, {});
    while (!stop_flag.load(std::memory_order_relaxed)) {
        switch (w->kind) {
        case SPIN:
        case NO_GC:
            break;
        case READ: {
            char c;
            if (blocking([&] { return read(pipe_fds[0], &c, 1); }) != 1)
                ++w->blocked_results_bad;
            break;
        }
        case FUTEX:
            blocking([] { return syscall(SYS_futex, &futex_word, FUTEX_WAIT_PRIVATE, 0, nullptr, nullptr, 0); });
            break;
        case SLEEP: {
            timespec ts = {0, 200000};
            blocking([&] { return nanosleep(&ts, nullptr); });
            break;
        }
        case ALLOC:
            if (!sgen_alloc_obj(vt, 32))
                ++w->blocked_results_bad;
            break;
        default:
            break;
        }
        w->progress.fetch_add(1, std::memory_order_relaxed);
        vorn_threads_safepoint();
    }
    if (w->kind == NO_GC)
        vorn_thread_info_set_flags(VORN_THREAD_INFO_FLAGS_NONE);
    vorn_thread_info_detach();
}

// Every thread that took part was stopped at a place with a stack start inside its stack.
int check_stopped_threads(SgenClientThreadInfo *self)
{
    int stopped = 0;
    vorn_lls_foreach(&thread_list, [&](VornLinkedListSetNode *node) {
        auto *info = (SgenClientThreadInfo *)node;
        // An excluded thread keeps whatever suspend_done an earlier stop left it.
        if (info == self || !info->suspend_done || (vorn_thread_info_get_flags(&info->info) & VORN_THREAD_INFO_FLAGS_NO_GC))
            return;
        ++stopped;
        if (info->stack_start) {
            EXPECT_TRUE((char *)info->stack_start >= (char *)info->info.stack_start_limit &&
                        (char *)info->stack_start < (char *)info->info.stack_end);
        }
    });
    return stopped;
}

TEST(StopTheWorld, ThousandStopsOfBusyAndBlockedThreads)
{
    init_collector_basics();
    reset_driver_state();
    setup_nursery(4 * 1024 * 1024);
    sgen_has_per_allocation_action = 0;
    sgen_degraded_mode = 0;
    SgenMajorCollector saved = sgen_major_collector;
    sgen_marksweep_init(&sgen_major_collector);
    ASSERT_EQ(pipe(pipe_fds), 0);
    stop_flag = false;
    std::vector<Worker> workers(KIND_COUNT * 2);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < workers.size(); ++i) {
        workers[i].kind = (WorkerKind)(i % KIND_COUNT);
        threads.emplace_back(run_worker, &workers[i]);
    }
    for (Worker &w : workers)
        while (!w.started) {
            vorn_threads_safepoint();
            std::this_thread::yield();
        }
    SgenClientThreadInfo *self = sgen_thread_info_current();
    for (int i = 0; i < 1000; ++i) {
        sgen_gc_lock();
        sgen_stop_world(GENERATION_NURSERY, true);
        ASSERT_TRUE(sgen_is_world_stopped());
        int stopped = check_stopped_threads(self);
        EXPECT_GE(stopped, (int)(workers.size() - 2)) << i;
        if (i % 100 == 0) {
            long spin_before = workers[SPIN].progress, free_before = workers[NO_GC].progress;
            // The machine may be busy: give the free thread up to a second to show progress.
            for (int wait = 0; wait < 500 && workers[NO_GC].progress == free_before; ++wait)
                usleep(2000);
            EXPECT_EQ(workers[SPIN].progress, spin_before) << "a spinning thread ran while stopped";
            EXPECT_GT(workers[NO_GC].progress, free_before) << "a thread out of collections was stopped";
        }
        sgen_clear_tlabs();
        sgen_restart_world(GENERATION_NURSERY, true);
        sgen_gc_unlock();
        if (i % 50 == 0) {
            char c = 'x';
            ASSERT_EQ(write(pipe_fds[1], &c, 1), 1);
            __atomic_add_fetch(&futex_word, 1, __ATOMIC_SEQ_CST);
            syscall(SYS_futex, &futex_word, FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr, 0);
        }
    }
    stop_flag = true;
    for (int i = 0; i < 4; ++i) {
        char c = 'x';
        ASSERT_EQ(write(pipe_fds[1], &c, 1), 1);
    }
    __atomic_add_fetch(&futex_word, 1, __ATOMIC_SEQ_CST);
    syscall(SYS_futex, &futex_word, FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr, 0);
    for (auto &t : threads)
        blocking([&] {
            t.join();
            return 0;
        });
    close(pipe_fds[0]);
    close(pipe_fds[1]);
    for (Worker &w : workers)
        EXPECT_EQ(w.blocked_results_bad, 0) << "kind " << w.kind;
    EXPECT_GT(workers[READ].progress, 0);
    EXPECT_GT(vorn_time_since_last_stw(), 0);
    sgen_major_collector = saved;
}

TEST(StopTheWorld, StoppingTwiceAndRestartingARunningWorldAreFatal)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    init_collector_basics();
    EXPECT_DEATH(
        {
            sgen_gc_lock();
            sgen_stop_world(GENERATION_NURSERY, true);
            sgen_stop_world(GENERATION_NURSERY, true);
        },
        "Why are we stopping a stopped world\\?");
    EXPECT_DEATH(sgen_restart_world(GENERATION_NURSERY, true), "Why are we restarting a running world\\?");
}

TEST(StopTheWorld, OnlyAnEndedThreadCountsAsTerminated)
{
    init_collector_basics();
    SgenClientThreadInfo *self = sgen_thread_info_current();
    EXPECT_FALSE(sgen_thread_has_terminated(self));
    SgenClientThreadInfo *other = nullptr;
    std::atomic<bool> release{false};
    std::thread t([&] {
        register_test_thread();
        other = sgen_thread_info_current();
        while (!release)
            std::this_thread::yield();
    });
    while (!other)
        std::this_thread::yield();
    EXPECT_FALSE(sgen_thread_has_terminated(other));
    SgenClientThreadInfo ended = *other;
    release = true;
    t.join();
    // The copy keeps the ended thread's port, which the platform no longer knows.
    EXPECT_TRUE(sgen_thread_has_terminated(&ended));
    // A thread the thread layer could not stop is skipped only when it has ended.
    ended.skip = 0;
    sgen_thread_could_not_stop(&ended, "suspend");
    EXPECT_EQ(ended.skip, 1);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(sgen_thread_could_not_stop(self, "suspend"), "Could not suspend thread .*a collection cannot run beside it");
    EXPECT_DEATH(sgen_thread_could_not_stop(self, "briefly resume"), "Could not briefly resume thread");
}

// A stopped thread that keeps a nursery address in a local pins it through its stack scan; the
// collecting thread's own stack counts too.
TEST(StopTheWorld, StoppedStacksPinWhatTheyHold)
{
    init_collector_basics();
    reset_driver_state();
    char *nursery = setup_nursery(1024 * 1024);
    std::atomic<bool> ready{false}, done{false};
    std::thread holder([&] {
        register_test_thread();
        void *volatile held = nursery + 4096 + 5; // an interior address with low bits set
        ready = true;
        while (!done) {
            held = held;
            vorn_threads_safepoint();
        }
        vorn_thread_info_detach();
    });
    while (!ready)
        vorn_threads_safepoint();
    stop_world_and_pin_thread_data(nursery, 1024 * 1024);
    bool found = false;
    for (size_t i = 0; i < sgen_get_pinned_count(); ++i)
        found |= *sgen_pinning_get_entry(i) == nursery + 4096;
    sgen_restart_world(GENERATION_NURSERY, true);
    sgen_gc_unlock();
    done = true;
    blocking([&] {
        holder.join();
        return 0;
    });
    EXPECT_TRUE(found);
}

} // namespace

namespace {

// Threads attach and detach in a loop while this one collects: an attach that meets a stopped
// world waits for the restart and then goes on. Runs in a child that a deadlock cannot outlive.
void collect_while_threads_attach()
{
    alarm(120);
    init_collector_basics();
    reset_driver_state();
    setup_nursery(1024 * 1024);
    // At least COLLECTIONS collections, and on until MIN_ATTACHES attaches overlapped them (a
    // loaded machine starts the attaching threads late), at most MAX_COLLECTIONS.
    constexpr int ATTACHERS = 4, COLLECTIONS = 300, MIN_ATTACHES = 50, MAX_COLLECTIONS = 20000;
    VornVtable *vt = object_vtable(32, {});
    std::atomic<bool> stop{false};
    std::atomic<long> attaches{0};
    std::vector<std::thread> attachers;
    for (int i = 0; i < ATTACHERS; ++i)
        attachers.emplace_back([&] {
            while (!stop.load()) {
                std::thread([&] {
                    register_test_thread();
                    for (int k = 0; k < 16; ++k)
                        sgen_alloc_obj(vt, 32);
                    attaches.fetch_add(1);
                    vorn_thread_info_detach();
                }).join();
            }
        });
    for (int i = 0; i < MAX_COLLECTIONS && (i < COLLECTIONS || attaches.load() < MIN_ATTACHES); ++i) {
        if (i % 2) {
            sgen_gc_collect(GENERATION_NURSERY);
            continue;
        }
        sgen_gc_lock();
        sgen_stop_world(GENERATION_NURSERY, true);
        usleep(100);
        sgen_restart_world(GENERATION_NURSERY, true);
        sgen_gc_unlock();
    }
    stop = true;
    for (auto &t : attachers)
        blocking([&] {
            t.join();
            return 0;
        });
    if (attaches.load() < MIN_ATTACHES) {
        fprintf(stderr, "only %ld attaches\n", attaches.load());
        _exit(2);
    }
    _exit(0);
}

TEST(StopTheWorld, ThreadsAttachingWhileTheWorldIsStoppedWaitForTheRestart)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(collect_while_threads_attach(), ::testing::ExitedWithCode(0), "");
}

} // namespace

namespace {

// Each restart of the world, of a collection or of the whole-heap check, reports the heap size
// once, on the collecting thread, before the threads run again.
TEST(StopTheWorld, EveryRestartReportsTheHeapSize)
{
    init_collector_basics();
    reset_driver_state();
    int before = client_calls().resize_reports;
    for (int i = 0; i < 3; ++i) {
        sgen_gc_lock();
        sgen_stop_world(GENERATION_NURSERY, true);
        EXPECT_EQ(client_calls().resize_reports, before + i) << "no report while stopping";
        sgen_restart_world(GENERATION_NURSERY, true);
        sgen_gc_unlock();
        EXPECT_EQ(client_calls().resize_reports, before + i + 1);
    }
}

} // namespace
