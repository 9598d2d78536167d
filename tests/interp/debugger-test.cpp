// Tests of the debugger's hold on interpreted code: a breakpoint patched over a sequence point
// reaches the engine's breakpoint trampoline (made at start-up for the debugger's routine, which
// without a debugger agent ends the process), and clearing it restores the unit so the method runs
// through; single stepping calls the single-step routine only while it is on, and Debugger.Break
// the user-break routine, each with the stopped frame on the stack at its position; a frame gives
// its method's JIT information. Those two routines are replaced by counting ones for each test
// (each test runs in a process of its own; the single-step trampoline is made on first use).
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>

#include "interp-test-support.h"
#include "engine/runtime/debug-options.h"
#include "engine/runtime/jit-tls.h"
#include "interp/core/interp-records.h"
#include "interp/core/interp-startup.h"
#include "interp/entry/interp-debugger.h"
#include "interp/exec/interp-exec.h"
#include "interp/opcodes/mintops.h"
#include "interp/transform/transform.h"
#include "metadata/hooks/component-interfaces.h"
#include "metadata/types/method-signature.h"
#include "utils/diagnostics/vorn-error.h"
#include "vm/tables/jit-info.h"

using namespace interp_test;

namespace {

struct Seen {
    int single_steps = 0;
    int user_breaks = 0;
    bool frame_on_stack = true;
    const void *last_ip = nullptr;
};
Seen seen;

// The innermost record is the interpreter-exit record naming the stopped frame.
void note_stopped_frame()
{
    auto *ext = reinterpret_cast<VornLmfExt *>(*vorn_get_lmf_addr());
    if (!ext || ext->kind != VORN_LMFEXT_INTERP_EXIT || !ext->interp_exit_data) {
        seen.frame_on_stack = false;
        return;
    }
    seen.last_ip = vorn_interp_callbacks.frame_get_ip(ext->interp_exit_data);
}

void count_single_step(void *)
{
    seen.single_steps++;
    note_stopped_frame();
}

void count_user_break(void)
{
    seen.user_breaks++;
    note_stopped_frame();
}

// The counting debugger and debugger sequence points, for one test.
struct DebuggerScope {
    VornComponentDebugger table{};
    VornComponentDebugger *saved = vorn_component_debugger_private_ptr;
    int32_t saved_seq_points = mini_get_debug_options()->gen_sdb_seq_points;
    DebuggerScope()
    {
        if (saved)
            table = *saved;
        table.single_step_from_context = count_single_step;
        table.user_break = count_user_break;
        vorn_component_debugger_private_ptr = &table;
        mini_get_debug_options()->gen_sdb_seq_points = 1;
        seen = Seen{};
    }
    ~DebuggerScope()
    {
        vorn_interp_callbacks.stop_single_stepping();
        interp_free_context(get_context());
        mini_get_debug_options()->gen_sdb_seq_points = saved_seq_points;
        vorn_component_debugger_private_ptr = saved;
    }
};

InterpMethod *transformed(const char *klass, const char *name)
{
    VornMethod *method = fixture_method(klass, name);
    if (!method)
        return nullptr;
    InterpMethod *imethod = vorn_interp_get_imethod(method);
    VornError error;
    error_init(&error);
    vorn_interp_transform_method(imethod, get_context(), &error);
    bool ok = is_ok(&error);
    vorn_error_cleanup(&error);
    return ok ? imethod : nullptr;
}

// The first unit of the code holding opcode, or null.
uint16_t *first_of(InterpMethod *imethod, int opcode)
{
    const uint16_t *end = reinterpret_cast<const uint16_t *>(static_cast<uint8_t *>(imethod->jinfo->code_start) +
                                                             imethod->jinfo->code_size);
    for (uint16_t *ip = imethod->code; ip && ip < end; ip += vorn_interp_instruction_len(ip))
        if (*ip == opcode)
            return ip;
    return nullptr;
}

// Runs a static method of int32 arguments and returns its int32 result.
int32_t run(InterpMethod *imethod, std::initializer_list<int32_t> args)
{
    ThreadContext *context = get_context();
    uint8_t *stack_before = context->stack_pointer;
    VornMethodSignature *sig = vorn_method_signature(imethod->method);
    InterpFrame frame{};
    frame.imethod = imethod;
    frame.stack = context->stack_pointer;
    int i = 0;
    for (int32_t arg : args)
        memcpy(context->stack_pointer + get_arg_offset(imethod, sig, i++), &arg, sizeof arg);
    uint64_t retval[2] = {};
    frame.retval = retval;
    vorn_interp_exec_method(&frame, context, nullptr);
    EXPECT_FALSE(context->has_resume_state);
    EXPECT_EQ(context->stack_pointer, stack_before);
    return static_cast<int32_t>(retval[0]);
}

TEST(InterpDebugger, BreakpointSetAndClearedRunsThrough)
{
    ASSERT_TRUE(load_fixture());
    DebuggerScope scope;
    InterpMethod *imethod = transformed("Exec", "SubI4");
    ASSERT_NE(imethod, nullptr);
    uint16_t *seq = first_of(imethod, MINT_SDB_SEQ_POINT);
    ASSERT_NE(seq, nullptr);
    EXPECT_EQ(run(imethod, {50, 8}), 42);
    vorn_interp_callbacks.set_breakpoint(imethod->jinfo, seq);
    EXPECT_EQ(*seq, MINT_SDB_BREAKPOINT);
    vorn_interp_callbacks.clear_breakpoint(imethod->jinfo, seq);
    EXPECT_EQ(*seq, MINT_SDB_SEQ_POINT);
    EXPECT_EQ(run(imethod, {50, 8}), 42);
    EXPECT_EQ(seen.single_steps, 0);
}

// A pass over a breakpoint calls the debugger's breakpoint routine; with no debugger agent that
// routine is unreachable code, which ends the process.
TEST(InterpDebuggerDeathTest, BreakpointReachesTheDebugger)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ASSERT_TRUE(load_fixture());
    DebuggerScope scope;
    InterpMethod *imethod = transformed("Exec", "SubI4");
    ASSERT_NE(imethod, nullptr);
    uint16_t *seq = first_of(imethod, MINT_SDB_SEQ_POINT);
    ASSERT_NE(seq, nullptr);
    vorn_interp_callbacks.set_breakpoint(imethod->jinfo, seq);
    EXPECT_DEATH(run(imethod, {50, 8}), "should not be reached");
    vorn_interp_callbacks.clear_breakpoint(imethod->jinfo, seq);
}

