// The call transformation (`interp_transform_call`): resolution of the target and signature,
// constrained calls, virtual-call decisions and devirtualisation, tail calls, wrapper
// substitution, intrinsics and inlining, the argument area, and the choice of call opcode. It
// runs with the IL position at the call instruction and leaves it after it. Tokens and
// signatures are untrusted: failures come back in the error record, shapes that cannot be called
// (too few arguments, a fast-call signature, a thiscall without arguments) as invalid code.
#include <cstring>

#include "eglib/glib.h"
#include "icall/registry/jit-icall-reg.h"
#include "interp/core/interp-options.h"
#include "interp/exec/interp-vtable.h"
#include "interp/transform/transform.h"
#include "jit/front/jit-calls.h"
#include "jit/front/jit-method-to-ir-constrained.h"
#include "marshal/wrappers/native-func-wrappers.h"
#include "marshal/wrappers/native-wrappers.h"
#include "marshal/wrappers/object-wrappers.h"
#include "marshal/wrappers/wrapper-types.h"
#include "metadata/relations/access-checks.h"
#include "metadata/relations/assignability.h"
#include "metadata/class/class-init.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/class/class-services.h"
#include "metadata/image/image.h"
#include "metadata/types/inflate.h"
#include "metadata/class/loader.h"
#include "metadata/image/metadata-flags.h"
#include "metadata/types/metadata-types.h"
#include "metadata/il/method-header.h"
#include "metadata/class/method-sig-body.h"
#include "metadata/types/method-signature.h"
#include "metadata/il/opcodes.h"
#include "marshal/ilgen/native-layout.h"
#include "vm/types/vtable.h"

