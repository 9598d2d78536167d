// Call emission (see amd64-emit-call.h). A call to a managed method is `call rel32` (its callee
// or the callee's trampoline is in the code region); other patchable calls are
// `mov r11, imm64; call r11` with the immediate 8-aligned when the target may be repointed later,
// and `call rel32` in code compiled ahead of time.
#include "jit/amd64/amd64-emit-call.h"

#include <bit>
#include <initializer_list>

#include "eglib/ghashtable.h"
#include "eglib/glib.h"
#include "eglib/goutput.h"
#include "engine/patch/jump-info.h"
#include "icall/registry/jit-icall-reg.h"
#include "jit/amd64/amd64-call-info.h"
#include "jit/amd64/amd64-emit-services.h"
#include "jit/amd64/amd64-emit.h"
#include "jit/amd64/amd64-frame.h"
#include "jit/amd64/amd64-patch.h"
#include "jit/ir/jit-cfg.h"
#include "jit/ir/jit-ir.h"
#include "jit/ir/mini-type-services.h"
#include "marshal/wrappers/wrapper-types.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-services.h"
#include "metadata/image/mempool.h"
#include "metadata/types/metadata-types.h"
#include "metadata/types/method-signature.h"

namespace {

constexpr int RAX = 0, RCX = 1, RDX = 2, RSP = 4, RBP = 5, RSI = 6, RDI = 7, R8 = 8, R9 = 9, R10 = 10, R11 = 11;

void check_icall_id(int id)
{
    if (!(id >= 0 && id < (int)VORN_JIT_ICALL_count))
        vorn_assertion_message(__FILE__, __LINE__, "index < VORN_JIT_ICALL_count");
}

struct CallTarget {
    int kind;
    const void *data;
    bool aligned;
};

CallTarget abs_target(VornCfg *cfg, VornCallInst *call)
{
    void *fptr = call->target;
    auto *ji = cfg->abs_patches ? static_cast<VornJumpInfo *>(vorneg_g_hash_table_lookup(cfg->abs_patches, fptr)) : nullptr;
    if (ji) {
        if (ji->type == VORN_PATCH_INFO_JIT_ICALL_ADDR)
            check_icall_id(ji->data.jit_icall_id);
        return {VORN_PATCH_INFO_ABS, fptr, ji->type != VORN_PATCH_INFO_JIT_ICALL_ADDR};
    }
    if (call->icall_id) {
        check_icall_id(call->icall_id);
        return {VORN_PATCH_INFO_JIT_ICALL_ID, reinterpret_cast<const void *>((intptr_t)call->icall_id), true};
    }
    return {VORN_PATCH_INFO_ABS, fptr, reinterpret_cast<uintptr_t>(fptr) >= (1ull << 32)};
}

CallTarget call_target(VornCfg *cfg, VornCallInst *call, int jit_icall_id)
{
    if (jit_icall_id) {
        if (call)
            vorn_assertion_message(__FILE__, __LINE__, "!call");
        check_icall_id(jit_icall_id);
        vorn_icall_get_wrapper(vorn_find_jit_icall_info(jit_icall_id));
        return {VORN_PATCH_INFO_JIT_ICALL_ID, reinterpret_cast<const void *>((intptr_t)jit_icall_id), true};
    }
    if (call->inst.flags & VORN_CALL_HAS_METHOD)
        return {VORN_PATCH_INFO_METHOD, call->method, true};
    return abs_target(cfg, call);
}

void check_code(VornCfg *cfg, uint8_t *code)
{
    cfg->code_length = (int32_t)(code - cfg->native_code);
    if (!(cfg->code_length <= cfg->code_size))
        vorn_assertion_message(__FILE__, __LINE__, "(guint)len <= cfg->code_size");
}

bool in_foreign_native_wrapper(VornCfg *cfg)
{
    VornMethod *m = cfg->method;
    return m && m->wrapper_type == VORN_WRAPPER_MANAGED_TO_NATIVE && m_class_get_image(m->klass) != vorn_defaults.corlib;
}

// The al count, or -1 when nothing is emitted. A variadic native callee finds its float
// arguments in xmm registers, so its count is theirs too: with 0 it would never save them.
int varargs_xmm_count(VornCfg *cfg, VornCallInst *call)
{
    VornMethodSignature *sig = call->signature;
    bool variadic_native = sig && sig->call_convention == VORN_CALL_VARARG && sig->pinvoke;
    if (variadic_native || in_foreign_native_wrapper(cfg))
        return std::popcount((uint32_t)(call->used_float_regs & 0xFFFF));
    return -1;
}

void mark_gc_callsite(VornCfg *cfg, VornCallInst *call, uint8_t *code)
{
    call->inst.flags |= VORN_CALL_GC_CALLSITE;
    call->inst.backend = (uint64_t)(code - cfg->native_code);
}

bool is_r4(VornType *type) { return mini_get_underlying_type(type)->type == VORN_TYPE_R4; }

// An integer eightbyte is stored with its data width (1, 2, 4 or 8), so the buffer of a 12-byte
// struct gets 4 bytes from rdx and the bytes after it stay as they were.
void store_pair(uint8_t *&code, int storage, int reg, int32_t disp, int size)
{
    switch (storage) {
    case ArgInIReg:
        amd64_mov_membase_reg(code, RCX, disp, reg, size);
        break;
    case ArgInFloatReg:
        amd64_sse_op(code, X86_SSE_F3, X86_SSE_MOVSD_STORE, reg, amd64_mem(RCX, disp));
        break;
    case ArgInDoubleReg:
        amd64_sse_op(code, X86_SSE_F2, X86_SSE_MOVSD_STORE, reg, amd64_mem(RCX, disp));
        break;
    case ArgNone:
        break;
    default:
        g_assert_not_reached();
    }
}

uint8_t *move_struct_result(VornCfg *cfg, VornCallInst *call, uint8_t *code)
{
    CallInfo *cinfo = get_call_info(cfg->mempool, call->signature);
    if (cinfo->ret.storage != ArgValuetypeInReg)
        return code;
    VornInst *loc = cfg->vret_addr_loc;
    if (!(loc && loc->opcode == OP_REGOFFSET))
        vorn_assertion_message(__FILE__, __LINE__, "loc->opcode == OP_REGOFFSET");
    amd64_mov_reg_membase(code, RCX, loc->inst_basereg, (int32_t)loc->inst_offset, 8);
    for (int i = 0; i < 2; i++)
        store_pair(code, cinfo->ret.pair_storage[i], cinfo->ret.pair_regs[i], 8 * i, cinfo->ret.pair_size[i]);
    return code;
}

bool is_argument_reg(int reg) { return reg == RCX || reg == RDX || reg == RSI || reg == RDI || reg == R8 || reg == R9; }

void emit_direct_call(VornCfg *cfg, VornBasicBlock *, VornInst *ins, uint8_t *&code)
{
    auto *call = reinterpret_cast<VornCallInst *>(ins);
    code = amd64_handle_varargs_call(cfg, code, call, false);
    code = emit_call(cfg, call, code, 0);
    mark_gc_callsite(cfg, call, code);
    code = emit_move_return_value(cfg, call, code);
}

void emit_reg_call(VornCfg *cfg, VornBasicBlock *, VornInst *ins, uint8_t *&code)
{
    auto *call = reinterpret_cast<VornCallInst *>(ins);
    if (is_argument_reg(ins->sreg1)) {
        amd64_mov_reg_reg(code, R11, ins->sreg1, 8);
        ins->sreg1 = R11;
    }
    code = amd64_handle_varargs_call(cfg, code, call, true);
    amd64_call_reg(code, ins->sreg1);
    mark_gc_callsite(cfg, call, code);
    code = emit_move_return_value(cfg, call, code);
}

void emit_membase_call(VornCfg *cfg, VornBasicBlock *, VornInst *ins, uint8_t *&code)
{
    auto *call = reinterpret_cast<VornCallInst *>(ins);
    int32_t disp = (int32_t)ins->inst_offset;
    amd64_call_rm(code, ins->sreg1 == AMD64_RIP_BASE ? amd64_riprel(disp) : amd64_mem(ins->sreg1, disp));
    mark_gc_callsite(cfg, call, code);
    code = emit_move_return_value(cfg, call, code);
}

// A rel8 jump or jcc whose displacement byte is filled once its target is emitted.
void fill_rel8(uint8_t *after_jump, const uint8_t *target)
{
    after_jump[-1] = (uint8_t)(int8_t)(target - after_jump);
}

void dyn_call_load_args(uint8_t *&code)
{
    amd64_mov_reg_membase(code, RAX, R11, 80, 8);
    amd64_test_rm_reg(code, amd64_reg_op(RAX), RAX, 8);
    amd64_branch8(code, X86_CC_EQ, 0, true);
    uint8_t *skip_fp = code;
    for (int i = 0; i < 8; i++)
        amd64_sse_op(code, X86_SSE_F2, X86_SSE_MOVSD_LOAD, i, amd64_mem(R11, 16 + 8 * i));
    fill_rel8(skip_fp, code);
    // The stack block stays allocated until the epilog.
    amd64_mov_reg_membase(code, RAX, R11, 88, 8);
    amd64_shift_imm(code, X86_SHL, amd64_reg_op(RAX), 3, 8);
    amd64_alu_reg_reg(code, X86_SUB, RSP, RAX, 8);
    amd64_mov_reg_membase(code, RAX, R11, 88, 8);
    amd64_mov_reg_imm(code, RCX, 0);
    amd64_lea_membase(code, R8, R11, 144);
    amd64_mov_reg_reg(code, R9, RSP, 8);
    amd64_jump8(code, 0);
    uint8_t *to_test = code;
    uint8_t *body = code;
    amd64_mov_reg_membase(code, RDX, R8, 0, 8);
    amd64_mov_membase_reg(code, R9, 0, RDX, 8);
    amd64_alu_reg_imm(code, X86_ADD, RCX, 1, 8);
    amd64_alu_reg_imm(code, X86_ADD, R8, 8, 8);
    amd64_alu_reg_imm(code, X86_ADD, R9, 8, 8);
    fill_rel8(to_test, code);
    amd64_alu_reg_reg(code, X86_CMP, RCX, RAX, 8);
    amd64_branch8(code, X86_CC_LT, 0, false);
    fill_rel8(code, body);
    for (int i = 0; i < AMD64_PARAM_REGS; i++)
        amd64_mov_reg_membase(code, param_regs[i], R11, 96 + 8 * i, 8);
}

void emit_dyn_call(VornCfg *cfg, VornBasicBlock *, VornInst *ins, uint8_t *&code)
{
    VornInst *slot = cfg->dyn_call_var;
    g_assert(slot && slot->opcode == OP_REGOFFSET);
    int base = slot->inst_basereg;
    auto disp = (int32_t)slot->inst_offset;
    amd64_mov_reg_reg(code, R11, ins->sreg1, 8);
    amd64_mov_reg_reg(code, R10, ins->sreg2, 8);
    amd64_mov_membase_reg(code, base, disp, R11, 8);
    dyn_call_load_args(code);
    amd64_call_reg(code, R10);
    mark_gc_callsite(cfg, reinterpret_cast<VornCallInst *>(ins), code);
    amd64_mov_reg_membase(code, R11, base, disp, 8);
    amd64_mov_membase_reg(code, R11, 0, RAX, 8);
    amd64_sse_op(code, X86_SSE_F2, X86_SSE_MOVSD_STORE, 0, amd64_mem(R11, 16));
    amd64_sse_op(code, X86_SSE_F2, X86_SSE_MOVSD_STORE, 1, amd64_mem(R11, 24));
}

// Callee-saved registers the prolog saved, reloaded from their slots in the same order.
void restore_saved_regs(VornCfg *cfg, uint8_t *&code)
{
    int32_t offset = cfg->arch.reg_save_area_offset;
    for (int reg = 0; reg < 16; reg++) {
        if (!(AMD64_CALLEE_SAVED_REGS & (1u << reg)) || !(cfg->arch.saved_iregs & (1u << reg)))
            continue;
        amd64_mov_reg_membase(code, reg, cfg->frame_reg, offset, 8);
        offset += 8;
    }
}

void tail_call_target_to_rax(VornCfg *cfg, VornCallInst *call, uint8_t *&code)
{
    VornInst *ins = &call->inst;
    if (ins->opcode == OP_TAILCALL_MEMBASE) {
        if (!(ins->sreg1 > -1))
            vorn_assertion_message(__FILE__, __LINE__, "reg > -1");
        amd64_mov_reg_membase(code, RAX, ins->sreg1, (int32_t)ins->inst_offset, 8);
    } else if (ins->opcode == OP_TAILCALL_REG) {
        if (ins->sreg1 != RAX)
            amd64_mov_reg_reg(code, RAX, ins->sreg1, 8);
    } else if (cfg->compile_aot) {
        vorn_add_patch_info(cfg, (int)(code - cfg->native_code), VORN_PATCH_INFO_METHOD_JUMP, call->method);
        amd64_mov_reg_rm(code, RAX, amd64_riprel(0), 8);
    } else {
        amd64_align_imm64(code, cfg->native_code);
        vorn_add_patch_info(cfg, (int)(code - cfg->native_code), VORN_PATCH_INFO_METHOD_JUMP, call->method);
        amd64_mov_reg_imm64(code, RAX, 0);
    }
}

// The outgoing stack arguments move down into the caller's own incoming argument area, then the
// frame goes; the target waits in rax, and jumps through the word just below rsp.
void emit_tail_call(VornCfg *cfg, VornBasicBlock *, VornInst *ins, uint8_t *&code)
{
    auto *call = reinterpret_cast<VornCallInst *>(ins);
    if (cfg->method && cfg->method->save_lmf)
        vorn_assertion_message(__FILE__, __LINE__, "!cfg->method->save_lmf");
    tail_call_target_to_rax(cfg, call, code);
    restore_saved_regs(cfg, code);
    if (cfg->arch.omit_fp) {
        if (cfg->arch.stack_alloc_size)
            amd64_alu_reg_imm(code, X86_ADD, RSP, cfg->arch.stack_alloc_size, 8);
        if (call->stack_usage != 0)
            g_assert_not_reached();
    } else {
        amd64_push_reg(code, RAX);
        for (uint32_t i = 0; i < (call->stack_usage + 7) / 8; i++) {
            amd64_mov_reg_membase(code, RAX, RSP, (int32_t)(8 + 8 * i), 8);
            amd64_mov_membase_reg(code, RBP, (int32_t)(16 + 8 * i), RAX, 8);
        }
        amd64_pop_reg(code, RAX);
        amd64_leave(code);
    }
    amd64_mov_membase_reg(code, RSP, -8, RAX, 8);
    amd64_jump_rm(code, amd64_mem(RSP, -8));
}

void emit_tail_call_parameter(VornCfg *, VornBasicBlock *, VornInst *ins, uint8_t *&)
{
    if (!ins->next)
        vorn_assertion_message(__FILE__, __LINE__, "ins->next");
}

void emit_arglist(VornCfg *cfg, VornBasicBlock *, VornInst *ins, uint8_t *&code)
{
    amd64_lea_membase(code, R11, cfg->frame_reg, cfg->sig_cookie_offset);
    amd64_mov_membase_reg(code, ins->sreg1, 0, R11, 8);
}

} // namespace

