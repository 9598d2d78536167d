// The finalizer thread of the whole engine started as the host starts it, each case in a forked
// child (the thread is started once per process): finalizers run on the thread named "Finalizer",
// the pending-done handshake of WaitForPendingFinalizers, rounds caused by notifications during a
// round or made before the thread first waited, the wait inside a finalizer, and the debug option
// that suppresses finalizers. The finalizer of the fixture's Test.Finalizable is an internal call
// bound to the recorder below.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <pthread.h>
#include <sched.h>

#include "icall/registry/icall.h"
#include "sgen/binding/gc-init.h"
#include "sgen/init/sgen-child.h"
#include "sgen/init/sgen-init-engine.h"
#include "sgen/spaces/sgen-alloc.h"
#include "sgen/collection/sgen-fin-weak-hash.h"
#include "sgen/binding/sgen-finalizer-thread.h"
#include "sgen/collection/sgen-gc-requests.h"
#include "sgen/binding/sgen-vorn-gc-icalls.h"
#include "support/host-start.h"
#include "utils/threads/vorn-threads-posix.h"
#include "utils/threads/vorn-threads.h"
#include "support/polling-wait.h"

namespace {

// What the finalizers saw, written by the finalizer thread.
struct Seen {
    std::atomic<int> finalized{0};
    std::atomic<int> on_named_thread{0};
    std::atomic<bool> block{false};
    std::atomic<bool> blocked{false};
    std::atomic<bool> wait_inside{false};
    std::atomic<int> wait_inside_returned{0};
};
Seen seen;

// Test.Finalizable::Finalize.
void finalize(VornObject *)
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
        test_wait::poll_and_yield();
    seen.finalized++;
}

void start()
{
    start_engine_in_child();
    vorn_dangerous_add_raw_internal_call("Test.Finalizable::Finalize", reinterpret_cast<const void *>(&finalize));
}

// Waits for cond in a GC-safe region: the finalizer thread may collect meanwhile.
template <typename Cond>
void wait_until(Cond cond)
{
    test_host_start::in_gc_safe([&] {
        while (!cond())
            sched_yield();
    });
}

// Puts n fresh objects on the ready queue, as a collection that found them dead does.
void queue_ready(int n)
{
    // Made before the lock is taken: making a vtable allocates.
    GCVTable *vt = fixture_vtable("Finalizable");
    sgen_gc_lock();
    for (int i = 0; i < n; ++i)
        sgen_queue_finalization_entry(sgen_alloc_obj(vt, 32));
    sgen_gc_unlock();
}

void wait_for_rounds(uint64_t rounds)
{
    wait_until([rounds] { return sgen_finalizer_rounds() >= rounds; });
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
        // Right after start-up: the finalizer thread may not have reached its first wait yet.
        start();
        queue_ready(2);
        vorn_gc_finalize_notify();
        wait_for_rounds(1);
        ves_icall_System_GC_WaitForPendingFinalizers();
        int failures = 2 * (seen.finalized != 2) + 4 * (seen.on_named_thread != 2);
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
        wait_until([] { return seen.blocked.load(); });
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
        wait_until([] { return seen.blocked.load(); });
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
