// Sequence points of compiled methods (see jit-seq-points.h), and the clean-up of one block's IL
// sequence points before emission: of consecutive OP_IL_SEQ_POINT instructions (OP_NOPs between
// them ignored) only the last stays, since they would all name the same native offset.
//
// Tables are built in the compact form; the debugger's form (flags and successor lists) needs
// debugger sequence-point instructions, which the back end does not emit, so a unit asking for
// it fails before reaching here.
#include "jit/codegen/jit-seq-points.h"

#include <vector>

#include "eglib/glib.h"
#include "engine/runtime/jit-mem-manager.h"
#include "jit/ir/jit-cfg.h"
#include "jit/codegen/jit-codegen.h"
#include "metadata/class/class-internals.h"
#include "metadata/image/mem-manager.h"
#include "metadata/debug/seq-points.h"
#include "vm/tables/jit-info.h"

namespace {

constexpr int32_t kPointNonEmptyStack = 1;
constexpr int32_t kPointNestedCall = 4;

int32_t record_flags(const VornInst *ins)
{
    return ((ins->flags & VORN_INST_SEQ_POINT_NONEMPTY) ? kPointNonEmptyStack : 0) |
           ((ins->flags & VORN_INST_SEQ_POINT_NESTED_CALL) ? kPointNestedCall : 0);
}

// Each point after the last one the encoder accepted (entry and exit points are not).
VornSeqPointInfo *encode(const std::vector<SeqPoint> &points, bool has_debug_data)
{
    GByteArray *bytes = vorneg_g_byte_array_new();
    SeqPoint last {};
    for (SeqPoint sp : points)
        if (vorn_seq_point_info_add_seq_point(bytes, &sp, &last, nullptr, has_debug_data))
            last = sp;
    int size = 0;
    VornSeqPointInfo *info = vorn_seq_point_info_new((int)bytes->len, true, reinterpret_cast<const uint8_t *>(bytes->data),
                                                     has_debug_data, &size);
    vorneg_g_byte_array_free(bytes, true);
    return info;
}

VornJitMemManager *default_jit_mm(VornMemManager **mm)
{
    *mm = mini_get_default_mem_manager();
    return jit_mm_for_mem_manager(*mm);
}

// The first table registered for the method wins; a later one is freed.
VornSeqPointInfo *register_table(VornMethod *method, VornSeqPointInfo *info)
{
    VornMemManager *mm = nullptr;
    VornJitMemManager *jit_mm = default_jit_mm(&mm);
    g_assert(jit_mm);
    vorn_mem_manager_lock(mm);
    auto *existing = static_cast<VornSeqPointInfo *>(vorneg_g_hash_table_lookup(jit_mm->seq_points, method));
    if (existing)
        vorn_seq_point_info_free(info);
    else
        g_hash_table_insert(jit_mm->seq_points, method, info);
    vorn_mem_manager_unlock(mm);
    return existing ? existing : info;
}

} // namespace

void vorn_save_seq_point_info(VornCfg *cfg, VornJitInfo *jinfo)
{
    GPtrArray *list = cfg->seq_point_list;
    if (!list || list->len == 0)
        return;
    g_assert(!cfg->gen_seq_points);
    std::vector<SeqPoint> points;
    for (uint32_t i = 0; i < list->len; i++) {
        auto *ins = static_cast<VornInst *>(list->pdata[i]);
        points.push_back({(int32_t)ins->inst_imm, (int32_t)ins->inst_offset, record_flags(ins), 0, 0});
    }
    VornSeqPointInfo *info = encode(points, false);
    if (!cfg->compile_aot) {
        g_assert(jinfo); // "jinfo"
        jinfo->seq_points = register_table(cfg->method, info);
    } else {
        vorn_seq_point_info_free(info);
    }
    vorneg_g_ptr_array_free(list, true);
    cfg->seq_point_list = nullptr;
}

void vorn_bb_deduplicate_op_il_seq_points(VornCfg *, VornBasicBlock *bb)
{
    for (VornInst *ins = bb->code; ins; ins = ins->next) {
        if (ins->opcode != OP_IL_SEQ_POINT)
            continue;
        VornInst *prev = ins->prev;
        while (prev && prev->opcode == OP_NOP)
            prev = prev->prev;
        if (prev && prev->opcode == OP_IL_SEQ_POINT)
            vorn_delete_ins(bb, prev);
    }
}
