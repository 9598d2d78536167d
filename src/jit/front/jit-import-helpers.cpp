// Variable initialisation, IL look-ahead, barriers, runtime constants and block regions (see
// jit-import-helpers.h). Region marking walks blocks along next_bb without recursion.
#include "jit/front/jit-import-helpers.h"

#include <cstring>

#include "eglib/glib.h"
#include "engine/generic-sharing/generic-sharing.h"
#include "engine/compile/jit-compile-services.h"
#include "engine/runtime/jit-mem-manager.h"
#include "engine/patch/jump-info.h"
#include "engine/generic-sharing/sharing-types.h"
#include "jit/ir/jit-print.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-services.h"
#include "metadata/types/generic-inst.h"
#include "metadata/image/mempool.h"
#include "metadata/types/element-type-facts.h"
#include "metadata/types/metadata-types.h"
#include "metadata/il/method-header.h"
#include "utils/diagnostics/vorn-error.h"

// Hash keys of the region and exception-variable tables are integers.
static void *int_key(int32_t value) { return reinterpret_cast<void *>(static_cast<intptr_t>(value)); }

// The float constant instructions hold a pointer to their value, not the value itself, so the
// zeros need static storage that outlives every compile.
static const float r4_zero = 0.0f;
static const double r8_zero = 0.0;

// Callers pass the underlying type. A generic instance may be a class or a struct, so it takes a
// further query instead of a fixed answer.
static bool type_is_vt_kind(VornType *t)
{
    switch (t->type) {
    case VORN_TYPE_VALUETYPE: case VORN_TYPE_TYPEDBYREF: return true;
    case VORN_TYPE_GENERICINST: return vorn_type_is_struct(t);
    default: return false;
    }
}

// The value words are not written here, so an integer zero relies on vorn_inst_new handing out a
// cleared instruction. Float zeros get their pointer from the caller afterwards.
static VornInst *emit_zero(VornCfg *cfg, int op, int32_t dreg, uint8_t kind)
{
    VornInst *ins = vorn_inst_new(cfg, op);
    ins->dreg = dreg;
    ins->type = kind;
    add_ins(cfg->cbb, ins);
    return ins;
}

// Writes the zero value of rtype into dreg, choosing the opcode by how the underlying type sits on
// the eval stack: a long gives OP_I8CONST, a struct OP_VZERO or, if it is a SIMD class, OP_XZERO.
VornInst *mini_emit_init_rvar(VornCfg *cfg, int32_t dreg, VornType *rtype)
{
    VornType *t = mini_get_underlying_type(rtype);
    // Byref is tested on rtype before the element type is looked at: a ref int holds an address,
    // and going by its element would clear it with a 32-bit constant.
    if (rtype->byref)
        return emit_zero(cfg, OP_I8CONST, dreg, EVAL_STACK_NATIVE_INT);
    switch (vorn_element_type_facts(t->type).stack) {
    case VornElementStack::Int32:
        return emit_zero(cfg, OP_ICONST, dreg, EVAL_STACK_INVALID);
    case VornElementStack::Int64:
        return emit_zero(cfg, OP_I8CONST, dreg, EVAL_STACK_INVALID);
    case VornElementStack::Float32:
        // Unless the unit keeps float32 values as such, a float is held as a double, so it falls
        // through and takes the double zero.
        if (cfg->float32_kept) {
            VornInst *ins = emit_zero(cfg, OP_R4CONST, dreg, EVAL_STACK_FLOAT32);
            ins->inst_p0 = const_cast<float *>(&r4_zero);
            return ins;
        }
        [[fallthrough]];
    case VornElementStack::Float64: {
        VornInst *ins = emit_zero(cfg, OP_R8CONST, dreg, EVAL_STACK_FLOAT64);
        ins->inst_p0 = const_cast<double *>(&r8_zero);
        return ins;
    }
    default:
        break;
    }
    // A value whose size only the instantiation knows is cleared like a struct.
    if (type_is_vt_kind(t) || (cfg->gsharedvt && mini_is_gsharedvt_variable_type(t))) {
        VornClass *klass = vorn_class_from_vorn_type(t);
        VornInst *ins = emit_zero(cfg, mini_class_is_simd(cfg->opt, klass) ? OP_XZERO : OP_VZERO, dreg,
                                  EVAL_STACK_VALUETYPE);
        ins->klass = klass;
        return ins;
    }
    // Object references and the remaining pointer-size values end here; their zero is a null
    // pointer.
    return emit_zero(cfg, OP_I8CONST, dreg, EVAL_STACK_NATIVE_INT);
}

