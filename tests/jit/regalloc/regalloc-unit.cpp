// Hand-built compile units for the allocation tests (see regalloc-unit.h).
#include "regalloc-unit.h"

#include <map>

#include "eglib/glib.h"
#include "metadata/image/mempool.h"

// Creates blocks, variables, instructions and edges directly, with no method body behind them. The
// constructor must run first, since var, emit and link all work on its cfg and blocks, and the
// destructor passes cfg to vorn_destroy_compile. ra_prim keeps one record per type code in a
// static map, whose elements never move, so a returned pointer stays valid through later calls.
VornType *ra_prim(uint8_t type_code)
{
    static std::map<uint8_t, VornType> types;
    VornType &t = types[type_code];
    t.type = type_code;
    return &t;
}

RaUnit::RaUnit(int nblocks)
{
    cfg = g_new0(VornCfg, 1);
    cfg->mempool = vorn_mempool_new();
    method.name = "Test";
    cfg->method = &method;
    cfg->vreg_counter = 16;
    cfg->r4_stack_type = EVAL_STACK_FLOAT32;
    cfg->float32_kept = 1;
    cfg->bblocks_by_dfn =
        static_cast<VornBasicBlock **>(vorn_mempool_alloc0(cfg->mempool, sizeof(VornBasicBlock *) * (uint32_t)nblocks));
    for (int i = 0; i < nblocks; i++) {
        VornBasicBlock *bb = new_bb(cfg);
        bb->dfn = i;
        bb->region = -1;
        // The new block is not pushed yet, so back() is still its predecessor.
        if (i)
            blocks.back()->next_bb = bb;
        blocks.push_back(bb);
        cfg->bblocks_by_dfn[i] = bb;
    }
    cfg->num_bblocks = (uint32_t)nblocks;
    // front() needs a block, so nblocks must be at least 1.
    cfg->entry_bb = cfg->cbb = blocks.front();
}

RaUnit::~RaUnit() { vorn_destroy_compile(cfg); }

VornInst *RaUnit::var(int opcode, uint8_t type_code) { return vorn_compile_create_var(cfg, ra_prim(type_code), opcode); }

VornInst *RaUnit::emit(int block, int opcode, int dreg, int sreg1, int sreg2)
{
    VornInst *ins = vorn_inst_new(cfg, opcode);
    ins->dreg = dreg;
    ins->sreg1 = sreg1;
    ins->sreg2 = sreg2;
    add_ins(blocks[(size_t)block], ins);
    return ins;
}

void RaUnit::link(int from, int to) { vorn_link_bblock(cfg, blocks[(size_t)from], blocks[(size_t)to]); }
