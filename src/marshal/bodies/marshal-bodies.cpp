// Wrapper bodies for delegates (Invoke, BeginInvoke, EndInvoke), the thunk-invoke entry, the
// string-constructor redirect, internal calls and JIT helper calls, and the small forwarders.
// None installs a handler except the thunk-invoke body, which catches everything into its
// last argument; exceptions of the others propagate to their caller.
#include "marshal/bodies/marshal-bodies.h"
#include "metadata/image/metadata-flags.h"

#include <cstring>

#include "eglib/gmem.h"
#include "eglib/goutput.h"
#include "eglib/gstr.h"
#include "marshal/bodies/il-emit.h"
#include "marshal/core/marshal-layouts.h"
#include "marshal/bodies/marshal-lightweight.h"
#include "marshal/core/marshal-services.h"
#include "marshal/bodies/method-builder.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-members-query.h"
#include "metadata/types/generic-inst.h"
#include "metadata/image/image-storage.h"
#include "metadata/types/inflate.h"
#include "metadata/types/metadata-types.h"
#include "metadata/class/method-sig-body.h"
#include "metadata/types/method-signature.h"
#include "utils/data/vorn-bitset.h"

namespace {

// Writes wrapper bodies as IL into a method builder; the calls here run at emission time, and
// their order fixes what lies on the evaluation stack when the wrapper later runs. Forward
// branches return a position that has to be patched once their target is reached. Delegate Invoke
// is put together from a single-cast part and a multicast loop, while internal calls go through
// argument preparation, an optional GC-safe transition, the call, and a store-back of references.
// The builder is the shared state: its local numbering and its volatile sets tie the helpers to
// one another.
constexpr uint16_t VTFIXUP_TYPE_CALL_MOST_DERIVED = 0x10;
constexpr const char *CHECKPOINT_HELPER_NAME = "vorn_thread_interruption_checkpoint";

VornType *object_type() { return m_class_get_byval_arg(vorn_defaults.object_class); }
VornType *int_type() { return m_class_get_byval_arg(vorn_defaults.int_class); }

// Expects the object on the stack and replaces it with the field's value. The offset is in bytes
// and no type is checked, so the ldind opcode has to match the width of the field.
void emit_load_field(VornMethodBuilder *mb, int32_t offset, int ldind)
{
    vorn_mb_emit_ldflda(mb, offset);
    vorn_mb_emit_opcode(mb, ldind);
}

// Both ends are inclusive, and a range whose last is below its first emits nothing: a delegate
// without parameters asks for 1 to 0, an internal call without any for 0 to -1. The signed loop
// counter is what makes the second case work.
void emit_ldargs(VornMethodBuilder *mb, int first, int last)
{
    for (int i = first; i <= last; i++)
        vorn_mb_emit_ldarg(mb, static_cast<uint32_t>(i));
}

// Extra argument and method pointer of the delegate in argument 0.
void emit_extra_arg_and_method_ptr(VornMethodBuilder *mb)
{
    vorn_mb_emit_ldarg(mb, 0);
    emit_load_field(mb, VORN_LAYOUT_DELEGATE_EXTRA_ARG, VORN_CEE_LDIND_I);
    vorn_mb_emit_ldarg(mb, 0);
    vorn_mb_emit_engine_op(mb, VORN_CEE_VORN_LD_DELEGATE_METHOD_PTR);
}

// Internal opcodes are written as a prefix byte followed by the opcode's distance from the first
// internal one. The extra argument and the method pointer must already be on top of the stack,
// pointer last, as emit_extra_arg_and_method_ptr leaves them.
void emit_calli_extra_arg(VornMethodBuilder *mb, VornMethodSignature *sig)
{
    vorn_mb_emit_byte(mb, VORN_CEE_PREFIX_INTERNAL);
    vorn_mb_emit_op(mb, static_cast<uint8_t>(VORN_CEE_VORN_CALLI_EXTRA_ARG - VORN_CEE_INTERNAL_FIRST), sig);
}

// A first parameter an open virtual delegate boxes for the receiver lookup.
bool boxed_for_virtual_lookup(VornType *t)
{
    // The value kind ignores by-reference, so a reference to an I4 would be reported as a
    // primitive; it has to be ruled out first.
    if (t->byref)
        return false;
    VornIlValueKind kind = vorn_il_value_kind(t);
    return kind == VORN_IL_VALUE_STRUCT || kind == VORN_IL_VALUE_PRIMITIVE;
}

// Emits two complete calls, each ending in its own return. The first passes the target as receiver
// under sig, the second passes no receiver under invoke_sig, the copy with hasthis cleared. With
// two parameters the first stack is target, argument 1, argument 2, extra argument, method
// pointer.
void emit_single_cast_plain(VornMethodBuilder *mb, VornMethodSignature *sig, VornMethodSignature *invoke_sig,
                            int local_target, uint32_t pos_l1, uint32_t pos_l2)
{
    int n = sig->param_count;
    // Reached by the branch for a bound delegate, even when its target is null, and by falling
    // through when the target is not null.
    vorn_mb_patch_branch(mb, pos_l1);
    vorn_mb_emit_ldloc(mb, local_target);
    emit_ldargs(mb, 1, n);
    emit_extra_arg_and_method_ptr(mb);
    emit_calli_extra_arg(mb, sig);
    vorn_mb_emit_byte(mb, VORN_CEE_RET);
    // Reached only when the delegate is unbound and its target is null, so the method is called
    // without a receiver.
    vorn_mb_patch_branch(mb, pos_l2);
    emit_ldargs(mb, 1, n);
    emit_extra_arg_and_method_ptr(mb);
    emit_calli_extra_arg(mb, invoke_sig);
    vorn_mb_emit_byte(mb, VORN_CEE_RET);
}

// The delegate's target field supplies the first argument of a static method, and the caller's
// arguments follow it. invoke_sig must therefore have at least one parameter, the bound one, ahead
// of those of sig.
void emit_single_cast_bound(VornMethodBuilder *mb, VornMethodSignature *sig, VornMethodSignature *invoke_sig,
                            int local_target)
{
    vorn_mb_emit_ldloc(mb, local_target);
    VornType *first = invoke_sig->params[0];
    // The target field holds an object reference, so a bound value type sits there boxed and has
    // to be turned back into a plain value before the call.
    if (!vorn_type_is_reference(first) && !first->byref)
        vorn_mb_emit_op(mb, VORN_CEE_UNBOX_ANY, vorn_class_from_vorn_type(first));
    emit_ldargs(mb, 1, sig->param_count);
    emit_extra_arg_and_method_ptr(mb);
    emit_calli_extra_arg(mb, invoke_sig);
    vorn_mb_emit_byte(mb, VORN_CEE_RET);
}

// Calls a virtual method whose receiver is the delegate's first argument, so sig needs at least
// one parameter. The function pointer is looked up at run time from that argument and the
// delegate, and is then called under the target method's own signature.
void emit_single_cast_virtual(VornMethodBuilder *mb, VornMethodSignature *sig, VornMethodSignature *target_method_sig,
                              uint32_t pos_l1, uint32_t pos_l2)
{
    int n = sig->param_count;
    vorn_mb_patch_branch(mb, pos_l1);
    // A bound delegate or one with a target lands here: this form takes its receiver from the
    // arguments, so it accepts neither.
    vorn_mb_emit_exception(mb, "NotImplementedException", "");
    vorn_mb_patch_branch(mb, pos_l2);
    VornType *first = sig->params[0];
    bool boxed = boxed_for_virtual_lookup(first);
    // Argument 1 is pushed twice: here as the receiver of the call, boxed if it is a value, and
    // again after the other arguments as input to the lookup, which gets its address in the boxed
    // case. The lookup consumes its two inputs and leaves the function pointer on top for calli.
    vorn_mb_emit_ldarg(mb, 1);
    if (boxed)
        vorn_mb_emit_op(mb, VORN_CEE_BOX, vorn_class_from_vorn_type(first));
    emit_ldargs(mb, 2, n);
    if (boxed)
        vorn_mb_emit_ldarg_addr(mb, 1);
    else
        vorn_mb_emit_ldarg(mb, 1);
    vorn_mb_emit_ldarg(mb, 0);
    vorn_mb_emit_engine_op(mb, VORN_CEE_VORN_LDVIRTFTN_DELEGATE);
    vorn_mb_emit_calli(mb, target_method_sig);
    vorn_mb_emit_byte(mb, VORN_CEE_RET);
}

// For a generic delegate the loop must call Invoke on the type instantiated over its own
// parameters, not the bare definition. Failure to inflate is fatal, since no error is handed back
// to the caller.
VornMethod *multicast_invoke_target(VornMethod *method, VornGenericContext *ctx, VornGenericContainer *container)
{
    if (!ctx)
        return method;
    VornError error;
    error_init(&error);
    VornMethod *inflated = vorn_class_inflate_generic_method_checked(method, &container->context, &error);
    g_assert(is_ok(&error));
    return inflated;
}

struct MulticastLocals {
    // Indexes of IL locals, not values; res is -1 when Invoke returns nothing, and must not be
    // loaded or stored then.
    int i, len, delegates, d, res;
};

// Calls the entries of the delegate list in index order and returns what the last one gave. With
// three entries i runs 0, 1, 2 and the results of the first two are overwritten. An exception from
// one entry leaves the loop, so later entries do not run.
void emit_multicast(VornMethodBuilder *mb, VornMethodSignature *sig, VornMethod *invoke, const MulticastLocals &l,
                    bool void_ret)
{
    vorn_mb_emit_ldloc(mb, l.delegates);
    vorn_mb_emit_byte(mb, VORN_CEE_LDLEN);
    vorn_mb_emit_byte(mb, VORN_CEE_CONV_I4);
    vorn_mb_emit_stloc(mb, l.len);
    vorn_mb_emit_byte(mb, VORN_CEE_LDC_I4_0);
    vorn_mb_emit_stloc(mb, l.i);
    // The test sits at the bottom, so the first entry is read before any comparison with the
    // length; the list needs at least one entry.
    uint32_t loop = vorn_mb_get_label(mb);
    vorn_mb_emit_ldloc(mb, l.delegates);
    vorn_mb_emit_ldloc(mb, l.i);
    vorn_mb_emit_byte(mb, VORN_CEE_LDELEM_REF);
    vorn_mb_emit_stloc(mb, l.d);
    vorn_mb_emit_ldloc(mb, l.d);
    emit_ldargs(mb, 1, sig->param_count);
    // Each entry is called through its own Invoke, so an entry that holds a list itself runs
    // through its own loop.
    vorn_mb_emit_op(mb, VORN_CEE_CALLVIRT, invoke);
    if (!void_ret)
        vorn_mb_emit_stloc(mb, l.res);
    vorn_mb_emit_add_to_local(mb, static_cast<uint16_t>(l.i), 1);
    vorn_mb_emit_ldloc(mb, l.i);
    vorn_mb_emit_ldloc(mb, l.len);
    vorn_mb_emit_branch_label(mb, VORN_CEE_BLT, loop);
    if (!void_ret)
        vorn_mb_emit_ldloc(mb, l.res);
    vorn_mb_emit_byte(mb, VORN_CEE_RET);
}

VornClass *core_class(const char *name_space, const char *name)
{
    return vorn_class_load_from_name(vorn_defaults.corlib, name_space, name);
}

// Copies each object local back through the by-reference argument it stands for. Locals are
// indexed by parameter, and -1 marks parameters that have nothing to copy.
void emit_store_back(VornMethodBuilder *mb, const int *locals, int count)
{
    for (int i = 0; i < count; i++) {
        if (locals[i] < 0)
            continue;
        vorn_mb_emit_ldarg(mb, static_cast<uint32_t>(i));
        vorn_mb_emit_ldloc(mb, static_cast<uint32_t>(locals[i]));
        vorn_mb_emit_byte(mb, VORN_CEE_STIND_REF);
    }
}

// Creates the set on first use and sizes it only then, so count must already cover every index
// that will be set later.
VornBitSet *volatile_set(VornBitSet **slot, int count)
{
    if (!*slot)
        *slot = vorn_bitset_new(static_cast<uint32_t>(count + 1), 0);
    return *slot;
}

// Parameter i of a handle-style internal call: its kind, the call signature's type for it, and
// the object local a by-reference or out reference goes through (-1 when none).
VornIcallHandleKind handle_kind(VornMethodSignature *sig, VornMethodSignature *def_sig, int i)
{
    VornType *t = sig->params[i];
    VornType *def = def_sig ? def_sig->params[i] : t;
    // A reference to a generic parameter is classified by the definition, before the instantiated
    // type is looked at. For a ref T with T as String the raw address is passed, not an object
    // local.
    if (def->byref && (def->type == VORN_TYPE_VAR || def->type == VORN_TYPE_MVAR))
        return ICALL_HANDLES_WRAP_VALUETYPE_REF;
    if (vorn_type_is_reference(t)) {
        if (t->byref && vorn_signature_param_is_out(sig, i))
            return ICALL_HANDLES_WRAP_OBJ_OUT;
        return t->byref ? ICALL_HANDLES_WRAP_OBJ_INOUT : ICALL_HANDLES_WRAP_OBJ;
    }
    return t->byref ? ICALL_HANDLES_WRAP_VALUETYPE_REF : ICALL_HANDLES_WRAP_NONE;
}

VornMethodSignature *generic_definition_signature(VornMethod *method)
{
    if (!method->is_inflated)
        return nullptr;
    VornMethod *declaring = reinterpret_cast<VornMethodInflated *>(method)->declaring;
    return vorn_method_signature(declaring);
}

// Looks at the definition because the instantiated signature no longer shows which parameters were
// generic. A null signature, meaning a method that is not inflated, answers false.
bool passes_generic_param_by_value(VornMethodSignature *def_sig)
{
    if (!def_sig)
        return false;
    for (int i = 0; i < def_sig->param_count; i++) {
        VornType *t = def_sig->params[i];
        if (!t->byref && (t->type == VORN_TYPE_VAR || t->type == VORN_TYPE_MVAR))
            return true;
    }
    return false;
}

// Pushes the arguments of a handle-style internal call; answers the call signature and fills
// the object locals (one per parameter, -1 when the parameter has none).
VornMethodSignature *emit_handle_args(VornMethodBuilder *mb, VornMethod *method, VornMethodSignature *csig,
                                      int *locals)
{
    int n = csig->param_count;
    // Object parameters change type below, so the call gets its own copy and csig stays as the
    // caller passed it.
    VornMethodSignature *call_sig = vorn_metadata_signature_dup_full(method->klass->image, csig);
    VornMethodSignature *def_sig = generic_definition_signature(method);
    // The two signatures are matched by index, which only makes sense with equal counts; otherwise
    // the kinds are decided from csig alone.
    if (def_sig && def_sig->param_count != n)
        def_sig = nullptr;
    for (int i = 0; i < n; i++) {
        locals[i] = -1;
        VornIcallHandleKind kind = handle_kind(csig, def_sig, i);
        // The native side receives the address of a slot holding the reference instead of the
        // reference itself, so the parameter type becomes the by-reference form of its class.
        if (kind == ICALL_HANDLES_WRAP_OBJ || kind == ICALL_HANDLES_WRAP_OBJ_INOUT || kind == ICALL_HANDLES_WRAP_OBJ_OUT)
            call_sig->params[i] = m_class_get_this_arg(vorn_class_from_vorn_type(csig->params[i]));
        switch (kind) {
        case ICALL_HANDLES_WRAP_NONE:
            vorn_mb_emit_ldarg(mb, static_cast<uint32_t>(i));
            break;
        case ICALL_HANDLES_WRAP_OBJ:
            // The argument's own slot is handed out by address, so it is marked volatile to keep
            // its value in that slot.
            vorn_bitset_set(volatile_set(&mb->volatile_args, n), static_cast<uint32_t>(i));
            vorn_mb_emit_ldarg_addr(mb, static_cast<uint32_t>(i));
            break;
        case ICALL_HANDLES_WRAP_OBJ_INOUT:
        case ICALL_HANDLES_WRAP_OBJ_OUT:
            locals[i] = vorn_mb_add_local(mb, object_type());
            // An in-out parameter starts with the caller's current reference, an out parameter
            // with null, so the callee never sees what an out slot held before. Either way the
            // callee works on the local, and emit_store_back publishes the result.
            if (kind == ICALL_HANDLES_WRAP_OBJ_INOUT) {
                vorn_mb_emit_ldarg(mb, static_cast<uint32_t>(i));
                vorn_mb_emit_byte(mb, VORN_CEE_LDIND_REF);
            } else {
                vorn_mb_emit_byte(mb, VORN_CEE_LDNULL);
            }
            vorn_mb_emit_stloc(mb, static_cast<uint32_t>(locals[i]));
            vorn_mb_emit_ldloc_addr(mb, static_cast<uint32_t>(locals[i]));
            break;
        case ICALL_HANDLES_WRAP_VALUETYPE_REF:
            vorn_bitset_set(volatile_set(&mb->volatile_args, n), static_cast<uint32_t>(i));
            vorn_mb_emit_ldarg(mb, static_cast<uint32_t>(i));
            break;
        }
    }
    return call_sig;
}

// Has to run after emit_handle_args has added all object locals: the set is sized from the
// builder's local count when it is first created, and a local added later could lie beyond it.
void mark_volatile_locals(VornMethodBuilder *mb, const int *locals, int n)
{
    for (int i = 0; i < n; i++)
        if (locals[i] >= 0)
            vorn_bitset_set(volatile_set(&mb->volatile_locals, mb->locals), static_cast<uint32_t>(locals[i]));
}

} // namespace

