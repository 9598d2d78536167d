// Call emission: the call record, the opcode by return type and form, the common core that hands
// the call to the back end's lowering, and the forms built on it (method calls with delegate,
// devirtualised, vtable and IMT dispatch; indirect calls with the stack-balance check; calls with
// a trailing extra argument; helper and absolute calls), plus result widening. Emission order in
// cbb is fixed: rgctx move, return-buffer address, tail-call parameters, the lowering's argument
// instructions, this-check or vtable load, IMT move, the call, then what must follow it.
#include "jit/front/jit-calls.h"

#include <cstring>

#include "eglib/glib.h"
#include "engine/generic-sharing/generic-sharing.h"
#include "engine/runtime/debug-options.h"
#include "engine/patch/jump-info.h"
#include "icall/registry/jit-icall-reg.h"
#include "jit/amd64/amd64-emit-services.h"
#include "jit/front/jit-import-helpers.h"
#include "jit/front/jit-tailcall.h"
#include "jit/ir/mini-type-services.h"
#include "marshal/wrappers/wrapper-types.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/class/class-services.h"
#include "metadata/image/mempool.h"
#include "metadata/image/metadata-flags.h"
#include "metadata/types/element-type-facts.h"
#include "metadata/types/metadata-types.h"
#include "metadata/class/method-sig-body.h"
#include "metadata/types/method-signature.h"
#include "vm/objects/object-layout.h"
#include "vm/types/vtable.h"

// The layouts compiled calls load through.
static_assert(offsetof(VornDelegate, invoke_impl) == VORN_DELEGATE_INVOKE_IMPL_OFFSET);
// Vtable slots follow an 80-byte header, eight bytes each, so slot 3 is at 104.
static_assert(vorn_vtable_slot_offset(0) == 80 && vorn_vtable_slot_offset(3) == 80 + 8 * 3);
// IMT slots lie below the address the vtable pointer holds, hence the negative offsets: 19 slots
// run from -152 up to -8.
static_assert(vorn_imt_slot_offset(0) == -19 * 8 && vorn_imt_slot_offset(18) == -8);
static_assert(offsetof(VornArray, max_length) == 24);
static_assert(offsetof(VornString, length) == 16);
static_assert(VORN_IMT_SIZE == 19);

// --- opcodes -------------------------------------------------------------------------------------

static int form_of(int direct, bool calli, bool virt)
{
    // The arithmetic below depends on this opcode order: the register form directly after the
    // direct one, the memory form after that. Reordering the opcodes would silently select another
    // call. When both flags are set, calli wins.
    static_assert(OP_CALL_REG == OP_CALL + 1 && OP_CALL_MEMBASE == OP_CALL + 2);
    static_assert(OP_VCALL_MEMBASE == OP_VCALL + 2 && OP_VOIDCALL_MEMBASE == OP_VOIDCALL + 2);
    static_assert(OP_TAILCALL_MEMBASE == OP_TAILCALL + 2 && OP_RCALL_MEMBASE == OP_RCALL + 2);
    return calli ? direct + 1 : virt ? direct + 2 : direct;
}

// The call form of a result in a register: by the stack kind of its type, -1 for none.
static int scalar_call_opcode(VornCfg *cfg, VornType *t, bool calli, bool virt)
{
    switch (vorn_element_type_facts(t->type).stack) {
    case VornElementStack::Int32: case VornElementStack::NativeInt: case VornElementStack::Object:
        return form_of(OP_CALL, calli, virt);
    case VornElementStack::Int64: return form_of(OP_LCALL, calli, virt);
    case VornElementStack::Float32:
        // A float result follows the unit's float32 mode: it stays single precision under
        // OP_RCALL, or is treated as a double under OP_FCALL.
        return form_of(cfg->r4_stack_type == EVAL_STACK_FLOAT32 ? OP_RCALL : OP_FCALL, calli, virt);
    case VornElementStack::Float64: return form_of(OP_FCALL, calli, virt);
    default: return -1;
    }
}

