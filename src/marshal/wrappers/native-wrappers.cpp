// Internal-call and helper-call wrapper front ends. Internal-call wrappers are cached per method
// in one of four slots (plain, with exception checks, precompiled, both); helper-call wrappers in
// one process table keyed by the helper's function address.
#include "marshal/wrappers/native-wrappers.h"
#include "metadata/image/metadata-flags.h"

#include <cstring>

#include "eglib/gmem.h"
#include "eglib/goutput.h"
#include "eglib/gstr.h"
#include "marshal/bodies/boundary-bodies.h"
#include "marshal/ilgen/callconv-attrs.h"
#include "marshal/wrappers/delegate-wrappers.h"
#include "marshal/wrappers/native-func-wrappers.h"
#include "marshal/bodies/marshal-bodies.h"
#include "marshal/bodies/marshal-lightweight.h"
#include "marshal/core/marshal-services.h"
#include "marshal/bodies/method-builder.h"
#include "marshal/wrappers/wrapper-caches.h"
#include "marshal/wrappers/wrapper-types.h"
#include "metadata/class/class-members.h"
#include "metadata/image/image.h"
#include "metadata/types/method-full-name.h"
#include "metadata/class/method-sig-body.h"
#include "metadata/types/method-signature.h"
#include "metadata/types/metadata-types.h"
#include "metadata/types/type-equality.h"
#include "vm/domain/native-library.h"

