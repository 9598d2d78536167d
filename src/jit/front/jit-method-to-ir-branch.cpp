// Importer handlers for the control transfers inside a method: unconditional and conditional
// branches, switch, and return. Each ends the current block, links it to its successors, spills
// values left on the stack into the successors' temporaries and tells the main loop how the
// next block starts (new_block_pending 1: the block at the next offset; 2: the fall-through
// chosen here). Targets go through vorn_jit_import_block_at, so an offset outside the body is invalid IL.
#include <cstring>
#include <initializer_list>

#include "eglib/glib.h"
#include "engine/patch/jump-info.h"
#include "jit/front/jit-calls.h"
#include "jit/codegen/jit-codegen.h"
#include "jit/front/jit-profiler.h"
#include "jit/front/jit-import-emit.h"
#include "jit/front/jit-import-state.h"
#include "jit/front/jit-method-to-ir-eh.h"
#include "marshal/wrappers/wrapper-types.h"
#include "metadata/class/class-internals.h"
#include "metadata/image/mempool.h"
#include "metadata/types/method-signature.h"
#include "metadata/types/metadata-types.h"
#include "metadata/il/opcodes.h"

// The short branch forms are the long forms minus this.
constexpr int SHORT_BRANCH_DELTA = VORN_CEE_BR - VORN_CEE_BR_S;
static_assert(VORN_CEE_BEQ - VORN_CEE_BEQ_S == SHORT_BRANCH_DELTA);
static_assert(VORN_CEE_BLT_UN - VORN_CEE_BLT_UN_S == SHORT_BRANCH_DELTA);

// The block at addr; null (invalid IL) outside the body or when the transfer there breaks the
// clause rules.
static VornBasicBlock *block_at_offset(VornImportState *st, int64_t offset)
{
    return vorn_jit_import_transfer_ok(st, offset) ? vorn_jit_import_block_at(st, offset) : nullptr;
}

static VornBasicBlock *block_at(VornImportState *st, const uint8_t *addr) { return block_at_offset(st, addr - st->start); }

static VornImportResult end_block_unconditionally(VornImportState *st)
{
    st->sp = st->stack_start;
    st->new_block_pending = 1;
    return IMPORT_OK;
}

static VornImportResult op_br(VornImportState *st)
{
    VornCfg *cfg = st->cfg;
    VornBasicBlock *target = block_at(st, st->target);
    if (!target)
        return IMPORT_UNVERIFIED;
    VornInst *ins = vorn_inst_new(cfg, OP_BR);
    ins->inst_target_bb = target;
    vorn_link_bblock(cfg, cfg->cbb, target);
    if (!vorn_jit_import_spill_stack(st, import_depth(st)))
        return IMPORT_UNVERIFIED;
    add_ins(cfg->cbb, ins);
    st->inline_cost += 10;
    return end_block_unconditionally(st);
}

static VornBasicBlock **block_pair(VornCfg *cfg, VornBasicBlock *taken, VornBasicBlock *fallthrough)
{
    auto **pair = static_cast<VornBasicBlock **>(vorn_mempool_alloc0(cfg->mempool, sizeof(VornBasicBlock *) * 2));
    pair[0] = taken;
    pair[1] = fallthrough;
    return pair;
}

static VornImportResult end_conditional(VornImportState *st, VornBasicBlock *next)
{
    st->sp = st->stack_start;
    st->new_block_pending = 2;
    st->pending_block = next;
    st->inline_cost += 10;
    return IMPORT_OK;
}

static VornImportResult op_brtrue_brfalse(VornImportState *st)
{
    VornCfg *cfg = st->cfg;
    VornInst *cond = st->sp[-1];
    // Float conditions of either width have no integer compare (ECMA-335 III.3.17-18).
    if (cond->type == EVAL_STACK_VALUETYPE || cond->type == EVAL_STACK_FLOAT64 || cond->type == EVAL_STACK_FLOAT32)
        return IMPORT_UNVERIFIED;
    VornBasicBlock *target = block_at(st, st->target);
    VornBasicBlock *next = block_at(st, st->next_ip);
    if (!target || !next)
        return IMPORT_UNVERIFIED;
    vorn_link_bblock(cfg, cfg->cbb, target);
    vorn_link_bblock(cfg, cfg->cbb, next);
    --st->sp;
    if (!vorn_jit_import_spill_stack(st, import_depth(st)))
        return IMPORT_UNVERIFIED;
    VornInst *cmp = vorn_inst_new(cfg, OP_ICOMPARE_IMM);
    cmp->sreg1 = cond->dreg;
    cmp->inst_imm = 0;
    type_from_op(cfg, cmp, cond, nullptr);
    if (cmp->type == EVAL_STACK_INVALID)
        return IMPORT_UNVERIFIED;
    add_ins(cfg->cbb, cmp);
    bool is_false = st->opcode == VORN_CEE_BRFALSE || st->opcode == VORN_CEE_BRFALSE_S;
    VornInst *br = vorn_inst_new(cfg, is_false ? VORN_CEE_BEQ : VORN_CEE_BNE_UN);
    type_from_op(cfg, br, cond, nullptr);
    br->inst_many_bb = block_pair(cfg, target, next);
    add_ins(cfg->cbb, br);
    return end_conditional(st, next);
}

