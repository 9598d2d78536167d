// Stop-the-world on the whole engine: 1,000 stops of managed threads spinning, blocked in read,
// futex and nanosleep, allocating in the critical region, and flagged out of collections (never
// stopped); every stopped thread's stack start lies inside its stack; blocked calls go on after
// the restart; stopping twice and restarting a running world are fatal; the terminated-thread
// query; threads attaching while the world is stopped; the heap size reported at restarts.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <linux/futex.h>
#include <sys/syscall.h>
#include <thread>
#include <time.h>
#include <unistd.h>
#include <vector>

#include "sgen/collect/sgen-collect-engine.h"
#include "sgen/collect/sgen-collect-support.h"
#include "sgen/spaces/sgen-alloc.h"
#include "sgen/collection/sgen-gc-requests.h"
#include "sgen/spaces/sgen-memory-governor.h"
#include "sgen/spaces/sgen-nursery-allocator.h"
#include "sgen/collection/sgen-pinning.h"
#include "sgen/binding/sgen-vorn-threads.h"
#include "sgen/collection/sgen-stw.h"
#include "metadata/profiler/profiler-gc-events.h"
#include "support/bounded-wait.h"
#include "support/host-start.h"
#include "utils/lock-free/vorn-linked-list-set.h"
#include "utils/threads/vorn-threads-coop.h"
#include "utils/threads/vorn-threads-state-machine.h"
#include "utils/os/vorn-time.h"
#include "support/polling-wait.h"

using namespace sgen_collect;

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

void run_worker(Worker *w, GCVTable *vt)
{
    test_host_start::enter_managed_thread();
    if (w->kind == NO_GC)
        vorn_thread_info_set_flags(VORN_THREAD_INFO_FLAGS_NO_GC);
    w->started = true;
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
    test_host_start::leave_managed_thread();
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
    GCVTable *vt = vtable("Plain32");
    ASSERT_EQ(pipe(pipe_fds), 0);
    stop_flag = false;
    std::vector<Worker> workers(KIND_COUNT * 2);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < workers.size(); ++i) {
        workers[i].kind = (WorkerKind)(i % KIND_COUNT);
        threads.emplace_back(run_worker, &workers[i], vt);
    }
    for (Worker &w : workers)
        while (!w.started)
            test_wait::poll_and_yield();
    SgenClientThreadInfo *self = sgen_thread_info_current();
    for (int i = 0; i < 1000; ++i) {
        sgen_gc_lock();
        sgen_stop_world(GENERATION_NURSERY, true);
        ASSERT_TRUE(sgen_is_world_stopped());
        int stopped = check_stopped_threads(self);
        EXPECT_GE(stopped, (int)(workers.size() - 2)) << i;
        if (i % 100 == 0) {
            long spin_before = workers[SPIN].progress, free_before = workers[NO_GC].progress;
            // The machine may be busy (two cores, other tests): wait, bounded, for the free thread
            // to be scheduled at all rather than for a fixed time.
            test_wait::wait_bounded([&] { return workers[NO_GC].progress != free_before; });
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
}

TEST(StopTheWorld, StoppingTwiceAndRestartingARunningWorldAreFatal)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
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
    SgenClientThreadInfo *self = sgen_thread_info_current();
    EXPECT_FALSE(sgen_thread_has_terminated(self));
    std::atomic<SgenClientThreadInfo *> other{nullptr};
    std::atomic<bool> release{false};
    std::thread t([&] {
        test_host_start::enter_managed_thread();
        other = sgen_thread_info_current();
        test_host_start::in_gc_safe([&] {
            while (!release)
                std::this_thread::yield();
        });
        test_host_start::leave_managed_thread();
    });
    while (!other)
        test_wait::poll_and_yield();
    EXPECT_FALSE(sgen_thread_has_terminated(other));
    SgenClientThreadInfo ended = *other.load();
    release = true;
    test_host_start::in_gc_safe([&] { t.join(); });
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
    char *nursery = sgen_nursery_start;
    std::atomic<bool> ready{false}, done{false};
    std::thread holder([&] {
        test_host_start::enter_managed_thread();
        void *volatile held = nursery + 4096 + 5; // an interior address with low bits set
        ready = true;
        while (!done) {
            held = held;
            vorn_threads_safepoint();
        }
        test_host_start::leave_managed_thread();
    });
    while (!ready)
        vorn_threads_safepoint();
    // As a nursery collection pins: the collector's lock, the world stopped, then what every
    // thread's stack and registers hold in the nursery staged conservatively.
    sgen_gc_lock();
    sgen_stop_world(GENERATION_NURSERY, true);
    sgen_init_pinning();
    sgen_finish_pinning();
    sgen_client_scan_thread_data(nursery, sgen_nursery_end, false, ScanCopyContext{nullptr, nullptr});
    sgen_optimize_pin_queue();
    bool found = false;
    for (size_t i = 0; i < sgen_get_pinned_count(); ++i)
        found |= *sgen_pinning_get_entry(i) == nursery + 4096;
    sgen_init_pinning();
    sgen_finish_pinning();
    sgen_restart_world(GENERATION_NURSERY, true);
    sgen_gc_unlock();
    done = true;
    blocking([&] {
        holder.join();
        return 0;
    });
    EXPECT_TRUE(found);
}

