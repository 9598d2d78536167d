// Tests of interruption, interruptible sleep, thread handles and joining.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "eglib/gmem.h"
#include "eglib/gstring.h"
#include "utils/threads/threads-doubles.h"
#include "utils/locks/vorn-os-mutex.h"
#include "utils/locks/vorn-os-event.h"
#include "utils/threads/vorn-thread-interrupt.h"
#include "utils/os/vorn-time.h"

namespace {

// Shared by the tests of this process and not reset between them, so a test compares it with a
// value read just before the step it checks. Its address also serves as a recognisable data
// pointer for a token.
std::atomic<int> callback_runs{0};
void count_callback(void*) { callback_runs++; }

// Copies the text out before the string is freed, because freeing with true releases the character
// buffer along with the GString. A null info is passed on as it is, which one of the death cases
// relies on.
std::string describe(VornThreadInfo* info)
{
    GString* text = vorneg_g_string_new("");
    vorn_thread_info_describe_interrupt_token(info, text);
    std::string result = text->str;
    vorneg_g_string_free(text, true);
    return result;
}

// Runs body on an attached thread and waits for it.
template <typename Body>
void on_attached_thread(Body body)
{
    // Capturing body by reference is sound because the join below keeps this frame alive until the
    // thread has ended. A failing ASSERT inside body returns from body alone, so the detach still
    // runs.
    std::thread t([&] {
        vorn_thread_info_attach();
        body(vorn_thread_info_current());
        vorn_thread_info_detach();
    });
    t.join();
}

// An interrupt that finds no token leaves a mark in the thread's record, and a second one changes
// nothing. Install reports the mark but leaves it there, uninstall reports it again and removes
// it, so the state goes from "interrupted state" back to "not waiting" only at the end.
TEST(ThreadInterrupt, InterruptBeforeInstallIsReportedTwiceThenConsumed)
{
    threads_test_init();
    on_attached_thread([](VornThreadInfo* self) {
        EXPECT_EQ(describe(self), "not waiting");
        EXPECT_EQ(vorn_thread_info_prepare_interrupt(self), nullptr); // not waiting: no token
        EXPECT_EQ(vorn_thread_info_prepare_interrupt(self), nullptr);
        EXPECT_EQ(describe(self), "interrupted state");
        bool interrupted = false;
        vorn_thread_info_install_interrupt(count_callback, nullptr, &interrupted);
        EXPECT_TRUE(interrupted);
        EXPECT_EQ(describe(self), "interrupted state");
        vorn_thread_info_uninstall_interrupt(&interrupted);
        EXPECT_TRUE(interrupted);
        EXPECT_EQ(describe(self), "not waiting");
    });
}

TEST(ThreadInterrupt, WaitingTokenIsHandedToTheInterrupter)
{
    threads_test_init();
    on_attached_thread([](VornThreadInfo* self) {
        // Starts as true so that the check for false proves install wrote the result.
        bool interrupted = true;
        vorn_thread_info_install_interrupt(count_callback, &callback_runs, &interrupted);
        EXPECT_FALSE(interrupted);
        EXPECT_EQ(describe(self), "waiting");
        // Taking the token moves it from the waiting thread to the interrupter, which must pass it
        // to finish. Here one thread plays both parts, so the order of steps is fixed.
        VornInterruptToken* token = vorn_thread_info_prepare_interrupt(self);
        ASSERT_NE(token, nullptr);
        EXPECT_EQ(token->data, &callback_runs);
        int runs = callback_runs.load();
        vorn_thread_info_finish_interrupt(token);
        EXPECT_EQ(callback_runs.load(), runs + 1);
        // Finish accepts null, so the result of prepare can be handed straight to it without a
        // test, as interrupt_until does.
        vorn_thread_info_finish_interrupt(nullptr);
        // The token is already gone, and its absence is how the waiter learns that it was
        // interrupted.
        vorn_thread_info_uninstall_interrupt(&interrupted);
        EXPECT_TRUE(interrupted);

        // A second round on the same record shows that the first left nothing behind: with no
        // interrupt in between, uninstall reports false.
        vorn_thread_info_install_interrupt(count_callback, nullptr, &interrupted);
        vorn_thread_info_uninstall_interrupt(&interrupted); // nobody interrupted: token freed here
        EXPECT_FALSE(interrupted);
    });
}

TEST(ThreadInterrupt, SelfInterruptAndClear)
{
    threads_test_init();
    on_attached_thread([](VornThreadInfo* self) {
        vorn_thread_info_self_interrupt();
        EXPECT_EQ(describe(self), "interrupted state");
        // A zero sleep still answers whether an interrupt is pending, and accepts a null alerted
        // pointer. It only looks, so the explicit clear below is needed to get 0 from the same
        // call.
        EXPECT_EQ(vorn_thread_info_sleep(0, nullptr), WAIT_IO_COMPLETION);
        EXPECT_EQ(describe(self), "interrupted state") << "a zero sleep leaves the state in place";
        vorn_thread_info_clear_self_interrupt();
        EXPECT_EQ(describe(self), "not waiting");
        // Clearing with nothing pending is allowed and has no effect.
        vorn_thread_info_clear_self_interrupt();
        EXPECT_EQ(vorn_thread_info_sleep(0, nullptr), 0);
    });
}

TEST(ThreadInterrupt, FiniteSleepRunsItsTime)
{
    threads_test_init();
    on_attached_thread([](VornThreadInfo*) {
        bool alerted = true;
        int64_t start = vorn_msec_ticks();
        EXPECT_EQ(vorn_thread_info_sleep(30, &alerted), 0);
        // Only a lower bound is checked, since a busy machine may wake the thread much later than
        // asked.
        EXPECT_GE(vorn_msec_ticks() - start, 30);
        EXPECT_FALSE(alerted);
        start = vorn_msec_ticks();
        EXPECT_EQ(vorn_thread_info_sleep(20, nullptr), 0);
        EXPECT_GE(vorn_msec_ticks() - start, 20);
        vorn_thread_info_usleep(1000);
    });
}

// One turn of a wait for a thread to leave an alertable wait: true once woken() holds, else
// interrupts the thread again (it may not have entered the wait yet) and pauses.
template <typename Woken>
bool interrupt_until(VornThreadInfo* target, Woken&& woken)
{
    // Tested before anything is sent, so a turn that finds the thread already woken does not
    // interrupt it again.
    if (woken())
        return true;
    // If the target is not waiting yet, prepare returns null and leaves the interrupted mark,
    // which the target's next install then reports. If it is waiting, finish runs the token's
    // callback and wakes it.
    vorn_thread_info_finish_interrupt(vorn_thread_info_prepare_interrupt(target));
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return false;
}

TEST(ThreadInterrupt, InterruptibleSleepEndsWhenInterrupted)
{
    threads_test_init();
    std::atomic<VornThreadInfo*> sleeper{nullptr};
    // -1 means the sleep has not returned; the loop below watches for it to change, so it must
    // differ from what the sleep can return.
    std::atomic<int32_t> result{-1};
    std::atomic<bool> alerted_seen{false};
    std::thread t([&] {
        sleeper = vorn_thread_info_attach();
        bool alerted = false;
        result = vorn_thread_info_sleep(VORN_INFINITE_WAIT, &alerted);
        // Stored after result, so a reader that has seen result change may still be too early for
        // this one. It is read only after the join.
        alerted_seen = alerted;
        vorn_thread_info_detach();
    });
    wait_or_abort([&] { return sleeper.load(); });
    // Interrupt until the sleeper has gone into its wait and been woken (bounded: a busy machine
    // may not schedule it for a long while, and without a wake-up the join never returns).
    wait_or_abort([&] { return interrupt_until(sleeper, [&] { return result.load() != -1; }); });
    t.join();
    EXPECT_EQ(result.load(), WAIT_IO_COMPLETION);
    EXPECT_TRUE(alerted_seen.load());
}

TEST(ThreadJoin, JoinerWakesWhenTheThreadDetaches)
{
    threads_test_init();
    std::atomic<VornThreadHandle*> handle{nullptr};
    std::atomic<bool> go{false};
    std::thread t([&] {
        VornThreadInfo* self = vorn_thread_info_attach();
        // This second reference keeps the handle usable after the thread has detached and ended,
        // which the waits after the join depend on.
        handle = vorn_threads_open_thread_handle(self->handle); // as the managed thread object would
        wait_or_abort([&] { return go.load(); });
        vorn_thread_info_detach();
    });
    wait_or_abort([&] { return handle.load(); });
    // The thread is held at go and cannot detach, so this wait must run out.
    EXPECT_EQ(vorn_thread_info_wait_one_handle(handle, 10, false), VORN_OS_EVENT_WAIT_RET_TIMEOUT);
    go = true;
    EXPECT_EQ(vorn_thread_info_wait_one_handle(handle, 10000, false), VORN_OS_EVENT_WAIT_RET_SUCCESS_0);
    t.join();
    // The handle stays signalled: a later wait succeeds at once, even with a timeout of 0.
    EXPECT_EQ(vorn_thread_info_wait_one_handle(handle, 0, false), VORN_OS_EVENT_WAIT_RET_SUCCESS_0);
    vorn_threads_close_thread_handle(handle); // the last reference
    vorn_threads_close_thread_handle(nullptr);
    EXPECT_EQ(vorn_threads_open_native_thread_handle(), nullptr);
    vorn_threads_join_lock();
    vorn_threads_join_unlock();
}

TEST(ThreadJoin, AlertableJoinEndsWhenTheJoinerIsInterrupted)
{
    threads_test_init();
    // This handle belongs to no thread and nothing signals it, so the infinite wait below can end
    // only through an interrupt.
    VornThreadHandle* handle = vorn_thread_handle_new();
    std::atomic<VornThreadInfo*> joiner{nullptr};
    // 1 means the wait has not returned yet; the loop ends when the value changes.
    std::atomic<int> result{1};
    std::thread t([&] {
        joiner = vorn_thread_info_attach();
        result = vorn_thread_info_wait_one_handle(handle, VORN_INFINITE_WAIT, true);
        vorn_thread_info_detach();
    });
    wait_or_abort([&] { return joiner.load(); });
    wait_or_abort([&] { return interrupt_until(joiner, [&] { return result.load() != 1; }); });
    t.join();
    EXPECT_EQ(result.load(), VORN_OS_EVENT_WAIT_RET_ALERTED);
    // Closed only after the join, because the joiner uses the handle until its wait returns.
    vorn_threads_close_thread_handle(handle);
}

void install_twice()
{
    threads_test_init();
    bool interrupted;
    vorn_thread_info_install_interrupt(count_callback, nullptr, &interrupted);
    // The first token is still installed, so this call finds a token address where it requires an
    // empty slot, and the message prints that address.
    vorn_thread_info_install_interrupt(count_callback, nullptr, &interrupted);
}

TEST(ThreadInterruptDeathTest, MisuseIsFatal)
{
    // In this style the child runs the test binary afresh instead of continuing a fork of a
    // process that may already have threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(install_twice(),
                 "vorn_thread_info_install_interrupt: previous_token should be INTERRUPT_STATE \\(0xffffffffffffffff\\), but it was 0x");
    EXPECT_DEATH(
        {
            threads_test_init();
            vorn_thread_info_install_interrupt(nullptr, nullptr, nullptr);
        },
        "callback");
    EXPECT_DEATH(
        {
            threads_test_init();
            bool interrupted;
            vorn_thread_info_install_interrupt(count_callback, nullptr, &interrupted);
            vorn_thread_info_self_interrupt();
        },
        "!token");
    // This call and the next do without threads_test_init, as the null argument itself is what
    // gets refused.
    EXPECT_DEATH(vorn_threads_open_thread_handle(nullptr), "refcount");
    EXPECT_DEATH(vorn_thread_info_prepare_interrupt(nullptr), "set_interrupt_state");
}

