// Encoder throughput on a mixed stream (ALU on registers and immediates, loads and stores with
// displacements, conditional jumps, patchable calls), and the block driver emitting a block of
// 10,000 instructions through emitters of the same mix. Items processed are instructions.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <deque>
#include <vector>

#include "jit/amd64-emit.h"
#include "jit/amd64-encoder.h"
#include "jit/jit-ir-records.h"
#include "support/jit-ir-double.h"

namespace {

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

// The mix as emitters of the opcodes the driver knows (the families' own emitters do the same
// kind of work).
void emit_alu(VornCfg *, VornBasicBlock *, VornInst *ins, uint8_t *&c)
{
    amd64_alu_reg_reg(c, X86_ADD, ins->dreg, ins->sreg1, 8);
}
void emit_load(VornCfg *, VornBasicBlock *, VornInst *ins, uint8_t *&c)
{
    amd64_mov_reg_membase(c, ins->dreg, ins->sreg1, ins->inst_offset, 8);
}
void emit_store(VornCfg *, VornBasicBlock *, VornInst *ins, uint8_t *&c)
{
    amd64_mov_membase_reg(c, ins->dreg, ins->inst_offset, ins->sreg1, 4);
}
void emit_call(VornCfg *cfg, VornBasicBlock *, VornInst *, uint8_t *&c)
{
    amd64_emit_patchable_call(c, cfg->native_code, 0);
}

void BM_OutputBasicBlock(benchmark::State &state)
{
    const int count = 10000;
    const int ops[] = {OP_DUMMY_ICONST, OP_DUMMY_I8CONST, OP_DUMMY_R8CONST, OP_DUMMY_R4CONST};
    const Amd64Emitter emitters[] = {emit_alu, emit_load, emit_store, emit_call};
    const int lengths[] = {3, 8, 8, AMD64_PATCHABLE_CALL_MAX};
    for (int k = 0; k < 4; k++) {
        amd64_register_emitter(ops[k], emitters[k]);
        jit_ir_double::set_max_len(ops[k], lengths[k]);
    }
    jit_ir_double::set_max_len(OP_BR, AMD64_BR_MAX_LEN);
    std::vector<VornInst> insts(count);
    VornBasicBlock target = {}, bb = {};
    target.native_offset = 1;
    for (int i = 0; i < count; i++) {
        VornInst &ins = insts[i];
        ins = {};
        ins.opcode = (uint16_t)(i % 5 == 4 ? OP_BR : ops[i % 4]);
        ins.dreg = i & 15;
        ins.sreg1 = (i + 3) & 15;
        ins.inst_offset = (i % 3) * 100;
        if (ins.opcode == OP_BR)
            ins.inst_target_bb = &target;
        ins.next = i + 1 < count ? &insts[i + 1] : nullptr;
    }
    bb.code = &insts[0];
    bb.last_ins = &insts[count - 1];
    VornCfg cfg = {};
    jit_ir_double::alloc_code(&cfg, count * 24 + 64);
    for (auto _ : state) {
        cfg.code_len = 16;
        jit_ir_double::patches.clear();
        vorn_arch_output_basic_block(&cfg, &bb);
        benchmark::DoNotOptimize(cfg.native_code);
    }
    jit_ir_double::free_code(&cfg);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_OutputBasicBlock);

} // namespace
