// Exceptions through compiled code end to end: methods of the fixture assembly (eh.il) are
// compiled from IL by the real JIT and called through C function pointers; their throws, faults
// and clauses go through the engine's two-pass dispatch, table-driven. Faults that arrive as
// signals and exceptions reaching the top run in child processes (support/child-process.h).
#include <gtest/gtest.h>

#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <mutex>
#include <string>

#include "support/child-process.h"
#include "e2e-support.h"
#include "eh-e2e-support.h"
#include "engine/diagnostics/crash-report.h"
#include "engine/runtime/debug-options.h"
#include "engine/exceptions/exception-dispatch.h"
#include "engine/exceptions/signals.h"
#include "engine/trampolines/trampolines.h"
#include "icall/registry/icall-signatures.h"
#include "icall/registry/jit-icall-reg.h"
#include "jit/opt/jit-emulation.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-lookup.h"
#include "metadata/image/image.h"
#include "utils/diagnostics/vorn-error.h"
#include "utils/threads/vorn-tls.h"
#include "vm/tables/jit-info.h"
#include "vm/objects/object-layout.h"
#include "vm/exceptions/exception.h"
#include "vm/objects/object.h"
#include "vm/domain/root-domain.h"
#include "vm/domain/runtime-main.h"

#include "metadata/class/class-services.h"
namespace {

using I32 = int32_t (*)(int32_t);
using LogI32 = int32_t (*)(VornArray *, int32_t);
using LogVoid = void (*)(VornArray *, int32_t);
using ObjI32 = VornObject *(*)(int32_t);

constexpr int kUnhandledExit = 3;

// The log of the finally blocks an unhandled exception ran, printed when it reaches the top.
VornArray *unhandled_log;

[[noreturn]] void abort_unhandled(VornObject *exc)
{
    fprintf(stderr, "unhandled %s reached the top\n", exc ? exc->vtable->klass->name : "(null)");
    if (unhandled_log)
        fprintf(stderr, "log %d\n", *reinterpret_cast<int32_t *>(unhandled_log->vector));
    fflush(stderr);
    _exit(kUnhandledExit);
}

struct EhE2e : ::testing::Test {
    void SetUp() override
    {
        eh_e2e::start();
        eh_e2e::end_unwinding_at_stack_top(abort_unhandled);
    }
};

using e2e::code_of;

VornArray *int_array(uint32_t length)
{
    VornClass *int_class = vorn_class_load_from_name(vorn_get_corlib(), "System", "Int32");
    VornError error;
    error_init(&error);
    VornArray *array = vorn_array_new_checked(int_class, length, &error);
    EXPECT_TRUE(is_ok(&error));
    vorn_error_cleanup(&error);
    return array;
}

// The first element of a log array the fixture's methods append digits to.
int32_t &log_of(VornArray *log)
{
    return *reinterpret_cast<int32_t *>(log->vector);
}

using eh_e2e::class_name;

// The methods of the exception's recorded trace, innermost first.
std::vector<std::string> trace_methods(VornObject *exc)
{
    std::vector<std::string> names;
    VornArray *ips = reinterpret_cast<VornException *>(exc)->trace_ips;
    if (!ips)
        return names;
    const auto *words = reinterpret_cast<const uintptr_t *>(ips->vector);
    for (uint32_t i = 0; i + 2 < ips->max_length; i += 3) {
        auto *ji = reinterpret_cast<VornJitInfo *>(words[i + 2]);
        names.push_back(ji ? vorn_jit_info_get_method(ji)->name : "?");
    }
    return names;
}

TEST_F(EhE2e, CatchInTheThrowingMethod)
{
    auto f = code_of<I32>("CatchLocal", 1);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f(0), 1);
}

TEST_F(EhE2e, CatchAcrossCompiledFramesByClass)
{
    auto f = code_of<I32>("CatchAcrossFrames", 1);
    ASSERT_NE(f, nullptr);
    const int32_t cases[][2] = {{0, 11}, {1, 2}, {-7, 2}};
    for (const auto &c : cases)
        EXPECT_EQ(f(c[0]), c[1]) << c[0];
    // Again after many throws: nothing accumulates on the stack.
    for (int i = 0; i < 1000; i++)
        ASSERT_EQ(f(1), 2) << i;
}

TEST_F(EhE2e, FinallyAndFaultBlocksRunInnermostFirst)
{
    struct Case {
        const char *method;
        int32_t arg, expected;
    };
    const Case cases[] = {
        {"FinallyOrder", 0, 13},   // no throw: the finallys of the leaves, no fault, no catch
        {"FinallyOrder", 1, 1234}, // finally, fault, finally, catch
        {"Filters", 1, 1234},      // rejecting filter, accepting filter, finally, handler
        {"Filters", 0, 3},         // no throw: only the finally
    };
    for (const Case &c : cases) {
        auto f = code_of<LogI32>(c.method, 2);
        ASSERT_NE(f, nullptr) << c.method;
        VornArray *log = int_array(1);
        EXPECT_EQ(f(log, c.arg), c.expected) << c.method << "(" << c.arg << ")";
        EXPECT_EQ(log_of(log), c.expected) << c.method;
    }
}

