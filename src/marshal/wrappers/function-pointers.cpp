// Delegates and native function pointers (see function-pointers.h). Native-function wrappers are
// cached per {image, signature, address}; reverse wrappers without a target per method (slot
// 9). The delegate table maps each pointer handed out to a handle of its delegate: weak for a
// delegate with a target (its wrapper dies with it), strong for one without (kept for the life
// of the process). Both tables are guarded by the marshalling mutex.
#include "marshal/wrappers/function-pointers.h"

#include <cstdio>

#include "eglib/ghashtable.h"
#include "eglib/gmem.h"
#include "eglib/goutput.h"
#include "eglib/gstr.h"
#include "icall/registry/icall-wrappers.h"
#include "marshal/bodies/boundary-bodies.h"
#include "marshal/ilgen/callconv-attrs.h"
#include "marshal/bodies/marshal-lightweight.h"
#include "marshal/core/marshal-services.h"
#include "marshal/bodies/method-builder.h"
#include "marshal/wrappers/delegate-wrappers.h"
#include "marshal/wrappers/native-func-wrappers.h"
#include "marshal/wrappers/wrapper-caches.h"
#include "marshal/wrappers/wrapper-types.h"
#include "metadata/assembly/assembly.h"
#include "metadata/image/metadata-flags.h"
#include "metadata/relations/assignability.h"
#include "metadata/class/class-init.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/attrs/custom-attrs.h"
#include "metadata/types/marshal-descriptor.h"
#include "metadata/types/type-names.h"
#include "reflection/reflection-objects.h"
#include "sgen/api/sgen-vorn-finalize.h"
#include "sgen/api/sgen-vorn-gchandles.h"
#include "utils/locks/vorn-os-mutex.h"
#include "metadata/types/method-full-name.h"
#include "metadata/class/method-sig-body.h"
#include "metadata/types/method-signature.h"
#include "utils/diagnostics/vorn-error-services.h"
#include "vm/tables/handle-stack.h"
#include "vm/domain/native-library.h"
#include "vm/domain/runtime-callback-calls.h"
#include "vm/exceptions/exception-handling.h"
#include "vm/objects/object-helpers.h"
#include "vm/objects/object-layout.h"
#include "vm/objects/object.h"
#include "metadata/class/class-internals.h"
#include "metadata/types/inflate.h"