// Answers the opcode for a return type in direct, register or memory form. An enum value type is
// replaced by its base type and examined again, so an enum over int32 ends in the OP_CALL family
// on the next round. The result is -1 when no form fits, a generic instance has no class, or
// sixteen rounds do not settle it; mini_emit_call_args then gives up with null.
int ret_type_to_call_opcode(VornCfg *cfg, VornType *type, bool calli, bool virt)
{
    // Enum and generic-instance hops are bounded by the type graph; a cycle cannot come from a
    // loaded class, so the depth limit only guards against corrupt data.
    for (int depth = 0; depth < 16; ++depth) {
        VornType *t = type->byref ? type : mini_get_underlying_type(type);
        // A by-reference result is a pointer whatever it points to, so the pointee type must not
        // choose the opcode.
        if (type->byref)
            return form_of(OP_CALL, calli, virt);
        switch (t->type) {
        case VORN_TYPE_VOID: return form_of(OP_VOIDCALL, calli, virt);
        case VORN_TYPE_VALUETYPE: {
            VornClass *klass = t->data.klass;
            if (klass && vorn_class_is_enum(klass) && vorn_class_enum_basetype(klass)) {
                type = vorn_class_enum_basetype(klass);
                continue;
            }
            return form_of(OP_VCALL, calli, virt);
        }
        case VORN_TYPE_TYPEDBYREF: case VORN_TYPE_VAR: case VORN_TYPE_MVAR: return form_of(OP_VCALL, calli, virt);
        case VORN_TYPE_GENERICINST: {
            VornClass *klass = vorn_class_from_vorn_type(t);
            if (!klass)
                return -1;
            // A generic instance over a reference type comes back as an object pointer, while one
            // over a value type needs the struct form.
            return form_of(m_class_is_valuetype(klass) ? OP_VCALL : OP_CALL, calli, virt);
        }
        default: return scalar_call_opcode(cfg, t, calli, virt);
        }
    }
    return -1;
}

int callvirt_to_call(int opcode)
{
    // Expects the memory form of a call; another opcode has no direct counterpart and stops the
    // process at the assertion.
    int direct = vorn_call_membase_to_direct(opcode);
    g_assert(direct != -1);
    return direct;
}

// --- small emitters ------------------------------------------------------------------------------

static VornInst *emit(VornCfg *cfg, int opcode)
{
    // The instruction is appended at once and its operands are filled in by the caller afterwards,
    // so the order of emit calls is the order of execution within the block.
    VornInst *ins = vorn_inst_new(cfg, opcode);
    add_ins(cfg->cbb, ins);
    return ins;
}

static VornInst *emit_move_to_new_vreg(VornCfg *cfg, VornInst *value, VornStackType type)
{
    // The copy gives the call a register of its own to bind to a fixed argument register, leaving
    // the source value free for other uses.
    VornInst *move = emit(cfg, OP_MOVE);
    move->sreg1 = value->dreg;
    move->dreg = alloc_dreg(cfg, type);
    move->type = type;
    return move;
}

static void emit_null_exception_check(VornCfg *cfg, VornInst *this_ins)
{
    // The conditional throw tests the outcome of this comparison, so nothing may be emitted
    // between the two.
    VornInst *cmp = emit(cfg, OP_COMPARE_IMM);
    cmp->sreg1 = this_ins->dreg;
    cmp->inst_imm = 0;
    emit(cfg, OP_COND_EXC_EQ)->inst_exc_name = "NullReferenceException";
}

void vorn_jit_emit_this_check(VornCfg *cfg, VornInst *this_ins)
{
    // Explicit mode spends a compare and a conditional throw; otherwise one OP_CHECK_THIS on the
    // register stands for the check. The unit flag is set in both modes.
    if (cfg->explicit_null_checks)
        emit_null_exception_check(cfg, this_ins);
    else
        emit(cfg, OP_CHECK_THIS)->sreg1 = this_ins->dreg;
    cfg->flags |= CFG_CHECKS_THIS;
}

