// The value-type and array-access lowering passes (jit-decompose-vtypes.h). Both emit a rewrite
// into one scratch block and splice it over the instruction with vorn_replace_ins; a rewrite never
// makes new blocks (inline generic-context fetches, which would, are off meanwhile), so the scratch
// block is still current afterwards. A rewrite that itself produces lowerable opcodes (outgoing
// arguments, boxing) asks for the block to be scanned again.
#include "jit/opt/jit-decompose-vtypes.h"

#include <cstddef>

#include "eglib/glib.h"
#include "engine/patch/jump-info.h"
#include "icall/registry/jit-icall-reg.h"
#include "jit/front/jit-calls.h"
#include "jit/ir/jit-cfg.h"
#include "jit/front/jit-import-emit.h"
#include "jit/front/jit-import-helpers.h"
#include "jit/opt/jit-local-propagation.h"
#include "jit/front/jit-memory-access.h"
#include "jit/front/jit-method-to-ir-arrays.h"
#include "jit/front/jit-method-to-ir-objects.h"
#include "jit/front/jit-method-to-ir-vtypes.h"
#include "jit/ir/jit-replace-ins.h"
#include "marshal/ilgen/native-layout.h"
#include "metadata/class/class-constructed.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-services.h"
#include "metadata/image/mempool.h"
#include "metadata/types/method-signature.h"
#include "sgen/api/sgen-vorn-info.h"
#include "utils/diagnostics/vorn-error.h"
#include "vm/domain/domain-object-services.h"
#include "vm/objects/object-layout.h"

// The back end's outgoing value-type argument hook.
void vorn_arch_emit_outarg_vt(VornCfg *cfg, VornInst *ins, VornInst *src);