namespace {

// Works by masking, so `align` must be a power of two. With 16, a value of 24 becomes 39 and is
// masked down to 32, while 32 becomes 47 and stays 32.
int align_up(int value, int align) { return (value + align - 1) & ~(align - 1); }

VornGenericContext *context(InterpTransformState *td) { return td->generic_context; }

// The working state of one call. The steps of interp_transform_call rewrite `target`, `sig` and
// `is_virtual` in place, so each step sees the decisions of those before it, and the order in
// which they run is part of their meaning.
struct CallState {
    InterpTransformState *td;
    VornMethod *method;       // the calling method
    VornMethod *target;       // null for an indirect call
    VornMethodSignature *sig; // the signature the call is made with
    // Null when the call has no constraint. For GetHashCode on an enum, handle_constrained
    // replaces it with the enum's underlying type.
    VornClass *constrained;
    uint32_t token;
    bool is_virtual;
    bool calli;
    bool native;
    // Set when a virtual call is turned into a direct one: a direct call does not go through the
    // receiver's class, so null has to be tested by an instruction of its own.
    bool need_null_check;
    bool skip_final_rule;
    bool readonly;
    bool save_last_error;
    bool tailcall;
    int op = -1; // an intrinsic opcode that replaces the call
    // The var holding the function pointer of an indirect call, or -1. It is known once emit_call
    // has popped the pointer, and unoptimized_args_offset renames it if the pointer is moved along
    // with the arguments.
    int fp_var = -1;
};

// Static abstract methods are left out because they have no receiver to dispatch on; the
// abstract-call rule in virtual_decisions must not turn them into virtual calls.
bool is_abstract_instance(VornMethod *m)
{
    return (m->flags & METHOD_ATTRIBUTE_ABSTRACT) && !(m->flags & METHOD_ATTRIBUTE_STATIC);
}

bool is_virtual_method(VornMethod *m) { return m->flags & METHOD_ATTRIBUTE_VIRTUAL; }

// Either flag means that no further override can exist, which lets virtual_decisions bind the call
// to this method directly.
bool is_final_or_sealed(VornMethod *m)
{
    return (m->flags & METHOD_ATTRIBUTE_FINAL) || (vorn_class_get_flags(m->klass) & TYPE_ATTRIBUTE_SEALED);
}

bool is_pinvoke(VornMethod *m) { return m->flags & METHOD_ATTRIBUTE_PINVOKE_IMPL; }
bool is_icall(VornMethod *m) { return m->iflags & METHOD_IMPL_ATTRIBUTE_INTERNAL_CALL; }

// Compares the direct parent, so it matches delegate types themselves and not MulticastDelegate.
bool targets_delegate_invoke(VornMethod *m)
{
    return m->klass->parent == vorn_defaults.multicastdelegate_class && strcmp(m->name, "Invoke") == 0;
}

// Past the call instruction (one- or two-byte opcode and its token).
void call_end(InterpTransformState *td) { td->ip = interp_il_operand(td) + 4; }

// The receiver is not among a signature's parameters, so an instance method with two parameters
// takes three stack entries.
int arg_count(VornMethodSignature *sig) { return sig->param_count + (sig->hasthis ? 1 : 0); }

// Without a generic context the signature comes back as it was. A null result may or may not come
// with an error in td->error, so the caller has to test both.
VornMethodSignature *inflate_signature(CallState *c, VornMethodSignature *sig)
{
    if (!sig || !context(c->td))
        return sig;
    return vorn_inflate_generic_signature(sig, context(c->td), c->td->error);
}

// --- resolution -----------------------------------------------------------------------------------

// A platform-invoke calli from ordinary code calls the signature's indirect native-function
// wrapper with the function pointer as its first argument.
bool redirect_native_calli(CallState *c)
{
    InterpTransformState *td = c->td;
    VornMethod *wrapper = vorn_marshal_get_native_func_wrapper_indirect(c->method->klass, c->sig, false);
    if (!wrapper)
        return false;
    // The pointer lies above the arguments, hence the extra entry. The wrapper wants it below
    // them: with two arguments, [a, b, fp] has to become [fp, a, b].
    int nargs = arg_count(c->sig);
    if (!check_stack(td, nargs + 1))
        return false;
    // Optimized code can reorder the entries themselves, without emitting an instruction. The
    // pointer is saved first because the shift overwrites the top entry, and memmove is needed
    // because source and destination overlap.
    if (td->optimized) {
        InterpStackSlot fp = td->sp[-1];
        memmove(td->sp - nargs, td->sp - nargs - 1, sizeof(InterpStackSlot) * nargs);
        td->sp[-nargs - 1] = fp;
    } else {
        // Execution-stack entries own their offsets: every value goes through a fresh local.
        int total = nargs + 1;
        int *temps = static_cast<int *>(interp_arena_alloc0(td, sizeof(int) * total));
        // Pops from the top, so the last temp receives the function pointer and temps[0] the first
        // argument. With two arguments the reload order is temps[2], temps[0], temps[1].
        for (int i = total - 1; i >= 0; --i) {
            InterpStackSlot *entry = td->sp - 1;
            temps[i] = create_interp_local(td, get_type_from_stack(entry->type, entry->klass));
            store_local(td, temps[i]);
        }
        load_local(td, temps[total - 1]);
        for (int i = 0; i < nargs; ++i)
            load_local(td, temps[i]);
    }
    // From here on this is an ordinary direct call. `calli` must be cleared, or emit_call would
    // pop one more entry as a function pointer, and the wrapper's signature must be used because
    // it counts the pointer as a parameter.
    c->target = wrapper;
    c->calli = false;
    c->native = false;
    c->sig = vorn_method_signature(wrapper);
    return c->sig != nullptr;
}

// Finds the signature of an indirect call and leaves `target` null, unless the call is redirected
// to a wrapper. The function pointer stays on the stack until emit_call pops it.
bool resolve_indirect(CallState *c)
{
    InterpTransformState *td = c->td;
    if (!check_stack(td, 1))
        return false;
    // In a wrapper the token refers to the wrapper's own data, which already holds a signature
    // object; elsewhere it is a metadata token that has to be parsed from the image.
    if (c->method->wrapper_type != VORN_WRAPPER_NONE)
        c->sig = static_cast<VornMethodSignature *>(vorn_method_get_wrapper_data(c->method, c->token));
    else
        c->sig = vorn_metadata_parse_signature_checked(c->method->klass->image, c->token, td->error);
    c->sig = inflate_signature(c, c->sig);
    // A missing signature without a recorded error is marked as invalid code, so that the false
    // returned here does not go unexplained.
    if (!c->sig) {
        if (is_ok(td->error))
            interp_mark_invalid(td);
        return false;
    }
    // Chooses the native family of opcodes in emit_call_opcode. A runtime-invoke wrapper counts as
    // native even if its signature is not marked as platform invoke.
    c->native = c->sig->pinvoke || c->method->wrapper_type == VORN_WRAPPER_RUNTIME_INVOKE;
    // Wrappers, dynamic methods and signatures that suppress the GC transition keep their indirect
    // call, which emit_call_opcode turns into one of the native calli instructions.
    if (c->method->wrapper_type == VORN_WRAPPER_NONE && !c->method->dynamic && c->sig->pinvoke &&
        !c->sig->suppress_gc_transition)
        return redirect_native_calli(c);
    return true;
}

// Fills in `target`, `sig`, `is_virtual` and `calli` from the instruction. A `given` target takes
// precedence over the opcode: the call is then direct, even if the instruction is a callvirt.
bool resolve_target(CallState *c, VornMethod *given)
{
    InterpTransformState *td = c->td;
    uint8_t il_op = *td->ip;
    c->is_virtual = !given && il_op == VORN_CEE_CALLVIRT;
    // The second form is a two-byte opcode: a prefix byte, then the opcode's distance from
    // VORN_CEE_INTERNAL_FIRST.
    c->calli = !given && (il_op == VORN_CEE_CALLI || (il_op == VORN_CEE_PREFIX_INTERNAL &&
                                                     td->ip[1] == VORN_CEE_VORN_CALLI_EXTRA_ARG - VORN_CEE_INTERNAL_FIRST));
    // Read even for a given target, since substitute_wrappers needs the token to look up the
    // call-site signature of a vararg call.
    c->token = static_cast<uint32_t>(interp_read32(interp_il_operand(td)));
    if (given) {
        c->target = given;
    } else if (c->calli) {
        return resolve_indirect(c);
    } else {
        c->target = interp_get_method(c->method, c->token, c->method->klass->image, context(td), td->error);
        if (c->target && c->method->wrapper_type != VORN_WRAPPER_NONE && context(td))
            c->target = vorn_class_inflate_generic_method_checked(c->target, context(td), td->error);
        if (!c->target)
            return false;
    }
    c->sig = vorn_method_signature(c->target);
    if (!c->sig) {
        if (is_ok(td->error))
            interp_mark_invalid(td);
        return false;
    }
    return true;
}

// A forbidden call does not fail the transformation. A throwing helper call is emitted in front of
// it, so the exception appears when execution reaches this point, and the rest of the method is
// still transformed.
void check_access(CallState *c)
{
    if (c->target && !vorn_method_can_access_method(c->method, c->target))
        interp_generate_icall_throw(c->td, vorn_find_jit_icall_info(VORN_JIT_ICALL_vorn_throw_method_access), c->method,
                                    c->target);
}

// A string constructor is called with a signature that returns the string.
void string_ctor_signature(CallState *c)
{
    // Only an arena copy is changed. The signature came from the method itself, and other users of
    // that method must not see the replaced return type.
    VornMethodSignature *copy = vorn_metadata_signature_dup_mempool(c->td->arena, c->sig);
    copy->ret = m_class_get_byval_arg(vorn_defaults.string_class);
    c->sig = copy;
}

// --- constrained calls ----------------------------------------------------------------------------

void box_receiver(CallState *c, InterpStackSlot *receiver)
{
    // Replaces the address of a value with a boxed copy of that value, in the receiver's own stack
    // entry, which may lie below the arguments. Failures are left in td->error or td->invalid_il
    // for handle_constrained to test.
    InterpTransformState *td = c->td;
    VornClass *klass = c->constrained;
    // Read before set_type_and_local gives the entry a new local; afterwards the address would no
    // longer be reachable through the entry.
    int sreg = receiver->local;
    InterpInstr *ins;
    // Boxing a nullable gives null or a box of the underlying value, never a boxed nullable, so
    // its instruction carries the class where the other one carries the vtable of the box.
    if (vorn_class_is_nullable(klass)) {
        if (interp_mint_type(td, m_class_get_byval_arg(klass)) != MINT_TYPE_VT)
            return interp_mark_invalid(td);
        ins = interp_add_ins(td, MINT_BOX_NULLABLE_PTR);
        ins->data[0] = get_data_item_index(td, klass);
    } else {
        VornVtable *vtable = vorn_class_vtable_checked(klass, td->error);
        if (!vtable)
            return;
        ins = interp_add_ins(td, MINT_BOX_PTR);
        ins->data[0] = get_data_item_index(td, vtable);
    }
    ins->sregs[0] = sreg;
    set_type_and_local(td, receiver, STACK_TYPE_O, nullptr);
    ins->dreg = receiver->local;
}

// Resolves a constrained call and adapts the receiver, which is an address, to what the resolved
// method expects: the address itself for a value type's own method, a box for a method the value
// type inherits, or the loaded reference for a reference type.
bool handle_constrained(CallState *c)
{
    InterpTransformState *td = c->td;
    VornClass *klass = c->constrained;
    // Uses the underlying type's GetHashCode in place of the inherited one. For an enum over int,
    // both the constraint and the target's class become Int32, so the value type test below finds
    // them equal and the call is made on the address without boxing.
    if (m_class_is_enumtype(klass) && strcmp(c->target->name, "GetHashCode") == 0) {
        VornType *base = vorn_class_enum_basetype_internal(klass);
        VornClass *base_class = base ? vorn_class_from_vorn_type_internal(base) : nullptr;
        VornMethod *hash = base_class ? vorn_class_get_method_from_name_checked(base_class, "GetHashCode", 0, 0, td->error)
                                      : nullptr;
        if (!hash)
            return is_ok(td->error) ? (interp_mark_invalid(td), false) : false;
        c->target = hash;
        klass = c->constrained = base_class;
    }
    if (!vorn_class_vtable_checked(klass, td->error))
        return false;
    VornMethod *resolved = vorn_get_method_constrained_with_method(c->method->klass->image, c->target, klass,
                                                                   context(td), td->error);
    if (!resolved)
        return false;
    c->target = resolved;
    // Ambiguous default interface implementations are reported when the call is executed: the
    // throw is emitted here and the transformation goes on.
    if (vorn_class_has_dim_conflicts(klass) && vorn_class_is_method_ambiguous(klass, resolved))
        interp_generate_icall_throw(td, vorn_find_jit_icall_info(VORN_JIT_ICALL_vorn_throw_ambiguous_implementation),
                                    nullptr, nullptr);
    // A static method has no receiver on the stack, so the code below, which would take the entry
    // under the arguments for one, must be skipped.
    if (c->target->flags & METHOD_ATTRIBUTE_STATIC) {
        c->is_virtual = false;
        return true;
    }
    int nparams = c->sig->param_count;
    if (!check_stack(td, nparams + 1))
        return false;
    // The receiver lies under the arguments: with two parameters it is td->sp - 3.
    InterpStackSlot *receiver = td->sp - nparams - 1;
    if (m_class_is_valuetype(klass)) {
        // A method declared by the value type itself takes the address as its `this`, so nothing
        // has to be converted and the call is direct.
        if (c->target->klass == klass) {
            c->is_virtual = false;
            return true;
        }
        // The method comes from a base class or an interface and expects an object. Boxing reads
        // through the receiver, so anything other than a native-sized integer or a managed pointer
        // is rejected.
        if (receiver->type != STACK_TYPE_I8 && receiver->type != STACK_TYPE_MP) {
            interp_mark_invalid(td);
            return false;
        }
        box_receiver(c, receiver);
        return is_ok(td->error) && !td->invalid_il;
    }
    // For a reference type the receiver is the address of a variable holding the reference, so the
    // reference is loaded first. The entry is given no class, which makes devirtualize leave such
    // a call virtual.
    InterpInstr *ins = interp_add_ins(td, MINT_LDIND_I8);
    ins->sregs[0] = receiver->local;
    set_type_and_local(td, receiver, STACK_TYPE_I8, nullptr);
    ins->dreg = receiver->local;
    return true;
}

// --- virtual calls --------------------------------------------------------------------------------

bool virtual_decisions(CallState *c)
{
    // Settles whether the call dispatches on the receiver and checks that the stack holds the
    // arguments. It runs after handle_constrained, which may already have replaced the target or
    // made the call direct.
    InterpTransformState *td = c->td;
    VornMethod *target = c->target;
    if (!vorn_class_init_checked(target->klass, td->error))
        return false;
    // An abstract method has no body to call directly. Within an interface the call becomes
    // virtual; elsewhere a bad-image throw is emitted before the call and the transformation
    // continues.
    if (!c->is_virtual && is_abstract_instance(target)) {
        if (m_class_is_interface(c->method->klass)) {
            c->is_virtual = true;
        } else {
            interp_generate_icall_throw(td, vorn_find_jit_icall_info(VORN_JIT_ICALL_vorn_throw_bad_image), nullptr, nullptr);
            c->skip_final_rule = true;
        }
    }
    // Nothing can override such a method, so dispatch is dropped. The null test that callvirt
    // promises is kept through need_null_check.
    if (c->is_virtual && !c->skip_final_rule && (!is_virtual_method(target) || is_final_or_sealed(target))) {
        c->is_virtual = false;
        c->need_null_check = true;
    }
    // Dispatch reads the receiver, so a virtual call whose signature has no `this` is as invalid
    // as one with too few arguments.
    if (!check_stack(td, arg_count(c->sig)) || (c->is_virtual && !c->sig->hasthis)) {
        interp_mark_invalid(td);
        return false;
    }
    return true;
}

// Binds a virtual call to the override that the receiver's static class would select. An unknown
// class, Object or an interface says too little about the object, so those calls stay virtual.
void devirtualize(CallState *c)
{
    if (!c->is_virtual || !c->target)
        return;
    // No function pointer lies above the arguments here, because an indirect call has no target
    // and has already returned.
    InterpStackSlot *receiver = c->td->sp - arg_count(c->sig);
    VornClass *klass = receiver->klass;
    if (!klass || klass == vorn_defaults.object_class || m_class_is_interface(klass) ||
        !vorn_class_is_assignable_from(c->target->klass, klass) || !check_get_virtual_method_assumptions(klass, c->target))
        return;
    // Only a sealed receiver class is accepted, as a subclass could override the method again.
    // Methods of value types are refused because the receiver here is a boxed object, not the
    // address of a value.
    VornMethod *resolved = vorn_jit_class_virtual_override(klass, c->target);
    if (!resolved || m_class_is_valuetype(resolved->klass) || !(vorn_class_get_flags(klass) & TYPE_ATTRIBUTE_SEALED))
        return;
    if (c->td->verbose)
        vorneg_g_print("DEVIRTUALIZE %s.%s to %s.%s\n", c->target->klass->name, c->target->name, resolved->klass->name,
                       resolved->name);
    c->target = resolved;
    c->is_virtual = false;
}

// Interface methods are identified by their interface-table slot less a bias, other methods by
// their vtable slot. Both kinds travel in the same 16-bit operand of the call instruction.
int virt_method_slot(VornMethod *method)
{
    if (m_class_is_interface(method->klass))
        return vorn_method_get_imt_slot(method) - INTERP_IMT_SLOT_BIAS;
    return vorn_method_get_vtable_slot(method);
}

// --- tail calls -----------------------------------------------------------------------------------

InterpCallSite *new_call_site(InterpTransformState *td, int32_t *args, int32_t args_offset)
{
    // Zeroed arena memory, so fields not set here start out as zero. Optimized calls describe
    // their arguments by `args`, unoptimized ones by the offset.
    auto *site = static_cast<InterpCallSite *>(interp_arena_alloc0(td, sizeof(InterpCallSite)));
    site->arg_vars = args;
    site->args_offset = args_offset;
    return site;
}

// The checked value goes into a new local of the same stack entry, at any depth. Code that records
// argument vars must therefore run after this, or it would name the unchecked one.
void add_null_check(InterpTransformState *td, InterpStackSlot *receiver)
{
    InterpInstr *ins = interp_add_ins(td, MINT_CKNULL);
    ins->sregs[0] = receiver->local;
    set_type_and_local(td, receiver, receiver->type, receiver->klass);
    ins->dreg = receiver->local;
}

// `tail.` followed by ret: the call replaces the frame. Answers whether it was made.
bool try_tail_call(CallState *c, bool *result)
{
    // Returning true means that the call has been dealt with and `result` is the answer for the
    // caller; false means that nothing was emitted and the ordinary path goes on.
    InterpTransformState *td = c->td;
    VornMethod *target = c->target;
    // Platform-invoke and internal calls are excluded here because substitute_wrappers, which
    // would give them a wrapper, has not run yet.
    if (!c->tailcall || td->want_debugger_seq_points || c->calli || c->op >= 0 || !target || is_pinvoke(target) ||
        is_icall(target))
        return false;
    // One opcode byte and a four-byte token: a call at IL offset 10 has its ret at 15.
    const unsigned char *next = td->ip + 5;
    int nargs = arg_count(c->sig);
    // Only the arguments may be on the stack: they become the callee's frame from its start.
    if (next >= td->il_end || *next != VORN_CEE_RET || td->sp - td->stack != nargs)
        return false;
    // A managed pointer may point into the frame the callee's arguments are copied over.
    for (InterpStackSlot *arg = td->sp - nargs; arg < td->sp; ++arg)
        if (arg->type == STACK_TYPE_MP)
            return false;
    // A failure still answers true, with `result` false, so that the caller stops instead of
    // trying an ordinary call on a class that cannot be set up.
    if (!vorn_class_vtable_checked(target->klass, td->error)) {
        *result = false;
        return true;
    }
    // While a body is being inlined, the frame belongs to the method it is inlined into. Replacing
    // that frame would drop the rest of that method, so the inline is refused.
    if (td->import_method) {
        td->refused = true;
        *result = false;
        return true;
    }
    if (td->verbose)
        vorneg_g_print("Optimize tail call of %s.%s\n", target->klass->name, target->name);
    // Conversions and the null check can give an entry a new local, so both come before the
    // argument size and list are taken.
    for (int i = 0; i < c->sig->param_count; ++i)
        emit_convert(td, td->sp - c->sig->param_count + i, c->sig->params[i]);
    if (c->is_virtual)
        add_null_check(td, td->sp - nargs);
    int stack_size = get_stack_size(td, td->sp - nargs, nargs);
    int32_t *args = create_call_args(td, nargs);
    td->sp -= nargs;
    InterpInstr *ins = interp_add_ins(td, c->is_virtual ? MINT_TAILCALL_VIRT : MINT_TAILCALL);
    ins->sregs[0] = CALL_ARGS_SREG;
    ins->data[0] = get_data_item_index_imethod(td, vorn_interp_get_imethod(target));
    ins->data[1] = static_cast<uint16_t>(stack_size);
    if (c->is_virtual)
        ins->data[2] = static_cast<uint16_t>(virt_method_slot(target));
    ins->flags |= INTERP_INST_FLAG_HAS_CALL_SITE;
    ins->info.call_site = new_call_site(td, args, 0);
    // If the ret starts a block of its own, other code may branch to it, so it is left to be
    // transformed: ip moves by 5. Otherwise the ret is consumed with the call and ip moves by 6. A
    // call at 10 thus continues at 15 or 16.
    InterpBlock *ret_block = td->il_to_block[next - td->il_start];
    td->ip += (ret_block && ret_block != td->cur_block) ? 5 : 6;
    *result = true;
    return true;
}

// --- wrappers, inlining ---------------------------------------------------------------------------

void substitute_wrappers(CallState *c)
{
    InterpTransformState *td = c->td;
    // Ordinary wrappers are left alone: a wrapper that calls the method it wraps would otherwise
    // be sent back to itself.
    if (c->op < 0 && c->target && (c->method->wrapper_type == VORN_WRAPPER_NONE || c->method->dynamic)) {
        VornMethod *target = c->target;
        VornMethod *wrapper = nullptr;
        if (is_pinvoke(target))
            wrapper = vorn_marshal_get_native_wrapper(target, true, false);
        else if (!c->is_virtual && (target->iflags & METHOD_IMPL_ATTRIBUTE_SYNCHRONIZED))
            wrapper = vorn_marshal_get_synchronized_wrapper(target);
        else if (!c->is_virtual && is_icall(target) && !m_class_get_rank(target->klass))
            wrapper = vorn_marshal_get_native_wrapper(target, true, false);
        if (wrapper)
            c->target = wrapper;
    }
    // The declared signature lacks the extra arguments passed at a vararg call site. The one read
    // through the token has them, so the caller must count its arguments again after this step.
    if (c->sig->call_convention == VORN_CALL_VARARG && c->target && !c->calli) {
        VornMethodSignature *site_sig =
            vorn_method_get_signature_checked(c->target, c->method->klass->image, c->token, context(td), td->error);
        if (site_sig)
            c->sig = site_sig;
    }
}

// Inside an inlined body only one ordinary call is allowed (a call that never returns does not
// count); false refuses the inline.
bool inlined_body_allows_call(CallState *c)
{
    InterpTransformState *td = c->td;
    // Outside an inline there is no limit, and an intrinsic opcode does not count as a call.
    if (!td->import_method || td->inline_aggressive || c->op >= 0)
        return true;
    // Refusal is the default; the two paths that allow the call clear it again.
    td->refused = true;
    if (!c->target) {
        if (td->verbose > 1)
            vorneg_g_print("Disabling inlining because we have no target_method for call in %s\n", td->import_method->name);
        return false;
    }
    if (td->method->wrapper_type == VORN_WRAPPER_RUNTIME_INVOKE)
        return false;
    if (method_does_not_return(c->target)) {
        if (td->verbose > 2)
            vorneg_g_print("Overlooking inlined doesnotreturn call in %s (target %s)\n", td->import_method->name,
                           c->target->name);
        td->refused = false;
        return true;
    }
    // In a body with two ordinary calls, the first sets this mark and passes, and the second finds
    // it set and refuses the inline.
    if (!td->inlined_one_call) {
        if (td->verbose > 2)
            vorneg_g_print("Allowing single inlined call in %s (target %s)\n", td->import_method->name, c->target->name);
        td->inlined_one_call = 1;
        td->refused = false;
        return true;
    }
    if (td->verbose > 1)
        vorneg_g_print("Prohibiting second inlined call in %s (target %s)\n", td->import_method->name, c->target->name);
    return false;
}

// 0 not inlined, 1 inlined, -1 failed with an error.
int try_inline(CallState *c)
{
    // Relies on td->ip still being at the call after interp_inline_method: success steps past it
    // here, while a result of 0 leaves that to emit_call.
    InterpTransformState *td = c->td;
    if (!(vorn_interp_opt & INTERP_OPT_INLINE) || c->op >= 0 || c->is_virtual || c->calli || !c->target ||
        !interp_method_check_inlining(td, c->target, c->sig))
        return 0;
    // Kept apart from td->error, since a header that cannot be read merely rules out inlining and
    // must not fail the transformation at this point.
    VornError error;
    error_init(&error);
    VornMethodHeader *header = vorn_method_get_header_checked(c->target, &error);
    if (!header) {
        vorn_error_cleanup(&error);
        return 0;
    }
    bool inlined = interp_inline_method(td, c->target, header, td->error);
    // The header is handed over whether or not the inline succeeded, so it is not released here.
    interp_keep_inlined_header(td, header);
    // A refusal without an error falls back to an ordinary call.
    if (!inlined)
        return is_ok(td->error) ? 0 : -1;
    call_end(td);
    return 1;
}

// --- the call itself ------------------------------------------------------------------------------

// The execution-stack var naming the place `var` is moved to by `distance` bytes: `var` itself
// keeps its place, since the instructions before the move write it there.
int moved_stack_var(InterpTransformState *td, int var, int32_t distance)
{
    InterpVarInfo *from = &td->locals[var];
    // The table is indexed again after this call instead of using `from`, so the code holds even
    // if adding a local moves the table.
    int moved = create_interp_local_explicit(td, from->type, from->size);
    td->locals[moved].flags |= INTERP_LOCAL_FLAG_EXECUTION_STACK;
    td->locals[moved].stack_offset = td->locals[var].stack_offset + distance;
    return moved;
}

// In unoptimized code the arguments are moved up to a 16-byte boundary when they do not start on
// one; answers the execution-stack offset of the argument area.
int32_t unoptimized_args_offset(CallState *c, InterpStackSlot *first, int nargs)
{
    InterpTransformState *td = c->td;
    // Without arguments, the area starts at the next boundary above the top entry: an entry at 24
    // of size 8 gives 32.
    if (!nargs)
        return td->sp == td->stack ? 0 : align_up(td->sp[-1].offset + td->sp[-1].size, MINT_STACK_ALIGNMENT);
    int32_t offset = first->offset;
    if (offset % MINT_STACK_ALIGNMENT == 0)
        return offset;
    int32_t aligned = align_up(offset, MINT_STACK_ALIGNMENT);
    // emit_call has already popped the function pointer, but its entry is still intact just above
    // the arguments. It must move with them, or the last argument would be moved over it.
    InterpStackSlot *top = c->fp_var >= 0 ? first + nargs : td->sp - 1;
    int32_t size = top->offset + top->size - offset;
    // Two 8-byte arguments at 8 and 16 with a pointer at 24 make 24 bytes, moved with 8-byte slots
    // from 8 to 16. Arguments without any size need no move.
    if (size > 0) {
        InterpInstr *ins = interp_add_ins(td, MINT_MOV_STACK_UNOPT);
        ins->data[0] = static_cast<uint16_t>(offset);
        ins->data[1] = MINT_STACK_SLOT_SIZE;
        ins->data[2] = static_cast<uint16_t>(size);
        interp_realign_simd_params(td, first, nargs, MINT_STACK_SLOT_SIZE);
    }
    // The bytes move by one slot but the new var by `aligned - offset`. The two agree because a
    // misaligned start is one slot short of the boundary, as with 24 and 32; a different slot size
    // or alignment would break this.
    if (c->fp_var >= 0)
        c->fp_var = moved_stack_var(td, c->fp_var, aligned - offset);
    return aligned;
}

void push_return_value(CallState *c)
{
    InterpTransformState *td = c->td;
    VornType *ret = c->sig->ret;
    int mt = interp_mint_type(td, ret);
    VornClass *klass = vorn_class_from_vorn_type_internal(ret);
    // A void call also gets an entry, so that its instruction has a destination var. The callers
    // pop it again when the return type is void.
    if (mt == MINT_TYPE_VOID) {
        push_simple_type(td, STACK_TYPE_I4);
        return;
    }
    if (mt == MINT_TYPE_VT) {
        uint32_t align = 0;
        // A platform-invoke signature used inside a wrapper returns the unmanaged form of a
        // struct, whose size can differ from the managed one. The entry has to be large enough for
        // what is really written.
        bool native_layout = c->sig->pinvoke && c->method->wrapper_type != VORN_WRAPPER_NONE &&
                             runtime_marshalling_enabled(c->method->klass->image->assembly);
        int size = native_layout ? vorn_class_native_size(klass, &align) : vorn_class_value_size(klass, &align);
        push_type_vt(td, klass, size);
        return;
    }
    push_type(td, stack_type[mt], klass);
}

// Picks the instruction from the most special case to the most general, so the order of the tests
// matters. Destination, sources and call site are filled in by emit_call.
InterpInstr *emit_call_opcode(CallState *c, int stack_size)
{
    InterpTransformState *td = c->td;
    InterpInstr *ins;
    if (c->target && targets_delegate_invoke(c->target) && !c->calli) {
        interp_create_ref_handle_var(td);
        ins = interp_add_ins(td, MINT_CALL_DELEGATE);
        ins->data[0] = static_cast<uint16_t>(stack_size);
        ins->data[1] = get_data_item_index(td, c->sig);
        return ins;
    }
    if (!c->is_virtual && !c->calli && c->target && vorn_interp_jit_call_supported(c->target, c->sig)) {
        ins = interp_add_ins(td, MINT_VORN_JIT_CALL);
        ins->data[0] = get_data_item_index_imethod(td, vorn_interp_get_imethod(c->target));
        return ins;
    }
    if (c->calli && c->native) {
        // Dynamic methods skip the fast signatures. MINT_ICALLSIG_MAX stands for "no match" and
        // leads on to the general forms.
        int kind = c->method->dynamic ? MINT_ICALLSIG_MAX : interp_get_icall_sig(c->sig);
        if (kind != MINT_ICALLSIG_MAX) {
            ins = interp_add_ins(td, MINT_CALLI_NAT_FAST);
            ins->data[0] = static_cast<uint16_t>(kind);
            ins->data[1] = get_data_item_index(td, c->sig);
            ins->data[2] = c->save_last_error;
        } else if (c->method->dynamic && c->sig->pinvoke) {
            ins = interp_add_ins(td, MINT_CALLI_NAT_DYNAMIC);
            ins->data[0] = get_data_item_index(td, c->sig);
        } else {
            // A managed-to-native wrapper records the method it wraps with the call; otherwise a
            // null item keeps the operand's place.
            VornMethod *wrapped = c->method->wrapper_type == VORN_WRAPPER_MANAGED_TO_NATIVE
                                      ? vorn_marshal_method_from_wrapper(c->method) : nullptr;
            ins = interp_add_ins(td, MINT_CALLI_NAT);
            ins->data[0] = get_data_item_index(td, c->sig);
            ins->data[1] = wrapped ? get_data_item_index_imethod(td, vorn_interp_get_imethod(wrapped))
                                   : get_data_item_index(td, nullptr);
            ins->data[2] = c->save_last_error;
            ins->data[3] = get_data_item_index_nonshared(td);
        }
        return ins;
    }
    if (c->calli)
        return interp_add_ins(td, MINT_CALLI);
    // Indirect calls have all returned by now, so the target is not null. The three remaining
    // opcodes share data[0].
    uint16_t imethod = get_data_item_index_imethod(td, vorn_interp_get_imethod(c->target));
    if (c->sig->call_convention == VORN_CALL_VARARG) {
        ins = interp_add_ins(td, MINT_CALL_VARARG);
        ins->data[1] = get_data_item_index(td, c->sig);
        ins->data[2] = static_cast<uint16_t>(stack_size);
    } else if (c->is_virtual) {
        ins = interp_add_ins(td, MINT_CALLVIRT_FAST);
        ins->data[1] = static_cast<uint16_t>(virt_method_slot(c->target));
    } else {
        ins = interp_add_ins(td, MINT_CALL);
    }
    ins->data[0] = imethod;
    return ins;
}

// The instruction of an intrinsic opcode: the arguments are its sources, the result its
// destination.
void emit_intrinsic_opcode(CallState *c, int nargs)
{
    InterpTransformState *td = c->td;
    int sregs = vorn_interp_op_sregs[c->op];
    // Instructions have room for three sources here, and with fewer arguments than sources the
    // loop below would read entries that are not part of this call.
    if (sregs > 3 || nargs < sregs) {
        interp_mark_invalid(td);
        return;
    }
    td->sp -= nargs;
    // The arguments' vars are taken before the result's entry takes the first argument's place.
    int sources[3] = {-1, -1, -1};
    for (int i = 0; i < sregs; ++i)
        sources[i] = td->sp[i].local;
    push_return_value(c);
    InterpInstr *ins = interp_add_ins(td, c->op);
    if (vorn_interp_op_dregs[c->op])
        ins->dreg = td->sp[-1].local;
    for (int i = 0; i < sregs; ++i)
        ins->sregs[i] = sources[i];
    if (c->sig->ret->type == VORN_TYPE_VOID)
        td->sp--;
    // The array length is pushed as a 32-bit integer without a class, whatever the signature of
    // the replaced method made of the entry.
    if (c->op == MINT_LDLEN) {
        td->sp[-1].type = STACK_TYPE_I4;
        td->sp[-1].klass = nullptr;
    }
}

// Runs after inlined calls too. A more exact class on the result helps later calls on it, since
// devirtualize decides by the class of the receiver's entry.
void refine_result_class(CallState *c)
{
    InterpTransformState *td = c->td;
    if (!c->target || c->sig->ret->type == VORN_TYPE_VOID || td->sp == td->stack)
        return;
    if (VornClass *exact = mini_handle_call_res_devirt(c->target))
        td->sp[-1].klass = exact;
}

// Pops the arguments, pushes the result and steps past the instruction. Conversions and null
// checks must be done beforehand, because the argument vars are recorded here.
bool emit_call(CallState *c)
{
    InterpTransformState *td = c->td;
    int nargs = arg_count(c->sig);
    if (c->calli) {
        // The local is saved at once, because pushing the result may reuse this entry.
        InterpStackSlot *fp = --td->sp;
        c->fp_var = fp->local;
    }
    if (!check_stack(td, nargs))
        return false;
    if (c->op >= 0) {
        emit_intrinsic_opcode(c, nargs);
        call_end(td);
        return !td->invalid_il;
    }
    // Size, offset and argument list are all taken while the arguments are still on the stack. The
    // result then takes over the place of the first one.
    InterpStackSlot *first = td->sp - nargs;
    int stack_size = get_stack_size(td, first, nargs);
    int32_t args_offset = td->optimized ? -1 : unoptimized_args_offset(c, first, nargs);
    int32_t *args = create_call_args(td, nargs);
    td->sp -= nargs;
    push_return_value(c);
    // Read before the placeholder of a void call is popped, so that such a call has a valid
    // destination as well.
    int dreg = td->sp[-1].local;
    if (c->sig->ret->type == VORN_TYPE_VOID)
        td->sp--;
    InterpInstr *ins = emit_call_opcode(c, stack_size);
    ins->dreg = dreg;
    // A marker and not a real var: the arguments are found through the call site. An indirect call
    // adds its function pointer as the second source.
    ins->sregs[0] = CALL_ARGS_SREG;
    if (c->calli)
        ins->sregs[1] = c->fp_var;
    ins->flags |= INTERP_INST_FLAG_HAS_CALL_SITE;
    ins->info.call_site = new_call_site(td, args, td->optimized ? 0 : args_offset);
    call_end(td);
    return true;
}

} // namespace

