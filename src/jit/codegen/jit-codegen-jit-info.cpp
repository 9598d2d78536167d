// create_jit_info (jit-codegen.h): the JIT info of freshly placed code. Clause addresses come from
// the native offsets of the blocks at the clauses' IL offsets; a hole (the code of a leave out of
// the middle of a try) is counted only when it does not end where the try's next block starts,
// and a hole ending exactly at the try's end shortens the try instead.
#include <climits>
#include <vector>

#include "eglib/glib.h"
#include "engine/generic-sharing/generic-sharing.h"
#include "engine/runtime/jit-mem-manager.h"
#include "engine/unwind/stack-walk-generic.h"
#include "engine/unwind/unwind.h"
#include "jit/ir/jit-cfg.h"
#include "jit/codegen/jit-codegen.h"
#include "jit/front/jit-import-helpers.h"
#include "metadata/class/class-internals.h"
#include "metadata/types/generic-inst.h"
#include "metadata/types/inflate.h"
#include "metadata/image/mem-manager.h"
#include "metadata/il/method-header.h"
#include "metadata/types/method-signature.h"
#include "vm/tables/jit-info.h"

namespace {

// Turns the compiler's state for one method into the record that describes its native code:
// address ranges of exception clauses, holes in try blocks, the place of the generic context,
// thunk area and unwind data. create_jit_info drives it: it settles the flags and counts first,
// because they fix the size of the single allocation, and then lets one helper fill each optional
// part. Block native offsets, the code length and the epilog start must be final by then, since
// addresses are computed from them. A block whose native offset is zero is treated as having no
// code. mini_init_gsctx and mini_alloc_jinfo are also callable from elsewhere.
bool holds_gsharedvt_param(const VornGenericInst *inst)
{
    if (!inst)
        return false;
    for (uint32_t i = 0; i < inst->type_argc; ++i)
        if (mini_is_gsharedvt_gparam(inst->type_argv[i]))
            return true;
    return false;
}

}  // namespace

// The flag is cleared first, so gsctx may be uninitialised memory. One matching argument, of the
// class or of the method, is enough to set it; a null context or null argument list counts as
// having none. The pool parameter is ignored.
void mini_init_gsctx(VornMemPool *, VornGenericContext *context, VornGenericSharingContext *gsctx)
{
    gsctx->is_gsharedvt = 0;
    if (context && (holds_gsharedvt_param(context->class_inst) || holds_gsharedvt_param(context->method_inst)))
        gsctx->is_gsharedvt = 1;
}

namespace {

constexpr int RSP = 4, RBP = 5;
constexpr uint32_t CLAUSE_FILTER = 1, CLAUSE_FINALLY = 2;

// The "Try holes memory size" statistic.
int32_t try_holes_memory_size;

// Null means either that the offset lies past the table or that no block begins there; callers
// must handle both.
VornBasicBlock *block_at(VornCfg *cfg, uint32_t il_offset)
{
    return il_offset < cfg->block_at_il_offset_len ? cfg->block_at_il_offset[il_offset] : nullptr;
}

uint32_t il_size(VornCfg *cfg) { return cfg->method_header->code_size; }

// End of the last block with code found searching down from `from` to `low`.
int32_t end_of_code_below(VornCfg *cfg, uint32_t from, uint32_t low)
{
    // The counter is signed and 64 bits wide so that the loop can end when low is 0; an unsigned
    // one would wrap instead of dropping below it.
    for (int64_t off = from; off >= (int64_t)low; --off) {
        VornBasicBlock *b = block_at(cfg, (uint32_t)off);
        if (b && b->native_offset)
            return b->native_offset + b->native_length;
    }
    g_assertf(false, "%s", "tblock->native_offset");
    return 0;
}

// The one test shared by count_holes and fill_holes. For example, a leave block at 0x40 of length
// 0x10 ends at 0x50: if the block following the try starts at 0x50 the hole is not counted, and if
// it starts at 0x60 it is. A block must exist at the try's end offset.
bool hole_counts(VornCfg *cfg, const VornTryHoleRecord *hole)
{
    VornBasicBlock *last = block_at(cfg, hole->clause->try_offset + hole->clause->try_len);
    g_assertf(last, "%s", "clause_last_bb");
    VornBasicBlock *bb = hole->basic_block;
    return bb->native_offset + bb->native_length != last->native_offset;
}

int count_holes(VornCfg *cfg)
{
    int n = 0;
    for (GList *l = cfg->try_hole_list; l; l = l->next)
        n += hole_counts(cfg, static_cast<VornTryHoleRecord *>(l->data));
    return n;
}

} // namespace