namespace {


// Builds the IL methods through which managed code reaches native code and keeps them for reuse. A
// method request looks up the internal-call address, picks a cache table from the two flags, and
// on a miss goes to one builder: platform invoke, string-constructor redirect, missing address or
// ordinary internal call. These builders end in publish, which records the wrapped method, inserts
// the wrapper and frees the builder. JIT helper requests take a shorter path with their own table.
// Lookups hold the marshalling mutex, but bodies are built without it, so a builder must hand back
// what the insert returned.
GHashTable *icall_wrappers;

// The tables are keyed by the method alone, so both flags must be expressed by the choice of
// table; otherwise a caller could receive a body built for other flags. With check_exceptions true
// and aot false the result is VORN_CACHE_NATIVE_WRAPPER_CHECK; with both false it is
// VORN_CACHE_MANAGED_WRAPPER.
int native_cache_slot(bool check_exceptions, bool aot)
{
    if (aot)
        return check_exceptions ? VORN_CACHE_NATIVE_WRAPPER_AOT_CHECK : VORN_CACHE_NATIVE_WRAPPER_AOT;
    return check_exceptions ? VORN_CACHE_NATIVE_WRAPPER_CHECK : VORN_CACHE_MANAGED_WRAPPER;
}

// The bit is cleared on a copy because the argument may be the method's own signature.
// vorn_marshal_get_native_wrapper tests that signature's pinvoke bit on each request, and a
// cleared bit there would turn the next request into a throwing wrapper.
VornMethodSignature *copy_without_pinvoke(VornImage *image, VornMethodSignature *sig)
{
    VornMethodSignature *copy = vorn_metadata_signature_dup_full(image, sig);
    copy->pinvoke = 0;
    return copy;
}

// Null means that nothing is cached yet. The mutex is dropped before the caller builds, so two
// threads can both miss for the same method; the insert at the end settles which wrapper is
// returned.
VornMethod *cached(GHashTable *cache, VornMethod *method)
{
    vorn_marshal_lock();
    auto *res = static_cast<VornMethod *>(vorneg_g_hash_table_lookup(cache, method));
    vorn_marshal_unlock();
    return res;
}

// Consumes the builder: mb is freed here, so callers must have emitted the whole body and must not
// touch mb afterwards. The wrapper info is made first because it is created from the builder and
// passed on to the insert.
VornMethod *publish(GHashTable *cache, VornMethod *method, VornMethodBuilder *mb, VornMethodSignature *sig,
                    int max_stack, int subtype)
{
    VornWrapperInfo *info = vorn_wrapper_info_create(mb, subtype);
    info->d.method.method = method;
    VornMethod *res = vorn_mb_create_and_cache_full(cache, method, mb, sig, max_stack, info, nullptr);
    vorn_mb_free(mb);
    return res;
}

// The static String.Ctor whose parameters equal the constructor's, or null.
VornMethod *string_factory_for(VornMethodSignature *ctor_sig)
{
    // The methods array may not be filled until the class's methods are set up. If it is still
    // null after that, there is nothing to search, and string_ctor_redirect stops on the null
    // result.
    VornClass *string_class = vorn_defaults.string_class;
    vorn_class_setup_methods(string_class);
    if (!string_class->methods)
        return nullptr;
    for (uint32_t i = 0; i < vorn_class_get_method_count(string_class); i++) {
        VornMethod *m = string_class->methods[i];
        if (!m || strcmp(m->name, "Ctor") != 0 || !(m->flags & METHOD_ATTRIBUTE_STATIC))
            continue;
        VornMethodSignature *sig = vorn_method_signature(m);
        // Equal counts are required before types are compared, because the loop below uses one
        // index for both params arrays.
        if (!sig || sig->param_count != ctor_sig->param_count)
            continue;
        // Only parameters decide the match; the return types are left out, since a constructor's
        // differs from that of a method handing back a string. A constructor taking (char, int)
        // matches a static Ctor(char, int), while Ctor(char) fails on the count and Ctor(int,
        // char) on the first type.
        bool same = true;
        for (int p = 0; p < sig->param_count && same; p++)
            same = vorn_metadata_type_equal(sig->params[p], ctor_sig->params[p]);
        if (same)
            return m;
    }
    return nullptr;
}

// A string's length is fixed when it is allocated, so a constructor cannot fill in an object made
// beforehand. The wrapper therefore keeps the constructor's parameters but returns a string, and
// its body goes through the static factory with equal parameters.
VornMethod *string_ctor_redirect(GHashTable *cache, VornMethod *method, VornMethodSignature *sig)
{
    g_assert(!(method->flags & METHOD_ATTRIBUTE_PINVOKE_IMPL));
    g_assert(method->string_ctor);
    g_assert(sig->hasthis);
    VornMethodSignature *csig = copy_without_pinvoke(method->klass->image, sig);
    // The copied constructor signature does not return the new object, so the return type is
    // replaced before the emitter and the cache see it.
    csig->ret = m_class_get_byval_arg(vorn_defaults.string_class);
    VornMethod *res = string_factory_for(sig);
    g_assert(res);
    // The wrapper is of the managed-to-managed kind, so the factory must itself have a managed
    // body; an internal call or platform invoke would need a native transition of its own.
    g_assert(!(res->iflags & METHOD_IMPL_ATTRIBUTE_INTERNAL_CALL) && !(res->flags & METHOD_ATTRIBUTE_PINVOKE_IMPL));
    VornMethodBuilder *mb = vorn_mb_new(method->klass, method->name, VORN_WRAPPER_MANAGED_TO_MANAGED);
    vorn_marshal_get_lightweight_callbacks()->emit_create_string_hack(mb, csig, res);
    // The stack depth is one above the declared parameter count: a constructor with three
    // parameters gets 4.
    return publish(cache, method, mb, csig, sig->param_count + 1, WRAPPER_SUBTYPE_STRING_CTOR);
}

// Builds the body for an internal call whose address is known, or left open for precompiled code.
// An instance method's receiver becomes an ordinary parameter of csig, so two declared parameters
// give a param_count of 3, and the stack depth is worked out from 3.
VornMethod *internal_call_wrapper(GHashTable *cache, VornMethod *method, VornMethodSignature *sig,
                                  bool check_exceptions, bool aot)
{
    VornMethodSignature *csig = sig->hasthis
                                    ? vorn_metadata_signature_dup_add_this(method->klass->image, sig, method->klass)
                                    : vorn_metadata_signature_dup_full(method->klass->image, sig);
    if (method->string_ctor)
        csig->ret = m_class_get_byval_arg(vorn_defaults.string_class);
    int max_stack = vorn_marshal_wrapper_max_stack(csig->param_count);
    VornMethodBuilder *mb = vorn_mb_new(method->klass, method->name, VORN_WRAPPER_MANAGED_TO_NATIVE);
    mb->method->save_lmf = 1;
    // A negative depth means that the parameters do not fit a wrapper. The body is then a single
    // throw, and 16 replaces the negative number, which cannot serve as a stack depth.
    if (max_stack < 0) {
        vorn_mb_emit_exception(mb, "InvalidProgramException", "Too many parameters.");
        max_stack = 16;
    } else {
        // The cast to the native-call record is valid because the entry point lets only internal
        // calls and platform invokes get this far.
        vorn_marshal_get_lightweight_callbacks()->emit_native_icall_wrapper(
            mb, method, csig, check_exceptions, aot, reinterpret_cast<VornMethodPInvoke *>(method));
    }
    // The emitter worked from csig with its pinvoke bit as inherited; the published signature is a
    // second copy with the bit clear, because callers enter the wrapper as managed code.
    return publish(cache, method, mb, copy_without_pinvoke(method->klass->image, csig), max_stack, WRAPPER_SUBTYPE_NONE);
}

// The error surfaces when the wrapper is called, not when it is requested. Register an internal
// call before its first request: once this wrapper is cached, later requests with the same flags
// return it without testing the address again.
VornMethod *missing_address_wrapper(GHashTable *cache, VornMethod *method, VornMethodSignature *sig)
{
    VornMethodBuilder *mb = vorn_mb_new(method->klass, method->name, VORN_WRAPPER_MANAGED_TO_NATIVE);
    mb->method->save_lmf = 1;
    // The message names the call, so that the user sees which body is missing.
    char *name = vorn_method_full_name(method, true);
    char *message = vorneg_g_strdup_printf("Unregistered icall '%s'", name);
    // The throw in the body refers to the message after this function has returned, so the text is
    // duplicated through the builder before the local buffer is freed.
    vorn_mb_emit_exception(mb, "MissingMethodException", vorn_mb_strdup(mb, message));
    vorneg_g_free(message);
    vorneg_g_free(name);
    int max_stack = vorn_marshal_wrapper_max_stack(sig->param_count);
    return publish(cache, method, mb, copy_without_pinvoke(method->klass->image, sig), max_stack < 0 ? 16 : max_stack,
                   WRAPPER_SUBTYPE_NONE);
}

// A platform-invoke wrapper whose body is one throw, cached like the real one.
VornMethod *refused_pinvoke_wrapper(GHashTable *cache, VornMethod *method, VornMethodSignature *sig,
                                    const char *name_space, const char *name, const char *msg)
{
    VornMethodBuilder *mb = vorn_mb_new(method->klass, method->name, VORN_WRAPPER_MANAGED_TO_NATIVE);
    mb->method->save_lmf = 1;
    vorn_mb_emit_exception_full(mb, name_space, name, msg);
    int max_stack = vorn_marshal_wrapper_max_stack(sig->param_count);
    return publish(cache, method, mb, copy_without_pinvoke(method->klass->image, sig), max_stack < 0 ? 16 : max_stack,
                   WRAPPER_SUBTYPE_NONE);
}

// The flags of a platform-invoke body and its call signature's convention: from the return
// type's modifiers, then (when still the default) UnmanagedCallConvAttribute; the GC transition
// is skipped for SuppressGCTransitionAttribute or a CallConvSuppressGCTransition type.
uint32_t pinvoke_flags(VornMethod *method, VornMethodSignature *csig, bool check_exceptions, bool aot)
{
    // This works on the caller's copy of the signature, leaving the method's own convention alone.
    // It has to run before the default-convention test below, which reads what it wrote.
    vorn_marshal_set_callconv_from_modopt(method, csig);
    bool skip_gc_trans = vorn_method_has_suppress_gc_transition_attribute(method);
    // A convention found in the modifiers wins, and the attribute is then not consulted. The flag
    // goes by address so that the attribute's convention types can also ask to skip the
    // transition.
    if (csig->call_convention == VORN_CALL_DEFAULT)
        vorn_marshal_set_callconv_from_unmanaged_callconv_attribute(method, csig, &skip_gc_trans);
    uint32_t flags = 0;
    if (aot)
        flags |= VORN_NATIVE_WRAPPER_AOT;
    if (check_exceptions)
        flags |= VORN_NATIVE_WRAPPER_CHECK_EXCEPTIONS;
    if (skip_gc_trans)
        flags |= VORN_NATIVE_WRAPPER_SKIP_GC_TRANS;
    VornAssembly *assembly = method->klass->image->assembly;
    // A class whose image has no assembly counts as having runtime marshalling enabled. For such a
    // method with check_exceptions set, aot clear and no transition attribute, the result is
    // CHECK_EXCEPTIONS plus RUNTIME_MARSHALLING_ENABLED.
    if (!assembly || runtime_marshalling_enabled(assembly))
        flags |= VORN_NATIVE_WRAPPER_RUNTIME_MARSHALLING_ENABLED;
    return flags;
}

// The platform-invoke wrapper proper. The target is resolved now unless precompiled; a failure
// is not reported here: the body resolves on each call until it succeeds and throws meanwhile.
VornMethod *pinvoke_wrapper(GHashTable *cache, VornMethod *method, VornMethodSignature *sig, bool check_exceptions,
                            bool aot)
{
    auto *piinfo = reinterpret_cast<VornMethodPInvoke *>(method);
    // The refusals come before the marshal specs and the builder are created, so these early
    // returns have nothing to release.
    if (method->iflags & METHOD_IMPL_ATTRIBUTE_NATIVE)
        return refused_pinvoke_wrapper(cache, method, sig, "System", "MissingMethodException",
                                       "Method contains unsupported native code");
    if (vorn_method_has_unmanaged_callers_only_attribute(method))
        return refused_pinvoke_wrapper(cache, method, sig, "System", "NotSupportedException",
                                       "Method canot be marked with both  DllImportAttribute and "
                                       "UnmanagedCallersOnlyAttribute");
    int max_stack = vorn_marshal_wrapper_max_stack(sig->param_count);
    if (max_stack < 0)
        return refused_pinvoke_wrapper(cache, method, sig, "System", "InvalidProgramException", "Too many parameters.");
    // The lookup's outcome is read back through piinfo->addr when the body is emitted. An address
    // already recorded is not looked up again.
    if (!piinfo->addr && !aot) {
        VornError ignored;
        error_init(&ignored);
        vorn_lookup_pinvoke_call_internal(method, &ignored);
        vorn_error_cleanup(&ignored);
    }
    VornImage *image = method->klass->image;
    // A copy is needed because pinvoke_flags writes the calling convention into it and the pinvoke
    // bit is cleared further down.
    VornMethodSignature *csig = vorn_metadata_signature_dup_full(image, sig);
    uint32_t flags = pinvoke_flags(method, csig, check_exceptions, aot);
    VornMarshalSpec **mspecs = vorn_marshal_method_specs(method);
    VornMethodBuilder *mb = vorn_mb_new(method->klass, method->name, VORN_WRAPPER_MANAGED_TO_NATIVE);
    mb->method->save_lmf = 1;
    vorn_marshal_get_lightweight_callbacks()->emit_native_wrapper(image, mb, csig, piinfo, mspecs, piinfo->addr, flags);
    // The specs can go only after emission, since the emitter reads them to convert the arguments.
    vorn_marshal_free_method_specs(method, mspecs);
    // The emitter needs the signature as a native one, so the bit is cleared only after emission.
    // The same object then becomes the wrapper's managed signature.
    csig->pinvoke = 0;
    return publish(cache, method, mb, csig, max_stack, WRAPPER_SUBTYPE_PINVOKE);
}

} // namespace

