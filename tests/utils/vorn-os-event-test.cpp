// OS events: waiting for one or all of several, timeouts on the steady clock, setting from
// another thread, alertable waits of attached threads ended by an interrupt through their
// record's token word (the shared record is freed exactly once, which the sanitizer build
// checks) and the fatal misuses.
#include "utils/locks/vorn-os-event.h"

#include "utils/attached-thread.h"
#include "utils/threads/vorn-thread-interrupt.h"

#include <gtest/gtest.h>

#include <atomic>
#include <ctime>
#include <thread>
#include <vector>

namespace vorn_os_event_test {

double monotonic_ms()
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// The number of waiters registered on the event (read without the events' lock).
uint32_t registered_waiters(const VornOSEvent& event) { return __atomic_load_n(&event.conds->len, __ATOMIC_ACQUIRE); }

struct EventSet {
    explicit EventSet(std::vector<bool> initial) : events(initial.size())
    {
        for (size_t i = 0; i < initial.size(); i++) {
            vorn_os_event_init(&events[i], initial[i]);
            pointers.push_back(&events[i]);
        }
    }
    ~EventSet()
    {
        for (VornOSEvent& event : events)
            vorn_os_event_destroy(&event);
    }
    std::vector<VornOSEvent> events;
    std::vector<VornOSEvent*> pointers;
};

TEST(VornOsEvent, SignalledEventsAnswerAtOnceWithTheLowestIndex)
{
    EventSet set({false, true, true});
    double start = monotonic_ms();
    EXPECT_EQ(vorn_os_event_wait_one(set.pointers[1], VORN_INFINITE_WAIT, false), VORN_OS_EVENT_WAIT_RET_SUCCESS_0);
    EXPECT_EQ(vorn_os_event_wait_multiple(set.pointers.data(), 3, false, 1000, false), 1);
    EXPECT_LT(monotonic_ms() - start, 500.0);
    EXPECT_EQ(vorn_os_event_wait_one(set.pointers[0], 0, false), VORN_OS_EVENT_WAIT_RET_TIMEOUT);
}

TEST(VornOsEvent, WaitForAllTimesOutWhileOneIsUnset)
{
    EventSet set({true, false, true});
    double start = monotonic_ms();
    EXPECT_EQ(vorn_os_event_wait_multiple(set.pointers.data(), 3, true, 50, false), VORN_OS_EVENT_WAIT_RET_TIMEOUT);
    double elapsed = monotonic_ms() - start;
    EXPECT_GE(elapsed, 49.0);
    EXPECT_LT(elapsed, 2000.0);
}

TEST(VornOsEvent, SetFromAnotherThreadWakesEveryWaiter)
{
    EventSet set({false, false});
    std::atomic<int> woken{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 3; i++) {
        waiters.emplace_back([&] {
            if (vorn_os_event_wait_multiple(set.pointers.data(), 2, false, 10000, false) == 1)
                woken++;
        });
    }
    EXPECT_TRUE(wait_until_within([&] { return registered_waiters(set.events[1]) == 3; }));
    vorn_os_event_set(set.pointers[1]);
    for (auto& waiter : waiters)
        waiter.join();
    EXPECT_EQ(woken.load(), 3);
    EXPECT_EQ(set.events[1].conds->len, 0u);
    // All set: wait-all succeeds once the last one is set.
    std::thread late([&] {
        EXPECT_TRUE(wait_until_within([&] { return registered_waiters(set.events[0]) == 1; }));
        vorn_os_event_set(set.pointers[0]);
    });
    EXPECT_EQ(vorn_os_event_wait_multiple(set.pointers.data(), 2, true, VORN_INFINITE_WAIT, false), 0);
    late.join();
}

TEST(VornOsEvent, AlertableWaitEndsWhenTheThreadIsInterrupted)
{
    EventSet set({false});
    for (int round = 0; round < 50; round++) {
        std::atomic<VornThreadInfo*> record{nullptr};
        std::atomic<bool> interrupt_sent{false};
        std::atomic<int> result{99};
        std::atomic<bool> state_cleared{false};
        std::thread waiter([&] {
            AttachedThread self;
            record = self.info();
            result = vorn_os_event_wait_one(set.pointers[0], 10000, true);
            // The record stays attached until the interrupter is done with it.
            wait_until_within([&] { return interrupt_sent.load(); });
            vorn_thread_info_clear_self_interrupt();
            state_cleared = __atomic_load_n(&self.info()->interrupt_token, __ATOMIC_SEQ_CST) == nullptr;
        });
        ASSERT_TRUE(wait_until_within([&] { return record.load() != nullptr; })) << round;
        // Odd rounds interrupt during the wait, once its token is in the word; even ones
        // possibly before the wait starts.
        if (round % 2) {
            EXPECT_TRUE(wait_until_within([&] { return thread_holds_interrupt_token(record.load()); })) << round;
        }
        vorn_thread_info_finish_interrupt(vorn_thread_info_prepare_interrupt(record.load()));
        interrupt_sent = true;
        waiter.join();
        EXPECT_EQ(result.load(), VORN_OS_EVENT_WAIT_RET_ALERTED) << round;
        EXPECT_TRUE(state_cleared.load()) << round;
    }
}

// The wait's token sits in the record's word for as long as it waits and is taken back
// unrun when the wait ends without an interrupt.
TEST(VornOsEvent, AlertableWaitThatIsNotInterruptedAnswersNormally)
{
    AttachedThread self;
    EventSet set({false, true});
    EXPECT_EQ(vorn_os_event_wait_multiple(set.pointers.data(), 2, false, 100, true), 1);
    EXPECT_EQ(__atomic_load_n(&self.info()->interrupt_token, __ATOMIC_SEQ_CST), nullptr);
    EXPECT_EQ(vorn_os_event_wait_one(set.pointers[0], 10, true), VORN_OS_EVENT_WAIT_RET_TIMEOUT);
    EXPECT_EQ(__atomic_load_n(&self.info()->interrupt_token, __ATOMIC_SEQ_CST), nullptr);
    std::atomic<bool> token_seen{false};
    std::thread setter([&] {
        token_seen = wait_until_within([&] { return thread_holds_interrupt_token(self.info()); });
        vorn_os_event_set(set.pointers[0]);
    });
    EXPECT_EQ(vorn_os_event_wait_one(set.pointers[0], 120000, true), VORN_OS_EVENT_WAIT_RET_SUCCESS_0);
    setter.join();
    EXPECT_TRUE(token_seen.load());
    EXPECT_EQ(__atomic_load_n(&self.info()->interrupt_token, __ATOMIC_SEQ_CST), nullptr);
}

// Before the first event is initialised the events' mutex does not exist, and every other
// event operation refuses to run. The child process is started afresh so that no event of an
// earlier test has created the mutex.
TEST(VornOsEventDeathTest, UseBeforeTheFirstEventExistsIsFatal)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    static VornOSEvent never_initialised;
    static VornOSEvent* as_array[1] = {&never_initialised};
    EXPECT_DEATH(vorn_os_event_set(&never_initialised), "vorn_lazy_is_initialized \\(&status\\)");
    EXPECT_DEATH(vorn_os_event_destroy(&never_initialised), "vorn_lazy_is_initialized \\(&status\\)");
    EXPECT_DEATH(vorn_os_event_wait_multiple(as_array, 1, false, 0, false),
                 "vorn_lazy_is_initialized \\(&status\\)");
}

