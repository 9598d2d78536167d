// Wrapper cache sets, the marshalling mutex and the create-then-publish protocol.
#include "marshal/wrappers/wrapper-caches.h"

#include <mutex>

#include <atomic>

#include "eglib/gmem.h"
#include "eglib/gstr.h"
#include "eglib/goutput.h"
#include "marshal/bodies/marshal-lightweight.h"
#include "marshal/core/marshal-services.h"
#include "marshal/bodies/method-builder.h"
#include "marshal/wrappers/runtime-invoke.h"
#include "marshal/wrappers/wrapper-types.h"
#include "metadata/class/class-lookup.h"
#include "metadata/image/image.h"
#include "metadata/types/generic-inst.h"
#include "metadata/image/mem-manager.h"
#include "metadata/class/method-sig-body.h"
#include "metadata/types/method-signature.h"
#include "utils/locks/vorn-coop-sync.h"
#include "utils/locks/vorn-os-mutex.h"

namespace {

// Guards creation of cache sets and tables as well as lookups and insertions in them. It is
// recursive because vorn_marshal_free_dynamic_wrappers holds it while calling
// vorn_image_get_wrapper_caches, which may take it again in publish_set.
VornCoopMutex marshal_mutex;
// Stored with release after the mutex is initialised, so a thread whose acquire load reads true
// also sees a usable mutex.
std::atomic<bool> marshal_mutex_ready{false};

constexpr uint32_t IMAGE_WRAPPER_CLASS_TOKEN = 0x02000001;

// Returns the set in the slot, creating it on first use. The lock is taken only when the first
// load finds null. A new set is zeroed, so its table slots start null, which
// vorn_marshal_get_cache reads as not created yet.
VornWrapperCaches *publish_set(VornWrapperCaches **slot)
{
    VornWrapperCaches *set = __atomic_load_n(slot, __ATOMIC_ACQUIRE);
    if (set)
        return set;
    vorn_marshal_lock();
    // The slot is tested again because another thread may have filled it between the load above
    // and the lock. Without this test a second set would replace the first, and the tables already
    // in it would be lost.
    if (!*slot) {
        auto *fresh = static_cast<VornWrapperCaches *>(vorneg_malloc0(sizeof(VornWrapperCaches)));
        vorn_memory_barrier();
        __atomic_store_n(slot, fresh, __ATOMIC_RELEASE);
    }
    set = *slot;
    vorn_marshal_unlock();
    return set;
}

} // namespace

void vorn_marshal_mutex_init(void)
{
    // Repeated or concurrent calls initialise the mutex once, so one already in use is not set up
    // again.
    static std::once_flag once;
    std::call_once(once, [] {
        vorn_coop_mutex_init_recursive(&marshal_mutex);
        marshal_mutex_ready.store(true, std::memory_order_release);
    });
}

bool vorn_marshal_mutex_inited(void) { return marshal_mutex_ready.load(std::memory_order_acquire); }

void vorn_marshal_lock(void)
{
    g_assert(vorn_marshal_mutex_inited());
    vorn_coop_mutex_lock(&marshal_mutex);
}

void vorn_marshal_unlock(void) { vorn_coop_mutex_unlock(&marshal_mutex); }

VornWrapperCaches *vorn_image_get_wrapper_caches(VornImage *image) { return publish_set(&image->wrapper_caches); }

VornWrapperCaches *vorn_mem_manager_get_wrapper_caches(VornMemManager *mem_manager)
{
    return publish_set(&mem_manager->wrapper_caches);
}

VornWrapperCaches *vorn_method_get_wrapper_cache(VornMethod *method)
{
    // The cast to VornMethodInflated is valid only when is_inflated is set, so this test must come
    // first.
    if (method->is_inflated)
        return vorn_mem_manager_get_wrapper_caches(reinterpret_cast<VornMethodInflated *>(method)->owner);
    return vorn_image_get_wrapper_caches(method->klass->image);
}

// The hash and equality functions count only for the call that creates the table. Later callers
// get the existing table whatever they pass, so users of one slot must agree on the pair and on
// the key type.
GHashTable *vorn_marshal_get_cache(GHashTable **slot, GHashFunc hash, GEqualFunc equal)
{
    GHashTable *table = __atomic_load_n(slot, __ATOMIC_ACQUIRE);
    if (table)
        return table;
    vorn_marshal_lock();
    if (!*slot) {
        GHashTable *fresh = vorneg_g_hash_table_new(hash, equal);
        vorn_memory_barrier();
        __atomic_store_n(slot, fresh, __ATOMIC_RELEASE);
    }
    table = *slot;
    vorn_marshal_unlock();
    return table;
}

