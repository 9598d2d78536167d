// Stack slot allocation over coarse ranges (every just-in-time unit) or precise intervals. Per
// slot class: the variables owning a slot (sorted by last use), the ones in an interval hole
// (interval variant), and the freed offsets, reused last-in first-out. A slot keeps the offset it
// was first given.
#include "jit/regalloc/jit-stack-slots.h"

#include <algorithm>
#include <vector>

#include "eglib/glib.h"
#include "eglib/glist.h"
#include "engine/runtime/jit-tls.h"
#include "engine/generic-sharing/sharing-types.h"
#include "jit/ir/jit-cfg.h"
#include "jit/regalloc/jit-linear-scan.h"
#include "marshal/ilgen/native-layout.h"
#include "jit/regalloc/jit-liveness.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-members-query.h"
#include "metadata/image/mempool.h"
#include "metadata/types/element-type-facts.h"
#include "metadata/types/metadata-types.h"

namespace {

// Assigns frame offsets in one pass over the sorted variables that have neither a register nor an
// offset yet. For each one, allocate_one works out the layout, picks the slot class, lets ended
// owners of that class hand back their offsets, and then takes a freed offset or extends the frame
// through place. Owner lists and freed offsets live in SlotTables and the running frame size in
// Placement; both last for one call. An expired owner is never looked at again, so the pass relies
// on variables arriving in ascending order of start.
struct SlotClass {
    VornClass *vtype_class; // value-type classes only
    GList *active;
    GList *inactive;
    std::vector<int32_t> free_slots;
};

// Scalar classes are indexed directly by element type code; value-type classes are found by a
// linear search on the class pointer and created on first use.
struct SlotTables {
    SlotClass scalar[VORN_TYPE_PINNED] = {};
    std::vector<SlotClass> vtypes;