uint8_t *emit_call(VornCfg *cfg, VornCallInst *call, uint8_t *code, int jit_icall_id)
{
    CallTarget t = call_target(cfg, call, jit_icall_id);
    if (cfg->compile_aot) {
        vorn_add_patch_info(cfg, (int)(code - cfg->native_code), t.kind, t.data);
        amd64_call32(code, 0);
    } else if (t.kind == VORN_PATCH_INFO_METHOD) {
        // A managed callee's code (or its trampoline) lies in the code region, within rel32
        // reach: a direct call, its displacement 4-aligned for the call-site patcher's store.
        int misalign = (int)((code + 1 - cfg->native_code) % 4);
        if (misalign != 0)
            amd64_padding(code, 4 - misalign);
        vorn_add_patch_info(cfg, (int)(code - cfg->native_code), t.kind, t.data);
        amd64_call32(code, 0);
    } else {
        if (t.aligned) {
            amd64_align_imm64(code, cfg->native_code);
            if ((uint64_t)(code + 2 - cfg->native_code) % 8 != 0)
                vorn_assertion_message(__FILE__, __LINE__, "(guint64)(code + 2 - cfg->native_code) % 8 == 0");
        }
        vorn_add_patch_info(cfg, (int)(code - cfg->native_code), t.kind, t.data);
        amd64_mov_reg_imm64(code, R11, 0);
        amd64_call_reg(code, R11);
    }
    check_code(cfg, code);
    return code;
}

