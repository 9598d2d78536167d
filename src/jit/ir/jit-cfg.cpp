// Virtual registers, variables, blocks and the compile unit's lifetime. Per-vreg tables double
// from 32 and leave old copies in the pool; the variable arrays live on the heap and double too.
#include "jit/ir/jit-cfg.h"

#include <cstring>

#include "eglib/glib.h"
#include "engine/patch/jump-info.h"
#include "engine/generic-sharing/generic-sharing.h"
#include "engine/generic-sharing/sharing-types.h"
#include "jit/front/jit-callee-cache.h"
#include "jit/codegen/jit-debug-info.h"
#include "jit/opt/jit-cfg-dump.h"
#include "jit/regalloc/jit-regalloc.h"
#include "metadata/class/class-create.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-services.h"
#include "metadata/image/mempool.h"
#include "metadata/image/metadata-flags.h"
#include "metadata/types/inflate.h"
#include "metadata/types/metadata-types.h"
#include "metadata/types/method-full-name.h"
#include "metadata/il/method-header.h"
#include "metadata/types/type-names.h"
#include "utils/diagnostics/vorn-error.h"

// A method carrying this attribute bit may hold a StackCrawlMark local.

int32_t vorn_alloc_ireg(VornCfg *cfg) { return cfg->vreg_counter++; }
// All four allocators draw from one counter, so a number identifies a register across every kind
// and can index each per-vreg table directly.
int32_t vorn_alloc_lreg(VornCfg *cfg) { return cfg->vreg_counter++; }
int32_t vorn_alloc_freg(VornCfg *cfg) { return cfg->vreg_counter++; }
int32_t vorn_alloc_preg(VornCfg *cfg) { return cfg->vreg_counter++; }

// Grows a pool array of per-vreg entries until index fits (32, then doubling).
template <typename T> static void grow_vreg_table(VornCfg *cfg, T **table, int32_t *size, int32_t index)
{
    // index must be a real register. A value of -1 would return here without growing anything,
    // which is why the variable code tests for -1 before it touches a table.
    if (index < *size)
        return;
    // With a size of 32 and an index of 100 the loop goes 64, 128 and stops; an empty table goes
    // to 32 for any index up to 31.
    int32_t new_size = *size;
    while (index >= new_size)
        new_size = new_size == 0 ? 32 : new_size * 2;
    // Zeroed memory matters: an entry nobody has written must read as unmarked, or as no variable
    // in vreg_to_var_map.
    auto *grown = static_cast<T *>(vorn_mempool_alloc0(cfg->mempool, static_cast<uint32_t>(new_size * sizeof(T))));
    if (*size)
        memcpy(grown, *table, *size * sizeof(T));
    *table = grown;
    *size = new_size;
}

// Marking grows the table first, and the table may move then, so its address must not be kept
// across a call. The table reaches only as far as marking has required, so readers have to compare
// a register with ref_vregs_size before indexing.
void vorn_mark_vreg_as_ref(VornCfg *cfg, int32_t vreg)
{
    grow_vreg_table(cfg, &cfg->ref_vregs, &cfg->ref_vregs_size, vreg);
    cfg->ref_vregs[vreg] = 1;
}

void vorn_mark_vreg_as_mp(VornCfg *cfg, int32_t vreg)
{
    grow_vreg_table(cfg, &cfg->mp_vregs, &cfg->mp_vregs_size, vreg);
    cfg->mp_vregs[vreg] = 1;
}

// The mark is set only when the unit computes GC maps; otherwise this is a plain register.
int32_t vorn_alloc_ireg_ref(VornCfg *cfg)
{
    int32_t vreg = vorn_alloc_ireg(cfg);
    if (cfg->compute_gc_maps)
        vorn_mark_vreg_as_ref(cfg, vreg);
    return vreg;
}

int32_t vorn_alloc_ireg_copy(VornCfg *cfg, int32_t vreg)
{
    int32_t copy = vorn_alloc_ireg(cfg);
    // A register beyond the end of a table was never marked, so the bounds test comes first and
    // counts as no mark. The copy takes over one mark at most, with the object mark winning over
    // the managed pointer mark.
    if (vreg < cfg->ref_vregs_size && cfg->ref_vregs[vreg])
        vorn_mark_vreg_as_ref(cfg, copy);
    else if (vreg < cfg->mp_vregs_size && cfg->mp_vregs[vreg])
        vorn_mark_vreg_as_mp(cfg, copy);
    return copy;
}