static VornCallInst *new_call(VornCfg *cfg, int opcode)
{
    // A call needs the larger VornCallInst record, so it is allocated here and not through emit.
    // It is not yet in a block: the argument instructions must come first, and the caller appends
    // it with add_ins once its target is set.
    auto *call = static_cast<VornCallInst *>(vorn_mempool_alloc0(cfg->mempool, sizeof(VornCallInst)));
    call->inst.opcode = static_cast<uint16_t>(opcode);
    // The pool memory is zeroed and 0 would read as a register number, so absent registers are
    // marked with -1.
    call->inst.dreg = call->inst.sreg1 = call->inst.sreg2 = call->inst.sreg3 = -1;
    call->inst.cil_code = cfg->cur_ip;
    return call;
}

// --- the common core -------------------------------------------------------------------------------

void mini_emit_tailcall_parameters(VornCfg *cfg, VornMethodSignature *sig)
{
    // `this` counts as a parameter of its own: an instance method with two parameters gets three
    // markers.
    int n = sig->param_count + (sig->hasthis ? 1 : 0);
    for (int i = 0; i < n; ++i)
        emit(cfg, OP_TAILCALL_PARAMETER);
}

// Reports through the tail-call trace whether a requested tail call was made; with the
// "test-tailcall-require" option a refused one stops the process.
void mini_test_tailcall(VornCfg *cfg, bool tailcall)
{
    // Without tracing and without a fatal refusal the function leaves before building the name,
    // which is a heap string that must be freed.
    bool fatal = !tailcall && mini_get_debug_options()->test_tailcall_require;
    if (!fatal && !vorn_tailcall_tracing())
        return;
    char *name = vorn_tailcall_method_name(cfg->method);
    g_assertf(tailcall || !mini_debug_options.test_tailcall_require, "tailcalllog fail from %s", name);
    vorn_tailcall_print("tailcalllog %s from %s\n", tailcall ? "success" : "fail", name);
    vorneg_g_free(name);
}

// The result of a value-type call: a fresh temporary whose address the lowering passes.
static bool emit_vret(VornCfg *cfg, VornCallInst *call, VornMethodSignature *sig)
{
    // The temporary's register also becomes the call's result register, so later uses of the call
    // read the temporary. Address instruction and call point at each other, through data[1] and
    // vret_ins. False means the variable could not be created, and the caller then drops the call.
    VornInst *temp = vorn_compile_create_var(cfg, sig->ret, OP_LOCAL);
    if (!temp)
        return false;
    VornInst *addr = emit(cfg, OP_OUTARG_VTRETADDR);
    addr->dreg = vorn_alloc_preg(cfg);
    addr->type = EVAL_STACK_NATIVE_INT;
    addr->data[0].var = temp;
    addr->data[1].p = call;
    call->inst.dreg = temp->dreg;
    call->vret_ins = addr;
    return true;
}

