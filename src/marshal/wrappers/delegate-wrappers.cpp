// Delegate Invoke, BeginInvoke and EndInvoke front ends. Delegate objects are read at the
// managed layout's offsets (marshal-layouts.h). Plain Invoke wrappers are cached per image by
// Invoke signature, open virtual ones per image by Invoke signature, bound ones by the target's
// signature in the target's set; generic delegates are cached by delegate class in the memory
// manager's set of the instance.
#include "marshal/wrappers/delegate-wrappers.h"
#include "metadata/image/metadata-flags.h"

#include <cstring>

#include "eglib/gmem.h"
#include "eglib/goutput.h"
#include "marshal/core/marshal-layouts.h"
#include "marshal/bodies/marshal-lightweight.h"
#include "marshal/core/marshal-services.h"
#include "marshal/bodies/method-builder.h"
#include "marshal/wrappers/runtime-invoke.h"
#include "marshal/wrappers/wrapper-caches.h"
#include "marshal/wrappers/wrapper-types.h"
#include "metadata/class/method-sig-body.h"
#include "metadata/types/method-signature.h"
#include "metadata/types/metadata-types.h"

namespace {

// Headroom added to the parameter count by vorn_marshal_wrapper_max_stack; a throwing wrapper
// loads no arguments and takes this value alone.
constexpr int WRAPPER_STACK_SLACK = 16;

// Reads a field straight out of the object's memory. The offset counts from the object's start,
// header included: the target is at 16 + 2 * 8 = 32 and the method at 16 + 3 * 8 = 40. The
// delegate must not be null, so callers test it first.
template <typename T> T delegate_field(VornObject *delegate, int32_t offset)
{
    T value;
    // Copying the bytes avoids reading the object through a pointer of an unrelated type. T
    // therefore has to be a plain value such as a pointer.
    memcpy(&value, reinterpret_cast<char *>(delegate) + offset, sizeof(T));
    return value;
}

// Hash for tables keyed by signature content. It must stay paired with sig_equal, so that equal
// signatures held in different objects land on one entry.
uint32_t sig_hash(const void *key) { return vorn_signature_hash(static_cast<VornMethodSignature *>(const_cast<void *>(key))); }

bool sig_equal(const void *a, const void *b)
{
    // The casts only drop const for the metadata function's parameter types; neither key is meant
    // to change here.
    return vorn_metadata_signature_equal(static_cast<VornMethodSignature *>(const_cast<void *>(a)),
                                         static_cast<VornMethodSignature *>(const_cast<void *>(b)));
}

// A runtime-implemented method named name of a type derived directly from MulticastDelegate.
bool is_delegate_method(VornMethod *method, const char *name)
{
    // Only the immediate parent counts, so a class two levels below MulticastDelegate fails.
    // Comparing the parent's image with the core library keeps a user type that is also called
    // System.MulticastDelegate from passing.
    VornClass *parent = method->klass->parent;
    return method->name && strcmp(method->name, name) == 0 && parent && parent->image == vorn_defaults.corlib &&
           strcmp(parent->name, "MulticastDelegate") == 0 && strcmp(parent->name_space, "System") == 0;
}

// The method's signature with the native-call mark cleared. An unmarked signature comes back as it
// is; a marked one is duplicated first, because the original is shared with the method. Callers
// cannot tell the two cases apart and so must not free or modify the result.
VornMethodSignature *without_pinvoke(VornMethod *method)
{
    VornMethodSignature *sig = vorn_method_signature(method);
    if (!sig->pinvoke)
        return sig;
    sig = vorn_metadata_signature_dup_full(method->klass->image, sig);
    sig->pinvoke = 0;
    return sig;
}

// Turns a malformed delegate method into a wrapper that throws when it is called, so the front
// ends return a method here rather than report an error.
VornMethod *refuse_delegate_method(VornMethod *method, int kind, VornMethodSignature *sig)
{
    return vorn_marshal_throwing_wrapper(method, kind, sig, "InvalidProgramException",
                                         "Delegate method is not a runtime method of a delegate type.");
}

// With a memory manager the copy belongs to it; with null it is a heap copy that the caller has to
// free. The builder argument is ignored.
VornMethodSignature *without_this(VornMethodBuilder *, VornMethodSignature *sig, VornMemManager *mm)
{
    VornMethodSignature *copy = mm ? vorn_metadata_signature_dup_mem_manager(mm, sig) : vorn_metadata_signature_dup(sig);
    copy->hasthis = 0;
    return copy;
}

// An inflated method names its own memory manager; for other methods the class determines it.
VornMemManager *method_mem_manager(VornMethod *method)
{
    if (method->is_inflated)
        return reinterpret_cast<VornMethodInflated *>(method)->owner;
    return vorn_metadata_get_mem_manager_for_class(method->klass);
}

// A table together with the key to use in it. The two must be picked as a pair: tables hashed by
// address take a class pointer, tables hashed with sig_hash take a signature, and swapping them
// would hash a class as if it were a signature.
struct InvokeCache {
    GHashTable *table;
    void *key;
};

// Chooses where a wrapper is cached. The choice has to separate wrappers whose bodies differ while
// letting delegates with equal signatures share, and both the lookup and the later insertion use
// the returned pair.
InvokeCache invoke_cache(VornMethod *method, int subtype, VornMethodSignature *sig, VornMethod *target_method,
                         VornMethodSignature *target_sig)
{
    // Generic delegates are keyed by class, so two instances of one generic delegate get separate
    // entries even if their signatures compare equal. Bound wrappers are excluded here and use the
    // next branch even when Invoke is inflated.
    if (method->is_inflated && (subtype == WRAPPER_SUBTYPE_NONE || subtype == WRAPPER_SUBTYPE_DELEGATE_INVOKE_VIRTUAL)) {
        VornWrapperCaches *set = vorn_method_get_wrapper_cache(method);
        int slot = subtype == WRAPPER_SUBTYPE_NONE ? VORN_CACHE_DELEGATE_INVOKE : VORN_CACHE_DELEGATE_INVOKE_VIRTUAL_GENERIC;
        return {vorn_marshal_get_cache(&set->tables[slot], vorneg_g_direct_hash, vorneg_g_direct_equal), method->klass};
    }
    // The body depends on the target's extra first parameter, so the key is the target's signature
    // and the set is the target's, not the delegate's.
    if (subtype == WRAPPER_SUBTYPE_DELEGATE_INVOKE_BOUND) {
        VornWrapperCaches *set = vorn_method_get_wrapper_cache(target_method);
        return {vorn_marshal_get_cache(&set->tables[VORN_CACHE_DELEGATE_BOUND_STATIC_INVOKE], sig_hash, sig_equal),
                target_sig};
    }
    VornWrapperCaches *set = subtype == WRAPPER_SUBTYPE_DELEGATE_INVOKE_VIRTUAL ? vorn_method_get_wrapper_cache(method)
                                                                                : vorn_image_get_wrapper_caches(method->klass->image);
    // Plain and open virtual wrappers of the same signature have different bodies and so need
    // different slots.
    int slot = subtype == WRAPPER_SUBTYPE_DELEGATE_INVOKE_VIRTUAL ? VORN_CACHE_DELEGATE_ABSTRACT_INVOKE : VORN_CACHE_DELEGATE_INVOKE;
    return {vorn_marshal_get_cache(&set->tables[slot], sig_hash, sig_equal), sig};
}

// The lock covers only the lookup, so a miss reserves nothing. Two threads can miss together and
// both build; vorn_mb_create_and_cache_full then decides which wrapper is kept.
VornMethod *lookup(const InvokeCache &cache)
{
    vorn_marshal_lock();
    auto *res = static_cast<VornMethod *>(vorneg_g_hash_table_lookup(cache.table, cache.key));
    vorn_marshal_unlock();
    return res;
}

// Wrappers of ordinary delegates are shared by signature, so they hang on the image's common
// wrapper class instead of the delegate that happened to ask. Inflated ones are cached per class
// and stay on that class.
VornClass *wrapper_class_of(VornMethod *method)
{
    return method->is_inflated ? method->klass : vorn_wrapper_target_class(method->klass->image);
}

// Common path of BeginInvoke and EndInvoke: validate, look in the cache, then emit and insert. The
// caller passes kind, slot and prefix as a matching set; kind alone selects the emitter.
VornMethod *async_delegate_wrapper(VornMethod *method, const char *name, int kind, int slot, const char *prefix)
{
    VornMethodSignature *sig = without_pinvoke(method);
    // Validation comes before the cache, so a malformed method neither receives a wrapper shared
    // by signature nor leaves one behind for valid delegates.
    if (!is_delegate_method(method, name) || !sig->hasthis)
        return refuse_delegate_method(method, kind, sig);
    int max_stack = vorn_marshal_wrapper_max_stack(sig->param_count);
    if (max_stack < 0)
        return vorn_marshal_throwing_wrapper(method, kind, sig, "InvalidProgramException", "Too many parameters.");
    InvokeCache cache;
    // Same keying as invoke_cache: the class for inflated methods, the signature for the rest.
    if (method->is_inflated) {
        VornWrapperCaches *set = vorn_method_get_wrapper_cache(method);
        cache = {vorn_marshal_get_cache(&set->tables[slot], vorneg_g_direct_hash, vorneg_g_direct_equal), method->klass};
    } else {
        VornWrapperCaches *set = vorn_image_get_wrapper_caches(method->klass->image);
        cache = {vorn_marshal_get_cache(&set->tables[slot], sig_hash, sig_equal), sig};
    }
    if (VornMethod *res = lookup(cache))
        return res;
    char *wname = vorn_signature_to_name(sig, prefix);
    VornMethodBuilder *mb = vorn_mb_new(wrapper_class_of(method), wname, kind);
    vorneg_g_free(wname);
    VornMarshalLightweightCallbacks *cb = vorn_marshal_get_lightweight_callbacks();
    if (kind == VORN_WRAPPER_DELEGATE_BEGIN_INVOKE)
        cb->emit_delegate_begin_invoke(mb, sig);
    else
        cb->emit_delegate_end_invoke(mb, sig);
    VornWrapperInfo *info = vorn_wrapper_info_create(mb, WRAPPER_SUBTYPE_NONE);
    // When the wrapper is shared by signature, this records the method it was first built for, not
    // each method that later receives it.
    info->d.method.method = method;
    VornMethod *res = vorn_mb_create_and_cache_full(cache.table, cache.key, mb, sig, max_stack, info, nullptr);
    vorn_mb_free(mb);
    return res;
}

} // namespace

