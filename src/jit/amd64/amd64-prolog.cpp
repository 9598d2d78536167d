// Prolog and epilog emission (amd64-prolog.h). Frame offsets come from frame layout: slots are
// relative to frame_reg, callee-saved registers are stored from arch.reg_save_area_offset up in
// increasing register order, and the prolog and epilog walk them in the same order.
#include "jit/amd64/amd64-prolog.h"

#include "eglib/glib.h"
#include "engine/runtime/debug-options.h"
#include "engine/runtime/jit-tls.h"
#include "engine/patch/jump-info.h"
#include "jit/amd64/amd64-call-info.h"
#include "arch/amd64/amd64-cpu.h"
#include "jit/amd64/amd64-desc.h"
#include "jit/amd64/amd64-emit-services.h"
#include "arch/amd64/amd64-encoder.h"
#include "jit/amd64/amd64-frame.h"
#include "jit/amd64/amd64-patch.h"
#include "jit/ir/jit-cfg.h"
#include "jit/codegen/jit-codegen.h"
#include "metadata/class/class-internals.h"
#include "metadata/il/method-header.h"

namespace {

constexpr int RAX = 0, RCX = 1, RSP = 4, RBP = 5, RDI = 7, R10 = 10, R11 = 11;
constexpr int min_code_size = 1024;
constexpr int branch_estimate_block_limit = 800;
constexpr int loop_alignment_pad = 8;
constexpr uint64_t init_stacks_pattern = 0x2a2a2a2a2a2a2a2aULL;

int32_t align_up(int32_t v, int32_t a) { return (v + a - 1) & ~(a - 1); }
int offset_of(VornCfg *cfg, const uint8_t *code) { return (int)(code - cfg->native_code); }

void unwind(VornCfg *cfg, const uint8_t *code, int op, int reg, int value)
{
    vorn_emit_unwind_op(cfg, offset_of(cfg, code), op, reg, value);
}

void set_cfa(VornCfg *cfg, const uint8_t *code, int reg, int offset)
{
    cfg->cur_cfa_reg = reg;
    cfg->cur_cfa_offset = offset;
    unwind(cfg, code, DW_CFA_def_cfa, reg, offset);
}

void check_code(VornCfg *cfg, const uint8_t *code)
{
    g_assert(code <= (cfg->native_code + cfg->code_size));
    cfg->code_length = offset_of(cfg, code);
    g_assert((uint32_t)cfg->code_length <= (uint32_t)cfg->code_size);
}

// With the frame pointer the frame is 16-aligned below the pushed rbp; without it, the frame plus
// the return address keeps rsp 16-aligned.
int32_t frame_alloc_size(VornCfg *cfg)
{
    if (!cfg->arch.omit_fp) {
        cfg->stack_offset += align_up(cfg->param_area, 8);
        int32_t alloc = align_up(cfg->stack_offset, 16);
        cfg->arch.sp_fp_offset = alloc;
        return alloc;
    }
    g_assert(cfg->param_area == 0);
    int32_t alloc = align_up(cfg->stack_offset, 8);
    return alloc % 16 == 0 ? alloc + 8 : alloc;
}

// The frame filled with 0x2a bytes; rdi and rcx are parked below rsp meanwhile.
void emit_init_stacks(uint8_t *&code, int32_t alloc)
{
    amd64_mov_membase_reg(code, RSP, -8, RDI, 8);
    amd64_mov_membase_reg(code, RSP, -16, RCX, 8);
    amd64_mov_reg_imm64(code, RAX, init_stacks_pattern);
    amd64_mov_reg_imm(code, RCX, alloc / 8);
    amd64_mov_reg_reg(code, RDI, RSP, 8);
    amd64_cld(code);
    amd64_rep_stos(code, 8);
    amd64_mov_reg_membase(code, RDI, RSP, -8, 8);
    amd64_mov_reg_membase(code, RCX, RSP, -16, 8);
}

// Callee-saved registers in save order with their slot offsets; `f(reg, offset)`.
template <class F> void for_each_saved_reg(VornCfg *cfg, F f)
{
    int32_t o = cfg->arch.reg_save_area_offset;
    for (int reg = 0; reg < 16; reg++) {
        if (!(AMD64_CALLEE_SAVED_REGS & (1u << reg)) || !(cfg->arch.saved_iregs & (1u << reg)))
            continue;
        f(reg, o);
        o += 8;
    }
}

void emit_saves(VornCfg *cfg, uint8_t *&code)
{
    for_each_saved_reg(cfg, [&](int reg, int32_t o) {
        amd64_mov_membase_reg(code, cfg->frame_reg, o, reg, 8);
        int value = cfg->arch.omit_fp ? o - cfg->cur_cfa_offset : o - 16;
        unwind(cfg, code, DW_CFA_offset, reg, value);
    });
}

bool saves_lmf(VornCfg *cfg) { return cfg->method && cfg->method->save_lmf; }

int32_t max_epilog_size(VornCfg *cfg)
{
    return AMD64_MAX_EPILOG_SIZE + (saves_lmf(cfg) ? AMD64_LMF_EPILOG_EXTRA : 0);
}

// The frame slot of a word of the method's last-managed-frame record.
Amd64Operand lmf_word(VornCfg *cfg, size_t field)
{
    VornInst *lmf = cfg->lmf_var;
    g_assert(lmf && lmf->opcode == OP_REGOFFSET);
    return amd64_mem(lmf->inst_basereg, (int32_t)lmf->inst_offset + (int32_t)field);
}

// The record's rsp and rbp words hold this frame's; its other words are written by the record's
// push in the method's code. Without the frame pointer the caller's rbp lives only there.
void emit_lmf_frame(VornCfg *cfg, uint8_t *&code)
{
    amd64_mov_rm_reg(code, lmf_word(cfg, offsetof(VornLmf, rsp)), RSP, 8);
    amd64_mov_rm_reg(code, lmf_word(cfg, offsetof(VornLmf, rbp)), RBP, 8);
    if (cfg->arch.omit_fp)
        unwind(cfg, code, DW_CFA_offset, RBP,
               (int32_t)cfg->lmf_var->inst_offset + (int32_t)offsetof(VornLmf, rbp) - cfg->cur_cfa_offset);
}

// Per block, an upper bound of its code size for the branch estimate.
void estimate_block_lengths(VornCfg *cfg)
{
    if (!(cfg->opt & VORN_OPT_BRANCH) || cfg->max_block_num >= branch_estimate_block_limit)
        return;
    for (VornBasicBlock *bb = cfg->entry_bb; bb; bb = bb->next_bb) {
        int32_t len = (cfg->opt & VORN_OPT_LOOP) && bb->is_loop_head ? loop_alignment_pad : 0;
        for (VornInst *ins = bb->code; ins; ins = ins->next)
            len += vorn_amd64_max_len(ins->opcode);
        if (bb == cfg->entry_bb || bb == cfg->exit_bb)
            len += max_epilog_size(cfg);
        bb->max_length = len;
    }
}

void home_in_memory(uint8_t *&code, const ArgInfo *a, const VornInst *var)
{
    int base = var->inst_basereg;
    int32_t off = (int32_t)var->inst_offset;
    switch (a->storage) {
    case ArgInIReg:
    case ArgGSharedVtInReg:
        amd64_mov_membase_reg(code, base, off, a->reg, 8);
        break;
    case ArgInFloatReg:
        amd64_sse_op(code, X86_SSE_F3, X86_SSE_MOVSD_STORE, a->reg, amd64_mem(base, off));
        break;
    case ArgInDoubleReg:
        amd64_sse_op(code, X86_SSE_F2, X86_SSE_MOVSD_STORE, a->reg, amd64_mem(base, off));
        break;
    case ArgValuetypeInReg:
        for (int q = 0; q < 2; q++) {
            int32_t at = off + 8 * q;
            if (a->pair_storage[q] == ArgInIReg)
                amd64_mov_membase_reg(code, base, at, a->pair_regs[q], 8);
            else if (a->pair_storage[q] == ArgInFloatReg)
                amd64_sse_op(code, X86_SSE_F3, X86_SSE_MOVSD_STORE, a->pair_regs[q], amd64_mem(base, at));
            else if (a->pair_storage[q] == ArgInDoubleReg)
                amd64_sse_op(code, X86_SSE_F2, X86_SSE_MOVSD_STORE, a->pair_regs[q], amd64_mem(base, at));
        }
        break;
    case ArgValuetypeAddrInIReg:
        if (a->pair_storage[0] == ArgInIReg)
            amd64_mov_membase_reg(code, base, off, a->pair_regs[0], 8);
        break;
    case ArgOnStack:
    case ArgValuetypeAddrOnStack:
    case ArgGSharedVtOnStack:
        break;
    default:
        g_assert_not_reached();
    }
}

void home_regvar(uint8_t *&code, const ArgInfo *a, const VornInst *var)
{
    if (a->storage == ArgInIReg) {
        if (var->dreg != a->reg)
            amd64_mov_reg_reg(code, var->dreg, a->reg, 8);
    } else if (a->storage == ArgOnStack) {
        amd64_mov_reg_membase(code, var->dreg, RBP, 16 + a->offset, 8);
    } else if (a->storage == ArgInFloatReg || a->storage == ArgInDoubleReg) {
        if (var->dreg != a->reg)
            amd64_sse_op(code, X86_SSE_NONE, X86_SSE_MOVAPS_LOAD, var->dreg, amd64_reg_op(a->reg));
    } else {
        g_assert_not_reached();
    }
}

void home_arguments(VornCfg *cfg, uint8_t *&code, const CallInfo *cinfo)
{
    for (int i = 0; i < cinfo->nargs; i++) {
        VornInst *var = cfg->args ? cfg->args[i] : nullptr;
        if (!var || (var->flags & VORN_INST_IS_DEAD))
            continue;
        if (var->opcode == OP_REGVAR)
            home_regvar(code, &cinfo->args[i], var);
        else
            home_in_memory(code, &cinfo->args[i], var);
    }
}

VornInst *next_candidate(VornInst *ins)
{
    while (ins && ins->opcode == OP_IL_SEQ_POINT)
        ins = ins->next;
    return ins;
}

void nullify(VornInst *ins)
{
    ins->opcode = OP_NOP;
    ins->dreg = ins->sreg1 = ins->sreg2 = ins->sreg3 = -1;
}

// The reload of an argument right after it was homed, read from the register it came in: a plain
// move, or for an int32 the sign extension the load would have made, since the caller may leave
// anything in the register's upper half and later code relies on an int32 load's being extended.
void reload_from_register(VornInst *ins, int reg)
{
    ins->opcode = ins->opcode == OP_LOADI4_MEMBASE ? OP_SEXT_I4 : OP_MOVE;
    ins->sreg1 = reg;
}

// A load of an argument right after it was homed reads the register it came in.
bool elide_reload(VornInst *ins, const ArgInfo *a, const VornInst *var)
{
    if (var->opcode == OP_REGVAR) {
        if (a->storage == ArgInIReg && ins->opcode == OP_MOVE && ins->sreg1 == var->dreg && ins->dreg == a->reg) {
            nullify(ins);
            return true;
        }
        return false;
    }
    if (a->storage != ArgInIReg || (ins->opcode != OP_LOAD_MEMBASE && ins->opcode != OP_LOADI4_MEMBASE) ||
        ins->inst_basereg != var->inst_basereg || ins->inst_offset != var->inst_offset)
        return false;
    if (ins->dreg == a->reg && ins->opcode == OP_LOAD_MEMBASE) {
        nullify(ins);
        return true;
    }
    bool in_place = ins->dreg == a->reg;
    reload_from_register(ins, a->reg);
    return in_place || ins->dreg == RAX;
}

void elide_argument_reloads(VornCfg *cfg, const CallInfo *cinfo)
{
    VornBasicBlock *bb = cfg->entry_bb;
    if (!bb)
        return;
    VornInst *cand = next_candidate(bb->code);
    if (!cand && bb->next_bb) {
        bb = bb->next_bb;
        cand = next_candidate(bb->code);
    }
    if (!cand || bb->in_count > 1)
        return;
    for (int i = 0; i < cinfo->nargs && cand; i++) {
        VornInst *var = cfg->args ? cfg->args[i] : nullptr;
        if (var && elide_reload(cand, &cinfo->args[i], var))
            cand = next_candidate(cand->next);
    }
}

// Stores r11 into one of the debugger's frame variables.
void store_r11(uint8_t *&code, const VornInst *var)
{
    g_assert(var && var->opcode == OP_REGOFFSET);
    amd64_mov_membase_reg(code, var->inst_basereg, (int32_t)var->inst_offset, R11, 8);
}

// The variables the sequence points read: precompiled code takes the method's sequence-point
// information through a patch and the single-step slot's address out of its first word; JIT code
// gets the addresses of the global single-step and breakpoint trampoline slots, which the
// sequence points call through.
void emit_debugger_vars(VornCfg *cfg, uint8_t *&code)
{
    if (cfg->compile_aot) {
        vorn_add_patch_info(cfg, offset_of(cfg, code), VORN_PATCH_INFO_SEQ_POINT_INFO, cfg->method);
        amd64_mov_reg_rm(code, R11, amd64_riprel(0), 8);
        store_r11(code, cfg->seq_point_info_var);
        amd64_mov_reg_membase(code, R11, R11, 0, 8);
        store_r11(code, cfg->arch.ss_tramp_var);
        return;
    }
    amd64_mov_reg_imm64(code, R11, (uint64_t)(uintptr_t)&ss_trampoline);
    store_r11(code, cfg->arch.ss_tramp_var);
    amd64_mov_reg_imm64(code, R11, (uint64_t)(uintptr_t)&bp_trampoline);
    store_r11(code, cfg->arch.bp_tramp_var);
}

bool returns_native_buffer(VornCfg *cfg, const CallInfo *cinfo)
{
    return cinfo->ret.storage == ArgValuetypeAddrInIReg && cfg->method && cfg->method->signature &&
           cfg->method->signature->pinvoke && cfg->vret_addr;
}

void emit_struct_return_load(VornCfg *cfg, uint8_t *&code, const ArgInfo *ret)
{
    VornInst *slot = cfg->ret;
    for (int q = 0; q < 2; q++) {
        Amd64Operand m = amd64_mem(slot->inst_basereg, (int32_t)slot->inst_offset + 8 * q);
        switch (ret->pair_storage[q]) {
        case ArgNone:
            break;
        case ArgInIReg:
            if (ret->pair_size[q] == 8)
                amd64_mov_reg_rm(code, ret->pair_regs[q], m, 8);
            else if (ret->pair_size[q] == 4)
                amd64_mov_reg_rm(code, ret->pair_regs[q], m, 4);
            else
                amd64_widen(code, ret->pair_regs[q], m, ret->pair_size[q], false, 4);
            break;
        case ArgInFloatReg:
            amd64_sse_op(code, X86_SSE_F3, X86_SSE_MOVSD_LOAD, ret->pair_regs[q], m);
            break;
        case ArgInDoubleReg:
            amd64_sse_op(code, X86_SSE_F2, X86_SSE_MOVSD_LOAD, ret->pair_regs[q], m);
            break;
        default:
            g_assert_not_reached();
        }
    }
}

} // namespace

