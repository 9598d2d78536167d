// Exception-handling emitters of the x86-64 back end (see amd64-emit-eh.h).
//
// Handler convention, shared with the dispatcher's call-filter code: a finally, fault or filter
// handler is entered by a call, with rbp of its method's frame and rsp 16-byte aligned once the
// return address is pushed. It saves that rsp in its region's stack-pointer variable, moves below
// its outgoing argument area (stack arguments would otherwise overwrite the return address) and
// returns through the saved rsp. A catch handler is entered by a context restore at the frame's
// own rsp with the exception in rax.
#include "jit/amd64-emit-eh.h"

#include "eglib/glib.h"
#include "icall/jit-icall-reg.h"
#include "jit/amd64-emit-call.h"
#include "jit/amd64-emit.h"
#include "jit/jit-cfg.h"
#include "jit/jit-codegen.h"
#include "jit/jit-ir.h"

namespace {

constexpr int RAX = 0, RSP = 4, RDI = 7;
constexpr int32_t kStackAlignment = 16;

// The stack-pointer variable of the handler region the block lies in.
VornInst *handler_spvar(VornCfg *cfg, VornBasicBlock *bb)
{
    VornInst *spvar = vorn_find_spvar_for_region(cfg, bb->region);
    g_assert(spvar && spvar->opcode == OP_REGOFFSET);
    return spvar;
}

void emit_throw(VornCfg *cfg, VornBasicBlock *, VornInst *ins, uint8_t *&code)
{
    g_assert(ins->sreg1 == RDI);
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
}
