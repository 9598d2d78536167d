// Block helpers of the branch passes (jit-branch-opts.h): merging a block into its only
// predecessor, taking a block out of the layout list, first and last real instruction, and the
// branch-opcode classes. A merged or removed block is left empty, with no edges and no layout
// successor, so a walk that still holds it ends there.
#include "jit/opt/jit-branch-opts.h"

#include "eglib/glib.h"
#include "jit/ir/jit-cfg.h"
#include "jit/codegen/jit-codegen.h"

bool vorn_is_branch(int op) { return vorn_is_cond_branch(op) || op == OP_BR || op == OP_BR_REG || op == OP_SWITCH; }

VornInst *vorn_bb_first_inst(VornInst *ins, int filter)
{
    for (; ins; ins = ins->next) {
        if ((filter & VORN_FIRST_FILTER_IL_SEQ_POINT) && ins->opcode == OP_IL_SEQ_POINT)
            continue;
        if ((filter & VORN_FIRST_FILTER_NOP) && ins->opcode == OP_NOP)
            continue;
        return ins;
    }
    return nullptr;
}

VornInst *vorn_bb_last_inst(VornInst *ins)
{
    while (ins && (ins->opcode == OP_NOP || ins->opcode == OP_IL_SEQ_POINT))
        ins = ins->prev;
    return ins;
}

int br_to_br_un(int opcode)
{
    switch (opcode) {
    case OP_LONG_BGT: return OP_LONG_BGT_UN;
    case OP_LONG_BLE: return OP_LONG_BLE_UN;
    case OP_INT_BGT: return OP_INT_BGT_UN;
    case OP_INT_BLE: return OP_INT_BLE_UN;
    default: g_assert_not_reached();
    }
}

void vorn_remove_bblock(VornCfg *cfg, VornBasicBlock *bb)
{
    VornBasicBlock *tmp_bb = cfg->entry_bb;
    while (tmp_bb && tmp_bb->next_bb != bb)
        tmp_bb = tmp_bb->next_bb;
    g_assert(tmp_bb);
    tmp_bb->next_bb = bb->next_bb;
}

static bool is_switch_table(const VornInst *ins)
{
    return ins->opcode == OP_SWITCH || ins->opcode == OP_JUMP_TABLE ||
           ((ins->opcode == OP_AOTCONST || ins->opcode == OP_GOT_ENTRY) && ins->inst_c1 == VORN_PATCH_INFO_SWITCH);
}

// The handler calls and jump tables of bb all lead to bbn, the block appended to it: they go.
static void drop_calls_and_tables(VornBasicBlock *bb, VornBasicBlock *bbn)
{
    // Without either the walk finds nothing: a block that grows by merging stays linear.
    if (!bb->calls_handler && !bb->uses_jump_table)
        return;
    for (VornInst *inst = bb->code; inst; inst = inst->next) {
        if (bb->calls_handler && inst->opcode == OP_CALL_HANDLER) {
            g_assert(inst->inst_target_bb == bbn);
            vorn_nullify_ins(inst);
        } else if (bb->uses_jump_table && is_switch_table(inst)) {
            auto *table = static_cast<VornSwitchTable *>(inst->inst_p0);
            for (int32_t i = 0; i < table->table_size; ++i) {
                g_assert(table->table [i] == bbn || !table->table [i]);
                table->table[i] = nullptr;
            }
        }
    }
}

static void append_code(VornBasicBlock *bb, VornBasicBlock *bbn)
{
    if (!bbn->code)
        return;
    if (bb->last_ins) {
        bb->last_ins->next = bbn->code;
        bbn->code->prev = bb->last_ins;
    } else {
        bb->code = bbn->code;
    }
    bb->last_ins = bbn->last_ins;
}

// bbn leaves the layout list: directly after bb, else found from the entry.
static void unlink_from_layout(VornCfg *cfg, VornBasicBlock *bb, VornBasicBlock *bbn)
{
    if (bb->next_bb == bbn) {
        bb->next_bb = bbn->next_bb;
        return;
    }
    for (VornBasicBlock *tmp = cfg->entry_bb; tmp; tmp = tmp->next_bb)
        if (tmp->next_bb == bbn) {
            tmp->next_bb = bbn->next_bb;
            return;
        }
}

static void append_br(VornCfg *cfg, VornBasicBlock *bb, VornBasicBlock *target)
{
    VornInst *br = vorn_inst_new(cfg, OP_BR);
    br->inst_target_bb = target;
    br->cil_code = bb->cil_code;
    add_ins(bb, br);
}

void vorn_merge_basic_blocks(VornCfg *cfg, VornBasicBlock *bb, VornBasicBlock *bbn)
{
    VornInst *last = bb->last_ins;
    bool false_arm = last && vorn_is_cond_branch(last->opcode) && last->inst_false_bb == bbn && bb->out_count == 2;
    if (false_arm)
        g_assert(vorn_bblocks_linked(bb, bbn) && bbn->in_count == 1 && bbn->in_bb [0] == bb);
    else
        g_assert(bb->out_count == 1 && bbn->in_count == 1 && bb->out_bb [0] == bbn && bbn->in_bb [0] == bb);
    bb->has_array_access |= bbn->has_array_access;
    bb->extended |= bbn->extended;
    vorn_unlink_bblock(cfg, bb, bbn);
    while (bbn->out_count) {
        VornBasicBlock *succ = bbn->out_bb[0];
        vorn_link_bblock(cfg, bb, succ);
        vorn_unlink_bblock(cfg, bbn, succ);
    }
    drop_calls_and_tables(bb, bbn);
    if (last && vorn_is_cond_branch(last->opcode) && last->inst_true_bb == bbn) {
        vorn_nullify_ins(last); // both arms lead to bbn
    } else if (last && vorn_is_cond_branch(last->opcode)) {
        g_assert(bb->last_ins->inst_false_bb == bbn);
        last->inst_false_bb = nullptr;
        bb->extended = 1;
    } else if (last && (last->opcode == OP_SWITCH || last->opcode == OP_BR || last->opcode == OP_BR_REG)) {
        vorn_nullify_ins(last);
    }
    bb->calls_handler |= bbn->calls_handler;
    bb->uses_jump_table |= bbn->uses_jump_table;
    append_code(bb, bbn);
    unlink_from_layout(cfg, bb, bbn);
    bbn->code = bbn->last_ins = nullptr;
    bbn->next_bb = nullptr;
    VornInst *tail = vorn_bb_last_inst(bb->last_ins);
    if (bb->out_count == 1 && bb->out_bb[0] != bb->next_bb && !(tail && vorn_is_branch(tail->opcode)))
        append_br(cfg, bb, bb->out_bb[0]);
}
