// The collector-style stop-the-world of the tests (see the header). It allocates nothing while
// threads are stopped: a thread stopped from outside may hold the allocator's lock.
#include "utils/threads/world.h"

#include "eglib/glib.h"
#include "utils/threads/vorn-threads-coop.h"
#include "utils/threads/vorn-threads-posix.h"
#include "utils/threads/vorn-threads-state-machine.h"
#include "utils/threads/vorn-threads-suspend.h"

namespace {

// Asks threads to stop and returns when their reports are in. The full pass walks the thread list
// and fills world.stopped; the pass with only_listed asks just the pulsed threads again. Those are
// still in world.stopped, and adding them twice would make world_restart resume them twice.
void suspend_all(World& world, VornThreadSuspendPhase phase, bool only_listed)
{
    VornThreadInfo* self = vorn_thread_info_current_unchecked();
    bool next_phase = false;
    if (only_listed) {
        for (VornThreadInfo* info : world.pulsed) {
            if (vorn_thread_info_begin_suspend(info, phase) == VORN_THREAD_BEGIN_SUSPEND_NEXT_PHASE)
                next_phase = true;
        }
    } else {
        vorn_lls_foreach(&thread_list, [&](VornLinkedListSetNode* node) {
            auto* info = reinterpret_cast<VornThreadInfo*>(node);
            // The initiator has to skip itself, since it could not both stop and wait for the
            // reports.
            if (info == self || (vorn_thread_info_get_flags(info) & VORN_THREAD_INFO_FLAGS_NO_GC) ||
                !vorn_thread_info_is_live(info))
                return;
            VornThreadBeginSuspendResult result = vorn_thread_info_begin_suspend(info, phase);
            if (result == VORN_THREAD_BEGIN_SUSPEND_SKIP)
                return;
            if (result == VORN_THREAD_BEGIN_SUSPEND_NEXT_PHASE)
                next_phase = true;
            world.stopped.push_back(info);
        });
    }
    // The reports of the first phase are collected before the second phase begins.
    vorn_threads_wait_pending_operations();
    if (next_phase) {
        // Goes to every stopped thread, not only to those that answered NEXT_PHASE.
        for (VornThreadInfo* info : world.stopped)
            vorn_thread_info_begin_suspend(info, VORN_THREAD_SUSPEND_PHASE_MOPUP);
        vorn_threads_wait_pending_operations();
    }
}

bool let_critical_threads_go(World& world)
{
    world.pulsed.clear();
    for (VornThreadInfo* info : world.stopped) {
        if (!vorn_thread_info_in_critical_location(info))
            continue;
        g_assert(vorn_thread_info_suspend_count(info) == 1);
        vorn_thread_info_begin_pulse_resume_and_request_suspension(info);
        world.pulsed.push_back(info);
    }
    return !world.pulsed.empty();
}

} // namespace

// Returns with the suspend lock held and the global suspend open; world_restart closes both.
void world_stop(World& world)
{
    world.stopped.clear();
    // Reserved before the first thread stops, so that up to 256 entries can be added without an
    // allocation.
    world.stopped.reserve(256);
    world.pulsed.reserve(256);
    world.critical_retries = 0;
    vorn_thread_info_suspend_lock();
    vorn_threads_begin_global_suspend();
    suspend_all(world, VORN_THREAD_SUSPEND_PHASE_INITIAL, false);
    // Goes on until no thread is in a critical location. The pauses grow: a yield first, then
    // sleeps of 0, 10, 20 microseconds and so on.
    for (int sleep_us = -1; let_critical_threads_go(world); sleep_us = sleep_us < 0 ? 0 : sleep_us + 10) {
        world.critical_retries++;
        vorn_threads_wait_pending_operations();
        if (sleep_us < 0)
            vorn_threads_platform_yield();
        else
            vorneg_g_usleep(static_cast<uint64_t>(sleep_us));
        suspend_all(world, VORN_THREAD_SUSPEND_PHASE_MOPUP, true);
    }
}

void world_restart(World& world)
{
    for (VornThreadInfo* info : world.stopped) {
        bool resumed = vorn_thread_info_begin_resume(info);
        g_assert(resumed);
    }
    // The resumes must be complete before the global suspend ends, which is fatal with operations
    // pending.
    vorn_threads_wait_pending_operations();
    vorn_threads_end_global_suspend();
    vorn_thread_info_suspend_unlock();
    world.stopped.clear();
}