// Creates the call, gives it its result place and has the back end lower the arguments into cbb.
// The returned call is not appended: callers first fill in the address, offset or target that
// their form needs. Null means that the return type has no call opcode or the result temporary
// could not be made.
VornCallInst *mini_emit_call_args(VornCfg *cfg, VornMethodSignature *sig, VornInst **args, bool calli, bool virt,
                                  bool tailcall, bool rgctx, bool unbox_trampoline, VornMethod *)
{
    cfg->flags |= CFG_MAKES_CALLS;
    // A requested tail call is dropped in this mode, and the rest of the function then builds an
    // ordinary call with a result of its own.
    if (tailcall && cfg->llvm_only) {
        if (vorn_tailcall_tracing()) {
            char *name = vorn_tailcall_method_name(cfg->method);
            vorn_tailcall_print("losing tailcall in %s due to llvm_only\n", name);
            vorneg_g_free(name);
        }
        mini_test_tailcall(cfg, false);
        tailcall = false;
    }
    VornCallInst *call;
    if (tailcall) {
        mini_emit_tailcall_parameters(cfg, sig);
        // The tail forms differ by call form alone. The return type plays no part, because the
        // callee's result goes straight to this method's caller.
        call = new_call(cfg, calli ? OP_TAILCALL_REG : virt ? OP_TAILCALL_MEMBASE : OP_TAILCALL);
    } else {
        int opcode = ret_type_to_call_opcode(cfg, sig->ret, calli, virt);
        if (opcode < 0)
            return nullptr;
        call = new_call(cfg, opcode);
    }
    // The call keeps its arguments after the caller's array (often on its stack) is gone.
    int n = sig->param_count + (sig->hasthis ? 1 : 0);
    if (n) {
        call->args = static_cast<VornInst **>(vorn_mempool_alloc0(cfg->mempool, sizeof(VornInst *) * n));
        memcpy(call->args, args, sizeof(VornInst *) * n);
    }
    call->signature = sig;
    call->has_rgctx_arg = rgctx;
    // Sets the stack type of the call, which the register allocation for a scalar result reads
    // further down.
    mini_type_to_eval_stack_type(cfg, sig->ret, &call->inst);
    bool is_void = sig->ret->type == VORN_TYPE_VOID && !sig->ret->byref;
    // A value whose size only the instantiation knows comes back through a buffer, as a struct.
    bool by_buffer = vorn_type_is_struct(sig->ret) || (cfg->gsharedvt && mini_is_gsharedvt_variable_type(sig->ret));
    if (tailcall) {
        // A tail call has no frame left to hold a temporary, so the callee writes into the return
        // buffer this method was itself given. No result register is assigned on this path.
        if (by_buffer)
            call->vret_ins = cfg->vret_addr;
    } else if (!sig->ret->byref && by_buffer) {
        // Has to precede the lowering, which takes the buffer address from vret_ins.
        if (!emit_vret(cfg, call, sig))
            return nullptr;
    } else if (!is_void) {
        // Void calls skip this and keep the result register at -1.
        call->inst.dreg = alloc_dreg(cfg, static_cast<VornStackType>(call->inst.type));
    }
    call->needs_unbox_stub = unbox_trampoline;
    vorn_arch_emit_call(cfg, call);
    // The outgoing area is shared by the calls of the unit, so it keeps the largest need: calls
    // using 16, 48 and 32 bytes leave 48.
    if (static_cast<int32_t>(call->stack_usage) > cfg->param_area)
        cfg->param_area = static_cast<int32_t>(call->stack_usage);
    cfg->flags |= CFG_MAKES_CALLS;
    cfg->has_calls = 1;
    return call;
}

// --- method calls ----------------------------------------------------------------------------------

void emit_imt_argument(VornCfg *cfg, VornCallInst *call, VornMethod *method, VornInst *imt_arg)
{
    // An indirect call has no method to name, so it must bring imt_arg. A method call may omit it,
    // and the method itself is then loaded as a runtime constant.
    g_assert(method || imt_arg);
    int32_t vreg;
    if (imt_arg) {
        vreg = emit_move_to_new_vreg(cfg, imt_arg, EVAL_STACK_NATIVE_INT)->dreg;
    } else {
        VornInst *constant = mini_emit_runtime_constant(cfg, VORN_PATCH_INFO_METHODCONST, method);
        if (!constant)
            return;
        vreg = constant->dreg;
    }
    // The hidden argument travels in a fixed register outside the signature, so it is bound
    // separately from the arguments that mini_emit_call_args lowers.
    vorn_call_inst_add_outarg_reg(cfg, call, vreg, VORN_ARCH_IMT_REG, VORN_REG_BANK_INT);
}

static void bind_rgctx_arg(VornCfg *cfg, VornCallInst *call, int32_t rgctx_reg)
{
    vorn_call_inst_add_outarg_reg(cfg, call, rgctx_reg, VORN_ARCH_RGCTX_REG, VORN_REG_BANK_INT);
    cfg->rgctx_reg_used = 1;
    call->has_rgctx_arg = 1;
}

// "Invoke" of a delegate type: a class deriving directly from MulticastDelegate.
bool vorn_jit_is_delegate_invoke(VornMethod *method)
{
    VornClass *parent = method->klass ? method->klass->parent : nullptr;
    return parent && parent == vorn_defaults.multicastdelegate_class && method->name &&
           strcmp(method->name, "Invoke") == 0;
}