// The rest of the misuse the protocol refuses: a missing out pointer, an uninstall without an
// install, a token without a callback, clearing an interrupt while waiting, and asking about no
// record, or about the calling thread when it is not attached.
TEST(ThreadInterruptDeathTest, ProtocolMisuseNamesItsCondition)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Run is a plain function pointer, so the lambdas cannot capture and each must set up what it
    // needs. The messages are regular expressions, hence the escaped bars in one of them.
    struct Case {
        const char* name;
        void (*run)();
        const char* message;
    } cases[] = {
        {"install without an out pointer",
         [] { vorn_thread_info_install_interrupt(count_callback, nullptr, nullptr); },
         "condition `interrupted' not met"},
        {"uninstall without an out pointer", [] { vorn_thread_info_uninstall_interrupt(nullptr); },
         "condition `interrupted' not met"},
        {"uninstall without an install",
         [] {
             bool interrupted;
             vorn_thread_info_uninstall_interrupt(&interrupted);
         },
         "condition `previous_token' not met"},
        {"token without a callback",
         [] {
             // Zeroed memory gives a token whose callback is null, which finish must refuse to
             // call.
             auto* token = static_cast<VornInterruptToken*>(vorneg_malloc0(sizeof(VornInterruptToken)));
             vorn_thread_info_finish_interrupt(token);
         },
         "condition `token->callback' not met"},
        {"clearing while waiting",
         [] {
             bool interrupted;
             vorn_thread_info_install_interrupt(count_callback, nullptr, &interrupted);
             vorn_thread_info_clear_self_interrupt();
         },
         "condition `previous_token == NULL \\|\\| previous_token == INTERRUPT_STATE' not met"},
        {"describing no record", [] { describe(nullptr); },
         "condition `info' not met, function:vorn_thread_info_describe_interrupt_token"},
        {"zero sleep of an unattached thread",
         [] {
             // The main thread has a record after threads_test_init, so a new thread that never
             // attaches is needed to reach this condition. The process dies before the join
             // returns.
             std::thread t([] { vorn_thread_info_sleep(0, nullptr); });
             t.join();
         },
         "condition `info' not met, function:vorn_thread_info_is_interrupt_state"},
        {"self interrupt of an unattached thread",
         [] {
             std::thread t([] { vorn_thread_info_self_interrupt(); });
             t.join();
         },
         "condition `info' not met, function:set_interrupt_state"},
    };
    // Each case dies in a child of its own, so none sees state left by another; the name is
    // printed only when a case fails.
    for (const Case& c : cases) {
        EXPECT_DEATH(
            {
                threads_test_init();
                c.run();
            },
            c.message)
            << c.name;
    }
}

} // namespace