namespace {

// {image, signature, address}: the key of a native-function wrapper.
struct NativeFuncKey {
    // Part of the key because the image's assembly decides whether runtime marshalling is on,
    // which changes the wrapper's body.
    VornImage *image;
    // Borrowed from the caller in a lookup probe; in a stored key it is the copy duplicated into
    // the image, since the caller frees its own.
    VornMethodSignature *sig;
    // The native address is built into the wrapper, so each address needs its own entry.
    void *func;
};

// Mixes the same three parts that native_func_equal compares, so equal keys hash alike. The
// signature contributes its content, the other two their addresses.
uint32_t native_func_hash(const void *p)
{
    auto *k = static_cast<const NativeFuncKey *>(p);
    return vorn_signature_hash(k->sig) ^ vorneg_g_direct_hash(k->func) ^ vorneg_g_direct_hash(k->image);
}

bool native_func_equal(const void *a, const void *b)
{
    auto *x = static_cast<const NativeFuncKey *>(a);
    auto *y = static_cast<const NativeFuncKey *>(b);
    // Image and address compare by identity, signatures by content, so separately allocated but
    // equal signatures find the same wrapper.
    return x->image == y->image && x->func == y->func && vorn_metadata_signature_equal(x->sig, y->sig);
}

// Owns its heap-allocated keys. Nothing here removes an entry, so a wrapper stays available after
// the delegates that used it are gone.
GHashTable *native_func_wrappers;
// Pointer handed out → handle of its delegate.
GHashTable *delegate_table;
// Pointer of a delegate with a target → its uncached reverse wrapper.
GHashTable *targeted_wrappers;

// Creates the table on first use, under the lock so that two threads cannot both install one. A
// slot is never replaced afterwards, so the returned pointer stays valid, but its contents may be
// touched only with the lock held. Callers fetch the table first and then take the lock
// themselves.
GHashTable *table(GHashTable **slot, GHashFunc hash, GEqualFunc equal)
{
    vorn_marshal_lock();
    if (!*slot)
        *slot = vorneg_g_hash_table_new(hash, equal);
    GHashTable *res = *slot;
    vorn_marshal_unlock();
    return res;
}

VornDelegate *as_delegate(VornObject *obj) { return reinterpret_cast<VornDelegate *>(obj); }

// A copy of a signature without `this`, heap-owned, with the native-call mark.
VornMethodSignature *native_call_signature(VornMethodSignature *from)
{
    // Both marks are changed on a copy because the original still describes the managed method.
    // The caller frees the result or hands it to a method that takes it over.
    VornMethodSignature *sig = vorn_metadata_signature_dup(from);
    sig->hasthis = 0;
    sig->pinvoke = 1;
    return sig;
}

VornMethod *delegate_invoke(VornClass *klass)
{
    // The count of -1 accepts any number of parameters. The answer is null for a class without
    // Invoke, and callers have to rule that out before using the signature.
    return vorn_class_get_method_from_name(klass, "Invoke", -1);
}

// The signature native code calls: the delegate's Invoke, or the method's own.
VornMethodSignature *entered_signature(VornMethod *method, VornClass *delegate_klass)
{
    // Dereferences Invoke without a test. managed_wrapper_refused therefore checks that Invoke
    // exists before it comes here.
    return vorn_method_signature(delegate_klass ? delegate_invoke(delegate_klass) : method);
}

// Sets the error and answers true, so a check can return the call directly as its refusal. The
// format must contain exactly one %s, which receives the method's full name.
bool refuse_unmanaged_callers_only(VornMethod *method, const char *format, VornError *error)
{
    char *name = vorn_method_full_name(method, true);
    vorn_error_set_invalid_program(error, format, name);
    vorneg_g_free(name);
    return true;
}

bool has_parameter_specs(VornMethod *method)
{
    VornMarshalSpec **mspecs = vorn_marshal_method_specs(method);
    bool found = false;
    // Entry 0 belongs to the return value and is skipped; parameter n, counted from 1, is at index
    // n. The loop runs without an early return so that the array is freed in one place.
    for (int i = 1; i <= vorn_method_signature(method)->param_count; i++)
        found = found || mspecs[i];
    vorn_marshal_free_method_specs(method, mspecs);
    return found;
}

// A method entered from native code without a delegate must be static, not generic, and take
// only what native code can pass unconverted.
bool unmanaged_callers_only_refused(VornMethod *method, VornError *error)
{
    // Answers true with the error set when the method cannot be entered directly. The attribute
    // itself is not tested here: the GetFunctionPointer entry does that before it asks for a
    // wrapper. Instance and generic methods are ruled out first, whatever the marshalling mode.
    VornMethodSignature *sig = vorn_method_signature(method);
    if (sig->hasthis)
        return refuse_unmanaged_callers_only(
            method, "method %s with UnmanagedCallersOnlyAttribute is an instance method", error);
    // Covers a generic method definition, an instantiated method, and a method whose class is
    // either a generic instance or a generic definition.
    if (method->is_generic || method->is_inflated || vorn_class_try_get_generic_class(method->klass) ||
        vorn_class_try_get_generic_container(method->klass))
        return refuse_unmanaged_callers_only(method, "method %s with UnmanagedCallersOnlyAttribute is generic", error);
    // With runtime marshalling disabled a different rule for types applies, and the checks for
    // marshal specs and blittable types below are not reached.
    if (!runtime_marshalling_enabled(method->klass->image->assembly)) {
        if (!method_signature_is_usable_when_marshalling_disabled(sig))
            return refuse_unmanaged_callers_only(method,
                                                 "method %s with UnmanagedCallersOnlyAttribute has types not usable "
                                                 "when marshalling is disabled",
                                                 error);
        return false;
    }
    if (has_parameter_specs(method))
        return refuse_unmanaged_callers_only(method, "method %s with UnmanagedCallersOnlyAttribute has marshal specs",
                                             error);
    if (!method_signature_is_blittable(sig))
        return refuse_unmanaged_callers_only(
            method, "method %s with UnmanagedCallersOnlyAttribute has non-blittable parameters or return type", error);
    return false;
}

// A SafeHandle (or subclass) or HandleRef, which a reverse crossing cannot build from the
// native int native code passes.
bool is_handle_type(VornType *type)
{
    // Only these two kinds are read as holding a class in the type's data; the test must come
    // before data.klass is used.
    if (type->type != VORN_TYPE_CLASS && type->type != VORN_TYPE_VALUETYPE)
        return false;
    VornClass *klass = type->data.klass;
    // Either lookup may give null. A null class simply matches nothing, which is why both are
    // tested before the comparison.
    VornClass *safe_handle = vorn_class_try_get_safehandle_class();
    VornClass *handle_ref = vorn_class_try_get_handleref_class();
    return (handle_ref && klass == handle_ref) ||
           (safe_handle && vorn_class_is_subclass_of_internal(klass, safe_handle, false));
}

// Reports the first offender only, looking at the return value before the parameters.
bool refuse_handle_types(VornMethodSignature *sig, VornError *error)
{
    const char *what = nullptr;
    // Declared outside the loop because what may point into it until the message is formatted. The
    // longest text is 11 characters plus 10 digits and the terminator, 22 bytes.
    char position[32];
    if (is_handle_type(sig->ret)) {
        what = "return value";
    } else {
        for (int i = 0; i < sig->param_count && !what; i++) {
            if (is_handle_type(sig->params[i])) {
                // Parameters are numbered from 1 in the message, so params[0] is reported as
                // "parameter #1".
                snprintf(position, sizeof position, "parameter #%d", i + 1);
                what = position;
            }
        }
    }
    if (!what)
        return false;
    vorn_error_set_generic_error(error, "System.Runtime.InteropServices", "MarshalDirectiveException",
                                 "Cannot marshal '%s': SafeHandles and HandleRefs cannot be marshaled from native code.",
                                 what);
    return true;
}

// Collects the reasons for which no reverse wrapper can be made. True means refused with the error
// set; false means the emitter may run. The order matters, since later tests rely on earlier ones.
bool managed_wrapper_refused(VornMethod *method, VornClass *delegate_klass, VornError *error)
{
    // Such a method has no managed body for native code to enter.
    if (method->flags & METHOD_ATTRIBUTE_PINVOKE_IMPL) {
        char *name = vorn_method_full_name(method, true);
        vorn_error_set_invalid_program(error,
                                       "Failed because method (%s) marked PInvokeCallback (managed method) and "
                                       "extern (unmanaged) simultaneously.",
                                       name);
        vorneg_g_free(name);
        return true;
    }
    // The restrictions on direct entry apply only without a delegate type; a delegate supplies the
    // target, the signature and the marshal specs.
    if (!delegate_klass && unmanaged_callers_only_refused(method, error))
        return true;
    // Must precede the entered_signature calls below, which use Invoke's signature without a null
    // test.
    if (delegate_klass && !delegate_invoke(delegate_klass)) {
        char *name = vorn_type_get_full_name(delegate_klass);
        char *msg = vorneg_g_strdup_printf("Type %s has no Invoke method.", name);
        vorn_error_set_argument(error, "t", msg);
        vorneg_g_free(msg);
        vorneg_g_free(name);
        return true;
    }
    if (refuse_handle_types(entered_signature(method, delegate_klass), error))
        return true;
    // Tests the signature native code sees, so for a delegate it is Invoke's return type that
    // counts, not the method's.
    VornType *ret = entered_signature(method, delegate_klass)->ret;
    if (ret->type == VORN_TYPE_GENERICINST) {
        vorn_error_set_generic_error(error, "System.Runtime.InteropServices", "MarshalDirectiveException",
                                     "Cannot marshal 'return value': Non-blittable generic types cannot be marshaled.");
        return true;
    }
    return false;
}

// Looks up a wrapper in a table keyed by method address. It serves both the reverse wrappers,
// keyed by the method entered, and the precompiled-mode wrappers, keyed by Invoke. The caller must
// not treat a miss as a reservation.
VornMethod *cached_managed_wrapper(GHashTable *cache, VornMethod *method)
{
    vorn_marshal_lock();
    auto *res = static_cast<VornMethod *>(vorneg_g_hash_table_lookup(cache, method));
    vorn_marshal_unlock();
    return res;
}

// Native-to-managed wrappers are cached by their method alone, but each marshals as the
// delegate type it was made for describes (or, for none, as the method itself does): a wrapper
// made for another delegate type is not this one's.
bool made_for(VornMethod *wrapper, VornClass *delegate_klass)
{
    VornWrapperInfo *info = vorn_marshal_get_wrapper_info(wrapper);
    // For a directly entered method both sides are null and match. A wrapper made for delegate
    // type A is rejected for type B, and also for direct entry.
    return info && info->d.method.delegate_klass == delegate_klass;
}

// The method a delegate calls: its own, or the override on its target for a virtual one.
VornMethod *delegate_method(VornDelegate *d, VornError *error)
{
    auto *method = static_cast<VornMethod *>(d->method);
    // If the delegate stores a virtual Base.M and its target is a Derived that overrides it, the
    // wrapper has to call Derived.M. Without a target there is no class to resolve against and the
    // stored method is used. A null result without an error means the delegate had no method.
    if (method && d->method_is_virtual && d->target)
        method = vorn_class_get_virtual_method(d->target->vtable->klass, method, error);
    return method;
}

// Enters the pointer into the delegate table; false when another delegate with a target already
// holds it (the table cannot answer for two delegates).
bool enter_delegate(VornDelegate *d, void *ftn)
{
    GHashTable *t = table(&delegate_table, vorneg_g_direct_hash, vorneg_g_direct_equal);
    vorn_marshal_lock();
    bool ok = true;
    // Handles are stored as pointer-sized values, so a missing entry reads as handle 0.
    auto handle = reinterpret_cast<uintptr_t>(vorneg_g_hash_table_lookup(t, ftn));
    if (!handle) {
        auto obj = reinterpret_cast<VornObject *>(d);
        VornGCHandle h = d->target ? vorn_gchandle_new_weakref_internal(obj, false) : vorn_gchandle_new_internal(obj, false);
        vorneg_g_hash_table_insert_replace(t, ftn, reinterpret_cast<void *>(h), false);
    } else if (d->target) {
        // The same delegate asking again is accepted. A weak handle whose delegate has been
        // collected no longer yields this one, so the pointer is refused then too. Delegates
        // without a target skip the test: several of them can share one cached wrapper, and the
        // first entry stays.
        ok = vorn_gchandle_get_target_internal(handle) == reinterpret_cast<VornObject *>(d);
    }
    vorn_marshal_unlock();
    // Its finalization gives the pointer back (vorn_delegate_free_ftnptr).
    if (ok)
        vorn_object_register_finalizer(reinterpret_cast<VornObject *>(d));
    return ok;
}

// The reverse wrapper of a delegate, compiled; its code becomes the delegate's pointer.
void *make_ftnptr(VornDelegate *d, VornMethod *method, VornError *error)
{
    // The wrapper is asked for with the delegate's class, so that Invoke's descriptors govern the
    // marshalling. Null is returned if either building or compiling fails.
    VornClass *klass = d->object.vtable->klass;
    // A weak handle lets the target be collected although native code may still hold the pointer.
    // Handle 0, for a delegate without a target, selects the shared cached wrapper instead of a
    // dynamic one.
    VornGCHandle target_handle = d->target ? vorn_gchandle_new_weakref_internal(d->target, false) : 0;
    VornMethod *wrapper = vorn_marshal_get_managed_wrapper(method, klass, target_handle, error);
    void *code = wrapper ? vorn_compile_method_checked(wrapper, error) : nullptr;
    if (!code) {
        // No code was produced that could use the handle, and nothing else will release it.
        if (target_handle)
            vorn_gchandle_free_internal(target_handle);
        return nullptr;
    }
    d->native_ftnptr = code;
    if (target_handle) {
        // Only a wrapper with a target belongs to a single delegate and must be freed with it.
        // This table lets vorn_delegate_free_ftnptr get from the code address back to that
        // wrapper.
        GHashTable *t = table(&targeted_wrappers, vorneg_g_direct_hash, vorneg_g_direct_equal);
        vorn_marshal_lock();
        vorneg_g_hash_table_insert_replace(t, code, wrapper, false);
        vorn_marshal_unlock();
    }
    return code;
}

// The wrapper a delegate made from a native pointer calls: in precompiled mode the delegate
// class's shared one, whose target (*boxed) is the pointer boxed as IntPtr; otherwise one for the
// pointer itself, with the flags of the class's UnmanagedFunctionPointerAttribute.
VornMethod *native_func_wrapper_for(VornClass *klass, VornMethod *invoke, void *ftn, VornObject **boxed,
                                    VornError *error)
{
    // The shared wrapper carries no address of its own, so the pointer travels as the delegate's
    // target. A failed boxing returns null with the error set.
    if (vorn_marshal_aot_wrappers_in_use()) {
        *boxed = vorn_value_box_checked(vorn_defaults.int_class, &ftn, error);
        return *boxed ? vorn_marshal_get_native_func_wrapper_aot(klass) : nullptr;
    }
    VornMethodPInvoke piinfo{};
    int conv = 0;
    // Only the platform-invoke flags are used in this function; conv is filled in and then left
    // alone.
    vorn_marshal_unmanaged_function_pointer_flags(klass, &piinfo.piflags, &conv);
    VornMarshalSpec **mspecs = vorn_marshal_method_specs(invoke);
    VornMethodSignature *sig = native_call_signature(vorn_method_signature(invoke));
    VornMethod *wrapper = vorn_marshal_get_native_func_wrapper(klass->image, sig, &piinfo, mspecs, ftn);
    vorn_marshal_free_method_specs(invoke, mspecs);
    // The wrapper front end duplicates the signature into the image for whatever it keeps, so this
    // heap copy can go.
    vorneg_g_free(sig);
    return wrapper;
}

// The calling convention and platform-invoke flags of a reverse crossing: a delegate's from its
// Invoke's return modifiers and its UnmanagedFunctionPointerAttribute (whose record becomes the
// context's), a directly entered method's from its UnmanagedCallersOnlyAttribute.
void set_crossing_convention(VornMethod *method, VornClass *delegate_klass, VornMethodPInvoke *piinfo,
                             VornEmitMarshalContext *m)
{
    // Writes into m->csig, so the context must already hold the native signature. A directly
    // entered method gets no platform-invoke record.
    if (!delegate_klass) {
        vorn_marshal_set_callconv_from_unmanaged_callers_only(method, m->csig);
        return;
    }
    // The modifiers are applied first, so an explicit convention in the attribute overrides them
    // further down.
    vorn_marshal_set_callconv_from_modopt(delegate_invoke(delegate_klass), m->csig);
    int conv = 0;
    if (!vorn_marshal_unmanaged_function_pointer_flags(delegate_klass, &piinfo->piflags, &conv))
        return;
    // The record is the caller's local variable; the context may refer to it only while that frame
    // is alive.
    m->piinfo = piinfo;
    // The attribute's CallingConvention starts at 1 and the signature's field at 0, so Cdecl, 2,
    // becomes 1 and StdCall, 3, becomes 2. A value outside 1 to 5 leaves the convention as the
    // modifiers set it.
    if (conv >= 1 && conv <= 5)
        m->csig->call_convention = static_cast<uint16_t>(conv - 1);
}

} // namespace