// An aligned argument is accounted for by rounding up after adding it: sizes 8 and then 16 with
// the flag give 8, 24 and 32, which includes the padding in front of the vector.
int get_stack_size(InterpTransformState *td, InterpStackSlot *sp, int count)
{
    int size = 0;
    for (int i = 0; i < count; ++i) {
        size += sp[i].size;
        if (td->locals[sp[i].local].flags & INTERP_LOCAL_FLAG_ALIGN16)
            size = align_up(size, MINT_STACK_ALIGNMENT);
    }
    return size;
}

int32_t *create_call_args(InterpTransformState *td, int count)
{
    // Unoptimized arguments lie next to each other on the execution stack and are found by offset.
    // For optimized code this must run before the arguments are popped, since it reads the entries
    // below td->sp.
    if (!td->optimized)
        return nullptr;
    return interp_arg_list(td, td->sp - count, count, 0);
}

// Gives the instruction just emitted a call site without arguments; td->last_ins must exist.
void init_last_ins_call(InterpTransformState *td)
{
    td->last_ins->flags |= INTERP_INST_FLAG_HAS_CALL_SITE;
    td->last_ins->info.call_site = new_call_site(td, nullptr, 0);
}

int interp_create_ref_handle_var(InterpTransformState *td)
{
    // One slot serves the whole method, so later requests return the first var.
    if (td->ref_slot_var >= 0)
        return td->ref_slot_var;
    int var = create_interp_local(td, m_class_get_byval_arg(vorn_defaults.int_class));
    InterpVarInfo *info = &td->locals[var];
    info->flags = INTERP_LOCAL_FLAG_FIXED_SLOT;
    // Placed at the current end of the frame's variables, which then grow past it. With 8-byte
    // slots and a frame of 40 bytes, the slot lies at 40 and the size becomes 48.
    info->offset = td->frame_vars_size;
    td->frame_vars_size = align_up(info->offset + info->size, MINT_STACK_SLOT_SIZE);
    td->ref_slot_var = var;
    return var;
}