TEST(VornOsEventDeathTest, MisuseIsFatal)
{
    EventSet set(std::vector<bool>(65, true));
    EXPECT_DEATH(vorn_os_event_wait_multiple(set.pointers.data(), 65, false, 0, false),
                 "nevents <= VORN_OS_EVENT_WAIT_MAXIMUM_OBJECTS");
    EXPECT_DEATH(vorn_os_event_wait_multiple(set.pointers.data(), 0, false, 0, false), "nevents > 0");
    EXPECT_DEATH(vorn_os_event_wait_multiple(nullptr, 1, false, 0, false), "events");
    VornOSEvent* with_null[2] = {set.pointers[0], nullptr};
    EXPECT_DEATH(vorn_os_event_wait_multiple(with_null, 2, false, 0, false), "events \\[i\\]");
    EXPECT_DEATH(vorn_os_event_init(nullptr, false), "event");
    EXPECT_DEATH(
        {
            VornOSEvent lonely;
            vorn_os_event_init(&lonely, false);
            std::thread waiter([&] { vorn_os_event_wait_one(&lonely, VORN_INFINITE_WAIT, false); });
            waiter.detach();
            // The waiter registers under the event's lock; give a slow machine up to ten seconds.
            wait_until_within([&] { return registered_waiters(lonely) != 0; }, std::chrono::seconds(10));
            vorn_os_event_destroy(&lonely);
        },
        "vorn_os_event_destroy: cannot destroy osevent, there are still 1 threads waiting on it");
}

} // namespace
