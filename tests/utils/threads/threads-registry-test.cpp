// Tests of thread records and the registry: attach and detach, the collector's data after the
// record, refused attaches, the key destructor and dead letter of threads that end attached,
// lookups, flags, thread-local copies, GC handles, the async-context mark, names and stack
// bounds, and the settings read at initialisation.
#include <gtest/gtest.h>

#include <pthread.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "eglib/glib.h"
#include "utils/lock-free/hazard-pointer.h"
#include "utils/threads/threads-doubles.h"
#include "utils/threads/vorn-threads-mach.h"
#include "utils/threads/vorn-threads-posix.h"
#include "utils/threads/vorn-threads-state-machine.h"
#include "utils/threads/vorn-threads-suspend.h"

namespace {

// Walks the whole of thread_list and compares each node's address with the node embedded in info,
// so a record counts as listed only if that very node is linked, not merely one with an equal key.
// The walk has no early stop, so a match is gathered with |= instead of ending it.
bool listed(VornThreadInfo* info)
{
    bool found = false;
    vorn_lls_foreach(&thread_list, [&](VornLinkedListSetNode* node) { found |= node == &info->node; });
    return found;
}

TEST(ThreadRegistry, AttachIsIdempotentAndCarriesTheCollectorsData)
{
    threads_test_init();
    // A new thread starts with no record. The thread running the tests can't be used here: after
    // threads_test_init it already has one, as the lookup test relies on.
    std::thread t([] {
        // The callback counters are shared by the tests in the process, so only the difference
        // from this baseline means anything.
        int attaches = thread_callback_counts.attach.load();
        VornThreadInfo* info = vorn_thread_info_attach();
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(vorn_thread_info_attach(), info);
        EXPECT_EQ(thread_callback_counts.attach.load(), attaches + 1);
        // The cast relies on attach allocating a full TestThreadInfo with the VornThreadInfo at
        // its start. The magic value and the size check below confirm both; a smaller registered
        // size would put client outside the record.
        auto* record = reinterpret_cast<TestThreadInfo*>(info);
        EXPECT_EQ(record->client.magic, TEST_CLIENT_MAGIC);
        EXPECT_EQ(vorn_thread_info_get_size(), static_cast<int>(sizeof(TestThreadInfo)));
        EXPECT_EQ(vorn_thread_info_current(), info);
        EXPECT_TRUE(vorn_thread_info_is_current(info));
        EXPECT_EQ(vorn_thread_info_current_state(info), STATE_RUNNING);
        EXPECT_EQ(info->node.key, vorn_native_thread_id_get());
        EXPECT_EQ(static_cast<int>(info->small_id), vorn_thread_info_get_small_id());
        EXPECT_EQ(info->profiler_signal_ack, 1);
        EXPECT_TRUE(listed(info));

        // The stack bounds contain the caller, page aligned.
        char here;
        // The address of a local stands for the current stack position. Stacks here grow
        // downwards, so stack_start_limit is the low end and stack_end the high one.
        EXPECT_GT(&here, static_cast<char*>(info->stack_start_limit));
        EXPECT_LT(&here, static_cast<char*>(info->stack_end));
        EXPECT_EQ(reinterpret_cast<uintptr_t>(info->stack_start_limit) % 4096, 0u);

        // Named after its port, in lower-case hexadecimal.
        char name[32] = {};
        pthread_getname_np(pthread_self(), name, sizeof name);
        char expected[32];
        // A handle of 0x1a03 gives "tid_1a03", with no padding and no 0x prefix.
        snprintf(expected, sizeof expected, "tid_%x", info->native_handle);
        EXPECT_STREQ(name, expected);

        int detaches = thread_callback_counts.detach.load();
        vorn_thread_info_detach();
        EXPECT_EQ(thread_callback_counts.detach.load(), detaches + 1);
        // The unchecked query is needed here: vorn_thread_info_current asserts on a thread without
        // a record, while this one returns null.
        EXPECT_EQ(vorn_thread_info_current_unchecked(), nullptr);
        EXPECT_EQ(vorn_thread_info_get_small_id(), -1);
        EXPECT_TRUE(vorn_thread_info_is_exiting());
        vorn_thread_info_detach(); // again: nothing to do
    });
    // The join must come before t is destroyed, since destroying a joinable std::thread terminates
    // the process.
    t.join();
}

TEST(ThreadRegistry, DetachingANeverAttachedThreadDoesNothing)
{
    threads_test_init();
    std::thread t([] {
        int detaches = thread_callback_counts.detach.load();
        vorn_thread_info_detach();
        EXPECT_EQ(thread_callback_counts.detach.load(), detaches);
        // Unlike the detach of an attached thread in the test above, this call must not mark the
        // thread as exiting.
        EXPECT_FALSE(vorn_thread_info_is_exiting());
    });
    t.join();
}

// A thread that never attaches (a collector worker) still gets one small id for its hazard
// pointers, and keeps it across calls.
TEST(ThreadRegistry, UnattachedThreadRegistersOneSmallId)
{
    threads_test_init();
    std::thread t([] {
        EXPECT_EQ(vorn_thread_info_get_small_id(), -1);
        int id = vorn_thread_info_register_small_id();
        EXPECT_GE(id, 64);
        EXPECT_EQ(vorn_thread_info_register_small_id(), id);
        EXPECT_EQ(vorn_thread_info_get_small_id(), id);
        EXPECT_EQ(vorn_thread_info_current_unchecked(), nullptr);
        // This thread never attaches, so no detach gives the id back and the test has to free it
        // by hand.
        vorn_thread_small_id_free(id);
    });
    t.join();
}

TEST(ThreadRegistry, RefusedAttachLeavesTheThreadOutAndKeepsItsId)
{
    threads_test_init();
    std::thread t([] {
        // One-shot switch: the second attach below succeeds although the test never clears it.
        thread_callback_counts.refuse_next_attach = true;
        EXPECT_EQ(vorn_thread_info_attach(), nullptr);
        EXPECT_EQ(vorn_thread_info_current_unchecked(), nullptr);
        // The refused attach has already taken a small id and leaves it registered. The retry must
        // pick up that same id instead of taking another, which would leave the first one in use
        // with no owner.
        int small_id = vorn_thread_info_get_small_id();
        EXPECT_GE(small_id, 64);
        VornThreadInfo* info = vorn_thread_info_attach();
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(static_cast<int>(info->small_id), small_id);
        vorn_thread_info_detach();
    });
    t.join();
}

// A thread that ends while attached is detached on its way out; later destructors see it
// exiting.
pthread_key_t late_key;
// -1 means the destructor has not run. It stores 0 or 1, so the final check for 1 also proves that
// it ran.
std::atomic<int> exiting_seen{-1};

TEST(ThreadRegistry, ThreadEndingAttachedIsDetachedOnItsWayOut)
{
    threads_test_init();
    // The test body can run more than once in a process, for example under gtest_repeat. The key
    // is created only the first time, because a process has a limited number of them.
    static std::once_flag once;
    std::call_once(once, [] {
        pthread_key_create(&late_key, [](void*) { exiting_seen = vorn_thread_info_is_exiting(); });
    });
    VornNativeThreadId tid = 0;
    // The count is read before the thread starts and compared after the join, so it covers a
    // detach that happens during thread exit, where no test code is running.
    int detaches = thread_callback_counts.detach_with_lock.load();
    std::thread t([&] {
        tid = vorn_thread_info_get_tid(vorn_thread_info_attach());
        EXPECT_TRUE(vorn_threads_has_dead_letter());
        vorn_threads_install_dead_letter(); // a second attach adds no second letter
        // pthread runs a key's destructor only where the thread's value is non-null. The 1 just
        // satisfies that and is never dereferenced.
        pthread_setspecific(late_key, reinterpret_cast<void*>(1));
    });
    t.join();
    EXPECT_EQ(thread_callback_counts.detach_with_lock.load(), detaches + 1);
    EXPECT_EQ(exiting_seen.load(), 1);
    // tid was written by the other thread, and the join above makes it visible here. A null result
    // means the record has left the list.
    EXPECT_EQ(vorn_thread_info_lookup(tid), nullptr);
}

TEST(ThreadRegistry, LookupOfAnAbsentIdClearsEverySlot)
{
    threads_test_init();
    // These are the calling thread's own hazard pointers, the ones lookup uses while it walks the
    // list.
    VornThreadHazardPointers* hp = vorn_hazard_pointer_get();
    EXPECT_EQ(vorn_thread_info_lookup(12345), nullptr);
    for (void* slot : hp->hazard_pointers)
        EXPECT_EQ(slot, nullptr);
    VornThreadInfo* self = vorn_thread_info_current();
    EXPECT_EQ(vorn_thread_info_lookup(vorn_native_thread_id_get()), self);
    // A successful lookup returns with the record still held in slot 1, which keeps it from being
    // freed while the caller uses it. The caller has to clear that slot, as the next line does; an
    // unsuccessful lookup leaves nothing to clear.
    EXPECT_EQ(hp->hazard_pointers[1], self);
    vorn_hazard_pointer_clear(hp, 1);
    EXPECT_EQ(reinterpret_cast<uintptr_t*>(vorn_thread_info_list_head()), &thread_list.head);
}

TEST(ThreadRegistry, FlagsTlsCopiesAndGcHandles)
{
    threads_test_init();
    VornThreadInfo* info = vorn_thread_info_current();
    int changing = thread_callback_counts.flags_changing.load(), changed = thread_callback_counts.flags_changed.load();
    // One call must run both callbacks exactly once, the changing one and the changed one.
    vorn_thread_info_set_flags(VORN_THREAD_INFO_FLAGS_NO_SAMPLE);
    EXPECT_EQ(vorn_thread_info_get_flags(info), VORN_THREAD_INFO_FLAGS_NO_SAMPLE);
    EXPECT_EQ(thread_callback_counts.flags_changing.load(), changing + 1);
    EXPECT_EQ(thread_callback_counts.flags_changed.load(), changed + 1);
    // This record belongs to the thread that runs the tests and outlives this one, so flags,
    // thread-local copy, handle and async mark are each put back before the test ends.
    vorn_thread_info_set_flags(VORN_THREAD_INFO_FLAGS_NONE);

    int value;
    vorn_thread_info_tls_set(info, TLS_KEY_JIT_TLS, &value);
    EXPECT_EQ(vorn_thread_info_tls_get(info, TLS_KEY_JIT_TLS), &value);
    // Without this reset the record would keep the address of a local that is gone once the test
    // returns.
    vorn_thread_info_tls_set(info, TLS_KEY_JIT_TLS, nullptr);

    uintptr_t handle = 0;
    EXPECT_FALSE(vorn_thread_info_try_get_internal_thread_gchandle(info, &handle));
    // 0x77 is only stored and compared, so any recognisable non-zero number would do.
    vorn_thread_info_set_internal_thread_gchandle(info, 0x77);
    EXPECT_TRUE(vorn_thread_info_try_get_internal_thread_gchandle(info, &handle));
    EXPECT_EQ(handle, 0x77u);
    vorn_thread_info_unset_internal_thread_gchandle(info);
    EXPECT_FALSE(vorn_thread_info_try_get_internal_thread_gchandle(info, &handle));

    EXPECT_FALSE(vorn_thread_info_is_async_context());
    vorn_thread_info_set_is_async_context(true);
    EXPECT_TRUE(vorn_thread_info_is_async_context());
    // The mark has to be cleared before it can be set again: setting it twice in a row is fatal,
    // as the death test below shows.
    vorn_thread_info_set_is_async_context(false);
    EXPECT_TRUE(vorn_thread_info_yield());
}

TEST(ThreadRegistryDeathTest, MisuseIsFatal)
{
    // The threadsafe style runs each statement in a freshly executed copy of the test binary, so
    // no earlier test has initialised the registry there. That is why most statements call
    // threads_test_init themselves, and why the last one here can meet an uninitialised registry.
    // googletest restores flags after each test, so each death test sets the style again.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The second call evaluates !true || !true, which is false, so the assertion fails. The bars
    // are escaped in the pattern because a bare | means alternation.
    EXPECT_DEATH(
        {
            threads_test_init();
            vorn_thread_info_set_is_async_context(true);
            vorn_thread_info_set_is_async_context(true);
        },
        "!async_context \\|\\| !info->is_async_context");
    // The record's key is 42 and not the caller's thread id, so the check that a thread touches
    // only its own handle fails.
    EXPECT_DEATH(
        {
            threads_test_init();
            VornThreadInfo other = {};
            other.node.key = 42;
            vorn_thread_info_set_internal_thread_gchandle(&other, 1);
        },
        "vorn_thread_info_is_current \\(info\\)");
    EXPECT_DEATH(vorn_thread_info_attach(), "vorn_threads_inited");
}

// Detaching or exiting before initialisation, initialising without a free thread-local key,
// asking an unattached thread for its record and
// passing no record to the GC-handle operations each fail their assertion.
TEST(ThreadRegistryDeathTest, UninitialisedUnattachedAndNullRecordsAreFatal)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The lambdas capture nothing, so they convert to plain function pointers. Several cases fail
    // on the same condition `info', so their patterns also name the function to tell them apart.
    struct Case {
        const char* name;
        void (*run)();
        const char* message;
    } cases[] = {
        {"detach before init", [] { vorn_thread_info_detach(); }, "condition `vorn_threads_inited' not met"},
        {"exit before init", [] { vorn_thread_info_exit(0); }, "condition `vorn_threads_inited' not met"},
        {"no thread-local key left",
         [] {
             pthread_key_t key;
             // Takes keys until creation fails, so that initialisation finds none left for itself.
             // This happens in the child process, and the parent keeps its keys.
             while (pthread_key_create(&key, nullptr) == 0) {
             }
             threads_test_init();
         },
         "condition `res' not met"},
        {"current of an unattached thread",
         [] {
             threads_test_init();
             // The assertion fails on the second thread, but the abort ends the whole process, so
             // the join never returns.
             std::thread t([] { vorn_thread_info_current(); });
             t.join();
         },
         "condition `info' not met, function:vorn_thread_info_current"},
        {"set gchandle without a record",
         [] {
             threads_test_init();
             vorn_thread_info_set_internal_thread_gchandle(nullptr, 1);
         },
         "condition `info' not met, function:vorn_thread_info_set_internal_thread_gchandle"},
        {"unset gchandle without a record",
         [] {
             threads_test_init();
             vorn_thread_info_unset_internal_thread_gchandle(nullptr);
         },
         "condition `info' not met, function:vorn_thread_info_unset_internal_thread_gchandle"},
        {"get gchandle of another thread's record",
         [] {
             threads_test_init();
             VornThreadInfo other = {};
             other.node.key = 42;
             uintptr_t handle = 0;
             vorn_thread_info_try_get_internal_thread_gchandle(&other, &handle);
         },
         "condition `vorn_thread_info_is_current \\(info\\)' not met"},
    };
    // The child runs the loop too, but googletest executes only the statement it was started for,
    // so earlier cases don't end it first.
    for (const Case& c : cases)
        EXPECT_DEATH(c.run(), c.message) << c.name;
}