// Takes no lock, so the caller must ensure that no other thread still uses the set. The set itself
// is not freed, and neither are the keys and wrappers by this loop. Cleared slots make a second
// call do nothing.
void vorn_wrapper_caches_free_tables(VornWrapperCaches *cache)
{
    for (GHashTable *&table : cache->tables) {
        if (table)
            vorneg_g_hash_table_destroy(table);
        table = nullptr;
    }
}

VornClass *vorn_wrapper_target_class(VornImage *image)
{
    VornError error;
    error_init(&error);
    VornClass *klass = vorn_class_get_checked(image, IMAGE_WRAPPER_CLASS_TOKEN, &error);
    // A failure shows as a null class and is handled by the fallback below, so the error is
    // released here instead of being passed on.
    vorn_error_cleanup(&error);
    // An image whose first type definition cannot be made (a malformed one) gets its wrappers
    // on Object, as the wrappers that serve every image do.
    return klass ? klass : vorn_defaults.object_class;
}

// Builds a method without caching it. The builder stays with the caller, who frees it afterwards
// as return_only_wrapper does.
VornMethod *vorn_mb_create(VornMethodBuilder *mb, VornMethodSignature *sig, int max_stack, VornWrapperInfo *info)
{
    VornMethod *method = vorn_mb_create_method(mb, sig, max_stack);
    if (info)
        vorn_marshal_set_wrapper_info(method, info);
    return method;
}

VornMethod *vorn_mb_create_and_cache_full(GHashTable *cache, void *key, VornMethodBuilder *mb,
                                          VornMethodSignature *sig, int max_stack, VornWrapperInfo *info,
                                          bool *out_found)
{
    // Cleared first so that the path that inserts the key leaves it false. The pointer may be null
    // when the caller does not need the answer.
    if (out_found)
        *out_found = false;
    vorn_marshal_lock();
    auto *res = static_cast<VornMethod *>(vorneg_g_hash_table_lookup(cache, key));
    vorn_marshal_unlock();
    // Either hit leaves the key uninserted: out_found tells a caller that allocated it to free it.
    if (res) {
        if (out_found)
            *out_found = true;
        return res;
    }
    VornMethod *newm = vorn_mb_create_method(mb, sig, max_stack);
    vorn_marshal_lock();
    // The lock was free during the build, so the key is looked up again. If threads A and B both
    // miss the first lookup and A inserts first, B finds A's method here, frees its own and
    // returns A's with *out_found true. Both callers then hold the same method for the key.
    res = static_cast<VornMethod *>(vorneg_g_hash_table_lookup(cache, key));
    if (res) {
        if (out_found)
            *out_found = true;
        vorn_marshal_unlock();
        vorn_free_method(newm);
        return res;
    }
    // The table keeps the caller's key pointer, so on this path the key must live as long as its
    // entry.
    g_hash_table_replace(cache, key, newm);
    // Attached before the mutex is released, so a thread that finds the method under the mutex
    // also finds its information.
    vorn_marshal_set_wrapper_info(newm, info);
    vorn_marshal_unlock();
    return newm;
}

void vorn_marshal_free_dynamic_wrappers(VornMethod *method)
{
    g_assertf(method->dynamic, "%s", "method_is_dynamic (method)");
    // vorn_marshal_lock asserts that the mutex exists, so a call made before initialisation has to
    // return here.
    if (!vorn_marshal_mutex_inited())
        return;
    vorn_marshal_lock();
    VornWrapperCaches *set = vorn_image_get_wrapper_caches(method->klass->image);
    if (GHashTable *per_method = set->tables[VORN_CACHE_RUNTIME_INVOKE_METHOD]) {
        // The two flags are part of the key, so one method can have up to four entries: (0,0),
        // (0,1), (1,0) and (1,1). Each needs its own lookup.
        for (int virt = 0; virt < 2; virt++) {
            for (int direct = 0; direct < 2; direct++) {
                VornRuntimeInvokeMethodKey key{method, virt, direct};
                void *stored = nullptr;
                // The key on the stack serves only for the lookup. The pointer to the key held by
                // the table comes back in stored, because that is the one to free.
                if (vorneg_g_hash_table_lookup_extended(per_method, &key, &stored, nullptr)) {
                    vorneg_g_hash_table_remove(per_method, &key);
                    // Freed after the removal, since the table still reads the stored key while
                    // removing its entry.
                    vorneg_g_free(stored);
                }
            }
        }
    }
    if (GHashTable *bound = set->tables[VORN_CACHE_DELEGATE_BOUND_STATIC_INVOKE])
        vorneg_g_hash_table_remove(bound, method->signature);
    vorn_marshal_unlock();
}

