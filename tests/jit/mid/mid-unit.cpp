// Hand-built compile units for the middle-pass tests (see mid-unit.h).
#include "mid-unit.h"

#include "eglib/glib.h"
#include "jit/ir/jit-print.h"
#include "metadata/image/mempool.h"
#include "jit/import/import-test-support.h"

// Delegates to the import tests' fixture, so these tests depend on the same core library setup.
bool load_core_library_once() { return import_test::load_fixture(); }

MidUnit::MidUnit(int blocks)
{
    cfg = g_new0(VornCfg, 1);
    cfg->mempool = vorn_mempool_new();
    // New vregs are numbered from here. Tests that pick their own vreg numbers, such as 40 to 85,
    // first raise the counter to 100 so that a variable made by a pass cannot collide with them.
    cfg->vreg_counter = 32;
    cfg->r4_stack_type = EVAL_STACK_FLOAT32;
    cfg->float32_kept = 1;
    for (int i = 0; i < blocks; ++i) {
        VornBasicBlock *bb = new_bb(cfg);
        if (!bbs.empty())
            bbs.back()->next_bb = bb;
        bbs.push_back(bb);
    }
    // front() needs an element, so a unit must have at least one block.
    cfg->entry_bb = cfg->cbb = bbs.front();
}

MidUnit::~MidUnit() { vorn_destroy_compile(cfg); }

void MidUnit::edges(std::initializer_list<std::pair<int, int>> list)
{
    for (auto [from, to] : list)
        vorn_link_bblock(cfg, bbs[from], bbs[to]);
}

// Depth-first numbering in successor order (the driver's order); blocks not reached keep dfn 0
// and leave the numbered set.
void MidUnit::order()
{
    cfg->bblocks_by_dfn = static_cast<VornBasicBlock **>(
        vorn_mempool_alloc0(cfg->mempool, static_cast<uint32_t>(sizeof(VornBasicBlock *) * (bbs.size() + 1))));
    // Numbers from an earlier call must go first. The entry's own number is 0 too, so dfn 0 alone
    // does not mark a block as unreached.
    for (VornBasicBlock *bb : bbs)
        bb->dfn = 0;
    // Indexed by block_number, which must therefore be below bbs.size() for each block reached.
    std::vector<bool> seen(bbs.size());
    std::vector<std::pair<VornBasicBlock *, int>> stack{{cfg->entry_bb, 0}};
    seen[cfg->entry_bb->block_number] = true;
    cfg->bblocks_by_dfn[0] = cfg->entry_bb;
    int32_t dfn = 0;
    while (!stack.empty()) {
        // These are references into the stack. The push_back below may reallocate it, so next is
        // advanced before the push and neither name is used after it.
        auto &[bb, next] = stack.back();
        if (next >= bb->out_count) {
            stack.pop_back();
            continue;
        }
        VornBasicBlock *out = bb->out_bb[next++];
        if (seen[out->block_number])
            continue;
        seen[out->block_number] = true;
        out->dfn = ++dfn;
        cfg->bblocks_by_dfn[dfn] = out;
        stack.push_back({out, 0});
    }
    cfg->num_bblocks = static_cast<uint32_t>(dfn + 1);
}

VornInst *MidUnit::ins(int opcode, int dreg, int sreg1, int sreg2)
{
    VornInst *i = vorn_inst_new(cfg, opcode);
    i->dreg = dreg;
    i->sreg1 = sreg1;
    i->sreg2 = sreg2;
    return i;
}

VornInst *MidUnit::add(int b, int opcode, int dreg, int sreg1, int sreg2)
{
    VornInst *i = ins(opcode, dreg, sreg1, sreg2);
    add_ins(bbs[b], i);
    return i;
}

std::vector<int> MidUnit::ops(int b) const
{
    std::vector<int> out;
    for (VornInst *i = bbs[b]->code; i; i = i->next)
        out.push_back(i->opcode);
    return out;
}

std::vector<std::string> listing(const VornBasicBlock *bb)
{
    std::vector<std::string> out;
    for (VornInst *i = bb->code; i; i = i->next) {
        if (i->opcode == OP_NOP)
            continue;
        bool exc = (i->opcode >= OP_COND_EXC_EQ && i->opcode <= OP_COND_EXC_NC) ||
                   (i->opcode >= OP_COND_EXC_IEQ && i->opcode <= OP_COND_EXC_INC);
        // A constant's value is in inst_c0, not here: an i8const of 7 into vreg 54 lists as
        // "i8const 54 -1 -1 0".
        std::string last = exc ? std::string(i->inst_exc_name) : std::to_string(i->inst_imm);
        out.push_back(std::string(vorn_inst_name(i->opcode)) + " " + std::to_string(i->dreg) + " " +
                      std::to_string(i->sreg1) + " " + std::to_string(i->sreg2) + " " + last);
    }
    return out;
}
