// Exception-handling emitters of the x86-64 back end (see amd64-emit-eh.h).
//
// Handler convention, shared with the dispatcher's call-filter code: a finally, fault or filter
// handler is entered by a call, with rbp of its method's frame and rsp 16-byte aligned once the
// return address is pushed. It saves that rsp in its region's stack-pointer variable, moves below
// its outgoing argument area (stack arguments would otherwise overwrite the return address) and
// returns through the saved rsp. A catch handler is entered by a context restore at the frame's
// own rsp with the exception in rax.
#include "jit/amd64/amd64-emit-eh.h"

#include "eglib/glib.h"
#include "icall/registry/jit-icall-reg.h"
#include "jit/amd64/amd64-emit-call.h"
#include "jit/amd64/amd64-emit.h"
#include "arch/amd64/amd64-encoder.h"
#include "jit/amd64/amd64-patch.h"
#include "jit/ir/jit-cfg.h"
#include "jit/codegen/jit-codegen.h"
#include "jit/ir/jit-ir.h"

namespace {

constexpr int RAX = 0, RSP = 4, RDI = 7, R11 = 11;
constexpr int32_t kStackAlignment = 16;

// The stack-pointer variable of the handler region the block lies in.
VornInst *handler_spvar(VornCfg *cfg, VornBasicBlock *bb)
{
    VornInst *spvar = vorn_find_spvar_for_region(cfg, bb->region);
    AMD64_EMIT_CHECK(spvar, "var");
    AMD64_EMIT_CHECK(spvar->opcode == OP_REGOFFSET, "var->opcode == OP_REGOFFSET");
    return spvar;
}

void emit_throw(VornCfg *cfg, VornBasicBlock *, VornInst *ins, uint8_t *&code)
{
    AMD64_EMIT_CHECK(ins->sreg1 == RDI, "ins->sreg1 == VORN_AMD64_ARG_REG1");
    code = emit_call(cfg, nullptr, code,
                     ins->opcode == OP_THROW ? VORN_JIT_ICALL_vorn_arch_throw_exception
                                             : VORN_JIT_ICALL_vorn_arch_rethrow_exception);
}

void emit_start_handler(VornCfg *cfg, VornBasicBlock *bb, VornInst *, uint8_t *&code)
{
    VornInst *spvar = handler_spvar(cfg, bb);
    amd64_mov_membase_reg(code, spvar->inst_basereg, (int32_t)spvar->inst_offset, RSP, 8);
    int32_t area = (cfg->param_area + kStackAlignment - 1) & ~(kStackAlignment - 1);
    if (area)
        amd64_alu_reg_imm(code, X86_SUB, RSP, area, 8);
}

// endfinally and endfilter (whose value the allocator placed in rax): back to the caller.
void emit_end_handler(VornCfg *cfg, VornBasicBlock *bb, VornInst *, uint8_t *&code)
{
    VornInst *spvar = handler_spvar(cfg, bb);
    amd64_mov_reg_membase(code, RSP, spvar->inst_basereg, (int32_t)spvar->inst_offset, 8);
    amd64_ret(code);
}

// The call keeps the handler's entry alignment; after it, the code that follows lies in none of
// the try ranges the leave has left: a hole for the called clause and each clause exited before
// it, back to the one the calling block already carries.
void emit_call_handler(VornCfg *cfg, VornBasicBlock *bb, VornInst *ins, uint8_t *&code)
{
    amd64_alu_reg_imm(code, X86_SUB, RSP, 8, 8);
    vorn_add_patch_info(cfg, (int)(code - cfg->native_code), VORN_PATCH_INFO_BB, ins->inst_target_bb);
    amd64_call32(code, 0);
    amd64_alu_reg_imm(code, X86_ADD, RSP, 8, 8);
    for (auto *l = static_cast<GList *>(ins->inst_p1); l && l != bb->try_hole_clauses; l = l->prev)
        vorn_cfg_add_try_hole(cfg, static_cast<VornExitedClause *>(l->data)->clause, code, bb);
}

// Bit 1 of a sequence point's flags, read by the back end: a location where single stepping stops.
constexpr uint8_t SINGLE_STEP_LOC = VORN_INST_SEQ_POINT_INTR;

// The frame slot of a debugger variable the prolog fills.
const VornInst *debugger_var(const VornInst *var)
{
    AMD64_EMIT_CHECK(var, "var");
    AMD64_EMIT_CHECK(var->opcode == OP_REGOFFSET, "var->opcode == OP_REGOFFSET");
    return var;
}

// test r11, r11; je over what `body` emits; the skip is patched once its target is known.
template <class F> void unless_r11_zero(uint8_t *&code, F body)
{
    amd64_test_rm_reg(code, amd64_reg_op(R11), R11, 8);
    uint8_t *skip = code;
    amd64_branch8(code, X86_CC_EQ, 0, false);
    body();
    vorn_x86_patch(skip, code);
}

// A sequence point: a single-step check (through the slot whose address the prolog stored), the
// recorded position, then a breakpoint check: in precompiled code through the method's
// sequence-point information, else through an immediate the debugger patches non-zero, calling
// through the breakpoint trampoline's slot. Ends with a nop.
void emit_seq_point(VornCfg *cfg, VornBasicBlock *bb, VornInst *ins, uint8_t *&code)
{
    if (ins->flags & SINGLE_STEP_LOC) {
        const VornInst *ss = debugger_var(cfg->arch.ss_tramp_var);
        amd64_mov_reg_membase(code, R11, ss->inst_basereg, (int32_t)ss->inst_offset, 8);
        amd64_mov_reg_membase(code, R11, R11, 0, 8);
        unless_r11_zero(code, [&] { amd64_call_reg(code, R11); });
    }
    vorn_add_seq_point(cfg, bb, ins, (int)(code - cfg->native_code));
    if (cfg->compile_aot) {
        const VornInst *info = debugger_var(cfg->seq_point_info_var);
        amd64_mov_reg_membase(code, R11, info->inst_basereg, (int32_t)info->inst_offset, 8);
        amd64_mov_reg_membase(code, R11, R11, (int32_t)(8 * ins->inst_offset + 8), 8);
        unless_r11_zero(code, [&] { amd64_call_reg(code, R11); });
    } else {
        const VornInst *bp = debugger_var(cfg->arch.bp_tramp_var);
        // mov r11d, 0 with a full 32-bit immediate, the word a breakpoint rewrites.
        amd64_byte(code, 0x41);
        amd64_byte(code, 0xBB);
        amd64_imm32(code, 0);
        unless_r11_zero(code, [&] {
            amd64_mov_reg_membase(code, R11, bp->inst_basereg, (int32_t)bp->inst_offset, 8);
            amd64_call_rm(code, amd64_mem(R11, 0));
        });
    }
    amd64_nop(code);
}

void emit_get_ex_obj(VornCfg *, VornBasicBlock *, VornInst *ins, uint8_t *&code)
{
    if (ins->dreg != RAX)
        amd64_mov_reg_reg(code, ins->dreg, RAX, 8);
}

} // namespace

void amd64_register_eh_emitters(void)
{
    amd64_register_emitter(OP_THROW, emit_throw);
    amd64_register_emitter(OP_RETHROW, emit_throw);
    amd64_register_emitter(OP_START_HANDLER, emit_start_handler);
    amd64_register_emitter(OP_ENDFINALLY, emit_end_handler);
    amd64_register_emitter(OP_ENDFILTER, emit_end_handler);
    amd64_register_emitter(OP_CALL_HANDLER, emit_call_handler);
    amd64_register_emitter(OP_GET_EX_OBJ, emit_get_ex_obj);
    amd64_register_emitter(OP_SEQ_POINT, emit_seq_point);
}