namespace {

// Indexed by the subtype that vorn_marshal_get_aot_init_wrapper checks to be 0 to 3, so the order
// matters and the range check must change with the length.
const char *const aot_init_names[] = {"init_method", "init_method_gshared_mrgctx", "init_method_gshared_this",
                                      "init_method_gshared_vtable"};

VornMethod *return_only_wrapper(const char *name, VornMethodSignature *sig, int subtype, int kind)
{
    VornMethodBuilder *mb = vorn_mb_new(vorn_defaults.object_class, name, VORN_WRAPPER_OTHER);
    vorn_marshal_get_lightweight_callbacks()->emit_return(mb);
    VornWrapperInfo *info = vorn_wrapper_info_create(mb, subtype);
    // Also serves the LLVM function wrappers: aot_init and llvm_func each hold a single int32_t at
    // the start of the union, so kind can be read through either.
    info->d.aot_init.subtype = kind;
    VornMethod *res = vorn_mb_create(mb, sig, sig->param_count + 16, info);
    vorn_mb_free(mb);
    return res;
}

VornMethodSignature *void_intptr_signature(int params)
{
    VornMethodSignature *sig = vorn_metadata_signature_alloc(vorn_defaults.corlib, static_cast<uint32_t>(params));
    sig->ret = m_class_get_byval_arg(vorn_defaults.void_class);
    for (int i = 0; i < params; i++)
        sig->params[i] = m_class_get_byval_arg(vorn_defaults.int_class);
    return sig;
}

} // namespace

VornMethod *vorn_marshal_get_aot_init_wrapper(int subtype)
{
    // The subtype indexes the four names below, so a value outside 0 to 3 stops the process before
    // the array is read.
    if (subtype < 0 || subtype > 3)
        g_assert_not_reached();
    // Subtype 0 takes two parameters and subtypes 1 to 3 take three; subtype 2, for example, gives
    // init_method_gshared_this with three parameters and a max_stack of 19.
    return return_only_wrapper(aot_init_names[subtype], void_intptr_signature(subtype == 0 ? 2 : 3),
                               WRAPPER_SUBTYPE_AOT_INIT, subtype);
}

VornMethod *vorn_marshal_get_llvm_func_wrapper(int subtype)
{
    char *name = vorneg_g_strdup_printf("llvm_func_wrapper_%d", subtype);
    VornMethod *res = return_only_wrapper(name, void_intptr_signature(0), WRAPPER_SUBTYPE_LLVM_FUNC, subtype);
    // The name is released only after return_only_wrapper has finished with the builder that was
    // given it.
    vorneg_g_free(name);
    return res;
}

VornMethod *vorn_marshal_build_generic_array_helper(VornClass *klass, const char *name, VornMethod *method)
{
    // The name is not duplicated, and its pointer is also stored in the wrapper information below,
    // so the caller must keep the string alive as long as the wrapper.
    VornMethodBuilder *mb = vorn_mb_new_no_dup_name(klass, name, VORN_WRAPPER_MANAGED_TO_MANAGED);
    mb->method->flags = 0x01E1; // private, final, virtual, hide-by-sig, new slot
    mb->method->slot = -1;
    VornMemManager *mm = method->is_inflated ? reinterpret_cast<VornMethodInflated *>(method)->owner
                                             : vorn_metadata_get_mem_manager_for_class(method->klass);
    mb->mem_manager = mm;
    VornMethodSignature *csig = mm ? vorn_metadata_signature_dup_mem_manager(mm, vorn_method_signature(method))
                                   : vorn_metadata_signature_dup_full(klass->image, vorn_method_signature(method));
    // Changed on the duplicate made above, so the signature of the method itself keeps its generic
    // parameter count.
    csig->generic_param_count = 0;
    vorn_marshal_get_lightweight_callbacks()->emit_generic_array_helper(mb, method, csig);
    mb->skip_visibility = 1;
    VornWrapperInfo *info = vorn_wrapper_info_create(mb, WRAPPER_SUBTYPE_GENERIC_ARRAY_HELPER);
    info->d.generic_array_helper.klass = klass;
    info->d.generic_array_helper.name = name;
    info->d.generic_array_helper.method = method;
    VornMethod *res = vorn_mb_create(mb, csig, csig->param_count + 16, info);
    vorn_mb_free(mb);
    return res;
}