uint8_t *amd64_handle_varargs_call(VornCfg *cfg, uint8_t *code, VornCallInst *call, bool free_rax)
{
    int count = varargs_xmm_count(cfg, call);
    if (count < 0)
        return code;
    if (free_rax && call->inst.sreg1 == RAX) {
        amd64_mov_reg_reg(code, R11, RAX, 8);
        call->inst.sreg1 = R11;
    }
    if (count == 0)
        amd64_alu_reg_reg(code, X86_XOR, RAX, RAX, 8);
    else
        amd64_mov_reg_imm(code, RAX, count);
    return code;
}

uint8_t *emit_move_return_value(VornCfg *cfg, VornCallInst *call, uint8_t *code)
{
    VornInst *ins = &call->inst;
    switch (ins->opcode) {
    case OP_CALL: case OP_CALL_REG: case OP_CALL_MEMBASE:
    case OP_LCALL: case OP_LCALL_REG: case OP_LCALL_MEMBASE:
        if (ins->dreg != RAX)
            vorn_assertion_message(__FILE__, __LINE__, "ins->dreg == AMD64_RAX");
        return code;
    case OP_FCALL: case OP_FCALL_REG: case OP_FCALL_MEMBASE:
        if (is_r4(call->signature->ret))
            amd64_sse_op(code, X86_SSE_F3, X86_SSE_CVTSD2SS, ins->dreg, amd64_reg_op(0));
        else if (ins->dreg != 0)
            amd64_sse_op(code, X86_SSE_F2, X86_SSE_MOVSD_LOAD, ins->dreg, amd64_reg_op(0));
        return code;
    case OP_RCALL: case OP_RCALL_REG: case OP_RCALL_MEMBASE:
        if (ins->dreg != 0)
            amd64_sse_op(code, X86_SSE_F3, X86_SSE_MOVSD_LOAD, ins->dreg, amd64_reg_op(0));
        return code;
    case OP_VCALL: case OP_VCALL_REG: case OP_VCALL_MEMBASE:
    case OP_VCALL2: case OP_VCALL2_REG: case OP_VCALL2_MEMBASE:
        return move_struct_result(cfg, call, code);
    default:
        return code;
    }
}

