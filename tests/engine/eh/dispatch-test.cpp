// Dispatch over hand-assembled frames: the trace limit of a deep recursion, a rethrow keeping
// the first throw's frames, and the messages of failed casts recorded with the "casts" option.
#include <gtest/gtest.h>

#include "eglib/glib.h"

#include <atomic>
#include <csetjmp>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "eh-fixture.h"
#include "support/host-start.h"
#include "engine/runtime/debug-options.h"
#include "engine/exceptions/exception-dispatch.h"
#include "engine/exceptions/exceptions.h"
#include "arch/amd64/amd64-encoder.h"
#include "marshal/wrappers/wrapper-types.h"
#include "metadata/class/class-internals.h"
#include "vm/tables/gc-handles-public.h"
#include "metadata/class/class-services.h"
#include "vm/exceptions/exception.h"
#include "vm/tables/jit-info.h"
#include "vm/objects/object-layout.h"
#include "support/polling-wait.h"

using namespace eh_fixture;

namespace {

// Counted down by the generated code itself through its address, so it has to be set again before
// each run.
int64_t depth_left;
// The recursive body calls through this cell because its own start address is not known while it
// is being emitted. It has to be filled after emit_method and before the first run.
void *recursive_code;

// The exception's address goes into the code as a constant, so thrown has to be set before the
// method is emitted. A later change of thrown does not reach code that already exists. RDI carries
// the first argument in the System V calling convention, and R11 is free to hold the call target.
void emit_throw(uint8_t *&code, void *trampoline)
{
    amd64_mov_reg_imm64(code, RDI, (uint64_t)(uintptr_t)thrown);
    amd64_mov_reg_imm64(code, R11, (uint64_t)(uintptr_t)trampoline);
    amd64_call_reg(code, R11);
}

// Calls itself until depth_left reaches 0, then throws `thrown`.
void recursive_body(uint8_t *&code)
{
    // The subtraction sets the zero flag that the jump tests. Starting from 1 the first call
    // throws at once; starting from N there are N frames of this method on the stack at the throw.
    amd64_mov_reg_imm64(code, R11, (uint64_t)(uintptr_t)&depth_left);
    for (uint8_t b : {0x49, 0x83, 0x2B, 0x01}) // sub qword [r11], 1
        amd64_byte(code, b);
    amd64_byte(code, 0x74); // jz to the throw
    // Leaves a byte for the jump distance, which is filled in when the target is known. The
    // distance counts from the byte after this one, hence the minus 1. It is a signed byte, so the
    // code jumped over has to stay under 128 bytes.
    uint8_t *jz = code++;
    amd64_mov_reg_imm64(code, R11, (uint64_t)(uintptr_t)&recursive_code);
    amd64_mov_reg_membase(code, R11, R11, 0, 8);
    amd64_call_reg(code, R11);
    amd64_byte(code, 0xEB); // jmp past the throw
    uint8_t *jmp = code++;
    *jz = (uint8_t)(code - jz - 1);
    emit_throw(code, vorn_get_throw_exception());
    *jmp = (uint8_t)(code - jmp - 1);
}

// The methods of System.Object without parameters only lend the hand-assembled code an identity;
// different names keep the frames of one chain apart.
VornMethod *method(const char *name)
{
    return corlib_method("System", "Object", name, 0);
}

// A trace takes three words for each frame: word 0 is the code address and word 2 the JIT info.
// Word 0 of frame 2, for example, is at index 6.
uintptr_t trace_word(VornObject *exc, size_t frame, size_t word)
{
    return reinterpret_cast<uintptr_t *>(reinterpret_cast<VornException *>(exc)->trace_ips->vector)[3 * frame + word];
}

TEST(Dispatch, DeepRecursionRecordsAtMost999Frames)
{
    int here = 0;
    start_thread(&here);
    thrown = vorn_exception_from_name_msg(vorn_get_corlib(), "System", "Exception", nullptr);
    AsmMethod rec = emit_method(method("ToString"), recursive_body, nullptr);
    recursive_code = rec.code;
    AsmMethod outer = emit_method(method("GetHashCode"), call_body(rec.code), corlib_class("System", "Exception"));
    // The same exception is thrown each time, and each throw begins a new trace. Depth 998 and the
    // catching frame make exactly 999; the other depths would give more and are cut. So each row
    // expects 999 frames, which is 2997 words.
    for (int64_t depth : {5000, 998, 999, 1000}) {
        SCOPED_TRACE(depth);
        depth_left = depth;
        ASSERT_EQ(reinterpret_cast<int64_t (*)(void)>(outer.code)(), 1);
        int64_t frames = depth + 1 < 999 ? depth + 1 : 999; // the recursion and the catching frame
        EXPECT_EQ(reinterpret_cast<VornException *>(thrown)->trace_ips->max_length, (uintptr_t)(3 * frames));
        // Frame 0 is the innermost one, the call that threw.
        EXPECT_EQ(trace_word(thrown, 0, 2), (uintptr_t)rec.ji);
    }
}

TEST(Dispatch, RethrowKeepsTheFirstThrowsFramesButItsLast)
{
    int here = 0;
    start_thread(&here);
    thrown = vorn_exception_from_name_msg(vorn_get_corlib(), "System", "InvalidOperationException", nullptr);
    // This method has no clause, so the exception passes on to its caller.
    AsmMethod inner = emit_method(method("ToString"), [](uint8_t *&code) { emit_throw(code, vorn_get_throw_exception()); },
                                  nullptr);
    // middle catches and rethrows from its handler.
    AsmMethod middle = emit_method_with_handler(method("GetHashCode"), call_body(inner.code),
                                                corlib_class("System", "Exception"), [](uint8_t *&code) {
                                                    emit_throw(code, vorn_get_rethrow_exception());
                                                });
    AsmMethod outer = emit_method(method("Finalize"), call_body(middle.code), corlib_class("System", "Exception"));
    ASSERT_EQ(reinterpret_cast<int64_t (*)(void)>(outer.code)(), 1);
    // The rethrow passes on the same object and not a copy.
    EXPECT_EQ(caught, thrown);
    auto *ex = reinterpret_cast<VornException *>(thrown);
    // The first throw records inner and middle. The rethrow drops that middle entry and adds
    // middle and outer, so 2 - 1 + 2 = 3 frames of three words each are left. Keeping the dropped
    // entry would give 12 words.
    ASSERT_EQ(ex->trace_ips->max_length, 9u) << "inner from the first throw, then middle and outer from the rethrow";
    AsmMethod order[] = {inner, middle, outer};
    for (size_t i = 0; i < 3; i++)
        EXPECT_EQ(trace_word(thrown, i, 2), (uintptr_t)order[i].ji) << i;
    // The middle frame's address is the rethrow site in its handler, not the first call.
    auto *middle_ip = reinterpret_cast<uint8_t *>(trace_word(thrown, 1, 0));
    EXPECT_GE(middle_ip, static_cast<uint8_t *>(middle.ji->clauses[0].handler_start));
}

// One throw, with the setting it runs under and the message expected afterwards.
struct CastRow {
    int32_t option;
    const char *exception;
    const char16_t *message; // null: the class's own message stays
};

TEST(Dispatch, FailedCastsRecordedWithTheOptionNameTheirTypes)
{
    int here = 0;
    start_thread(&here);
    // The recorded types replace the message of the two cast exceptions only. FormatException
    // keeps its own although the option is on, and with the option off InvalidCastException does
    // too.
    const CastRow rows[] = {
        {1, "InvalidCastException", u"Unable to cast object of type 'System.String' to type 'System.Int32'."},
        {1, "ArrayTypeMismatchException",
         u"Source array of type 'System.String' cannot be cast to destination array type 'System.Int32'."},
        {1, "FormatException", nullptr},
        {0, "InvalidCastException", nullptr},
    };
    // The option is global to the process, so later tests need the old value back.
    int32_t saved = mini_debug_options.casts;
    for (const CastRow &row : rows) {
        SCOPED_TRACE(std::string(row.exception) + (row.option ? " with casts" : " without"));
        mini_debug_options.casts = row.option;
        // Each row needs a new exception, since a throw can replace the message. It has to exist
        // before the method is emitted, because emit_throw puts its address into the code.
        thrown = vorn_exception_from_name_msg(vorn_get_corlib(), "System", row.exception, nullptr);
        // Kept as a pointer: where no message is expected, the very same string object has to be
        // there after the catch.
        VornString *before = reinterpret_cast<VornException *>(thrown)->message;
        // This method both throws and catches, so the whole dispatch stays in one frame.
        AsmMethod m = emit_method(method("ToString"), [](uint8_t *&code) { emit_throw(code, vorn_get_throw_exception()); },
                                  corlib_class("System", "Exception"));
        // The source type comes first and the target type second, which gives "from String to
        // Int32" in the messages. It is set right before the throw that is to use it.
        vorn_set_cast_details(vorn_defaults.string_class, vorn_defaults.int32_class);
        ASSERT_EQ(reinterpret_cast<int64_t (*)(void)>(m.code)(), 1);
        VornString *message = reinterpret_cast<VornException *>(caught)->message;
        if (!row.message) {
            EXPECT_EQ(message, before);
            continue;
        }
        ASSERT_NE(message, nullptr);
        // Built with the string's own length, so the comparison does not rely on a terminator.
        EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t *>(message->chars), message->length), row.message);
    }
    mini_debug_options.casts = saved;
}

} // namespace