// Returns the cached wrapper for this image, signature and address, or builds one. The caller
// keeps ownership of sig, piinfo and mspecs, and the signature must not be an inflated one.
VornMethod *vorn_marshal_get_native_func_wrapper(VornImage *image, VornMethodSignature *sig,
                                                 VornMethodPInvoke *piinfo, VornMarshalSpec **mspecs, void *func)
{
    g_assert(!sig->is_inflated);
    GHashTable *cache = table(&native_func_wrappers, native_func_hash, native_func_equal);
    // A key on the stack is enough for the lookup; the one inserted later lives on the heap
    // because the table keeps it.
    NativeFuncKey probe{image, sig, func};
    vorn_marshal_lock();
    auto *res = static_cast<VornMethod *>(vorneg_g_hash_table_lookup(cache, &probe));
    vorn_marshal_unlock();
    if (res)
        return res;
    char *name = vorneg_g_strdup_printf("wrapper_native_%p", func);
    VornMethodBuilder *mb = vorn_mb_new(vorn_defaults.object_class, name, VORN_WRAPPER_MANAGED_TO_NATIVE);
    vorneg_g_free(name);
    // Saving the last managed frame lets the runtime walk the stack past the native call.
    mb->method->save_lmf = 1;
    uint32_t flags = VORN_NATIVE_WRAPPER_CHECK_EXCEPTIONS;
    if (image->assembly && runtime_marshalling_enabled(image->assembly))
        flags |= VORN_NATIVE_WRAPPER_RUNTIME_MARSHALLING_ENABLED;
    vorn_marshal_get_lightweight_callbacks()->emit_native_wrapper(image, mb, sig, piinfo, mspecs, func, flags);
    VornMethodSignature *csig = vorn_metadata_signature_dup_full(image, sig);
    // The wrapper itself is called from managed code, so its own signature loses the native-call
    // mark that the emitter needed on sig.
    csig->pinvoke = 0;
    auto *key = static_cast<NativeFuncKey *>(vorneg_malloc0(sizeof(NativeFuncKey)));
    *key = NativeFuncKey{image, csig, func};
    VornWrapperInfo *info = vorn_wrapper_info_create(mb, WRAPPER_SUBTYPE_NATIVE_FUNC);
    bool found = false;
    res = vorn_mb_create_and_cache_full(cache, key, mb, csig, sig->param_count + 16, info, &found);
    // Another thread inserted an equal key first. Its wrapper is the result and its key is in the
    // table, so this key is not referenced and is freed.
    if (found)
        vorneg_g_free(key);
    vorn_mb_free(mb);
    return res;
}