// A dynamic builder gets a separate heap copy, with null passed through; any other gets its copy
// from the image of its method, so the two have different owners and must not be freed alike.
char *vorn_mb_strdup(VornMethodBuilder *mb, const char *s)
{
    if (mb->dynamic)
        return s ? vorneg_strdup(s) : nullptr;
    return vorn_image_strdup(mb->method->klass->image, s);
}

void vorn_marshal_emit_checkpoint_unless_self(VornMethodBuilder *mb)
{
    // The checkpoint's own wrapper must not call the checkpoint, or it would recurse without end.
    // The match is by substring, so a decorated name containing the helper's name is skipped too;
    // a builder without a name gets the call.
    if (mb->name && strstr(mb->name, CHECKPOINT_HELPER_NAME))
        return;
    vorn_marshal_shared_emit_thread_interrupt_checkpoint_call(mb, VORN_JIT_ICALL_vorn_thread_interruption_checkpoint);
}

// Returns the local holding the cookie, which must go to the matching exit. Arguments already
// pushed stay on the stack beneath the stack pointer this pushes, so the call can follow directly.
int gc_safe_transition_builder_emit_enter(VornMethodBuilder *mb, VornMethod *method, bool func_param, bool aot)
{
    int cookie = vorn_mb_add_local(mb, int_type());
    // Loads the target's address once and drops it, so that any work needed to obtain it happens
    // before the thread enters the GC-safe region.
    if (!func_param && aot && !(vorn_class_get_flags(mb->method->klass) & TYPE_ATTRIBUTE_IMPORT)) {
        vorn_mb_emit_byte(mb, VORN_CEE_PREFIX_INTERNAL);
        vorn_mb_emit_op(mb, static_cast<uint8_t>(VORN_CEE_VORN_ICALL_ADDR - VORN_CEE_INTERNAL_FIRST), method);
        vorn_mb_emit_byte(mb, VORN_CEE_POP);
    }
    vorn_mb_emit_engine_op(mb, VORN_CEE_VORN_GET_SP);
    vorn_mb_emit_icall_id(mb, VORN_JIT_ICALL_vorn_threads_enter_gc_safe_region_unbalanced);
    vorn_mb_emit_stloc(mb, static_cast<uint32_t>(cookie));
    return cookie;
}