// Stores (or reloads) the global xmm registers in use to (from) their frame slots: variables the
// global allocator keeps there live across a safepoint, and the poll's call clobbers every xmm.
static void move_global_xmm_regs(VornCfg *cfg, uint8_t *&code, bool store)
{
    int32_t offset = cfg->arch.xmm_save_offset;
    for (int r = 0; r < 16; r++) {
        if (!(cfg->used_global_xmm_regs & (uint64_t(1) << r)))
            continue;
        amd64_sse_op(code, X86_SSE_NONE, store ? X86_SSE_MOVSD_STORE : X86_SSE_MOVSD_LOAD, r,
                     amd64_mem(cfg->frame_reg, offset));
        offset += 16;
    }
}

// The runtime's poll, with the global xmm registers kept in their frame slots around it.
static void emit_poll_call(VornCfg *cfg, uint8_t *&code)
{
    move_global_xmm_regs(cfg, code, true);
    code = emit_call(cfg, nullptr, code, VORN_JIT_ICALL_vorn_threads_state_poll);
    move_global_xmm_regs(cfg, code, false);
}

// The safepoint poll: the runtime's poll runs only when bit 0 of the polling flag is set. With
// the flag's address in sreg1 the fast path is a test and a taken branch around the call. Without
// it (the peephole folded the address into the instruction) the fast path is one rip-relative
// test of the flag and a jne that is not taken; the call lies out of line after the body.
static void emit_gc_safe_point(VornCfg *cfg, VornBasicBlock *, VornInst *ins, uint8_t *&code)
{
    if (ins->sreg1 < 0) {
        vorn_add_patch_info(cfg, (int)(code - cfg->native_code), VORN_PATCH_INFO_GC_SAFE_POINT_FLAG, nullptr);
        amd64_test_rm_imm(code, amd64_riprel(0), 1, 1);
        auto *slow = static_cast<VornPollSlowPath *>(vorn_mempool_alloc0(cfg->mempool, sizeof(VornPollSlowPath)));
        slow->branch_offset = (int32_t)(code - cfg->native_code);
        slow->next = cfg->arch.poll_slow_paths;
        cfg->arch.poll_slow_paths = slow;
        amd64_branch32(code, X86_CC_NE, 0, false);
        return;
    }
    amd64_test_rm_imm(code, amd64_mem(ins->sreg1, 0), 1, 4);
    uint8_t *skip = code;
    if (cfg->used_global_xmm_regs)
        amd64_branch32(code, X86_CC_EQ, 0, false);
    else
        amd64_branch8(code, X86_CC_EQ, 0, false);
    emit_poll_call(cfg, code);
    vorn_x86_patch(skip, code);
}

