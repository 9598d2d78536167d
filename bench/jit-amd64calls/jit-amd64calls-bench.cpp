// Prepared dynamic call (start, emitted dyn_call, finish) against a direct call through a function
// pointer; fib(24) with emitted recursive calls against the C++ compiler's fib in the same run.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "eglib/glib.h"
#include "engine/patch/jump-info.h"
#include "jit/amd64/amd64-dyncall.h"
#include "jit/amd64/amd64-emit-call.h"
#include "jit/amd64/amd64-emit.h"
#include "arch/amd64/amd64-encoder.h"
#include "jit/amd64/amd64-patch.h"
#include "jit/ir/jit-cfg.h"
#include "metadata/image/mempool.h"
#include "metadata/types/metadata-types.h"
#include "metadata/types/method-signature.h"
#include "utils/memory/vorn-codeman.h"
#include "support/host-start.h"

namespace {

// The whole engine, started once as the host starts it (the real collector, the runtime core, the
// JIT's start-up with our core library as the entry assembly).
void start_engine()
{
    static const bool started =
        (test_host_start::start_engine_as_host(VORN_CORELIB_DIR, VORN_CORELIB_DLL, "major=marksweep"), true);
    (void)started;
}

constexpr int RAX = 0, RBX = 3, RSP = 4, RBP = 5, RSI = 6, RDI = 7;

__attribute__((noinline)) long add3(long a, long b, long c) { return a + b * 2 + c; }

__attribute__((noinline)) long fib_cpp(long n) { return n < 2 ? n : fib_cpp(n - 1) + fib_cpp(n - 2); }

struct Unit {
    VornCfg *cfg;
    VornBasicBlock *bb;
    Unit()
    {
        amd64_register_call_emitters();
        cfg = g_new0(VornCfg, 1);
        cfg->mempool = vorn_mempool_new();
        cfg->code_size = 4096;
        cfg->native_code = static_cast<uint8_t *>(std::calloc(1, (size_t)cfg->code_size));
        bb = new_bb(cfg);
    }
    uint8_t *at() { return cfg->native_code + cfg->code_length; }
    void set(uint8_t *p) { cfg->code_length = (int32_t)(p - cfg->native_code); }
    void emit_block()
    {
        bb->native_offset = cfg->code_length;
        vorn_arch_output_basic_block(cfg, bb);
        bb->code = bb->last_ins = nullptr;
    }
    // Copies the code out; ABS patches whose target is null go to the code's own start.
    void *finish()
    {
        // The engine's start-up initialised the code manager.
        static VornCodeManager *cman = vorn_code_manager_new();
        auto *dest = static_cast<uint8_t *>(vorn_code_manager_reserve(cman, cfg->code_length));
        vorn_codeman_enable_write();
        std::memcpy(dest, cfg->native_code, (size_t)cfg->code_length);
        for (VornJumpInfo *ji = cfg->patches; ji; ji = ji->next)
            vorn_amd64_patch(dest + ji->ip.i, ji->data.target ? static_cast<const uint8_t *>(ji->data.target) : dest);
        vorn_codeman_disable_write();
        return dest;
    }
};

using DynThunk = void (*)(DynCallArgs *, void *);

DynThunk build_dyn_thunk()
{
    static Unit u;
    uint8_t *p = u.at();
    amd64_push_reg(p, RBP);
    amd64_mov_reg_reg(p, RBP, RSP, 8);
    amd64_alu_reg_imm(p, X86_SUB, RSP, 16, 8);
    u.set(p);
    VornInst *slot = vorn_inst_new(u.cfg, OP_REGOFFSET);
    slot->inst_basereg = RBP;
    slot->inst_offset = -8;
    u.cfg->dyn_call_var = slot;
    VornInst *call = static_cast<VornInst *>(vorn_mempool_alloc0(u.cfg->mempool, sizeof(VornCallInst)));
    call->opcode = OP_DYN_CALL;
    call->sreg1 = RDI;
    call->sreg2 = RSI;
    add_ins(u.bb, call);
    u.emit_block();
    p = u.at();
    amd64_leave(p);
    amd64_ret(p);
    u.set(p);
    return reinterpret_cast<DynThunk>(u.finish());
}

// fib(n) with rdi = n: push rbx; cmp rdi, 2; jl base; mov rbx, rdi; lea rdi, [rbx-1]; call fib;
// lea rdi, [rbx-2]; mov rbx, rax; (push the partial sum) call fib; add rax, rbx ...
long (*build_fib())(long)
{
    static Unit u;
    uint8_t *p = u.at();
    amd64_push_reg(p, RBX);
    amd64_push_reg(p, RBP);
    amd64_push_reg(p, RAX);  // keeps rsp 16-aligned at the calls
    amd64_mov_reg_reg(p, RAX, RDI, 8);
    amd64_alu_reg_imm(p, X86_CMP, RDI, 2, 8);
    amd64_branch32(p, X86_CC_LT, 0, true);
    uint8_t *to_base = p;
    amd64_mov_reg_reg(p, RBX, RDI, 8);
    amd64_lea_membase(p, RDI, RBX, -1);
    u.set(p);
    for (int k = 0; k < 2; k++) {
        auto *call = static_cast<VornCallInst *>(vorn_mempool_alloc0(u.cfg->mempool, sizeof(VornCallInst)));
        call->inst.opcode = OP_CALL;
        call->inst.dreg = RAX;
        call->target = nullptr;  // patched to the function itself
        add_ins(u.bb, &call->inst);
        u.emit_block();
        p = u.at();
        if (k == 0) {
            amd64_mov_reg_reg(p, RBP, RAX, 8);
            amd64_lea_membase(p, RDI, RBX, -2);
        } else {
            amd64_alu_reg_reg(p, X86_ADD, RAX, RBP, 8);
        }
        u.set(p);
    }
    p = u.at();
    int32_t rel = (int32_t)(p - to_base);
    std::memcpy(to_base - 4, &rel, 4);
    amd64_pop_reg(p, RBX);  // the alignment word
    amd64_pop_reg(p, RBP);
    amd64_pop_reg(p, RBX);
    amd64_ret(p);
    u.set(p);
    return reinterpret_cast<long (*)(long)>(u.finish());
}

void BM_DirectCallThroughPointer(benchmark::State &state)
{
    start_engine();
    long (*volatile fn)(long, long, long) = add3;
    long x = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(x = fn(x, 2, 3));
}
BENCHMARK(BM_DirectCallThroughPointer);

void BM_PreparedDynamicCall(benchmark::State &state)
{
    start_engine();
    static VornType i8{};
    i8.type = VORN_TYPE_I8;
    alignas(8) static uint8_t sig_storage[sizeof(VornMethodSignature) + 24];
    auto *sig = reinterpret_cast<VornMethodSignature *>(sig_storage);
    sig->ret = &i8;
    sig->param_count = 3;
    for (int i = 0; i < 3; i++)
        sig->params[i] = &i8;
    ArchDynCallInfo *info = vorn_arch_dyn_call_prepare(sig);
    DynThunk thunk = build_dyn_thunk();
    std::vector<uint8_t> buf((size_t)vorn_arch_dyn_call_get_buf_size(info));
    long x = 0, two = 2, three = 3, result = 0;
    void *args[] = {&x, &two, &three};
    for (auto _ : state) {
        vorn_arch_start_dyn_call(info, args, reinterpret_cast<uint8_t *>(&result), buf.data());
        thunk(reinterpret_cast<DynCallArgs *>(buf.data()), (void *)add3);
        vorn_arch_finish_dyn_call(info, buf.data());
        x = result;
    }
    benchmark::DoNotOptimize(x);
    vorn_arch_dyn_call_free(info);
}
BENCHMARK(BM_PreparedDynamicCall);

void BM_FibEmittedCalls(benchmark::State &state)
{
    start_engine();
    static long (*fib)(long) = build_fib();
    if (fib(25) != 75025)
        state.SkipWithError("emitted fib is wrong");
    for (auto _ : state)
        benchmark::DoNotOptimize(fib(24));
}
BENCHMARK(BM_FibEmittedCalls)->Unit(benchmark::kMicrosecond);

void BM_FibCpp(benchmark::State &state)
{
    start_engine();
    long (*volatile fn)(long) = fib_cpp;
    for (auto _ : state)
        benchmark::DoNotOptimize(fn(24));
}
BENCHMARK(BM_FibCpp)->Unit(benchmark::kMicrosecond);

} // namespace