int32_t alloc_dreg(VornCfg *cfg, VornStackType stack_type)
{
    switch (stack_type) {
    // None of these kinds gets a mark for the collector, and all registers share one counter, so
    // the integer allocator serves floats and value types too.
    case EVAL_STACK_INT32: case EVAL_STACK_INT64: case EVAL_STACK_NATIVE_INT: case EVAL_STACK_FLOAT64:
    case EVAL_STACK_VALUETYPE: case EVAL_STACK_FLOAT32:
        return vorn_alloc_ireg(cfg);
    case EVAL_STACK_MANAGED_PTR: {
        int32_t vreg = vorn_alloc_ireg(cfg);
        // Managed pointers are recorded in mp_vregs, apart from object references in ref_vregs,
        // because they may point into the middle of an object.
        if (cfg->compute_gc_maps)
            vorn_mark_vreg_as_mp(cfg, vreg);
        return vreg;
    }
    case EVAL_STACK_OBJECT:
        return vorn_alloc_ireg_ref(cfg);
    default:
        g_critical("Unknown stack type %x\n", stack_type);
        g_assert_not_reached();
    }
}

int32_t vorn_alloc_dreg(VornCfg *cfg, VornStackType stack_type) { return alloc_dreg(cfg, stack_type); }

// --- variables ---------------------------------------------------------------------------------

static void grow_var_arrays(VornCfg *cfg)
{
    // One slot is kept spare: with a capacity of 32 the arrays double when the variable with index
    // 31 is about to be added. A capacity of 0 always fails this test and leads to the first 32
    // slots.
    if (cfg->num_vars + 1 < cfg->vars_capacity)
        return;
    uint32_t old_capacity = cfg->vars_capacity;
    cfg->vars_capacity = old_capacity == 0 ? 32 : old_capacity * 2;
    // Reallocation may move both arrays, so a pointer to a VornMethodVar must not be held while
    // variables are created. The instructions var_insts points to stay where they are.
    cfg->var_insts = g_renew(VornInst *, cfg->var_insts, cfg->vars_capacity);
    cfg->var_records = g_renew(VornMethodVar, cfg->var_records, cfg->vars_capacity);
    // g_renew leaves the new tail undefined. The records need zeroing because creation fills in
    // only some of their fields; a var_insts slot is written before num_vars covers it.
    memset(cfg->var_records + old_capacity, 0, (cfg->vars_capacity - old_capacity) * sizeof(VornMethodVar));
}

static bool type_holds_references(VornType *type, VornClass *klass)
{
    if (vorn_type_is_reference(type))
        return true;
    // A struct counts when its class says it contains references; a struct without a known class
    // counts as holding none.
    return vorn_type_is_struct(type) && klass && klass->has_references;
}

static void track_var_for_gc(VornCfg *cfg, VornInst *var, VornType *original, VornType *reduced)
{
    if (!cfg->compute_gc_maps || var->dreg == -1)
        return;
    // The byref bit is taken from the declared type and tested first, so a ref to an object is
    // tracked as a managed pointer and not as an object.
    if (original->byref) {
        vorn_mark_vreg_as_mp(cfg, var->dreg);
    } else if (type_holds_references(reduced, var->klass)) {
        // The flag marks the variable itself, while the table marks its register. A struct with
        // references gets both, just like a plain object variable.
        var->flags |= VORN_INST_GC_TRACKED;
        vorn_mark_vreg_as_ref(cfg, var->dreg);
    }
}

// Unshared code never sees a type variable: the importer refuses open types outside shared
// compiles, so one here is a broken invariant of the caller.
static void reject_unshared_type_variable(VornCfg *cfg, const VornType *type)
{
    if (!cfg->gshared && !type->byref && (type->type == VORN_TYPE_VAR || type->type == VORN_TYPE_MVAR))
        g_error("type variable 0x%02x reached a JIT type helper while generic sharing is off", type->type);
}

