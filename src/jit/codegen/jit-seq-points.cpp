// Sequence points of compiled methods (see jit-seq-points.h), and the clean-up of one block's IL
// sequence points before emission: of consecutive OP_IL_SEQ_POINT instructions (OP_NOPs between
// them ignored) only the last stays, since they would all name the same native offset.
//
// Tables are built in the compact form, or with "gen-seq-points" in the debugger's form: flags
// and, per point, the list of points execution may reach next (by index into the table). Entry
// and exit points and points never emitted are not linked as successors.
#include "jit/codegen/jit-seq-points.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "eglib/glib.h"
#include "engine/runtime/jit-mem-manager.h"
#include "jit/ir/jit-cfg.h"
#include "jit/codegen/jit-codegen.h"
#include "jit/driver/jit-driver.h"
#include "jit/ir/jit-ir.h"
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

// Successor lists of the debugger's form, by point index.
using Successors = std::vector<std::vector<int>>;

// Each point after the last one the encoder accepted (without debug data, entry and exit points
// are not), with its successor list when there is one.
VornSeqPointInfo *encode(const std::vector<SeqPoint> &points, const Successors *next)
{
    bool has_debug_data = next != nullptr;
    GByteArray *bytes = vorneg_g_byte_array_new();
    SeqPoint last {};
    for (size_t i = 0; i < points.size(); i++) {
        GSList *list = nullptr;
        if (next)
            for (auto it = (*next)[i].rbegin(); it != (*next)[i].rend(); ++it)
                list = vorneg_g_slist_prepend(list, reinterpret_cast<void *>(static_cast<uintptr_t>(*it)));
        SeqPoint sp = points[i];
        if (vorn_seq_point_info_add_seq_point(bytes, &sp, &last, list, has_debug_data))
            last = sp;
        vorneg_g_slist_free(list);
    }
    int size = 0;
    VornSeqPointInfo *info = vorn_seq_point_info_new((int)bytes->len, true, reinterpret_cast<const uint8_t *>(bytes->data),
                                                     has_debug_data, &size);
    vorneg_g_byte_array_free(bytes, true);
    vorn_jit_count_seq_points_size(size);
    return info;
}

// Entry and exit points and points with no code are never successors.
bool linkable(const VornInst *ins)
{
    int32_t il = (int32_t)ins->inst_imm;
    return il != VORN_METHOD_ENTRY_IL_OFFSET && il != VORN_METHOD_EXIT_IL_OFFSET && ins->inst_offset != -1;
}

// Builds the successor lists of one unit: within a block each point leads to the next, a block's
// first point follows the last points of the blocks that lead into it, and a block that ends in
// (or falls into) endfinally may continue at the last point of any later block.
struct SuccessorBuilder {
    VornCfg *cfg;
    std::unordered_map<const VornInst *, int> index;
    Successors next;
    // Per block: absent not computed, -1 being computed (or computed empty), 1 computed.
    std::unordered_map<const VornBasicBlock *, int8_t> pred_state;
    std::unordered_map<const VornBasicBlock *, std::vector<const VornInst *>> pred_points;
};

// Points the importer recorded but emission dropped are in no table and link nowhere.
void add_successor(SuccessorBuilder &b, const VornInst *from, const VornInst *to)
{
    auto source = b.index.find(from), target = b.index.find(to);
    if (source == b.index.end() || target == b.index.end())
        return;
    std::vector<int> &list = b.next[source->second];
    if (std::find(list.begin(), list.end(), target->second) == list.end())
        list.push_back(target->second);
}

// One block whose predecessor points are being gathered; the walk keeps its own stack so that
// long chains of blocks without points cannot exhaust the native one.
struct PredFrame {
    VornBasicBlock *bb;
    int32_t next_in;
    std::unordered_set<const VornInst *> seen;
    std::vector<const VornInst *> points;
};

void add_pred(PredFrame &frame, const VornInst *point)
{
    if (frame.seen.insert(point).second)
        frame.points.push_back(point);
}

void finish_frame(SuccessorBuilder &b, PredFrame &frame)
{
    if (!frame.points.empty())
        b.pred_state[frame.bb] = 1;
    b.pred_points[frame.bb] = std::move(frame.points);
}