// The placeholder opcode of a scalar local left uninitialised, or 0 when it must be zeroed.
static int dummy_init_opcode(VornCfg *cfg, VornType *type, VornType *t)
{
    // The cases mirror those of mini_emit_init_rvar, so a placeholder has the same register kind
    // as the real zero would. A type added to one must be considered in the other.
    if (type->byref)
        return OP_DUMMY_I8CONST;
    switch (vorn_element_type_facts(t->type).stack) {
    case VornElementStack::Int32: return OP_DUMMY_ICONST;
    case VornElementStack::Int64: return OP_DUMMY_I8CONST;
    case VornElementStack::Float32: return cfg->float32_kept ? OP_DUMMY_R4CONST : OP_DUMMY_R8CONST;
    case VornElementStack::Float64: return OP_DUMMY_R8CONST;
    default:
        // References reach the final 0 and so get a real null even without init, because the
        // garbage collector must not meet a stale word in them.
        return type_is_vt_kind(t) || (cfg->gsharedvt && mini_is_gsharedvt_variable_type(t)) ? OP_DUMMY_VZERO : 0;
    }
}

// Without init, an int local gets OP_DUMMY_ICONST instead of OP_ICONST. The placeholder still
// names the local's vreg as its destination, so the vreg has a defining instruction either way.
void emit_init_local(VornCfg *cfg, int local, VornType *type, bool init)
{
    VornInst *var = cfg->locals[local];
    VornType *t = mini_get_underlying_type(type);
    int dummy = init ? 0 : dummy_init_opcode(cfg, type, t);
    if (!dummy) {
        mini_emit_init_rvar(cfg, var->dreg, type);
        return;
    }
    VornInst *ins = emit_zero(cfg, dummy, var->dreg, var->type);
    ins->klass = var->klass;
}

const uint8_t *il_read_op(const uint8_t *ip, const uint8_t *end, uint8_t first_byte, int op)
{
    if (ip >= end || *ip != first_byte)
        return nullptr;
    // The decoder takes its cursor by address, so it works on a copy and ip stays valid for
    // computing the result.
    const unsigned char *cursor = ip;
    int value = -1;
    int size = vorn_opcode_value_and_size(&cursor, end, &value);
    // Matching first_byte is not enough: two-byte opcodes share the prefix 0xFE, so the decoded
    // value decides. A size of zero or less counts as no match.
    if (size <= 0 || value != op)
        return nullptr;
    return ip + size;
}

// IL operands have no alignment, so the word is copied out instead of read through a cast pointer.
static uint32_t read32(const uint8_t *p) { uint32_t v; memcpy(&v, p, 4); return v; }

// The token is the last four bytes of the instruction, which works for both opcode lengths: call
// is 5 bytes with its token at ip + 1, ldftn is 6 with its token at ip + 2. On a mismatch the
// result is null and *token is left unwritten.
const uint8_t *il_read_op_and_token(const uint8_t *ip, const uint8_t *end, uint8_t first_byte, int op,
                                    uint32_t *token)
{
    const uint8_t *next = il_read_op(ip, end, first_byte, op);
    if (next && next - ip >= 5)
        *token = read32(next - 4);
    return next && next - ip >= 5 ? next : nullptr;
}