int amd64_poll_slow_paths_size(VornCfg *cfg)
{
    int xmm = std::popcount((uint64_t)cfg->used_global_xmm_regs);
    int each = AMD64_POLL_SLOW_PATH_BASE_SIZE + 2 * AMD64_XMM_MOVE_MAX_SIZE * xmm;
    int n = 0;
    for (VornPollSlowPath *p = cfg->arch.poll_slow_paths; p; p = p->next)
        n++;
    return n * each;
}

void amd64_emit_poll_slow_paths(VornCfg *cfg, uint8_t *&code)
{
    for (VornPollSlowPath *p = cfg->arch.poll_slow_paths; p; p = p->next) {
        uint8_t *branch = cfg->native_code + p->branch_offset;
        vorn_x86_patch(branch, code);
        emit_poll_call(cfg, code);
        uint8_t *resume = branch + 6;
        amd64_jump32(code, (int32_t)(resume - (code + 5)));
    }
}

void amd64_register_call_emitters(void)
{
    amd64_register_emitter(OP_GC_SAFE_POINT, emit_gc_safe_point);
    // Every call of the opcode list by its form; the tail calls, of any form, by one emitter.
    const Amd64Emitter by_form[] = {nullptr, emit_direct_call, emit_reg_call, emit_membase_call};
    for (int op = OP_LOAD; op < OP_LAST; ++op) {
        const VornOpRelations &r = vorn_op_relations(op);
        if (r.call_form != VORN_CALL_FORM_NONE)
            amd64_register_emitter(op, r.call_direct == OP_TAILCALL ? emit_tail_call : by_form[r.call_form]);
    }
    amd64_register_emitter(OP_DYN_CALL, emit_dyn_call);
    amd64_register_emitter(OP_ARGLIST, emit_arglist);
    amd64_register_emitter(OP_TAILCALL_PARAMETER, emit_tail_call_parameter);
}