static bool devirtualisable(VornMethod *method)
{
    // In these three cases no override can exist: the method is not virtual, is final, or belongs
    // to a sealed class. The target is then known without reading the vtable.
    return !(method->flags & METHOD_ATTRIBUTE_VIRTUAL) || (method->flags & METHOD_ATTRIBUTE_FINAL) ||
           (method->klass && (vorn_class_get_flags(method->klass) & TYPE_ATTRIBUTE_SEALED));
}

static VornMethodSignature *string_ctor_signature(VornCfg *cfg, VornMethodSignature *sig)
{
    // The signature ends in a variable-length parameter array, so its size is computed from the
    // count: three parameters add 24 bytes of pointers. The change is made on a pool copy because
    // the original belongs to the method and is used elsewhere.
    size_t size = offsetof(VornMethodSignature, params) + sizeof(VornType *) * (sig->param_count ? sig->param_count : 1);
    auto *copy = static_cast<VornMethodSignature *>(vorn_mempool_alloc0(cfg->mempool, size));
    memcpy(copy, sig, size);
    // A string constructor allocates its own result, so the call is typed as returning the new
    // string.
    copy->ret = m_class_get_byval_arg(vorn_defaults.string_class);
    return copy;
}

// Dispatch through the vtable word of `this`: an IMT slot for interface methods, else the
// method's vtable slot. False when the slot cannot be known (a failure is then recorded).
static bool set_up_virtual_dispatch(VornCfg *cfg, VornCallInst *call, VornMethod *method, VornInst *this_ins,
                                    VornInst *imt_arg)
{
    // Must come before the vtable load, which already dereferences `this`.
    if (cfg->explicit_null_checks)
        emit_null_exception_check(cfg, this_ins);
    VornInst *vtable = emit(cfg, OP_LOAD_MEMBASE);
    vtable->sreg1 = this_ins->dreg;
    vtable->inst_offset = 0;
    vtable->dreg = vorn_alloc_preg(cfg);
    vtable->type = EVAL_STACK_NATIVE_INT;
    // Marks the load as one that may fault. Without explicit checks, this read at offset 0 is what
    // catches a null `this`.
    vtable->flags |= VORN_INST_FAULT;
    int32_t offset;
    if (m_class_is_interface(method->klass)) {
        // Several interface methods can share one of the 19 IMT slots, so the call also carries
        // the method's identity in the IMT register for the callee side to tell them apart. Slot
        // 18, for example, gives offset -8.
        offset = vorn_imt_slot_offset(vorn_method_get_imt_slot(method));
        emit_imt_argument(cfg, call, method, imt_arg);
    } else {
        int index = vorn_method_get_vtable_index(method);
        // A negative index means that the method has no known slot. The call is then abandoned
        // before it reaches the block.
        if (index < 0)
            return false;
        offset = vorn_vtable_slot_offset(index);
        if (imt_arg) {
            // On an ordinary vtable slot an IMT argument is accepted only for a generic method,
            // where one slot serves many instantiations and the argument says which is wanted.
            g_assert(vorn_method_signature(method)->generic_param_count);
            int32_t vreg = emit_move_to_new_vreg(cfg, imt_arg, EVAL_STACK_NATIVE_INT)->dreg;
            vorn_call_inst_add_outarg_reg(cfg, call, vreg, VORN_ARCH_IMT_REG, VORN_REG_BANK_INT);
        }
    }
    // The memory form calls through the word at vtable + offset; vtable slot 3 is thus read at 104
    // bytes past the vtable pointer.
    call->inst.sreg1 = vtable->dreg;
    call->inst.inst_offset = offset;
    call->virtual_call = 1;
    return true;
}