    // The returned reference points into the vector, so it holds only until a later call adds
    // another class.
    SlotClass &vtype(VornClass *klass)
    {
        for (SlotClass &c : vtypes) {
            if (c.vtype_class == klass)
                return c;
        }
        // SlotClass has no destructor, so growing the vector just carries the list pointers over
        // and each list is still freed once, by ~SlotTables.
        if (vtypes.capacity() == vtypes.size())
            vtypes.reserve(std::max<size_t>(256, vtypes.size() * 2));
        vtypes.push_back(SlotClass{klass, nullptr, nullptr, {}});
        return vtypes.back();
    }
    ~SlotTables()
    {
        // Only the list links are freed; the variable records they point to belong to the unit.
        for (SlotClass &c : scalar) {
            vorneg_g_list_free(c.active);
            vorneg_g_list_free(c.inactive);
        }
        for (SlotClass &c : vtypes) {
            vorneg_g_list_free(c.active);
            vorneg_g_list_free(c.inactive);
        }
    }
};

// The state of one allocation run. offset is the high-water mark of the frame: place only ever
// raises it, and its final value is the reported stack size.
struct Placement {
    VornCfg *cfg;
    bool backward;
    bool intervals;
    bool liveness;
    int32_t *offsets;
    int32_t offset = 0;
    uint32_t stack_align = 0;
    SlotTables slots;
};

VornMethodVar *var_at(GList *l) { return static_cast<VornMethodVar *>(l->data); }

GList *candidates(VornCfg *cfg)
{
    GList *vars = nullptr;
    // Starting at locals_start leaves arguments out, so their entries in the offset table stay -1.
    for (uint32_t i = cfg->locals_start; i < cfg->num_vars; i++) {
        VornInst *ins = cfg->var_insts[i];
        if ((ins->flags & VORN_INST_IS_DEAD) || ins->opcode == OP_REGVAR || ins->opcode == OP_REGOFFSET)
            continue;
        vars = vorneg_g_list_prepend(vars, &cfg->var_records[i]);
    }
    // Prepending and reversing once keeps index order without walking the list for each append.
    return vorneg_g_list_reverse(vars);
}

bool is_pointer_size_code(uint8_t code)
{
    switch (code) {
    case VORN_TYPE_CLASS: case VORN_TYPE_OBJECT: case VORN_TYPE_ARRAY: case VORN_TYPE_SZARRAY:
    case VORN_TYPE_STRING: case VORN_TYPE_PTR: case VORN_TYPE_I: case VORN_TYPE_U: case VORN_TYPE_I8:
        return true;
    default:
        return false;
    }
}

// The slot class of a variable; clears reuse where the class's slots may not be shared.
SlotClass &slot_class(Placement &p, VornInst *ins, VornType *t, bool &reuse)
{
    VornCfg *cfg = p.cfg;
    uint8_t code = t->type;
    // A generic instance counts as a value type only when the instruction's class says so; with no
    // class it falls through to the generic-instance pool below.
    bool generic_vtype = code == VORN_TYPE_GENERICINST && ins->klass && ins->klass->valuetype;
    if (code == VORN_TYPE_VALUETYPE || generic_vtype) {
        if (cfg->disable_reuse_ref_stack_slots)
            reuse = false;
        return p.slots.vtype(ins->klass);
    }
    if (code == VORN_TYPE_GENERICINST)
        return p.slots.scalar[VORN_TYPE_GENERICINST];
    // With sharing between references and non-references turned off, native integers get their own
    // pool. Reuse stays allowed there, because no reference ever enters it.
    bool plain_int = code == VORN_TYPE_PTR || code == VORN_TYPE_I || code == VORN_TYPE_U || code == VORN_TYPE_I8;
    if (plain_int && cfg->disable_ref_noref_stack_slot_share)
        return p.slots.scalar[VORN_TYPE_I];
    if (is_pointer_size_code(code)) {
        // References and native integers share one pool: a native integer taking a freed slot
        // would be a reference slot reused, so no member of the pool reuses when that is forbidden.
        if (cfg->disable_reuse_ref_stack_slots)
            reuse = false;
        return p.slots.scalar[VORN_TYPE_CLASS];
    }
    // Codes at or beyond the array size share the last entry, which keeps the index in range.
    return p.slots.scalar[code < VORN_TYPE_PINNED ? code : VORN_TYPE_PINNED - 1];
}

// Range variant: owners ending at or before this variable's start give their slot back.
void expire_ranges(SlotClass &c, int32_t *offsets, const VornMethodVar *v)
{
    // Owners are sorted by last use, so the loop can stop at the first one still live. Equality
    // counts as ended: an owner last used at 40 gives its slot to a variable first used at 40.
    while (c.active && var_at(c.active)->range.last_use <= v->range.first_use) {
        VornMethodVar *a = var_at(c.active);
        c.active = vorneg_g_list_delete_link(c.active, c.active);
        c.free_slots.push_back(offsets[a->idx]);
    }
}

bool interval_ended(const VornMethodVar *v, int32_t pos)
{
    // The comparison is strict, unlike the range variant: an interval whose last piece ends at 40
    // has not ended at position 40, only at 41. A variable without ranges counts as ended.
    return !v->interval || !v->interval->last || v->interval->last->to < pos;
}

bool interval_covers(const VornMethodVar *v, int32_t pos)
{
    return v->interval && vorn_linterval_covers(v->interval, pos);
}

// Interval variant: moves between the active and inactive lists until nothing changes; only
// owners leaving the active list return their slot.
void expire_intervals(SlotClass &c, int32_t *offsets, int32_t pos)
{
    for (bool changed = true; changed;) {
        changed = false;
        for (GList *l = c.active; l; l = l->next) {
            VornMethodVar *a = var_at(l);
            bool ended = interval_ended(a, pos);
            if (!ended && interval_covers(a, pos))
                continue;
            // Deleting the link frees it, so l->next can't be followed afterwards; the scan breaks
            // off and starts again from the head.
            c.active = vorneg_g_list_delete_link(c.active, l);
            if (ended)
                c.free_slots.push_back(offsets[a->idx]);
            else
                c.inactive = vorneg_g_list_append(c.inactive, a);
            changed = true;
            break;
        }
    }
    // Runs after the active scan and cannot give that scan new work, since it only revives owners
    // that cover pos. Reviving appends, which breaks the last-use order, but the active scan in
    // this variant reads the whole list and does not need it.
    for (bool changed = true; changed;) {
        changed = false;
        for (GList *l = c.inactive; l; l = l->next) {
            VornMethodVar *a = var_at(l);
            bool ended = interval_ended(a, pos);
            if (!ended && !interval_covers(a, pos))
                continue;
            c.inactive = vorneg_g_list_delete_link(c.inactive, l);
            if (!ended)
                c.active = vorneg_g_list_append(c.active, a);
            changed = true;
            break;
        }
    }
}

// Rounds up to a multiple of a, so 20 with alignment 8 gives 27 / 8 * 8 = 24. An alignment of 0 or
// 1 leaves the value alone and avoids a division by zero.
int32_t align_up(int32_t v, int32_t a) { return a > 1 ? (v + a - 1) / a * a : v; }

// Extends the frame by one slot. With offset 4, size 8 and alignment 8, backward gives
// align_up(12) = 16 as both slot and new offset, so the slot covers base - 16 to base - 8; forward
// gives slot 8 and new offset 16.
int32_t place(Placement &p, int32_t size, uint32_t align)
{
    int32_t slot;
    if (p.backward) {
        p.offset = align_up(p.offset + size, (int32_t)align);
        slot = p.offset;
    } else {
        slot = align_up(p.offset, (int32_t)align);
        p.offset = slot + size;
    }
    if (p.intervals) {
        if (p.stack_align == 0)
            p.stack_align = align;
    } else {
        p.stack_align = std::max(p.stack_align, align);
    }
    return slot;
}

struct VarLayout {
    VornType *type;
    int32_t size;
    uint32_t align;
};

// Size and alignment come from the native layout for a structure flagged as such, and from the
// managed stack layout otherwise.
VarLayout layout_of(Placement &p, VornInst *ins)
{
    VornType *t = mini_get_underlying_type(ins->inst_vtype);
    int32_t align = 0;
    int32_t size;
    if ((ins->flags & VORN_INST_NATIVE_LAYOUT) && vorn_type_is_struct(t)) {
        uint32_t native_align = 1;
        size = vorn_class_native_size(vorn_class_from_vorn_type(t), &native_align);
        align = (int32_t)native_align;
    } else {
        size = mini_type_stack_size(t, &align);
    }
    VornClass *klass = ins->klass;
    if (!p.intervals && klass && vorn_class_has_failure(klass))
        vorn_cfg_set_exception(p.cfg, VORN_EXCEPTION_TYPE_LOAD);
    // Aligned SSE moves fault on anything less than 16-byte alignment, so a 16-byte vector class
    // gets it whatever its type layout reported.
    if (size == 16 && mini_class_is_simd(p.cfg->opt, klass))
        align = 16;
    // The alignment handed to place is at least 1.
    return {t, size, (uint32_t)std::max(align, 1)};
}

// A variable that may share joins its class's owners, taking the most recently freed slot (-1
// when none is free).
int32_t take_free_slot(Placement &p, SlotClass &c, VornMethodVar *v, VornInst *ins)
{
    // These variables neither take a freed slot nor join the owners, so their own slot is never
    // handed on either.
    if (ins->flags & (VORN_INST_VOLATILE | VORN_INST_INDIRECT))
        return -1;
    int32_t slot = -1;
    if (!c.free_slots.empty()) {
        slot = c.free_slots.back();
        c.free_slots.pop_back();
    }
    c.active = vorn_varlist_insert_sorted(p.cfg, c.active, v, VORN_VARLIST_BY_LAST_USE);
    return slot;
}

// Start of the variable's first range; -1 when it has none but must keep a slot (nothing covers
// -1 and nothing ends before it). False for a variable that is never live: it is marked dead.
bool interval_start(VornMethodVar *v, VornInst *ins, int32_t &pos)
{
    if (v->interval && v->interval->first) {
        pos = v->interval->first->from;
        return true;
    }
    if (ins->flags & (VORN_INST_VOLATILE | VORN_INST_INDIRECT)) {
        pos = -1;
        return true;
    }
    ins->flags |= VORN_INST_IS_DEAD;
    return false;
}

void allocate_one(Placement &p, VornMethodVar *v)
{
    VornCfg *cfg = p.cfg;
    VornInst *ins = cfg->var_insts[v->idx];
    VarLayout l = layout_of(p, ins);
    // The size of an open type parameter is not known here, so the variable keeps offset -1.
    if (cfg->gsharedvt && (l.type->type == VORN_TYPE_VAR || l.type->type == VORN_TYPE_MVAR))
        return;
    bool reuse = !cfg->disable_reuse_stack_slots && !cfg->live_ranges_overflow;
    SlotClass &c = slot_class(p, ins, l.type, reuse);
    int32_t taken = -1;
    if (p.liveness && !p.intervals) {
        expire_ranges(c, p.offsets, v);
        taken = take_free_slot(p, c, v, ins);
    } else if (p.liveness) {
        int32_t pos;
        // A variable that is never live leaves with offset -1, before it can touch its class's
        // lists.
        if (!interval_start(v, ins, pos))
            return;
        expire_intervals(c, p.offsets, pos);
        taken = take_free_slot(p, c, v, ins);
    }
    // An LMF variable needs room for a whole VornLmf whatever its type's size is, so this test
    // must come before the reuse below: a slot freed by its class could be too small.
    if (ins->flags & VORN_INST_LMF) {
        p.offsets[v->idx] = place(p, (int32_t)sizeof(VornLmf), 8);
        return;
    }
    // When reuse is off the lists are still maintained, but the offset taken is ignored and the
    // variable gets a fresh slot.
    if (reuse && taken != -1) {
        p.offsets[v->idx] = taken;
        return;
    }
    if (vorn_type_is_struct(l.type) && ins->klass) {
        // Structures get at least 8-byte alignment. The range variant also rounds the size up, so
        // 12 bytes at alignment 8 occupy 16.
        l.align = std::max(vorn_class_min_align(ins->klass), std::max<uint32_t>(l.align, 8));
        if (!p.intervals)
            l.size = align_up(l.size, (int32_t)l.align);
    }
    p.offsets[v->idx] = place(p, l.size, l.align);
}

} // namespace