// The underlying type of every reference type is object; a variable of a closed reference type
// keeps its own class, so what is loaded from it is known to be an instance of that class (a call
// on it then needs no receiver check).
static void keep_reference_class(VornCfg *cfg, VornType *type, VornInst *var)
{
    if (var->type != EVAL_STACK_OBJECT || type->byref)
        return;
    // Only kinds that name a definite class go on. A variable declared as object, or as a type
    // variable in shared code, keeps the class the stack type reduction gave it.
    switch (type->type) {
    case VORN_TYPE_CLASS: case VORN_TYPE_STRING: case VORN_TYPE_SZARRAY: case VORN_TYPE_ARRAY:
    case VORN_TYPE_GENERICINST:
        break;
    default:
        return;
    }
    VornClass *klass = vorn_class_from_vorn_type_internal(type);
    // In shared code a class that depends on the generic context differs from one instantiation to
    // the next, so it must not be recorded as the variable's class.
    if (klass && !m_class_is_valuetype(klass) && !(cfg->gshared && mini_class_check_context_used(cfg, klass)))
        var->klass = klass;
}

VornInst *vorn_compile_create_var_for_vreg(VornCfg *cfg, VornType *type, int opcode, int32_t vreg)
{
    reject_unshared_type_variable(cfg, type);
    VornType *reduced = mini_get_underlying_type(type);
    // Room has to exist before var_insts[num] and var_records[num] are written below.
    grow_var_arrays(cfg);
    cfg->stat_allocate_var++;
    uint32_t num = cfg->num_vars;
    VornInst *var = vorn_inst_new(cfg, opcode);
    var->inst_c0 = num;
    var->inst_vtype = reduced;
    // This call sets the stack type, which keep_reference_class reads to decide whether to replace
    // the class; the two must stay in this order.
    mini_type_to_eval_stack_type(cfg, reduced, var);
    keep_reference_class(cfg, type, var);
    var->backend = 0;
    var->dreg = vreg;
    // A class that failed to load is recorded on the unit, yet the variable is still created and
    // returned, so the failure shows in exception_type and not in the result.
    if (var->klass && vorn_class_has_failure(var->klass))
        vorn_cfg_set_exception(cfg, VORN_EXCEPTION_TYPE_LOAD);
    // Tracking reads the variable's dreg and klass, so it has to follow the lines that set them.
    // It also needs both types: the declared one for byref, the reduced one for references.
    track_var_for_gc(cfg, var, type, reduced);
    cfg->var_insts[num] = var;
    VornMethodVar *record = &cfg->var_records[num];
    // idx, inst_c0 and the position in both arrays are the same number, which lets code go from a
    // variable to its record and back.
    record->idx = num;
    record->vreg = vreg;
    record->reg = -1;
    record->range.first_use = 0xffff0000u;
    // A variable without a register has no entry in the map. If a second variable is made for the
    // same register, the map names the newer one.
    if (vreg != -1) {
        grow_vreg_table(cfg, &cfg->vreg_to_var_map, &cfg->vreg_to_var_size, vreg);
        cfg->vreg_to_var_map[vreg] = var;
    }
    cfg->num_vars++;
    if (cfg->verbose >= 3) {
        char *name = vorn_type_get_name(type);
        vorneg_g_print("created temp %d (R%d) of type %s\n", num, vreg, name);
        vorneg_g_free(name);
    }
    return var;
}

static bool is_stack_crawl_mark(VornType *type)
{
    // Only a local holding the mark itself matters; a ref to a StackCrawlMark is let through.
    if (type->byref || type->type != VORN_TYPE_VALUETYPE)
        return false;
    return vorn_class_is_corlib_type(type->data.klass, "System.Threading", "StackCrawlMark");
}

// A StackCrawlMark local outside a method that asks for one comes from untrusted metadata: it
// fails the compile as invalid IL instead of stopping the process.
static bool reject_stack_crawl_mark(VornCfg *cfg, VornType *type, int opcode)
{
    // Arguments and compiler temporaries have other opcodes and pass at once, so the name lookup
    // in the class is done for locals only.
    if (opcode != OP_LOCAL || !is_stack_crawl_mark(type) || !cfg->method ||
        (cfg->method->flags & METHOD_ATTRIBUTE_REQSECOBJ))
        return false;
    char *name = vorn_method_full_name(cfg->method, true);
    // The unit owns its message, so an earlier one is freed before it is replaced;
    // vorn_destroy_compile frees the last.
    vorneg_g_free(cfg->exception_message);
    cfg->exception_message = vorneg_g_strdup_printf(
        "Method '%s' which contains a StackCrawlMark local variable must be decorated with "
        "[System.Security.DynamicSecurityMethod].",
        name);
    vorneg_g_free(name);
    vorn_cfg_set_exception(cfg, VORN_EXCEPTION_INVALID_PROGRAM);
    return true;
}