// Builds the method native code enters to reach a managed one. With a target handle the wrapper is
// dynamic, serves one object and is never cached; with handle 0 it is shared through the method's
// cache slot. Null means refusal or an emission failure, with the error set.
VornMethod *vorn_marshal_get_managed_wrapper(VornMethod *method, VornClass *delegate_klass, uintptr_t target_handle,
                                             VornError *error)
{
    g_assert(method != NULL);
    // Clears whatever the caller's error held, so the is_ok test after emission reflects this call
    // only.
    error_init(error);
    if (managed_wrapper_refused(method, delegate_klass, error))
        return nullptr;
    VornWrapperCaches *set = vorn_method_get_wrapper_cache(method);
    GHashTable *cache = vorn_marshal_get_cache(&set->tables[VORN_CACHE_NATIVE_TO_MANAGED], vorneg_g_direct_hash,
                                               vorneg_g_direct_equal);
    // A wrapper with a target has that object's handle built in, so a cached one could not serve
    // it and the lookup is skipped.
    VornMethod *cached = target_handle ? nullptr : cached_managed_wrapper(cache, method);
    if (cached && made_for(cached, delegate_klass))
        return cached;
    // Marshal descriptors and runtime marshalling are the delegate's; a method entered directly
    // has no descriptors.
    VornMethod *described = delegate_klass ? delegate_invoke(delegate_klass) : method;
    // The signature seen by native code. It can differ from the method's own, which goes into
    // m.sig for the managed side of the call.
    VornMethodSignature *entered = entered_signature(method, delegate_klass);
    // A dynamic method can be freed individually, which vorn_delegate_free_ftnptr does once the
    // delegate is finalized.
    VornMethodBuilder *mb = target_handle ? vorn_mb_new_dynamic(method->klass, method->name, VORN_WRAPPER_NATIVE_TO_MANAGED)
                                          : vorn_mb_new(method->klass, method->name, VORN_WRAPPER_NATIVE_TO_MANAGED);
    // Must go in before the emitter adds data of its own: vorn_delegate_free_ftnptr reads the
    // handle back at wrapper data index 2.
    vorn_mb_add_data(mb, reinterpret_cast<void *>(target_handle));
    // The array has one entry for the return value and one per parameter, so two parameters need
    // three. For direct entry it is all null, meaning no descriptors.
    VornMarshalSpec **mspecs = delegate_klass ? vorn_marshal_method_specs(described)
                                              : static_cast<VornMarshalSpec **>(vorneg_malloc0(
                                                    sizeof(VornMarshalSpec *) * (entered->param_count + 1u)));
    VornMethodSignature *csig = native_call_signature(entered);
    VornMethodPInvoke piinfo{};
    VornEmitMarshalContext m{};
    m.mb = mb;
    m.sig = vorn_method_signature(method);
    m.csig = csig;
    m.image = method->klass->image;
    // The assembly that declares the delegate decides the marshalling mode, even if the method
    // lives in another one.
    VornClass *owner = delegate_klass ? delegate_klass : method->klass;
    m.runtime_marshalling_enabled = runtime_marshalling_enabled(owner->image->assembly);
    csig->marshalling_disabled = !m.runtime_marshalling_enabled;
    // Has to follow the assignment of m.csig, which it modifies, and precede emission, which reads
    // the convention.
    set_crossing_convention(method, delegate_klass, &piinfo, &m);
    vorn_marshal_get_lightweight_callbacks()->emit_managed_wrapper(mb, entered, mspecs, &m, method, target_handle,
                                                                   false, error);
    // The two arrays came from different allocators and need their matching release.
    if (delegate_klass)
        vorn_marshal_free_method_specs(described, mspecs);
    else
        vorneg_g_free(mspecs);
    VornMethod *res = nullptr;
    if (is_ok(error)) {
        int max_stack = vorn_method_signature(method)->param_count + 16;
        if (target_handle) {
            // The dynamic method takes over csig itself instead of a copy, so the pointer is
            // cleared next to keep the common cleanup from freeing it.
            res = vorn_mb_create_method(mb, csig, max_stack);
            csig = nullptr; // owned by the dynamic method now
        } else {
            VornWrapperInfo *info = vorn_wrapper_info_create(mb, WRAPPER_SUBTYPE_NONE);
            info->d.method.method = method;
            info->d.method.delegate_klass = delegate_klass;
            // A wrapper without a target lives as long as the image, so it gets an image copy; the
            // heap csig is still freed below.
            VornMethodSignature *own = vorn_metadata_signature_dup_full(method->klass->image, csig);
            // The slot holds another delegate type's wrapper: this one lives uncached (its
            // delegate keeps the function pointer it is asked for once).
            if (cached) {
                res = vorn_mb_create_method(mb, own, max_stack);
                vorn_marshal_set_wrapper_info(res, info);
            } else {
                // The table may answer with a wrapper another thread inserted for a different
                // delegate type. The made_for test below notices, and the repeated call then finds
                // the slot occupied and takes the uncached branch, so it does not loop.
                res = vorn_mb_create_and_cache_full(cache, method, mb, own, max_stack, info, nullptr);
            }
        }
    }
    // Null at this point if the dynamic method took the signature; otherwise this also covers a
    // failed emission.
    vorneg_g_free(csig);
    vorn_mb_free(mb);
    // Another thread cached a wrapper of another delegate type first: ask again for an uncached one.
    if (res && !target_handle && !made_for(res, delegate_klass))
        return vorn_marshal_get_managed_wrapper(method, delegate_klass, target_handle, error);
    return res;
}