int32_t *vorn_allocate_stack_slots(VornCfg *cfg, bool backward, uint32_t *stack_size, uint32_t *stack_align)
{
    // One spare element keeps the request above zero bytes when the unit has no variables. The
    // table lives as long as the unit's pool, so the caller must not free it.
    auto *offsets = static_cast<int32_t *>(vorn_mempool_alloc(cfg->mempool, (cfg->num_vars + 1) * sizeof(int32_t)));
    std::fill(offsets, offsets + cfg->num_vars, -1);
    // The first variable's record decides the variant for the whole unit, so either all variables
    // must carry intervals or none. Testing num_vars first keeps an empty unit from reading that
    // record.
    Placement p{cfg, backward, cfg->num_vars && cfg->var_records[0].interval, (cfg->comp_done & VORN_COMP_LIVENESS) != 0,
                offsets, 0, 0, {}};
    GList *vars = candidates(cfg);
    vars = p.intervals ? vorneg_g_list_sort(vars, compare_by_interval_start_pos_func) : vorn_varlist_sort(cfg, vars, 0);
    // The range variant reports at least 8, even when nothing is placed.
    if (!p.intervals)
        p.stack_align = 8;
    for (GList *l = vars; l; l = l->next)
        allocate_one(p, var_at(l));
    vorneg_g_list_free(vars);
    cfg->stat_locals_stack_size += (uint32_t)p.offset;
    *stack_size = (uint32_t)p.offset;
    *stack_align = p.stack_align;
    return offsets;
}