VornInst *vorn_compile_create_var(VornCfg *cfg, VornType *type, int opcode)
{
    reject_unshared_type_variable(cfg, type);
    // This is the one way to a null result, and exception_type is set by then. Callers must test
    // for null before they use the variable.
    if (reject_stack_crawl_mark(cfg, type, opcode))
        return nullptr;
    VornType *reduced = mini_get_underlying_type(type);
    // A ref to an int64 is a pointer and not a long, hence the byref test.
    bool is_long = !type->byref && (reduced->type == VORN_TYPE_I8 || reduced->type == VORN_TYPE_U8);
    // An unmarked register is enough even for an object, because vorn_compile_create_var_for_vreg
    // marks it once the type has been reduced.
    int32_t vreg = is_long ? vorn_alloc_dreg(cfg, EVAL_STACK_INT64) : vorn_alloc_preg(cfg);
    return vorn_compile_create_var_for_vreg(cfg, type, opcode, vreg);
}

// --- blocks ------------------------------------------------------------------------------------

VornBasicBlock *new_bb(VornCfg *cfg)
{
    // Zeroed memory yields an empty instruction list and edge arrays with count and capacity 0,
    // the state add_ins and block_array_append start from.
    auto *bb = static_cast<VornBasicBlock *>(vorn_mempool_alloc0(cfg->mempool, sizeof(VornBasicBlock)));
    bb->block_number = static_cast<int32_t>(cfg->num_bblocks++);
    if (bb->block_number > cfg->max_block_num)
        cfg->max_block_num = bb->block_number;
    return bb;
}

void add_ins(VornBasicBlock *bb, VornInst *ins)
{
    // ins must not be in another list: its old links are overwritten here without being repaired
    // on the other side.
    ins->next = nullptr;
    ins->prev = bb->last_ins;
    if (bb->last_ins)
        bb->last_ins->next = ins;
    else
        bb->code = ins;
    bb->last_ins = ins;
}

static bool block_array_contains(VornBasicBlock **array, int32_t count, VornBasicBlock *bb)
{
    // Blocks are compared by address. A count of 0 never touches the array, so a null array is
    // fine for a block without edges.
    for (int32_t i = 0; i < count; ++i)
        if (array[i] == bb)
            return true;
    return false;
}

// Appends to a pool array that doubles when full (old copies stay in the pool).
static void block_array_append(VornCfg *cfg, VornBasicBlock ***array, int32_t *count, int32_t *capacity,
                               VornBasicBlock *bb)
{
    // Capacities run 0, 4, 8, 16. The array may be replaced, so callers pass the addresses of the
    // block's own fields and not copies of them.
    if (*count == *capacity) {
        int32_t grown = *capacity == 0 ? 4 : *capacity * 2;
        auto *copy = static_cast<VornBasicBlock **>(
            vorn_mempool_alloc(cfg->mempool, static_cast<uint32_t>(grown * sizeof(VornBasicBlock *))));
        if (*count)
            memcpy(copy, *array, *count * sizeof(VornBasicBlock *));
        *array = copy;
        *capacity = grown;
    }
    (*array)[(*count)++] = bb;
}

// The two arrays always name the same edges, so the shorter one tells whether the edge exists:
// a block with many predecessors (a join of a large switch) costs nothing per new edge.
void vorn_link_bblock(VornCfg *cfg, VornBasicBlock *from, VornBasicBlock *to)
{
    bool linked = from->out_count <= to->in_count ? block_array_contains(from->out_bb, from->out_count, to)
                                                  : block_array_contains(to->in_bb, to->in_count, from);
    if (linked)
        return;
    // Both halves of the edge are added together; the test above depends on neither array naming
    // an edge the other lacks.
    block_array_append(cfg, &from->out_bb, &from->out_count, &from->out_capacity, to);
    block_array_append(cfg, &to->in_bb, &to->in_count, &to->in_capacity, from);
}

