// Soft-breakpoint records (see arch-seq-point-info.h). The table is arch_seq_points of the
// default memory manager's engine record, read and written only under that manager's lock; a
// record is allocated outside the lock, and when another thread stored one first, that one is
// returned, so every user of a code address shares the same breakpoint words.
#include "engine/debugger/arch-seq-point-info.h"

#include "arch/amd64/amd64-cpu.h"
#include "eglib/glib.h"
#include "engine/runtime/jit-mem-manager.h"
#include "metadata/image/mem-manager.h"
#include "vm/tables/jit-info.h"

namespace {

VornArchSeqPointInfo *lookup(VornMemManager *mm, GHashTable *table, uint8_t *code)
{
    vorn_mem_manager_lock(mm);
    auto *info = static_cast<VornArchSeqPointInfo *>(vorneg_g_hash_table_lookup(table, code));
    vorn_mem_manager_unlock(mm);
    return info;
}

// Stores info for code unless a record is there already; returns the record kept.
VornArchSeqPointInfo *insert_first(VornMemManager *mm, GHashTable *table, uint8_t *code, VornArchSeqPointInfo *info)
{
    vorn_mem_manager_lock(mm);
    auto *kept = static_cast<VornArchSeqPointInfo *>(vorneg_g_hash_table_lookup(table, code));
    if (!kept) {
        g_hash_table_insert(table, code, info);
        kept = info;
    }
    vorn_mem_manager_unlock(mm);
    return kept;
}

} // namespace

VornArchSeqPointInfo *vorn_arch_get_seq_point_info(uint8_t *code)
{
    VornMemManager *mm = mini_get_default_mem_manager();
    GHashTable *table = jit_mm_for_mem_manager(mm)->arch_seq_points;
    if (VornArchSeqPointInfo *info = lookup(mm, table, code))
        return info;
    VornJitInfo *ji = vorn_jit_info_table_find_internal(code, true, false);
    g_assert(ji);
    uint32_t words = 1 + (uint32_t)(ji->code_size > 0 ? ji->code_size : 0);
    auto *info = static_cast<VornArchSeqPointInfo *>(vorn_mem_manager_alloc0(mm, words * sizeof(void *)));
    info->ss_tramp_addr = &ss_trampoline;
    return insert_first(mm, table, code, info);
}