static VornImportResult op_compare_branch(VornImportState *st)
{
    VornCfg *cfg = st->cfg;
    int op = st->opcode < VORN_CEE_BR ? st->opcode + SHORT_BRANCH_DELTA : st->opcode;
    VornInst *br = vorn_inst_new(cfg, op);
    st->sp -= 2;
    VornInst *cmp = vorn_inst_new(cfg, OP_COMPARE);
    cmp->sreg1 = st->sp[0]->dreg;
    cmp->sreg2 = st->sp[1]->dreg;
    // The operands' own kinds must compare (int32 never with int64) before either is widened.
    type_from_op(cfg, cmp, st->sp[0], st->sp[1]);
    if (cmp->type == EVAL_STACK_INVALID)
        return IMPORT_UNVERIFIED;
    add_widen_op(cfg, cmp, &st->sp[0], &st->sp[1]);
    cmp->opcode = OP_COMPARE;
    type_from_op(cfg, cmp, st->sp[0], st->sp[1]);
    type_from_op(cfg, br, st->sp[0], st->sp[1]);
    VornBasicBlock *target = block_at(st, st->target);
    VornBasicBlock *next = block_at(st, st->next_ip);
    if (!target || !next)
        return IMPORT_UNVERIFIED;
    vorn_link_bblock(cfg, cfg->cbb, target);
    vorn_link_bblock(cfg, cfg->cbb, next);
    br->inst_many_bb = block_pair(cfg, target, next);
    if (!vorn_jit_import_spill_stack(st, import_depth(st)))
        return IMPORT_UNVERIFIED;
    add_ins(cfg->cbb, cmp);
    add_ins(cfg->cbb, br);
    return end_conditional(st, next);
}

// --- switch ------------------------------------------------------------------------------------

static void emit_switch_dispatch(VornImportState *st, VornInst *selector, VornSwitchTable *table, int32_t vregs)
{
    VornCfg *cfg = st->cfg;
    int32_t offset = vregs, target = vregs + 1, base = vregs + 2, sum = vregs + 3;
    vorn_jit_import_emit(cfg, OP_SHL_IMM, offset, selector->dreg, -1, 0)->inst_imm = 3;
    vorn_jit_import_emit(cfg, OP_ZEXT_I4, offset, offset, -1, 0);
    VornInst *t = vorn_jit_import_emit(cfg, cfg->aot_mode ? OP_AOTCONST : OP_JUMP_TABLE, base, -1, -1, 0);
    t->inst_p0 = table;
    t->inst_c1 = VORN_PATCH_INFO_SWITCH;
    vorn_jit_import_emit(cfg, OP_LONG_ADD, sum, base, offset, 0);
    vorn_jit_import_emit(cfg, OP_LOAD_MEMBASE, target, sum, -1, 0)->inst_offset = 0;
    vorn_jit_import_emit(cfg, OP_BR_REG, -1, target, -1, 0);
}

static VornImportResult op_switch(VornImportState *st)
{
    VornCfg *cfg = st->cfg;
    int32_t vregs = cfg->vreg_counter;
    cfg->vreg_counter += 4;
    VornInst *selector = *--st->sp;
    if (selector->type != EVAL_STACK_INT32 && selector->type != EVAL_STACK_NATIVE_INT)
        return IMPORT_UNVERIFIED;
    uint32_t n = st->token;
    VornBasicBlock *dflt = block_at(st, st->next_ip);
    if (!dflt)
        return IMPORT_UNVERIFIED;
    dflt->flags |= BB_INDIRECT_TARGET;
    auto **targets = static_cast<VornBasicBlock **>(vorn_mempool_alloc0(cfg->mempool, sizeof(VornBasicBlock *) * (n + 1)));
    const uint8_t *entries = st->ip + 5;
    for (uint32_t i = 0; i < n; ++i) {
        int32_t disp;
        memcpy(&disp, entries + 4 * static_cast<size_t>(i), 4);
        targets[i] = block_at_offset(st, (st->next_ip - st->start) + static_cast<int64_t>(disp));
        if (!targets[i]) {
            st->ip = entries + 4 * static_cast<size_t>(i);
            return IMPORT_UNVERIFIED;
        }
        targets[i]->flags |= BB_INDIRECT_TARGET;
    }
    VornBasicBlock *cur = cfg->cbb;
    if (import_depth(st)) {
        vorn_link_bblock(cfg, cur, dflt);
        for (uint32_t i = 0; i < n; ++i)
            vorn_link_bblock(cfg, cur, targets[i]);
        if (!vorn_jit_import_spill_stack(st, import_depth(st)))
            return IMPORT_UNVERIFIED;
        vorn_unlink_bblock(cfg, cur, dflt);
        for (uint32_t i = 0; i < n; ++i)
            vorn_unlink_bblock(cfg, cur, targets[i]);
    } else if (!vorn_jit_import_entry_depth_matches(dflt, 0)) {
        return IMPORT_UNVERIFIED;
    } else {
        for (uint32_t i = 0; i < n; ++i)
            if (!vorn_jit_import_entry_depth_matches(targets[i], 0))
                return IMPORT_UNVERIFIED;
    }
    vorn_jit_import_emit(cfg, OP_ICOMPARE_IMM, -1, selector->dreg, -1, 0)->inst_imm = n;
    VornInst *check = vorn_jit_import_emit(cfg, OP_INT_BGE_UN, -1, -1, -1, 0);
    check->inst_many_bb = block_pair(cfg, dflt, nullptr);
    vorn_link_bblock(cfg, cur, dflt);
    VornBasicBlock *dispatch = new_bb(cfg);
    dispatch->outer_il_offset = cfg->outer_il_offset;
    dispatch->region = -1;
    check->inst_false_bb = dispatch;
    vorn_link_bblock(cfg, cur, dispatch);
    cur->next_bb = dispatch;
    cfg->cbb = dispatch;
    for (uint32_t i = 0; i < n; ++i)
        vorn_link_bblock(cfg, dispatch, targets[i]);
    auto *table = static_cast<VornSwitchTable *>(vorn_mempool_alloc0(cfg->mempool, sizeof(VornSwitchTable)));
    table->table = targets;
    table->table_size = static_cast<int32_t>(n);
    dispatch->uses_jump_table = 1;
    emit_switch_dispatch(st, selector, table, vregs);
    st->inline_cost += 20;
    return end_block_unconditionally(st);
}

