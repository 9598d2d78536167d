// Table of the suspend state machine: every listed row of every transition with its result
// and new word, the fatal rows with their messages, the count ceiling, the caller-identity
// checks and the queries.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "utils/threads/threads-doubles.h"
#include "utils/threads/vorn-threads-posix.h"
#include "utils/threads/vorn-threads-state-machine.h"

namespace {

// The values index kNames, so both lists must keep the same order: STATE_POLL is 4 and kNames[4]
// is its name. A new transition also needs a case in run and, if the thread performs it on itself,
// an entry in performed_by_thread.
enum Transition {
    ATTACH, DETACH, REQUEST_SUSPENSION, PEEK, STATE_POLL, REQUEST_RESUME, REQUEST_PULSE,
    ABORT_ASYNC, FINISH_ASYNC, DO_BLOCKING, DONE_BLOCKING, ABORT_BLOCKING,
};

const char* const kNames[] = {"ATTACH", "DETACH", "REQUEST_SUSPENSION", "PEEK", "STATE_POLL", "REQUEST_RESUME",
                              "REQUEST_PULSE", "ABORT_ASYNC", "FINISH_ASYNC", "DO_BLOCKING", "DONE_BLOCKING",
                              "ABORT_BLOCKING"};

// Transitions the thread performs on itself run on a record keyed with the caller's id;
// initiator transitions on a record of another (made-up) thread.
bool performed_by_thread(Transition t)
{
    // The other six transitions come from an initiator. The split matters because the state
    // machine checks it: state_poll refuses another thread's record, and request_suspension
    // refuses the caller's own.
    return t == ATTACH || t == DETACH || t == STATE_POLL || t == DO_BLOCKING || t == DONE_BLOCKING ||
           t == ABORT_BLOCKING;
}

// Flattens the different result enums to int so that one table can hold them all. A number
// therefore has meaning only together with its transition: 1 is a completed detach for DETACH, but
// ResumeOk for REQUEST_RESUME.
int run(Transition t, VornThreadInfo* info)
{
    switch (t) {
    // Attach reports no result, so 0 stands in for it in the table.
    case ATTACH: vorn_threads_transition_attach(info); return 0;
    case DETACH: return vorn_threads_transition_detach(info);
    case REQUEST_SUSPENSION: return vorn_threads_transition_request_suspension(info);
    case PEEK: return vorn_threads_transition_peek_blocking_suspend_requested(info);
    case STATE_POLL: return vorn_threads_transition_state_poll(info);
    case REQUEST_RESUME: return vorn_threads_transition_request_resume(info);
    case REQUEST_PULSE: return vorn_threads_transition_request_pulse(info);
    case ABORT_ASYNC: return vorn_threads_transition_abort_async_suspend(info);
    case FINISH_ASYNC: return vorn_threads_transition_finish_async_suspend(info);
    // The function name given here appears at the start of some fatal messages, and kFatalRows
    // looks for it there.
    case DO_BLOCKING: return vorn_threads_transition_do_blocking(info, "myfunc");
    case DONE_BLOCKING: return vorn_threads_transition_done_blocking(info, "myfunc");
    case ABORT_BLOCKING: return vorn_threads_transition_abort_blocking(info, "myfunc");
    }
    // Reached only with a value outside the enum. No row expects -1, so such a value would fail
    // its row.
    return -1;
}

// Builds a state word. The argument order differs from vorn_thread_state_build, which takes the
// flag before the count; here the count comes first because most rows need it and few need the
// flag.
uint32_t W(uint32_t state, uint32_t count = 0, bool no_safepoints = false)
{
    return vorn_thread_state_build(state, no_safepoints, count);
}

// The record is zeroed, never attached and not in the registry's list. Only its key and state word
// are set, which is enough for the transitions in the tables.
VornThreadInfo make_record(Transition t, uint32_t word)
{
    VornThreadInfo info = {};
    // 0x1234 is 4660 in decimal. Fatal messages print the id in either form, so both appear in
    // kFatalRows.
    info.node.key = performed_by_thread(t) ? vorn_native_thread_id_get() : 0x1234;
    info.thread_state = word;
    return info;
}

// The whole word is compared with to, so a row also fixes the count and the no-safepoints flag. A
// row that should change nothing repeats its from word.
struct Row {
    Transition t;
    uint32_t from;
    int result;
    uint32_t to;
};

// Short names that keep each table row on one line.
constexpr uint32_t S_STARTING = STATE_STARTING, S_DETACHED = STATE_DETACHED, S_RUNNING = STATE_RUNNING,
                   S_ASYNC = STATE_ASYNC_SUSPENDED, S_SELF = STATE_SELF_SUSPENDED,
                   S_REQ = STATE_ASYNC_SUSPEND_REQUESTED, S_BLOCK = STATE_BLOCKING,
                   S_BASYNC = STATE_BLOCKING_ASYNC_SUSPENDED, S_BSELF = STATE_BLOCKING_SELF_SUSPENDED,
                   S_BREQ = STATE_BLOCKING_SUSPEND_REQUESTED;

// The count holds the number of outstanding suspensions. A first request takes RUNNING with 0 to
// S_REQ with 1; further requests on a suspended thread only add one. Resuming S_ASYNC with 2 just
// lowers the count to 1, and the next resume returns it to RUNNING. The last resume depends on how
// a blocking thread stopped: S_BSELF goes to RUNNING, but S_BASYNC goes back to S_BLOCK. DETACH
// with a request pending returns 0 and leaves the word alone.
const Row kRows[] = {
    {ATTACH, W(S_STARTING), 0, W(S_RUNNING)},
    {DETACH, W(S_RUNNING), 1, W(S_DETACHED)},
    {DETACH, W(S_BLOCK), 1, W(S_DETACHED)},
    {DETACH, W(S_REQ, 1), 0, W(S_REQ, 1)},
    {DETACH, W(S_BREQ, 2), 0, W(S_BREQ, 2)},
    {REQUEST_SUSPENSION, W(S_RUNNING), 2, W(S_REQ, 1)},
    {REQUEST_SUSPENSION, W(S_RUNNING, 0, true), 2, W(S_REQ, 1, true)},
    {REQUEST_SUSPENSION, W(S_ASYNC, 1), 0, W(S_ASYNC, 2)},
    {REQUEST_SUSPENSION, W(S_SELF, 254), 0, W(S_SELF, 255)},
    {REQUEST_SUSPENSION, W(S_BASYNC, 1), 0, W(S_BASYNC, 2)},
    {REQUEST_SUSPENSION, W(S_BSELF, 3), 0, W(S_BSELF, 4)},
    {REQUEST_SUSPENSION, W(S_BLOCK), 3, W(S_BREQ, 1)},
    {REQUEST_SUSPENSION, W(S_BREQ, 1), 1, W(S_BREQ, 2)},
    {PEEK, W(S_BASYNC, 1), 0, W(S_BASYNC, 1)},
    {PEEK, W(S_BSELF, 1), 0, W(S_BSELF, 1)},
    {PEEK, W(S_BREQ, 1), 1, W(S_BREQ, 1)},
    {PEEK, W(S_ASYNC, 1), 0, W(S_ASYNC, 1)},
    {PEEK, W(S_SELF, 2), 0, W(S_SELF, 2)},
    {STATE_POLL, W(S_REQ, 1), 1, W(S_SELF, 1)},
    {STATE_POLL, W(S_RUNNING), 0, W(S_RUNNING)},
    {REQUEST_RESUME, W(S_RUNNING), 0, W(S_RUNNING)},
    {REQUEST_RESUME, W(S_BLOCK), 0, W(S_BLOCK)},
    {REQUEST_RESUME, W(S_ASYNC, 2), 1, W(S_ASYNC, 1)},
    {REQUEST_RESUME, W(S_ASYNC, 1), 3, W(S_RUNNING)},
    {REQUEST_RESUME, W(S_SELF, 2), 1, W(S_SELF, 1)},
    {REQUEST_RESUME, W(S_SELF, 1), 2, W(S_RUNNING)},
    {REQUEST_RESUME, W(S_BSELF, 2), 1, W(S_BSELF, 1)},
    {REQUEST_RESUME, W(S_BSELF, 1), 4, W(S_RUNNING)},
    {REQUEST_RESUME, W(S_BASYNC, 2), 1, W(S_BASYNC, 1)},
    {REQUEST_RESUME, W(S_BASYNC, 1), 3, W(S_BLOCK)},
    {REQUEST_RESUME, W(S_BREQ, 2), 1, W(S_BREQ, 1)},
    {REQUEST_RESUME, W(S_BREQ, 1), 1, W(S_BLOCK)},
    {REQUEST_PULSE, W(S_BASYNC, 1), 0, W(S_BREQ, 1)},
    {ABORT_ASYNC, W(S_REQ, 1), 1, W(S_RUNNING)},
    {ABORT_ASYNC, W(S_REQ, 2), 1, W(S_REQ, 1)},
    {ABORT_ASYNC, W(S_BREQ, 2), 1, W(S_BREQ, 1)},
    // A GC-safe thread whose last request is withdrawn stays GC-safe.
    {ABORT_ASYNC, W(S_BREQ, 1), 1, W(S_BLOCK)},
    {ABORT_ASYNC, W(S_SELF, 1), 0, W(S_SELF, 1)},
    {ABORT_ASYNC, W(S_BSELF, 1), 0, W(S_BSELF, 1)},
    {FINISH_ASYNC, W(S_REQ, 1), 1, W(S_ASYNC, 1)},
    {FINISH_ASYNC, W(S_BREQ, 2), 1, W(S_BASYNC, 2)},
    {FINISH_ASYNC, W(S_SELF, 1), 0, W(S_SELF, 1)},
    {FINISH_ASYNC, W(S_BSELF, 1), 0, W(S_BSELF, 1)},
    {DO_BLOCKING, W(S_RUNNING), 0, W(S_BLOCK)},
    {DO_BLOCKING, W(S_REQ, 1), 1, W(S_REQ, 1)},
    {DONE_BLOCKING, W(S_BREQ, 1), 1, W(S_BSELF, 1)},
    {DONE_BLOCKING, W(S_BLOCK), 0, W(S_RUNNING)},
    {ABORT_BLOCKING, W(S_RUNNING), 0, W(S_RUNNING)},
    {ABORT_BLOCKING, W(S_REQ, 1), 1, W(S_REQ, 1)},
    {ABORT_BLOCKING, W(S_BLOCK), 2, W(S_RUNNING)},
    {ABORT_BLOCKING, W(S_BREQ, 2), 3, W(S_BSELF, 2)},
};

TEST(ThreadStateMachine, EveryListedRow)
{
    threads_test_init();
    for (const Row& row : kRows) {
        // Each row gets a new record, so rows don't depend on each other and can be reordered.
        VornThreadInfo info = make_record(row.t, row.from);
        int result = run(row.t, &info);
        // EXPECT instead of ASSERT lets the remaining rows run after a mismatch. The name and the
        // starting word identify the row, because the loop has no other label.
        EXPECT_EQ(result, row.result) << kNames[row.t] << " from 0x" << std::hex << row.from;
        EXPECT_EQ(info.thread_state, row.to) << kNames[row.t] << " from 0x" << std::hex << row.from;
    }
}

// message is a regular expression searched for in the child's stderr, so part of the text is
// enough.
struct FatalRow {
    Transition t;
    uint32_t from;
    const char* message;
};

// Three kinds of illegal input are covered: a state with no such transition, a count outside its
// range, and the no-safepoints flag where it is not allowed. S_SELF with 255 fails on a request
// because the count can't rise further, and with 0 on a resume because there is nothing to take
// away. The patterns must follow the messages letter for letter, including ASYNS_SUSPEND_REQUESTED
// and the two spaces in one ABORT_BLOCKING row. Ids of the calling thread vary between runs, so
// those rows match any hexadecimal number.
const FatalRow kFatalRows[] = {
    {ATTACH, W(S_RUNNING), "Cannot transition current thread from RUNNING with ATTACH"},
    {ATTACH, W(S_DETACHED), "Cannot transition current thread from DETACHED with ATTACH"},
    {ATTACH, W(S_STARTING, 1), "suspend_count = 1, but should be == 0"},
    {ATTACH, W(S_STARTING, 0, true), "no_safepoints = TRUE, but should be FALSE"},
    {DETACH, W(S_STARTING), "Cannot transition current thread 0x[0-9a-f]+ from STARTING with DETACH"},
    {DETACH, W(S_SELF, 1), "Cannot transition current thread 0x[0-9a-f]+ from SELF_SUSPENDED with DETACH"},
    {REQUEST_SUSPENSION, W(S_REQ, 1), "Cannot transition thread 0x1234 from ASYNC_SUSPEND_REQUESTED with SUSPEND_INIT_REQUESTED"},
    {REQUEST_SUSPENSION, W(S_STARTING), "Cannot transition thread 0x1234 from STARTING with SUSPEND_INIT_REQUESTED"},
    {REQUEST_SUSPENSION, W(S_SELF, 255), "suspend_count = 255, but should be > 0 and < THREAD_SUSPEND_COUNT_MAX, for thread 4660"},
    {REQUEST_SUSPENSION, W(S_BREQ, 255), "suspend_count = 255, but should be > 0 and < THREAD_SUSPEND_COUNT_MAX"},
    {REQUEST_SUSPENSION, W(S_ASYNC, 1, true), "no_safepoints = TRUE, but should be FALSE"},
    {REQUEST_SUSPENSION, W(S_RUNNING, 1), "suspend_count = 1, but should be == 0"},
    {PEEK, W(S_RUNNING), "Thread 0x1234 in unexpected state RUNNING with PEEK_BLOCKING_SUSPEND_REQUESTED"},
    {PEEK, W(S_BREQ, 0), "suspend_count = 0, but should be > 0 and < THREAD_SUSPEND_COUNT_MAX"},
    {STATE_POLL, W(S_REQ, 1, true), "no_safepoints = TRUE, but should be FALSE in ASYNS_SUSPEND_REQUESTED with STATE_POLL"},
    {STATE_POLL, W(S_RUNNING, 0, true), "no_safepoints = TRUE, but should be FALSE in RUNNING with STATE_POLL"},
    {STATE_POLL, W(S_REQ, 0), "suspend_count = 0, but should be > 0"},
    {STATE_POLL, W(S_BLOCK), "Cannot transition thread 0x[0-9a-f]+ from STATE_BLOCKING with STATE_POLL"},
    {REQUEST_RESUME, W(S_REQ, 1), "Cannot transition thread 0x1234 from ASYNC_SUSPEND_REQUESTED with REQUEST_RESUME"},
    {REQUEST_RESUME, W(S_DETACHED), "Cannot transition thread 0x1234 from DETACHED with REQUEST_RESUME"},
    {REQUEST_RESUME, W(S_SELF, 0), "suspend_count = 0, but should be > 0"},
    {REQUEST_PULSE, W(S_BASYNC, 2), "suspend_count = 2, but should be == 1"},
    {REQUEST_PULSE, W(S_ASYNC, 1), "Cannot transition thread 0x1234 from ASYNC_SUSPENDED with REQUEST_PULSE"},
    {ABORT_ASYNC, W(S_RUNNING), "Cannot transition thread 0x1234 from RUNNING with ABORT_ASYNC_SUSPEND"},
    {FINISH_ASYNC, W(S_REQ, 1, true), "no_safepoints = TRUE, but should be FALSE in ASYNC_SUSPEND_REQUESTED with FINISH_ASYNC_SUSPEND"},
    {FINISH_ASYNC, W(S_BLOCK), "Cannot transition thread 0x1234 from STATE_BLOCKING with FINISH_ASYNC_SUSPEND"},
    {DO_BLOCKING, W(S_BLOCK), "myfunc Cannot transition thread 0x[0-9a-f]+ from STATE_BLOCKING with DO_BLOCKING"},
    {DO_BLOCKING, W(S_RUNNING, 0, true), "no_safepoints = TRUE, but should be FALSE in state RUNNING with DO_BLOCKING"},
    {DO_BLOCKING, W(S_REQ, 1, true), "no_safepoints = TRUE, but should be FALSE in state ASYNC_SUSPEND_REQUESTED with DO_BLOCKING"},
    {DONE_BLOCKING, W(S_RUNNING), "Cannot transition thread 0x[0-9a-f]+ from RUNNING with DONE_BLOCKING"},
    {DONE_BLOCKING, W(S_BLOCK, 1), "myfunc suspend_count = 1, but should be == 0"},
    {ABORT_BLOCKING, W(S_BLOCK, 1), "suspend_count = 1,  but should be == 0"},
    {ABORT_BLOCKING, W(S_RUNNING, 0, true), "no_safepoints = TRUE, but should be FALSE in state RUNNING with ABORT_BLOCKING"},
    {ABORT_BLOCKING, W(S_REQ, 1, true), "no_safepoints = TRUE, but should be FALSE in state ASYNC_SUSPEND_REQUESTED with ABORT_BLOCKING"},
    {ABORT_BLOCKING, W(S_SELF, 1), "Cannot transition thread 0x[0-9a-f]+ from SELF_SUSPENDED with ABORT_BLOCKING"},
};

TEST(ThreadStateMachineDeathTest, IllegalRowsAreFatal)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const FatalRow& row : kFatalRows) {
        // Initialisation is inside the statement because it has to happen in the child, which
        // aborts in run. The parent only reads the output.
        EXPECT_DEATH(
            {
                threads_test_init();
                VornThreadInfo info = make_record(row.t, row.from);
                run(row.t, &info);
            },
            row.message)
            << kNames[row.t] << " from 0x" << std::hex << row.from;
    }
}

