// Jump sites (see patch-resolve.h). The lists live in jump_target_hash of the engine record of
// the method's memory manager and change only under the manager's lock; patching takes a
// method's list out of the table first and then patches outside the lock, so each site is
// patched once. This file reaches the engine record through the manager's runtime_info word and
// needs nothing else of the engine, so code generation links it alone.
#include "engine/patch/patch-resolve.h"

#include "eglib/glib.h"
#include "engine/runtime/jit-mem-manager.h"
#include "metadata/class/class-internals.h"
#include "metadata/types/generic-inst.h"
#include "metadata/image/mem-manager.h"
#include "utils/memory/vorn-codeman.h"

namespace {

// The memory manager of the method's compiled code (the rule of m_method_get_mem_manager).
VornMemManager *code_mem_manager(VornMethod *method)
{
    if (method->is_inflated)
        return vorn_metadata_get_mem_manager_for_method(method);
    return m_class_get_mem_manager(method->klass);
}

GHashTable *jump_targets(VornMemManager *mem_manager)
{
    auto *record = static_cast<VornJitMemManager *>(mem_manager->runtime_info);
    return record ? record->jump_target_hash : nullptr;
}

} // namespace

void vorn_arch_patch_jump_site(uint8_t *site, void *addr)
{
    g_assert((site[0] & 0xF8) == 0x48 && (site[1] & 0xF8) == 0xB8);
    if ((uintptr_t)(site + 2) % 8 != 0)
        vorn_assertion_message(__FILE__, __LINE__, "(guint64)(site + 2) % 8 == 0");
    __atomic_store_n(reinterpret_cast<uint64_t *>(site + 2), (uint64_t)(uintptr_t)addr, __ATOMIC_SEQ_CST);
}

void mini_register_jump_site(VornMethod *method, void *site)
{
    VornMemManager *mm = code_mem_manager(method);
    vorn_mem_manager_lock(mm);
    if (GHashTable *table = jump_targets(mm)) {
        auto *list = static_cast<GSList *>(vorneg_g_hash_table_lookup(table, method));
        g_hash_table_insert(table, method, vorneg_g_slist_prepend(list, site));
    }
    vorn_mem_manager_unlock(mm);
}

void mini_patch_jump_sites(VornMethod *method, void *addr)
{
    VornMemManager *mm = code_mem_manager(method);
    GSList *list = nullptr;
    vorn_mem_manager_lock(mm);
    if (GHashTable *table = jump_targets(mm)) {
        list = static_cast<GSList *>(vorneg_g_hash_table_lookup(table, method));
        if (list)
            vorneg_g_hash_table_remove(table, method);
    }
    vorn_mem_manager_unlock(mm);
    if (!list)
        return;
    vorn_codeman_enable_write();
    for (GSList *l = list; l; l = l->next)
        vorn_arch_patch_jump_site(static_cast<uint8_t *>(l->data), addr);
    vorn_codeman_disable_write();
    vorneg_g_slist_free(list);
}