// May run with the call's result on the stack: it pushes the cookie and stack pointer above it and
// consumes just those.
void gc_safe_transition_builder_emit_exit(VornMethodBuilder *mb, int cookie)
{
    vorn_mb_emit_ldloc(mb, static_cast<uint32_t>(cookie));
    vorn_mb_emit_engine_op(mb, VORN_CEE_VORN_GET_SP);
    vorn_mb_emit_icall_id(mb, VORN_JIT_ICALL_vorn_threads_exit_gc_safe_region_unbalanced);
}

// Builds an array of argument addresses in the wrapper's frame and returns the local pointing at
// its start. The addresses are valid only while the wrapper runs. It must come before other
// pushes, because localloc requires an otherwise empty evaluation stack.
int vorn_mb_emit_save_args(VornMethodBuilder *mb, VornMethodSignature *sig, bool save_this)
{
    int params_var = vorn_mb_add_local(mb, int_type());
    int tmp_var = vorn_mb_add_local(mb, int_type());
    // One pointer per parameter plus one for a receiver, reserved even if none is saved: three
    // parameters on a 64-bit target take 32 bytes.
    vorn_mb_emit_icon(mb, static_cast<int32_t>(sizeof(void *)) * sig->param_count + static_cast<int32_t>(sizeof(void *)));
    vorn_mb_emit_opcode(mb, VORN_CEE_LOCALLOC);
    vorn_mb_emit_stloc(mb, params_var);
    vorn_mb_emit_ldloc(mb, params_var);
    vorn_mb_emit_stloc(mb, tmp_var);
    // The second local walks the array while the first keeps its start. It moves on only if
    // another slot follows.
    if (save_this && sig->hasthis) {
        vorn_mb_emit_ldloc(mb, tmp_var);
        vorn_mb_emit_ldarg_addr(mb, 0);
        vorn_mb_emit_byte(mb, VORN_CEE_STIND_I);
        if (sig->param_count)
            vorn_mb_emit_add_to_local(mb, static_cast<uint16_t>(tmp_var), sizeof(void *));
    }
    for (int i = 0; i < sig->param_count; i++) {
        vorn_mb_emit_ldloc(mb, tmp_var);
        // Argument numbers include the receiver, so parameter 0 is argument 1 in an instance
        // method.
        vorn_mb_emit_ldarg_addr(mb, static_cast<uint32_t>(i + sig->hasthis));
        vorn_mb_emit_byte(mb, VORN_CEE_STIND_I);
        if (i + 1 < sig->param_count)
            vorn_mb_emit_add_to_local(mb, static_cast<uint16_t>(tmp_var), sizeof(void *));
    }
    return params_var;
}

