// What a thread that asks for the collector's interruption lock while a GC-aware table grows
// sees: the table tests arm the probe, and the table's hash function (called first by the growth)
// starts that thread. Where the growth does not hold the lock, the growth waits (bounded) until
// the thread got it, so the thread sees the old size; where the growth holds it (the full
// preemptive suspend policy), the growth only waits until the thread asks, and the thread gets the
// lock once the new arrays are in place. The test joins `prober` from a GC-safe region.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

#include "utils/vorn-threads-coop.h"
#include "vm/gc-services.h"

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
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!(lock_held ? asking.load() : entered.load()) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
    }
};

} // namespace vm_test