void interp_realign_simd_params(InterpTransformState *td, InterpStackSlot *first, int count, int moved)
{
    // Starts at the second argument because the first one defines the start of the area, which the
    // preceding move has just aligned.
    for (int i = 1; i < count; ++i) {
        InterpStackSlot *arg = first + i;
        if (!(td->locals[arg->local].flags & INTERP_LOCAL_FLAG_ALIGN16))
            continue;
        InterpStackSlot *prev = arg - 1;
        // Moving everything by a slot puts an aligned argument off its boundary. With 8-byte
        // slots, one at 16 directly after an argument at 8 is now at 24 and goes up to 32. One at
        // 32 after an argument covering 8 to 24 is now at 40 and goes down to 32, into the former
        // padding.
        bool adjacent = prev->offset + prev->size == arg->offset;
        InterpInstr *ins = interp_add_ins(td, MINT_MOV_STACK_UNOPT);
        // Entries keep the offsets from before the move, so `moved` is added to find where the
        // bytes are now.
        ins->data[0] = static_cast<uint16_t>(moved + arg->offset);
        // The downward distance is negative and stored in an unsigned operand, so it has to be
        // read back as a signed 16-bit value.
        ins->data[1] = static_cast<uint16_t>(adjacent ? MINT_STACK_SLOT_SIZE : -MINT_STACK_SLOT_SIZE);
        ins->data[2] = static_cast<uint16_t>(get_stack_size(td, arg, count - i));
    }
}