void link_bblock(VornCfg *cfg, VornBasicBlock *from, VornBasicBlock *to) { vorn_link_bblock(cfg, from, to); }

// Removes bb from the array, keeping order; false when it occurred more than once (a link is
// recorded at most once in each array).
static bool block_array_remove(VornBasicBlock **array, int32_t *count, VornBasicBlock *bb)
{
    int32_t pos = 0;
    while (pos < *count && array[pos] != bb)
        ++pos;
    // A block that is not in the array counts as success, so removing an edge that does not exist
    // passes the assertions in vorn_unlink_bblock.
    if (pos == *count)
        return true;
    // The later entries move down by one, which keeps the order of the remaining edges. The ranges
    // overlap, hence memmove.
    memmove(array + pos, array + pos + 1, (*count - pos - 1) * sizeof(VornBasicBlock *));
    --*count;
    return !block_array_contains(array, *count, bb);
}

void vorn_unlink_bblock(VornCfg *, VornBasicBlock *from, VornBasicBlock *to)
{
    // Each end is checked on its own. A second entry left in either array would mean an edge had
    // been recorded twice, and that stops the process.
    bool out_once = block_array_remove(from->out_bb, &from->out_count, to);
    g_assertf(out_once, "%s", "pos == from->out_count - 1");
    bool in_once = block_array_remove(to->in_bb, &to->in_count, from);
    g_assertf(in_once, "%s", "pos == to->in_count - 1");
}

// to's predecessors become its own ones followed by the moved ones, in from's array when that is
// the larger: a chain of blocks handing on a growing set of predecessors copies each one only a
// bounded number of times and leaves no copies behind.
static void adopt_predecessors(VornCfg *cfg, VornBasicBlock *from, VornBasicBlock *to, int32_t moved)
{
    // With few moved blocks, appending them to the existing array is the cheaper way and gives the
    // same order.
    if (moved <= to->in_count) {
        for (int32_t i = 0; i < moved; ++i)
            block_array_append(cfg, &to->in_bb, &to->in_count, &to->in_capacity, from->in_bb[i]);
        return;
    }
    int32_t total = moved + to->in_count;
    VornBasicBlock **array = from->in_bb;
    int32_t capacity = from->in_capacity;
    // For 6 moved blocks and 3 existing ones the total is 9: from's array with a capacity of 8 is
    // too small, so 18 slots are allocated. With a capacity of 16 it would be reused as it is.
    if (capacity < total) {
        capacity = 2 * total;
        array = static_cast<VornBasicBlock **>(
            vorn_mempool_alloc(cfg->mempool, static_cast<uint32_t>(capacity * sizeof(VornBasicBlock *))));
    }
    // This must come before the copy of to's own entries: when from's array is reused, they land
    // in slots the moved blocks still occupy. The shift overlaps itself in that case, so memcpy
    // would not do.
    memmove(array + to->in_count, from->in_bb, moved * sizeof(VornBasicBlock *));
    if (to->in_count)
        memcpy(array, to->in_bb, to->in_count * sizeof(VornBasicBlock *));
    to->in_bb = array;
    to->in_count = total;
    to->in_capacity = capacity;
    // The array may now belong to to. Clearing from's pointer and capacity makes a later append to
    // from allocate afresh instead of writing into it; the caller resets in_count.
    from->in_bb = nullptr;
    from->in_capacity = 0;
}

// Each predecessor of from is redirected to to, while from keeps its outgoing edges. The two must
// be different blocks, because from's predecessor list is emptied at the end.
void vorn_move_predecessors(VornCfg *cfg, VornBasicBlock *from, VornBasicBlock *to)
{
    int32_t moved = 0;
    for (int32_t i = 0; i < from->in_count; ++i) {
        VornBasicBlock *pred = from->in_bb[i];
        block_array_remove(pred->out_bb, &pred->out_count, from);
        // This predecessor already leads to to, so to's list names it too; carrying it over would
        // record the edge twice.
        if (block_array_contains(pred->out_bb, pred->out_count, to))
            continue;
        // Only the outgoing half of the new edge is written here, and adopt_predecessors adds the
        // incoming half, so the two arrays disagree until it has run.
        block_array_append(cfg, &pred->out_bb, &pred->out_count, &pred->out_capacity, to);
        // The survivors are packed at the front of the same array, which works because moved never
        // exceeds i. With predecessors A, B, C and B already linked to to, the array starts A, C
        // and moved is 2.
        from->in_bb[moved++] = pred;
    }
    adopt_predecessors(cfg, from, to, moved);
    from->in_count = 0;
}

