// Emitted trampolines run for real: a caller stub calls a specific trampoline, the generic
// trampoline saves the caller's registers and calls a test handler, which patches the call
// site and returns the target; the target then runs with the caller's arguments.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "engine/runtime/global-codeman.h"
#include "engine/trampolines/tramp-info.h"
#include "engine/tramp/tramp-support.h"
#include "engine/trampolines/trampolines-amd64.h"
#include "support/amd64-registers.h"
#include "support/bounded-wait.h"

namespace {

using namespace tramp_test;

using namespace amd64_regs;

// Head of this thread's LMF chain. The generic trampoline gets its address from test_lmf_addr,
// links its own frame while the handler runs and puts the old head back before it leaves.
thread_local VornLmf *test_lmf;
VornLmf **test_lmf_addr(void) { return &test_lmf; }

// What the handler saw on its last call.
struct Seen {
    // Sixteen general registers by hardware number, then the return address at index RIP.
    uint64_t regs[17];
    // A copy, because the original lies in the trampoline's stack frame, which is gone once the
    // call returns; lmf_at_call keeps only its address for comparison.
    VornLmfTramp lmf;
    VornLmf *lmf_at_call;
    uint8_t *code;
    void *arg;
    uint8_t *tramp;
    uint64_t word_below_caller_sp;
};
// Per thread because the stress test runs the handler on eight threads at once; only the call
// count is shared, and it is atomic.
thread_local Seen seen;
std::atomic<int> handler_calls;
thread_local void *pending_exception;
uint8_t *rethrow_cell;

// Called by the generic trampoline after the handler. A null result lets it go on to the target,
// any other value sends it to the rethrow routine. Clearing the exception makes it fire once, so
// later calls on the thread are not affected.
void *record_checkpoint(void)
{
    void *exc = pending_exception;
    pending_exception = nullptr;
    return exc;
}

// The argument is the target; the call site is patched to it.
void *patching_handler(uint64_t *regs, uint8_t *code, void *arg, uint8_t *tramp)
{
    handler_calls++;
    memcpy(seen.regs, regs, sizeof(seen.regs));
    seen.lmf_at_call = test_lmf;
    memcpy(&seen.lmf, test_lmf, sizeof(seen.lmf));
    seen.code = code;
    seen.arg = arg;
    seen.tramp = tramp;
    // regs[RSP] is the caller's rsp before its call instruction, so the word the call pushed is 8
    // bytes below. It has to be read here, while that stack slot is still live.
    seen.word_below_caller_sp = *reinterpret_cast<uint64_t *>(regs[RSP] - 8);
    if (code)
        vorn_arch_patch_callsite(nullptr, code, static_cast<uint8_t *>(arg));
    return arg;
}

// Leaves the call site alone and returns a value instead of a code address, for the trampoline
// kind that hands the result back to the caller.
void *value_handler(uint64_t *, uint8_t *, void *arg, uint8_t *)
{
    handler_calls++;
    return reinterpret_cast<void *>(reinterpret_cast<uintptr_t>(arg) * 2);
}

// Starts from the runtime's own call table and replaces only the LMF, checkpoint and rethrow
// entries, so the unaligned-stack routine stays the real one. The trampoline gets the address of
// rethrow_cell, not its content, so a test can set the cell after the code was emitted. Freeing
// the info leaves the code usable.
uint8_t *generic_for(VornTrampolineType kind, VornTrampolineHandler handler)
{
    VornGenericTrampolineCalls calls = vorn_amd64_generic_trampoline_calls(handler);
    calls.get_lmf_addr = reinterpret_cast<void *>(test_lmf_addr);
    calls.interruption_checkpoint = reinterpret_cast<void *>(record_checkpoint);
    calls.rethrow_cell = &rethrow_cell;
    VornTrampInfo *info = nullptr;
    uint8_t *code = vorn_amd64_emit_generic_trampoline(kind, calls, &info);
    vorn_tramp_info_free(info);
    return code;
}

// Emitted once, on first use, and shared by the tests that patch call sites.
uint8_t *jit_generic()
{
    static uint8_t *code = generic_for(VORN_TRAMPOLINE_JIT, patching_handler);
    return code;
}

// Fills all six integer and eight floating-point argument registers, so a register the trampoline
// fails to restore changes the result. The argument list must stay the same as in expected.
uint64_t call(uint8_t *entry, uint64_t base)
{
    auto fn = reinterpret_cast<Fn>(entry);
    return fn(base, base + 1, base + 2, base + 3, base + 4, base + 5, 0.5, 1.5, 2.5, 3.5, 4.5, 5.5, 6.5, 7.5);
}

uint64_t expected(uint64_t base)
{
    return mix(base, base + 1, base + 2, base + 3, base + 4, base + 5, 0.5, 1.5, 2.5, 3.5, 4.5, 5.5, 6.5, 7.5);
}

// Where the near call before ret goes, through the far-jump thunk when it uses one.
uint8_t *near_call_target(uint8_t *ret)
{
    // A near call ends in its 4-byte displacement, counted from the return address, so ret gives
    // both the place to read and the base to add. If the bytes there are jmp [rip + 0], the real
    // target is the 8-byte address stored behind them.
    int32_t d;
    memcpy(&d, ret - 4, 4);
    uint8_t *to = ret + d;
    static const uint8_t thunk[] = {0x41, 0xFF, 0x25, 0, 0, 0, 0};
    if (memcmp(to, thunk, sizeof(thunk)) == 0)
        memcpy(&to, to + sizeof(thunk), 8);
    return to;
}

TEST(TrampExec, JitTrampolineCallsHandlerThenPatchedSiteSkipsIt)
{
    uint8_t *tramp = vorn_amd64_emit_specific_trampoline(reinterpret_cast<void *>(target_fn), jit_generic(), nullptr,
                                                         nullptr);
    CallerStub stub = emit_near_caller(tramp);
    handler_calls = 0;
    // A made-up previous head that is never dereferenced. It lets the test see the link with its
    // flags added during the call and the plain value restored afterwards.
    test_lmf = reinterpret_cast<VornLmf *>(0x1230);
    EXPECT_EQ(call(stub.entry, 100), expected(100));
    EXPECT_EQ(handler_calls.load(), 1);
    EXPECT_EQ(seen.regs[RDI], 100u);
    EXPECT_EQ(seen.regs[RSI], 101u);
    EXPECT_EQ(seen.regs[RDX], 102u);
    EXPECT_EQ(seen.regs[RCX], 103u);
    EXPECT_EQ(seen.regs[R8], 104u);
    EXPECT_EQ(seen.regs[R9], 105u);
    EXPECT_EQ(seen.regs[RIP], (uint64_t)(uintptr_t)stub.ret);
    EXPECT_EQ(seen.code, stub.ret);
    EXPECT_EQ(seen.arg, reinterpret_cast<void *>(target_fn));
    EXPECT_EQ(seen.tramp, tramp);
    // The trampoline LMF points at the saved context and chains the previous one with flags.
    EXPECT_EQ(seen.lmf.lmf.previous_lmf, 0x1230u + VORN_GTRAMP_LMF_FLAGS);
    // The context must lie VORN_GTRAMP_CTX - VORN_GTRAMP_LMF bytes above the LMF in the same
    // frame; dividing by 8 turns bytes into uint64_t steps.
    EXPECT_EQ(reinterpret_cast<uint64_t *>(seen.lmf.ctx), reinterpret_cast<uint64_t *>(seen.lmf_at_call) +
                                                              (VORN_GTRAMP_CTX - VORN_GTRAMP_LMF) / 8);
    EXPECT_EQ(seen.lmf.lmf.rsp, seen.regs[RSP]);
    EXPECT_EQ(test_lmf, reinterpret_cast<VornLmf *>(0x1230));
    // The site now calls the target directly.
    EXPECT_EQ(near_call_target(stub.ret), reinterpret_cast<uint8_t *>(target_fn));
    // The patched site bypasses the trampoline, so the count stays at 1 while the new arguments
    // still arrive. For the same reason, each test that needs the handler to run builds a fresh
    // stub.
    EXPECT_EQ(call(stub.entry, 7), expected(7));
    EXPECT_EQ(handler_calls.load(), 1);
}

TEST(TrampExec, ContextHoldsCallerStackAndReturnAddress)
{
    uint8_t *tramp = vorn_amd64_emit_specific_trampoline(reinterpret_cast<void *>(target_fn), jit_generic(), nullptr,
                                                         nullptr);
    CallerStub stub = emit_near_caller(tramp);
    call(stub.entry, 1);
    // The caller's rsp before its call: the return address lies just below it.
    EXPECT_EQ(seen.word_below_caller_sp, (uint64_t)(uintptr_t)stub.ret);
}

TEST(TrampExec, AbsoluteCallSiteIsPatched)
{
    uint8_t *tramp = vorn_amd64_emit_specific_trampoline(reinterpret_cast<void *>(target_fn), jit_generic(), nullptr,
                                                         nullptr);
    CallerStub stub = emit_absolute_caller(tramp);
    handler_calls = 0;
    EXPECT_EQ(call(stub.entry, 5), expected(5));
    uint64_t imm;
    // The call's 8-byte immediate starts 11 bytes before the return address and ends 3 bytes
    // before it. Patching replaces that value in place.
    memcpy(&imm, stub.ret - 11, 8);
    EXPECT_EQ(imm, (uint64_t)(uintptr_t)target_fn);
    EXPECT_EQ(call(stub.entry, 6), expected(6));
    EXPECT_EQ(handler_calls.load(), 1);
}

TEST(TrampExec, PendingExceptionJumpsToRethrowWithCallersReturnAddress)
{
    static uint64_t record[2];
    // Must be set before the call, since the trampoline jumps through the cell when the checkpoint
    // returns an exception. The recorder stores the exception and the return address it finds,
    // which must be the stub's own, as if the stub had called the rethrow routine directly.
    rethrow_cell = emit_rethrow_recorder(record);
    uint8_t *tramp = vorn_amd64_emit_specific_trampoline(reinterpret_cast<void *>(target_fn), jit_generic(), nullptr,
                                                         nullptr);
    CallerStub stub = emit_near_caller(tramp);
    pending_exception = reinterpret_cast<void *>(0xE0E0);
    EXPECT_EQ(call(stub.entry, 3), 0xE0E0u);
    EXPECT_EQ(record[0], 0xE0E0u);
    EXPECT_EQ(record[1], (uint64_t)(uintptr_t)stub.ret);
}

TEST(TrampExec, LazyFetchReturnsTheHandlersValue)
{
    static uint8_t *generic = generic_for(VORN_TRAMPOLINE_RGCTX_LAZY_FETCH, value_handler);
    // The values cover both argument lengths. 0x7fffffff doubles to 0xfffffffe, which would show a
    // wrong sign extension, and 0x123456789 needs the 8-byte form and gives 0x2468acf12.
    const uint64_t args[] = {1, 0x7fffffff, 0x123456789ull};
    for (uint64_t arg : args) {
        uint8_t *tramp = vorn_amd64_emit_specific_trampoline(reinterpret_cast<void *>(arg), generic, nullptr, nullptr);
        CallerStub stub = emit_near_caller(tramp);
        EXPECT_EQ(call(stub.entry, 0), arg * 2);
    }
}

TEST(TrampExec, UnboxTrampolineMovesThisPastTheHeader)
{
    // The unary plus turns the lambda into a plain function pointer, whose address can be embedded
    // in the trampoline.
    auto identity = +[](uint64_t a0, uint64_t, uint64_t, uint64_t, uint64_t, uint64_t, double, double, double, double,
                        double, double, double, double) -> uint64_t { return a0; };
    uint8_t *code = vorn_amd64_emit_unbox_trampoline(nullptr, nullptr, reinterpret_cast<void *>(identity));
    EXPECT_EQ(call(code, 0x1000), 0x1010u);
}

TEST(TrampExec, StaticRgctxTrampolineLoadsR10)
{
    uint8_t *target = emit_return_r10();
    const uint64_t args[] = {0x42, 0x7f1234567890ull};
    for (uint64_t arg : args) {
        auto *code = static_cast<uint8_t *>(vorn_arch_get_static_rgctx_trampoline(nullptr, (void *)arg, target));
        EXPECT_EQ(call(code, 0), arg);
    }
}

// Native to interpreter and back: the interpreter side receives every argument in the call
// context and calls the native target through the other transition.
uint8_t *i2n;
// The first fourteen arguments use up the argument registers, so s0 and s1 travel on the stack.
// Their different weights make a swapped or lost stack word change the result.
uint64_t stack_arg_target(uint64_t a0, uint64_t a1, uint64_t a2, uint64_t a3, uint64_t a4, uint64_t a5, double x0,
                          double x1, double x2, double x3, double x4, double x5, double x6, double x7, uint64_t s0,
                          uint64_t s1)
{
    return mix(a0, a1, a2, a3, a4, a5, x0, x1, x2, x3, x4, x5, x6, x7) + s0 * 19 + s1 * 23;
}

void interp_side(VornCallContext *ccontext, void *data)
{
    // Copying the context passes on every register argument as received; only the stack area is
    // replaced, by two words of 8 bytes each. i2n must already be set when this runs.
    VornCallContext out = *ccontext;
    uint64_t stack[2] = {1000, 2000};
    out.stack_size = sizeof(stack);
    out.stack = reinterpret_cast<uint8_t *>(stack);
    auto fn = reinterpret_cast<void (*)(void *, VornCallContext *)>(i2n);
    fn(data, &out);
    // The native-to-interpreter transition loads its return registers from the original context,
    // so the results have to be copied back from the private one.
    ccontext->gregs[RAX] = out.gregs[RAX];
    ccontext->gregs[RDX] = out.gregs[RDX];
    ccontext->fregs[0] = out.fregs[0];
}

TEST(TrampExec, InterpreterTransitionsRoundTripArguments)
{
    VornTrampInfo *info = nullptr;
    i2n = vorn_arch_get_interp_to_native_trampoline(&info);
    EXPECT_STREQ(info->name, "interp_to_native_trampoline");
    vorn_tramp_info_free(info);
    uint8_t *n2i = vorn_arch_get_native_to_interp_trampoline(&info);
    EXPECT_STREQ(info->name, "native_to_interp_trampoline");
    vorn_tramp_info_free(info);
    // The native-to-interpreter trampoline expects this pair in r10: the function to call, then
    // the data passed to it, here the final native target. The two stack words add 1000 * 19 +
    // 2000 * 23 = 65000 to the register result.
    static void *record[2] = {reinterpret_cast<void *>(interp_side), reinterpret_cast<void *>(stack_arg_target)};
    uint8_t *entry = emit_load_r10_and_jump(record, n2i);
    uint64_t want = expected(11) + 1000 * 19 + 2000 * 23;
    EXPECT_EQ(call(entry, 11), want);
}

TEST(TrampExec, InterpToNativeReturnsDoubleInContext)
{
    VornTrampInfo *info = nullptr;
    uint8_t *tramp = vorn_arch_get_interp_to_native_trampoline(&info);
    vorn_tramp_info_free(info);
    auto sum = +[](double a, double b, double c, double d, double e, double f, double g, double h) {
        return a + b * 2 + c * 3 + d * 4 + e * 5 + f * 6 + g * 7 + h * 8;
    };
    // Zeroed, so no stack arguments are copied. The double result replaces the first argument in
    // fregs[0]: the inputs 0.25 to 7.25 with weights 1 to 8 give 177.
    VornCallContext ccontext{};
    for (int j = 0; j < 8; j++)
        ccontext.fregs[j] = j + 0.25;
    auto fn = reinterpret_cast<void (*)(void *, VornCallContext *)>(tramp);
    fn(reinterpret_cast<void *>(sum), &ccontext);
    EXPECT_DOUBLE_EQ(ccontext.fregs[0], sum(0.25, 1.25, 2.25, 3.25, 4.25, 5.25, 6.25, 7.25));
}

// Eight threads first-call the same fresh sites at once: every call reaches the target and
// every site ends patched.
TEST(TrampExec, StressConcurrentFirstCalls)
{
    constexpr int kThreads = 8;
    constexpr int kRounds = 1000;
    std::vector<CallerStub> stubs;
    for (int r = 0; r < kRounds; r++) {
        // The shared generic trampoline is emitted here, before a thread starts, so the threads
        // race only on calling and patching the sites.
        uint8_t *tramp = vorn_amd64_emit_specific_trampoline(reinterpret_cast<void *>(target_fn), jit_generic(),
                                                             nullptr, nullptr);
        stubs.push_back(emit_near_caller(tramp));
    }
    std::atomic<int> wrong{0};
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; t++) {
        threads.emplace_back([&, t] {
            test_wait::arrive_and_wait(ready, kThreads);
            for (int r = 0; r < kRounds; r++) {
                // Distinct for each thread and round, for example 2 * 1000 + 5 = 2005, so
                // arguments mixed up between threads show as a wrong result. The number of handler
                // calls is not checked, because several threads can enter the trampoline before a
                // site is patched.
                uint64_t base = (uint64_t)(t * kRounds + r);
                if (call(stubs[r].entry, base) != expected(base))
                    wrong++;
            }
        });
    }
    for (auto &th : threads)
        th.join();
    EXPECT_EQ(wrong.load(), 0);
    for (const CallerStub &s : stubs)
        EXPECT_EQ(near_call_target(s.ret), reinterpret_cast<uint8_t *>(target_fn));
}

} // namespace