// Memory comes from the JIT side of the manager when it has one, else from the manager itself.
void *mini_alloc_jinfo(VornMemManager *mem_manager, int size)
{
    if (VornJitMemManager *jit_mm = jit_mm_for_mem_manager(mem_manager))
        return mini_alloc_jinfo(jit_mm, size);
    return vorn_mem_manager_alloc0(mem_manager, (uint32_t)size);
}

namespace {

void *alloc_record(VornCfg *cfg, size_t size)
{
    // Records of a dynamic method come from the heap and so do not belong to a memory manager. The
    // generic sub-records are allocated through here too, which keeps them in the same kind of
    // memory as the main record.
    if (cfg->method->dynamic)
        return vorneg_malloc0(size);
    VornMemManager *mm = cfg->mem_manager ? cfg->mem_manager : vorn_jit_mem_manager(cfg->method);
    return mini_alloc_jinfo(mm, (int)size);
}

// Shared code: where the generic context lives.
void fill_generic_info(VornCfg *cfg, VornJitInfo *jinfo)
{
    VornGenericJitInfo *gi = vorn_jit_info_get_generic_jit_info(jinfo);
    g_assert(gi);
    VornMethod *method = cfg->method;
    gi->generic_sharing_context =
        static_cast<VornGenericSharingContext *>(alloc_record(cfg, sizeof(VornGenericSharingContext)));
    mini_init_gsctx(nullptr, vorn_method_get_context(method), gi->generic_sharing_context);
    // The context is reached either through the dedicated rgctx variable or through the first
    // argument. The variable and its location list must be taken from the same source, as they
    // describe the same value.
    bool from_rgctx = vorn_generic_context_in_rgctx(method);
    VornInst *inst;
    GSList *locs;
    if (from_rgctx) {
        g_assert(cfg->rgctx_var);
        inst = cfg->rgctx_var;
        g_assert(inst->opcode == OP_REGOFFSET);
        locs = cfg->rgctx_locations;
    } else {
        inst = cfg->args[0];
        locs = cfg->this_locations;
    }
    gi->nlocs = (int32_t)vorneg_g_slist_length(locs);
    // With no recorded locations the pointer is left as allocated, so readers must go by nlocs.
    if (gi->nlocs) {
        gi->locations = static_cast<VornLocListEntry *>(alloc_record(cfg, sizeof(VornLocListEntry) * gi->nlocs));
        int i = 0;
        for (GSList *l = locs; l; l = l->next, ++i) {
            auto *loc = static_cast<VornVarLocation *>(l->data);
            gi->locations[i] = {(uint32_t)loc->is_reg, (uint32_t)loc->location_reg, loc->location_offset,
                                (uint32_t)loc->from, (uint32_t)loc->to};
        }
    }
    gi->has_this = 1;
    // A context held in a register needs no offset, so this_offset is not written; this_in_reg
    // tells a reader whether this_reg is the holder or a base register.
    if (inst->opcode == OP_REGVAR) {
        gi->this_in_reg = 1;
        gi->this_reg = (uint8_t)inst->dreg;
        return;
    }
    g_assert(inst->opcode == OP_REGOFFSET);
    g_assertf(inst->inst_basereg == RBP || inst->inst_basereg == RSP, "%s",
              "inst->inst_basereg == X86_EBP || inst->inst_basereg == X86_ESP");
    // The range is checked before the offset is narrowed to the record's 32-bit field, where a
    // larger value would be cut silently.
    g_assertf(inst->inst_offset >= INT32_MIN && inst->inst_offset <= INT32_MAX, "%s",
              "inst->inst_offset >= G_MININT32 && inst->inst_offset <= G_MAXINT32");
    gi->this_in_reg = 0;
    gi->this_reg = (uint8_t)inst->inst_basereg;
    gi->this_offset = (int32_t)inst->inst_offset;
}

// num_holes must come from count_holes on the same, unchanged list: the table was sized with it,
// and the entries written have to match it exactly.
void fill_holes(VornCfg *cfg, VornJitInfo *jinfo, int num_holes)
{
    VornTryBlockHoleTableJitInfo *table = vorn_jit_info_get_try_block_hole_table_info(jinfo);
    table->num_holes = (uint16_t)num_holes;
    int i = 0;
    for (GList *l = cfg->try_hole_list; l; l = l->next) {
        auto *hole = static_cast<VornTryHoleRecord *>(l->data);
        if (!hole_counts(cfg, hole))
            continue;
        VornBasicBlock *bb = hole->basic_block;
        VornTryBlockHole &h = table->holes[i++];
        // The index is a pointer difference, so the hole's clause must point into the method
        // header's own clause array.
        h.clause = (uint16_t)(hole->clause - cfg->method_header->clauses);
        h.offset = (uint32_t)hole->start_offset;
        // The hole runs from its start offset to the end of its block, not over the whole block:
        // with start 0x120 and a block at 0x118 of length 0x18, the end is 0x130 and the length
        // 0x10.
        h.length = (uint16_t)(bb->native_offset + bb->native_length - hole->start_offset);
        if (cfg->verbose >= 4)
            vorneg_g_print("\tTry block hole at eh clause %d offset %x length %x\n", h.clause, h.offset, h.length);
    }
    g_assert(i == num_holes);
}

uint8_t *block_code(VornCfg *cfg, uint32_t il_offset)
{
    VornBasicBlock *tblock = block_at(cfg, il_offset);
    g_assert(tblock);
    return cfg->native_code + tblock->native_offset;
}

uint8_t *try_end_address(VornCfg *cfg, const VornExceptionClause *ec)
{
    uint32_t end = ec->try_offset + ec->try_len;
    // A try that reaches the end of the IL has no following block, so the exit block stands in for
    // it.
    VornBasicBlock *tblock = end >= il_size(cfg) ? cfg->exit_bb : block_at(cfg, end);
    if (cfg->verbose >= 4)
        vorneg_g_print("looking for end of try [%d, %d] -> %p (code size %d)\n", ec->try_offset, end, (void *)tblock,
                       il_size(cfg));
    g_assert(tblock);
    if (tblock->native_offset)
        return cfg->native_code + tblock->native_offset;
    // If the following block has no code, the end is that of the nearest earlier block that has
    // some. For a try over IL 10 to 40 in a 40-byte body the search starts at 39, the last valid
    // offset, and stops at 10.
    uint32_t from = end < il_size(cfg) ? end : il_size(cfg) - 1;
    return cfg->native_code + end_of_code_below(cfg, from, ec->try_offset);
}

uint8_t *finally_end_address(VornCfg *cfg, const VornExceptionClause *ec)
{
    // A handler that runs to the end of the IL ends where the epilog begins. Unlike for a try, a
    // missing block at the end offset is accepted and leads to the downward search.
    uint32_t end = ec->handler_offset + ec->handler_len;
    if (end >= il_size(cfg))
        return cfg->native_code + cfg->epilog_begin;
    VornBasicBlock *b = block_at(cfg, end);
    if (b && b->native_offset)
        return cfg->native_code + b->native_offset;
    return cfg->native_code + end_of_code_below(cfg, end, ec->handler_offset);
}

// The holes of each clause, in the order of the unit's list: one walk of the list for all
// clauses, so many nested clauses with a hole each stay linear.
using HolesByClause = std::vector<std::vector<VornTryHoleRecord *>>;

HolesByClause holes_by_clause(VornCfg *cfg, int num_clauses)
{
    HolesByClause out(static_cast<size_t>(num_clauses));
    for (GList *l = cfg->try_hole_list; l; l = l->next) {
        auto *hole = static_cast<VornTryHoleRecord *>(l->data);
        ptrdiff_t index = hole->clause - cfg->method_header->clauses;
        // Holes whose clause lies outside the header's array are left out, which keeps the index
        // within the vector.
        if (index >= 0 && index < num_clauses)
            out[static_cast<size_t>(index)].push_back(hole);
    }
    return out;
}

// A hole of this clause ending exactly at the try's end shortens the try (first match only).
void shorten_try(VornCfg *cfg, const std::vector<VornTryHoleRecord *> &holes, int clause_index,
                 VornJitExceptionClause *ei)
{
    // Compares with the try_end already stored in ei. With try_end at 0x200 and a hole from 0x1e8
    // to 0x200, the try now ends at 0x1e8, so the leave code is no longer covered.
    for (VornTryHoleRecord *hole : holes) {
        VornBasicBlock *bb = hole->basic_block;
        if (cfg->native_code + bb->native_offset + bb->native_length != ei->try_end)
            continue;
        if (cfg->verbose >= 4)
            vorneg_g_print("\tShortening try block %d from %x to %x\n", clause_index,
                           (int)((uint8_t *)ei->try_end - cfg->native_code), hole->start_offset);
        ei->try_end = cfg->native_code + hole->start_offset;
        return;
    }
}

void fill_clause(VornCfg *cfg, const HolesByClause &holes, int i, VornJitExceptionClause *ei)
{
    const VornExceptionClause *ec = &cfg->method_header->clauses[i];
    ei->flags = ec->flags;
    if (cfg->verbose >= 4)
        vorneg_g_print("IL clause: try 0x%x-0x%x handler 0x%x-0x%x filter 0x%x\n", ec->try_offset,
                       ec->try_offset + ec->try_len, ec->handler_offset, ec->handler_offset + ec->handler_len,
                       ec->flags == CLAUSE_FILTER ? ec->data.filter_offset : 0);
    VornInst *exvar = vorn_find_exvar_for_offset(cfg, (int)ec->handler_offset);
    // Zero stands for a handler without an exception variable.
    ei->exvar_offset = exvar ? (int32_t)exvar->inst_offset : 0;
    ei->clause_index = i;
    ei->try_offset = ec->try_offset;
    ei->try_len = ec->try_len;
    ei->handler_offset = ec->handler_offset;
    ei->handler_len = ec->handler_len;
    if (ec->flags == CLAUSE_FILTER)
        ei->data.filter = block_code(cfg, ec->data.filter_offset);
    else
        ei->data.catch_class = ec->data.catch_class;
    VornBasicBlock *start = block_at(cfg, ec->try_offset);
    g_assert(start);
    // The try must start in a block with code, as there is no fallback like the one used for its
    // end.
    g_assert(start->native_offset);
    uint8_t *try_start = cfg->native_code + start->native_offset;
    // For such a block the protected range starts a fixed distance earlier, taking in the last
    // bytes of the code before it.
    if (start->extend_try_block)
        try_start -= VORN_BACKEND_MONITOR_ENTER_ADJUSTMENT;
    ei->try_start = try_start;
    ei->try_end = try_end_address(cfg, ec);
    ei->handler_start = block_code(cfg, ec->handler_offset);
    // Must follow the assignment of try_end, which it compares with and may lower.
    shorten_try(cfg, holes[static_cast<size_t>(i)], i, ei);
    if (ec->flags == CLAUSE_FINALLY)
        ei->data.handler_end = finally_end_address(cfg, ec);
    if (cfg->verbose >= 4)
        vorneg_g_print("JitInfo EH clause %d flags %x try %tx-%tx handler %tx-%tx\n", i, ei->flags,
                       (uint8_t *)ei->try_start - cfg->native_code, (uint8_t *)ei->try_end - cfg->native_code,
                       (uint8_t *)ei->handler_start - cfg->native_code,
                       (uint8_t *)ei->data.handler_end - cfg->native_code);
}

// The unwind word has two meanings: the value returned by the unwind cache when there are unwind
// operations, or else the mask of used integer registers. Operations that are already encoded take
// precedence over the list.
void fill_unwind_word(VornCfg *cfg, VornJitInfo *jinfo)
{
    if (cfg->encoded_unwind_ops) {
        jinfo->unwind_info = vorn_cache_unwind_info(cfg->encoded_unwind_ops, cfg->encoded_unwind_ops_len);
        // This takes ownership of the encoded buffer; clearing the pointer keeps a later user of
        // cfg from reading or freeing it again.
        vorneg_g_free(cfg->encoded_unwind_ops);
        cfg->encoded_unwind_ops = nullptr;
        return;
    }
    if (!cfg->unwind_ops) {
        jinfo->unwind_info = (uint32_t)cfg->used_global_int_regs;
        return;
    }
    uint32_t len = 0;
    uint8_t *encoded = vorn_unwind_ops_encode(cfg->unwind_ops, &len);
    jinfo->unwind_info = vorn_cache_unwind_info(encoded, len);
    vorneg_g_free(encoded);
    if (cfg->has_unwind_info_for_epilog) {
        VornArchEHJitInfo *info = vorn_jit_info_get_arch_eh_info(jinfo);
        g_assert(info);
        // With epilog_begin at 0x328 and code_length at 0x340 the size is 0x18. The slot exists
        // because create_jit_info sets its flag from the same field.
        info->epilog_size = (uint32_t)(cfg->code_length - cfg->epilog_begin);
    }
}

} // namespace