int vorn_marshal_wrapper_max_stack(int param_count)
{
    // Three parameters give 3 + 16 = 19. A count equal to VORN_WRAPPER_MAX_PARAMS is still
    // accepted. Callers must test for the negative answer before using it as a stack size.
    return param_count > VORN_WRAPPER_MAX_PARAMS ? -1 : param_count + WRAPPER_STACK_SLACK;
}

// Builds a new method on every call, under the refused method's own class and name, and records
// that method in the wrapper info. The given signature is kept, so call sites still match and the
// failure appears as an exception at the call.
VornMethod *vorn_marshal_throwing_wrapper(VornMethod *method, int wrapper_type, VornMethodSignature *sig,
                                          const char *exc_name, const char *msg)
{
    VornMethodBuilder *mb = vorn_mb_new(method->klass, method->name, wrapper_type);
    vorn_mb_emit_exception(mb, exc_name, msg);
    VornWrapperInfo *info = vorn_wrapper_info_create(mb, WRAPPER_SUBTYPE_NONE);
    info->d.method.method = method;
    VornMethod *res = vorn_mb_create(mb, sig, WRAPPER_STACK_SLACK, info);
    vorn_mb_free(mb);
    return res;
}

// Classifies a delegate without building anything. The tests mirror those of
// vorn_marshal_get_delegate_invoke and must change together with them, or the reported subtype
// would differ from the wrapper actually made.
int vorn_marshal_get_delegate_invoke_subtype(VornMethod *method, VornObject *delegate)
{
    if (!delegate)
        return WRAPPER_SUBTYPE_NONE;
    auto *target_method = delegate_field<VornMethod *>(delegate, VORN_LAYOUT_DELEGATE_METHOD);
    if (!target_method)
        return WRAPPER_SUBTYPE_NONE;
    VornMethodSignature *invoke_sig = vorn_method_signature(method);
    VornMethodSignature *target_sig = vorn_method_signature(target_method);
    bool has_target = delegate_field<VornObject *>(delegate, VORN_LAYOUT_DELEGATE_TARGET) != nullptr;
    // An instance method without a stored target is an open delegate: the receiver arrives as
    // Invoke's first argument.
    if (!has_target && target_sig->hasthis) {
        if ((target_method->flags & METHOD_ATTRIBUTE_VIRTUAL) || m_class_is_valuetype(target_method->klass))
            return WRAPPER_SUBTYPE_DELEGATE_INVOKE_VIRTUAL;
        // A non-virtual instance method with one parameter fits an Invoke with two, since 1 + 1 =
        // 2 and the extra one is the receiver; the plain wrapper then suffices. Any other count is
        // classed as virtual.
        return target_sig->param_count + 1 == invoke_sig->param_count ? WRAPPER_SUBTYPE_NONE
                                                                       : WRAPPER_SUBTYPE_DELEGATE_INVOKE_VIRTUAL;
    }
    // A static F(string, int) behind an Invoke(int) has 2 = 1 + 1 parameters, so its first
    // argument is stored in the delegate. The target field is not consulted, which lets a null
    // first argument count as bound too.
    if ((target_method->flags & METHOD_ATTRIBUTE_STATIC) && target_sig->param_count == invoke_sig->param_count + 1)
        return WRAPPER_SUBTYPE_DELEGATE_INVOKE_BOUND;
    return WRAPPER_SUBTYPE_NONE;
}