// Emits a call to a known method. A null this_ins gives a direct call. Otherwise the call starts
// in its memory form and takes one of three routes: through the delegate's own invoke pointer, as
// a direct call when no override can exist, or through a vtable or IMT slot. A null sig means the
// method's own signature. Null is returned when the call cannot be built.
VornInst *mini_emit_method_call_full(VornCfg *cfg, VornMethod *method, VornMethodSignature *sig, bool tailcall,
                                     VornInst **args, VornInst *this_ins, VornInst *imt_arg, VornInst *rgctx_arg)
{
    if (!sig)
        sig = vorn_method_signature(method);
    int32_t rgctx_reg = -1;
    // The context is copied before the arguments are lowered and bound to its fixed register only
    // once the call exists.
    if (rgctx_arg)
        rgctx_reg = emit_move_to_new_vreg(cfg, rgctx_arg, EVAL_STACK_NATIVE_INT)->dreg;
    if (method->string_ctor)
        sig = string_ctor_signature(cfg, sig);
    VornClass *klass = method->klass;
    // A method declared on Object or on an interface may be reached with a boxed value type as
    // `this`, while the value type's own code expects the address of the data inside the box. The
    // flag tells the back end that such a stub may be needed.
    bool needs_unbox = klass == vorn_defaults.object_class || m_class_is_interface(klass);
    VornCallInst *call = mini_emit_call_args(cfg, sig, args, false, this_ins != nullptr, tailcall,
                                             rgctx_arg != nullptr, needs_unbox, method);
    if (!call)
        return nullptr;
    call->inst.flags |= VORN_INST_HAS_METHOD;
    call->method = method;
    call->inst.data[0].var = this_ins;
    call->tail = tailcall;
    if (this_ins) {
        if (vorn_jit_is_delegate_invoke(method) && !cfg->llvm_only) {
            if (cfg->explicit_null_checks)
                emit_null_exception_check(cfg, this_ins);
            // A delegate holds its entry address in the object itself, so the call goes through
            // `this` + invoke_impl and no vtable is loaded.
            call->inst.sreg1 = this_ins->dreg;
            call->inst.inst_offset = VORN_DELEGATE_INVOKE_IMPL_OFFSET;
            add_ins(cfg->cbb, &call->inst);
            // A use placed after the call keeps the delegate's register live across it, so the
            // object is not collected while its code runs.
            emit(cfg, OP_DUMMY_USE)->sreg1 = args[0]->dreg;
            return &call->inst;
        }
        if (devirtualisable(method)) {
            // A direct call no longer reads the vtable, so nothing would fault on a null `this`;
            // the check restores that. A string constructor is exempt because no object exists
            // yet.
            if (!method->string_ctor)
                vorn_jit_emit_this_check(cfg, this_ins);
            // The call was created in memory form because this_ins was given, so OP_VCALL_MEMBASE,
            // for example, goes back to OP_VCALL.
            call->inst.opcode = static_cast<uint16_t>(callvirt_to_call(call->inst.opcode));
        } else if (!set_up_virtual_dispatch(cfg, call, method, this_ins, imt_arg)) {
            return nullptr;
        }
    }
    add_ins(cfg->cbb, &call->inst);
    if (rgctx_arg)
        bind_rgctx_arg(cfg, call, rgctx_reg);
    return &call->inst;
}

VornInst *vorn_emit_method_call(VornCfg *cfg, VornMethod *method, VornInst **args, VornInst *this_ins)
{
    return mini_emit_method_call_full(cfg, method, vorn_method_signature(method), false, args, this_ins, nullptr,
                                      nullptr);
}

// --- indirect calls ----------------------------------------------------------------------------------

bool mini_should_check_stack_pointer(VornCfg *cfg)
{
    VornMethod *m = cfg->method;
    // The test looks at the method being compiled, not at the callee: the check applies inside a
    // managed-to-native wrapper of the P/Invoke kind, and only when the option is on.
    if (!cfg->check_pinvoke_callconv || !m || m->wrapper_type != VORN_WRAPPER_MANAGED_TO_NATIVE)
        return false;
    VornWrapperInfo *info = vorn_marshal_get_wrapper_info(m);
    return info && info->subtype == WRAPPER_SUBTYPE_PINVOKE;
}