void amd64_emit_stack_probe_alloc(uint8_t *&code, int32_t size)
{
    if (size <= AMD64_STACK_PROBE_PAGE) {
        amd64_alu_reg_imm(code, X86_SUB, RSP, size, 8);
        return;
    }
    // mov r11d, pages; L: sub rsp, page; test [rsp], esp; dec r11d; jnz L; then the rest, touched
    // too, so the code below starts within a page of a probed address.
    int32_t pages = size / AMD64_STACK_PROBE_PAGE;
    int32_t rest = size % AMD64_STACK_PROBE_PAGE;
    amd64_mov_reg_imm(code, R11, pages);
    uint8_t *loop = code;
    amd64_alu_reg_imm(code, X86_SUB, RSP, AMD64_STACK_PROBE_PAGE, 8);
    amd64_test_rm_reg(code, amd64_mem(RSP, 0), RSP, 4);
    amd64_dec(code, amd64_reg_op(R11), 4);
    amd64_branch8(code, X86_CC_NE, (int8_t)(loop - (code + 2)), false);
    if (rest) {
        amd64_alu_reg_imm(code, X86_SUB, RSP, rest, 8);
        amd64_test_rm_reg(code, amd64_mem(RSP, 0), RSP, 4);
    }
}

void amd64_emit_stack_probe_alloc_reg(uint8_t *&code, int size_reg)
{
    // r11 = size; while r11 > page: sub rsp, page; test [rsp], esp; r11 -= page. Then the rest.
    amd64_mov_reg_reg(code, R11, size_reg, 8);
    amd64_alu_reg_imm(code, X86_CMP, R11, AMD64_STACK_PROBE_PAGE, 8);
    uint8_t *skip = code;
    amd64_branch8(code, X86_CC_LE, 0, false);
    uint8_t *loop = code;
    amd64_alu_reg_imm(code, X86_SUB, RSP, AMD64_STACK_PROBE_PAGE, 8);
    amd64_test_rm_reg(code, amd64_mem(RSP, 0), RSP, 4);
    amd64_alu_reg_imm(code, X86_SUB, R11, AMD64_STACK_PROBE_PAGE, 8);
    amd64_alu_reg_imm(code, X86_CMP, R11, AMD64_STACK_PROBE_PAGE, 8);
    amd64_branch8(code, X86_CC_GT, (int8_t)(loop - (code + 2)), false);
    vorn_x86_patch(skip, code);
    amd64_alu_reg_reg(code, X86_SUB, RSP, R11, 8);
    amd64_test_rm_reg(code, amd64_mem(RSP, 0), RSP, 4);
}