namespace {

using namespace tramp_test;

// The soft-debugger callback sees the caller's registers and return address, and what it
// writes into the context is what the caller resumes with.
VornContext sdb_seen;
void sdb_callback(void *ctx)
{
    auto *c = static_cast<VornContext *>(ctx);
    // Copied before rax is changed, so the test compares the registers as the caller left them.
    sdb_seen = *c;
    c->gregs[0] = 0x5DB;  // rax: the stub below returns it
}

TEST(TrampExec, SoftDebuggerTrampolineRunsTheCallbackOnTheContext)
{
    for (bool single_step : {false, true}) {
        VornTrampInfo *info = nullptr;
        uint8_t *tramp = vorn_amd64_emit_sdb_trampoline(single_step, reinterpret_cast<void *>(sdb_callback), &info);
        EXPECT_STREQ(info->name, single_step ? "sdb_single_step_trampoline" : "sdb_breakpoint_trampoline");
        vorn_tramp_info_free(info);
        CallerStub stub = emit_near_caller(tramp);
        // Unlike the trampolines above, this one has no target to jump to: it restores the context
        // and returns to the stub, so the rax value written by the callback becomes the stub's
        // result.
        uint64_t result = reinterpret_cast<Fn>(stub.entry)(1, 2, 3, 4, 5, 6, 0, 0, 0, 0, 0, 0, 0, 0);
        EXPECT_EQ(result, 0x5DBu);
        EXPECT_EQ(sdb_seen.gregs[7], 1u);  // rdi
        EXPECT_EQ(sdb_seen.gregs[6], 2u);  // rsi
        EXPECT_EQ(sdb_seen.gregs[9], 6u);  // r9
        EXPECT_EQ(sdb_seen.gregs[16], (uint64_t)(uintptr_t)stub.ret);
    }
}

} // namespace