// Threads holding an address in a local: one spinning through safepoints, one blocked in a
// GC-safe region, one flagged out of collections (never stopped, so never searched). A range
// is held when a stopped thread's stack points into it, interior addresses included; a range
// nobody holds is free.
TEST(StopTheWorld, HeldRangesAreFoundOnStoppedThreadsStacks)
{
    static char spun[64], blocked[64], unstopped[64], nobody[64];
    enum Holder { SPINNING, BLOCKED, OUT_OF_COLLECTIONS, HOLDERS };
    std::atomic<int> ready{0};
    std::atomic<bool> done{false};
    std::vector<std::thread> holders;
    for (int kind = 0; kind < HOLDERS; ++kind)
        holders.emplace_back([&, kind] {
            test_host_start::enter_managed_thread();
            // Each thread keeps only its own address.
            void *volatile held = kind == SPINNING ? spun + 9 : kind == BLOCKED ? blocked + 63 : unstopped;
            if (kind == OUT_OF_COLLECTIONS)
                vorn_thread_info_set_flags(VORN_THREAD_INFO_FLAGS_NO_GC);
            ready.fetch_add(1);
            while (!done) {
                held = held;
                if (kind == BLOCKED) {
                    timespec ts = {0, 200000};
                    blocking([&] { return nanosleep(&ts, nullptr); });
                }
                vorn_threads_safepoint();
            }
            vorn_thread_info_set_flags(VORN_THREAD_INFO_FLAGS_NONE);
            test_host_start::leave_managed_thread();
        });
    while (ready.load() < HOLDERS)
        vorn_threads_safepoint();
    // Sorted by start, as the search requires.
    std::vector<std::pair<char *, const char *>> buffers = {
        {spun, "spinning"}, {blocked, "blocked"}, {unstopped, "out of collections"}, {nobody, "nobody"}};
    std::sort(buffers.begin(), buffers.end());
    std::vector<VornAddressRange> ranges;
    for (auto &b : buffers)
        ranges.push_back({(uintptr_t)b.first, (uintptr_t)b.first + 64});
    bool held[4];
    vorn_threads_find_held_ranges(VORN_THREAD_INFO_FLAGS_NO_GC, ranges.data(), ranges.size(), held, nullptr);
    done = true;
    for (auto &t : holders)
        blocking([&] {
            t.join();
            return 0;
        });
    for (size_t i = 0; i < buffers.size(); ++i) {
        bool expected = buffers[i].first == spun || buffers[i].first == blocked;
        EXPECT_EQ(held[i], expected) << buffers[i].second;
    }
}

// Memory a thread keeps off its stack, reported by the search's thread-memory callback: each
// holder thread's side area holds an address of its own buffer, and no holder's stack does.
struct SideArea {
    VornThreadInfo *thread = nullptr;
    void *words[2] = {nullptr, nullptr};
};
SideArea side_areas[2];

void report_side_area(VornThreadInfo *thread, VornHeldWordsReport report, void *search)
{
    for (SideArea &area : side_areas)
        if (area.thread == thread)
            report(area.words, sizeof area.words, search);
}

// A range an address in reported memory points into is held when its thread was stopped; the
// memory of a thread left out of the stop is not read.
TEST(StopTheWorld, HeldRangesAreFoundInMemoryReportedForStoppedThreads)
{
    static char stopped_side[64], unstopped_side[64];
    std::atomic<int> ready{0};
    std::atomic<bool> done{false};
    std::vector<std::thread> holders;
    for (int i = 0; i < 2; ++i)
        holders.emplace_back([&, i] {
            test_host_start::enter_managed_thread();
            bool stopped = i == 0;
            if (!stopped)
                vorn_thread_info_set_flags(VORN_THREAD_INFO_FLAGS_NO_GC);
            side_areas[i].thread = vorn_thread_info_current();
            ready.fetch_add(1);
            while (!done)
                vorn_threads_safepoint();
            vorn_thread_info_set_flags(VORN_THREAD_INFO_FLAGS_NONE);
            test_host_start::leave_managed_thread();
        });
    while (ready.load() < 2)
        vorn_threads_safepoint();
    // Written here, so that no holder has the address in a register or on its stack.
    side_areas[0].words[1] = stopped_side + 40;
    side_areas[1].words[1] = unstopped_side + 40;
    std::vector<std::pair<char *, bool>> buffers = {{stopped_side, true}, {unstopped_side, false}};
    std::sort(buffers.begin(), buffers.end());
    std::vector<VornAddressRange> ranges;
    for (auto &b : buffers)
        ranges.push_back({(uintptr_t)b.first, (uintptr_t)b.first + 64});
    bool held[2];
    vorn_threads_find_held_ranges(VORN_THREAD_INFO_FLAGS_NO_GC, ranges.data(), ranges.size(), held, report_side_area);
    done = true;
    for (auto &t : holders)
        blocking([&] {
            t.join();
            return 0;
        });
    for (size_t i = 0; i < buffers.size(); ++i)
        EXPECT_EQ(held[i], buffers[i].second) << (buffers[i].second ? "stopped thread" : "thread out of the stop");
    side_areas[0] = side_areas[1] = SideArea{};
}

} // namespace