const uint8_t *il_read_branch_and_target(const uint8_t *ip, const uint8_t *end, uint8_t first_byte, int op,
                                         int size, const uint8_t **target)
{
    const uint8_t *next = il_read_op(ip, end, first_byte, op);
    if (!next)
        return nullptr;
    // The displacement is signed and counts from the next instruction. For a br.s at offset 10
    // with operand byte 0xFB, next is 12 and the target is 12 - 5 = 7. The target is not compared
    // with end here.
    if (size == 4 && next - ip >= 5)
        *target = next + static_cast<int32_t>(read32(next - 4));
    else if (size == 1 && next - ip >= 2)
        *target = next + static_cast<int8_t>(next[-1]);
    else
        *target = next;
    return next;
}

VornInst *mini_emit_memory_barrier(VornCfg *cfg, int kind)
{
    VornInst *ins = vorn_inst_new(cfg, OP_MEMORY_BARRIER);
    ins->backend = static_cast<uint64_t>(kind);
    add_ins(cfg->cbb, ins);
    return ins;
}

// Ahead of time the constant stays a patch for the loader; otherwise it is resolved now and its
// value embedded. A failed resolution returns null with the unit's exception set and nothing added
// to the block, so callers must test the result.
VornInst *mini_emit_runtime_constant(VornCfg *cfg, int patch_type, void *data)
{
    VornInst *ins;
    if (cfg->aot_mode) {
        ins = vorn_inst_new(cfg, OP_AOTCONST);
        ins->inst_p0 = data;
        ins->inst_c1 = patch_type;
    } else {
        VornJumpInfo ji{};
        ji.type = static_cast<VornJumpInfoType>(patch_type);
        ji.data.target = data;
        VornError error;
        error_init(&error);
        VornMemManager *mm = cfg->method ? vorn_jit_mem_manager(cfg->method) : nullptr;
        void *value = vorn_resolve_patch_target_ext(mm, nullptr, nullptr, &ji, false, &error);
        if (!is_ok(&error)) {
            // A broken class of an untrusted image fails this compile, not the process. A full
            // heap (a string literal that could not be interned) stays an out-of-memory error.
            if (vorn_error_get_error_code(&error) == VORN_ERROR_OUT_OF_MEMORY) {
                // The unit's old record is released before it is overwritten. The local error is
                // not cleaned up on this path, since that would free the parts cfg->error now
                // holds.
                vorn_error_cleanup(cfg->error);
                *cfg->error = error;  // the record's heap parts move to the unit
            } else {
                // The message belongs to the local error, so it is formatted into the unit's
                // record before that error is cleaned up.
                vorn_error_set_generic_error(cfg->error, "System", "InvalidProgramException", "%s",
                                             vorn_error_get_message(&error));
                vorn_error_cleanup(&error);
            }
            vorn_cfg_set_exception(cfg, VORN_EXCEPTION_ERROR_RECORD);
            return nullptr;
        }
        ins = vorn_inst_new(cfg, OP_I8CONST);
        ins->inst_c0 = reinterpret_cast<intptr_t>(value);
    }
    ins->type = EVAL_STACK_NATIVE_INT;
    ins->dreg = vorn_alloc_preg(cfg);
    add_ins(cfg->cbb, ins);
    return ins;
}

// --- regions -----------------------------------------------------------------------------------

static bool is_handler_region(int32_t region) { return region != -1 && (region & 0xf0) != 0; }

// The end of the IL range a region word names.
static uint32_t region_end(VornCfg *cfg, int32_t region)
{
    const VornExceptionClause *c = &cfg->method_header->clauses[(region >> 8) - 1];
    switch (region & 0xf0) {
    case VORN_EH_REGION_TRY: return c->try_offset + c->try_len;
    // A clause stores no filter length; the filter's code runs up to the start of its handler.
    case VORN_EH_REGION_FILTER: return c->handler_offset;
    default: return c->handler_offset + c->handler_len;
    }
}

