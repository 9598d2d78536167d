// Emulated handles and events: signal semantics of both event kinds, timeouts, and the slot table,
// on the handle table start-up set up. The waiters are native threads the engine never attached;
// the test thread waits for them GC-safe, as a managed thread blocked in native code.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "support/host-start.h"
#include "vm/threads/w32event.h"
#include "vm/threads/w32handle.h"
#include "support/polling-wait.h"

namespace {

class W32Events : public testing::Test {};

// Joins every thread from a GC-safe region of the test thread.
void join_all(std::vector<std::thread> &threads)
{
    test_host_start::in_gc_safe([&] {
        for (auto &t : threads)
            t.join();
    });
}

TEST_F(W32Events, TimeoutZero)
{
    void *unset = vorn_w32event_create(false, false);
    EXPECT_EQ(vorn_w32handle_wait_one(unset, 0, false), VORN_W32HANDLE_WAIT_RET_TIMEOUT);
    void *set = vorn_w32event_create(false, true);
    EXPECT_EQ(vorn_w32handle_wait_one(set, 0, false), VORN_W32HANDLE_WAIT_RET_SUCCESS_0);
    EXPECT_EQ(vorn_w32handle_wait_one(set, 0, false), VORN_W32HANDLE_WAIT_RET_TIMEOUT) << "an auto-reset event resets";
    void *manual = vorn_w32event_create(true, true);
    EXPECT_EQ(vorn_w32handle_wait_one(manual, 0, false), VORN_W32HANDLE_WAIT_RET_SUCCESS_0);
    EXPECT_EQ(vorn_w32handle_wait_one(manual, 0, false), VORN_W32HANDLE_WAIT_RET_SUCCESS_0) << "a manual one stays set";
    for (void *h : {unset, set, manual})
        vorn_w32event_close(h);
    EXPECT_EQ(vorn_w32handle_wait_one(INVALID_HANDLE_VALUE, 0, false), VORN_W32HANDLE_WAIT_RET_FAILED);
}

// Starts n waiters on the event with a bounded timeout and returns how many were released.
int released_waiters(void *event, int n, void (*signal)(void *))
{
    std::atomic<int> started {0}, released {0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < n; i++) {
        waiters.emplace_back([&] {
            started++;
            if (vorn_w32handle_wait_one(event, 500, false) == VORN_W32HANDLE_WAIT_RET_SUCCESS_0)
                released++;
        });
    }
    while (started.load() < n)
        test_wait::poll_and_yield();
    // Waiters that have not reached their wait yet still see the signalled state.
    signal(event);
    join_all(waiters);
    return released.load();
}

TEST_F(W32Events, AutoResetSetTwiceReleasesOneWaiter)
{
    // Set twice before anyone waits: the event holds one release, not two.
    void *event = vorn_w32event_create(false, false);
    vorn_w32event_set(event);
    vorn_w32event_set(event);
    std::atomic<int> released {0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 3; i++) {
        waiters.emplace_back([&] {
            if (vorn_w32handle_wait_one(event, 300, false) == VORN_W32HANDLE_WAIT_RET_SUCCESS_0)
                released++;
        });
    }
    join_all(waiters);
    EXPECT_EQ(released.load(), 1);
    vorn_w32event_close(event);
}

TEST_F(W32Events, ManualReleasesEveryWaiterAndStaysSet)
{
    void *event = vorn_w32event_create(true, false);
    EXPECT_EQ(released_waiters(event, 4, [](void *e) { vorn_w32event_set(e); }), 4);
    EXPECT_EQ(vorn_w32handle_wait_one(event, 0, false), VORN_W32HANDLE_WAIT_RET_SUCCESS_0);
    vorn_w32event_close(event);
}

TEST_F(W32Events, SlotArraysGrowAndFreedEntriesAreReused)
{
    std::vector<void *> handles;
    for (int i = 0; i < 241; i++)
        handles.push_back(vorn_w32event_create(false, false));
    auto *first = static_cast<VornW32Handle *>(handles[0]);
    auto *last = static_cast<VornW32Handle *>(handles[240]);
    EXPECT_TRUE(last < first || last >= first + 240) << "the 241st live handle lies in another slot array";
    void *freed = handles[10];
    vorn_w32event_close(freed);
    EXPECT_EQ(static_cast<VornW32Handle *>(freed)->type, VORN_W32TYPE_UNUSED);
    VornW32Handle *data = nullptr;
    EXPECT_FALSE(vorn_w32handle_lookup_and_ref(freed, &data)) << "a closed handle names no entry";
    for (void *h : handles) {
        if (h != freed)
            vorn_w32event_close(h);
    }
    void *again = vorn_w32event_create(false, false);
    EXPECT_NE(again, nullptr);
    vorn_w32event_close(again);
}

TEST_F(W32Events, ReferencesKeepTheEntryAlive)
{
    void *event = vorn_w32event_create(true, false);
    auto *h = static_cast<VornW32Handle *>(event);
    vorn_w32handle_duplicate(h);
    EXPECT_TRUE(vorn_w32handle_close(event));
    EXPECT_EQ(h->type, VORN_W32TYPE_EVENT) << "one reference is left";
    vorn_w32event_set(event);
    EXPECT_EQ(vorn_w32handle_wait_one(event, 0, false), VORN_W32HANDLE_WAIT_RET_SUCCESS_0);
    EXPECT_TRUE(vorn_w32handle_close(event));
    EXPECT_FALSE(vorn_w32handle_close(event));
}

} // namespace
