// Fault signals, each in a child process whose output (standard output and error) and end the
// parent checks. Faults in registered code inside a try range become managed exceptions caught by
// the range's clause; faults anywhere else print the native crash report and then chain or abort.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "eh-fixture.h"
#include "support/child-process.h"
#include "engine/diagnostics/crash-report.h"
#include "engine/runtime/debug-options.h"
#include "engine/runtime/jit-tls.h"
#include "engine/exceptions/signals.h"
#include "host/startup.h"
#include "arch/amd64/amd64-encoder.h"
#include "metadata/class/class-internals.h"
#include "utils/diagnostics/vorn-logger.h"
#include "utils/threads/vorn-tls.h"
#include "vm/tables/jit-info.h"
#include "vm/objects/object-layout.h"
#include "vm/domain/root-domain.h"
#include "support/polling-wait.h"

using namespace eh_fixture;

namespace {

using child::died_by;
using child::exit_code;
using child::has;
using ChildEnd = child::End;

// Runs body in a child with standard output and error sent to a pipe (bounded: killed after 30 s).
ChildEnd run_in_child(const std::function<int()> &body) { return child::run(body); }

// The domain record of threads that run managed code here: no preallocated exceptions.
VornDomain domain_record;

// The child's engine: a JIT record with an alternate signal stack, a domain, the handlers.
void start_child_thread(void *end_of_stack)
{
    // A domain that start-up has already put in thread-local storage is kept; the empty record is
    // used only where the slot is still null.
    start_thread(end_of_stack);
    if (!vorn_tls_get(TLS_KEY_DOMAIN))
        vorn_tls_set(TLS_KEY_DOMAIN, &domain_record);
}

// Sets the options before the handlers go in. The flag no_gdb_backtrace is set on each call, so a
// test that wants the debugger dump has to clear it after install, not before.
void install(bool chaining)
{
    vorn_do_signal_chaining = chaining;
    vorn_do_crash_chaining = chaining;
    mini_debug_options.no_gdb_backtrace = 1;
    vorn_init_native_crash_info();
    vorn_runtime_install_handlers();
}

VornMethod *some_method(void)
{
    return corlib_method("System", "Object", "ToString", 0);
}

// Runs a method catching Exception; 0 when it caught an exception of the expected class.
int run_expecting(const AsmMethod &m, const char *expected_class)
{
    // The results double as exit codes of the child: 10 means the method did not return through
    // its catch handler, 11 that no object was stored, 12 that the class was a different one. The
    // class is compared by its name without the namespace.
    int64_t r = reinterpret_cast<int64_t (*)(void)>(m.code)();
    if (r != 1)
        return 10;
    if (!caught)
        return 11;
    return strcmp(caught->vtable->klass->name, expected_class) == 0 ? 0 : 12;
}

BodyEmitter load_from(uint64_t address)
{
    // Loads the address into rax and then reads through it, so the faulting instruction is mov
    // rax, [rax].
    return [address](uint8_t *&code) {
        amd64_mov_reg_imm64(code, RAX, address);
        amd64_mov_reg_membase(code, RAX, RAX, 0, 8);
    };
}

void emit_bytes(uint8_t *&code, std::initializer_list<uint8_t> bytes)
{
    for (uint8_t b : bytes)
        amd64_byte(code, b);
}

// rax = dividend, rcx = divisor, then idiv rcx (64-bit) or idiv ecx (32-bit).
BodyEmitter divide(int64_t dividend, uint64_t divisor, bool wide)
{
    // The divisor is loaded with all 64 bits even for the 32-bit form, so a case can put unrelated
    // bits in the upper half of rcx, which idiv ecx ignores. The sign extension into rdx or edx
    // has to precede idiv, which takes its dividend from the register pair.
    return [=](uint8_t *&code) {
        amd64_mov_reg_imm64(code, RAX, (uint64_t)dividend);
        amd64_mov_reg_imm64(code, RCX, divisor);
        if (wide)
            emit_bytes(code, {0x48, 0x99, 0x48, 0xF7, 0xF9}); // cqo; idiv rcx
        else
            emit_bytes(code, {0x99, 0xF7, 0xF9}); // cdq; idiv ecx
    };
}

struct ManagedFault {
    const char *what;
    BodyEmitter body;
    const char *exception;
};

TEST(Signals, FaultsInCompiledCodeBecomeCaughtExceptions)
{
    // The processor raises the same divide error for a zero divisor and for a quotient that does
    // not fit, so the handler has to tell them apart by the divisor, read at the instruction's own
    // width. With 0xFFFFFFFF in rcx, idiv ecx sees -1 and the minimum value overflows; with
    // 0xFFFFFFFF00000000 it sees 0. Address 4096 is the highest one tested here that still counts
    // as a null reference.
    const ManagedFault cases[] = {
        {"load from 8", load_from(8), "NullReferenceException"},
        {"load from 4096", load_from(4096), "NullReferenceException"},
        {"64-bit min / -1", divide(INT64_MIN, ~0ull, true), "OverflowException"},
        {"32-bit min / -1, upper half zero", divide(INT32_MIN, 0xFFFFFFFFull, false), "OverflowException"},
        {"64-bit by zero", divide(5, 0, true), "DivideByZeroException"},
        {"32-bit by zero", divide(5, 0, false), "DivideByZeroException"},
        {"32-bit divisor whose upper half only is -1", divide(5, 0xFFFFFFFF00000000ull, false),
         "DivideByZeroException"},
    };
    for (const ManagedFault &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own process, so the signal handlers and the engine state never reach
        // the test runner or the next case. The captured case stays readable because the child
        // works on a copy of the parent's memory.
        ChildEnd end = run_in_child([&c] {
            int here = 0;
            start_child_thread(&here);
            install(false);
            AsmMethod m = emit_method(some_method(), c.body, corlib_class("System", "Exception"));
            return run_expecting(m, c.exception);
        });
        EXPECT_EQ(exit_code(end), 0) << end.output;
        // A fault turned into an exception must leave no trace of the crash report.
        EXPECT_FALSE(has(end.output, "Native Crash Reporting")) << end.output;
    }
}

std::atomic<bool> churn_stop;
std::atomic<int> churn_started;
std::mutex churn_lock;

// Allocates, frees and locks until told to stop: the handler must not need any of these.
void churn(void)
{
    churn_started++;
    while (!churn_stop.load()) {
        void *p = malloc(64);
        {
            std::lock_guard<std::mutex> guard(churn_lock);
            memset(p, 1, 64);
        }
        free(p);
    }
}

TEST(Signals, TenThousandCaughtNullFaultsWhileOtherThreadsAllocateAndLock)
{
    ChildEnd end = run_in_child([] {
        int here = 0;
        start_child_thread(&here);
        install(false);
        // One method serves all rounds. Although caught still holds the object of the round
        // before, a return value of 1 shows that the handler ran again.
        AsmMethod m = emit_method(some_method(), load_from(16), corlib_class("System", "Exception"));
        std::vector<std::thread> threads;
        for (int i = 0; i < 4; i++)
            threads.emplace_back(churn);
        // The faults are taken while the others churn: wait until all four run (polling, as
        // this is a running managed thread).
        int rc = test_wait::polling_wait_bounded([] { return churn_started.load() == 4; }) ? 0 : 2;
        for (int i = 0; i < 10000 && rc == 0; i++)
            rc = run_expecting(m, "NullReferenceException");
        // Reached after a failure too: the threads must be stopped and joined before the vector
        // goes away, because destroying a joinable std::thread terminates the process.
        churn_stop = true;
        for (std::thread &t : threads)
            t.join();
        return rc;
    });
    EXPECT_EQ(exit_code(end), 0) << end.output;
}

// The pointer itself is volatile, so the compiler cannot assume its value and has to emit a real
// load through null.
int *volatile null_pointer;

int native_null_load(void)
{
    return *null_pointer;
}

struct CrashCase {
    const char *what;
    BodyEmitter body;
    const char *signal_text;
};

// Each case fails the conditions for a managed exception in its own way, although the method has a
// clause for Exception. Address 4097 lies just past the last one accepted as null. For a
// non-canonical address Linux reports a fault address of 0, so that value alone would look like a
// null access. The native load faults outside registered code, and ud2 raises a different signal.
TEST(Signals, OtherFaultsPrintTheReportAndAbort)
{
    const CrashCase cases[] = {
        {"load from 4097", load_from(4097), "Got a SIGSEGV"},
        {"non-canonical address", load_from(0x8000000000000000ull), "Got a SIGSEGV"},
        {"null load in native code", call_body((void *)native_null_load), "Got a SIGSEGV"},
        {"ud2", [](uint8_t *&code) { emit_bytes(code, {0x0F, 0x0B}); }, "Got a SIGILL"},
    };
    for (const CrashCase &c : cases) {
        SCOPED_TRACE(c.what);
        ChildEnd end = run_in_child([&c] {
            int here = 0;
            start_child_thread(&here);
            install(false);
            AsmMethod m = emit_method(some_method(), c.body, corlib_class("System", "Exception"));
            // If the fault were swallowed, the child would go on to exit with 0, and the check for
            // SIGABRT would fail.
            reinterpret_cast<int64_t (*)(void)>(m.code)();
            return 0;
        });
        EXPECT_TRUE(died_by(end, SIGABRT)) << end.status << end.output;
        EXPECT_TRUE(has(end.output, "Native Crash Reporting")) << end.output;
        EXPECT_TRUE(has(end.output, c.signal_text)) << end.output;
        EXPECT_TRUE(has(end.output, "Native stacktrace:")) << end.output;
        EXPECT_TRUE(has(end.output, "Managed Stacktrace:")) << end.output;
        EXPECT_FALSE(has(end.output, "External Debugger Dump:")) << "no-gdb-backtrace forks no child";
    }
}

// Uses just write and _exit, which may be called from a signal handler, unlike stdio or exit. The
// length leaves out the terminating zero byte, and status 42 marks this way out.
void test_handler(int, siginfo_t *, void *)
{
    static const char text[] = "test handler reached\n";
    ssize_t ignored = write(STDOUT_FILENO, text, sizeof text - 1);
    (void)ignored;
    _exit(42);
}

TEST(Signals, CrashChainingReachesTheSavedHandlerOrTheDefault)
{
    for (bool saved_handler : {true, false}) {
        SCOPED_TRACE(saved_handler);
        ChildEnd end = run_in_child([saved_handler] {
            // The engine runs (start-up installed its handlers); the disposition the handlers
            // installed next replace: the test handler, or the default (a sanitizer may have
            // installed its own).
            int here = 0;
            start_child_thread(&here);
            struct sigaction sa {};
            if (saved_handler) {
                sa.sa_sigaction = test_handler;
                sa.sa_flags = SA_SIGINFO;
            } else {
                sa.sa_handler = SIG_DFL;
            }
            // Has to stand between engine start-up and install: earlier, start-up would replace
            // it; later, it would replace the handlers under test.
            sigaction(SIGSEGV, &sa, nullptr);
            install(true);
            AsmMethod m = emit_method(some_method(), load_from(4097), corlib_class("System", "Exception"));
            reinterpret_cast<int64_t (*)(void)>(m.code)();
            return 0;
        });
        // The report is expected in both cases, since chaining happens after it. What differs is
        // the end: the saved handler exits with 42, while the default action kills the process
        // with SIGSEGV instead of the SIGABRT seen without chaining.
        EXPECT_TRUE(has(end.output, "Got a SIGSEGV")) << end.output;
        if (saved_handler) {
            EXPECT_EQ(exit_code(end), 42) << end.output;
            EXPECT_TRUE(has(end.output, "test handler reached"));
        } else {
            EXPECT_TRUE(died_by(end, SIGSEGV)) << end.status << end.output;
        }
    }
}

TEST(Signals, FaultOutsideManagedThreadsIsReported)
{
    // Neither this thread nor the one it creates calls start_child_thread, so the handler runs
    // without a JIT record to consult.
    ChildEnd end = run_in_child([] {
        install(false);
        pthread_t thread;
        pthread_create(&thread, nullptr, [](void *) -> void * { return (void *)(intptr_t)native_null_load(); }, nullptr);
        pthread_join(thread, nullptr);
        return 0;
    });
    EXPECT_TRUE(died_by(end, SIGABRT)) << end.status << end.output;
    EXPECT_TRUE(has(end.output, "Got a SIGSEGV")) << end.output;
    EXPECT_FALSE(has(end.output, "Managed Stacktrace:")) << "a thread without engine data has no managed frames";
}

// ---- stack overflow, on a thread with a small stack ----

void *recursive_target;

// Calling through a volatile pointer hides the target from the compiler, which therefore cannot
// turn the endless recursion into a loop.
int (*volatile recurse_through)(int);

// Each level takes at least the 256 bytes of pad, so a 256 KiB stack is used up in fewer than 1024
// calls. Reading pad after the call prevents a tail call, which would reuse the frame and never
// overflow.
__attribute__((noinline)) int native_recursion(int depth)
{
    volatile char pad[256];
    pad[0] = (char)depth;
    return recurse_through(depth + 1) + pad[0];
}

struct OverflowRun {
    bool compiled;
};

void *overflow_thread(void *arg)
{
    bool compiled = static_cast<OverflowRun *>(arg)->compiled;
    int here = 0;
    // Runs on the overflowing thread itself, because an alternate signal stack belongs to a single
    // thread.
    start_child_thread(&here);
    if (!compiled) {
        recurse_through = native_recursion;
        native_recursion(0);
        return nullptr;
    }
    // A method calling itself through a pointer cell.
    AsmMethod m = emit_method(some_method(), [](uint8_t *&code) {
        // The body is emitted before the method's address is known to the caller, so the code
        // loads it from recursive_target at run time. One level takes 32 bytes (return address,
        // saved rbp and 16 bytes of locals), which gives at most 8192 levels in 256 KiB.
        amd64_mov_reg_imm64(code, R11, (uint64_t)(uintptr_t)&recursive_target);
        amd64_mov_reg_membase(code, R11, R11, 0, 8);
        amd64_call_reg(code, R11);
    }, nullptr);
    // Must be filled before the first call, as the code jumps to whatever the cell holds.
    recursive_target = m.code;
    reinterpret_cast<int64_t (*)(void)>(m.code)();
    return nullptr;
}

TEST(Signals, StackOverflowIsReportedFromTheAlternateStack)
{
    for (bool compiled : {true, false}) {
        SCOPED_TRACE(compiled ? "compiled code" : "native code");
        ChildEnd end = run_in_child([compiled] {
            install(false);
            pthread_attr_t attr;
            pthread_attr_init(&attr);
            pthread_attr_setstacksize(&attr, 256 * 1024);
            // Lives on the child's stack and is handed over by address, which holds good because
            // the child joins the thread before leaving the lambda.
            OverflowRun run {compiled};
            pthread_t thread;
            pthread_create(&thread, &attr, overflow_thread, &run);
            pthread_join(thread, nullptr);
            return 0;
        });
        // The stack-overflow report, not the native crash report, then the abort.
        EXPECT_TRUE(died_by(end, SIGABRT)) << end.status << end.output.substr(0, 2000);
        EXPECT_TRUE(has(end.output, "\tStack overflow\n")) << end.output.substr(0, 2000);
        EXPECT_FALSE(has(end.output, "Native Crash Reporting")) << end.output.substr(0, 2000);
    }
}

// The first fault starts the report and the second one hits while the report is being written. The
// process must then end at once with status 255, without a further report and without the usual
// abort.
TEST(Signals, FaultInsideTheReportIsADoubleFault)
{
    ChildEnd end = run_in_child([] {
        int here = 0;
        VornJitTls *jit_tls = start_thread(&here);
        vorn_tls_set(TLS_KEY_DOMAIN, &domain_record);
        install(false);
        // The report's managed walk follows the chain from native code and faults on it.
        jit_tls->lmf = reinterpret_cast<VornLmf *>(0x10);
        return native_null_load();
    });
    EXPECT_EQ(exit_code(end), 255) << end.output;
    EXPECT_TRUE(has(end.output, "Got a SIGSEGV")) << end.output;
    EXPECT_TRUE(has(end.output, "\nExiting early due to double fault.\n")) << end.output;
}

// ---- the crash child ----

std::string command_file(pid_t pid)
{
    // The path is made from the process id, so the child can work out its own before the crash and
    // the parent can find the same file afterwards through end.pid.
    char path[64];
    snprintf(path, sizeof path, VORN_CRASH_COMMAND_FILE, (int)pid);
    return path;
}

// Runs the crash with the debugger step enabled, once with a free path and once with a symbolic
// link already waiting there. In the second run the file must not be opened through the link, so
// the link survives, the report says that no file could be made, and the target keeps its content.
TEST(Signals, CrashChildCreatesItsFileExclusively)
{
    char dir_template[] = "/tmp/vorn-eh-XXXXXX";
    ASSERT_NE(mkdtemp(dir_template), nullptr);
    std::string victim = std::string(dir_template) + "/victim";
    for (bool planted : {false, true}) {
        SCOPED_TRACE(planted ? "symlink planted" : "fresh path");
        int fd = open(victim.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(write(fd, "original", 8), 8);
        close(fd);
        ChildEnd end = run_in_child([planted, victim] {
            // The link is planted by the child, because its process id, and with it the path,
            // exists only after the fork. Status 20 separates a failed setup from the crash that
            // is expected.
            if (planted && symlink(victim.c_str(), command_file(getpid()).c_str()) != 0)
                return 20;
            install(false);
            // Cleared after install, which sets it to 1.
            mini_debug_options.no_gdb_backtrace = 0;
            return native_null_load();
        });
        std::string path = command_file(end.pid);
        struct stat st {};
        // lstat looks at the path itself and not at a link's target, so the next check can tell a
        // surviving link from a regular file. The file outlives the child, which is why the parent
        // removes it below.
        EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
        EXPECT_EQ(S_ISLNK(st.st_mode), planted);
        if (!planted) {
            EXPECT_EQ(st.st_mode & 0777, 0600u);
        }
        unlink(path.c_str());
        EXPECT_TRUE(died_by(end, SIGABRT)) << end.output;
        EXPECT_TRUE(has(end.output, "External Debugger Dump:")) << end.output;
        EXPECT_EQ(has(end.output, "Could not make debugger temp file"), planted) << end.output;
        struct stat vst {};
        ASSERT_EQ(stat(victim.c_str(), &vst), 0);
        // The 8 bytes are the word written before the child started; opening the target with
        // truncation would have left 0.
        EXPECT_EQ(vst.st_size, 8) << "the planted link's target is never truncated";
    }
    unlink(victim.c_str());
    rmdir(dir_template);
}

// ---- SIGINT ----

// A body that sends itself a signal from inside compiled code (tgkill through the syscall
// instruction), so the signal arrives with the instruction pointer in the method.
BodyEmitter interrupt_self(int signo = SIGINT)
{
    return [signo](uint8_t *&code) {
        // Process and thread id are read during emission, so the method must be emitted in the
        // child and on the same thread that will run it.
        amd64_mov_reg_imm64(code, RDI, (uint64_t)getpid());
        amd64_mov_reg_imm64(code, RSI, (uint64_t)gettid());
        amd64_mov_reg_imm64(code, RDX, (uint64_t)signo);
        amd64_mov_reg_imm64(code, RAX, 234); // tgkill
        emit_bytes(code, {0x0F, 0x05});
        // The signal arrives as the system call returns, with the instruction pointer already
        // behind the syscall instruction. Without this nop that address would equal try_end, just
        // outside the range the catch clause covers.
        amd64_byte(code, 0x90);
    };
}

TEST(Signals, SigintInterruptsCompiledCodeOnly)
{
    ChildEnd end = run_in_child([] {
        int here = 0;
        start_child_thread(&here);
        mini_debug_options.handle_sigint = 1;
        // Set before install(true), so that ignoring is the previous disposition the engine saves
        // and later chains to.
        signal(SIGINT, SIG_IGN);
        install(true);
        AsmMethod m = emit_method(some_method(), interrupt_self(), corlib_class("System", "Exception"));
        if (int rc = run_expecting(m, "ExecutionEngineException"))
            return rc;
        auto *ex = reinterpret_cast<VornException *>(caught);
        // A managed string holds UTF-16 units and its own length, so it is compared as a u16string
        // built from both.
        std::u16string message(reinterpret_cast<const char16_t *>(ex->message->chars), ex->message->length);
        if (message != u"Interrupted (SIGINT).")
            return 13;
        // From native code the signal goes to the previous disposition: ignored here.
        raise(SIGINT);
        // Reached only if the second SIGINT was really ignored; the default action would have
        // ended the child.
        return 0;
    });
    EXPECT_EQ(exit_code(end), 0) << end.output;
}

// The same signal must have two outcomes. Sent from inside the method it is dropped, the method
// runs on to its normal end and returns 0; raised from native code it produces the report and ends
// the process.
TEST(Signals, AbortIsIgnoredInCompiledCodeAndReportedElsewhere)
{
    for (bool compiled : {true, false}) {
        SCOPED_TRACE(compiled ? "compiled code" : "native code");
        ChildEnd end = run_in_child([compiled] {
            int here = 0;
            start_child_thread(&here);
            install(false);
            if (!compiled)
                raise(SIGABRT);
            // There is no catch clause, so a result of 0 also shows that no exception was made
            // from the signal.
            AsmMethod m = emit_method(some_method(), interrupt_self(SIGABRT), nullptr);
            return (int)reinterpret_cast<int64_t (*)(void)>(m.code)();
        });
        if (compiled) {
            EXPECT_EQ(exit_code(end), 0) << end.output;
            EXPECT_FALSE(has(end.output, "Native Crash Reporting")) << end.output;
        } else {
            EXPECT_TRUE(died_by(end, SIGABRT)) << end.status << end.output;
            EXPECT_TRUE(has(end.output, "Got a SIGABRT")) << end.output;
        }
    }
}

TEST(Signals, QuitRequestsAThreadDumpAndGoesOn)
{
    ChildEnd end = run_in_child([] {
        int here = 0;
        start_child_thread(&here);
        install(false);
        raise(SIGQUIT);
        // The status 7 can come only from this return, which proves that execution continued after
        // the signal.
        return 7;
    });
    EXPECT_EQ(exit_code(end), 7) << end.output;
}

// Saving a previous disposition is a debug-level trace line: silent at the default level (errors
// only), written when the level lets debug lines through.
TEST(Signals, SavingAPreviousHandlerIsTracedAtDebugLevelOnly)
{
    const struct {
        GLogLevelFlags level;
        bool written;
    } cases[] = {{G_LOG_LEVEL_ERROR, false}, {G_LOG_LEVEL_INFO, false}, {G_LOG_LEVEL_DEBUG, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.level);
        ChildEnd end = run_in_child([&c] {
            vorn_trace_init();
            // Set after the trace set-up and before the engine starts and installs handlers,
            // because the line in question is written while a previous handler is being saved.
            vorn_internal_current_level = c.level;
            int here = 0;
            start_child_thread(&here);
            install(true);
            return 0;
        });
        EXPECT_EQ(exit_code(end), 0) << end.output;
        // Signal 11 is SIGSEGV on x86-64 Linux.
        EXPECT_EQ(has(end.output, "Saving old signal handler for signal 11."), c.written) << end.output;
    }
}

// A global, since the emitter lambda below captures nothing. It is read during emission, so the
// block must be allocated before emit_method is called.
uint8_t *data_target;

// The report dumps the memory around the instruction pointer. When the fault is in code, the bytes
// of the faulting instruction must appear; when control went into a data block, the heading must
// still appear but none of the block's content.
TEST(Signals, FaultAddressDumpShowsCodeBytesButNeverData)
{
    for (bool into_data : {false, true}) {
        SCOPED_TRACE(into_data ? "jump into data" : "fault in code");
        ChildEnd end = run_in_child([into_data] {
            int here = 0;
            start_child_thread(&here);
            install(false);
            // A heap block of a recognisable pattern, not executable.
            data_target = static_cast<uint8_t *>(malloc(256));
            memset(data_target, 0xA5, 256);
            BodyEmitter body = into_data ? BodyEmitter([](uint8_t *&code) {
                // Aims 64 bytes into the block, so there is pattern on both sides of the target
                // and a dump reaching either way would show it.
                amd64_mov_reg_imm64(code, R11, (uint64_t)(uintptr_t)(data_target + 64));
                // The call pushes its return address and then faults on the instruction fetch, so
                // the instruction pointer in the signal context is the heap address itself.
                amd64_call_reg(code, R11);
            }) : load_from(4097);
            AsmMethod m = emit_method(some_method(), body, nullptr);
            reinterpret_cast<int64_t (*)(void)>(m.code)();
            return 0;
        });
        EXPECT_TRUE(died_by(end, SIGABRT)) << end.output;
        EXPECT_TRUE(has(end.output, "Memory around native instruction pointer (")) << end.output;
        EXPECT_FALSE(has(end.output, "a5 a5 a5")) << "heap bytes are never dumped";
        // mov rax, [rax] is the faulting instruction of the code case.
        EXPECT_EQ(has(end.output, "48 8b 00"), !into_data) << end.output;
    }
}

} // namespace
