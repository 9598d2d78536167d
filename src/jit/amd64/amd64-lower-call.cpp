// Call lowering (amd64-lower-call.h), in the order calls are lowered: stack scalars, integer
// register arguments, then the rest in reverse argument order, the vararg cookie, the return
// value, the LMF's stack pointer.
#include "jit/amd64/amd64-lower-call.h"

#include "eglib/glib.h"
#include "engine/patch/jump-info.h"
#include "jit/amd64/amd64-call-info.h"
#include "jit/amd64/amd64-memcpy.h"
#include "jit/ir/jit-cfg.h"
#include "jit/ir/mini-type-services.h"
#include "marshal/ilgen/native-layout.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-services.h"
#include "metadata/types/metadata-types.h"
#include "metadata/types/method-signature.h"
#include "metadata/image/mempool.h"
#include "utils/diagnostics/vorn-error.h"

namespace {

// Lowers a call to moves into virtual registers bound to argument registers and to stores relative
// to rsp, all appended to the current block, so the order of the helper calls is the order of the
// code. Struct arguments take two steps: vorn_arch_emit_call leaves an OP_OUTARG_VT that carries
// the call, the size and a copy of the argument's placement, and vorn_arch_emit_outarg_vt expands
// it into loads, stores or a copy. vorn_arch_emit_setret handles the other side, moving a method's
// own result into its return variable.
constexpr int RSP = 4;

// The instruction is already linked into the block when it is returned; callers then fill in
// offsets, immediates and pointers.
VornInst *append(VornCfg *cfg, int opcode, int dreg, int sreg1)
{
    VornInst *ins = vorn_inst_new(cfg, opcode);
    ins->dreg = dreg;
    ins->sreg1 = sreg1;
    add_ins(cfg->cbb, ins);
    return ins;
}

void store_to_stack(VornCfg *cfg, int opcode, int vreg, int32_t offset)
{
    // For a store, dreg is the base register and not a result: the value in `vreg` goes to rsp +
    // offset.
    VornInst *st = append(cfg, opcode, RSP, vreg);
    st->inst_offset = offset;
}

bool marshals(VornMethodSignature *sig) { return sig->pinvoke; }

bool is_vararg(VornMethodSignature *sig) { return !sig->pinvoke && sig->call_convention == VORN_CALL_VARARG; }

// `i` counts `this` but sig->params does not: with hasthis set, argument 1 is params[0]. `this` is
// typed as a plain object, whatever its class.
VornType *arg_type(VornMethodSignature *sig, int i)
{
    if (sig->hasthis && i == 0)
        return mini_get_underlying_type(m_class_get_byval_arg(vorn_defaults.object_class));
    return mini_get_underlying_type(sig->params[i - sig->hasthis]);
}

// Each value is first copied to a new virtual register, and that copy is bound to the hard
// register, so the source register is not tied to it. The last argument of the binding call is 0
// for integer and 1 for xmm registers.
void add_outarg_reg(VornCfg *cfg, VornCallInst *call, int storage, int reg, VornInst *tree)
{
    VornInst *ins;
    switch (storage) {
    case ArgInIReg:
        ins = append(cfg, OP_MOVE, vorn_alloc_ireg_copy(cfg, tree->dreg), tree->dreg);
        vorn_call_inst_add_outarg_reg(cfg, call, ins->dreg, reg, 0);
        break;
    case ArgInFloatReg:
        ins = append(cfg, OP_AMD64_SET_XMMREG_R4, vorn_alloc_freg(cfg), tree->dreg);
        vorn_call_inst_add_outarg_reg(cfg, call, ins->dreg, reg, 1);
        break;
    case ArgInDoubleReg:
        ins = append(cfg, OP_FMOVE, vorn_alloc_freg(cfg), tree->dreg);
        vorn_call_inst_add_outarg_reg(cfg, call, ins->dreg, reg, 1);
        break;
    default:
        g_assert_not_reached();
    }
}

// The cookie is a signature listing only the arguments after the sentinel, stored in its own
// outgoing stack slot.
void emit_sig_cookie(VornCfg *cfg, VornCallInst *call, CallInfo *cinfo)
{
    g_assert(!call->tail);
    g_assert(cinfo->sig_cookie.storage == ArgOnStack);
    VornMethodSignature *sig = call->signature;
    VornImage *image = cfg->method && cfg->method->klass ? m_class_get_image(cfg->method->klass) : nullptr;
    // Trimming changes the parameter list, so it is done on a duplicate; the call's own signature
    // stays whole.
    VornMethodSignature *tmp = vorn_metadata_signature_dup_full(image, sig);
    int sentinel = sig->sentinelpos;
    // With 5 parameters and the sentinel at 3, the duplicate keeps 2: params[3] and params[4] move
    // to positions 0 and 1.
    tmp->param_count = (uint16_t)(sig->param_count - sentinel);
    tmp->sentinelpos = 0;
    for (int i = 0; i < tmp->param_count; ++i)
        tmp->params[i] = sig->params[sentinel + i];
    VornInst *cookie;
    // Ahead-of-time code cannot contain an address from this process, so it refers to the
    // signature through a patch. Otherwise the pointer itself becomes a constant in the code, and
    // the duplicate must live as long as that code.
    if (cfg->compile_aot) {
        cookie = append(cfg, OP_AOTCONST, vorn_alloc_ireg(cfg), -1);
        cookie->inst_p0 = tmp;
        cookie->inst_c1 = VORN_PATCH_INFO_SIGNATURE;
    } else {
        cookie = append(cfg, OP_I8CONST, vorn_alloc_ireg(cfg), -1);
        cookie->inst_c0 = reinterpret_cast<intptr_t>(tmp);
    }
    store_to_stack(cfg, OP_STORE_MEMBASE_REG, cookie->dreg, cinfo->sig_cookie.offset);
}

// byref is tested first because a reference to a float is a pointer and is stored as a full word.
int stack_store_opcode(VornType *t)
{
    if (!t->byref && t->type == VORN_TYPE_R4)
        return OP_STORER4_MEMBASE_REG;
    if (!t->byref && t->type == VORN_TYPE_R8)
        return OP_STORER8_MEMBASE_REG;
    return OP_STORE_MEMBASE_REG;
}

void emit_gc_param_slot_def(VornCfg *cfg, int32_t offset, VornType *t)
{
    VornInst *def = append(cfg, OP_GC_PARAM_SLOT_LIVENESS_DEF, -1, -1);
    def->inst_offset = offset;
    def->inst_p1 = t;
}

// Stack scalars.
void store_stack_scalars(VornCfg *cfg, VornCallInst *call, CallInfo *cinfo)
{
    for (int i = 0; i < cinfo->nargs; ++i) {
        ArgInfo *ainfo = &cinfo->args[i];
        VornType *t = arg_type(call->signature, i);
        // Structs on the stack are left to lower_rest_reversed.
        if (ainfo->storage != ArgOnStack || vorn_type_is_struct(t))
            continue;
        store_to_stack(cfg, stack_store_opcode(t), call->args[i]->dreg, ainfo->offset);
        if (cfg->compute_gc_maps)
            emit_gc_param_slot_def(cfg, ainfo->offset, t);
    }
}

// A pinvoke call passes the native layout of a struct, whose size can differ from the managed one.
int32_t struct_arg_size(VornMethodSignature *sig, VornType *t)
{
    uint32_t align;
    if (marshals(sig))
        return vorn_type_native_stack_size(t, &align);
    return vorn_class_value_size(vorn_class_from_vorn_type(t), &align);
}

void emit_struct_arg(VornCfg *cfg, VornCallInst *call, ArgInfo *ainfo, VornType *t, VornInst *arg)
{
    int32_t size = struct_arg_size(call->signature, t);
    // Only the first error of the unit is recorded. Lowering goes on after it, so the failure
    // shows in cfg->exception_type and not in a return value.
    if (size >= AMD64_MAX_STRUCT_ARG_SIZE && cfg->exception_type == VORN_EXCEPTION_NONE) {
        vorn_cfg_set_exception(cfg, VORN_EXCEPTION_ERROR_RECORD);
        vorn_error_set_generic_error(cfg->error, "System", "InvalidProgramException",
                                     "Passing an argument of size '%d'.", size);
    }
    // A struct without bytes produces no instruction at all.
    if (size <= 0)
        return;
    VornInst *vt = append(cfg, OP_OUTARG_VT, -1, arg->dreg);
    vt->klass = vorn_class_from_vorn_type(t);
    vt->backend = (uint64_t)size;
    vt->inst_p0 = call;
    // The expansion reads the placement later through inst_p1, so the copy must outlive this
    // function and comes from the mempool.
    auto *copy = static_cast<ArgInfo *>(vorn_mempool_alloc(cfg->mempool, sizeof(ArgInfo)));
    *copy = *ainfo;
    vt->inst_p1 = copy;
}

// The remaining arguments, last to first.
void lower_rest_reversed(VornCfg *cfg, VornCallInst *call, CallInfo *cinfo)
{
    VornMethodSignature *sig = call->signature;
    for (int i = cinfo->nargs - 1; i >= 0; --i) {
        ArgInfo *ainfo = &cinfo->args[i];
        VornType *t = arg_type(sig, i);
        switch (ainfo->storage) {
        // vorn_arch_emit_call has already bound the integer arguments in its own loop.
        case ArgInIReg:
            break;
        case ArgInFloatReg:
        case ArgInDoubleReg:
            add_outarg_reg(cfg, call, ainfo->storage, ainfo->reg, call->args[i]);
            break;
        case ArgOnStack:
            // A scalar here was already written by store_stack_scalars.
            if (vorn_type_is_struct(t))
                emit_struct_arg(cfg, call, ainfo, t, call->args[i]);
            break;
        case ArgValuetypeInReg:
        case ArgValuetypeAddrInIReg:
        case ArgValuetypeAddrOnStack:
        case ArgGSharedVtInReg:
        case ArgGSharedVtOnStack:
            emit_struct_arg(cfg, call, ainfo, t, call->args[i]);
            break;
        default:
            g_assert_not_reached();
        }
        // Covers a sentinel in front of an existing argument. With 3 arguments and the sentinel at
        // 3, the loop runs from 2 to 0 and never gets here, so vorn_arch_emit_call emits that
        // cookie itself.
        if (is_vararg(sig) && i == sig->sentinelpos)
            emit_sig_cookie(cfg, call, cinfo);
    }
}

// Created on first need and then shared by the calls of the unit. Being volatile, it is not
// offered a global register.
VornInst *vret_addr_loc(VornCfg *cfg)
{
    if (!cfg->vret_addr_loc) {
        VornInst *loc = vorn_compile_create_var(cfg, m_class_get_byval_arg(vorn_defaults.int_class), OP_LOCAL);
        g_assert(loc);
        loc->flags |= VORN_INST_VOLATILE;
        cfg->vret_addr_loc = loc;
    }
    return cfg->vret_addr_loc;
}

// Where the call leaves its result.
void lower_return(VornCfg *cfg, VornCallInst *call, CallInfo *cinfo)
{
    ArgInfo &ret = cinfo->ret;
    switch (ret.storage) {
    case ArgValuetypeInReg:
        // A struct that fits in one integer register is taken from that register, so the
        // instruction producing the destination address is dropped if there is one.
        if (ret.pair_storage[0] == ArgInIReg && ret.pair_storage[1] == ArgNone) {
            call->vret_in_regs = 1;
            if (call->vret_ins)
                vorn_nullify_ins(call->vret_ins);
            return;
        }
        // Any other register combination saves the destination address in the shared local before
        // the call. A tail call has no code after it that could use the address, hence the
        // assertion.
        g_assert(!call->tail);
        append(cfg, OP_MOVE, vret_addr_loc(cfg)->dreg, call->vret_ins->dreg);
        return;
    case ArgValuetypeAddrInIReg:
    case ArgGsharedvtVariableInReg: {
        // The callee writes the result itself, so the destination address travels as a hidden
        // argument in ret.reg.
        VornInst *move = append(cfg, OP_MOVE, vorn_alloc_preg(cfg), call->vret_ins->dreg);
        vorn_call_inst_add_outarg_reg(cfg, call, move->dreg, ret.reg, 0);
        return;
    }
    default:
        return;
    }
}

} // namespace