TEST(ThreadRegistry, ExitOfAnUnattachedThreadEndsItAtOnce)
{
    threads_test_init();
    std::atomic<bool> after{false};
    pthread_t thread;
    pthread_create(
        &thread, nullptr,
        [](void* flag) -> void* {
            // Control doesn't come back from this call, so the store below is never reached and
            // after stays false. If the call returned, the flag would become true and the test
            // would fail.
            vorn_thread_info_exit(3);
            *static_cast<std::atomic<bool>*>(flag) = true;
            return nullptr;
        },
        &after);
    pthread_join(thread, nullptr);
    EXPECT_FALSE(after.load());
}

// One value of the environment variable, the limit expected after initialisation and whether a
// warning is due. An expected -1 means the value was rejected.
struct AbortLimitCase {
    const char* value;
    int32_t expected;
    bool warns;
};

// Carries the parameter only; the work is done in a child process.
class SleepAbortLimit : public testing::TestWithParam<AbortLimitCase> {};

TEST_P(SleepAbortLimit, IsReadAtInitialisation)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const AbortLimitCase& c = GetParam();
    // The limit is read during initialisation, so each value needs a process that has not
    // initialised yet. Both the variable and the log handler must be set before threads_test_init:
    // the first is its input, and the second has to be there to catch the warning. The handler
    // prints to stderr because the pattern is matched against that.
    EXPECT_EXIT(
        {
            setenv("VORN_SLEEP_ABORT_LIMIT", c.value, 1);
            vorneg_log_set_default_handler(
                [](const char*, uint32_t level, const char* message, void*) {
                    if (level == G_LOG_LEVEL_WARNING)
                        fprintf(stderr, "warning: %s\n", message);
                },
                nullptr);
            threads_test_init();
            fprintf(stderr, "limit %d\n", sleepAbortDuration);
            exit(0);
        },
        testing::ExitedWithCode(0),
        std::string(c.warns ? "warning: VORN_SLEEP_ABORT_LIMIT must be a number >= 40\n" : "^") + ".*limit " +
            std::to_string(c.expected));
}

// 40 is the lowest accepted value and 39 the first one below it. The long number doesn't fit the
// 32-bit limit and must be rejected, not cut down to some smaller value.
INSTANTIATE_TEST_SUITE_P(Values, SleepAbortLimit,
                         testing::Values(AbortLimitCase{"100", 100, false}, AbortLimitCase{"40", 40, false},
                                         AbortLimitCase{"39", -1, true}, AbortLimitCase{"text", -1, true},
                                         AbortLimitCase{"", -1, true}, AbortLimitCase{"99999999999999", -1, true}));

} // namespace