bool interp_transform_call(InterpTransformState *td, VornMethod *method, VornMethod *target_method,
                           VornGenericContext *generic_context, VornClass *constrained_class, bool readonly,
                           VornError *error, bool check_visibility, bool save_last_error, bool tailcall)
{
    (void)generic_context;
    (void)error;
    // The context and error record in `td` are used throughout, not the parameters of the same
    // purpose.
    CallState c{};
    c.td = td;
    c.method = method;
    c.constrained = constrained_class;
    c.readonly = readonly;
    c.save_last_error = save_last_error;
    c.tailcall = tailcall;
    c.op = -1;
    c.fp_var = -1;
    if (!resolve_target(&c, target_method))
        return false;
    if (c.calli && c.sig->call_convention == VORN_CALL_THISCALL && c.sig->param_count == 0) {
        vorn_error_set_generic_error(td->error, "System", "InvalidProgramException", "thiscall with 0 arguments");
        return false;
    }
    if (check_visibility)
        check_access(&c);
    if (c.target && c.target->string_ctor)
        string_ctor_signature(&c);
    // True means that the intrinsic has done everything. Otherwise it may have set `op`, which
    // keeps wrappers, inlining and tail calls away and makes emit_call emit that opcode.
    if (c.target && interp_handle_intrinsics(td, c.target, c.constrained, c.sig, readonly, &c.op))
        return true;
    if (c.constrained) {
        if (!handle_constrained(&c))
            return false;
        // Asked again because the constraint may have resolved to a different method, which can be
        // an intrinsic of its own.
        if (interp_handle_intrinsics(td, c.target, c.constrained, c.sig, readonly, &c.op))
            return true;
    }
    if (c.target && !virtual_decisions(&c))
        return false;
    if (!check_stack(td, arg_count(c.sig) + (c.calli ? 1 : 0)))
        return false;
    bool tail_result = false;
    if (try_tail_call(&c, &tail_result))
        return tail_result;
    // Devirtualizing first lets a synchronized method that has become a direct call get its
    // wrapper in the next step.
    devirtualize(&c);
    substitute_wrappers(&c);
    if (!is_ok(td->error))
        return false;
    // Counted anew, since a vararg call may now use its call-site signature with more arguments
    // than were checked above.
    int nargs = arg_count(c.sig);
    if (!check_stack(td, nargs + (c.calli ? 1 : 0)))
        return false;
    // The function pointer of an indirect call is still on top, so arguments are located below it:
    // with two parameters and no receiver, the first is at td->sp - 3.
    int fp_slot = c.calli ? 1 : 0;
    if (c.need_null_check)
        add_null_check(td, td->sp - fp_slot - nargs);
    for (int i = 0; i < c.sig->param_count; ++i)
        emit_convert(td, td->sp - fp_slot - c.sig->param_count + i, c.sig->params[i]);
    if (c.sig->call_convention == VORN_CALL_FASTCALL) {
        interp_mark_invalid(td);
        return false;
    }
    // Tried before the one-call limit is applied, so a callee that is itself inlined does not
    // reach that check.
    int inlined = try_inline(&c);
    if (inlined < 0)
        return false;
    if (inlined == 0) {
        if (!inlined_body_allows_call(&c))
            return false;
        if (!emit_call(&c))
            return false;
    }
    refine_result_class(&c);
    return !td->invalid_il;
}