// Derives the wrapper's shape from a concrete delegate and passes it on as flags. Without a
// delegate, or with one whose method is null, the result is the plain wrapper.
VornMethod *vorn_marshal_get_delegate_invoke(VornMethod *method, VornObject *delegate)
{
    bool callvirt = false, bound = false;
    VornMethod *target_method = nullptr;
    VornMethodSignature *invoke_sig = vorn_method_signature(method);
    if (delegate) {
        target_method = delegate_field<VornMethod *>(delegate, VORN_LAYOUT_DELEGATE_METHOD);
        bool has_target = delegate_field<VornObject *>(delegate, VORN_LAYOUT_DELEGATE_TARGET) != nullptr;
        VornMethodSignature *target_sig = target_method ? vorn_method_signature(target_method) : nullptr;
        if (!has_target && target_method && target_sig->hasthis) {
            callvirt = (target_method->flags & METHOD_ATTRIBUTE_VIRTUAL) || m_class_is_valuetype(target_method->klass) ||
                       target_sig->param_count + 1 != invoke_sig->param_count;
        }
        if (target_method && target_sig->param_count == invoke_sig->param_count + 1 &&
            (target_method->flags & METHOD_ATTRIBUTE_STATIC))
            bound = true;
    }
    // A plain wrapper is shared by all delegates of its signature or class, so no particular
    // target may reach the emitter.
    if (!callvirt && !bound)
        target_method = nullptr;
    return vorn_marshal_get_delegate_invoke_internal(method, callvirt, bound, target_method);
}

