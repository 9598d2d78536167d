// The engine's per-memory-manager record: creation, release and the method-code table. See
// jit-mem-manager.h.
#include "engine/runtime/jit-mem-manager.h"

#include <initializer_list>


#include "eglib/glib.h"
#include "eglib/gslist.h"
#include "metadata/assembly/assembly-load-context.h"
#include "metadata/class/class-internals.h"
#include "metadata/types/generic-inst.h"
#include "metadata/image/mem-manager.h"
#include "engine/compile/jit-runtime.h"
#include "engine/compile/runtime-invoke.h"
#include "vm/tables/jit-info.h"
#include "vm/domain/root-domain.h"

namespace {

// Builds, finds and tears down the record of compiled-code tables that hangs on one memory
// manager. jit_mm_for_mem_manager is the way in: it has init_jit_mem_manager create the record on
// first use and then returns the published one. mini_alloc_jinfo and vorn_jit_code_hash_add fill
// the record as methods are compiled, and free_jit_mem_manager releases it. The method-code table
// is used under its own mutex, while the list of JIT infos and the dynamic-method lookup use the
// memory manager's lock.
uint32_t delegate_tramp_key_hash(const void *key)
{
    auto *k = static_cast<const VornDelegateTrampKey *>(key);
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(k->klass) ^ reinterpret_cast<uintptr_t>(k->method) ^
                                 static_cast<uintptr_t>(k->is_virtual));
}

// Compares the same three fields that the hash mixes, so equal keys hash alike. Virtual and
// non-virtual calls of one method remain separate entries.
bool delegate_tramp_key_equal(const void *a, const void *b)
{
    auto *x = static_cast<const VornDelegateTrampKey *>(a);
    auto *y = static_cast<const VornDelegateTrampKey *>(b);
    return x->klass == y->klass && x->method == y->method && x->is_virtual == y->is_virtual;
}

// Drops the low three bits, which are zero in 8-byte aligned pointers and would crowd the buckets:
// 0x1000 and 0x1008 hash to 0x200 and 0x201.
uint32_t interp_method_hash(void *key)
{
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(key) >> 3);
}

// The interpreter's entries start with their method and chain through their second word.
void *interp_key_extract(void *value) { return *static_cast<void **>(value); }
void **interp_next_value(void *value) { return static_cast<void **>(value) + 1; }

void free_slist_value(void *, void *value, void *) { vorneg_g_slist_free(static_cast<GSList *>(value)); }

// The walk frees the lists but leaves their stale pointers in the table, so the destroy call must
// follow at once. These tables have no value destructor of their own.
void free_list_table(GHashTable *table)
{
    if (!table)
        return;
    vorneg_g_hash_table_foreach(table, free_slist_value, nullptr);
    vorneg_g_hash_table_destroy(table);
}

// Accepts null because several tables are not created with the record and may never have been
// needed.
void destroy_table(GHashTable *table)
{
    if (table)
        vorneg_g_hash_table_destroy(table);
}

// Frees the method's private code manager, if it has one, and then the entry. The entry's ji is
// not touched here.
void free_dynamic_entry(void *, void *value, void *)
{
    auto *info = static_cast<VornJitDynamicMethodInfo *>(value);
    if (info->code_mp)
        vorn_code_manager_destroy(info->code_mp);
    vorneg_g_free(info);
}

// Taking a record out of the JIT info table frees it once no reader can still hold it.
void unregister_jit_infos(GPtrArray *jit_infos)
{
    if (!jit_infos)
        return;
    for (uint32_t i = 0; i < jit_infos->len; i++)
        vorn_jit_info_table_remove(static_cast<VornJitInfo *>(jit_infos->pdata[i]));
    // Passing true releases the pointer array too, but not the records it pointed to; those went
    // to the JIT info table's removal above.
    vorneg_g_ptr_array_free(jit_infos, true);
}

}  // namespace

