// Waiting on a thread the engine may know as a running managed thread. Under the cooperative and
// hybrid suspend policies such a thread stops for a collection only when it polls, so every turn
// of a wait loop answers a pending suspend request before it gives the core away. A loop that
// spins without polling holds up every stop-the-world, and deadlocks when the thread it waits
// for is the one collecting, or cannot go on (attaching, allocating) until the world restarts.
// The poll costs one load while no stop is under way; a thread the engine does not know passes
// through it unchanged. Waits that may be long belong in a GC-safe region instead
// (test_host_start::in_gc_safe).
#pragma once

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "support/bounded-wait.h"
#include "utils/threads/vorn-threads-coop.h"

namespace test_wait {

// One turn of a wait loop: answer a pending suspend request, then yield.
inline void poll_and_yield()
{
    vorn_threads_safepoint();
    std::this_thread::yield();
}

// One turn of a wait loop: answer a pending suspend request, then sleep for pause.
inline void poll_and_sleep(std::chrono::microseconds pause)
{
    vorn_threads_safepoint();
    std::this_thread::sleep_for(pause);
}

// wait_bounded for such a thread: polls between tries.
template <typename Done>
bool polling_wait_bounded(Done &&done, std::chrono::seconds limit = std::chrono::seconds(60))
{
    return wait_bounded_pausing(done, poll_and_yield, limit);
}

// arrive_and_wait for such threads: polls while it waits for the others.
inline void arrive_and_wait_polling(std::atomic<int> &arrived, int count)
{
    arrived.fetch_add(1);
    if (!polling_wait_bounded([&] { return arrived.load() >= count; })) {
        fprintf(stderr, "not every racing thread started\n");
        abort();
    }
}

} // namespace test_wait
