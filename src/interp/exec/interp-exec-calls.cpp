// Delegate, function-pointer and receiver resolution for interpreted calls (see the header).
// A delegate caches the method it invokes in interp_invoke_impl, except an open virtual delegate,
// whose method depends on each call's receiver.
#include "interp/exec/interp-exec-calls.h"

#include <cstring>

#include "eglib/glib.h"
#include "interp/core/interp-records.h"
#include "interp/exec/interp-vtable.h"
#include "marshal/wrappers/delegate-wrappers.h"
#include "marshal/wrappers/native-wrappers.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/method-sig-body.h"
#include "metadata/image/metadata-flags.h"
#include "metadata/types/method-signature.h"
#include "vm/exceptions/exception.h"
#include "vm/objects/field-values.h"
#include "vm/objects/object.h"

namespace {

VornObject *read_object(const uint8_t *slot)
{
    VornObject *obj;
    memcpy(&obj, slot, sizeof obj);
    return obj;
}

void write_pointer(uint8_t *slot, void *value) { memcpy(slot, &value, sizeof value); }

bool is_open_virtual(VornDelegate *del)
{
    // An open virtual delegate has a virtual instance method of a reference class and no target,
    // so the receiver arrives as the first real argument.
    VornMethod *m = static_cast<VornMethod *>(del->method);
    return (m->flags & METHOD_ATTRIBUTE_VIRTUAL) && !(m->flags & METHOD_ATTRIBUTE_STATIC) && !del->target &&
           !m_class_is_valuetype(m->klass);
}

// The delegate's interp_method, made from its method the first time (resolved on the target's
// class when the method is virtual).
InterpMethod *delegate_imethod(VornDelegate *del)
{
    if (del->interp_method)
        return static_cast<InterpMethod *>(del->interp_method);
    InterpMethod *imethod = vorn_interp_get_imethod(static_cast<VornMethod *>(del->method));
    VornMethod *m = imethod->method;
    if (del->target && (m->flags & METHOD_ATTRIBUTE_VIRTUAL)) {
        if (InterpMethod *resolved = get_virtual_method(imethod, del->target->vtable))
            imethod = resolved;
    }
    // The release store pairs with readers on other threads; two threads resolving at once start
    // from the same method and target.
    __atomic_store_n(&del->interp_method, imethod, __ATOMIC_RELEASE);
    return imethod;
}

// The method this delegate invokes, and whether it may be cached on the delegate.
InterpMethod *choose_method(VornDelegate *del, uint8_t *args, bool *cacheable, VornObject **failure)
{
    *cacheable = true;
    if (!del->method) {
        // A delegate without a method runs through the invoke wrapper of its class, which takes
        // the delegate itself; interp_delegate_target then leaves the arguments untouched.
        VornMethod *invoke = vorn_get_delegate_invoke_internal(del->object.vtable->klass);
        return vorn_interp_get_imethod(vorn_marshal_get_delegate_invoke(invoke, &del->object));
    }
    InterpMethod *imethod = delegate_imethod(del);
    if (imethod->method->flags & METHOD_ATTRIBUTE_PINVOKE_IMPL)
        return vorn_interp_get_imethod(vorn_marshal_get_native_wrapper(imethod->method, true, false));
    if (!is_open_virtual(del))
        return imethod;
    *cacheable = false;
    // Slot 0 holds the delegate, so the receiver of an open call lies one pointer further on.
    VornObject *receiver = read_object(args + sizeof(void *));
    if (!receiver) {
        *failure = vorn_get_exception_null_reference();
        return nullptr;
    }
    InterpMethod *resolved = get_virtual_method(imethod, receiver->vtable);
    if (!resolved)
        *failure = vorn_get_exception_invalid_cast();
    else
        interp_unbox_receiver(resolved, args + sizeof(void *));
    return resolved;
}

} // namespace

void interp_unbox_receiver(InterpMethod *target, uint8_t *args)
{
    // Does nothing for methods of reference classes, so callers may apply it to whatever target
    // was resolved.
    if (!m_class_is_valuetype(target->method->klass))
        return;
    VornObject *obj = read_object(args);
    if (!m_class_is_valuetype(vorn_object_get_class(obj)))
        vorn_assertion_message(__FILE__, __LINE__, "m_class_is_valuetype (vorn_object_class (obj))");
    write_pointer(args, vorn_object_unbox_internal(obj));
}

InterpMethod *interp_delegate_target(VornDelegate *del, uint8_t *args, int arg_size, VornMethodSignature *sig,
                                     VornObject **failure)
{
    // A hit leaves cacheable false, so a method found in the cache is swapped for its optimized
    // version below for this call alone.
    auto *chosen = static_cast<InterpMethod *>(__atomic_load_n(&del->interp_invoke_impl, __ATOMIC_ACQUIRE));
    bool cacheable = false;
    if (!chosen) {
        chosen = choose_method(del, args, &cacheable, failure);
        if (!chosen)
            return nullptr;
        if (cacheable)
            __atomic_store_n(&del->interp_invoke_impl, chosen, __ATOMIC_RELEASE);
    }
    if (chosen->optimized_imethod) {
        chosen = chosen->optimized_imethod;
        if (cacheable)
            __atomic_store_n(&del->interp_invoke_impl, chosen, __ATOMIC_RELEASE);
    }
    if (!del->method)
        return chosen;
    VornMethodSignature *target_sig = vorn_method_signature(chosen->method);
    // One parameter more than the call signature means a static method closed over its first
    // argument, even when that argument is null. For a call signature of 1 parameter and a target
    // of 2, slot 0 becomes del->target. With an equal count and a target, slot 0 is the instance
    // and may need unboxing.
    if (target_sig->param_count == sig->param_count + 1 || del->target) {
        write_pointer(args, del->target);
        if (del->target && target_sig->param_count != sig->param_count + 1)
            interp_unbox_receiver(chosen, args);
    } else {
        // An open call has no use for the delegate slot: with arg_size 24, the 16 bytes after it
        // move down by 8; with 8 nothing moves.
        memmove(args, args + sizeof(void *), static_cast<size_t>(arg_size > 8 ? arg_size - 8 : 0));
    }
    return chosen;
}

uintptr_t interp_virtual_ftn(InterpMethod *method, VornObject *obj)
{
    InterpMethod *resolved = get_virtual_method(method, obj->vtable);
    if (!resolved)
        return 0;
    // The receiver needs unboxing only when the declared method sits on a reference type but its
    // implementation on a value type. Pointer alignment leaves bit 0 free for the flag.
    bool unbox = m_class_is_valuetype(resolved->method->klass) && !m_class_is_valuetype(method->method->klass);
    return reinterpret_cast<uintptr_t>(resolved) | (unbox ? INTERP_FTN_UNBOX_BIT : 0);
}

InterpMethod *interp_calli_target(uintptr_t ftn, uint8_t *args)
{
    // The bit must be masked off before the pointer is used. Unboxing uses the method itself,
    // before a native wrapper may replace it.
    auto *target = reinterpret_cast<InterpMethod *>(ftn & ~INTERP_FTN_UNBOX_BIT);
    if (ftn & INTERP_FTN_UNBOX_BIT)
        interp_unbox_receiver(target, args);
    if (target->method->flags & METHOD_ATTRIBUTE_PINVOKE_IMPL)
        target = vorn_interp_get_imethod(vorn_marshal_get_native_wrapper(target->method, true, false));
    return target;
}
