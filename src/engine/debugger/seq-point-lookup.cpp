// Lookups in the sequence-point tables the JIT registers in the default load context's JIT
// memory-manager data: a method's table (or, for an inflated method, its declaring method's or
// the table of the shared code it runs) and the IL offset of a native offset. Reads take the memory manager's lock, as registration does.
#include "engine/debugger/seq-point-lookup.h"

#include "eglib/glib.h"
#include "engine/generic-sharing/generic-sharing.h"
#include "engine/runtime/jit-mem-manager.h"
#include "metadata/class/class-internals.h"
#include "metadata/debug/seq-points.h"
#include "metadata/image/mem-manager.h"
#include "utils/diagnostics/vorn-error.h"

VornSeqPointInfo *vorn_get_seq_points(VornMethod *method)
{
    VornMemManager *mm = mini_get_default_mem_manager();
    VornJitMemManager *jit_mm = jit_mm_for_mem_manager(mm);
    if (!jit_mm || !method)
        return nullptr;
    VornMethod *declaring = nullptr, *shared = nullptr;
    if (method->is_inflated) {
        declaring = reinterpret_cast<VornMethodInflated *>(method)->declaring;
        VornError error;
        error_init(&error);
        // Instantiations come from untrusted metadata: one that cannot be shared has no shared table.
        shared = mini_get_shared_method_full(method, 0, &error);
        if (!is_ok(&error)) {
            vorn_error_cleanup(&error);
            shared = nullptr;
        }
    }
    vorn_mem_manager_lock(mm);
    auto *info = static_cast<VornSeqPointInfo *>(vorneg_g_hash_table_lookup(jit_mm->seq_points, method));
    if (!info && declaring)
        info = static_cast<VornSeqPointInfo *>(vorneg_g_hash_table_lookup(jit_mm->seq_points, declaring));
    if (!info && shared)
        info = static_cast<VornSeqPointInfo *>(vorneg_g_hash_table_lookup(jit_mm->seq_points, shared));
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
