// x86-64 exception support, run for real: the context restorer and the handler caller move the
// registers a VornContext names, the throw trampolines hand their target the caller's context and
// arguments, trampoline descriptions register JIT infos whose unwind programs lead back to the
// caller, a managed-to-native transition unwinds through its LMF record, and a signal context is
// redirected below the red zone.
#include <gtest/gtest.h>

#include <csetjmp>
#include <cstring>
#include <mutex>
#include <vector>

#include "eglib/glib.h"
#include "engine-start.h"
#include "engine/exceptions/exceptions-amd64.h"
#include "engine/runtime/global-codeman.h"
#include "engine/runtime/jit-tls.h"
#include "engine/unwind/stack-walk.h"
#include "engine/trampolines/tramp-info.h"
#include "engine/unwind/unwind.h"
#include "metadata/profiler/profiler.h"
#include "arch/amd64/amd64-encoder.h"
#include "vm/tables/jit-info.h"
#include "support/amd64-registers.h"

namespace {

using namespace amd64_regs;

// Registers a probe stored: rax..r15 by hardware number.
uint64_t probe_regs[16];
// Shared by both ways out of emitted code that cannot return, return_to_test and record_throw; a
// test arms it right before entering such code.
jmp_buf back_to_test;

[[noreturn]] void return_to_test(void)
{
    longjmp(back_to_test, 1);
}

// Code that stores every general register into probe_regs (r11 last, as it is the scratch), then
// either returns `ret_value` in rax or calls return_to_test on an aligned stack.
uint8_t *emit_probe(bool returns, int32_t ret_value)
{
    auto *start = static_cast<uint8_t *>(vorn_global_codeman_reserve(256));
    uint8_t *code = start;
    amd64_push_reg(code, R11);
    amd64_mov_reg_imm64(code, R11, (uint64_t)(uintptr_t)probe_regs);
    for (int reg = RAX; reg <= R15; reg++) {
        // Both are wrong at this point, r11 holding the base address and rsp moved by the push;
        // they are stored afterwards.
        if (reg != R11 && reg != RSP)
            amd64_mov_membase_reg(code, R11, reg * 8, reg, 8);
    }
    // rsp as it was at the probe's entry.
    amd64_lea_membase(code, RAX, RSP, 8);
    // rax is free as a scratch by now, its own value having been stored by the loop.
    amd64_mov_membase_reg(code, R11, RSP * 8, RAX, 8);
    // Fetches the r11 saved at entry and also puts rsp back, which the ret below depends on.
    amd64_pop_reg(code, RAX);
    amd64_mov_membase_reg(code, R11, R11 * 8, RAX, 8);
    if (returns) {
        amd64_mov_reg_imm(code, RAX, ret_value);
        amd64_ret(code);
    } else {
        // The context may have set any rsp, so it is rounded down to 16 before the call; nothing
        // returns through this stack.
        amd64_alu_reg_imm(code, X86_AND, RSP, -16, 8);
        amd64_mov_reg_imm64(code, RAX, (uint64_t)(uintptr_t)return_to_test);
        amd64_call_reg(code, RAX);
    }
    return start;
}

void ensure_tables(void)
{
    start_engine_for_tests();
}

// Each register gets a distinct value, for example 0x1000 + 3 * 0x11 = 0x1033 for rbx, so a
// swapped or skipped register shows up.
VornContext context_with_pattern(void)
{
    VornContext ctx {};
    for (int reg = RAX; reg <= R15; reg++)
        ctx.gregs[reg] = 0x1000 + (uint64_t)reg * 0x11;
    return ctx;
}

TEST(ExceptionsAmd64, GeneratedCodeSizes)
{
    VornTrampInfo *info = nullptr;
    // The sizes below are exact byte counts, so a change in the length of an emitted sequence,
    // even a shorter encoding, must be matched here.
    vorn_arch_get_restore_context(&info, false);
    EXPECT_EQ(info->code_size, 63);
    EXPECT_STREQ(info->name, "restore_context");
    vorn_tramp_info_free(info);
    vorn_arch_get_call_filter(&info, false);
    EXPECT_EQ(info->code_size, 57);
    EXPECT_STREQ(info->name, "call_filter");
    EXPECT_EQ(info->unwind_ops, nullptr);
    vorn_tramp_info_free(info);
}

// Code buffers the profiler was told about while a test listened.
struct CodeBufferEvent {
    const uint8_t *buffer;
    uint64_t size;
    uint32_t kind;
};
std::vector<CodeBufferEvent> code_buffers;

void on_code_buffer(void *, const uint8_t *buffer, uint64_t size, uint32_t kind, const void *)
{
    code_buffers.push_back({buffer, size, kind});
}

// A profiler that listens for code buffers for the test's duration.
struct CodeBufferListener {
    CodeBufferListener()
    {
        // Created once and kept with its callback installed; the counter below is what switches
        // reporting on and off for each listener.
        static VornProfilerRecord *profiler = [] {
            VornProfilerRecord *record = vorn_profiler_create(nullptr);
            record->callbacks.jit_code_buffer = on_code_buffer;
            return record;
        }();
        (void)profiler;
        code_buffers.clear();
        __atomic_fetch_add(&vorn_profiler_counters.jit_code_buffer_count, 1, __ATOMIC_ACQ_REL);
    }
    // Subtracts one rather than storing zero, leaving any other profiler's share of the count in
    // place.
    ~CodeBufferListener() { __atomic_fetch_sub(&vorn_profiler_counters.jit_code_buffer_count, 1, __ATOMIC_ACQ_REL); }
};

TEST(ExceptionsAmd64, EveryGeneratorReportsItsCodeAsExceptionHandlingCode)
{
    ensure_tables();
    using Generator = uint8_t *(*)(VornTrampInfo **, bool);
    struct Case {
        const char *name;
        Generator generate;
    } cases[] = {
        {"restore_context", vorn_arch_get_restore_context},
        {"call_filter", vorn_arch_get_call_filter},
        {"throw_exception", vorn_arch_get_throw_exception},
        {"rethrow_exception", vorn_arch_get_rethrow_exception},
        {"rethrow_preserve_exception", vorn_arch_get_rethrow_preserve_exception},
        {"throw_corlib_exception", vorn_arch_get_throw_corlib_exception},
    };
    for (const Case &c : cases) {
        // A fresh listener per case empties the vector, which the check for exactly one buffer
        // needs.
        CodeBufferListener listener;
        VornTrampInfo *info = nullptr;
        uint8_t *code = c.generate(&info, false);
        ASSERT_EQ(code_buffers.size(), 1u) << c.name;
        EXPECT_EQ(code_buffers[0].buffer, code) << c.name;
        EXPECT_EQ(code_buffers[0].size, (uint64_t)info->code_size) << c.name;
        EXPECT_EQ(code_buffers[0].kind, 9u) << c.name;
        EXPECT_STREQ(info->name, c.name);
        vorn_tramp_info_free(info);
    }
}

TEST(ExceptionsAmd64, RestoreContextJumpsWithTheContextsRegisters)
{
    auto restore = reinterpret_cast<VornRestoreContextFunc>(vorn_arch_get_restore_context(nullptr, false));
    // Serves as the stack of the code jumped to: rsp starts at element 400, leaving 3200 bytes
    // below it for the probe's push and the call to return_to_test.
    static uint64_t stack[512];
    VornContext ctx = context_with_pattern();
    ctx.gregs[RSP] = (uint64_t)(uintptr_t)&stack[400];
    ctx.gregs[RIP] = (uint64_t)(uintptr_t)emit_probe(false, 0);
    memset(probe_regs, 0, sizeof probe_regs);
    if (setjmp(back_to_test) == 0)
        restore(&ctx);
    // r9 to r11 are not compared, and rsp and r8 have their own checks below.
    for (int reg : {RAX, RCX, RDX, RBX, RBP, RSI, RDI, R12, R13, R14, R15})
        EXPECT_EQ(probe_regs[reg], ctx.gregs[reg]) << "register " << reg;
    EXPECT_EQ(probe_regs[RSP], ctx.gregs[RSP]);
    EXPECT_EQ(probe_regs[R8], ctx.gregs[RSP]) << "r8 carries the stack pointer, not the context's r8";
}

TEST(ExceptionsAmd64, CallFilterRunsTheHandlerWithTheFramesRegisters)
{
    auto call_filter = reinterpret_cast<VornCallFilterFunc>(vorn_arch_get_call_filter(nullptr, false));
    uint8_t *handler = emit_probe(true, 42);
    VornContext ctx = context_with_pattern();
    memset(probe_regs, 0, sizeof probe_regs);
    EXPECT_EQ(call_filter(&ctx, handler), 42u);
    // Besides rax these are the callee-saved registers of the System V convention; the others are
    // not checked.
    for (int reg : {RAX, RBX, RBP, R12, R13, R14, R15})
        EXPECT_EQ(probe_regs[reg], ctx.gregs[reg]) << "register " << reg;
    EXPECT_EQ(probe_regs[RSP] % 16, 0u) << "a handler block starts with rsp 16-aligned, as compiled code enters it";
}

// What a throw trampoline handed its target.
struct ThrowRecord {
    VornContext ctx;
    uint64_t args[3];
} thrown;

// Under the System V convention the six unnamed integers take up every integer argument register,
// so ctx and a0 to a2 are read from the stack, where the trampolines place them.
[[noreturn]] void record_throw(uint64_t, uint64_t, uint64_t, uint64_t, uint64_t, uint64_t, VornContext *ctx,
                               uint64_t a0, uint64_t a1, uint64_t a2)
{
    // Copied whole, because the longjmp abandons the frames this pointer came from.
    thrown.ctx = *ctx;
    thrown.args[0] = a0;
    thrown.args[1] = a1;
    thrown.args[2] = a2;
    longjmp(back_to_test, 1);
}

// rsp just before the call, which is also its value once the call has returned.
uint64_t caller_rsp;

// A caller that aligns its stack, records rsp, sets rdi, rsi and rbx and calls `target`; returns
// the address just after its call.
uint8_t *emit_caller(uint8_t *target, uint8_t **return_address)
{
    auto *start = static_cast<uint8_t *>(vorn_global_codeman_reserve(128));
    uint8_t *code = start;
    // Entry rsp is 8 off a 16-byte boundary; this aligns it for the call.
    amd64_alu_reg_imm(code, X86_SUB, RSP, 8, 8);
    amd64_mov_reg_imm64(code, R11, (uint64_t)(uintptr_t)&caller_rsp);
    amd64_mov_membase_reg(code, R11, 0, RSP, 8);
    amd64_mov_reg_imm(code, RDI, 0x1234);
    amd64_mov_reg_imm(code, RSI, 5);
    // rbx is overwritten without being saved. That works because the target leaves by longjmp,
    // which restores the value setjmp recorded, so this caller suits only targets that do not
    // return.
    amd64_mov_reg_imm(code, RBX, 0x5555);
    amd64_mov_reg_imm64(code, R11, (uint64_t)(uintptr_t)target);
    amd64_call_reg(code, R11);
    *return_address = code;
    amd64_alu_reg_imm(code, X86_ADD, RSP, 8, 8);
    amd64_ret(code);
    return start;
}

TEST(ExceptionsAmd64, ThrowTrampolinesPassTheCallersContextAndTheirArguments)
{
    struct Case {
        const char *name;
        VornThrowTrampolineOptions options;
        uint64_t args[3];
    } cases[] = {
        {"throw", {}, {0x1234, 0, 0}},
        {"rethrow", {true, false, false, false, false, 0}, {0x1234, 1, 0}},
        {"rethrow_preserve", {true, false, false, false, true, 0}, {0x1234, 1, 1}},
        {"corlib", {false, true, false, false, false, 0}, {0x1234, 5}},
        {"corlib_abs", {false, true, true, false, false, 0}, {0x1234, 1}},
        {"resume", {false, false, false, true, false, 0}, {0, 0}},
    };
    for (const Case &c : cases) {
        uint8_t *tramp = vorn_amd64_emit_throw_trampoline(c.name, c.options, (void *)record_throw, nullptr);
        static uint8_t *return_address;
        auto caller = reinterpret_cast<void (*)(void)>(emit_caller(tramp, &return_address));
        // Cleared so that a record from the previous case cannot pass for this one.
        memset(&thrown, 0, sizeof thrown);
        if (setjmp(back_to_test) == 0)
            caller();
        EXPECT_EQ(thrown.ctx.gregs[RIP], (uint64_t)(uintptr_t)return_address) << c.name;
        EXPECT_EQ(thrown.ctx.gregs[RSP], caller_rsp) << c.name << ": rsp as after the return";
        EXPECT_EQ(thrown.ctx.gregs[RDI], 0x1234u) << c.name;
        EXPECT_EQ(thrown.ctx.gregs[RBX], 0x5555u) << c.name;
        // The corlib and resume cases define two arguments, so the third is not compared. resume
        // expects 0 for both even though rdi holds 0x1234.
        int nargs = c.options.corlib || c.options.resume_unwind ? 2 : 3;
        for (int i = 0; i < nargs; i++)
            EXPECT_EQ(thrown.args[i], c.args[i]) << c.name << " argument " << i;
    }
}

TEST(ExceptionsAmd64, RegisteredThrowTrampolineUnwindsToItsCaller)
{
    ensure_tables();
    VornTrampInfo *info = nullptr;
    uint8_t *tramp = vorn_arch_get_throw_exception(&info, false);
    ASSERT_NE(info, nullptr);
    // Read before registering, which takes over info.
    int32_t size = info->code_size;
    vorn_tramp_info_register(info, nullptr);
    VornJitInfo *ji = vorn_jit_info_table_find_internal(tramp + size - 1, false, true);
    ASSERT_NE(ji, nullptr);
    EXPECT_TRUE(ji->is_trampoline);
    // Without the third argument set, trampolines stay hidden from the lookup, even at their own
    // start address.
    EXPECT_EQ(vorn_jit_info_table_find_internal(tramp, false, false), nullptr);

    // A thread stopped at the trampoline's call: rsp is the frame's bottom.
    static uint64_t stack[128];
    uint64_t *frame = &stack[8];
    frame[0x1d8 / 8] = 0xabcdef; // the return address
    VornContext ctx {};
    ctx.gregs[RSP] = (uint64_t)(uintptr_t)frame;
    ctx.gregs[RIP] = (uint64_t)(uintptr_t)(tramp + size - 3);
    VornContext caller {};
    VornStackFrameInfo frame_info;
    VornLmf *lmf = nullptr;
    ASSERT_TRUE(vorn_arch_unwind_frame(nullptr, ji, &ctx, &caller, &lmf, nullptr, &frame_info));
    EXPECT_EQ(frame_info.type, FRAME_TYPE_TRAMPOLINE);
    // The frame is 0x1d8 bytes plus the 8-byte return address: 0x1d8 + 8 = 0x1e0.
    EXPECT_EQ(caller.gregs[RSP], (uint64_t)(uintptr_t)frame + 0x1e0);
    // One below the return address, so that a lookup lands inside the call instruction even when
    // the call ends its method or try range.
    EXPECT_EQ(caller.gregs[RIP], 0xabcdefu - 1);
}

TEST(ExceptionsAmd64, ManagedToNativeTransitionUnwindsThroughItsLmf)
{
    ensure_tables();
    // Never executed; only its address range matters.
    static uint8_t wrapper_code[64];
    auto *ji = static_cast<VornJitInfo *>(vorneg_g_calloc(1, vorn_jit_info_size(0, 0, 0)));
    // 0x100 is a made-up method pointer that must not be dereferenced, so this entry has to leave
    // the table when the test ends.
    vorn_jit_info_init(ji, reinterpret_cast<VornMethod *>(0x100), wrapper_code, sizeof wrapper_code, 0, 0, 0);
    vorn_jit_info_table_add(ji);

    static uint64_t stack[16];
    stack[7] = (uint64_t)(uintptr_t)(wrapper_code + 20); // return address, just below the recorded rsp
    VornLmf older {};
    VornLmf lmf {};
    lmf.previous_lmf = (uintptr_t)&older;
    lmf.rbp = 0x7777;
    // The unwinder reads the return address from the word below the recorded rsp, stack[7] here,
    // and reports it less one: wrapper_code + 20 becomes wrapper_code + 19.
    lmf.rsp = (uintptr_t)&stack[8];
    VornLmf *chain = &lmf;
    VornContext ctx = context_with_pattern();
    VornContext caller {};
    VornStackFrameInfo frame;
    // A null JIT info for the current frame sends the unwinder to the LMF chain.
    ASSERT_TRUE(vorn_arch_unwind_frame(nullptr, nullptr, &ctx, &caller, &chain, nullptr, &frame));
    EXPECT_EQ(frame.type, FRAME_TYPE_MANAGED_TO_NATIVE);
    EXPECT_EQ(frame.ji, ji);
    EXPECT_EQ(caller.gregs[RIP], (uint64_t)(uintptr_t)(wrapper_code + 19));
    EXPECT_EQ(caller.gregs[RSP], (uint64_t)(uintptr_t)&stack[8]);
    EXPECT_EQ(caller.gregs[RBP], 0x7777u);
    // ctx holds non-zero values for these, 0x1033 for rbx, so zeros show that nothing was carried
    // over from it; the LMF here supplies only rbp and rsp.
    for (int reg : {RBX, R12, R13, R14, R15})
        EXPECT_EQ(caller.gregs[reg], 0u) << "register " << reg;
    EXPECT_EQ(chain, &older);

    // A return address in no compiled code, or no LMF at all, ends the walk.
    stack[7] = 0x10;
    // The successful unwind moved chain on to older, so it is put back.
    chain = &lmf;
    EXPECT_FALSE(vorn_arch_unwind_frame(nullptr, nullptr, &ctx, &caller, &chain, nullptr, &frame));
    chain = nullptr;
    EXPECT_FALSE(vorn_arch_unwind_frame(nullptr, nullptr, &ctx, &caller, &chain, nullptr, &frame));
    vorn_jit_info_table_remove(ji);
}

void some_callback(void *) {}

TEST(ExceptionsAmd64, AsyncCallbackStartsBelowTheRedZoneAsIfCalled)
{
    // 0x10000 - 128 = 0xff80 is a multiple of 16, so 8 more bytes are taken, 136 in all. 0x10008 -
    // 128 = 0xff88 is already 8 past a multiple of 16, the state a function sees right after being
    // called.
    for (auto [rsp, expected] : {std::pair<uint64_t, uint64_t> {0x10000, 0x10000 - 136}, {0x10008, 0x10008 - 128}}) {
        VornContext ctx {};
        ctx.gregs[RSP] = rsp;
        vorn_arch_setup_async_callback(&ctx, some_callback, (void *)0x99);
        EXPECT_EQ(ctx.gregs[RSP], expected);
        EXPECT_EQ(ctx.gregs[RSP] % 16, 8u);
        EXPECT_EQ(ctx.gregs[RDI], 0x99u);
        EXPECT_EQ(ctx.gregs[RIP], (uint64_t)(uintptr_t)some_callback);
    }
}

TEST(TrampInfo, QueuedUntilStartUpAndOnlyWithUnwindDataOrMethod)
{
    static uint8_t code_a[32], code_b[32], code_c[32];
    ensure_tables();
    GSList *ops = vorn_unwind_get_cie_program();
    vorn_tramp_info_register(vorn_tramp_info_create("with_ops", code_a, sizeof code_a, nullptr, ops), nullptr);
    EXPECT_NE(vorn_jit_info_table_find_internal(code_a + 4, false, true), nullptr);

    // Pre-encoded bytes are taken over as they are.
    static uint8_t encoded[] = {0x0c, 0x07, 0x08, 0x90, 0x01};
    VornTrampInfo *pre = vorn_tramp_info_create("pre_encoded", code_b, sizeof code_b, nullptr, nullptr);
    pre->uw_info = encoded;
    pre->uw_info_len = sizeof encoded;
    vorn_tramp_info_register(pre, nullptr);
    VornJitInfo *ji = vorn_jit_info_table_find_internal(code_b, false, true);
    ASSERT_NE(ji, nullptr);
    EXPECT_EQ(ji->d.tramp_info->uw_info, encoded);
    // The static array was handed over by pointer, so the JIT info must not claim it and free it
    // later.
    EXPECT_FALSE(ji->d.tramp_info->owns_uw_info);
    EXPECT_STREQ(ji->d.tramp_info->name, "pre_encoded");

    // With neither unwind ops, encoded bytes nor a method, registration leaves no table entry.
    vorn_tramp_info_register(vorn_tramp_info_create("bare", code_c, sizeof code_c, nullptr, nullptr), nullptr);
    EXPECT_EQ(vorn_jit_info_table_find_internal(code_c, false, true), nullptr);
}

TEST(TrampInfoDeathTest, RegisteredOnlyAfterStartUpOpensRegistration)
{
    // A fresh process: registration before start-up queues the copy.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child exits with 0 only if the lookup fails before the queue is flushed and succeeds
    // after it. It sets up the bare tables instead of calling ensure_tables, because a full start
    // would already have opened registration.
    EXPECT_EXIT(
        {
            static uint8_t code[16];
            vorn_jit_info_tables_init();
            vorn_tramp_info_register(
                vorn_tramp_info_create("early", code, sizeof code, nullptr, vorn_unwind_get_cie_program()), nullptr);
            bool before = vorn_jit_info_table_find_internal(code, false, true) != nullptr;
            vorn_tramp_info_register_queued(nullptr);
            bool after = vorn_jit_info_table_find_internal(code, false, true) != nullptr;
            exit(!before && after ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

} // namespace
