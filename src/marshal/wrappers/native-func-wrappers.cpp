// Native-function wrappers (see native-func-wrappers.h). The indirect wrapper's cache lives in
// slot 15 of the wrappers' image set, keyed by a copy of the unmanaged signature in that image,
// so two call sites with equal signatures share one wrapper. The use-precompiled-wrappers switch
// lives here: it is set once during start-up.
#include "marshal/wrappers/native-func-wrappers.h"

#include <atomic>

#include "eglib/gmem.h"
#include "marshal/bodies/boundary-bodies.h"
#include "marshal/wrappers/delegate-wrappers.h"
#include "marshal/core/marshal-init.h"
#include "marshal/bodies/marshal-lightweight.h"
#include "marshal/core/marshal-services.h"
#include "marshal/bodies/method-builder.h"
#include "marshal/wrappers/wrapper-caches.h"
#include "marshal/wrappers/wrapper-types.h"
#include "metadata/assembly/assembly.h"
#include "metadata/class/class-lookup.h"
#include "metadata/attrs/custom-attrs.h"
#include "metadata/types/generic-inst.h"
#include "metadata/types/method-signature.h"
#include "utils/diagnostics/vorn-error.h"
#include "utils/locks/vorn-os-mutex.h"

#include "metadata/class/class-services.h"
namespace {

// A failed attribute read counts as "not disabled": the error is swallowed here, and the caller
// sees the same false as for an assembly without the attribute.
bool disables_runtime_marshalling(VornAssembly *assembly)
{
    VornImage *corlib = vorn_get_corlib();
    VornClass *attr = corlib ? vorn_class_try_load_from_name(corlib, "System.Runtime.CompilerServices",
                                                             "DisableRuntimeMarshallingAttribute")
                             : nullptr;
    if (!attr)
        return false;
    VornError error;
    error_init(&error);
    VornCustomAttrInfo *attrs = vorn_custom_attrs_from_assembly_checked(assembly, false, &error);
    // The result has to be taken before the cleanup below, since it reads both the error state and
    // the attribute list that are then released.
    bool found = is_ok(&error) && attrs && vorn_custom_attrs_has_attr(attrs, attr);
    vorn_error_cleanup(&error);
    vorn_custom_attrs_free(attrs);
    return found;
}

// Hashes the signature's content, not its address, so a caller's own signature object can find the
// entry stored under the image's copy. It must stay consistent with signature_equal.
uint32_t signature_hash(const void *key)
{
    return vorn_signature_hash(static_cast<VornMethodSignature *>(const_cast<void *>(key)));
}

bool signature_equal(const void *a, const void *b)
{
    return vorn_metadata_signature_equal(static_cast<VornMethodSignature *>(const_cast<void *>(a)),
                                         static_cast<VornMethodSignature *>(const_cast<void *>(b)));
}

// `sig` with an IntPtr first parameter and no platform-invoke mark, in the image.
VornMethodSignature *with_function_parameter(VornImage *image, VornMethodSignature *sig)
{
    // The allocation needs room for the extra parameter up front, because the struct copy below
    // brings in sig's smaller count, which is raised only at the end. A signature taking (int,
    // long) becomes (IntPtr, int, long) with a count of 3.
    VornMethodSignature *csig = vorn_metadata_signature_alloc(image, sig->param_count + 1u);
    VornType **params = csig->params;
    *csig = *sig;
    csig->params[0] = m_class_get_byval_arg(vorn_defaults.int_class);
    for (int i = 0; i < sig->param_count; i++)
        params[i + 1] = sig->params[i];
    csig->param_count = static_cast<uint16_t>(sig->param_count + 1);
    csig->pinvoke = 0;
    return csig;
}

// Set once during start-up in precompiled-only mode, read afterwards.
std::atomic<bool> use_aot_wrappers;

} // namespace

// The release store pairs with the acquire load in the getter: a thread that reads true also sees
// what the start-up thread wrote before switching. Without a call the switch stays false.
void vorn_marshal_use_aot_wrappers(bool use) { use_aot_wrappers.store(use, std::memory_order_release); }

bool vorn_marshal_aot_wrappers_in_use(void) { return use_aot_wrappers.load(std::memory_order_acquire); }