uint8_t *vorn_arch_emit_prolog(VornCfg *cfg)
{
    int32_t il_size = cfg->method_header ? (int32_t)cfg->method_header->code_size : 0;
    cfg->code_size = il_size * 4 > min_code_size ? il_size * 4 : min_code_size;
    cfg->native_code = static_cast<uint8_t *>(vorneg_malloc(cfg->code_size));
    uint8_t *code = cfg->native_code;

    set_cfa(cfg, code, RSP, 8);
    unwind(cfg, code, DW_CFA_offset, AMD64_RIP_DWARF_REG, -8);
    if (!cfg->arch.omit_fp) {
        amd64_push_reg(code, RBP);
        cfg->cur_cfa_offset = 16;
        unwind(cfg, code, DW_CFA_def_cfa_offset, -1, 16);
        unwind(cfg, code, DW_CFA_offset, RBP, -16);
        amd64_mov_reg_reg(code, RBP, RSP, 8);
        cfg->cur_cfa_reg = RBP;
        unwind(cfg, code, DW_CFA_def_cfa_register, RBP, 0);
    }

    int32_t alloc = frame_alloc_size(cfg);
    cfg->arch.stack_alloc_size = alloc;
    check_code(cfg, code);
    if (alloc) {
        amd64_emit_stack_probe_alloc(code, alloc);
        if (cfg->arch.omit_fp) {
            cfg->cur_cfa_offset += alloc;
            unwind(cfg, code, DW_CFA_def_cfa_offset, -1, cfg->cur_cfa_offset);
        }
        if (mini_debug_options.init_stacks)
            emit_init_stacks(code, alloc);
    }

    if (saves_lmf(cfg))
        emit_lmf_frame(cfg, code);
    emit_saves(cfg, code);

    if (cfg->rgctx_var) {
        VornInst *v = cfg->rgctx_var;
        g_assert(v->opcode == OP_REGOFFSET && (v->inst_basereg == RBP || v->inst_basereg == RSP));
        amd64_mov_membase_reg(code, v->inst_basereg, (int32_t)v->inst_offset, R10, 8);
        int here = offset_of(cfg, code);
        vorn_add_var_location(cfg, v, true, R10, 0, 0, here);
        vorn_add_var_location(cfg, v, false, v->inst_basereg, (int)v->inst_offset, here, 0);
    }

    estimate_block_lengths(cfg);

    const CallInfo *cinfo = cfg->arch.cinfo;
    if (cinfo) {
        if (cfg->vret_addr && cfg->vret_addr->opcode != OP_REGVAR)
            amd64_mov_membase_reg(code, cfg->vret_addr->inst_basereg, (int32_t)cfg->vret_addr->inst_offset,
                                  cinfo->ret.reg, 8);
        home_arguments(cfg, code, cinfo);
        if (!saves_lmf(cfg))
            elide_argument_reloads(cfg, cinfo);
    }
    if (cfg->gen_sdb_seq_points)
        emit_debugger_vars(cfg, code);
    check_code(cfg, code);
    return code;
}

