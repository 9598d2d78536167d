// The emission recorders and the growable code buffer (jit-codegen.h), apart from vorn_codegen so
// that emitters tested alone link without the code placement's services. Lists are built newest
// first from pool nodes, so each record costs O(1) however many the IL asks for; vorn_codegen
// turns them into code order once emission is over.
#include <cstring>

#include "eglib/glib.h"
#include "engine/unwind/unwind.h"
#include "jit/ir/jit-cfg.h"
#include "jit/codegen/jit-codegen.h"
#include "metadata/image/mempool.h"

namespace {

template <class Node> Node *pool_node(VornCfg *cfg, void *data)
{
    auto *n = static_cast<Node *>(vorn_mempool_alloc0(cfg->mempool, sizeof(Node)));
    n->data = data;
    return n;
}

GSList *pool_prepend(VornCfg *cfg, GSList *list, void *data)
{
    GSList *n = pool_node<GSList>(cfg, data);
    n->next = list;
    return n;
}

GList *pool_prepend(VornCfg *cfg, GList *list, void *data)
{
    GList *n = pool_node<GList>(cfg, data);
    n->next = list;
    if (list)
        list->prev = n;
    return n;
}

const char *unwind_reg_name(int reg)
{
    static const char *const names[] = {"rax", "rcx", "rdx", "rbx", "rsp", "rbp", "rsi", "rdi", "r8",
                                        "r9",  "r10", "r11", "r12", "r13", "r14", "r15", "rip"};
    return reg >= 0 && reg < (int)(sizeof(names) / sizeof(names[0])) ? names[reg] : "unknown";
}

void print_unwind_op(int when, int op, int reg, int val)
{
    switch (op) {
    case DW_CFA_def_cfa:
        vorneg_g_print("CFA: [%x] def_cfa: %s+0x%x\n", when, unwind_reg_name(reg), val);
        break;
    case DW_CFA_def_cfa_register:
        vorneg_g_print("CFA: [%x] def_cfa_reg: %s\n", when, unwind_reg_name(reg));
        break;
    case DW_CFA_def_cfa_offset:
        vorneg_g_print("CFA: [%x] def_cfa_offset: 0x%x\n", when, val);
        break;
    case DW_CFA_offset:
        vorneg_g_print("CFA: [%x] offset: %s at cfa-0x%x\n", when, unwind_reg_name(reg), -val);
        break;
    default:
        break;
    }
}

// Operations without a register operand are recorded with register 0 whatever the caller passed
// (the back end passes -1), so the encoder never maps a meaningless register number.
bool op_names_register(int op)
{
    return op != DW_CFA_def_cfa_offset && op != DW_CFA_remember_state && op != DW_CFA_restore_state &&
           op != DW_CFA_vorn_advance_loc_to_epilogue;
}

} // namespace

int32_t vorn_code_buffer_grown_size(int32_t capacity, int64_t need)
{
    // Doubled plus the slack until twice the previous capacity reaches the need, which then fits
    // with the slack to spare.
    int64_t size = capacity, previous;
    do {
        previous = size;
        size = 2 * size + VORN_CODE_BUFFER_SLACK;
    } while (2 * previous < need);
    g_assert(size <= INT32_MAX);
    return (int32_t)size;
}

uint8_t *mini_realloc_code_slow(VornCfg *cfg, int size)
{
    int64_t need = (int64_t)cfg->code_length + size;
    if (need > (int64_t)cfg->code_size - VORN_CODE_BUFFER_SLACK) {
        int32_t grown = vorn_code_buffer_grown_size(cfg->code_size, need);
        auto *buffer = static_cast<uint8_t *>(vorneg_realloc(cfg->native_code, (size_t)grown));
        cfg->native_code = buffer;
        cfg->code_size = grown;
        cfg->stat_code_reallocs++;
    }
    return cfg->native_code + cfg->code_length;
}

void vorn_add_patch_info(VornCfg *cfg, int ip, int type, const void *target)
{
    if (type == VORN_PATCH_INFO_NONE)
        return;
    VornJumpInfo *ji = vorn_patch_info_new(cfg->mempool, ip, type, target);
    ji->next = cfg->patches;
    cfg->patches = ji;
}

void vorn_add_seq_point(VornCfg *cfg, VornBasicBlock *bb, VornInst *ins, int native_offset)
{
    ins->inst_offset = native_offset;
    if (!cfg->seq_point_list)
        cfg->seq_point_list = vorneg_g_ptr_array_new();
    vorneg_g_ptr_array_add(cfg->seq_point_list, ins);
    if (bb) {
        bb->seq_points = pool_prepend(cfg, bb->seq_points, ins);
        bb->last_seq_point = ins;
    }
}

void vorn_add_var_location(VornCfg *cfg, VornInst *var, bool is_reg, int reg, int offset, int from, int to)
{
    if (is_reg)
        g_assert(offset == 0);
    bool is_this = cfg->args && var == cfg->args[0];
    if (!is_this && var != cfg->rgctx_var)
        return;
    auto *loc = static_cast<VornVarLocation *>(vorn_mempool_alloc0(cfg->mempool, sizeof(VornVarLocation)));
    *loc = {is_reg, reg, offset, from, to};
    if (var == cfg->rgctx_var)
        cfg->rgctx_locations = pool_prepend(cfg, cfg->rgctx_locations, loc);
    else
        cfg->this_locations = pool_prepend(cfg, cfg->this_locations, loc);
}

void vorn_cfg_add_try_hole(VornCfg *cfg, VornExceptionClause *clause, uint8_t *code, VornBasicBlock *bb)
{
    auto *hole = static_cast<VornTryHoleRecord *>(vorn_mempool_alloc0(cfg->mempool, sizeof(VornTryHoleRecord)));
    hole->clause = clause;
    hole->basic_block = bb;
    hole->start_offset = (int32_t)(code - cfg->native_code);
    cfg->try_hole_list = pool_prepend(cfg, cfg->try_hole_list, hole);
}

void vorn_emit_unwind_op(VornCfg *cfg, int code_offset, int op, int reg, int value)
{
    auto *u = static_cast<VornUnwindOp *>(vorn_mempool_alloc0(cfg->mempool, sizeof(VornUnwindOp)));
    u->op = (uint8_t)op;
    u->reg = (uint16_t)(op_names_register(op) ? reg : 0);
    u->val = value;
    u->when = (uint32_t)code_offset;
    cfg->unwind_ops = pool_prepend(cfg, cfg->unwind_ops, u);
    if (cfg->verbose == 2)
        print_unwind_op(code_offset, op, reg, value);
}

