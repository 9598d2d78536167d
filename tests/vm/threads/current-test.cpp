// The current thread's calls (current object, OS id, yield), state bits, a thread's one-line
// description, critical methods, exceptions escaping a finalizer, detaching an exiting thread,
// the thread layer's callbacks and the thread-dump directory setting.
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

#include "eglib/glib.h"
#include "eglib/gslist.h"
#include "eglib/gstring.h"
#include "marshal/wrappers/wrapper-types.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-members-query.h"
#include "threads-fixture.h"
#include "utils/threads/vorn-threads-posix.h"
#include "utils/threads/vorn-threads.h"
#include "vm/exceptions/exception-handling.h"
#include "vm/domain/runtime-shutdown.h"
#include "sgen/core/sgen-gc.h"
#include "support/host-start.h"
#include "utils/threads/vorn-threads-state-machine.h"
#include "vm/icalls/thread-icall-entries.h"
#include "vm/threads/threads.h"

namespace threads_test {
namespace {

using CurrentThread = ThreadsTest;

// Three threads are compared: the test's own, a managed one, and a bare std::thread. The workers
// only store what they see; the comparisons run after each join, when the values can no longer
// change.
TEST_F(CurrentThread, EachThreadSeesItsOwnObjectAndOsId)
{
    VornThreadInternal *main_thread = vorn_thread_internal_current();
    ASSERT_NE(main_thread, nullptr);
    EXPECT_EQ(ves_icall_System_Threading_Thread_GetCurrentThread(), main_thread);
    Error error;
    uint64_t main_id = ves_icall_System_Threading_Thread_GetCurrentOSThreadId(error.get());
    EXPECT_TRUE(error.ok());
    EXPECT_EQ(main_id, main_thread->tid);
    std::atomic<VornThreadInternal *> other{nullptr};
    std::atomic<uint64_t> other_id{0};
    std::atomic<uint64_t> other_tid{0};
    join_gc_safe(managed_thread([&] {
        Error e;
        other = ves_icall_System_Threading_Thread_GetCurrentThread();
        other_id = ves_icall_System_Threading_Thread_GetCurrentOSThreadId(e.get());
        other_tid = other.load()->tid;
    }));
    EXPECT_NE(other.load(), nullptr);
    EXPECT_NE(other.load(), main_thread);
    // The worker's id is checked against the tid in its own thread object, since the number itself
    // differs from run to run.
    EXPECT_EQ(other_id.load(), other_tid.load());
    EXPECT_NE(other_id.load(), main_id);
    // Starts as true, so the false expected below can only come from the thread having run and
    // found no object.
    std::atomic<bool> unattached_has_thread{true};
    join_gc_safe(std::thread([&] { unattached_has_thread = ves_icall_System_Threading_Thread_GetCurrentThread() != nullptr; }));
    EXPECT_FALSE(unattached_has_thread.load()) << "a native thread never attached has no managed thread";
    EXPECT_TRUE(ves_icall_System_Threading_Thread_YieldInternal());
}

// The rows run in order on one thread object, and each expected value builds on the row before.
// After "two bits" the state is Unstarted, Background and StopRequested; clearing StopRequested
// then leaves Unstarted and Background. Moving or removing a row changes what the later ones must
// expect.
TEST_F(CurrentThread, StateCallsSetAndClearOnlyTheirBits)
{
    // The thread is never started, so the Unstarted bit stays in every expected value.
    VornThreadInternal *thread = new_thread(nullptr);
    struct Case {
        const char *name;
        uint32_t set, clear, expected;
    } cases[] = {
        {"background set", ThreadState_Background, 0, ThreadState_Unstarted | ThreadState_Background},
        {"background cleared", 0, ThreadState_Background, ThreadState_Unstarted},
        {"two bits", ThreadState_Background | ThreadState_StopRequested, 0,
         ThreadState_Unstarted | ThreadState_Background | ThreadState_StopRequested},
        {"one of two cleared", 0, ThreadState_StopRequested, ThreadState_Unstarted | ThreadState_Background},
        {"clearing an unset bit", 0, ThreadState_Suspended, ThreadState_Unstarted | ThreadState_Background},
    };
    for (const Case &c : cases) {
        // A zero mask means the row does not make that call, so each row exercises either setting
        // or clearing.
        if (c.set)
            ves_icall_System_Threading_Thread_SetState(thread, c.set);
        if (c.clear)
            vorn_thread_qzr_state(thread, c.clear);
        EXPECT_EQ(ves_icall_System_Threading_Thread_GetState(thread), c.expected) << c.name;
        // Unstarted is taken out of the mask so that the other bits are what is tested. In the
        // "background cleared" row nothing else remains and the mask is 0, which has no bit to
        // find; the second operand accepts that row.
        EXPECT_TRUE(vorn_thread_test_state(thread, c.expected & ~ThreadState_Unstarted) ||
                    c.expected == ThreadState_Unstarted)
            << c.name;
    }
    // The last row leaves Background set, so this call, the internal-call way of clearing, has a
    // real bit to remove.
    ves_icall_System_Threading_Thread_QzrState(thread, ThreadState_Background);
    EXPECT_FALSE(vorn_thread_test_state(thread, ThreadState_Background));
}

// Returns the description as a std::string. The text is copied before the GString is freed,
// because freeing with true releases the characters too.
std::string described(VornThreadInternal *thread)
{
    GString *text = vorneg_g_string_new("");
    vorn_thread_internal_describe(thread, text);
    std::string s = text->str;
    vorneg_g_string_free(text, true);
    return s;
}

TEST_F(CurrentThread, ADescriptionNamesHandleStateAndOwnedMutexes)
{
    VornThreadInternal *self = vorn_thread_internal_current();
    char handle[64];
    // The handle is a pointer that differs between runs, so the expected text is built with the
    // same %p format instead of being written out.
    snprintf(handle, sizeof handle, ", thread handle : %p", self->handle);
    EXPECT_EQ(described(self), std::string(handle) + ", state : not waiting, owns : []");

    VornThreadInternal *unstarted = new_thread(nullptr);
    snprintf(handle, sizeof handle, ", thread handle : %p", unstarted->handle);
    EXPECT_EQ(described(unstarted), std::string(handle) + ", owns : []") << "no state without a thread record";

    // Prepending 0x20 and then 0x10 gives the list 0x10, 0x20, which is the order expected in the
    // text. Both are made-up addresses, so the description may print them but must not read
    // through them.
    GSList *owned = vorneg_g_slist_prepend(nullptr, reinterpret_cast<void *>(0x20));
    owned = vorneg_g_slist_prepend(owned, reinterpret_cast<void *>(0x10));
    unstarted->owned_mutexes = owned;
    char expected[128];
    snprintf(expected, sizeof expected, "%s, owns : [%p, %p]", handle, reinterpret_cast<void *>(0x10),
             reinterpret_cast<void *>(0x20));
    EXPECT_EQ(described(unstarted), expected);
    // The test owns the list. The field is cleared before the list is freed, so the thread object
    // never points at freed nodes.
    unstarted->owned_mutexes = nullptr;
    vorneg_g_slist_free(owned);
}

TEST_F(CurrentThread, OnlyRuntimeInvokeWrappersAreCritical)
{
    void *iter = nullptr;
    VornMethod *method = vorn_class_get_methods(vorn_defaults.thread_class, &iter);
    ASSERT_NE(method, nullptr);
    // The wrapper kind is changed on a copy, which leaves the method of the loaded class as it
    // was. Which method is copied does not matter, as the cases vary only the wrapper kind.
    VornMethod copy = *method;
    struct Case {
        uint8_t wrapper;
        bool critical;
    } cases[] = {
        {VORN_WRAPPER_NONE, false},
        {VORN_WRAPPER_DELEGATE_INVOKE, false},
        {VORN_WRAPPER_RUNTIME_INVOKE, true},
        {VORN_WRAPPER_NATIVE_TO_MANAGED, false},
        {VORN_WRAPPER_MANAGED_TO_NATIVE, false},
        {VORN_WRAPPER_OTHER, false},
    };
    for (const Case &c : cases) {
        copy.wrapper_type = c.wrapper;
        EXPECT_EQ(vorn_threads_is_critical_method(&copy), c.critical) << (int)c.wrapper;
    }
    EXPECT_FALSE(vorn_threads_is_critical_method(nullptr));
}

// Runs in the death test's child as the unhandled-exception hook. The parent sees only the exit
// status, so the exit code found here is turned into one: 77 when it is 255, 1 for any other.
void exit_with_code_check(VornObject *, void *)
{
    _exit(vorn_environment_exitcode_get() == 255 ? 77 : 1);
}

// The child's status tells the outcomes apart: 77 means the hook ran and saw 255, 1 that it ran
// and saw another code, 2 that the call returned without the hook ending the process. The hook has
// to be installed before the exception is reported.
TEST_F(CurrentThread, AFinalizerExceptionWithExitCodeOneEndsWith255)
{
    // The threadsafe style runs the test binary afresh for the child, as forking a process that
    // already has several threads could leave locks held.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            vorn_install_unhandled_exception_hook(exit_with_code_check, nullptr);
            vorn_environment_exitcode_set(1);
            vorn_thread_internal_unhandled_exception(new_object());
            _exit(2);
        },
        testing::ExitedWithCode(77), "");
}