TEST(ThreadStateMachineDeathTest, CallerIdentityIsChecked)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The thread is attached and running, a state that a request from another thread would accept,
    // so only the identity check can fail.
    EXPECT_DEATH(
        {
            threads_test_init();
            vorn_threads_transition_request_suspension(vorn_thread_info_current());
        },
        "info != vorn_thread_info_current \\(\\)");
    // REQUEST_SUSPENSION is passed just to get a record with the made-up key. Its word, S_REQ with
    // 1, is legal for a state poll, so again identity is the only thing wrong.
    EXPECT_DEATH(
        {
            threads_test_init();
            VornThreadInfo other = make_record(REQUEST_SUSPENSION, W(S_REQ, 1));
            vorn_threads_transition_state_poll(&other);
        },
        "vorn_thread_info_is_current \\(info\\)");
}

TEST(ThreadStateMachine, SuspendCountClimbsTo255)
{
    threads_test_init();
    VornThreadInfo info = make_record(REQUEST_SUSPENSION, W(S_SELF, 1));
    // i is the count after the call: 254 requests take it from 1 to 255. One more would be fatal,
    // as the S_SELF row with 255 in kFatalRows shows.
    for (int i = 2; i <= 255; i++)
        ASSERT_EQ(vorn_threads_transition_request_suspension(&info), ReqSuspendAlreadySuspended);
    EXPECT_EQ(vorn_thread_info_suspend_count(&info), 255);
    // Here i is the count before the call. 254 resumes bring it from 255 down to 1, and the thread
    // stays suspended throughout.
    for (int i = 255; i > 1; i--)
        ASSERT_EQ(vorn_threads_transition_request_resume(&info), ResumeOk);
    // Only the resume that takes the count from 1 to 0 changes the state, and its different result
    // tells the initiator that a self-suspended thread has to be woken.
    EXPECT_EQ(vorn_threads_transition_request_resume(&info), ResumeInitSelfResume);
    EXPECT_EQ(vorn_thread_info_current_state(&info), STATE_RUNNING);
}