// The block after the inner region bb lies in: every block of that region was marked when its
// own clause was, before any clause that encloses it, so a marking that would not override
// bb's region overrides none of them either. Null when no block starts there or the jump would
// not go forward from bb's own IL start (its offset word goes stale in skipped dead code).
static VornBasicBlock *past_inner_region(VornCfg *cfg, VornBasicBlock *bb)
{
    // The region must not be -1 here, as region_end would index the clause table with it. The
    // marking loop gets here just for blocks that already carry a region word.
    uint32_t end = region_end(cfg, bb->region);
    int64_t at = bb->cil_code ? bb->cil_code - cfg->il_code_start : bb->outer_il_offset;
    // A region may reach the end of the method, where its end offset can fall outside the table.
    // The caller then steps on block by block.
    if (end <= at || end >= cfg->block_at_il_offset_len)
        return nullptr;
    return cfg->block_at_il_offset[end];
}

// Marks the blocks from start up to but not including end. A block must begin at start, or the
// assertion stops the process.
void mark_bb_in_region(VornCfg *cfg, int32_t region, uint32_t start, uint32_t end)
{
    g_assert(start < cfg->block_at_il_offset_len);
    VornBasicBlock *bb = cfg->block_at_il_offset[start];
    g_assert(bb);
    if (cfg->verbose >= 2)
        vorneg_g_print("FIRST BB for %d is BB_%d\n", start, bb->block_number);
    bool handler = (region & 0xf0) != 0;
    // The exit block holds no IL (its offset is 0) and lies in no clause. Inner regions are gone
    // past whole, so nested clauses cost the blocks of each once.
    while (bb && bb != cfg->exit_bb && static_cast<uint32_t>(bb->outer_il_offset) < end) {
        ++cfg->stat_region_steps;
        // A handler or filter mark replaces a try mark but not another handler's; a try mark fills
        // unmarked blocks alone. With an inner try at 10 to 20 already marked, marking an outer
        // try at 5 to 40 takes the blocks from 5, meets the inner one at 10, jumps to 20 and goes
        // on to 40.
        if (handler ? !is_handler_region(bb->region) : bb->region == -1) {
            bb->region = region;
            bb = bb->next_bb;
            continue;
        }
        VornBasicBlock *after = past_inner_region(cfg, bb);
        bb = after ? after : bb->next_bb;
    }
    // One spill variable is made per region word, even if no block took the word above. The lookup
    // keeps a repeated marking from replacing a variable that is already in use.
    if (cfg->spill_vars_by_region &&
        !vorneg_g_hash_table_lookup(cfg->spill_vars_by_region, int_key(region))) {
        VornInst *var = vorn_compile_create_var(cfg, m_class_get_byval_arg(vorn_defaults.int_class), OP_LOCAL);
        var->flags |= VORN_INST_VOLATILE;
        g_hash_table_insert(cfg->spill_vars_by_region, int_key(region), var);
    }
}

// Packs the clause number plus one above the low byte, which holds kind and flags. Clause 2 gives
// 0x300 plus those bits, and region_end recovers it as 3 - 1.
static int32_t region_word(uint32_t clause, int32_t kind, uint32_t flags)
{
    return static_cast<int32_t>(((clause + 1) << 8) | static_cast<uint32_t>(kind) | flags);
}