// Tables not created here, such as dynamic_code_hash and delegate_pairs_hash, stay null from the
// zeroed allocation. Code that uses one must test for null first, as the release path does.
static VornJitMemManager *new_jit_mem_manager(VornMemManager *mem_manager)
{
    VornJitMemManager *info = g_new0(VornJitMemManager, 1);
    info->mem_manager = mem_manager;
    info->jump_target_hash = vorneg_g_hash_table_new(nullptr, nullptr);
    info->jump_trampoline_hash = vorneg_g_hash_table_new(vorneg_g_direct_hash, nullptr);
    info->jit_trampoline_hash = vorneg_g_hash_table_new(vorneg_g_direct_hash, nullptr);
    info->delegate_trampoline_hash = vorneg_g_hash_table_new(delegate_tramp_key_hash, delegate_tramp_key_equal);
    // This table owns its values and frees them with vorneg_g_free, so teardown needs no separate
    // walk over them.
    info->seq_points = vorneg_g_hash_table_new_full(vorneg_g_direct_hash, nullptr, nullptr, vorneg_g_free);
    info->runtime_invoke_hash =
        vorn_conc_hashtable_new_full(vorneg_g_direct_hash, nullptr, nullptr, runtime_invoke_info_free);
    info->arch_seq_points = vorneg_g_hash_table_new(vorneg_g_direct_hash, nullptr);
    vorn_internal_hash_table_init(&info->interp_code_hash, interp_method_hash, interp_key_extract, interp_next_value);
    vorn_jit_code_hash_init(&info->jit_code_hash);
    vorn_os_mutex_init_recursive(&info->jit_code_hash_lock);
    return info;
}

// Serves both final teardown and the loser of a creation race, so it must cope with a record whose
// optional tables were never made.
static void free_jit_record(VornJitMemManager *info)
{
    free_list_table(info->jump_target_hash);
    free_list_table(info->jump_target_got_slot_hash);
    if (info->dynamic_code_hash) {
        vorneg_g_hash_table_foreach(info->dynamic_code_hash, free_dynamic_entry, nullptr);
        vorneg_g_hash_table_destroy(info->dynamic_code_hash);
    }
    for (GHashTable *table : {info->jump_trampoline_hash, info->jit_trampoline_hash, info->delegate_trampoline_hash,
                              info->delegate_pairs_hash, info->static_rgctx_trampoline_hash, info->mrgctx_hash,
                              info->method_rgctx_hash, info->seq_points, info->arch_seq_points,
                              info->rgctx_lazy_fetch_trampoline_hash})
        destroy_table(table);
    if (info->runtime_invoke_hash) {
        // Must come before the destroy call, which frees the entries through
        // runtime_invoke_info_free.
        vorn_runtime_invoke_forget_cached();
        vorn_conc_hashtable_destroy(info->runtime_invoke_hash);
    }
    free_list_table(info->llvm_jit_callees);
    vorn_internal_hash_table_destroy(&info->interp_code_hash);
    vorn_internal_hash_table_destroy(&info->jit_code_hash);
    // Runs after jit_code_hash is gone, because that table holds pointers to the same records.
    unregister_jit_infos(info->jit_infos);
    vorn_os_mutex_destroy(&info->jit_code_hash_lock);
    vorneg_g_free(info);
}

// Managers made before start-up installed its callbacks (the default load context's) get their
// record on first use: two threads racing to make it keep the first one published.
void init_jit_mem_manager(VornMemManager *mem_manager)
{
    // The record is complete before the exchange publishes it, so a thread that loads the pointer
    // with acquire order also sees finished tables.
    VornJitMemManager *info = new_jit_mem_manager(mem_manager);
    void *expected = nullptr;
    if (!__atomic_compare_exchange_n(&mem_manager->runtime_info, &expected, info, false, __ATOMIC_ACQ_REL,
                                     __ATOMIC_ACQUIRE))
        free_jit_record(info);
}