TEST_F(EhE2e, RethrowKeepsTheFirstThrowsFrames)
{
    auto f = code_of<ObjI32>("CatchRethrown", 1);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f(0), nullptr);
    VornObject *exc = f(1);
    ASSERT_NE(exc, nullptr);
    EXPECT_STREQ(class_name(exc), "InvalidOperationException");
    std::vector<std::string> expected = {"Thrower", "Middle", "Rethrower", "CatchRethrown"};
    EXPECT_EQ(trace_methods(exc), expected);
}

TEST_F(EhE2e, DeepRecursionTracesAtMost999Frames)
{
    auto f = code_of<ObjI32>("CatchDeep", 1);
    ASSERT_NE(f, nullptr);
    for (int32_t depth : {3, 2000}) {
        VornObject *exc = f(depth);
        ASSERT_NE(exc, nullptr) << depth;
        std::vector<std::string> trace = trace_methods(exc);
        EXPECT_EQ(trace.size(), depth < 998 ? (size_t)depth + 2 : 999u) << depth;
        EXPECT_EQ(trace.front(), "Recurse");
    }
}

TEST_F(EhE2e, HelperExceptionsReachCompiledClauses)
{
    auto add_ovf = code_of<VornObject *(*)(int32_t, int32_t)>("AddOvf", 2);
    ASSERT_NE(add_ovf, nullptr);
    EXPECT_EQ(add_ovf(1, 2), nullptr);
    EXPECT_STREQ(class_name(add_ovf(std::numeric_limits<int32_t>::max(), 1)), "OverflowException");

    VornArray *array = int_array(4);
    auto index = code_of<VornObject *(*)(VornArray *, int32_t)>("Index", 2);
    ASSERT_NE(index, nullptr);
    EXPECT_EQ(index(array, 3), nullptr);
    for (int32_t i : {4, -1, std::numeric_limits<int32_t>::max()})
        EXPECT_STREQ(class_name(index(array, i)), "IndexOutOfRangeException") << i;

}

// The domain record of threads that run managed code here: no preallocated exceptions.
VornDomain domain_record;

// A child with the engine's signal handlers installed, on a thread that runs managed code (it
// has a domain).
void install_handlers()
{
    if (!vorn_tls_get(TLS_KEY_DOMAIN))
        vorn_tls_set(TLS_KEY_DOMAIN, &domain_record);
    mini_debug_options.no_gdb_backtrace = 1;
    vorn_init_native_crash_info();
    vorn_runtime_install_handlers();
}

TEST_F(EhE2e, FaultSignalsBecomeExceptionsCaughtByCompiledClauses)
{
    struct Case {
        const char *what;
        std::function<VornObject *()> run;
        const char *expected;
    };
    const Case cases[] = {
        {"null field load",
         [] { return code_of<VornObject *(*)(VornObject *)>("NullField", 1)(nullptr); }, "NullReferenceException"},
        {"int32 divide by zero",
         [] { return code_of<VornObject *(*)(int32_t, int32_t)>("Divide", 2)(5, 0); }, "DivideByZeroException"},
        {"int32 minimum / -1",
         [] { return code_of<VornObject *(*)(int32_t, int32_t)>("Divide", 2)(INT32_MIN, -1); }, "OverflowException"},
        {"int64 divide by zero",
         [] { return code_of<VornObject *(*)(int64_t, int64_t)>("LDivide", 2)(5, 0); }, "DivideByZeroException"},
        {"int64 minimum / -1",
         [] { return code_of<VornObject *(*)(int64_t, int64_t)>("LDivide", 2)(INT64_MIN, -1); }, "OverflowException"},
        {"int32 divide that completes",
         [] { return code_of<VornObject *(*)(int32_t, int32_t)>("Divide", 2)(-7, 2); }, "(none)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        child::End end = child::run([&c] {
            install_handlers();
            VornObject *exc = c.run();
            printf("caught %s\n", class_name(exc));
            return 0;
        });
        EXPECT_EQ(child::exit_code(end), 0) << end.output;
        EXPECT_TRUE(child::has(end.output, (std::string("caught ") + c.expected).c_str())) << end.output;
        EXPECT_FALSE(child::has(end.output, "Native Crash Reporting")) << end.output;
    }
}