// One wrapper serves all native pointers turned into this delegate type, because the address is
// passed at call time rather than compiled in. It is therefore cached by the Invoke method. Null
// is returned, without an error, if there is no Invoke or it has too many parameters.
VornMethod *vorn_marshal_get_native_func_wrapper_aot(VornClass *klass)
{
    VornMethod *invoke = delegate_invoke(klass);
    if (!invoke)
        return nullptr;
    VornWrapperCaches *set = vorn_method_get_wrapper_cache(invoke);
    GHashTable *cache = vorn_marshal_get_cache(&set->tables[VORN_CACHE_NATIVE_FUNC_WRAPPER_AOT], vorneg_g_direct_hash,
                                               vorneg_g_direct_equal);
    if (VornMethod *res = cached_managed_wrapper(cache, invoke))
        return res;
    int max_stack = vorn_marshal_wrapper_max_stack(vorn_method_signature(invoke)->param_count);
    if (max_stack < 0)
        return nullptr;
    VornMethodPInvoke piinfo{};
    int conv = 0;
    vorn_marshal_unmanaged_function_pointer_flags(klass, &piinfo.piflags, &conv);
    VornMarshalSpec **mspecs = vorn_marshal_method_specs(invoke);
    VornMethodSignature *sig = native_call_signature(vorn_method_signature(invoke));
    VornMethodBuilder *mb = vorn_mb_new(invoke->klass, "wrapper_aot_native", VORN_WRAPPER_MANAGED_TO_NATIVE);
    mb->method->save_lmf = 1;
    // FUNC_PARAM makes the emitter take the native address from an argument, which is why the
    // function passed to it below is null.
    uint32_t flags = VORN_NATIVE_WRAPPER_CHECK_EXCEPTIONS | VORN_NATIVE_WRAPPER_FUNC_PARAM;
    if (klass->image->assembly && runtime_marshalling_enabled(klass->image->assembly))
        flags |= VORN_NATIVE_WRAPPER_RUNTIME_MARSHALLING_ENABLED;
    vorn_marshal_get_lightweight_callbacks()->emit_native_wrapper(klass->image, mb, sig, &piinfo, mspecs, nullptr,
                                                                  flags);
    vorn_marshal_free_method_specs(invoke, mspecs);
    VornWrapperInfo *info = vorn_wrapper_info_create(mb, WRAPPER_SUBTYPE_NATIVE_FUNC_AOT);
    info->d.method.method = invoke;
    // The wrapper's `this` is the native address boxed as IntPtr.
    VornMethodSignature *csig = vorn_metadata_signature_dup_full(klass->image, sig);
    // The duplicated signature still lacks `this`, as native code sees it. The wrapper needs one
    // to receive the boxed address from the delegate's target.
    csig->hasthis = 1;
    csig->pinvoke = 0;
    vorneg_g_free(sig);
    VornMethod *res = vorn_mb_create_and_cache_full(cache, invoke, mb, csig, max_stack, info, nullptr);
    vorn_mb_free(mb);
    return res;
}