// Validates the requested shape, picks the cache entry, and builds on a miss. Every refusal
// returns a throwing wrapper that bypasses the cache.
VornMethod *vorn_marshal_get_delegate_invoke_internal(VornMethod *method, bool callvirt,
                                                      bool static_method_with_first_arg_bound,
                                                      VornMethod *target_method)
{
    VornMethodSignature *sig = without_pinvoke(method);
    // The two special shapes exclude each other, and each needs the target method: a bound one for
    // its signature, a virtual one for its body.
    if (!is_delegate_method(method, "Invoke") || !sig->hasthis || (static_method_with_first_arg_bound && callvirt) ||
        ((callvirt || static_method_with_first_arg_bound) && !target_method))
        return refuse_delegate_method(method, VORN_WRAPPER_DELEGATE_INVOKE, sig);
    int max_stack = vorn_marshal_wrapper_max_stack(sig->param_count);
    // An open virtual call takes its receiver from Invoke's first parameter, so an Invoke()
    // without parameters cannot be one.
    if (max_stack < 0 || (callvirt && sig->param_count == 0))
        return refuse_delegate_method(method, VORN_WRAPPER_DELEGATE_INVOKE, sig);

    int subtype = WRAPPER_SUBTYPE_NONE;
    VornMethodSignature *key_sig = sig;
    if (static_method_with_first_arg_bound) {
        subtype = WRAPPER_SUBTYPE_DELEGATE_INVOKE_BOUND;
        key_sig = vorn_method_signature(target_method);
        // A dynamic method can be freed before its image. The signature serves as a cache key, so
        // it is copied into the image to outlive the method.
        if (target_method->dynamic)
            key_sig = vorn_metadata_signature_dup_full(target_method->klass->image, key_sig);
    } else if (callvirt) {
        subtype = WRAPPER_SUBTYPE_DELEGATE_INVOKE_VIRTUAL;
    }
    InvokeCache cache = invoke_cache(method, subtype, sig, target_method, key_sig);
    if (VornMethod *res = lookup(cache))
        return res;

    VornMethodSignature *target_view = nullptr;
    // Only the virtual shape needs Invoke's signature as seen from the target; the emitter gets
    // null for the others.
    if (subtype == WRAPPER_SUBTYPE_DELEGATE_INVOKE_VIRTUAL)
        target_view = vorn_metadata_signature_dup_delegate_invoke_to_target(sig);
    // Only plain wrappers are tied to a memory manager. The same null also tells the naming code
    // below that its temporary signature is a heap copy to be freed.
    VornMemManager *mm = subtype == WRAPPER_SUBTYPE_NONE ? method_mem_manager(method) : nullptr;
    char *name;
    if (subtype == WRAPPER_SUBTYPE_DELEGATE_INVOKE_BOUND) {
        name = vorn_signature_to_name(key_sig, "invoke_bound");
    } else {
        VornMethodSignature *plain = without_this(nullptr, sig, mm);
        // The subtype here is either NONE or VIRTUAL, and the test relies on NONE being zero.
        name = vorn_signature_to_name(plain, subtype ? "invoke_callvirt" : "invoke");
        if (!mm)
            vorneg_g_free(plain);
    }
    // A bound wrapper is shared by every delegate class over its target (it is cached per target),
    // so it belongs to the target's image rather than to whichever delegate asked first.
    VornClass *owner = subtype == WRAPPER_SUBTYPE_DELEGATE_INVOKE_BOUND
                           ? vorn_wrapper_target_class(target_method->klass->image)
                           : wrapper_class_of(method);
    VornMethodBuilder *mb = vorn_mb_new(owner, name, VORN_WRAPPER_DELEGATE_INVOKE);
    vorneg_g_free(name);
    mb->mem_manager = mm;
    vorn_marshal_get_lightweight_callbacks()->emit_delegate_invoke_internal(
        mb, sig, key_sig, target_view, static_method_with_first_arg_bound, callvirt, false, method, target_method,
        nullptr, nullptr);
    // A delegate may legitimately refer to a non-public method, so member access checks must not
    // be applied to the wrapper's body.
    mb->skip_visibility = 1;
    VornWrapperInfo *info = vorn_wrapper_info_create(mb, subtype);
    // Invoke wrappers record their method in the delegate_invoke part of the info, unlike the
    // asynchronous ones, which use the method part.
    info->d.delegate_invoke.method = method;
    VornMethod *res = vorn_mb_create_and_cache_full(cache.table, cache.key, mb, sig, max_stack, info, nullptr);
    vorn_mb_free(mb);
    return res;
}

VornMethod *vorn_marshal_get_delegate_begin_invoke(VornMethod *method)
{
    // The literal name is what is_delegate_method compares with, so passing any other method
    // yields the throwing wrapper.
    return async_delegate_wrapper(method, "BeginInvoke", VORN_WRAPPER_DELEGATE_BEGIN_INVOKE,
                                  VORN_CACHE_DELEGATE_BEGIN_INVOKE, "begin_invoke");
}

VornMethod *vorn_marshal_get_delegate_end_invoke(VornMethod *method)
{
    // Differs from BeginInvoke only in its arguments; the kind sends async_delegate_wrapper to the
    // EndInvoke emitter.
    return async_delegate_wrapper(method, "EndInvoke", VORN_WRAPPER_DELEGATE_END_INVOKE, VORN_CACHE_DELEGATE_END_INVOKE,
                                  "end_invoke");
}
