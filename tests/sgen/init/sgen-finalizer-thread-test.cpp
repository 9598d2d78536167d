// The finalizer thread over the real collector, each case in a forked child (the thread is
// started once per process): finalizers run on the thread named "Finalizer", the pending-done
// handshake of WaitForPendingFinalizers, rounds caused by notifications during a round or made
// before the thread first ran, the wait inside a finalizer, and the debug option that suppresses
// finalizers.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <pthread.h>
#include <sched.h>

#include "sgen/gc-init.h"
#include "sgen/init/sgen-child.h"
#include "sgen/sgen-alloc.h"
#include "sgen/sgen-fin-weak-hash.h"
#include "sgen/sgen-finalizer-thread.h"
#include "sgen/sgen-gc-requests.h"
#include "sgen/sgen-vorn-gc-icalls.h"
#include "support/sgen-object-model.h"
#include "utils/vorn-threads-posix.h"
#include "utils/vorn-threads.h"

namespace {

// What the test runtime saw, written by the finalizer thread.
struct Seen {
    std::atomic<int> finalized{0};
    std::atomic<int> on_named_thread{0};
    std::atomic<bool> block{false};
    std::atomic<bool> blocked{false};
    std::atomic<bool> wait_inside{false};
    std::atomic<int> wait_inside_returned{0};
};
Seen seen;

void thread_started(void) { vorn_native_thread_set_name(vorn_native_thread_id_get(), "Finalizer"); }

void finalize(GCObject *)
{
    char name[32] = "";
    pthread_getname_np(pthread_self(), name, sizeof name);
    if (!strcmp(name, "Finalizer"))
        seen.on_named_thread++;
    if (seen.wait_inside) {
        ves_icall_System_GC_WaitForPendingFinalizers();
        seen.wait_inside_returned++;
    }
    seen.blocked = true;
    while (seen.block)
        sched_yield();
    seen.finalized++;
}

const SgenFinalizerRuntime test_runtime = {create_attached_thread, thread_started, nullptr, nullptr,
                                           nullptr,       nullptr,        nullptr, finalize};

// A creation that returns before the new thread runs at all: the thread waits at a gate the
// test opens, as a finalizer thread started without waiting may still be starting.
std::atomic<bool> gate_open{false};

void *gated_thread_main(void *data)
{
    while (!gate_open)
        sched_yield();
    return attached_thread_main(data);
}

bool create_gated_thread(void (*loop)(void *), void *arg)
{
    pthread_t thread;
    return pthread_create(&thread, nullptr, gated_thread_main, new LoopStart{loop, arg}) == 0;
}

const SgenFinalizerRuntime gated_runtime = {create_gated_thread, thread_started, nullptr, nullptr,
                                            nullptr,             nullptr,        nullptr, finalize};

void start()
{
    vorn_gc_base_init();
    sgen_finalizer_thread_init(&test_runtime);
}

// Puts n fresh objects on the ready queue, as a collection that found them dead does.
void queue_ready(int n)
{
    sgen_gc_lock();
    for (int i = 0; i < n; ++i)
        sgen_queue_finalization_entry(sgen_alloc_obj(sgen_test::object_vtable(32, {}), 32));
    sgen_gc_unlock();
}

void wait_for_rounds(uint64_t rounds)
{
    while (sgen_finalizer_rounds() < rounds)
        sched_yield();
}

TEST(FinalizerThread, FinalizersRunOnTheFinalizerThreadAndTheWaitReturnsAfterThem)
{
    ChildResult r = run_child("major=marksweep", nullptr, [] {
        start();
        queue_ready(3);
        ves_icall_System_GC_WaitForPendingFinalizers();
        int failures = (seen.finalized != 3) + 2 * (seen.on_named_thread != 3);
        failures += 4 * vorn_gc_pending_finalizers();
        _exit(failures);
    });
    EXPECT_EQ(r.status, 0) << r.err;
}

TEST(FinalizerThread, ANotificationMadeBeforeTheThreadRunsIsNotLost)
{
    ChildResult r = run_child("major=marksweep", nullptr, [] {
        vorn_gc_base_init();
        sgen_finalizer_thread_init(&gated_runtime);
        queue_ready(2);
        vorn_gc_finalize_notify();
        uint64_t rounds_before = sgen_finalizer_rounds();
        gate_open = true;
        wait_for_rounds(1);
        ves_icall_System_GC_WaitForPendingFinalizers();
        int failures = (rounds_before != 0) + 2 * (seen.finalized != 2) + 4 * (seen.on_named_thread != 2);
        _exit(failures);
    });
    EXPECT_EQ(r.status, 0) << r.err;
}

TEST(FinalizerThread, TheWaitReturnsAtOnceWhenNothingIsPending)
{
    ChildResult r = run_child("major=marksweep", nullptr, [] {
        start();
        wait_for_rounds(0);
        uint64_t before = sgen_finalizer_rounds();
        ves_icall_System_GC_WaitForPendingFinalizers();
        _exit(sgen_finalizer_rounds() != before);
    });
    EXPECT_EQ(r.status, 0) << r.err;
}

TEST(FinalizerThread, TwoNotificationsDuringARoundGiveTwoMoreRoundsAndOneQuietRound)
{
    ChildResult r = run_child("major=marksweep", nullptr, [] {
        start();
        seen.block = true;
        queue_ready(1);
        vorn_gc_finalize_notify();
        while (!seen.blocked)
            sched_yield();
        uint64_t quiet = sgen_finalizer_quiet_rounds();
        vorn_gc_finalize_notify();
        vorn_gc_finalize_notify();
        seen.block = false;
        wait_for_rounds(3);
        // Let a wrongly waiting fourth round show itself.
        usleep(100 * 1000);
        int failures = (sgen_finalizer_rounds() != 3) + 2 * (sgen_finalizer_quiet_rounds() - quiet != 1);
        _exit(failures);
    });
    EXPECT_EQ(r.status, 0) << r.err;
}

TEST(FinalizerThread, WaitingInsideAFinalizerReturnsAtOnce)
{
    ChildResult r = run_child("major=marksweep", nullptr, [] {
        start();
        seen.wait_inside = true;
        queue_ready(2);
        ves_icall_System_GC_WaitForPendingFinalizers();
        _exit((seen.wait_inside_returned != 2) + 2 * (seen.finalized != 2));
    });
    EXPECT_EQ(r.status, 0) << r.err;
}

TEST(FinalizerThread, DoNotFinalizeRunsRoundsButNoFinalizer)
{
    ChildResult r = run_child("major=marksweep", "do-not-finalize", [] {
        start();
        queue_ready(2);
        ves_icall_System_GC_WaitForPendingFinalizers();
        _exit((seen.finalized != 0) + 2 * vorn_gc_pending_finalizers());
    });
    EXPECT_EQ(r.status, 0) << r.err;
}

TEST(FinalizerThread, HazardQueuePressureWakesTheThreadOncePerRound)
{
    ChildResult r = run_child("major=marksweep", nullptr, [] {
        start();
        wait_for_rounds(0);
        seen.block = true;
        queue_ready(1);
        vorn_gc_finalize_notify();
        while (!seen.blocked)
            sched_yield();
        // Below 20 nothing; from 20 on one post until the round ends.
        vorn_gc_hazard_free_queue_is_too_big(19);
        for (int i = 0; i < 5; ++i)
            vorn_gc_hazard_free_queue_is_too_big(20 + (size_t)i);
        seen.block = false;
        wait_for_rounds(2);
        usleep(100 * 1000);
        _exit(sgen_finalizer_rounds() != 2);
    });
    EXPECT_EQ(r.status, 0) << r.err;
}

} // namespace