bool vorn_bblocks_linked(VornBasicBlock *from, VornBasicBlock *to)
{
    return block_array_contains(from->out_bb, from->out_count, to);
}

void start_bb(VornCfg *cfg, VornBasicBlock *bb)
{
    // The unsigned offset also turns a code pointer before il_code_start into a very large number,
    // so the one comparison below rejects both ends.
    if (bb->cil_code && cfg->block_at_il_offset) {
        uint32_t offset = static_cast<uint32_t>(bb->cil_code - cfg->il_code_start);
        if (offset < cfg->block_at_il_offset_len)
            cfg->block_at_il_offset[offset] = bb;
    }
    bb->outer_il_offset = cfg->outer_il_offset;
    // There must already be a current block, since its last instruction is read next; the first
    // block of a unit has to be put into cbb in another way.
    VornBasicBlock *cur = cfg->cbb;
    VornInst *last = cur->last_ins;
    bool ends_in_jump = last && (last->opcode == OP_BR || last->opcode == OP_BR_REG);
    if (last && vorn_is_cond_branch(last->opcode)) {
        // A conditional branch without a false target falls through to the new block. One that
        // already has its target gets no further edge here.
        if (!last->inst_false_bb) {
            last->inst_false_bb = bb;
            vorn_link_bblock(cfg, cur, bb);
        }
    } else if (!ends_in_jump) {
        // Everything but OP_BR and OP_BR_REG is taken to run on into bb, and so is an empty block.
        vorn_link_bblock(cfg, cur, bb);
    }
    // next_bb is the layout order and is set even when no edge leads from cur to bb.
    cur->next_bb = bb;
    cfg->cbb = bb;
}

void vorn_bblock_insert_before_ins(VornBasicBlock *bb, VornInst *pos, VornInst *ins)
{
    // A null pos means the front of the block; in an empty block ins also becomes the last
    // instruction.
    if (!pos) {
        ins->prev = nullptr;
        ins->next = bb->code;
        if (bb->code)
            bb->code->prev = ins;
        else
            bb->last_ins = ins;
        bb->code = ins;
        return;
    }
    ins->next = pos;
    ins->prev = pos->prev;
    if (pos->prev)
        pos->prev->next = ins;
    else
        bb->code = ins;
    pos->prev = ins;
}

void vorn_bblock_insert_after_ins(VornBasicBlock *bb, VornInst *pos, VornInst *ins)
{
    // A null pos means the front here as well, not the end, so a caller can pass the instruction
    // before its insertion point even when there is none.
    if (!pos) {
        vorn_bblock_insert_before_ins(bb, nullptr, ins);
        return;
    }
    ins->prev = pos;
    ins->next = pos->next;
    if (pos->next)
        pos->next->prev = ins;
    else
        bb->last_ins = ins;
    pos->next = ins;
}

void vorn_nullify_ins(VornInst *ins)
{
    // The instruction stays linked in its block, so this can be done in the middle of a walk. With
    // every register at -1 it neither defines nor uses one.
    ins->opcode = OP_NOP;
    ins->dreg = ins->sreg1 = ins->sreg2 = ins->sreg3 = -1;
}

void vorn_delete_ins(VornBasicBlock *bb, VornInst *ins)
{
    // The head and tail of the block change only if they really are ins, so an instruction that is
    // in no list leaves the block untouched.
    if (ins->prev)
        ins->prev->next = ins->next;
    else if (bb->code == ins)
        bb->code = ins->next;
    if (ins->next)
        ins->next->prev = ins->prev;
    else if (bb->last_ins == ins)
        bb->last_ins = ins->prev;
    // ins keeps its own next and prev, so a loop that has just deleted it can still step on from
    // it.
    vorn_nullify_ins(ins);
}