// Gives each block the region word of the clause it belongs to. It needs the blocks linked by
// next_bb and the IL offset table filled. Clauses are taken in table order, which must list inner
// clauses before those enclosing them, as the marking rules depend on it. Clearing all regions
// first drops the words of an earlier run.
void compute_bb_regions(VornCfg *cfg)
{
    for (VornBasicBlock *bb = cfg->entry_bb; bb; bb = bb->next_bb)
        bb->region = -1;
    VornMethodHeader *header = cfg->method_header;
    for (uint32_t i = 0; header && i < header->num_clauses; ++i) {
        VornExceptionClause *c = &header->clauses[i];
        if (c->flags == VORN_EXCEPTION_CLAUSE_FILTER)
            mark_bb_in_region(cfg, region_word(i, VORN_EH_REGION_FILTER, c->flags), c->data.filter_offset,
                              c->handler_offset);
        // A filter clause's handler gets the catch kind, so such a clause yields three words:
        // filter, catch and try. The flags are compared as whole values because a plain catch has
        // flags 0 and no bit to test.
        int32_t kind = c->flags == VORN_EXCEPTION_CLAUSE_FAULT     ? VORN_EH_REGION_FAULT
                       : c->flags == VORN_EXCEPTION_CLAUSE_FINALLY ? VORN_EH_REGION_FINALLY
                                                                   : VORN_EH_REGION_CATCH;
        mark_bb_in_region(cfg, region_word(i, kind, c->flags), c->handler_offset,
                          c->handler_offset + c->handler_len);
        mark_bb_in_region(cfg, region_word(i, VORN_EH_REGION_TRY, c->flags), c->try_offset,
                          c->try_offset + c->try_len);
    }
    if (cfg->verbose >= 3)
        for (VornBasicBlock *bb = cfg->entry_bb; bb; bb = bb->next_bb)
            vorneg_g_print("REGION BB%d IL_%04x ID_%08X\n", bb->block_number, bb->outer_il_offset, bb->region);
}

// A lookup that creates nothing: the result is null if no variable was made for this offset.
VornInst *vorn_find_exvar_for_offset(VornCfg *cfg, int offset)
{
    if (!cfg->exception_vars_by_offset)
        return nullptr;
    return static_cast<VornInst *>(vorneg_g_hash_table_lookup(cfg->exception_vars_by_offset, int_key(offset)));
}

// Calls with the same IL offset share one variable, so code that stores the exception and code
// that loads it agree on the place.
VornInst *vorn_create_exvar_for_offset(VornCfg *cfg, int offset)
{
    if (VornInst *var = vorn_find_exvar_for_offset(cfg, offset))
        return var;
    // With null hash and equality functions the table compares keys as plain pointers, which suits
    // the integers int_key packs into them.
    if (!cfg->exception_vars_by_offset)
        cfg->exception_vars_by_offset = vorneg_g_hash_table_new(nullptr, nullptr);
    VornInst *var = vorn_compile_create_var(cfg, m_class_get_byval_arg(vorn_defaults.object_class), OP_LOCAL);
    var->flags |= VORN_INST_VOLATILE;
    g_hash_table_insert(cfg->exception_vars_by_offset, int_key(offset), var);
    return var;
}

// True when the offset lies inside the handler body of a finally or fault clause. Try bodies,
// catch handlers and filters do not count.
bool ip_in_finally_clause(VornMethodHeader *header, uint32_t offset)
{
    for (uint32_t i = 0; i < header->num_clauses; ++i) {
        VornExceptionClause *c = &header->clauses[i];
        if (c->flags != VORN_EXCEPTION_CLAUSE_FINALLY && c->flags != VORN_EXCEPTION_CLAUSE_FAULT)
            continue;
        // The subtraction avoids adding offset and length, which could wrap around in 32 bits, and
        // the first test keeps it from going below zero. A handler at 20 with length 10 covers 20
        // to 29.
        if (offset >= c->handler_offset && offset - c->handler_offset < c->handler_len)
            return true;
    }
    return false;
}

// Returns null without emitting when sequence points are off or when method is not the one being
// compiled, as with an inlined body: its ip would have no meaning relative to il_code_start.
VornInst *emit_seq_point(VornCfg *cfg, VornMethod *method, const uint8_t *ip, bool nonempty_stack)
{
    if (!cfg->compact_seq_points || method != cfg->method)
        return nullptr;
    VornInst *seq = vorn_inst_new(cfg, cfg->gen_seq_points ? OP_SEQ_POINT : OP_IL_SEQ_POINT);
    seq->inst_imm = ip - cfg->il_code_start;
    seq->flags = nonempty_stack ? VORN_INST_SEQ_POINT_NONEMPTY : 0;
    add_ins(cfg->cbb, seq);
    // The block remembers its latest sequence point, so a later one in the same block replaces it
    // here.
    cfg->cbb->last_seq_point = seq;
    return seq;
}