// Turns the object on the stack into the declared return value and emits the return itself, so
// nothing may follow. A void return has to be handled before, as emit_delegate_end_invoke_ilgen
// does, since there is nothing to unbox.
void vorn_mb_emit_restore_result(VornMethodBuilder *mb, VornType *return_type)
{
    // A by-reference result is treated as a native integer: it is unboxed and read as one.
    VornType *t = return_type->byref ? int_type() : return_type;
    VornClass *klass = vorn_class_from_vorn_type(t);
    switch (vorn_il_value_kind(t)) {
    case VORN_IL_VALUE_PRIMITIVE:
        vorn_mb_emit_op(mb, VORN_CEE_UNBOX, klass);
        vorn_mb_emit_opcode(mb, vorn_il_ldind_op(t));
        break;
    case VORN_IL_VALUE_REFERENCE:
    case VORN_IL_VALUE_POINTER:
        break;
    case VORN_IL_VALUE_STRUCT:
        vorn_mb_emit_op(mb, VORN_CEE_UNBOX, klass);
        vorn_mb_emit_op(mb, VORN_CEE_LDOBJ, klass);
        break;
    default:
        vorn_mb_emit_op(mb, VORN_CEE_UNBOX_ANY, klass);
        break;
    }
    vorn_mb_emit_byte(mb, VORN_CEE_RET);
}

