// Creating and appending 10 million instructions in blocks of 100 and destroying the unit,
// against malloc'd 80-byte records linked the same way and freed one by one. Both variants run
// one untimed round first and the heap keeps what is freed, so the timed rounds measure
// allocation, linking and release rather than the kernel faulting fresh pages in.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <malloc.h>

#include "eglib/glib.h"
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

constexpr int total_instructions = 10'000'000;
constexpr int per_block = 100;

const bool heap_kept = [] {
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    return true;
}();

void pool_round()
{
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

void BM_PoolInstructions(benchmark::State &state)
{
    start_engine();
    pool_round();
    for (auto _ : state)
        pool_round();
    state.SetItemsProcessed(state.iterations() * total_instructions);
}
BENCHMARK(BM_PoolInstructions)->Unit(benchmark::kMillisecond);

// Blocks chain through their first instruction's prev link.
VornInst *malloc_block(VornInst *previous_block)
{
    VornInst *first = nullptr, *last = nullptr;
    for (int i = 0; i < per_block; ++i) {
        auto *ins = static_cast<VornInst *>(malloc(sizeof(VornInst)));
        ins->opcode = OP_ICONST;
        ins->type = ins->flags = 0;
        ins->dreg = ins->sreg1 = ins->sreg2 = ins->sreg3 = -1;
        ins->data[0].c = ins->data[1].c = 0;
        ins->cil_code = nullptr;
        ins->next = nullptr;
        ins->prev = last ? last : previous_block;
        if (last)
            last->next = ins;
        else
            first = ins;
        last = ins;
    }
    benchmark::DoNotOptimize(last);
    return first;
}

void malloc_round()
{
    VornInst *head = nullptr;
    for (int b = 0; b < total_instructions / per_block; ++b)
        head = malloc_block(head);
    while (head) {
        VornInst *previous_block = head->prev;
        for (VornInst *ins = head; ins;) {
            VornInst *next = ins->next;
            free(ins);
            ins = next;
        }
        head = previous_block;
    }
}

void BM_MallocInstructions(benchmark::State &state)
{
    start_engine();
    malloc_round();
    for (auto _ : state)
        malloc_round();
    state.SetItemsProcessed(state.iterations() * total_instructions);
}
BENCHMARK(BM_MallocInstructions)->Unit(benchmark::kMillisecond);

} // namespace