TEST_F(CurrentThread, OnlyAnExitingThreadIsDetached)
{
    EXPECT_FALSE(vorn_thread_detach_if_exiting());
    EXPECT_NE(vorn_thread_internal_current(), nullptr) << "a running thread stays attached";
    // Starts at -1, so the 0 expected below shows that the thread ran and the call answered false.
    std::atomic<int> answer{-1};
    std::thread([&] { answer = vorn_thread_detach_if_exiting(); }).join();
    EXPECT_EQ(answer.load(), 0) << "no managed thread";
}

// The thread attaches and then simply returns without a detach call, so the detaching checked here
// has to happen as the native thread ends, before the join returns.
TEST_F(CurrentThread, ANativeThreadEndingAttachedDetachesItsManagedThread)
{
    std::atomic<VornThreadInternal *> thread{nullptr};
    std::atomic<uint64_t> tid{0};
    join_gc_safe(std::thread([&] {
        test_host_start::enter_managed_thread();
        VornThreadInternal *t = vorn_thread_internal_attach(nullptr);
        tid = t->tid;
        thread = t;
    }));
    ASSERT_NE(thread.load(), nullptr);
    EXPECT_EQ(vorn_thread_lookup(tid.load()), nullptr) << "the thread table no longer holds it";
    EXPECT_TRUE(ves_icall_System_Threading_Thread_GetState(thread.load()) & ThreadState_Stopped);
    EXPECT_EQ(thread.load()->thread_info, nullptr);
}