// Answers a null delegate with null and no error. A delegate over a platform-invoke method yields
// the native target directly; that pointer is not entered in the delegate table and needs no
// wrapper. Otherwise a wrapper is compiled, then registered so the pointer can be turned back into
// its delegate.
void *vorn_delegate_to_ftnptr_impl(VornObject **delegate, VornError *error)
{
    if (!delegate || !*delegate)
        return nullptr;
    VornDelegate *d = as_delegate(*delegate);
    // Once made, the pointer is kept in the delegate, so repeated requests give native code the
    // same address without compiling again.
    if (d->native_ftnptr)
        return d->native_ftnptr;
    if (!vorn_class_is_delegate(d->object.vtable->klass)) {
        vorn_error_set_argument(error, "d", "The object is not a delegate.");
        return nullptr;
    }
    // The lookup of an override can fail with an error of its own, which is tested before a null
    // method is reported as missing.
    VornMethod *method = delegate_method(d, error);
    if (!is_ok(error))
        return nullptr;
    if (!method) {
        vorn_error_set_argument(error, "d", "The delegate has no method.");
        return nullptr;
    }
    // A platform-invoke method is native code already: its target is the pointer.
    if (method->flags & METHOD_ATTRIBUTE_PINVOKE_IMPL)
        return vorn_lookup_pinvoke_call_internal(method, error);
    void *ftn = make_ftnptr(d, method, error);
    if (!ftn)
        return nullptr;
    // Registration comes after compilation because the code address is the table's key.
    if (!enter_delegate(d, ftn)) {
        vorn_error_set_generic_error(error, "System", "ExecutionEngineException",
                                     "The function pointer already belongs to another delegate.");
        return nullptr;
    }
    return ftn;
}

