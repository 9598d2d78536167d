// Creating and appending 10 million instructions in blocks of 100 and destroying the unit,
// against malloc'd 80-byte records linked the same way and freed one by one.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "eglib/glib.h"
#include "jit/jit-cfg.h"
#include "metadata/mempool.h"

namespace {

constexpr int total_instructions = 10'000'000;
constexpr int per_block = 100;

void BM_PoolInstructions(benchmark::State &state)
{
    for (auto _ : state) {
        VornCfg *cfg = g_new0(VornCfg, 1);
        cfg->mempool = vorn_mempool_new();
        for (int b = 0; b < total_instructions / per_block; ++b) {
            VornBasicBlock *bb = new_bb(cfg);
            for (int i = 0; i < per_block; ++i)
                add_ins(bb, vorn_inst_new(cfg, OP_ICONST));
            benchmark::DoNotOptimize(bb);
        }
        vorn_destroy_compile(cfg);
    }
    state.SetItemsProcessed(state.iterations() * total_instructions);
}
BENCHMARK(BM_PoolInstructions)->Unit(benchmark::kMillisecond);

void BM_MallocInstructions(benchmark::State &state)
{
    for (auto _ : state) {
        VornInst *head = nullptr;
        for (int b = 0; b < total_instructions / per_block; ++b) {
            VornInst *last = nullptr;
            for (int i = 0; i < per_block; ++i) {
                auto *ins = static_cast<VornInst *>(malloc(sizeof(VornInst)));
                ins->opcode = OP_ICONST;
                ins->type = ins->flags = 0;
                ins->dreg = ins->sreg1 = ins->sreg2 = ins->sreg3 = -1;
                ins->data[0].c = ins->data[1].c = 0;
                ins->cil_code = nullptr;
                ins->next = nullptr;
                ins->prev = last;
                if (last)
                    last->next = ins;
                else
                    ins->prev = head; // chain blocks through their first instruction
                if (!last)
                    head = ins;
                last = ins;
            }
            benchmark::DoNotOptimize(last);
        }
        // Free every record: walk each block's chain back from its head.
        VornInst *block = head;
        while (block) {
            VornInst *previous_block = block->prev;
            for (VornInst *ins = block; ins;) {
                VornInst *next = ins->next;
                free(ins);
                ins = next;
            }
            block = previous_block;
        }
    }
    state.SetItemsProcessed(state.iterations() * total_instructions);
}
BENCHMARK(BM_MallocInstructions)->Unit(benchmark::kMillisecond);

} // namespace