TEST_F(CurrentThread, TheThreadLayerCallbacksReachTheCollector)
{
    // A change of a thread's flags runs under the collector's lock: while this thread holds it,
    // another thread's change waits for it (GC-safe, as a thread blocked on a runtime lock).
    std::atomic<bool> ready{false}, go{false}, changed{false};
    // Stored before ready is set, so once the test's thread sees ready it can use the pointer.
    std::atomic<VornThreadInfo *> changer_info{nullptr};
    std::thread changer = managed_thread([&] {
        changer_info = vorn_thread_info_current();
        ready = true;
        EXPECT_TRUE(wait_bounded([&] { return go.load(); }));
        uint32_t flags = vorn_thread_info_get_flags(vorn_thread_info_current());
        vorn_thread_info_set_flags(flags | VORN_THREAD_INFO_FLAGS_NO_GC);
        changed = true;
        vorn_thread_info_set_flags(flags);
    });
    bool attached = false;
    test_host_start::in_gc_safe([&] { attached = wait_bounded([&] { return ready.load(); }); });
    bool waited_for_the_lock = false;
    if (attached) {
        // The lock is taken before go is set; otherwise the changer could finish its change before
        // there was anything to wait for.
        sgen_gc_lock();
        go = true;
        VornThreadInfo *info = changer_info.load();
        // The wait ends on either outcome, the change having gone through or the changer having
        // entered the blocking state, so a change that ignores the lock fails the test without
        // using up the whole wait. The mask picks the state out of a word that holds other bits
        // too.
        wait_bounded(
            [&] { return changed.load() || (__atomic_load_n(&info->thread_state, __ATOMIC_SEQ_CST) & THREAD_STATE_MASK) == STATE_BLOCKING; });
        // Read while the lock is still held. After the unlock the changer may finish at any
        // moment, and the value would prove nothing.
        waited_for_the_lock = !changed.load();
        sgen_gc_unlock();
    } else {
        // The changer never reported ready, so its info may still be null and the lock step is
        // skipped. Setting go still lets it leave its own wait, so the join can end.
        go = true;
    }
    join_gc_safe(changer);
    EXPECT_TRUE(attached);
    EXPECT_TRUE(waited_for_the_lock) << "the change setting the no-GC flag takes the collector's lock";
    EXPECT_TRUE(changed.load());
    ASSERT_NE(threads_callbacks.ip_in_critical_region, nullptr);
    // The address of an ordinary native function, which no compiled managed method covers.
    void *native_code = reinterpret_cast<void *>(&vorn_thread_callbacks_init);
    EXPECT_FALSE(threads_callbacks.ip_in_critical_region(native_code)) << "no compiled method there";
    EXPECT_FALSE(threads_callbacks.thread_in_critical_region(vorn_thread_info_current()));
}

// An empty text and null are different settings: the first reads back as an empty string, the
// second as null. Each text passed is a fresh heap copy that the test does not free, and ending
// with null leaves no directory set.
TEST_F(CurrentThread, TheDumpDirectorySettingTakesTheText)
{
    vorn_set_thread_dump_dir(vorneg_strdup("/tmp/first"));
    EXPECT_STREQ(vorn_threads_get_thread_dump_dir(), "/tmp/first");
    vorn_set_thread_dump_dir(vorneg_strdup(""));
    EXPECT_STREQ(vorn_threads_get_thread_dump_dir(), "");
    vorn_set_thread_dump_dir(nullptr);
    EXPECT_EQ(vorn_threads_get_thread_dump_dir(), nullptr);
}

} // namespace
} // namespace threads_test