// The last points of the blocks that lead into bb, looking through blocks that have none.
void make_pred_seq_points(SuccessorBuilder &b, VornBasicBlock *start)
{
    std::vector<PredFrame> stack;
    b.pred_state[start] = -1;
    stack.push_back({start, 0, {}, {}});
    while (!stack.empty()) {
        PredFrame &top = stack.back();
        if (top.next_in >= top.bb->in_count) {
            PredFrame done = std::move(top);
            stack.pop_back();
            if (!stack.empty()) {
                for (const VornInst *p : done.points)
                    add_pred(stack.back(), p);
                stack.back().next_in++;
            }
            finish_frame(b, done);
            continue;
        }
        VornBasicBlock *in = top.bb->in_bb[top.next_in];
        int8_t state = b.pred_state[in];
        if (in->last_seq_point) {
            add_pred(top, in->last_seq_point);
        } else if (state == 1) {
            for (const VornInst *p : b.pred_points[in])
                add_pred(top, p);
        } else if (state == 0 && in != b.cfg->entry_bb) {
            b.pred_state[in] = -1;
            stack.push_back({in, 0, {}, {}});
            continue;
        }
        top.next_in++;
    }
}

std::vector<const VornInst *> block_points(const VornBasicBlock *bb)
{
    std::vector<const VornInst *> points;
    for (GSList *l = bb->seq_points; l; l = l->next)
        if (linkable(static_cast<const VornInst *>(l->data)))
            points.push_back(static_cast<const VornInst *>(l->data));
    std::reverse(points.begin(), points.end()); // the list is kept newest first
    return points;
}

bool reaches_endfinally(const VornBasicBlock *bb)
{
    if (bb->last_ins && bb->last_ins->opcode == OP_ENDFINALLY)
        return true;
    return bb->out_count == 1 && bb->out_bb[0]->code && bb->out_bb[0]->code->opcode == OP_ENDFINALLY;
}

void link_block(SuccessorBuilder &b, VornBasicBlock *bb)
{
    std::vector<const VornInst *> points = block_points(bb);
    for (size_t i = 1; i < points.size(); i++)
        add_successor(b, points[i - 1], points[i]);
    if (!points.empty() && bb != b.cfg->entry_bb) {
        if (b.pred_state[bb] == 0)
            make_pred_seq_points(b, bb);
        for (const VornInst *p : b.pred_points[bb])
            add_successor(b, p, points.front());
    }
    const VornInst *last = bb->last_seq_point;
    if (!last || !reaches_endfinally(bb))
        return;
    for (VornBasicBlock *later = bb->next_bb; later; later = later->next_bb) {
        const VornInst *target = later->last_seq_point;
        if (target && target != last && linkable(target))
            add_successor(b, last, target);
    }
}

// The map at high verbosity, one line per point that has successors.
void print_map(const std::vector<SeqPoint> &points, const Successors &next)
{
    vorneg_g_print("\nSEQ POINT MAP: \n");
    for (size_t i = 0; i < points.size(); i++) {
        if (next[i].empty())
            continue;
        GString *line = vorneg_g_string_new(nullptr);
        vorneg_g_string_append_printf(line, "\tIL0x%x[0x%0x] ->", points[i].il_offset, points[i].native_offset);
        for (int j : next[i])
            vorneg_g_string_append_printf(line, " IL0x%x", points[j].il_offset);
        vorneg_g_print("%s\n", line->str);
        vorneg_g_string_free(line, true);
    }
}

Successors make_successors(VornCfg *cfg, GPtrArray *list, const std::vector<SeqPoint> &points)
{
    SuccessorBuilder b {cfg, {}, Successors(points.size()), {}, {}};
    for (uint32_t i = 0; i < list->len; i++)
        b.index.emplace(static_cast<const VornInst *>(list->pdata[i]), (int)i);
    for (VornBasicBlock *bb = cfg->entry_bb; bb; bb = bb->next_bb)
        link_block(b, bb);
    if (cfg->verbose > 2)
        print_map(points, b.next);
    return std::move(b.next);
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
    std::vector<SeqPoint> points;
    for (uint32_t i = 0; i < list->len; i++) {
        auto *ins = static_cast<VornInst *>(list->pdata[i]);
        points.push_back({(int32_t)ins->inst_imm, (int32_t)ins->inst_offset, record_flags(ins), 0, 0});
    }
    VornSeqPointInfo *info = nullptr;
    if (cfg->gen_seq_points) {
        Successors next = make_successors(cfg, list, points);
        info = encode(points, &next);
    } else {
        info = encode(points, nullptr);
    }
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