// Reads and clears the word without atomics, so no other thread may still be using the manager.
// Clearing makes a second call harmless, but a later lookup would build a new, empty record.
void free_jit_mem_manager(VornMemManager *mem_manager)
{
    auto *info = static_cast<VornJitMemManager *>(mem_manager->runtime_info);
    if (!info)
        return;
    free_jit_record(info);
    mem_manager->runtime_info = nullptr;
}

VornJitMemManager *jit_mm_for_mem_manager(VornMemManager *mem_manager)
{
    if (!mem_manager)
        return nullptr;
    if (!__atomic_load_n(&mem_manager->runtime_info, __ATOMIC_ACQUIRE))
        init_jit_mem_manager(mem_manager);
    // Loaded again because another thread's record may have won the race, in which case the one
    // built by this thread is already freed.
    return static_cast<VornJitMemManager *>(__atomic_load_n(&mem_manager->runtime_info, __ATOMIC_ACQUIRE));
}

// The order decides ownership: an inflated method is settled by its generic instantiation, then a
// wrapper may name its own manager, and only then does the class's manager apply.
VornMemManager *m_method_get_mem_manager(VornMethod *method)
{
    if (method->is_inflated)
        return vorn_metadata_get_mem_manager_for_method(method);
    if (VornMemManager *mm = vorn_method_wrapper_mem_manager(method))
        return mm;
    return m_class_get_mem_manager(method->klass);
}

VornMemManager *mini_get_default_mem_manager(void)
{
    return vorn_alc_get_memory_manager(vorn_alc_get_default());
}

void *mini_alloc_jinfo(VornJitMemManager *jit_mm, int size)
{
    VornMemManager *mem_manager = jit_mm->mem_manager;
    // Records of a non-collectible manager come from its own memory and need no list, since they
    // are not taken down one by one.
    if (!mem_manager->collectible)
        return vorn_mem_manager_alloc0(mem_manager, static_cast<uint32_t>(size));
    // Allocated separately from the manager because removal from the JIT info table frees each
    // record individually, once readers are done with it.
    void *ji = vorneg_g_calloc(1, static_cast<size_t>(size));
    // The lock covers both the creation of the list and the append; otherwise two threads could
    // each make a list and one record would be forgotten.
    vorn_mem_manager_lock(mem_manager);
    if (!jit_mm->jit_infos)
        jit_mm->jit_infos = vorneg_g_ptr_array_new();
    vorneg_g_ptr_array_add(jit_mm->jit_infos, ji);
    vorn_mem_manager_unlock(mem_manager);
    return ji;
}

// The key is read from ji->d.method, so that field must be set before the call.
void vorn_jit_code_hash_add(VornJitMemManager *jit_mm, VornJitInfo *ji)
{
    vorn_os_mutex_lock(&jit_mm->jit_code_hash_lock);
    vorn_internal_hash_table_insert(&jit_mm->jit_code_hash, ji->d.method, ji);
    vorn_os_mutex_unlock(&jit_mm->jit_code_hash_lock);
}

VornMemManager *vorn_jit_mem_manager(VornMethod *method) { return m_method_get_mem_manager(method); }

// Returns null for a null memory manager, when no dynamic method has been recorded, when this
// method is not in the table, or when its entry has no code manager.
VornCodeManager *vorn_dynamic_code_manager(VornMethod *method)
{
    VornMemManager *mm = m_method_get_mem_manager(method);
    VornJitMemManager *jit_mm = jit_mm_for_mem_manager(mm);
    if (!jit_mm)
        return nullptr;
    vorn_mem_manager_lock(mm);
    auto *info = jit_mm->dynamic_code_hash ? static_cast<VornJitDynamicMethodInfo *>(
                                                 vorneg_g_hash_table_lookup(jit_mm->dynamic_code_hash, method))
                                           : nullptr;
    vorn_mem_manager_unlock(mm);
    return info ? info->code_mp : nullptr;
}