// This depends on the compare opcodes being numbered without gaps from OP_COMPARE to
// OP_LCOMPARE_IMM.
static bool is_compare(int op) { return op >= OP_COMPARE && op <= OP_LCOMPARE_IMM; }

void vorn_add_ins_to_end(VornBasicBlock *bb, VornInst *ins)
{
    VornInst *last = bb->last_ins;
    if (!last) {
        add_ins(bb, ins);
        return;
    }
    int op = last->opcode;
    // An instruction placed after one of these would not run on the way out of the block, so it
    // goes directly in front.
    if ((op >= VORN_CEE_BEQ && op <= VORN_CEE_BLT_UN) || op == OP_SWITCH || op == OP_BR || op == OP_BR_REG) {
        vorn_bblock_insert_before_ins(bb, last, ins);
    } else if (vorn_is_cond_branch(op)) {
        // The branch uses the result of the compare just before it, and an instruction between the
        // two could destroy that result. The new one therefore goes ahead of the pair.
        VornInst *pos = last->prev && is_compare(last->prev->opcode) ? last->prev : last;
        vorn_bblock_insert_before_ins(bb, pos, ins);
    } else {
        vorn_bblock_insert_after_ins(bb, last, ins);
    }
}

// --- regions and unit services -----------------------------------------------------------------

// Region of the handler (or filter) of the first clause whose handler range holds offset, or -1.
static int32_t handler_region_containing(VornMethodHeader *header, uint32_t offset)
{
    for (uint32_t i = 0; i < header->num_clauses; ++i) {
        VornExceptionClause *clause = &header->clauses[i];
        // The clause number starts at 1 in the bits above the low byte, which holds the kind and
        // the flags: clause 0 gives 0x100 and clause 2 gives 0x300.
        int32_t base = static_cast<int32_t>((i + 1) << 8);
        int32_t flags = static_cast<int32_t>(clause->flags);
        // A filter's code runs from filter_offset up to the start of its handler, so it lies
        // outside the handler range tested next and needs a check of its own.
        if (clause->flags == 1 && offset >= clause->data.filter_offset && offset < clause->handler_offset)
            return base | VORN_EH_REGION_FILTER | flags;
        // The end of the range is exclusive: a handler at 10 with length 5 holds offsets 10 to 14.
        if (offset < clause->handler_offset || offset >= clause->handler_offset + clause->handler_len)
            continue;
        if (clause->flags == 4)
            return base | VORN_EH_REGION_FAULT | flags;
        if (clause->flags == 2)
            return base | VORN_EH_REGION_FINALLY | flags;
        return base | VORN_EH_REGION_CATCH | flags;
    }
    return -1;
}

int32_t vorn_get_block_region_notry(VornCfg *cfg, int32_t region)
{
    // Handler regions and -1 come back unchanged; only a try region is translated.
    if (region == -1 || (region & 0xf0) != VORN_EH_REGION_TRY)
        return region;
    // This undoes the encoding: 0x300 gives 3 - 1 = 2. A region with no clause number wraps to a
    // huge index and fails the assertion.
    uint32_t clause_index = (static_cast<uint32_t>(region) >> 8) - 1;
    VornMethodHeader *header = cfg->method_header;
    g_assert(header && clause_index < header->num_clauses);
    // The start of the try block decides which handler encloses it. A try block outside every
    // handler gives -1, the same as ordinary code.
    return handler_region_containing(header, header->clauses[clause_index].try_offset);
}

VornInst *vorn_find_spvar_for_region(VornCfg *cfg, int32_t region)
{
    // Code in a try block nested in a handler shares that handler's variable, so the region is
    // translated before it serves as the key.
    region = vorn_get_block_region_notry(cfg, region);
    if (!cfg->spill_vars_by_region)
        return nullptr;
    return static_cast<VornInst *>(
        vorneg_g_hash_table_lookup(cfg->spill_vars_by_region, reinterpret_cast<void *>(static_cast<intptr_t>(region))));
}

// A later failure overwrites an earlier one, and nothing is thrown here; the compile has to look
// at exception_type.
void vorn_cfg_set_exception(VornCfg *cfg, VornExceptionType type) { cfg->exception_type = type; }