// Gives back the original delegate if the pointer came from one, and otherwise wraps the native
// function in a new delegate of the class. A null result means failure.
VornObject **vorn_ftnptr_to_delegate_impl(VornClass *klass, void *ftn, VornError *error)
{
    // A null pointer is a valid input: it yields a handle that holds null, which callers can tell
    // apart from the null returned on failure.
    if (!ftn)
        return vorn_handle_new(nullptr, nullptr);
    GHashTable *t = table(&delegate_table, vorneg_g_direct_hash, vorneg_g_direct_equal);
    vorn_marshal_lock();
    auto handle = reinterpret_cast<uintptr_t>(vorneg_g_hash_table_lookup(t, ftn));
    // A weak handle answers null once its delegate has been collected, and a new delegate is then
    // made. Both this and the creation of the local handle happen under the lock, because
    // vorn_delegate_free_ftnptr frees table handles under it.
    VornObject *known = handle ? vorn_gchandle_get_target_internal(handle) : nullptr;
    VornObject **res = known ? vorn_handle_new(known, nullptr) : nullptr;
    vorn_marshal_unlock();
    if (res)
        return res;
    VornMethod *invoke = klass && vorn_class_is_delegate(klass) ? delegate_invoke(klass) : nullptr;
    if (!invoke) {
        // The class may be null here, so the name falls back to a literal. It is duplicated so
        // that both cases can be freed alike.
        char *name = klass ? vorn_type_get_full_name(klass) : vorneg_strdup("(null)");
        char *msg = vorneg_g_strdup_printf("Type %s has no Invoke method.", name);
        vorn_error_set_argument(error, "t", msg);
        vorneg_g_free(msg);
        vorneg_g_free(name);
        return nullptr;
    }
    // Stays null outside precompiled mode, where the address is built into the wrapper and the new
    // delegate has no target.
    VornObject *boxed = nullptr;
    VornMethod *wrapper = native_func_wrapper_for(klass, invoke, ftn, &boxed, error);
    if (!wrapper)
        return nullptr;
    // The boxed address must be held by a handle before the next allocation, which may trigger a
    // collection.
    VornObject **target = vorn_handle_new(boxed, nullptr);
    VornObject *obj = vorn_object_new_checked(klass, error);
    if (!obj)
        return nullptr;
    // Likewise for the new delegate, since compilation below can run for long and allocate.
    VornObject **dh = vorn_handle_new(obj, nullptr);
    void *code = vorn_compile_method_checked(wrapper, error);
    if (!code)
        return nullptr;
    vorn_delegate_ctor(dh, target, code, wrapper, error);
    return is_ok(error) ? dh : nullptr;
}