TEST(ThreadStateMachine, QueriesAndNames)
{
    threads_test_init();
    // Indexed by state number, so the order must match the state constants, with one entry for
    // each number up to STATE_MAX.
    const char* names[] = {"STARTING", "DETACHED", "RUNNING", "ASYNC_SUSPENDED", "SELF_SUSPENDED",
                           "ASYNC_SUSPEND_REQUESTED", "STATE_BLOCKING", "STATE_BLOCKING_ASYNC_SUSPENDED",
                           "STATE_BLOCKING_SELF_SUSPENDED", "STATE_BLOCKING_SUSPEND_REQUESTED"};
    for (uint32_t s = 0; s <= STATE_MAX; s++) {
        // Gives each state a word that fits it. The suspended and suspend-requested states, 3 and
        // up except 6, carry a count of 1; the others, including plain blocking at 6, carry 0.
        // Only RUNNING, state 2, gets the no-safepoints flag, which the last check in the loop
        // reads back. The key is a made-up one, so these queries work on another thread's record.
        VornThreadInfo info = make_record(REQUEST_RESUME, W(s, s >= 3 && s != 6 ? 1 : 0, s == 2));
        EXPECT_STREQ(vorn_thread_state_name(static_cast<int>(s)), names[s]);
        EXPECT_EQ(vorn_thread_info_current_state(&info), s);
        EXPECT_EQ(vorn_thread_info_is_live(&info), s != STATE_STARTING && s != STATE_DETACHED) << s;
        // A thread with a suspend request pending (5 and 9) still counts as running because it has
        // not stopped yet, and so does a blocking one (6). The four suspended states, 3, 4, 7 and
        // 8, do not.
        EXPECT_EQ(vorn_thread_info_is_running(&info), s == 2 || s == 5 || s == 6 || s == 9) << s;
        EXPECT_EQ(vorn_thread_info_will_not_safepoint(&info) != 0, s == 2) << s;
    }
    // Takes no record and asks about the calling thread, which is attached and running, not
    // blocking.
    EXPECT_TRUE(vorn_thread_is_gc_unsafe_mode());
}

} // namespace