// Returns the bytes of outgoing stack the call needs and records the same number in the call.
uint32_t vorn_arch_emit_call(VornCfg *cfg, VornCallInst *call)
{
    VornMethodSignature *sig = call->signature;
    CallInfo *cinfo = get_call_info(cfg->mempool, sig);
    store_stack_scalars(cfg, call, cinfo);
    for (int i = 0; i < cinfo->nargs; ++i)
        if (cinfo->args[i].storage == ArgInIReg)
            add_outarg_reg(cfg, call, ArgInIReg, cinfo->args[i].reg, call->args[i]);
    lower_rest_reversed(cfg, call, cinfo);
    if (is_vararg(sig) && sig->sentinelpos == cinfo->nargs)
        emit_sig_cookie(cfg, call, cinfo);
    lower_return(cfg, call, cinfo);
    // Appended after the argument code, so the stack pointer is recorded just ahead of the call.
    if (cfg->method && cfg->method->save_lmf)
        append(cfg, OP_AMD64_SAVE_SP_TO_LMF, -1, -1);
    call->stack_usage = cinfo->stack_usage;
    return cinfo->stack_usage;
}

namespace {

int load_opcode_for(int storage)
{
    switch (storage) {
    case ArgInIReg:
        return OP_LOAD_MEMBASE;
    case ArgInFloatReg:
        return OP_LOADR4_MEMBASE;
    case ArgInDoubleReg:
        return OP_LOADR8_MEMBASE;
    default:
        g_assert_not_reached();
    }
}

// Part 0 is loaded from src and part 1 from src + 8. A pair of ArgInDoubleReg and ArgInIReg thus
// puts the first 8 bytes in an xmm register and the next 8 in an integer one; a part marked
// ArgNone is skipped.
void outarg_vt_in_regs(VornCfg *cfg, VornCallInst *call, ArgInfo *ainfo, int src)
{
    for (int part = 0; part < 2; ++part) {
        int storage = ainfo->pair_storage[part];
        if (storage == ArgNone)
            continue;
        int dreg = storage == ArgInIReg ? vorn_alloc_ireg(cfg) : vorn_alloc_freg(cfg);
        VornInst *load = append(cfg, load_opcode_for(storage), dreg, src);
        load->inst_offset = 8 * part;
        add_outarg_reg(cfg, call, storage, ainfo->pair_regs[part], load);
    }
}

// The callee gets the address of a copy made here, so its writes do not reach the caller's value.
void outarg_vt_by_address(VornCfg *cfg, VornCallInst *call, VornInst *ins, ArgInfo *ainfo, int src, int32_t size)
{
    g_assert(ainfo->storage == ArgValuetypeAddrInIReg ||
             (ainfo->storage == ArgValuetypeAddrOnStack && ainfo->pair_storage[0] == ArgNone));
    VornInst *local = vorn_compile_create_var(cfg, m_class_get_byval_arg(ins->klass), OP_LOCAL);
    g_assert(local);
    // The copy is used through its address and so must live in memory; this flag excludes it from
    // register allocation.
    local->flags |= VORN_INST_INDIRECT;
    cfg->address_taken = 1;
    VornInst *addr = append(cfg, OP_LDADDR, vorn_alloc_preg(cfg), -1);
    addr->inst_p0 = local;
    addr->type = EVAL_STACK_MANAGED_PTR;
    mini_emit_memcpy(cfg, addr->dreg, 0, src, 0, size, 8);
    // The address goes into a register when the first pair entry says so, and otherwise into the
    // argument's outgoing stack slot.
    if (ainfo->pair_storage[0] == ArgInIReg) {
        VornInst *lea = append(cfg, OP_AMD64_LEA_MEMBASE, vorn_alloc_preg(cfg), addr->dreg);
        lea->inst_imm = 0;
        vorn_call_inst_add_outarg_reg(cfg, call, lea->dreg, ainfo->pair_regs[0], 0);
    } else {
        store_to_stack(cfg, OP_STORE_MEMBASE_REG, addr->dreg, ainfo->offset);
    }
}

void outarg_vt_on_stack(VornCfg *cfg, VornInst *ins, ArgInfo *ainfo, int src, int32_t size)
{
    // Eight bytes fit in one load and store; other sizes are copied in place at rsp + offset.
    if (size == 8) {
        VornInst *load = append(cfg, OP_LOAD_MEMBASE, vorn_alloc_ireg(cfg), src);
        load->inst_offset = 0;
        store_to_stack(cfg, OP_STORE_MEMBASE_REG, load->dreg, ainfo->offset);
    } else {
        mini_emit_memcpy(cfg, RSP, ainfo->offset, src, 0, size, 8);
    }
    if (cfg->compute_gc_maps)
        emit_gc_param_slot_def(cfg, ainfo->offset, m_class_get_byval_arg(ins->klass));
}

} // namespace