void emit_delegate_begin_invoke_ilgen(VornMethodBuilder *mb, VornMethodSignature *sig)
{
    int params_var = vorn_mb_emit_save_args(mb, sig, false);
    vorn_mb_emit_ldarg(mb, 0);
    vorn_mb_emit_ldloc(mb, static_cast<uint32_t>(params_var));
    vorn_mb_emit_icall_id(mb, VORN_JIT_ICALL_vorn_delegate_begin_invoke);
    vorn_mb_emit_byte(mb, VORN_CEE_RET);
}

void emit_delegate_end_invoke_ilgen(VornMethodBuilder *mb, VornMethodSignature *sig)
{
    int params_var = vorn_mb_emit_save_args(mb, sig, false);
    vorn_mb_emit_ldarg(mb, 0);
    vorn_mb_emit_ldloc(mb, static_cast<uint32_t>(params_var));
    vorn_mb_emit_icall_id(mb, VORN_JIT_ICALL_vorn_delegate_end_invoke);
    // The helper leaves an object on the stack even for a void delegate, and IL requires the stack
    // to be empty when a void method returns.
    if (sig->ret->type == VORN_TYPE_VOID && !sig->ret->byref) {
        vorn_mb_emit_byte(mb, VORN_CEE_POP);
        vorn_mb_emit_byte(mb, VORN_CEE_RET);
    } else {
        vorn_mb_emit_restore_result(mb, sig->ret);
    }
}