// Takes no lock, so two threads may both compute the answer on first use. Whatever is stored first
// time round is kept, including the true that results from a failed attribute read.
bool runtime_marshalling_enabled(VornAssembly *assembly)
{
    g_assertf(assembly, "%s", "ass");
    if (__atomic_load_n(&assembly->runtime_marshalling_enabled_inited, __ATOMIC_ACQUIRE))
        return assembly->runtime_marshalling_enabled;
    bool enabled = !disables_runtime_marshalling(assembly);
    assembly->runtime_marshalling_enabled = enabled;
    // The answer must be visible before the flag that announces it; otherwise a reader on the fast
    // path could see the flag set and return a value not yet written.
    vorn_memory_barrier();
    __atomic_store_n(&assembly->runtime_marshalling_enabled_inited, 1, __ATOMIC_RELEASE);
    return enabled;
}

// Looks the signature up in the image's cache and, on a miss, emits a body, attaches the wrapper
// info and registers the finished method under a copied key.
VornMethod *vorn_marshal_get_native_func_wrapper_indirect(VornClass *klass, VornMethodSignature *sig, bool aot)
{
    if (!sig->pinvoke || sig->hasthis || sig->explicit_this || sig->has_type_parameters)
        return nullptr;
    // A generic instance is replaced by its generic definition, so all instances of one generic
    // class use the same image, and with it the same cache.
    if (VornGenericClass *gclass = vorn_class_try_get_generic_class(klass))
        klass = gclass->container_class;
    VornImage *image = klass->image;
    // The added 1 is the function address, which the wrapper takes besides sig's own parameters. A
    // negative answer ends the call before anything is built or cached.
    int max_stack = vorn_marshal_wrapper_max_stack(sig->param_count + 1);
    if (max_stack < 0)
        return nullptr;
    VornWrapperCaches *set = vorn_image_get_wrapper_caches(image);
    GHashTable *cache =
        vorn_marshal_get_cache(&set->tables[VORN_CACHE_NATIVE_FUNC_WRAPPER_INDIRECT], signature_hash, signature_equal);
    // The lock covers only the lookup, not the building, so two threads can miss together and both
    // build a wrapper for one signature.
    vorn_marshal_lock();
    auto *res = static_cast<VornMethod *>(vorneg_g_hash_table_lookup(cache, sig));
    vorn_marshal_unlock();
    if (res)
        return res;
    // The cache entry and the wrapper info both keep this pointer after the call returns, so they
    // get the image's copy and not the caller's signature.
    VornMethodSignature *key = vorn_metadata_signature_dup_full(image, sig);
    char *name = vorn_signature_to_name(sig, "wrapper_native_indirect");
    VornMethodBuilder *mb = vorn_mb_new(klass, name, VORN_WRAPPER_MANAGED_TO_NATIVE);
    vorneg_g_free(name);
    mb->method->save_lmf = 1;
    uint32_t flags = VORN_NATIVE_WRAPPER_FUNC_PARAM | VORN_NATIVE_WRAPPER_FUNC_PARAM_UNBOXED;
    if (aot)
        flags |= VORN_NATIVE_WRAPPER_AOT;
    // This depends only on the image's assembly, and the cache is per image, so it needs no place
    // in the key.
    if (runtime_marshalling_enabled(image->assembly))
        flags |= VORN_NATIVE_WRAPPER_RUNTIME_MARSHALLING_ENABLED;
    // The emitter gets the signature without the address parameter; only the finished method's own
    // signature, built below, includes it.
    vorn_marshal_get_lightweight_callbacks()->emit_native_wrapper(image, mb, key, nullptr, nullptr, nullptr, flags);
    VornWrapperInfo *info = vorn_wrapper_info_create(mb, WRAPPER_SUBTYPE_NATIVE_FUNC_INDIRECT);
    info->d.managed_to_native.klass = klass;
    info->d.managed_to_native.sig = key;
    VornMethodSignature *csig = with_function_parameter(image, key);
    // The info is filled in before this call because other threads can find the method once it is
    // in the cache.
    res = vorn_mb_create_and_cache_full(cache, key, mb, csig, max_stack, info, nullptr);
    vorn_mb_free(mb);
    return res;
}