namespace {

// Bounds the offset at which lower_ldlen lets the load itself catch a null array: a larger offset
// could reach past the first page, so it gets an explicit check.
constexpr int64_t TARGET_PAGESIZE = 4096;

// What a lowering tells the scan: DONE goes on to the next instruction, RESTART scans the block
// again from its start, and FAILED ends the whole pass.
enum Outcome { DONE, RESTART, FAILED };

// Empties the scratch block by dropping its pointers. The instructions are not freed, because
// after a splice they belong to the block they were moved into.
void reset_scratch(VornBasicBlock *scratch)
{
    scratch->code = scratch->last_ins = nullptr;
    scratch->in_count = scratch->out_count = 0;
}

// --- variables and addresses ----------------------------------------------------------------------

VornInst *var_of(VornCfg *cfg, int32_t vreg, VornType *type)
{
    // The range test must come before the index, since a vreg can be negative or lie beyond the
    // end of the map.
    VornInst *var = vreg >= 0 && vreg < cfg->vreg_to_var_size ? cfg->vreg_to_var_map[vreg] : nullptr;
    // The lowerings work through addresses, so a vreg that has no variable yet is given one here.
    // The type argument matters just in this case; an existing variable keeps its own.
    if (!var)
        var = vorn_compile_create_var_for_vreg(cfg, type, OP_LOCAL, vreg);
    return var;
}

VornInst *var_of_class(VornCfg *cfg, int32_t vreg, VornClass *klass)
{
    return var_of(cfg, vreg, m_class_get_byval_arg(klass));
}

VornInst *address_of(VornCfg *cfg, VornInst *var) { return vorn_jit_import_emit_ldaddr(cfg, var); }

// A variable holding its class's native layout is copied (and sized) natively.
bool has_native_layout(const VornInst *var) { return (var->flags & VORN_INST_NATIVE_LAYOUT) != 0; }

VornInst *offset_address(VornCfg *cfg, int32_t base, int64_t offset)
{
    // Emitted even for offset 0, so the caller gets a fresh register and base is left unchanged.
    VornInst *addr = vorn_jit_import_emit(cfg, OP_ADD_IMM, vorn_alloc_preg(cfg), base, -1, offset);
    addr->type = EVAL_STACK_MANAGED_PTR;
    return addr;
}

void null_check(VornCfg *cfg, int32_t reg)
{
    // The conditional exception tests the result of this compare, so the two must stay together
    // and in this order.
    vorn_jit_import_emit(cfg, OP_COMPARE_IMM, -1, reg, -1, 0);
    vorn_jit_import_emit_cond_exc(cfg, OP_COND_EXC_EQ, "NullReferenceException");
}

// --- value types ----------------------------------------------------------------------------------

void lower_vmove(VornCfg *cfg, VornInst *ins)
{
    g_assert(ins->klass);
    VornInst *src = var_of_class(cfg, ins->sreg1, ins->klass);
    VornInst *dest = var_of_class(cfg, ins->dreg, ins->klass);
    // The destination now holds the native layout too. Without the flag, a later move or store out
    // of it would be copied with the managed size and layout.
    if (has_native_layout(src))
        dest->flags |= VORN_INST_NATIVE_LAYOUT;
    VornInst *daddr = address_of(cfg, dest);
    VornInst *saddr = address_of(cfg, src);
    // The class recorded on the variable wins over the one on the instruction, which is the
    // fallback when the variable has none.
    mini_emit_memory_copy(cfg, daddr, saddr, src->klass ? src->klass : ins->klass, has_native_layout(src), 0);
}

void lower_vzero(VornCfg *cfg, VornInst *ins)
{
    g_assert(ins->klass);
    VornInst *dest = var_of_class(cfg, ins->dreg, ins->klass);
    mini_emit_initobj(cfg, address_of(cfg, dest), nullptr, ins->klass);
    // The zeroing goes through an address, so no instruction names the variable's vreg as its
    // destination any more. The marker carries the vreg in inst_c1 to tell the GC maps that it is
    // defined from here.
    if (cfg->compute_gc_maps) {
        VornInst *def = vorn_jit_import_emit(cfg, OP_GC_LIVENESS_DEF, -1, -1, -1, 0);
        def->inst_c1 = ins->dreg;
    }
}

void lower_storev(VornCfg *cfg, VornInst *ins)
{
    g_assert(ins->klass);
    uint32_t align = 0;
    vorn_class_value_size(ins->klass, &align);
    VornInst *src = var_of_class(cfg, ins->sreg1, ins->klass);
    VornInst *daddr = offset_address(cfg, ins->inst_destbasereg, ins->inst_offset);
    // The flags of the original store go along with the copy that replaces it.
    mini_emit_memory_copy(cfg, daddr, address_of(cfg, src), src->klass ? src->klass : ins->klass,
                          has_native_layout(src), ins->flags);
}

void lower_loadv(VornCfg *cfg, VornInst *ins)
{
    g_assert(ins->klass);
    VornInst *dest = var_of_class(cfg, ins->dreg, ins->klass);
    VornInst *saddr = offset_address(cfg, ins->inst_basereg, ins->inst_offset);
    // Here the destination variable decides between native and managed layout, as the source is a
    // bare address with no variable behind it.
    mini_emit_memory_copy(cfg, address_of(cfg, dest), saddr, dest->klass ? dest->klass : ins->klass,
                          has_native_layout(dest), 0);
}

void lower_outarg_vt(VornCfg *cfg, VornInst *ins)
{
    g_assert(ins->klass);
    VornInst *src = var_of_class(cfg, ins->sreg1, ins->klass);
    vorn_arch_emit_outarg_vt(cfg, ins, address_of(cfg, src));
}

// Yields the address of the variable that will receive the call's result. It reads the call's
// dreg, which lower_vcall sets to -1 for hidden-address calls, so this instruction has to be
// lowered before its call; the forward scan ensures that when it stands earlier in the block.
void lower_outarg_vtretaddr(VornCfg *cfg, VornInst *ins)
{
    auto *call = static_cast<VornCallInst *>(ins->inst_p1);
    VornInst *var = var_of(cfg, call->inst.dreg, call->signature->ret);
    VornInst *addr = vorn_jit_import_emit_ldaddr(cfg, var);
    // Retargets the address to the register the original instruction defined, so its users need no
    // change and no extra move is emitted.
    addr->dreg = ins->dreg;
}

int register_call_opcode(int op)
{
    switch (op) {
    case OP_VCALL: return OP_CALL;
    case OP_VCALL_REG: return OP_CALL_REG;
    default: return OP_CALL_MEMBASE;
    }
}

// Picks a store wide enough for the value, rounding odd sizes up: 3 bytes use the 4-byte store,
// and 5, 6 or 7 bytes the 8-byte one.
int store_for_size(int32_t size)
{
    if (size == 1)
        return OP_STOREI1_MEMBASE_REG;
    if (size == 2)
        return OP_STOREI2_MEMBASE_REG;
    if (size == 3 || size == 4)
        return OP_STOREI4_MEMBASE_REG;
    if (size >= 5 && size <= 8)
        return OP_STOREI8_MEMBASE_REG;
    return OP_STORE_MEMBASE_REG;
}

// A value-type call: with the value in a register the call becomes a plain call whose result is
// stored into the variable; else the callee writes through the hidden address (VCALL2 forms).
void lower_vcall(VornCfg *cfg, VornInst *ins)
{
    auto *call = reinterpret_cast<VornCallInst *>(ins);
    if (!call->vret_in_regs) {
        // Changed in place with nothing emitted, so the scratch block stays empty and the scan
        // leaves the call where it is.
        ins->opcode = ins->opcode == OP_VCALL ? OP_VCALL2 : ins->opcode == OP_VCALL_REG ? OP_VCALL2_REG : OP_VCALL2_MEMBASE;
        // The result arrives in memory, so the call no longer defines a register.
        ins->dreg = -1;
        return;
    }
    // The original is still linked into its block and will be replaced, so a full copy, with its
    // arguments and signature, goes into the scratch block.
    auto *copy = static_cast<VornCallInst *>(vorn_mempool_alloc0(cfg->mempool, sizeof(VornCallInst)));
    *copy = *call;
    copy->inst.opcode = register_call_opcode(ins->opcode);
    // The raw register result needs a vreg of its own, because ins->dreg names the value-type
    // variable that the store below fills.
    copy->inst.dreg = vorn_alloc_preg(cfg);
    add_ins(cfg->cbb, &copy->inst);
    VornInst *var = var_of(cfg, ins->dreg, call->signature->ret);
    VornInst *addr = address_of(cfg, var);
    uint32_t align = 0;
    VornClass *ret_class = vorn_class_from_vorn_type(call->signature->ret);
    // For example, a struct of 6 managed bytes whose native form has 8 is sized 8 when the
    // variable has the native layout, else 6; both lead to OP_STOREI8_MEMBASE_REG.
    int32_t size = has_native_layout(var) ? vorn_class_native_size(ret_class, &align)
                                          : vorn_class_value_size(ret_class, &align);
    VornInst *store = vorn_jit_import_emit(cfg, store_for_size(size), -1, copy->inst.dreg, -1, 0);
    store->inst_destbasereg = addr->dreg;
    store->inst_offset = 0;
}

// Boxing a value-type operand: the box is built with inline fetches off, so no block is made.
Outcome lower_box(VornCfg *cfg, VornInst *ins)
{
    VornInst *src;
    if (ins->opcode == OP_BOX) {
        // This instruction is not added to any block. It just describes the operand to
        // mini_emit_box: a managed pointer, already in sreg1, to a value of ins->klass.
        src = vorn_inst_new(cfg, OP_LOCAL);
        src->type = EVAL_STACK_MANAGED_PTR;
        src->klass = ins->klass;
        src->dreg = ins->sreg1;
    } else {
        // A constant operand has no address, so it is emitted as a 32-bit constant and boxed from
        // its register.
        src = vorn_jit_import_emit_iconst(cfg, static_cast<int32_t>(ins->inst_c0));
        src->klass = ins->klass;
    }
    int context_used = cfg->gshared ? mini_class_check_context_used(cfg, ins->klass) : 0;
    VornInst *boxed = mini_emit_box(cfg, src, ins->klass, context_used);
    if (!boxed)
        return FAILED;
    // Moves the box into the register that later code reads. The restart then lowers value-type
    // opcodes the boxing may have emitted.
    VornInst *mv = vorn_jit_import_emit(cfg, OP_MOVE, ins->dreg, boxed->dreg, -1, 0);
    mv->type = EVAL_STACK_OBJECT;
    return RESTART;
}

Outcome lower_vtype_ins(VornCfg *cfg, VornInst *ins)
{
    switch (ins->opcode) {
    case OP_VMOVE: lower_vmove(cfg, ins); return DONE;
    case OP_VZERO: lower_vzero(cfg, ins); return DONE;
    case OP_DUMMY_VZERO:
        ins->opcode = OP_NOP;
        // Clearing the registers keeps the dead instruction from counting as a definition or use
        // of the variable.
        ins->dreg = ins->sreg1 = ins->sreg2 = -1;
        return DONE;
    case OP_STOREV_MEMBASE: lower_storev(cfg, ins); return DONE;
    case OP_LOADV_MEMBASE: lower_loadv(cfg, ins); return DONE;
    case OP_OUTARG_VT: lower_outarg_vt(cfg, ins); return RESTART;
    case OP_OUTARG_VTRETADDR: lower_outarg_vtretaddr(cfg, ins); return DONE;
    case OP_VCALL: case OP_VCALL_REG: case OP_VCALL_MEMBASE: lower_vcall(cfg, ins); return DONE;
    case OP_BOX: case OP_BOX_ICONST: return lower_box(cfg, ins);
    // Nothing is emitted here, so without the restart the scan would step past the new OP_VMOVE
    // and leave it unlowered.
    case OP_LDTOKEN_FIELD: ins->opcode = OP_VMOVE; return RESTART;
    default: return DONE;
    }
}

// --- arrays ---------------------------------------------------------------------------------------

void lower_strlen(VornCfg *cfg, VornInst *ins)
{
    // Without explicit checks, the length load itself faults on a null string. Keeping ins->flags
    // on the load preserves its mark as a faulting instruction.
    if ((ins->flags & VORN_INST_FAULT) && cfg->explicit_null_checks)
        null_check(cfg, ins->sreg1);
    VornInst *load = vorn_jit_import_emit(cfg, OP_LOADI4_MEMBASE, ins->dreg, ins->sreg1, -1, 0);
    load->inst_offset = offsetof(VornString, length);
    load->type = EVAL_STACK_INT32;
    load->flags = ins->flags;
}

void lower_ldlen(VornCfg *cfg, VornInst *ins)
{
    // With explicit checks off, a length at offset 16 needs no test, as the load faults on null,
    // but one at offset 5000 exceeds TARGET_PAGESIZE and gets the compare.
    if ((ins->flags & VORN_INST_FAULT) && (cfg->explicit_null_checks || ins->inst_imm > TARGET_PAGESIZE))
        null_check(cfg, ins->sreg1);
    VornInst *load = vorn_jit_import_emit(cfg, OP_LOADI4_MEMBASE, ins->dreg, ins->sreg1, -1, 0);
    load->inst_offset = ins->inst_imm;
    load->type = EVAL_STACK_INT32;
    load->flags = ins->flags;
}

void lower_bounds_check(VornCfg *cfg, VornInst *ins)
{
    mini_emit_bounds_check_expanded(cfg, ins->sreg1, static_cast<int32_t>(ins->inst_imm), ins->sreg2,
                                    static_cast<const char *>(ins->inst_p0), ins->type == EVAL_STACK_INT32);
}

// One-dimensional allocation: the collector's vector allocator, or the helper when there is
// none, with the array's vtable and the length.
bool lower_newarr(VornCfg *cfg, VornInst *ins)
{
    VornClass *array_class = vorn_class_create_array(static_cast<VornClass *>(ins->inst_p0), 1);
    VornError error;
    error_init(&error);
    VornVtable *vt = array_class ? vorn_class_vtable_checked(array_class, &error) : nullptr;
    // A null array class leaves the error record clean, so the missing vtable is tested as well as
    // the error.
    if (!vt || !is_ok(&error)) {
        vorn_error_move(cfg->error, &error);
        vorn_cfg_set_exception(cfg, VORN_EXCEPTION_ERROR_RECORD);
        return false;
    }
    VornInst *vtable = mini_emit_runtime_constant(
        cfg, VORN_PATCH_INFO_VTABLE, array_class);
    if (!vtable)
        return false;
    // Left out of the block on purpose: it serves just to pass the length register as a call
    // argument.
    VornInst *length = vorn_inst_new(cfg, OP_MOVE);
    length->dreg = ins->sreg1;
    VornInst *args[2] = {vtable, length};
    if (VornMethod *allocator = vorn_gc_get_managed_array_allocator(array_class)) {
        VornInst *call = vorn_emit_method_call(cfg, allocator, args, nullptr);
        if (!call)
            return false;
        // The allocator call defines its own register, hence the move. The helper call below is
        // instead pointed straight at ins->dreg.
        vorn_jit_import_emit(cfg, OP_MOVE, ins->dreg, call->dreg, -1, 0)->type = EVAL_STACK_OBJECT;
        return true;
    }
    VornCallInst *call = vorn_emit_jit_icall_id(cfg, VORN_JIT_ICALL_ves_icall_array_new_specific, args);
    call->inst.dreg = ins->dreg;
    return true;
}

// None of these cases asks for a restart, so each block is scanned once in this pass.
// OP_TYPED_OBJREF is rewritten in place; the other lowerings that succeed emit into the scratch
// block.
Outcome lower_array_ins(VornCfg *cfg, VornInst *ins)
{
    switch (ins->opcode) {
    case OP_TYPED_OBJREF: ins->opcode = OP_MOVE; return DONE;
    case OP_STRLEN: lower_strlen(cfg, ins); return DONE;
    case OP_LDLEN: lower_ldlen(cfg, ins); return DONE;
    case OP_BOUNDS_CHECK: lower_bounds_check(cfg, ins); return DONE;
    case OP_NEWARR: return lower_newarr(cfg, ins) ? DONE : FAILED;
    case OP_RTTYPE:
        // Only shared code fetches a type at run time; sharing is not available to this unit.
        vorn_cfg_set_exception(cfg, VORN_EXCEPTION_GENERIC_SHARING_FAILED);
        return FAILED;
    default: return DONE;
    }
}

// --- the shared scan ------------------------------------------------------------------------------

using Lowering = Outcome (*)(VornCfg *, VornInst *);

// One scan of bb; RESTART when a rewrite asked for another.
Outcome scan_block(VornCfg *cfg, VornBasicBlock *bb, VornBasicBlock *scratch, Lowering lower, bool *replaced)
{
    for (VornInst *ins = bb->code; ins;) {
        Outcome outcome = lower(cfg, ins);
        // The exception state is tested too, because an emit helper can record a failure that the
        // lowering does not return.
        if (outcome == FAILED || cfg->exception_type != VORN_EXCEPTION_NONE)
            return FAILED;
        // A helper that opened a new block would have moved cfg->cbb, and the splice below would
        // then miss the code emitted there.
        g_assert(cfg->cbb == scratch);
        VornInst *next = ins->next;
        // An empty scratch block means the instruction was left alone or changed in place, so
        // there is nothing to splice.
        if (scratch->code) {
            VornInst *last = nullptr;
            vorn_replace_ins(cfg, bb, ins, &last, scratch, scratch);
            // Resumes after the last spliced instruction, so new code is not scanned again unless
            // a restart is asked for. With no last instruction reported, the scan goes back to the
            // start of the block.
            next = last ? last->next : bb->code;
            reset_scratch(scratch);
            *replaced = true;
        }
        // Tested after the splice, so the next scan already sees the rewritten block.
        if (outcome == RESTART)
            return RESTART;
        ins = next;
    }
    return DONE;
}

// The titles of a pass's block prints, and the verbosity above which they are printed.
struct PassTrace {
    const char *before;
    const char *after;
    // The comparison is strict: with 2 here, printing starts at verbosity 3.
    int above;
};

// Runs lower over the blocks (those with array accesses only, when asked), printing each block
// before and after it at the pass's verbosity; false on failure.
bool run_lowering(VornCfg *cfg, Lowering lower, bool array_blocks_only, bool *replaced, const PassTrace &trace)
{
    auto *scratch = static_cast<VornBasicBlock *>(vorn_mempool_alloc0(cfg->mempool, sizeof(VornBasicBlock)));
    // The emit helpers append to cfg->cbb, so this is what sends their output to the scratch
    // block. One scratch block serves the whole pass.
    cfg->cbb = scratch;
    bool print = cfg->verbose > trace.above;
    for (VornBasicBlock *bb = cfg->entry_bb; bb; bb = bb->next_bb) {
        if (array_blocks_only && !bb->has_array_access)
            continue;
        if (print)
            vorn_print_bb(bb, trace.before);
        reset_scratch(scratch);
        // Code emitted for a block should count as out of line exactly when the block itself does.
        scratch->out_of_line = bb->out_of_line;
        Outcome outcome;
        // Ends at the first scan that asks for no restart. A lowering that returns RESTART must
        // therefore have removed or changed its instruction, or this would loop forever.
        while ((outcome = scan_block(cfg, bb, scratch, lower, replaced)) == RESTART) {
        }
        // Stops at the first failure; blocks already handled keep their rewritten code.
        if (outcome == FAILED)
            return false;
        if (print)
            vorn_print_bb(bb, trace.after);
    }
    return true;
}

} // namespace

void vorn_decompose_vtype_opts(VornCfg *cfg)
{
    bool replaced = false;
    // Must be set before the first rewrite, since an inline fetch would branch into new blocks and
    // trip the assertion in scan_block.
    cfg->disable_inline_rgctx_fetch = 1;
    run_lowering(cfg, lower_vtype_ins, false, &replaced, {"BEFORE LOWER-VTYPE-OPTS ", "AFTER LOWER-VTYPE-OPTS ", 2});
    cfg->disable_inline_rgctx_fetch = 0;
}

void vorn_decompose_array_access_opts(VornCfg *cfg)
{
    bool replaced = false;
    cfg->disable_inline_rgctx_fetch = 1;
    // Every block: a block split after the importer marked it (a later branch into its middle)
    // carries array accesses without the mark.
    run_lowering(cfg, lower_array_ins, false, &replaced,
                 {"BEFORE DECOMPOSE-ARRAY-ACCESS-OPTS ", "AFTER DECOMPOSE-ARRAY-ACCESS-OPTS ", 3});
    cfg->disable_inline_rgctx_fetch = 0;
}