// Emits the tests made at each call: a non-null delegate list goes to the multicast loop, anything
// else to one of three single-cast forms chosen here, at emission time. The invoke_sig passed in
// is used only for a static method with a bound first argument; otherwise a copy of sig without a
// receiver replaces it.
void emit_delegate_invoke_internal_ilgen(VornMethodBuilder *mb, VornMethodSignature *sig,
                                         VornMethodSignature *invoke_sig, VornMethodSignature *target_method_sig,
                                         bool static_method_with_first_arg_bound, bool callvirt, bool,
                                         VornMethod *method, VornMethod *, VornGenericContext *ctx,
                                         VornGenericContainer *container)
{
    g_assert(sig->hasthis);
    bool void_ret = sig->ret->type == VORN_TYPE_VOID && !sig->ret->byref && !method->string_ctor;
    if (!static_method_with_first_arg_bound) {
        invoke_sig = vorn_metadata_signature_dup_full(method->klass->image, sig);
        invoke_sig->hasthis = 0;
    }
    MulticastLocals l{};
    l.i = vorn_mb_add_local(mb, m_class_get_byval_arg(vorn_defaults.int32_class));
    l.len = vorn_mb_add_local(mb, m_class_get_byval_arg(vorn_defaults.int32_class));
    l.delegates = vorn_mb_add_local(mb, m_class_get_byval_arg(vorn_defaults.array_class));
    l.d = vorn_mb_add_local(mb, m_class_get_byval_arg(core_class("System", "MulticastDelegate")));
    int local_target = vorn_mb_add_local(mb, object_type());
    l.res = void_ret ? -1 : vorn_mb_add_local(mb, sig->ret);

    vorn_marshal_emit_checkpoint_unless_self(mb);
    vorn_mb_emit_ldarg(mb, 0);
    emit_load_field(mb, VORN_LAYOUT_MULTICAST_DELEGATES, VORN_CEE_LDIND_REF);
    vorn_mb_emit_stloc(mb, l.delegates);
    vorn_mb_emit_ldloc(mb, l.delegates);
    uint32_t pos_multicast = vorn_mb_emit_branch(mb, VORN_CEE_BRTRUE);

    vorn_mb_emit_ldarg(mb, 0);
    emit_load_field(mb, VORN_LAYOUT_DELEGATE_TARGET, VORN_CEE_LDIND_REF);
    vorn_mb_emit_stloc(mb, local_target);
    // The bound form emits no such tests and so never patches these positions; the other two forms
    // patch both.
    uint32_t pos_l1 = 0, pos_l2 = 0;
    if (!static_method_with_first_arg_bound) {
        vorn_mb_emit_ldarg(mb, 0);
        emit_load_field(mb, VORN_LAYOUT_DELEGATE_BOUND, VORN_CEE_LDIND_I1);
        pos_l1 = vorn_mb_emit_branch(mb, VORN_CEE_BRTRUE);
        vorn_mb_emit_ldloc(mb, local_target);
        pos_l2 = vorn_mb_emit_branch(mb, VORN_CEE_BRFALSE);
    }
    if (static_method_with_first_arg_bound)
        emit_single_cast_bound(mb, sig, invoke_sig, local_target);
    else if (callvirt)
        emit_single_cast_virtual(mb, sig, target_method_sig, pos_l1, pos_l2);
    else
        emit_single_cast_plain(mb, sig, invoke_sig, local_target, pos_l1, pos_l2);

    vorn_mb_patch_branch(mb, pos_multicast);
    emit_multicast(mb, sig, multicast_invoke_target(method, ctx, container), l, void_ret);
}

// The last index is param_count, not one less: argument 0 is the receiver, which csig does not
// count, so two parameters load arguments 0, 1 and 2.
void emit_generic_array_helper_ilgen(VornMethodBuilder *mb, VornMethod *method, VornMethodSignature *csig)
{
    emit_ldargs(mb, 0, csig->param_count);
    vorn_mb_emit_op(mb, VORN_CEE_CALL, method);
    vorn_mb_emit_byte(mb, VORN_CEE_RET);
}