// Patching a unit that is no sequence point (or clearing one that is no breakpoint) is a
// fatal error of the debugger, which only patches positions the code reported.
TEST(InterpDebuggerDeathTest, PatchOfAnotherUnitStops)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ASSERT_TRUE(load_fixture());
    DebuggerScope scope;
    InterpMethod *imethod = transformed("Exec", "SubI4");
    ASSERT_NE(imethod, nullptr);
    uint16_t *seq = first_of(imethod, MINT_SDB_SEQ_POINT);
    ASSERT_NE(seq, nullptr);
    EXPECT_DEATH(vorn_interp_callbacks.set_breakpoint(imethod->jinfo, seq + 1), "MINT_SDB_SEQ_POINT");
    EXPECT_DEATH(vorn_interp_callbacks.clear_breakpoint(imethod->jinfo, seq), "MINT_SDB_BREAKPOINT");
}

TEST(InterpDebugger, SingleSteppingOnlyWhileOn)
{
    ASSERT_TRUE(load_fixture());
    DebuggerScope scope;
    InterpMethod *imethod = transformed("Exec", "SubI4");
    ASSERT_NE(imethod, nullptr);
    uint16_t *stop = first_of(imethod, MINT_SDB_INTR_LOC);
    ASSERT_NE(stop, nullptr);
    EXPECT_EQ(run(imethod, {5, 3}), 2);
    EXPECT_EQ(seen.single_steps, 0);
    vorn_interp_callbacks.start_single_stepping();
    EXPECT_EQ(run(imethod, {5, 3}), 2);
    EXPECT_EQ(seen.single_steps, 1);
    EXPECT_TRUE(seen.frame_on_stack);
    // The position reported is the sequence point after the stop.
    EXPECT_EQ(seen.last_ip, stop + 1);
    vorn_interp_callbacks.stop_single_stepping();
    EXPECT_EQ(run(imethod, {5, 3}), 2);
    EXPECT_EQ(seen.single_steps, 1);
}

TEST(InterpDebugger, DebuggerBreakCallsUserBreak)
{
    ASSERT_TRUE(load_fixture());
    DebuggerScope scope;
    InterpMethod *imethod = transformed("IntrinsRuntime", "Break");
    ASSERT_NE(imethod, nullptr);
    uint16_t *brk = first_of(imethod, MINT_BREAK);
    ASSERT_NE(brk, nullptr);
    run(imethod, {});
    EXPECT_EQ(seen.user_breaks, 1);
    EXPECT_TRUE(seen.frame_on_stack);
    EXPECT_EQ(seen.last_ip, brk);
}

TEST(InterpDebugger, FrameGivesItsJitInfo)
{
    ASSERT_TRUE(load_fixture());
    DebuggerScope scope;
    InterpMethod *imethod = transformed("Exec", "SubI4");
    ASSERT_NE(imethod, nullptr);
    InterpFrame frame{};
    frame.imethod = imethod;
    EXPECT_EQ(vorn_interp_callbacks.frame_get_jit_info(&frame), imethod->jinfo);
    EXPECT_NE(imethod->jinfo, nullptr);
}

} // namespace