namespace {

// The way out of leaving_callback, valid only while the test that called setjmp is still running.
jmp_buf back_from_callback;
uint32_t handed_handle;

// The engine does not accept a return from this callback, so it jumps back into the test. The
// handle is stored first, as nothing after the jump runs.
[[noreturn]] void leaving_callback(uint32_t handle)
{
    handed_handle = handle;
    longjmp(back_from_callback, 1);
}

// Breaks the callback's contract by returning, for the test that expects the process to end.
void returning_callback(uint32_t) {}

// Changes the wrapper type on a copy, because the method that the lookup returns belongs to the
// core library and other code uses it too. The copy is shallow and shares whatever the original
// points to.
VornMethod *native_to_managed_wrapper(void)
{
    auto *copy = static_cast<VornMethod *>(vorneg_g_calloc(1, sizeof(VornMethod)));
    memcpy(copy, method("GetType"), sizeof(VornMethod));
    copy->wrapper_type = VORN_WRAPPER_NATIVE_TO_MANAGED;
    return copy;
}

TEST(Dispatch, NativeToManagedWrapperHandsTheExceptionToTheHostCallback)
{
    int here = 0;
    start_thread(&here);
    thrown = vorn_exception_from_name_msg(vorn_get_corlib(), "System", "InvalidOperationException", nullptr);
    AsmMethod inner = emit_method(method("ToString"), [](uint8_t *&code) { emit_throw(code, vorn_get_throw_exception()); },
                                  nullptr);
    AsmMethod wrapper = emit_method(native_to_managed_wrapper(), call_body(inner.code), nullptr);
    // Would catch the exception if the dispatch went past the wrapper, which is what the callback
    // has to prevent.
    AsmMethod outer = emit_method(method("Finalize"), call_body(wrapper.code), corlib_class("System", "Exception"));

    vorn_install_ftnptr_eh_callback(leaving_callback);
    handed_handle = 0;
    // setjmp returns 0 at first and the generated code runs. The longjmp makes it return 1, which
    // skips the block, so the failure is reached only if the call returns normally.
    if (setjmp(back_from_callback) == 0) {
        reinterpret_cast<int64_t (*)(void)>(outer.code)();
        ADD_FAILURE() << "the catch above the wrapper was reached";
    }
    EXPECT_NE(handed_handle, 0u);
    // The callback gets a GC handle, not the object, and the handle leads to the exception that
    // was thrown.
    EXPECT_EQ(vorn_gchandle_get_target(handed_handle), thrown);
    // Still null, as outer's catch did not run.
    EXPECT_EQ(caught, nullptr);

    // Without the callback the wrapper is an ordinary frame.
    vorn_install_ftnptr_eh_callback(nullptr);
    EXPECT_EQ(reinterpret_cast<int64_t (*)(void)>(outer.code)(), 1);
    EXPECT_EQ(caught, thrown);
}

TEST(Dispatch, ReturningNativeFrameCallbackEndsTheProcess)
{
    int here = 0;
    start_thread(&here);
    thrown = vorn_exception_from_name_msg(vorn_get_corlib(), "System", "Exception", nullptr);
    AsmMethod inner = emit_method(method("ToString"), [](uint8_t *&code) { emit_throw(code, vorn_get_throw_exception()); },
                                  nullptr);
    AsmMethod wrapper = emit_method(native_to_managed_wrapper(), call_body(inner.code), nullptr);
    // The callback is installed inside the death statement, so only the child process has it and
    // the tests that follow are not affected.
    EXPECT_DEATH(
        {
            vorn_install_ftnptr_eh_callback(returning_callback);
            reinterpret_cast<int64_t (*)(void)>(wrapper.code)();
        },
        "Did not expect ftnptr_eh_callback to return.");
}

} // namespace