// Lets a native caller run a managed method: attaches the thread, calls inside a try, and reports
// an exception through the last argument. For an instance method with two parameters k is 3, so
// arguments 0 to 2 go to the method and argument 3 is the address of the exception slot.
void emit_thunk_invoke_wrapper_ilgen(VornMethodBuilder *mb, VornMethod *method, VornMethodSignature *csig)
{
    VornMethodSignature *sig = vorn_method_signature(method);
    int k = sig->param_count + sig->hasthis;
    bool void_ret = sig->ret->type == VORN_TYPE_VOID && !sig->ret->byref;
    int loc_exc = vorn_mb_add_local(mb, object_type());
    // The index is not kept, and the code below uses local 1 by number. The exception local must
    // therefore be 0 and this one 1, with no local added before or between them.
    if (!void_ret)
        vorn_mb_add_local(mb, sig->ret);
    int stack_marker = vorn_mb_add_local(mb, int_type());
    int cookie = vorn_mb_add_local(mb, int_type());

    // Clears the caller's slot before the call, so null afterwards means that no exception was
    // caught.
    vorn_mb_emit_ldarg(mb, static_cast<uint32_t>(k));
    vorn_mb_emit_byte(mb, VORN_CEE_LDNULL);
    vorn_mb_emit_byte(mb, VORN_CEE_STIND_REF);
    vorn_mb_emit_engine_op(mb, VORN_CEE_VORN_LDDOMAIN);
    vorn_mb_emit_ldloc_addr(mb, static_cast<uint32_t>(stack_marker));
    vorn_mb_emit_icall_id(mb, VORN_JIT_ICALL_vorn_threads_attach_coop);
    vorn_mb_emit_stloc(mb, static_cast<uint32_t>(cookie));
    vorn_marshal_emit_checkpoint_unless_self(mb);

    auto *clause = static_cast<VornExceptionClause *>(vorn_image_alloc0(mb->method->klass->image, sizeof(VornExceptionClause)));
    clause->flags = VORN_EXCEPTION_CLAUSE_NONE;
    clause->try_offset = vorn_mb_get_label(mb);
    for (int j = 0; j < k; j++) {
        vorn_mb_emit_ldarg(mb, static_cast<uint32_t>(j));
        VornType *t = j < sig->hasthis ? m_class_get_byval_arg(method->klass) : sig->params[j - sig->hasthis];
        VornType *declared = csig->params[j];
        // Only a structure that the thunk's signature declares as object arrives boxed; other
        // arguments are passed on as they came.
        if (vorn_il_value_kind(t) != VORN_IL_VALUE_STRUCT || declared->type != VORN_TYPE_OBJECT)
            continue;
        vorn_mb_emit_op(mb, VORN_CEE_UNBOX, vorn_class_from_vorn_type(t));
        // Unbox yields an address. A by-value parameter needs the structure copied from it, while
        // a receiver or by-reference parameter takes the address itself.
        if (!t->byref && !(j == 0 && sig->hasthis))
            vorn_mb_emit_op(mb, VORN_CEE_LDOBJ, vorn_class_from_vorn_type(t));
    }
    vorn_mb_emit_op(mb, (method->flags & METHOD_ATTRIBUTE_VIRTUAL) ? VORN_CEE_CALLVIRT : VORN_CEE_CALL, method);
    // Leaving a try region empties the evaluation stack, so the result has to wait in a local.
    if (!void_ret)
        vorn_mb_emit_stloc(mb, 1);
    uint32_t pos_leave = vorn_mb_emit_branch(mb, VORN_CEE_LEAVE);
    clause->handler_offset = vorn_mb_get_label(mb);
    // Lengths are differences of code positions: a try starting at 20 with its handler at 50 has
    // length 30. The handler's length can be taken only after its own leave has been emitted.
    clause->try_len = clause->handler_offset - clause->try_offset;
    // Catching object takes in every thrown value. The handler starts with that value on the
    // stack, which is why it is stored first.
    clause->data.catch_class = vorn_defaults.object_class;
    vorn_mb_emit_stloc(mb, static_cast<uint32_t>(loc_exc));
    vorn_mb_emit_ldarg(mb, static_cast<uint32_t>(k));
    vorn_mb_emit_ldloc(mb, static_cast<uint32_t>(loc_exc));
    vorn_mb_emit_byte(mb, VORN_CEE_STIND_REF);
    uint32_t pos_leave2 = vorn_mb_emit_branch(mb, VORN_CEE_LEAVE);
    clause->handler_len = vorn_mb_get_pos(mb) - clause->handler_offset;
    vorn_mb_set_clauses(mb, 1, clause);
    vorn_mb_patch_branch(mb, pos_leave);
    vorn_mb_patch_branch(mb, pos_leave2);

    if (!void_ret) {
        vorn_mb_emit_ldloc(mb, 1);
        // A structure goes back to the caller as a boxed object, mirroring the unboxing of
        // structure arguments; other results are returned directly.
        if (vorn_il_value_kind(sig->ret) == VORN_IL_VALUE_STRUCT)
            vorn_mb_emit_op(mb, VORN_CEE_BOX, vorn_class_from_vorn_type(sig->ret));
    }
    vorn_mb_emit_ldloc(mb, static_cast<uint32_t>(cookie));
    vorn_mb_emit_ldloc_addr(mb, static_cast<uint32_t>(stack_marker));
    vorn_mb_emit_icall_id(mb, VORN_JIT_ICALL_vorn_threads_detach_coop);
    vorn_mb_emit_byte(mb, VORN_CEE_RET);
}

// Argument 0, the receiver, is dropped because the replacement is a static method that makes and
// returns the string itself.
void emit_create_string_hack_ilgen(VornMethodBuilder *mb, VornMethodSignature *csig, VornMethod *res)
{
    g_assert(res->flags & METHOD_ATTRIBUTE_STATIC);
    emit_ldargs(mb, 1, csig->param_count);
    vorn_mb_emit_op(mb, VORN_CEE_CALL, res);
    vorn_mb_emit_byte(mb, VORN_CEE_RET);
}

