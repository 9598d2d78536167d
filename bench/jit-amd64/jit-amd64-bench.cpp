// Encoder throughput on a mixed stream (ALU on registers and immediates, loads and stores with
// displacements, conditional jumps, patchable calls), and the block driver emitting a block of
// 10,000 instructions: branches to an emitted block mixed with opcodes that emit nothing, the
// opcodes whose emitters the driver holds itself. Items processed are instructions.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "eglib/glib.h"
#include "jit/amd64/amd64-emit.h"
#include "arch/amd64/amd64-encoder.h"
#include "jit/ir/jit-cfg.h"
#include "metadata/image/mempool.h"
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

// One round of the mix: 16 instructions.
constexpr int MIX_LEN = 16;

inline void emit_mix(uint8_t *&c, const uint8_t *start, int i)
{
    int r = i & 15, s = (i + 5) & 15;
    amd64_alu_reg_reg(c, X86_ADD, r, s, 8);
    amd64_alu_reg_imm(c, X86_SUB, s, 1000 + i, 4);
    amd64_mov_reg_membase(c, r, 5, -8 * (i & 31), 8);
    amd64_mov_membase_reg(c, 12, 200, s, 4);
    amd64_alu_reg_imm(c, X86_CMP, r, 7, 8);
    amd64_branch8(c, X86_CC_LT, 12, true);
    amd64_lea_membase(c, r, 13, 0);
    amd64_mov_reg_imm(c, s, i);
    amd64_alu_rm_reg(c, X86_XOR, amd64_mem(4, 16), r, 8);
    amd64_widen(c, r, amd64_mem(s, 3), 1, false, 4);
    amd64_branch32(c, X86_CC_NE, 4096, false);
    amd64_shift_imm(c, X86_SHL, amd64_reg_op(r), 3, 8);
    amd64_sse_op(c, X86_SSE_F2, X86_SSE_ADD, r, amd64_reg_op(s));
    amd64_imul_reg_rm(c, r, amd64_reg_op(s), 8);
    amd64_test_rm_reg(c, amd64_reg_op(r), r, 4);
    amd64_emit_patchable_call(c, start, 0);
}

void BM_EncoderMixedStream(benchmark::State &state)
{
    start_engine();
    const int rounds = 4096;
    std::vector<uint8_t> buf((size_t)rounds * MIX_LEN * 24);
    for (auto _ : state) {
        uint8_t *c = buf.data();
        for (int i = 0; i < rounds; i++)
            emit_mix(c, buf.data(), i);
        benchmark::DoNotOptimize(c);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * rounds * MIX_LEN);
}
BENCHMARK(BM_EncoderMixedStream);

// A block of `count` instructions: every other one a br back to an emitted block (short at first,
// then the long form), the others nop, label and dummy constants.
VornBasicBlock *driver_block(VornCfg *cfg, VornBasicBlock *target, int count)
{
    const int quiet[] = {OP_NOP, OP_LABEL, OP_DUMMY_ICONST, OP_NOT_NULL};
    VornBasicBlock *bb = new_bb(cfg);
    for (int i = 0; i < count; i++) {
        VornInst *ins = vorn_inst_new(cfg, i % 2 ? OP_BR : quiet[(i / 2) % 4]);
        ins->dreg = i & 7;
        ins->sreg1 = (i + 3) & 7;
        if (ins->opcode == OP_BR)
            ins->inst_target_bb = target;
        add_ins(bb, ins);
    }
    return bb;
}

void BM_OutputBasicBlock(benchmark::State &state)
{
    start_engine();
    const int count = 10000;
    VornCfg *cfg = g_new0(VornCfg, 1);
    cfg->mempool = vorn_mempool_new();
    cfg->vreg_counter = 16;
    VornBasicBlock *target = new_bb(cfg);
    target->native_offset = 1;
    VornBasicBlock *bb = driver_block(cfg, target, count);
    cfg->code_size = count * 8 + 64;
    cfg->native_code = static_cast<uint8_t *>(std::calloc(1, (size_t)cfg->code_size));
    for (auto _ : state) {
        cfg->code_length = 16;
        bb->native_offset = 16;
        vorn_arch_output_basic_block(cfg, bb);
        benchmark::DoNotOptimize(cfg->native_code);
    }
    std::free(cfg->native_code);
    cfg->native_code = nullptr;
    vorn_destroy_compile(cfg);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_OutputBasicBlock);

} // namespace
