// Doubles for the services the thread layer takes from the collector, the runtime core and the
// engine (the collector's record size and thread creation wrapper, the thread callbacks and
// the runtime's state-capture callbacks), and the one-time set-up of the thread layer that
// the thread tests share within a process.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <cstddef>
#include <cstdint>

#include "support/bounded-wait.h"
#include "utils/threads/vorn-threads.h"

// The collector's per-thread data that follows the record in the same block.
struct TestClientData {
    uint64_t magic;
    std::atomic<int> attach_calls;
};

struct TestThreadInfo {
    VornThreadInfo info;
    TestClientData client;
};

constexpr uint64_t TEST_CLIENT_MAGIC = 0x5EC0DDA7A;

// Counts of the callback calls, for the tests that check them.
struct ThreadCallbackCounts {
    std::atomic<int> attach{0};
    std::atomic<int> detach{0};
    std::atomic<int> detach_with_lock{0};
    std::atomic<int> flags_changing{0};
    std::atomic<int> flags_changed{0};
    std::atomic<int> gc_pthread_create{0};
    std::atomic<bool> refuse_next_attach{false};
    std::atomic<bool> in_critical_region{false};
};

extern ThreadCallbackCounts thread_callback_counts;

// Installs the doubles and initialises the thread layer once per process (the policy is read
// from VORN_THREADS_SUSPEND then), and attaches the calling thread.
void threads_test_init(void);
// Registers the counting stand-in of the collector's thread-creation wrapper (threads_test_init
// does so once); tests that restore the default call it again when done.
void install_thread_create_double(void);

// Waits that end the process instead of hanging the test (support/bounded-wait.h).
using test_wait::wait_or_abort;