void emit_native_icall_wrapper_ilgen(VornMethodBuilder *mb, VornMethod *method, VornMethodSignature *csig,
                                     bool check_exceptions, bool aot, VornMethodPInvoke *piinfo)
{
    uint32_t flags = 0;
    vorn_lookup_internal_call_full_with_flags(method, false, &flags);
    bool uses_handles = flags & VORN_ICALL_FLAGS_USES_HANDLES;
    bool foreign = flags & VORN_ICALL_FLAGS_FOREIGN;
    // The whole body becomes a throw, so the error appears when the method is called, not while
    // the wrapper is being built.
    if (uses_handles && passes_generic_param_by_value(generic_definition_signature(method))) {
        vorn_mb_emit_exception(mb, "InvalidProgramException",
                               "An internal call with handles takes a generic parameter by value.");
        return;
    }
    // The receiver is parameter 0 of the call signature; the method's own signature says
    // whether there is one.
    if (vorn_method_signature(method)->hasthis) {
        vorn_mb_emit_ldarg(mb, 0);
        uint32_t pos = vorn_mb_emit_branch(mb, VORN_CEE_BRTRUE);
        vorn_mb_emit_exception(mb, "NullReferenceException", nullptr);
        vorn_mb_patch_branch(mb, pos);
    }
    int n = csig->param_count;
    int *locals = static_cast<int *>(vorneg_malloc0(sizeof(int) * (n ? n : 1)));
    VornMethodSignature *call_sig = csig;
    if (uses_handles) {
        call_sig = emit_handle_args(mb, method, csig, locals);
        mark_volatile_locals(mb, locals, n);
    } else {
        for (int i = 0; i < n; i++)
            locals[i] = -1;
        emit_ldargs(mb, 0, n - 1);
    }
    // The arguments are pushed before the transition because reading them may touch managed
    // memory, which is not allowed inside the GC-safe region.
    int cookie = foreign ? gc_safe_transition_builder_emit_enter(mb, method, false, aot) : -1;
    // Ahead-of-time code cannot embed an address from this process, so it asks the engine for it
    // at run time; otherwise the address must already have been resolved.
    if (aot) {
        vorn_mb_emit_byte(mb, VORN_CEE_PREFIX_INTERNAL);
        vorn_mb_emit_op(mb, static_cast<uint8_t>(VORN_CEE_VORN_ICALL_ADDR - VORN_CEE_INTERNAL_FIRST), method);
        vorn_mb_emit_calli(mb, call_sig);
    } else {
        g_assert(piinfo->addr);
        vorn_mb_emit_native_call(mb, call_sig, piinfo->addr);
    }
    if (foreign)
        gc_safe_transition_builder_emit_exit(mb, cookie);
    // Writing managed references has to wait until the region is left. It comes before the
    // checkpoint, so the caller's references are updated even if the checkpoint throws. Without
    // handles all entries are -1 and nothing is emitted.
    emit_store_back(mb, locals, n);
    vorneg_g_free(locals);
    if (check_exceptions)
        vorn_marshal_emit_checkpoint_unless_self(mb);
    vorn_mb_emit_byte(mb, VORN_CEE_RET);
}

void emit_icall_wrapper_ilgen(VornMethodBuilder *mb, VornJitICallInfo *callinfo, VornMethodSignature *csig2,
                              bool check_exceptions)
{
    if (csig2->hasthis)
        vorn_mb_emit_ldarg(mb, 0);
    for (int i = 0; i < csig2->param_count; i++)
        vorn_mb_emit_ldarg(mb, static_cast<uint32_t>(i + csig2->hasthis));
    vorn_mb_emit_engine_op(mb, VORN_CEE_VORN_JIT_ICALL_ADDR);
    // The operand is the entry's index in the helper table, so callinfo must point into that
    // table; its sixth entry gives 5. It has to follow the opcode immediately.
    vorn_mb_emit_i4(mb, static_cast<int32_t>(callinfo - vorn_jit_icall_info));
    vorn_mb_emit_calli(mb, csig2);
    if (check_exceptions)
        vorn_marshal_emit_checkpoint_unless_self(mb);
    vorn_mb_emit_byte(mb, VORN_CEE_RET);
}

// Here param_count covers all arguments, the receiver included, unlike in
// emit_generic_array_helper_ilgen. Type is a set of bits: 0x14 contains 0x10 and gives a virtual
// call, 0x04 a direct one.
void emit_vtfixup_ftnptr_ilgen(VornMethodBuilder *mb, VornMethod *method, int param_count, uint16_t type)
{
    emit_ldargs(mb, 0, param_count - 1);
    vorn_mb_emit_op(mb, (type & VTFIXUP_TYPE_CALL_MOST_DERIVED) ? VORN_CEE_CALLVIRT : VORN_CEE_CALL, method);
    vorn_mb_emit_byte(mb, VORN_CEE_RET);
}