VornInst *mini_emit_calli_full(VornCfg *cfg, VornMethodSignature *sig, VornInst **args, VornInst *addr,
                               VornInst *imt_arg, VornInst *rgctx_arg, bool tailcall)
{
    // The two hidden arguments exclude each other, so a caller passes one or neither.
    g_assert(!rgctx_arg || !imt_arg);
    int32_t rgctx_reg = -1;
    if (rgctx_arg)
        rgctx_reg = emit_move_to_new_vreg(cfg, rgctx_arg, EVAL_STACK_NATIVE_INT)->dreg;
    bool check_sp = mini_should_check_stack_pointer(cfg);
    // The check runs after the call returns, and a tail call never comes back to this frame.
    g_assert(!check_sp || !tailcall);
    if (check_sp) {
        // One variable serves all checked calls of the unit, since each call stores the stack
        // pointer anew just before it is made.
        if (!cfg->stack_balance_var) {
            cfg->stack_balance_var = vorn_compile_create_var(cfg, m_class_get_byval_arg(vorn_defaults.int_class), OP_LOCAL);
            if (!cfg->stack_balance_var)
                return nullptr;
        }
        emit(cfg, OP_GET_SP)->dreg = cfg->stack_balance_var->dreg;
    }
    VornCallInst *call = mini_emit_call_args(cfg, sig, args, true, false, tailcall, rgctx_arg != nullptr, false, nullptr);
    if (!call)
        return nullptr;
    call->inst.sreg1 = addr->dreg;
    if (imt_arg)
        emit_imt_argument(cfg, call, nullptr, imt_arg);
    add_ins(cfg->cbb, &call->inst);
    if (check_sp) {
        // The stack pointer is read before it is restored, and restored before the comparison, so
        // the exception is raised on a correct stack. If the callee removed 8 bytes too many, the
        // saved value S is compared with S + 8 and ExecutionEngineException is thrown.
        VornInst *sp = emit(cfg, OP_GET_SP);
        sp->dreg = vorn_alloc_preg(cfg);
        emit(cfg, OP_SET_SP)->sreg1 = cfg->stack_balance_var->dreg;
        VornInst *cmp = emit(cfg, OP_COMPARE);
        cmp->sreg1 = cfg->stack_balance_var->dreg;
        cmp->sreg2 = sp->dreg;
        emit(cfg, OP_COND_EXC_NE_UN)->inst_exc_name = "ExecutionEngineException";
    }
    if (rgctx_arg)
        bind_rgctx_arg(cfg, call, rgctx_reg);
    return &call->inst;
}

VornInst *mini_emit_calli(VornCfg *cfg, VornMethodSignature *sig, VornInst **args, VornInst *addr,
                          VornInst *imt_arg, VornInst *rgctx_arg)
{
    return mini_emit_calli_full(cfg, sig, args, addr, imt_arg, rgctx_arg, false);
}

VornInst *mini_emit_extra_arg_calli(VornCfg *cfg, VornMethodSignature *fsig, VornInst **orig_args, int32_t arg_reg,
                                    VornInst *call_target)
{
    // The call keeps its argument array, so even the fixed-size buffer comes from the pool.
    int n = fsig->param_count + (fsig->hasthis ? 1 : 0);
    // Beyond the fixed limit, P parameters need P + 2 entries: one for a possible `this` and one
    // for the extra argument. With `this` present, n is P + 1 and the extra argument takes the
    // last entry.
    size_t entries = fsig->param_count <= VORN_EXTRA_ARG_FIXED_PARAMS ? VORN_EXTRA_ARG_BUFFER : fsig->param_count + 2u;
    auto **args = static_cast<VornInst **>(vorn_mempool_alloc0(cfg->mempool, sizeof(VornInst *) * entries));
    for (int i = 0; i < n; ++i)
        args[i] = orig_args[i];
    VornInst *extra = emit(cfg, OP_MOVE);
    extra->sreg1 = arg_reg;
    extra->dreg = vorn_alloc_preg(cfg);
    extra->type = EVAL_STACK_NATIVE_INT;
    args[n] = extra;
    // The widened signature: one more parameter, a by-reference native int. It outlives the unit
    // (the back end and the code's call information keep it), so it comes from the heap.
    size_t old_size = offsetof(VornMethodSignature, params) + sizeof(VornType *) * fsig->param_count;
    auto *sig = static_cast<VornMethodSignature *>(
        vorneg_malloc0(offsetof(VornMethodSignature, params) + sizeof(VornType *) * (fsig->param_count + 1)));
    memcpy(sig, fsig, old_size);
    sig->param_count = static_cast<uint16_t>(fsig->param_count + 1);
    // The old count is the index of the new parameter. Widening a signature of two parameters
    // copies both, sets the count to 3 and fills params[2].
    sig->params[fsig->param_count] = m_class_get_this_arg(vorn_defaults.int_class);
    return mini_emit_calli(cfg, sig, args, call_target, nullptr, nullptr);
}