namespace {

// Threads attach and detach in a loop while this one collects: an attach that meets a stopped
// world waits for the restart and then goes on. Runs in a child that a deadlock cannot outlive.
int collect_while_threads_attach()
{
    alarm(120);
    // At least COLLECTIONS collections, and on until MIN_ATTACHES attaches overlapped them (a
    // loaded machine starts the attaching threads late), at most MAX_COLLECTIONS.
    constexpr int ATTACHERS = 4, COLLECTIONS = 300, MIN_ATTACHES = 50, MAX_COLLECTIONS = 20000;
    GCVTable *vt = vtable("Plain32");
    std::atomic<bool> stop{false};
    std::atomic<long> attaches{0};
    std::vector<std::thread> attachers;
    for (int i = 0; i < ATTACHERS; ++i)
        attachers.emplace_back([&] {
            while (!stop.load()) {
                std::thread([&] {
                    test_host_start::enter_managed_thread();
                    for (int k = 0; k < 16; ++k)
                        sgen_alloc_obj(vt, 32);
                    attaches.fetch_add(1);
                    test_host_start::leave_managed_thread();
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
        return 2;
    }
    return 0;
}

TEST(StopTheWorld, ThreadsAttachingWhileTheWorldIsStoppedWaitForTheRestart)
{
    expect_child_passes(nullptr, nullptr, collect_while_threads_attach);
}

} // namespace

namespace {

// Each restart of the world, of a collection or of the whole-heap check, reports the heap size
// once, on the collecting thread, before the threads run again, when the heap grew since the
// last report; the registered profiler hears it. The growth is the governor's accounting of
// space for the large-object heap, taken with the collector's lock held (no collection between).
TEST(StopTheWorld, EveryRestartReportsTheHeapSize)
{
    ProfilerEvents &events = profiler_events();
    constexpr size_t GROWTH = 64 * KiB;
    uint64_t last = 0;
    for (int i = 0; i < 3; ++i) {
        sgen_gc_lock();
        ASSERT_TRUE(sgen_memgov_try_alloc_space(GROWTH, SPACE_LOS));
        int before = events.resizes;
        sgen_stop_world(GENERATION_NURSERY, true);
        EXPECT_EQ(events.resizes, before) << "no report while stopping";
        sgen_restart_world(GENERATION_NURSERY, true);
        EXPECT_EQ(events.resizes, before + 1);
        if (i > 0) {
            EXPECT_EQ(events.last_resize, last + GROWTH) << i;
        }
        last = events.last_resize;
        // Nothing changed since: the next restart has nothing to report.
        sgen_stop_world(GENERATION_NURSERY, true);
        sgen_restart_world(GENERATION_NURSERY, true);
        EXPECT_EQ(events.resizes, before + 1);
        sgen_gc_unlock();
    }
    sgen_gc_lock();
    sgen_memgov_release_space(3 * GROWTH, SPACE_LOS);
    sgen_gc_unlock();
}

} // namespace

namespace {

// A stop and restart raise the six stop-the-world events in order, each with the stopped
// generation and the caller's serial flag: before stopping, with the stop locks held, with the
// threads stopped, before resuming, with the threads running and after the locks are released.
TEST(StopTheWorld, StopAndRestartRaiseTheSixWorldEventsInOrder)
{
    ProfilerEvents &events = profiler_events();
    struct Case {
        int generation;
        bool serial;
    };
    constexpr Case CASES[] = {{GENERATION_NURSERY, true}, {GENERATION_NURSERY, false}, {GENERATION_OLD, true},
                              {GENERATION_OLD, false}};
    for (const Case &c : CASES) {
        sgen_gc_lock();
        events.take_gc_events();
        sgen_stop_world(c.generation, c.serial);
        std::vector<GcEvent> while_stopped = events.take_gc_events();
        sgen_restart_world(c.generation, c.serial);
        std::vector<GcEvent> after_restart = events.take_gc_events();
        sgen_gc_unlock();
        auto at = [&](uint32_t event) { return GcEvent{event, (uint32_t)c.generation, (uint32_t)c.serial}; };
        std::vector<GcEvent> expected_stop = {at(VORN_GC_EVENT_PRE_STOP_WORLD), at(VORN_GC_EVENT_PRE_STOP_WORLD_LOCKED),
                                              at(VORN_GC_EVENT_POST_STOP_WORLD)};
        std::vector<GcEvent> expected_restart = {at(VORN_GC_EVENT_PRE_START_WORLD), at(VORN_GC_EVENT_POST_START_WORLD),
                                                 at(VORN_GC_EVENT_POST_START_WORLD_UNLOCKED)};
        EXPECT_EQ(while_stopped, expected_stop) << c.generation << " " << c.serial;
        EXPECT_EQ(after_restart, expected_restart) << c.generation << " " << c.serial;
    }
}

} // namespace
