// Waiting for a condition another thread makes true, bounded in time so that a fault shows as a
// failed check instead of a hung test. The waiter yields between polls; a thread the engine may
// know as a running managed thread waits through support/polling-wait.h instead.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace test_wait {

// True once done() holds; false when it still does not after the limit. pause() runs between
// two tries.
template <typename Done, typename Pause>
bool wait_bounded_pausing(Done &&done, Pause &&pause, std::chrono::seconds limit)
{
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        pause();
    }
    return true;
}

// The same, yielding between tries.
template <typename Done>
bool wait_bounded(Done &&done, std::chrono::seconds limit = std::chrono::seconds(60))
{
    return wait_bounded_pausing(done, [] { std::this_thread::yield(); }, limit);
}

// The same, for waits whose failure leaves nothing sensible to check: ends the process.
template <typename Done>
void wait_or_abort(Done &&done, std::chrono::seconds limit = std::chrono::seconds(60))
{
    if (!wait_bounded(done, limit)) {
        fprintf(stderr, "condition not met within %lld s\n", static_cast<long long>(limit.count()));
        abort();
    }
}

// A start barrier for threads meant to race: each arrives, then waits until all count of them
// have. Where there are fewer cores than threads, the first thread would otherwise often be done
// before the last one starts, and the race under test would never happen.
inline void arrive_and_wait(std::atomic<int> &arrived, int count)
{
    arrived.fetch_add(1);
    wait_or_abort([&] { return arrived.load() >= count; });
}

} // namespace test_wait