// --- helper and absolute calls -------------------------------------------------------------------------

VornCallInst *vorn_emit_jit_icall_id(VornCfg *cfg, VornJitICallId id, VornInst **args)
{
    g_assert(id < VORN_JIT_ICALL_count);
    VornJitICallInfo *info = vorn_find_jit_icall_info(id);
    VornMethodSignature *sig = info->sig;
    g_assert(sig);
    // The call goes to the helper's wrapper, not to the helper itself.
    void *target = vorn_icall_get_wrapper(info);
    VornCallInst *call = mini_emit_call_args(cfg, sig, args, false, false, false, false, false, nullptr);
    // Unlike the other forms this one never answers null: a helper whose call cannot be built
    // stops the process.
    g_assert(call);
    call->target = target;
    add_ins(cfg->cbb, &call->inst);
    call->icall_id = static_cast<int32_t>(id);
    return call;
}

VornCallInst *vorn_emit_jit_icall_by_info(VornCfg *cfg, int, VornJitICallInfo *info, VornInst **args)
{
    return vorn_emit_jit_icall_id(cfg, vorn_jit_icall_info_id(info), args);
}

VornInst *mini_emit_abs_call(VornCfg *cfg, int patch_type, const void *data, VornMethodSignature *sig,
                             VornInst **args)
{
    VornJumpInfo *ji = vorn_patch_info_new(cfg->mempool, 0, patch_type, data);
    // The table is created on first use. Without hash and equality functions it compares pointers,
    // so each patch record is found by its own address.
    if (!cfg->abs_patches)
        cfg->abs_patches = vorneg_g_hash_table_new(nullptr, nullptr);
    g_hash_table_insert(cfg->abs_patches, ji, ji);
    g_assert(sig);
    VornCallInst *call = mini_emit_call_args(cfg, sig, args, false, false, false, false, false, nullptr);
    if (!call)
        return nullptr;
    call->target = ji;
    // Tells later stages that target holds a patch record still to be resolved, not a code
    // address.
    call->target_is_patch = 1;
    add_ins(cfg->cbb, &call->inst);
    return &call->inst;
}

// --- queries and results -------------------------------------------------------------------------------

bool direct_icalls_enabled(VornCfg *cfg, VornMethod *)
{
    // Only a precompiler may call internal calls without their wrappers, and this engine has
    // none: a JIT compile always goes through the wrapper.
    (void)cfg;
    return false;
}

VornInst *vorn_emit_widen_call_res(VornCfg *cfg, VornInst *ins, VornMethodSignature *fsig)
{
    if (!ins || fsig->ret->byref || (fsig->ret->type == VORN_TYPE_VOID))
        return ins;
    int conv;
    // The load opcode for the return type serves as a test for results narrower than 32 bits.
    // Wider types take the default and pass through unchanged.
    switch (vorn_type_to_load_membase(cfg, fsig->ret)) {
    case OP_LOADI1_MEMBASE: conv = OP_INT_CONV_TO_I1; break;
    case OP_LOADU1_MEMBASE: conv = OP_INT_CONV_TO_U1; break;
    case OP_LOADI2_MEMBASE: conv = OP_INT_CONV_TO_I2; break;
    case OP_LOADU2_MEMBASE: conv = OP_INT_CONV_TO_U2; break;
    default: return ins;
    }
    // The upper bits of a narrow result are not guaranteed by the callee, so they are rebuilt
    // here: a low byte of 0xFF becomes 255 as unsigned and -1 as signed. The widened value has a
    // new register, so the caller must use the returned instruction in place of the call.
    VornInst *widen = emit(cfg, conv);
    widen->sreg1 = ins->dreg;
    widen->type = ins->type;
    widen->dreg = alloc_dreg(cfg, static_cast<VornStackType>(ins->type));
    return widen;
}