// Releases what vorn_delegate_to_ftnptr_impl set up, as part of the delegate's finalization. A
// delegate without a target keeps its table entry and its wrapper, because both are shared and
// native code may go on using the pointer.
void vorn_delegate_free_ftnptr(VornObject *delegate)
{
    VornDelegate *d = as_delegate(delegate);
    void *ftn = d->native_ftnptr;
    if (d->target && ftn) {
        vorn_marshal_lock();
        if (delegate_table) {
            auto handle = reinterpret_cast<uintptr_t>(vorneg_g_hash_table_lookup(delegate_table, ftn));
            // The entry and its handle go together under the lock, so no lookup can pick up a
            // handle that has already been freed. This happens before the code is released, so the
            // table does not map an address whose wrapper is gone.
            vorneg_g_hash_table_remove(delegate_table, ftn);
            if (handle)
                vorn_gchandle_free_internal(handle);
        }
        vorn_marshal_unlock();
    }
    // The exchange lets only one caller see the pointer. A second call gets null and returns
    // before it could free the wrapper again.
    ftn = __atomic_exchange_n(&d->native_ftnptr, nullptr, __ATOMIC_SEQ_CST);
    if (!d->target || !ftn)
        return;
    vorn_marshal_lock();
    // A pointer without a recorded wrapper leaves nothing more to release.
    auto *wrapper = targeted_wrappers ? static_cast<VornMethod *>(vorneg_g_hash_table_lookup(targeted_wrappers, ftn)) : nullptr;
    if (wrapper)
        vorneg_g_hash_table_remove(targeted_wrappers, ftn);
    vorn_marshal_unlock();
    if (!wrapper)
        return;
    // The weak handle to the target, stored by vorn_marshal_get_managed_wrapper. It has to be read
    // before the method holding the data is freed on the next line.
    vorn_gchandle_free_internal(reinterpret_cast<uintptr_t>(vorn_method_get_wrapper_data(wrapper, 2)));
    vorn_runtime_free_method(wrapper);
}

// Form for callers that hold a plain object and no error: VornIcallHelper adapts both to the
// handle-based implementation.
void *vorn_delegate_to_ftnptr(VornObject *delegate)
{
    return VornIcallHelper<vorn_delegate_to_ftnptr_impl>::call(delegate);
}

// The counterpart for the opposite direction, again returning a plain object in place of a handle.
VornObject *vorn_ftnptr_to_delegate(VornClass *klass, void *ftn)
{
    return VornIcallHelper<vorn_ftnptr_to_delegate_impl>::call(klass, ftn);
}

// Entry behind Marshal.GetDelegateForFunctionPointer. A missing type object, or one without a
// type, is an argument error; a null pointer is left to the implementation, which answers with a
// null delegate.
VornObject **ves_icall_System_Runtime_InteropServices_Marshal_GetDelegateForFunctionPointerInternal(
    void *ptr, VornObject **rtype, VornError *error)
{
    VornType *type = rtype && *rtype ? reinterpret_cast<VornReflectionType *>(*rtype)->type : nullptr;
    if (!type) {
        vorn_error_set_argument_null(error, "t", "%s", "");
        return nullptr;
    }
    VornClass *klass = vorn_class_from_vorn_type_internal(type);
    // The class must be initialised before its Invoke method is looked up and an instance is
    // created.
    if (!vorn_class_init_checked(klass, error))
        return nullptr;
    return vorn_ftnptr_to_delegate_impl(klass, ptr, error);
}

void *ves_icall_System_Runtime_InteropServices_Marshal_GetFunctionPointerForDelegateInternal(VornObject **delegate,
                                                                                            VornError *error)
{
    // Managed callers get an exception for a null delegate, whereas the implementation would
    // quietly return null.
    if (!delegate || !*delegate) {
        vorn_error_set_argument_null(error, "d", "%s", "");
        return nullptr;
    }
    return vorn_delegate_to_ftnptr_impl(delegate, error);
}

VornObject *ves_icall_System_Runtime_InteropServices_Marshal_GetDelegateForFunctionPointerInternal_raw(
    void *ptr, VornObject **rtype)
{
    // The raw form has no error parameter; VornIcallRaw supplies one around the call and converts
    // the result handle to an object.
    return VornIcallRaw<ves_icall_System_Runtime_InteropServices_Marshal_GetDelegateForFunctionPointerInternal>::call(
        ptr, rtype);
}

void *ves_icall_System_Runtime_InteropServices_Marshal_GetFunctionPointerForDelegateInternal_raw(
    VornObject **delegate)
{
    // The result is a plain native pointer, so here only the error needs adapting.
    return VornIcallRaw<ves_icall_System_Runtime_InteropServices_Marshal_GetFunctionPointerForDelegateInternal>::call(
        delegate);
}
