// The internal-call table's entries for Monitor and Thread: each runs its body, turns a failure
// into the calling thread's pending exception, refuses an empty thread handle, and leaves the
// handle stack as it found it.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

#include "threads-fixture.h"
#include "utils/diagnostics/vorn-error-services.h"
#include "vm/threads/monitor.h"
#include "vm/icalls/thread-icall-entries.h"
#include "vm/threads/threads.h"

namespace threads_test {
namespace {

using TableEntries = ThreadsTest;

// The calling thread's handle-stack position.
std::pair<int32_t, void *> handle_mark()
{
    // The size and the chunk together give the position. Equal pairs before and after a run of
    // entries show that no handle was left behind.
    VornHandleStackMark mark;
    vorn_stack_mark_record(nullptr, &mark);
    return {mark.size, mark.chunk};
}

// The lock is first entered, waited on, pulsed and left with no exception, then the same entries
// are called without owning it. The order matters: the "unowned" rows rely on the exit before them
// having released the object.
TEST_F(TableEntries, MonitorEntriesRunTheirBodiesAndRaiseFailures)
{
    VornObject *obj = new_object();
    // An empty handle: the entries take the address of a slot, and this slot exists but holds
    // null.
    VornObject *none = nullptr;
    auto before = handle_mark();
    ves_icall_System_Threading_Monitor_Monitor_Enter_raw(&obj);
    // Taking the pending exception must also clear it, since the later checks for null would
    // otherwise see an earlier failure.
    EXPECT_EQ(take_pending(), nullptr);
    EXPECT_TRUE(vorn_monitor_is_owned_by_current(obj));
    // A timeout of 0 makes the wait give up at once and return false. The lock is held again
    // afterwards, which the pulses below depend on.
    EXPECT_FALSE(ves_icall_System_Threading_Monitor_Monitor_wait_raw(&obj, 0, true)) << "nobody pulses";
    EXPECT_EQ(take_pending(), nullptr);
    ves_icall_System_Threading_Monitor_Monitor_pulse_raw(&obj);
    ves_icall_System_Threading_Monitor_Monitor_pulse_all_raw(&obj);
    EXPECT_EQ(take_pending(), nullptr);
    vorn_monitor_exit_icall_raw(&obj);
    EXPECT_EQ(take_pending(), nullptr);
    EXPECT_FALSE(vorn_monitor_is_owned_by_current(obj));

    struct Case {
        const char *name;
        std::function<void()> call;
        std::string exception;
    } cases[] = {
        {"exit unowned", [&] { vorn_monitor_exit_icall_raw(&obj); }, kNotSynchronized},
        {"pulse unowned", [&] { ves_icall_System_Threading_Monitor_Monitor_pulse_raw(&obj); }, kNotSynchronized},
        {"pulse-all unowned", [&] { ves_icall_System_Threading_Monitor_Monitor_pulse_all_raw(&obj); },
         kNotSynchronized},
        {"wait unowned", [&] { ves_icall_System_Threading_Monitor_Monitor_wait_raw(&obj, 0, true); },
         kNotSynchronized},
        {"enter null", [&] { ves_icall_System_Threading_Monitor_Monitor_Enter_raw(&none); },
         "System.ArgumentNullException(obj)"},
        {"exit null", [&] { vorn_monitor_exit_icall_raw(&none); }, "System.ArgumentNullException(obj)"},
    };
    for (const Case &c : cases) {
        c.call();
        EXPECT_EQ(describe(take_pending()), c.exception) << c.name;
    }
    // A flag that is already 1 is refused, and the object must stay unlocked. Only the start of
    // the message is compared, so its ending is left open.
    uint8_t taken = 1;
    ves_icall_System_Threading_Monitor_Monitor_try_enter_with_atomic_var_raw(&obj, 0, true, &taken);
    EXPECT_EQ(describe(take_pending()).rfind("System.ArgumentException(lockTaken is already true", 0), 0u);
    EXPECT_FALSE(vorn_monitor_is_owned_by_current(obj));
    // With the flag back at 0 the same call takes the lock and sets the flag to 1. The exit that
    // follows raises nothing, which confirms that this thread was the owner.
    taken = 0;
    ves_icall_System_Threading_Monitor_Monitor_try_enter_with_atomic_var_raw(&obj, 0, true, &taken);
    EXPECT_EQ(taken, 1);
    vorn_monitor_exit_icall_raw(&obj);
    EXPECT_EQ(take_pending(), nullptr);
    EXPECT_EQ(handle_mark(), before) << "every entry restores the handle stack";
}

TEST_F(TableEntries, TryEnterOfAHeldLockCountsAContention)
{
    VornObject *obj = new_object();
    // Orders the two threads: 1 means the owner holds the lock, 2 tells it to let go. The attempt
    // below therefore always meets a held lock.
    std::atomic<int> stage{0};
    std::thread owner = managed_thread([&] {
        vorn_monitor_enter_internal(obj);
        stage = 1;
        while (stage.load() != 2)
            poll_and_yield();
        vorn_monitor_exit_internal(obj);
    });
    while (stage.load() != 1)
        poll_and_yield();
    // Read once the owner already has the lock, so the difference of one belongs to the attempt
    // below.
    int64_t contentions = ves_icall_System_Threading_Monitor_Monitor_LockContentionCount();
    // Failing to get the lock within the timeout of 0 is a normal result: the flag stays 0 and no
    // exception is raised.
    uint8_t taken = 0;
    ves_icall_System_Threading_Monitor_Monitor_try_enter_with_atomic_var_raw(&obj, 0, true, &taken);
    EXPECT_EQ(taken, 0);
    EXPECT_EQ(take_pending(), nullptr);
    EXPECT_EQ(ves_icall_System_Threading_Monitor_Monitor_LockContentionCount(), contentions + 1);
    // The owner loops until it sees 2, so this has to come before the join, which would otherwise
    // never end.
    stage = 2;
    join_gc_safe(owner);
}

// Follows one thread object through its life: unstarted, started, joined, stopped. Several checks
// hold only at their point in this order, such as the refused join before the start and the
// harmless interrupt after the end.
TEST_F(TableEntries, ThreadEntriesRunTheirBodies)
{
    std::atomic<int> ran{0};
    VornThreadInternal *thread = new_thread([&] { ran++; });
    // The entries expect the address of an object reference, so the object header inside the
    // thread is used as the reference.
    VornObject *handle = &thread->object;
    auto before = handle_mark();
    EXPECT_TRUE(ves_icall_System_Threading_Thread_GetState_raw(&handle) & ThreadState_Unstarted);
    ves_icall_System_Threading_Thread_SetState_raw(&handle, ThreadState_Background);
    EXPECT_TRUE(ves_icall_System_Threading_Thread_GetState_raw(&handle) & ThreadState_Background);
    ves_icall_System_Threading_Thread_QzrState_raw(&handle, ThreadState_Background);
    EXPECT_FALSE(ves_icall_System_Threading_Thread_GetState_raw(&handle) & ThreadState_Background);
    // The name goes in as UTF-16 units with an explicit length and no terminator, and is read back
    // from the thread as four single-byte characters.
    const uint16_t name[] = {'w', 'o', 'r', 'k'};
    ves_icall_System_Threading_Thread_SetName_icall_raw(&handle, name, 4);
    EXPECT_EQ(std::string(thread->name_chars, thread->name_length), "work");
    ves_icall_System_Threading_Thread_SetPriority_raw(&handle, VORN_THREAD_PRIORITY_HIGHEST);
    EXPECT_EQ(thread->priority, VORN_THREAD_PRIORITY_HIGHEST);
    // 5 is just past the top of the range 0 to 4. The call is refused and the priority set before
    // it stays.
    ves_icall_System_Threading_Thread_SetPriority_raw(&handle, 5);
    EXPECT_EQ(describe(take_pending()).rfind("System.ArgumentException(Priority must be between 0 and 4.", 0), 0u);
    EXPECT_EQ(thread->priority, VORN_THREAD_PRIORITY_HIGHEST);
    // -1 sets no time limit, so the unstarted thread has to be refused before any waiting begins,
    // or the test would hang.
    EXPECT_FALSE(ves_icall_System_Threading_Thread_Join_internal_raw(&handle, -1));
    EXPECT_EQ(describe(take_pending()), "System.Threading.ThreadStateException(Thread has not been started.)");
    ves_icall_System_Threading_Thread_StartInternal_raw(&handle, 0);
    EXPECT_EQ(take_pending(), nullptr);
    // The second start must fail without running the body again; the count of 1 checked after the
    // join confirms it.
    ves_icall_System_Threading_Thread_StartInternal_raw(&handle, 0);
    EXPECT_EQ(describe(take_pending()), "System.Threading.ThreadStateException(Thread has already been started.)");
    // The thread's body uses the local counter by reference, so the join also makes sure it has
    // finished before the counter is read. The limit of 5000 keeps a stuck thread from hanging the
    // test.
    EXPECT_TRUE(ves_icall_System_Threading_Thread_Join_internal_raw(&handle, 5000));
    EXPECT_EQ(take_pending(), nullptr);
    EXPECT_EQ(ran.load(), 1);
    ves_icall_System_Threading_Thread_Interrupt_internal_raw(&handle);
    EXPECT_EQ(take_pending(), nullptr) << "interrupting a stopped thread does nothing";
    EXPECT_EQ(ves_icall_System_Threading_Thread_GetCurrentOSThreadId_raw(), vorn_thread_internal_current()->tid);
    EXPECT_EQ(handle_mark(), before);
}

// Covers both forms of an empty handle: a slot that holds null and, in the last row, no slot at
// all. Entries that return a value must answer 0 or false besides raising the exception.
TEST_F(TableEntries, AnEmptyThreadHandleIsRefused)
{
    VornObject *none = nullptr;
    struct Case {
        const char *name;
        std::function<void()> call;
    } cases[] = {
        {"FreeInternal", [&] { ves_icall_System_Threading_InternalThread_Thread_free_internal_raw(&none); }},
        {"GetState", [&] { EXPECT_EQ(ves_icall_System_Threading_Thread_GetState_raw(&none), 0u); }},
        {"InitInternal", [&] { ves_icall_System_Threading_Thread_InitInternal_raw(&none); }},
        {"InterruptInternal", [&] { ves_icall_System_Threading_Thread_Interrupt_internal_raw(&none); }},
        {"JoinInternal", [&] { EXPECT_FALSE(ves_icall_System_Threading_Thread_Join_internal_raw(&none, 0)); }},
        {"QzrState", [&] { ves_icall_System_Threading_Thread_QzrState_raw(&none, 4); }},
        {"SetName_icall", [&] { ves_icall_System_Threading_Thread_SetName_icall_raw(&none, nullptr, 0); }},
        {"SetPriority", [&] { ves_icall_System_Threading_Thread_SetPriority_raw(&none, 2); }},
        {"SetState", [&] { ves_icall_System_Threading_Thread_SetState_raw(&none, 4); }},
        {"StartInternal", [&] { ves_icall_System_Threading_Thread_StartInternal_raw(&none, 0); }},
        {"null handle", [&] { ves_icall_System_Threading_Thread_SetState_raw(nullptr, 4); }},
    };
    // The exception is taken after each call, so an entry that raises nothing cannot pass on the
    // failure of the row before it.
    for (const Case &c : cases) {
        c.call();
        EXPECT_EQ(describe(take_pending()), "System.ArgumentNullException(thread)") << c.name;
    }
}

// These two entries take no handle, so there is no empty-handle case for them; they are called
// directly on the attached test thread.
TEST_F(TableEntries, CurrentThreadAndYield)
{
    EXPECT_EQ(ves_icall_System_Threading_Thread_GetCurrentThread(), vorn_thread_internal_current());
    EXPECT_TRUE(ves_icall_System_Threading_Thread_YieldInternal());
}

} // namespace
} // namespace threads_test