// Relaxed order is enough for a plain running total that guards no other data.
int32_t vorn_try_holes_memory_size(void) { return __atomic_load_n(&try_holes_memory_size, __ATOMIC_RELAXED); }

VornJitInfo *create_jit_info(VornCfg *cfg, VornMethod *method_to_compile)
{
    g_assert(method_to_compile == cfg->method);
    uint32_t flags = JIT_INFO_NONE;
    if (cfg->gshared)
        flags |= JIT_INFO_HAS_GENERIC_JIT_INFO;
    if (cfg->has_unwind_info_for_epilog)
        flags |= JIT_INFO_HAS_ARCH_EH_INFO;
    if (cfg->thunk_area_size)
        flags |= JIT_INFO_HAS_THUNK_INFO;
    // Counted before allocation, since the number of holes affects both the flags and the record's
    // size.
    int num_holes = count_holes(cfg);
    if (num_holes)
        flags |= JIT_INFO_HAS_TRY_BLOCK_HOLES;
    if (cfg->verbose >= 4)
        vorneg_g_print("Number of try block holes %d\n", num_holes);
    // Without a method header there are no clauses, and the header is then not touched when
    // clauses are filled.
    int num_clauses = cfg->method_header ? (int)cfg->method_header->num_clauses : 0;

    auto *jinfo = static_cast<VornJitInfo *>(alloc_record(cfg, vorn_jit_info_size(flags, num_clauses, num_holes)));
    __atomic_add_fetch(&try_holes_memory_size, num_holes * (int32_t)sizeof(VornTryBlockHole), __ATOMIC_RELAXED);
    // Must come before the fill helpers, which find their optional parts through the flags and
    // counts stored in the record.
    vorn_jit_info_init(jinfo, cfg->method, cfg->native_code, cfg->code_length, flags, num_clauses, num_holes);

    if (cfg->gshared)
        fill_generic_info(cfg, jinfo);
    if (num_holes)
        fill_holes(cfg, jinfo, num_holes);
    if (flags & JIT_INFO_HAS_ARCH_EH_INFO)
        vorn_jit_info_get_arch_eh_info(jinfo)->stack_size = 0;
    if (flags & JIT_INFO_HAS_THUNK_INFO) {
        VornThunkJitInfo *info = vorn_jit_info_get_thunk_info(jinfo);
        info->thunks_offset = (uint32_t)cfg->thunks_offset;
        info->thunks_size = (uint32_t)cfg->thunk_area_size;
    }
    if (num_clauses) {
        // Grouped once for all clauses; fill_clause then looks only at the holes of its own index.
        HolesByClause holes = holes_by_clause(cfg, num_clauses);
        for (int i = 0; i < num_clauses; ++i)
            fill_clause(cfg, holes, i, &jinfo->clauses[i]);
    }
    fill_unwind_word(cfg, jinfo);
    return jinfo;
}