// `src->dreg` holds the struct's address, not its value. The two gsharedvt cases pass that address
// on as it is, without a copy.
void vorn_arch_emit_outarg_vt(VornCfg *cfg, VornInst *ins, VornInst *src)
{
    // These three fields are the ones emit_struct_arg filled in; the size was widened to 64 bits
    // there and is narrowed back here.
    auto *call = static_cast<VornCallInst *>(ins->inst_p0);
    auto *ainfo = static_cast<ArgInfo *>(ins->inst_p1);
    auto size = (int32_t)ins->backend;
    switch (ainfo->storage) {
    case ArgValuetypeInReg:
        outarg_vt_in_regs(cfg, call, ainfo, src->dreg);
        break;
    case ArgGSharedVtInReg:
        vorn_call_inst_add_outarg_reg(cfg, call, src->dreg, ainfo->reg, 0);
        break;
    case ArgGSharedVtOnStack:
        store_to_stack(cfg, OP_STORE_MEMBASE_REG, src->dreg, ainfo->offset);
        break;
    case ArgValuetypeAddrInIReg:
    case ArgValuetypeAddrOnStack:
        outarg_vt_by_address(cfg, call, ins, ainfo, src->dreg, size);
        break;
    case ArgOnStack:
        outarg_vt_on_stack(cfg, ins, ainfo, src->dreg, size);
        break;
    default:
        g_assert_not_reached();
    }
}

void vorn_arch_emit_setret(VornCfg *cfg, VornMethod *method, VornInst *val)
{
    VornType *ret = mini_get_underlying_type(method->signature->ret);
    int opcode = OP_MOVE;
    // A byref return is a pointer even when it refers to a float, so it keeps the integer move.
    if (!ret->byref && ret->type == VORN_TYPE_R4)
        opcode = OP_AMD64_SET_XMMREG_R4;
    else if (!ret->byref && ret->type == VORN_TYPE_R8)
        opcode = OP_FMOVE;
    append(cfg, opcode, cfg->ret->dreg, val->dreg);
}