TEST_F(EhE2e, UnhandledExceptionReachesTheTopAfterItsFinallys)
{
    child::End end = child::run([] {
        code_of<I32>("Unhandled", 1)(1);
        return 0;
    });
    EXPECT_EQ(child::exit_code(end), kUnhandledExit) << end.output;
    EXPECT_TRUE(child::has(end.output, "InvalidOperationException")) << end.output;

    end = child::run([] {
        unhandled_log = int_array(1);
        code_of<LogVoid>("UnhandledThroughFinally", 2)(unhandled_log, 1);
        return 0;
    });
    EXPECT_EQ(child::exit_code(end), kUnhandledExit) << end.output;
    EXPECT_TRUE(child::has(end.output, "unhandled InvalidOperationException reached the top\nlog 1\n")) << end.output;
}

// The domain's preallocated exceptions: its stack-overflow exception passes every clause and
// finally block to the top; its shared null-reference exception is replaced by a fresh one.
TEST_F(EhE2e, PreallocatedDomainExceptions)
{
    auto f = code_of<VornObject *(*)(VornArray *, VornObject *)>("ThrowThrough", 2);
    ASSERT_NE(f, nullptr);
    child::End end = child::run([f] {
        static VornDomain domain;
        domain.stack_overflow_ex = vorn_exception_from_name_msg(vorn_get_corlib(), "System", "StackOverflowException",
                                                                "The requested operation caused a stack overflow.");
        domain.null_reference_ex = vorn_exception_from_name_msg(vorn_get_corlib(), "System", "NullReferenceException",
                                                                "A null value was found where an object instance was required");
        vorn_tls_set(TLS_KEY_DOMAIN, &domain);
        VornArray *log = int_array(1);
        VornObject *caught = f(log, domain.null_reference_ex);
        printf("%s %s log %d\n", class_name(caught), caught == domain.null_reference_ex ? "shared" : "fresh",
               log_of(log));
        // A plain StackOverflowException object is an ordinary exception.
        VornObject *plain = vorn_exception_from_name_msg(vorn_get_corlib(), "System", "StackOverflowException", nullptr);
        log_of(log) = 0;
        caught = f(log, plain);
        printf("%s log %d\n", class_name(caught), log_of(log));
        fflush(stdout);
        unhandled_log = int_array(1);
        f(unhandled_log, domain.stack_overflow_ex);
        return 0;
    });
    EXPECT_EQ(child::exit_code(end), kUnhandledExit) << end.output;
    EXPECT_TRUE(child::has(end.output, "NullReferenceException fresh log 1\n")) << end.output;
    EXPECT_TRUE(child::has(end.output, "StackOverflowException log 1\n")) << end.output;
    EXPECT_TRUE(child::has(end.output, "unhandled StackOverflowException reached the top\nlog 0\n")) << end.output;
}

// A stack overflow in compiled code is no exception: no clause runs, the report is printed from
// the alternate signal stack, and the process ends.
void *overflow_thread(void *)
{
    eh_e2e::start();
    eh_e2e::end_unwinding_at_stack_top(abort_unhandled);
    if (!vorn_tls_get(TLS_KEY_DOMAIN))
        vorn_tls_set(TLS_KEY_DOMAIN, &domain_record);
    int32_t result = code_of<I32>("Bottomless", 1)(0);
    printf("returned %d\n", result);
    return nullptr;
}

TEST_F(EhE2e, StackOverflowInCompiledRecursionIsReportedNotCaught)
{
    code_of<I32>("Bottomless", 1);
    child::End end = child::run([] {
        install_handlers();
        // The thread runs on a stack of its own below a guard region: the forked child reuses
        // the parent's thread stacks for new threads, and with them the identities of threads
        // the engine still lists from the parent.
        constexpr size_t kGuard = 64 * 1024, kStack = 512 * 1024;
        void *region = mmap(nullptr, kGuard + kStack, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (region == MAP_FAILED || mprotect(region, kGuard, PROT_NONE) != 0)
            return 2;
        pthread_attr_t attr;
        pthread_attr_init(&attr);
        pthread_attr_setstack(&attr, static_cast<uint8_t *>(region) + kGuard, kStack);
        pthread_t thread;
        pthread_create(&thread, &attr, overflow_thread, nullptr);
        pthread_join(thread, nullptr);
        return 0;
    });
    // The stack-overflow report: the innermost frames, a count of the skipped ones, no native
    // crash report.
    EXPECT_TRUE(child::died_by(end, SIGABRT)) << end.status << end.output.substr(0, 2000);
    EXPECT_TRUE(child::has(end.output, "\tStack overflow\n")) << end.output.substr(0, 2000);
    EXPECT_TRUE(child::has(end.output, "at E2e:Bottomless")) << end.output.substr(0, 2000);
    EXPECT_TRUE(child::has(end.output, "frames not shown")) << end.output.substr(0, 2000);
    EXPECT_FALSE(child::has(end.output, "Native Crash Reporting")) << end.output.substr(0, 2000);
    EXPECT_FALSE(child::has(end.output, "returned")) << end.output.substr(0, 2000);
}

} // namespace
