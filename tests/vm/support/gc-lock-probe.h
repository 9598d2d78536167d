// What a thread that asks for the collector's interruption lock while a GC-aware table grows
// sees: the table tests arm the probe, and the table's hash function (called first by the growth)
// starts that thread. Where the growth does not hold the lock, the growth waits (bounded) until
// the thread got it, so the thread sees the old size; where the growth holds it (the full
// preemptive suspend policy), the growth only waits until the thread asks, and the thread gets the
// lock once the new arrays are in place. The test joins `prober` from a GC-safe region. The
// policy is the engine's from start-up on: each policy's case runs in a process of its own.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "support/bounded-wait.h"
#include "utils/threads/vorn-threads-coop.h"
#include "vm/tables/gc-services.h"

namespace vm_test {

template <typename Table>
struct GcLockProbe {
    Table *hash = nullptr;
    int32_t (*size_of)(const Table *) = nullptr; // the table's size as the prober reads it
    std::atomic<bool> armed{false};              // the next hash call is the growth's
    std::atomic<bool> asking{false};             // the probe thread is about to take the lock
    std::atomic<bool> entered{false};            // it got the lock
    std::atomic<int32_t> size_seen{0};           // the table's size when it got it
    std::thread prober;

    // Called by the table's hash function.
    void on_hash()
    {
        if (!armed.exchange(false))
            return;
        bool lock_held = vorn_threads_suspend_policy() == VORN_THREADS_SUSPEND_FULL_PREEMPTIVE;
        prober = std::thread([this] {
            asking = true;
            vorn_gc_invoke_with_gc_lock(
                [](void *data) -> void * {
                    auto *p = static_cast<GcLockProbe *>(data);
                    p->size_seen = p->size_of(p->hash);
                    p->entered = true;
                    return nullptr;
                },
                this);
        });
        test_wait::wait_bounded([&] { return lock_held ? asking.load() : entered.load(); }, std::chrono::seconds(30));
    }
};

// Runs child(policy) in a fresh process for each suspend policy, whose engine starts under it as
// a host that sets VORN_THREADS_SUSPEND does; child's answer is the process's exit status.
inline void expect_in_a_process_per_suspend_policy(bool (*child)(VornThreadsSuspendPolicy))
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const char *saved = getenv("VORN_THREADS_SUSPEND");
    std::string saved_value = saved ? saved : "";
    struct Case {
        const char *name;
        VornThreadsSuspendPolicy policy;
    } cases[] = {{"preemptive", VORN_THREADS_SUSPEND_FULL_PREEMPTIVE},
                 {"coop", VORN_THREADS_SUSPEND_FULL_COOP},
                 {"hybrid", VORN_THREADS_SUSPEND_HYBRID}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setenv("VORN_THREADS_SUSPEND", c.name, 1);
        EXPECT_EXIT(
            {
                bool as_said = child(c.policy);
                std::fflush(stderr);
                std::_Exit(as_said ? 0 : 1);
            },
            testing::ExitedWithCode(0), "");
    }
    if (saved)
        setenv("VORN_THREADS_SUSPEND", saved_value.c_str(), 1);
    else
        unsetenv("VORN_THREADS_SUSPEND");
}

} // namespace vm_test