// --- return ------------------------------------------------------------------------------------

static VornImportResult op_ret(VornImportState *st)
{
    VornCfg *cfg = st->cfg;
    VornType *ret_type = st->sig->ret;
    bool has_value = !(ret_type->type == VORN_TYPE_VOID && !ret_type->byref);
    // A method that never returns has no ret; reaching one is invalid IL, and so is one that
    // would leave a try, handler or filter block (ECMA-335 III.3.57).
    if (import_depth(st) != (has_value ? 1 : 0) || method_does_not_return(st->method) ||
        vorn_il_offset_protected(st->header, st->ip - st->start))
        return IMPORT_UNVERIFIED;
    // The LMF goes before the value is moved into the return register: the pop uses registers.
    if (cfg->lmf_var && st->method == cfg->method && cfg->cbb->in_count && (!cfg->llvm_only || cfg->deopt_mode))
        emit_pop_lmf(cfg);
    if (has_value && st->inlinee) {
        VornInst *value = convert_value(cfg, ret_type, *--st->sp);
        bool checked = st->method->wrapper_type == VORN_WRAPPER_NONE || st->method->dynamic;
        if (!st->inline_return_var || (checked && target_type_is_incompatible(cfg, ret_type, value)))
            return IMPORT_UNVERIFIED;
        if (cfg->cbb->in_count) {
            vorn_jit_import_store_var(cfg, st->inline_return_var, value);
            cfg->ret_var_set = 1;
        }
    } else if (has_value) {
        // The main loop marks only empty-stack offsets: the ret of a value gets its own point,
        // a single-step location, unless the debug information's points decide them.
        if (st->emit_seq_points && !cfg->symbol_seq_points)
            vorn_jit_import_append_seq_point(cfg, cfg->cbb, st->ip - st->start, VORN_INST_SEQ_POINT_INTR);
        VornInst *value = convert_value(cfg, ret_type, *--st->sp);
        // Runtime-made wrappers (the collector's allocators) return an object they built at an
        // address they hold as a native int.
        if (st->method->wrapper_type != VORN_WRAPPER_NONE && value->type == EVAL_STACK_NATIVE_INT &&
            vorn_type_is_reference(ret_type))
            value->type = EVAL_STACK_OBJECT;
        if (target_type_is_incompatible(cfg, ret_type, value) || (!cfg->ret && !cfg->vret_addr))
            return IMPORT_UNVERIFIED;
        if (!st->detached_before_ret)
            mini_profiler_emit_leave(cfg, value);
        emit_setret(cfg, value);
    } else if (!st->detached_before_ret) {
        mini_profiler_emit_leave(cfg, nullptr);
    }
    VornInst *br = vorn_inst_new(cfg, OP_BR);
    br->inst_target_bb = st->end_bb;
    add_ins(cfg->cbb, br);
    vorn_link_bblock(cfg, cfg->cbb, st->end_bb);
    return end_block_unconditionally(st);
}

void vorn_import_register_branches(VornImportHandler *t)
{
    t[VORN_CEE_BR] = t[VORN_CEE_BR_S] = op_br;
    for (int op : {VORN_CEE_BRFALSE, VORN_CEE_BRTRUE, VORN_CEE_BRFALSE_S, VORN_CEE_BRTRUE_S})
        t[op] = op_brtrue_brfalse;
    for (int op = VORN_CEE_BEQ; op <= VORN_CEE_BLT_UN; ++op)
        t[op] = t[op - SHORT_BRANCH_DELTA] = op_compare_branch;
    t[VORN_CEE_SWITCH] = op_switch;
    t[VORN_CEE_RET] = op_ret;
}