// Returns null only for a method without a signature. Unsuitable methods otherwise yield a wrapper
// that throws when called, except that an imported class's method is returned unchanged for
// precompiled code.
VornMethod *vorn_marshal_get_native_wrapper(VornMethod *method, bool check_exceptions, bool aot)
{
    g_assert(method != NULL);
    VornMethodSignature *sig = vorn_method_signature(method);
    // Only internal calls and platform invokes have a native-call record and signature; any
    // other method (a runtime-implemented one of user metadata) gets a wrapper that throws.
    bool native_record = method->iflags & METHOD_IMPL_ATTRIBUTE_INTERNAL_CALL || method->flags & METHOD_ATTRIBUTE_PINVOKE_IMPL;
    if (!sig || !sig->pinvoke || !native_record)
        return sig ? vorn_marshal_throwing_wrapper(method, VORN_WRAPPER_MANAGED_TO_NATIVE, sig, "MissingMethodException",
                                                   "Method has no native implementation.")
                   : nullptr;
    bool icall = method->iflags & METHOD_IMPL_ATTRIBUTE_INTERNAL_CALL;
    uint32_t icall_flags = 0;
    void *addr = nullptr;
    // The lookup must come before the cache is chosen, because its flags can switch exception
    // checks off. A NO_EXCEPTION call requested with checks then uses the same table as one
    // requested without them, and both share one wrapper.
    if (icall) {
        addr = vorn_lookup_internal_call_full_with_flags(method, false, &icall_flags);
        if (icall_flags & VORN_ICALL_FLAGS_NO_EXCEPTION)
            check_exceptions = false;
    }
    VornWrapperCaches *set = vorn_method_get_wrapper_cache(method);
    GHashTable *cache = vorn_marshal_get_cache(&set->tables[native_cache_slot(check_exceptions, aot)],
                                               vorneg_g_direct_hash, vorneg_g_direct_equal);
    if (VornMethod *res = cached(cache, method))
        return res;
    if (vorn_class_get_flags(method->klass) & TYPE_ATTRIBUTE_IMPORT) {
        if (aot)
            return method;
        return vorn_marshal_throwing_wrapper(method, VORN_WRAPPER_MANAGED_TO_NATIVE, copy_without_pinvoke(method->klass->image, sig),
                                             "NotSupportedException", "COM interop is not supported.");
    }
    if (!icall && (method->flags & METHOD_ATTRIBUTE_PINVOKE_IMPL))
        return pinvoke_wrapper(cache, method, sig, check_exceptions, aot);
    // An address found in this process means nothing to precompiled code run in another, so it is
    // dropped. String's methods keep theirs, because the redirect test below compares it.
    if (icall && aot && method->klass != vorn_defaults.string_class)
        addr = nullptr;
    if (icall && addr && addr == vorn_string_ctor_redirect_address())
        return string_ctor_redirect(cache, method, sig);
    // A null address is an error only when compiling for this process; a precompiled body is
    // emitted without one.
    if (!addr && !aot)
        return missing_address_wrapper(cache, method, sig);
    // The record is updated before the body is built, because the emitter receives this same
    // record.
    reinterpret_cast<VornMethodPInvoke *>(method)->addr = addr;
    return internal_call_wrapper(cache, method, sig, check_exceptions, aot);
}

