// Lookups in the sequence-point tables the JIT registers in the default load context's JIT
// memory-manager data: a method's table (or its declaring method's, for an inflated method) and
// the IL offset of a native offset. Reads take the memory manager's lock, as registration does.
#include "engine/debugger/seq-point-lookup.h"

#include "eglib/glib.h"
#include "engine/runtime/jit-mem-manager.h"
#include "metadata/class/class-internals.h"
#include "metadata/debug/seq-points.h"
#include "metadata/image/mem-manager.h"

VornSeqPointInfo *vorn_get_seq_points(VornMethod *method)
{
    VornMemManager *mm = mini_get_default_mem_manager();
    VornJitMemManager *jit_mm = jit_mm_for_mem_manager(mm);
    if (!jit_mm || !method)
        return nullptr;
    VornMethod *declaring = method->is_inflated ? reinterpret_cast<VornMethodInflated *>(method)->declaring : nullptr;
    vorn_mem_manager_lock(mm);
    auto *info = static_cast<VornSeqPointInfo *>(vorneg_g_hash_table_lookup(jit_mm->seq_points, method));
    if (!info && declaring)
        info = static_cast<VornSeqPointInfo *>(vorneg_g_hash_table_lookup(jit_mm->seq_points, declaring));
    vorn_mem_manager_unlock(mm);
    return info;
}

bool vorn_find_prev_seq_point_for_native_offset(VornMethod *method, int32_t native_offset, VornSeqPointInfo **info,
                                                SeqPoint *seq_point)
{
    VornSeqPointInfo *table = vorn_get_seq_points(method);
    if (info)
        *info = table;
    return table && vorn_seq_point_find_prev_by_native_offset(table, native_offset, seq_point);
}

int32_t vorn_get_seq_point_for_native_offset(VornMethod *method, int32_t native_offset)
{
    SeqPoint sp;
    return vorn_find_prev_seq_point_for_native_offset(method, native_offset, nullptr, &sp) ? sp.il_offset : -1;
}
