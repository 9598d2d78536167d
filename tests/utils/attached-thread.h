// Test helper: the thread layer as the foundation tests run on it. As the runtime sets it up at
// start-up before any cooperative lock or wait, a test that uses them sets it up first (not
// every test: some learn facts once per process that the set-up would learn before them):
// records of the plain size, no collector or runtime callbacks, and a suspend policy whose
// blocking operations enter GC-safe regions (the lock and event tests check those regions).
// Threads that are not attached pass through every region unchanged. AttachedThread keeps the
// calling thread attached while it lives, so its locks and waits act on a real thread record:
// its suspend state word and its interrupt-token word.
#pragma once

#include <chrono>
#include <thread>

#include "utils/threads/vorn-threads.h"

// Sets the thread layer up once per process (AttachedThread does so too).
void utils_thread_layer_init(void);

class AttachedThread {
public:
    AttachedThread();
    ~AttachedThread();
    AttachedThread(const AttachedThread &) = delete;
    AttachedThread &operator=(const AttachedThread &) = delete;

    VornThreadInfo *info() const { return info_; }

private:
    VornThreadInfo *info_;
    bool attached_here_; // false when the thread was attached already: the outer owner detaches
};

// True when the record's interrupt-token word holds a waiter's token (neither empty nor the
// interrupted state).
bool thread_holds_interrupt_token(VornThreadInfo *info);

// Yields until the condition holds or the bound passes; answers whether it holds.
template <typename Condition>
bool wait_until_within(Condition condition, std::chrono::milliseconds bound = std::chrono::seconds(60))
{
    auto deadline = std::chrono::steady_clock::now() + bound;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return condition();
        std::this_thread::yield();
    }
    return true;
}