// Wrappers are keyed by the helper's function address, so two table entries naming the same
// function share one wrapper.
VornMethod *vorn_marshal_get_icall_wrapper(VornJitICallInfo *callinfo, bool check_exceptions)
{
    vorn_marshal_lock();
    if (!icall_wrappers)
        icall_wrappers = vorneg_g_hash_table_new(vorneg_g_direct_hash, vorneg_g_direct_equal);
    auto *res = static_cast<VornMethod *>(vorneg_g_hash_table_lookup(icall_wrappers, callinfo->func));
    vorn_marshal_unlock();
    if (res)
        return res;
    VornMethodSignature *sig = callinfo->sig;
    g_assert(sig->pinvoke);
    char *name = vorneg_g_strdup_printf("__icall_wrapper_%s", callinfo->name);
    VornMethodBuilder *mb = vorn_mb_new(vorn_defaults.object_class, name, VORN_WRAPPER_MANAGED_TO_NATIVE);
    vorneg_g_free(name);
    mb->method->save_lmf = 1;
    // Two signatures are in play: csig2, which counts a receiver among its parameters, is for the
    // body, while csig below keeps the helper's declared shape for the published method.
    VornMethodSignature *csig2 =
        sig->hasthis ? vorn_metadata_signature_dup_add_this(vorn_defaults.corlib, sig, vorn_defaults.object_class)
                     : vorn_metadata_signature_dup_full(vorn_defaults.corlib, sig);
    vorn_marshal_get_lightweight_callbacks()->emit_icall_wrapper(mb, callinfo, csig2, check_exceptions);
    VornMethodSignature *csig = vorn_metadata_signature_dup_full(vorn_defaults.corlib, sig);
    csig->pinvoke = 0;
    // The published wrapper takes a fixed parameter list, so a variable-argument helper's
    // convention is not carried over to it.
    if (csig->call_convention == VORN_CALL_VARARG)
        csig->call_convention = VORN_CALL_DEFAULT;
    VornWrapperInfo *info = vorn_wrapper_info_create(mb, WRAPPER_SUBTYPE_ICALL_WRAPPER);
    // The id is the entry's index, found by pointer subtraction, so callinfo must point into
    // vorn_jit_icall_info. A pointer to element 5 gives 5.
    info->d.icall.jit_icall_id = static_cast<int32_t>(callinfo - vorn_jit_icall_info);
    // A helper with three parameters is given a stack depth of 19.
    res = vorn_mb_create_and_cache_full(icall_wrappers, callinfo->func, mb, csig, sig->param_count + 16, info, nullptr);
    vorn_mb_free(mb);
    return res;
}