namespace {

// Each thread its own chain of three frames and its own exception; the catch is counted. The
// threads start throwing together (a start barrier): with few cores the first would otherwise be
// done before the last began.
void throw_and_catch_repeatedly(int rounds, std::atomic<int> *caught_count, std::atomic<int> *started, int threads)
{
    int here = 0;
    start_thread(&here);
    // Each thread throws an object of its own and leaves the shared thrown alone, since a throw
    // writes the trace into the exception.
    VornObject *own = vorn_exception_from_name_msg(vorn_get_corlib(), "System", "ArgumentException", nullptr);
    // The same instructions as emit_throw, with this thread's exception captured by value in place
    // of thrown.
    AsmMethod inner = emit_method(method("ToString"), [own](uint8_t *&code) {
        amd64_mov_reg_imm64(code, RDI, (uint64_t)(uintptr_t)own);
        amd64_mov_reg_imm64(code, R11, (uint64_t)(uintptr_t)vorn_get_throw_exception());
        amd64_call_reg(code, R11);
    }, nullptr);
    AsmMethod middle = emit_method(method("GetHashCode"), call_body(inner.code), nullptr);
    AsmMethod outer = emit_method(method("Finalize"), call_body(middle.code), corlib_class("System", "Exception"));
    test_wait::arrive_and_wait_polling(*started, threads);
    for (int i = 0; i < rounds; i++) {
        // The chain returns 1 when outer has caught the exception; only those rounds count.
        if (reinterpret_cast<int64_t (*)(void)>(outer.code)() == 1)
            caught_count->fetch_add(1);
    }
    test_host_start::leave_managed_thread();
}

TEST(Dispatch, EightThreadsThrowAndCatchAtOnce)
{
    int here = 0;
    start_thread(&here);
    constexpr int kThreads = 8, kRounds = 300;
    std::atomic<int> caught_count {0}, started {0};
    std::vector<std::thread> threads;
    // All the threads have to be started before any is joined, because each one waits at the
    // barrier until kThreads have arrived.
    for (int i = 0; i < kThreads; i++)
        threads.emplace_back(throw_and_catch_repeatedly, kRounds, &caught_count, &started, kThreads);
    // This thread blocks in join while the workers run managed code. In the GC-safe state a
    // collection started by a worker need not wait for it; otherwise the two could wait for each
    // other.
    test_host_start::in_gc_safe([&] {
        for (std::thread &t : threads)
            t.join();
    });
    // 8 threads with 300 rounds each make 2400 catches; a lost or misdirected exception would
    // leave the count short.
    EXPECT_EQ(caught_count.load(), kThreads * kRounds);
}

} // namespace
