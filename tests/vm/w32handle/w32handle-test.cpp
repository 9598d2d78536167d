// Emulated handles and events: signal semantics of both event kinds, timeouts, interrupted waits,
// the capabilities a wait obeys, the slot table, and the fatal checks of references and entries,
// on the handle table start-up set up. The waiters are native threads the engine never attached;
// the test thread waits for them GC-safe, as a managed thread blocked in native code.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "support/host-start.h"
#include "vm/threads/w32event.h"
#include "vm/threads/w32handle.h"
#include "support/polling-wait.h"
#include "utils/threads/vorn-thread-interrupt.h"
#include "utils/threads/vorn-threads.h"
#include "eglib/gstring.h"
#include "support/death-test-child.h"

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

// An alertable wait of a thread already interrupted returns at once as alerted, even without a
// timeout; a wait that is not alertable ignores the interruption. Either way the wait leaves the
// event with only the creator's reference.
TEST_F(W32Events, AnInterruptedThreadsAlertableWaitReturnsAlertedAtOnce)
{
    void *event = vorn_w32event_create(false, false);
    vorn_thread_info_self_interrupt();
    EXPECT_EQ(vorn_w32handle_wait_one(event, VORN_INFINITE_WAIT_MS, true), VORN_W32HANDLE_WAIT_RET_ALERTED);
    EXPECT_EQ(vorn_w32handle_wait_one(event, 0, false), VORN_W32HANDLE_WAIT_RET_TIMEOUT);
    vorn_thread_info_clear_self_interrupt();
    EXPECT_EQ(static_cast<VornW32Handle *>(event)->ref, 1u);
    EXPECT_TRUE(vorn_w32handle_close(event));
    EXPECT_EQ(static_cast<VornW32Handle *>(event)->type, VORN_W32TYPE_UNUSED);
}

std::string interrupt_token_of(VornThreadInfo *info)
{
    GString *text = vorneg_g_string_new("");
    vorn_thread_info_describe_interrupt_token(info, text);
    std::string described = text->str;
    vorneg_g_string_free(text, true);
    return described;
}

// An interruption of a thread asleep in an alertable wait wakes it as alerted; the interrupt
// callback drops the references the sleep took.
TEST_F(W32Events, AnInterruptWakesAnAlertableWaiter)
{
    void *event = vorn_w32event_create(true, false);
    std::atomic<VornThreadInfo *> waiter_info {nullptr};
    std::atomic<int> result {1};
    std::vector<std::thread> waiter;
    waiter.emplace_back([&] {
        test_host_start::enter_managed_thread();
        waiter_info = vorn_thread_info_current();
        result = vorn_w32handle_wait_one(event, 20000, true);
        test_host_start::leave_managed_thread();
    });
    bool asleep = test_wait::polling_wait_bounded(
        [&] { return waiter_info.load() && interrupt_token_of(waiter_info.load()) == "waiting"; },
        std::chrono::seconds(20));
    EXPECT_TRUE(asleep);
    if (asleep)
        vorn_thread_info_finish_interrupt(vorn_thread_info_prepare_interrupt(waiter_info.load()));
    join_all(waiter);
    EXPECT_EQ(result.load(), VORN_W32HANDLE_WAIT_RET_ALERTED);
    EXPECT_EQ(static_cast<VornW32Handle *>(event)->ref, 1u);
    vorn_w32event_close(event);
}

// A wait obeys the type's capabilities: without "can be waited on", or with its own wait but no
// such operation, it fails. The registration is process-wide, so each case runs in a child.
TEST_F(W32Events, AWaitFailsForATypeThatCannotBeWaitedOn)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (uint32_t caps : {0u, (uint32_t)VORN_W32HANDLE_CAP_SIGNAL,
                          (uint32_t)(VORN_W32HANDLE_CAP_WAIT | VORN_W32HANDLE_CAP_SPECIAL_WAIT)}) {
        SCOPED_TRACE(caps);
        EXPECT_EXIT(
            {
                void *event = vorn_w32event_create(true, true);
                vorn_w32handle_register_capabilities(VORN_W32TYPE_EVENT, caps);
                int result = vorn_w32handle_wait_one(event, 0, false);
                uint32_t ref = static_cast<VornW32Handle *>(event)->ref;
                _exit(result == VORN_W32HANDLE_WAIT_RET_FAILED && ref == 1 ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "");
    }
}

TEST_F(W32Events, SettingWhatIsNoEventOnlyWarns)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            vorn_w32event_set(INVALID_HANDLE_VALUE);
            _exit(0);
        },
        ::testing::ExitedWithCode(0), "vorn_w32event_set: unknown handle");
}

TEST_F(W32Events, BrokenReferencesAndEntriesAreFatal)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const test_death_child::FatalCase cases[] = {
        {"duplicating a closed handle",
         [] {
             void *event = vorn_w32event_create(false, false);
             vorn_w32event_close(event);
             vorn_w32handle_duplicate(static_cast<VornW32Handle *>(event));
         },
         "vorn_w32handle_duplicate: unknown handle"},
        {"dropping a reference nobody holds",
         [] {
             void *event = vorn_w32event_create(false, false);
             vorn_w32event_close(event);
             vorn_w32handle_unref_core(static_cast<VornW32Handle *>(event));
         },
         "vorn_w32handle_unref_core: handle 0x[0-9a-f]+ has ref 0, it should be >= 1"},
        {"destroying an entry a thread waits on",
         [] {
             void *event = vorn_w32event_create(false, false);
             static_cast<VornW32Handle *>(event)->in_use = 1;
             vorn_w32event_close(event);
         },
         "!handle_data->in_use"},
        {"the name of a type without operations",
         [] { vorn_w32handle_get_typename(VORN_W32TYPE_UNUSED); }, "handle_ops \\[type\\]"},
        {"type data for a type without a size",
         [] {
             int data = 0;
             vorn_w32handle_new(VORN_W32TYPE_UNUSED, &data);
         },
         "handle_ops \\[type\\]->typesize"},
    };
    test_death_child::expect_each_fatal(cases);
}

} // namespace