VornJumpInfo *vorn_patch_info_new(VornMemPool *mp, int32_t ip, int type, const void *target)
{
    // The record lives in the pool and must not be freed on its own. target is stored as a bare
    // pointer, so what it points to has to outlive the record.
    auto *ji = static_cast<VornJumpInfo *>(vorn_mempool_alloc0(mp, sizeof(VornJumpInfo)));
    ji->ip.i = ip;
    ji->type = static_cast<VornJumpInfoType>(type);
    ji->data.target = const_cast<void *>(target);
    return ji;
}

int mini_class_check_context_used(VornCfg *cfg, VornClass *klass)
{
    // Without generic sharing no class is inspected and the answer is 0, meaning no context is
    // needed.
    return cfg->gshared ? vorn_class_check_context_used(klass) : 0;
}

int mini_method_check_context_used(VornCfg *cfg, VornMethod *method)
{
    return cfg->gshared ? vorn_method_check_context_used(method) : 0;
}

void *mini_get_int_to_float_spill_area(VornCfg *) { return nullptr; }

// Positions are compared, never subtracted: they use all 32 bits. Two variables without a
// range compare equal, so the order stays consistent for the sort.
int compare_by_interval_start_pos_func(const void *a, const void *b)
{
    auto *v1 = static_cast<const VornMethodVar *>(a);
    auto *v2 = static_cast<const VornMethodVar *>(b);
    if (v1 == v2)
        return 0;
    const VornLiveRange *r1 = v1->interval ? v1->interval->first : nullptr;
    const VornLiveRange *r2 = v2->interval ? v2->interval->first : nullptr;
    // A variable without a range sorts behind those that have one: a missing r1 gives 1 - 0 = 1,
    // and two missing ones give 1 - 1 = 0.
    if (!r1 || !r2)
        return (r1 ? 0 : 1) - (r2 ? 0 : 1);
    // As unsigned values 0x80000010 comes after 0x10; read as signed it would be negative and come
    // first.
    auto from1 = static_cast<uint32_t>(r1->from), from2 = static_cast<uint32_t>(r2->from);
    return from1 < from2 ? -1 : (from1 > from2 ? 1 : 0);
}

void vorn_empty_compile(VornCfg *cfg)
{
    mini_callee_cache_free(cfg);
    for (GList *l = cfg->headers_to_free; l; l = l->next)
        vorn_metadata_free_mh(static_cast<VornMethodHeader *>(l->data));
    vorneg_g_list_free(cfg->headers_to_free);
    cfg->headers_to_free = nullptr;
    // Blocks, instructions and the per-vreg tables go with the pool. Fields such as ref_vregs
    // still hold their old addresses afterwards and must not be read.
    if (cfg->mempool)
        vorn_mempool_destroy(cfg->mempool);
    cfg->mempool = nullptr;
    vorneg_g_free(cfg->var_insts);
    vorneg_g_free(cfg->var_records);
    // Cleared pointers and counts make a second call harmless, which matters because
    // vorn_destroy_compile calls this again for a unit that was emptied earlier.
    cfg->var_insts = nullptr;
    cfg->var_records = nullptr;
    cfg->num_vars = cfg->vars_capacity = 0;
}

void vorn_destroy_compile(VornCfg *cfg)
{
    // The debug data and the dump state are released while the pool still exists;
    // vorn_empty_compile destroys it.
    vorn_debug_free_method(cfg);
    vorn_cfg_dump_free(cfg);
    vorn_empty_compile(cfg);
    if (cfg->method_header)
        vorn_metadata_free_mh(cfg->method_header);
    if (cfg->spill_vars_by_region)
        vorneg_g_hash_table_destroy(cfg->spill_vars_by_region);
    if (cfg->exception_vars_by_offset)
        vorneg_g_hash_table_destroy(cfg->exception_vars_by_offset);
    // Passing true frees the element array along with the list itself.
    if (cfg->seq_point_list)
        vorneg_g_ptr_array_free(cfg->seq_point_list, true);
    vorn_regstate_free(cfg->reg_state);
    vorneg_g_free(cfg->exception_message);
    if (cfg->error) {
        // The cleanup releases what the error holds and must run before the error's own memory is
        // freed.
        vorn_error_cleanup(cfg->error);
        vorneg_g_free(cfg->error);
    }
    vorneg_g_free(cfg);
}