void vorn_arch_emit_epilog(VornCfg *cfg)
{
    uint8_t *code = cfg->native_code + cfg->code_length;
    if (cfg->code_length + 16 + max_epilog_size(cfg) > cfg->code_size)
        code = mini_realloc_code_slow(cfg, max_epilog_size(cfg));
    cfg->has_unwind_info_for_epilog = 1;
    unwind(cfg, code, DW_CFA_vorn_advance_loc_to_epilogue, -1, 0);
    unwind(cfg, code, DW_CFA_remember_state, -1, 0);

    uint32_t used = (uint32_t)cfg->used_global_int_regs;
    if (saves_lmf(cfg)) {
        if (used & (1u << RBP))
            amd64_mov_reg_rm(code, RBP, lmf_word(cfg, offsetof(VornLmf, rbp)), 8);
        if (cfg->arch.omit_fp)
            unwind(cfg, code, DW_CFA_same_value, RBP, 0);
    }
    for_each_saved_reg(cfg, [&](int reg, int32_t o) {
        if (!(used & (1u << reg)))
            return;
        amd64_mov_reg_membase(code, reg, cfg->frame_reg, o, 8);
        unwind(cfg, code, DW_CFA_same_value, reg, 0);
    });

    const CallInfo *cinfo = cfg->arch.cinfo;
    if (cinfo && cinfo->ret.storage == ArgValuetypeInReg && cfg->ret)
        emit_struct_return_load(cfg, code, &cinfo->ret);
    // System V: a function returning through a hidden buffer gives the buffer back in rax, which
    // native callers of reverse wrappers may rely on.
    if (cinfo && returns_native_buffer(cfg, cinfo)) {
        VornInst *v = cfg->vret_addr;
        if (v->opcode == OP_REGVAR)
            amd64_mov_reg_reg(code, RAX, v->dreg, 8);
        else
            amd64_mov_reg_membase(code, RAX, v->inst_basereg, (int32_t)v->inst_offset, 8);
    }

    if (cfg->arch.omit_fp) {
        if (cfg->arch.stack_alloc_size)
            amd64_alu_reg_imm(code, X86_ADD, RSP, cfg->arch.stack_alloc_size, 8);
    } else {
        amd64_leave(code);
        unwind(cfg, code, DW_CFA_same_value, RBP, 0);
    }
    set_cfa(cfg, code, RSP, 8);
    amd64_ret(code);
    unwind(cfg, code, DW_CFA_restore_state, -1, 0);
    check_code(cfg, code);
}
